// main, part 4 of 4: the loop. Animation frames drive fixed steps of 1/60 s (at most 3 a
// frame at normal speed, 40 when faster) with the hit-stop and shake budgets, the play
// step in its fixed order, one drawn frame per animation frame (the world pass, then the
// HUD and the screens), the render-quality governor, the error band, and the start-up
// (the title's pictures and fonts, the title, URL hooks, first frame; the rest of the
// pictures behind the title) at the window's load event: the core's load listener is the
// page's first, so every 'load' and 'outer' wrap is in place by then.
//
// Publishes: KZ.playStep(dt) (one fixed step of play, called through KZ by the loop),
// KZ.drawCentred, KZ.loopStats, KZ.stepGame, KZ.preloadList, KZ.preload { done, names,
// holds(state), progress() }, KZ.shakeSpring; G.freeze and G.shake become budgeted
// accessors. Reads KZ.titleSprites() (the title's pictures). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const I = KZ.input;
  const UI = KZ.ui || (KZ.ui = {});
  const STEP = 1 / 60;
  const fn = (f) => typeof f === 'function';
  const call = (name, ...a) => (fn(KZ[name]) ? KZ[name](...a) : undefined);
  const uiCall = (name, ...a) => (fn(UI[name]) ? UI[name](...a) : undefined);
  const list = (t) => (Array.isArray(t) ? t : t ? Object.values(t) : []);
  const music = (name) => {
    try {
      KZ.audio.music(name);
    } catch (e) {
      /* silent */
    }
  };
  const planets = () => list(KZ.PLANETS);
  const isEvo = (k) => !!(KZ.DIFF && KZ.DIFF[k] && KZ.DIFF[k].evo);

  // ---------------------------------------------------------------- budgets
  // Hit-stop and shake are accessors so that a burst of requests stays bounded;
  // the juice module may have installed its own already.
  function accessor(name, set) {
    const d = Object.getOwnPropertyDescriptor(G, name);
    if (d && (d.get || d.set)) return;
    let v = Math.max(0, Number(G[name]) || 0);
    Object.defineProperty(G, name, {
      configurable: true,
      enumerable: true,
      get: () => v,
      set: (x) => {
        v = set(v, Number(x) || 0);
      },
    });
  }
  let freezeEnergy = 0,
    shakeEnergy = 0;
  accessor('freeze', (cur, x) => {
    if (x <= cur) return Math.max(0, x);
    if (!KZ.opts.get('hitstop')) return 0;
    let inc = x - cur;
    if (freezeEnergy > 0.16 && inc < 0.085) inc /= 3;
    freezeEnergy += inc;
    return Math.min(0.2, cur + inc);
  });
  const quiet = () => (fn(KZ.fxQuiet) ? KZ.fxQuiet() : !!(KZ.lowFx || KZ.opts.get('calm')));
  let xs = 0x9e3779b9 >>> 0;
  const xrand = () => {
    xs ^= xs << 13;
    xs >>>= 0;
    xs ^= xs >>> 17;
    xs ^= xs << 5;
    xs >>>= 0;
    return xs / 4294967296;
  };
  const spring = (KZ.shakeSpring = { x: 0, y: 0, vx: 0, vy: 0 });
  accessor('shake', (cur, x) => {
    if (x <= cur) return Math.max(0, x);
    if (KZ.opts.get('calm') || quiet()) return 0;
    let inc = (x - cur) * 0.7;
    if (shakeEnergy > 14) inc /= 3;
    shakeEnergy += inc;
    const a = xrand() * Math.PI * 2;
    spring.vx += Math.cos(a) * inc * 46;
    spring.vy += Math.sin(a) * inc * 46 * 0.8;
    return Math.min(12, cur + inc);
  });
  function budgetTick(dt) {
    freezeEnergy = Math.max(0, freezeEnergy - 0.16 * dt);
    shakeEnergy = Math.max(0, shakeEnergy - 18 * dt);
    spring.vx += (-900 * spring.x - 18 * spring.vx) * dt;
    spring.vy += (-900 * spring.y - 18 * spring.vy) * dt;
    spring.x = KZ.clamp(spring.x + spring.vx * dt, -12, 12);
    spring.y = KZ.clamp(spring.y + spring.vy * dt, -10, 10);
  }

  function refreshLog() {
    const kz = window.__kz;
    kz.state = G.state;
    kz.planet = G.planet ? G.planet.id : null;
    kz.round = G.round;
    kz.hp = G.p ? Math.round(G.p.hp) : 0;
    kz.money = G.money;
    const b = G.boss;
    kz.boss = b ? { id: b.id, hp: Math.round(b.hp), max: Math.round(b.maxHp) } : null;
  }

  // ---------------------------------------------------------------- update
  // What every fixed step does first, whatever the state: the clocks, the budgets' drain,
  // the screen layer and the camera.
  function advance(dt) {
    G.dt = dt;
    G.clock += dt;
    budgetTick(dt);
    uiCall('update', dt);
    call('camTick', dt);
  }
  // The online layer runs after the simulation step.
  function netTick(dt) {
    try {
      KZ.net.tick(dt);
      if (KZ.net.role === 'host') KZ.net.hostTick(dt);
    } catch (e) {
      console.warn('net', e);
    }
  }
  // One fixed step of play: what the loop runs for each step in the 'play' state (not for
  // an online guest, which draws the host's world). The tests advance a round with it.
  KZ.playStep = function (dt) {
    advance(dt);
    updatePlay(dt);
    netTick(dt);
  };
  // One fixed step in any state.
  function update(dt) {
    if (G.state === 'play' && !G.netGuest) {
      KZ.playStep(dt);
      return;
    }
    advance(dt);
    const st = G.state;
    if (st === 'lab' || st === 'rigshow') {
      KZ.tools.update(dt);
      return;
    }
    KZ.flow.update(st, dt);
    netTick(dt);
  }

  const capList = (l, n) => {
    if (l.length > n) l.splice(0, l.length - n);
  };
  // The systems of play in their fixed order, then the death countdown.
  function updatePlay(dt) {
    G.roundClock += dt;
    if (G.bot.active) KZ.autopilot.decide(dt);
    call('updateBackdrop', dt, G.boss ? 0.5 : 1);
    call('updatePlayer', dt);
    call('alarmTick', dt);
    call('updateWaves', dt);
    if (isEvo(G.diffKey) && KZ.evo && fn(KZ.evo.tick)) KZ.evo.tick(dt);
    call('updateEnemies', dt);
    if (G.boss) call('updateBoss', dt * (fn(KZ.bossTempo) ? KZ.bossTempo() : 1));
    capList(G.fx, 80);
    capList(G.texts, 10);
    capList(G.eb, 150);
    capList(G.coins, 45);
    call('updateBullets', dt);
    call('updateExtras', dt);
    call('updateGear', dt);
    call('updateRockets', dt);
    call('updateCoins', dt);
    call('updateFx', dt);
    G.shake = Math.max(0, G.shake - 30 * dt);
    G.flashRed = Math.max(0, G.flashRed - dt);
    if (KZ.shipDown() && G.state === 'play') {
      G.deathT -= dt;
      if (G.deathT <= 0) KZ.flow.gameOver();
    }
  }

  // ---------------------------------------------------------------- drawing
  KZ.drawCentred = function (draw) {
    const W = KZ.W,
      off = (W - 960) / 2,
      c = KZ.ctx;
    c.save();
    c.translate(off, 0);
    KZ.W = 960;
    UI.ox = off;
    try {
      return draw();
    } finally {
      KZ.W = W;
      UI.ox = 0;
      c.restore();
    }
  };

  const reminder = { key: '', t: 0, shown: 0 };
  function drawWorld() {
    const c = KZ.ctx;
    c.save();
    // Without the camera's shake spring the world shakes by a random jitter.
    const sh = G.shake * KZ.opts.get('shake');
    if (sh > 0 && !fn(KZ.camApply)) c.translate(KZ.rand(-sh, sh) / 2, KZ.rand(-sh, sh) / 2);
    const W = KZ.W;
    try {
      const w = fn(KZ.camApply) ? KZ.camApply(c) : W;
      if (w) KZ.W = w;
      if (fn(KZ.drawBackdrop)) KZ.drawBackdrop();
      else {
        c.fillStyle = (G.planet && G.planet.sky) || '#21314a';
        c.fillRect(0, 0, KZ.W, KZ.H);
      }
      call('drawWorldTint');
      call('drawEnemies');
      if (G.boss) call('drawBoss');
      call('drawBullets');
      call('drawExtras');
      call('drawGear');
      call('drawPlayer');
      call('drawFx');
      if (KZ.light && fn(KZ.light.draw)) KZ.light.draw();
      call('drawFxTexts'); // numbers stay readable above the night grade
    } finally {
      KZ.W = W;
      c.restore();
    }
    if (fn(KZ.drawAmbiance) && (G.state === 'play' || G.state === 'pause')) KZ.drawAmbiance(G.diffKey, 1, frameReal);
    if (G.flashRed > 0) {
      c.fillStyle = `rgba(255,0,0,${Math.min(1, G.flashRed * 0.5)})`;
      c.fillRect(0, 0, KZ.W, KZ.H);
    }
  }

  function draw() {
    const c = KZ.ctx;
    c.setTransform(KZ.pxScale, 0, 0, KZ.pxScale, 0, 0);
    c.imageSmoothingQuality = 'low';
    UI.hover = null;
    const q = KZ.qual,
      n = G.enemies.length;
    KZ.stripCap = q < 0.6 || n > 22 ? 4 : q < 0.8 || n > 14 ? 6 : n > 8 ? 9 : 14;
    const st = G.state;
    if (st === 'loading') {
      drawHold();
      return;
    }
    if (st === 'lab' || st === 'rigshow' || st === 'bestiary' || st === 'uigallery') {
      KZ.tools.draw();
      return;
    }
    if (st === 'board') {
      KZ.drawCentred(() => KZ.scores && KZ.scores.draw && KZ.scores.draw());
      return;
    }
    if (st === 'title') {
      KZ.flow.drawTitle();
      return;
    }
    drawWorld();
    if (st === 'shop') {
      uiCall('dim', 0.35);
      if (KZ.drawCentred(() => uiCall('drawShop'))) KZ.flow.shopContinue();
      return;
    }
    call('drawAlarm');
    uiCall('drawHud');
    call('drawExtrasHud');
    call('drawPad');
    uiCall('drawBanners');
    KZ.drawCentred(() => KZ.flow.drawScreen(st));
    if (G.netGuest && st === 'play' && KZ.net.banner)
      KZ.text(KZ.net.banner, KZ.W / 2, KZ.H / 2 - 60, {
        size: 40,
        color: '#7dff5a',
        align: 'center',
        font: "'Baloo 2', sans-serif",
        weight: 800,
        lw: 9,
      });
    if (st === 'play') drawReminder();
    if (st === 'play' && I.usingMouse && !I.touch && !G.bot.active) {
      c.save();
      c.strokeStyle = 'rgba(255,255,255,0.6)';
      c.lineWidth = 2;
      c.beginPath();
      c.arc(I.mx, I.my, 8, 0, Math.PI * 2);
      c.stroke();
      c.restore();
    }
  }
  function drawReminder() {
    if (fn(UI.remind)) return; // the HUD shows its own key caps for the same purpose
    const key = G.planetIdx + ',' + G.round;
    if (key !== reminder.key) {
      reminder.key = key;
      if (reminder.shown < 3) {
        reminder.shown++;
        reminder.t = 6;
      }
    }
    if (reminder.t <= 0) return;
    reminder.t -= G.dt;
    const t = reminder.t;
    const a = 0.9 * Math.min(1, t, 6 - t + 0.3);
    const text = I.touch
      ? KZ.opts.get('joystick')
        ? 'STICK À GAUCHE = DÉPLACER · BOUTON ROQ. = ROQUETTE · DASH = ESQUIVE'
        : 'GLISSE UN DOIGT = DÉPLACER · BOUTON ROQ. (OU 2e DOIGT) = ROQUETTE · DASH = ESQUIVE'
      : 'SOURIS / ZQSD = DÉPLACER · CLIC DROIT / R = ROQUETTE · MAJ = DASH · P = PAUSE';
    const c = KZ.ctx;
    c.save();
    c.globalAlpha = Math.max(0, a);
    KZ.text(text, KZ.W / 2, KZ.H - 52, { size: 14, color: '#fff3d6', align: 'center', lw: 4 });
    c.restore();
  }

  // ---------------------------------------------------------------- the loop
  let last = null,
    acc = 0,
    frameReal = STEP;
  let iv = 16.7,
    wk = 4,
    cd = 0,
    slowT = 0,
    fastT = 0;
  const perf = () => (window.performance ? performance.now() : Date.now());
  function governor(real) {
    const visible = !document.hidden;
    if (G.state !== 'play' || !visible) {
      if (KZ.qual < KZ.qualTop) {
        KZ.qual = KZ.qualTop;
        KZ.resize();
      }
      return;
    }
    iv += (Math.min(real * 1000, 80) - iv) * 0.06;
    cd -= real;
    if (cd > 0) return;
    if (iv > 24 && wk > 9) {
      slowT += real;
      fastT = 0;
      if (slowT > 2) {
        KZ.qual = Math.min(0.8, KZ.qualTop);
        KZ.resize();
        cd = 3;
        slowT = 0;
      }
    } else if ((iv < 19 || wk < 6) && KZ.qual < KZ.qualTop) {
      fastT += real;
      slowT = 0;
      if (fastT > 2.5) {
        KZ.qual = KZ.qualTop;
        KZ.resize();
        cd = 3;
        fastT = 0;
      }
    } else {
      slowT = 0;
      fastT = 0;
    }
  }
  function oneStep() {
    if (G.freeze > 0) {
      G.freeze = Math.max(0, G.freeze - STEP);
      if (fn(KZ.freezeTick)) KZ.freezeTick(STEP);
    } else update(STEP);
  }
  function onceKeys() {
    KZ.padMenu();
    if (KZ.hit('m')) KZ.audio.toggleMute();
    if (KZ.hit('f') && !(G.state === 'play' && fn(KZ.actOwnsF) && KZ.actOwnsF())) KZ.toggleFullscreen();
    if (G.state === 'play') {
      if (KZ.hit('t')) G.autofire = !G.autofire;
      if ((KZ.hit('p') || KZ.hit('escape')) && !G.netGuest) {
        G.state = 'pause';
        delete I.pressed.p;
        delete I.pressed.escape;
      }
    }
  }
  function showError(msg) {
    const c = KZ.ctx;
    try {
      c.setTransform(KZ.pxScale, 0, 0, KZ.pxScale, 0, 0);
      c.globalAlpha = 1;
      c.fillStyle = 'rgba(8,6,6,0.85)';
      c.fillRect(0, KZ.H - 60, KZ.W, 60);
      c.font = '14px monospace';
      c.textAlign = 'left';
      c.textBaseline = 'middle';
      c.fillStyle = '#ff6b4a';
      c.fillText('Erreur : ' + msg, 12, KZ.H - 30);
    } catch (e) {
      /* nothing more to do */
    }
  }
  function frame(now) {
    const real = last === null ? STEP : Math.min(0.1, Math.max(0, now - last) / 1000);
    last = now;
    frameReal = real;
    acc += real * G.speed;
    governor(real);
    const w0 = perf();
    try {
      if (preload.holds(G.state)) {
        // a screen waits for its pictures: nothing steps, the loading card is drawn
        acc = 0;
        KZ.ctx.setTransform(KZ.pxScale, 0, 0, KZ.pxScale, 0, 0);
        drawHold();
      } else {
        onceKeys();
        const fast = G.speed > 1;
        if (!fast) acc = Math.min(acc, 3 * STEP);
        const max = fast ? 40 : 3;
        if (KZ.labManual) acc = 0;
        for (let n = 0; n < max && acc >= STEP - 1e-9; n++) {
          oneStep();
          acc -= STEP;
        }
        if (acc < 0) acc = 0;
        draw();
      }
    } catch (e) {
      console.error(e);
      acc = 0;
      KZ.lastError = (e && e.message) || String(e);
      showError(KZ.lastError);
    }
    if (KZ.lastError && G.state !== 'loading') {
      /* the band stays until the next clean frame */
    }
    wk += (perf() - w0 - wk) * 0.06;
    canvasCursor();
    KZ.endFrameInput();
    refreshLog();
    window.requestAnimationFrame(frame);
  }
  function canvasCursor() {
    const hide = G.state === 'play' && !I.touch;
    if (KZ.canvas.style) KZ.canvas.style.cursor = hide ? 'none' : 'default';
  }
  // Smoothed frame interval and work time (ms) as the governor sees them, for tools.
  KZ.loopStats = () => ({ interval: iv, work: wk, qual: KZ.qual, real: frameReal });
  KZ.stepGame = function (n) {
    for (let i = 0; i < n; i++) oneStep();
    draw();
    refreshLog();
  };

  // ---------------------------------------------------------------- start-up
  function preloadList() {
    const names = ['title', 'logo'];
    for (let i = 1; i <= 10; i++) names.push('ship' + i);
    names.push(
      'b_hive',
      'b_crab',
      'b_leviathan',
      'b_brute',
      'b_queen',
      'b_reine',
      'b_tyran',
      'b_broyeur',
      'b_forge',
      'b_amiral',
      'b_pillard',
      'b_alpha1',
      'b_alpha1_hurt',
      'b_alpha1_rage',
      'b_alpha2',
      'b_reine2',
      'b_giant_a',
      'b_giant_b',
      'b_giant_head',
    );
    names.push(
      'fx/rocket_seek',
      'fx/rocket_torp',
      'fx/cluster',
      'fx/saw',
      'fx/cannonball',
      'fx/orb_purple',
      'fx/spit',
      'fx/orb_dark',
      'fx/tracer',
    );
    for (const w of list(KZ.WEAPONS))
      if (w && w.id) {
        names.push('g/' + w.id);
        if (w.id !== 'shuriken') names.push('m/' + w.id);
      }
    for (const p of planets()) if (p && p.id) names.push('t/' + p.id);
    for (const k of ['EXTRA_SPRITES', 'PJ_SPRITES', 'RIG_SPRITES', 'PP_SPRITES'])
      if (Array.isArray(KZ[k])) names.push(...KZ[k]);
    for (const e of list(KZ.EQUIP)) if (e && e.id && !e.noArt && !e.noart) names.push('e/' + e.id);
    list(KZ.ROCKETS)
      .slice(1)
      .forEach((r) => {
        if (r && r.id) names.push('e/' + r.id);
      });
    names.push('e/reload');
    for (const e of list(KZ.ENEMIES)) if (e && e.sprite) names.push(e.sprite);
    names.push('w/x_parasite', 'w/x_echo', 'w/x_gardien', 'w/x_mastodonte');
    return names;
  }
  KZ.preloadList = preloadList;
  function fontsReady() {
    const ready = document.fonts && document.fonts.ready ? document.fonts.ready : Promise.resolve();
    return Promise.race([ready, new Promise((r) => setTimeout(r, 2500))]);
  }
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));

  // The pictures load in two waves. The few that the title's first frames draw
  // (KZ.titleSprites(true), which the title publishes) come first, and the title opens as
  // soon as they are in (or after TITLE_WAIT at most: each of them has a drawn fallback); the
  // rest of the title's pictures, then the rest of the preload list, follow behind it. Until the second wave is in, every screen outside the title and the
  // tools is held on a loading card: no step runs, so no round starts on missing pictures.
  // A picture that fails to load never holds anything: the loader warns and goes on.
  const TITLE_WAIT = 2000;
  const HOLD_FREE = new Set(['loading', 'title', 'board', 'lab', 'rigshow', 'bestiary', 'uigallery']);
  const preload = (KZ.preload = {
    done: false, // every picture of the preload list has loaded or failed
    names: [], // the second wave
    at: {}, // page times (ms) of the start-up's steps, for the benchmark
    holds: (st) => !preload.done && !HOLD_FREE.has(st),
    // The part of the second wave already in (0..1), for the loading card.
    progress() {
      const n = preload.names.length;
      if (preload.done || !n) return 1;
      let k = 0;
      for (const name of preload.names) if (KZ.img[name]) k++;
      return k / n;
    },
  });
  function titlePictures(first) {
    let names = [];
    try {
      names = fn(KZ.titleSprites) ? KZ.titleSprites(first) : [];
    } catch (e) {
      console.warn(e);
    }
    return Array.isArray(names) ? names.filter((n) => typeof n === 'string' && n) : [];
  }
  // The first wave; resolves when the title may open.
  let titleIn = null;
  function loadTitlePictures() {
    const first = titlePictures(true);
    const own = new Set(first);
    // the rest of the title's pictures lead the second wave
    preload.names = Array.from(new Set(titlePictures(false).concat(preloadList()))).filter((n) => !own.has(n));
    preload.at.start = perf();
    titleIn = Promise.resolve()
      .then(() => KZ.loadAssets(first))
      .catch((e) => console.warn(e))
      .then(() => {
        preload.at.title = perf();
      });
    return Promise.race([titleIn, wait(TITLE_WAIT)]);
  }
  // The second wave, started as the title opens. The atlas pages (a few requests that
  // carry most pictures) are all asked for at once, each page one load for all its names;
  // the pictures that are their own files follow REST_AT_ONCE at a time: twice the
  // browser's six requests, so that fetches go on while earlier pictures decode, but not two
  // hundred decodes landing at once on the studio intro in front of them.
  const REST_AT_ONCE = 12;
  const settled = (names) =>
    Promise.resolve()
      .then(() => KZ.loadAssets(names))
      .catch(() => console.warn('missing', names.join(' ')));
  function loadRest() {
    preload.at.rest = perf();
    const pageOf = fn(KZ.assetPage) ? KZ.assetPage : () => null;
    const pages = new Map(),
      queue = [];
    for (const name of preload.names) {
      const page = pageOf(name);
      if (!page) queue.push(name);
      else if (pages.has(page)) pages.get(page).push(name);
      else pages.set(page, [name]);
    }
    const worker = async () => {
      while (queue.length) await settled([queue.shift()]);
    };
    const loads = Array.from(pages.values(), settled).concat(Array.from({ length: REST_AT_ONCE }, worker));
    Promise.all([titleIn].concat(loads)).then(() => {
      preload.at.done = perf();
      preload.done = true;
      refreshLog();
    });
  }
  // The card shown while a screen waits for the second wave.
  function drawHold() {
    const c = KZ.ctx,
      W = KZ.W,
      H = KZ.H;
    c.fillStyle = '#0e151f';
    c.fillRect(0, 0, W, H);
    const k = preload.progress(),
      bw = Math.min(360, W * 0.4),
      x = (W - bw) / 2,
      y = H / 2 + 26;
    KZ.text('Chargement…', W / 2, H / 2 - 6, {
      size: 28,
      color: '#e8eef7',
      align: 'center',
      base: 'middle',
      font: "'Baloo 2', sans-serif",
      weight: 800,
      lw: 6,
    });
    c.fillStyle = '#213248';
    c.fillRect(x, y, bw, 8);
    c.fillStyle = '#7fe3ff';
    c.fillRect(x, y, bw * k, 8);
  }

  async function startUp() {
    try {
      await Promise.all([
        loadTitlePictures(),
        fontsReady()
          .catch(() => {})
          .then(() => {
            preload.at.fonts = perf();
          }),
      ]);
    } catch (e) {
      console.warn(e);
    }
    G.state = 'title';
    preload.at.open = perf();
    music('title');
    try {
      KZ.tools.start();
    } catch (e) {
      console.error(e);
      KZ.lastError = e.message;
    }
    loadRest();
    refreshLog();
    window.requestAnimationFrame(frame);
  }
  window.addEventListener('load', () => {
    startUp();
  });
})();
