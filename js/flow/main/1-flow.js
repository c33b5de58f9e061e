// main, part 1 of 4: the flow of a run. The main module is the game's runtime heart: the
// states the game moves through, the run save, the autopilot, the tool pages and the
// fixed-step loop; this part holds the states and who moves them: the game state's flow
// fields, new game, continue (with the save's migrations), round start and end, world
// entry, game over, victory, the screens' actions, the automatic pause and the log object
// window.__kz that outside tools read.
//
// Publishes: KZ.enterPlanet, KZ.newGame, KZ.startNew, KZ.loadGame, KZ.saveGame,
// KZ.beginRound, KZ.roundComplete, KZ.shipDown, KZ.toTitle, KZ.realPlay, KZ.menuDiff,
// KZ.setMenuDiff, KZ.logLine, KZ.hitstop (until the juice module brings its own), KZ.net (a
// stand-in while no online module is loaded), and for the loop KZ.flow: update(state, dt)
// for every state but play, gameOver(), drawTitle(), drawScreen(state), shopContinue().
// Wraps: roundComplete at 'outer' (the outermost layer: a dead ship never closes a round).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const I = KZ.input;
  const UI = KZ.ui || (KZ.ui = {});
  const P = KZ.params;
  const STEP = 1 / 60;
  const fn = (f) => typeof f === 'function';
  const call = (name, ...a) => (fn(KZ[name]) ? KZ[name](...a) : undefined);
  const uiCall = (name, ...a) => (fn(UI[name]) ? UI[name](...a) : undefined);
  const list = (t) => (Array.isArray(t) ? t : t ? Object.values(t) : []);
  const sfx = (name, gap) => {
    try {
      KZ.audio.play(name, gap);
    } catch (e) {
      /* silent */
    }
  };
  const music = (name) => {
    try {
      KZ.audio.music(name);
    } catch (e) {
      /* silent */
    }
  };
  const rpp = () => KZ.ROUNDS_PER_PLANET || 5;
  const planets = () => list(KZ.PLANETS);
  const diffKeys = () => Object.keys(KZ.DIFF || { normal: 1 });
  const diffRow = (k) => (KZ.DIFF && KZ.DIFF[k]) || { name: String(k).toUpperCase() };

  // ---------------------------------------------------------------- defaults
  // Names later or optional modules own; stand-ins only where nothing is installed: the
  // online layer (no online module is loaded yet) and the hit-stop request (until the
  // juice module brings its own).
  if (!KZ.net)
    KZ.net = {
      role: 'off',
      tick() {},
      hostTick() {},
      leave() {},
      hosts: () => [],
      joinGame() {},
      open() {},
      setReady() {},
      partnerReady: () => false,
      guestUpdate() {},
      pub() {},
      banner: '',
    };
  if (!fn(KZ.hitstop))
    KZ.hitstop = (s) => {
      G.freeze = Math.max(G.freeze, s);
    };

  const LISTS = ['pb', 'eb', 'enemies', 'rockets', 'coins', 'fx', 'texts'];
  const GADGETS = ['later', 'holes', 'heals', 'xfx'];
  const init = {
    state: 'loading',
    dt: STEP,
    clock: 0,
    roundClock: 0,
    combo: 0,
    comboT: 0,
    boss: null,
    flashRed: 0,
    deathT: 0,
    money: 0,
    bounty: 0,
    roundCash: 0,
    oldStake: 0,
    planetIdx: 0,
    round: 0,
    jump: null,
    noSave: false,
    endT: 0,
    planetDone: false,
    victoryPending: false,
    chapterDone: false,
    vT: 0,
    godmode: false,
    autofire: true,
    netGuest: false,
    camZ: 1,
    snipe: null,
    turret: null,
    gcd: 0,
  };
  for (const k in init) if (G[k] === undefined) G[k] = init[k];
  for (const k of LISTS.concat(GADGETS)) if (!Array.isArray(G[k])) G[k] = [];
  G.speed = Math.max(1, Number(P.get('speed')) || 1);
  G.dt = STEP;
  if (!G.stats) G.stats = zeroStats();
  if (!G.bot) G.bot = {};
  for (const [k, v] of Object.entries({ active: false, tx: 160, ty: 270, rocket: false, skill: 1, cool: 0 }))
    if (G.bot[k] === undefined) G.bot[k] = v;
  G.bot.active = P.get('bot') === '1';
  if (P.has('skill')) G.bot.skill = KZ.clamp(Number(P.get('skill')) || 0, 0, 1);
  G.coop = KZ.storeGet('kz_coop') === '1';
  if (P.get('asplayer') === '1') KZ.asPlayer = true;
  KZ.BOSS_ZOOM = KZ.BOSS_ZOOM || 0.8;

  function zeroStats() {
    return { kills: 0, hits: 0, dmg: 0, coins: 0 };
  }
  KZ.realPlay = () => !(G.bot.active && !KZ.asPlayer) && !KZ.labManual && !G.netGuest;

  // ---------------------------------------------------------------- log object
  const kz = (window.__kz = {
    log: [],
    deaths: 0,
    rounds: [],
    state: G.state,
    planet: null,
    round: 0,
    hp: 0,
    money: 0,
    boss: null,
  });
  KZ.logLine = function (...words) {
    kz.log.push(`[${(G.clock || 0).toFixed(1)}] ${words.join(' ')}`);
    if (kz.log.length > 5000) kz.log.splice(0, kz.log.length - 5000);
  };

  // ---------------------------------------------------------------- menu difficulty
  let menuDiff = 'normal';
  {
    const s = KZ.save.load();
    const stored = KZ.storeGet('kz_diff');
    if (s && KZ.DIFF && KZ.DIFF[s.diffKey]) menuDiff = s.diffKey;
    else if (stored && KZ.DIFF && KZ.DIFF[stored]) menuDiff = stored;
  }
  KZ.menuDiff = () => menuDiff;
  KZ.setMenuDiff = (k) => {
    if (!KZ.DIFF || KZ.DIFF[k]) {
      menuDiff = k;
      KZ.storeSet('kz_diff', k);
    }
  };
  const isEvo = (k) => !!diffRow(k).evo;

  // ---------------------------------------------------------------- ship and world
  function clearWorld() {
    for (const k of LISTS) G[k].length = 0;
    G.boss = null;
    G.shake = 0;
    G.flashRed = 0;
    G.deathT = 0;
  }
  KZ.enterPlanet = function (i) {
    const ps = planets();
    G.planetIdx = i >= 0 && i < ps.length ? i : 0;
    G.planet = ps[G.planetIdx] || {
      id: 'kessa',
      name: 'KESSA',
      sub: 'avant la rouille',
      sky: '#21314a',
      near: '#213248',
      ground: '#0e151f',
    };
    G.bd = fn(KZ.makeBackdrop) ? KZ.makeBackdrop(G.planet) : null;
  };

  // ---------------------------------------------------------------- flow
  KZ.newGame = function (diffKey, keep) {
    clearWorld();
    G.diffKey = KZ.DIFF && KZ.DIFF[diffKey] ? diffKey : 'normal';
    G.diff = diffRow(G.diffKey);
    if (!keep) {
      G.load = { weapon: 'petoire', hull: 'epave', rocket: 'none', reload: 0, magnet: false, shield: false };
      G.owned = { weapons: ['petoire'], hulls: ['epave'], rockets: [] };
      G.money = 0;
      G.bounty = 0;
      G.oldStake = 0;
      G.p = KZ.newPlayer();
      G.stats = zeroStats();
      G.runId = Date.now(); // the scores module stamps its own when present
    }
    G.planetIdx = 0;
    G.round = 0;
    G.jump = null;
    G.victoryPending = false;
    G.chapterDone = false;
    call('applyLoadout');
    if (G.p) {
      G.p.hp = G.p.maxHp;
      G.p.dead = false;
    }
    KZ.enterPlanet(0);
  };

  KZ.startNew = function () {
    KZ.newGame(menuDiff);
    if (isEvo(G.diffKey)) {
      KZ.beginRound();
      return;
    }
    G.state = 'shop';
    music('title');
    KZ.saveGame();
  };

  const RETIRED = { onde: 3300, miroir: 3600, brouilleur: 4000, prisme: 5200 };
  const OLD_WORLDS = ['kessa', 'ferraille', 'toxa', 'glacis', 'nyx'];
  KZ.loadGame = function (s) {
    s = s && typeof s === 'object' ? s : {};
    clearWorld();
    G.diffKey = KZ.DIFF && KZ.DIFF[s.diffKey] ? s.diffKey : 'normal';
    G.diff = diffRow(G.diffKey);
    G.runId = s.runId || Date.now();
    G.jump = s.jump || null;
    G.load =
      s.load && typeof s.load === 'object' ? s.load : { weapon: 'petoire', hull: 'epave', rocket: 'none', reload: 0 };
    const o = s.owned && typeof s.owned === 'object' ? s.owned : {};
    G.owned = Object.assign({}, o, {
      weapons: Array.isArray(o.weapons) ? o.weapons.slice() : ['petoire'],
      hulls: Array.isArray(o.hulls) ? o.hulls.slice() : ['epave'],
      rockets: Array.isArray(o.rockets) ? o.rockets.slice() : [],
    });
    G.money = Number(s.money) || 0;
    // Retired guns are refunded at their price and leave every slot.
    for (const id of Object.keys(RETIRED)) {
      if (G.owned.weapons.includes(id)) {
        G.money += RETIRED[id];
        G.owned.weapons = G.owned.weapons.filter((w) => w !== id);
      }
      if (G.load.weapon === id) G.load.weapon = 'petoire';
      if (G.load.w2 === id) G.load.w2 = null;
      if (G.load.w3 === id) G.load.w3 = null;
    }
    if (!G.load.weapon) G.load.weapon = 'petoire';
    if (!G.owned.weapons.includes(G.load.weapon)) G.owned.weapons.unshift(G.load.weapon);
    G.oldStake = 0;
    if (Number(s.stake) > 0) {
      G.oldStake = Math.round(Number(s.stake));
      G.money += G.oldStake;
    }
    G.bounty = Number(s.bounty) || 0;
    G.stats = Object.assign(zeroStats(), s.stats && typeof s.stats === 'object' ? s.stats : {});
    G.p = KZ.newPlayer();
    call('applyLoadout');
    const max = G.p.maxHp || 100;
    const hp = Number(s.hp);
    G.p.hp = Number.isFinite(hp) && s.hp !== null && s.hp !== undefined ? KZ.clamp(hp, 1, max) : max;
    G.p.dead = false;
    const ps = planets();
    let w = ps.findIndex((p) => p && p.id === s.planetId);
    if (w < 0 && Number.isInteger(s.planetIdx)) w = ps.findIndex((p) => p && p.id === OLD_WORLDS[s.planetIdx]);
    KZ.enterPlanet(w < 0 ? 0 : w);
    G.round = KZ.clamp(Math.floor(Number(s.round) || 0), 0, rpp() - 1);
    G.victoryPending = false;
    G.chapterDone = false;
  };

  KZ.saveGame = function () {
    // A dead ship is never written: reloading it would revive the run.
    if (G.noSave || !G.load || (G.p && G.p.dead)) return;
    const s = {
      v: 1,
      load: G.load,
      owned: G.owned,
      money: G.money,
      bounty: G.bounty,
      planetIdx: G.planetIdx,
      planetId: G.planet ? G.planet.id : undefined,
      round: G.round,
      diffKey: G.diffKey,
      runId: G.runId,
      hp: G.p ? G.p.hp : undefined,
      stats: G.stats,
    };
    if (G.jump) s.jump = G.jump;
    KZ.save.write(s);
  };

  KZ.beginRound = function () {
    clearWorld();
    for (const k of GADGETS) G[k].length = 0;
    G.snipe = null;
    G.turret = null;
    G.gcd = 0;
    G.combo = 0;
    G.comboT = 0;
    G.hitsAtStart = G.stats.hits;
    if (!G.p) G.p = KZ.newPlayer();
    const p = G.p;
    Object.assign(p, { x: 160, y: 270, vx: 0, vy: 0, dead: false, inv: 2, rocketT: 0 });
    if (G.load && G.load.shield) p.shieldOn = true;
    if (p.hsMax !== undefined) p.hs = p.hsMax;
    if (G.coop) {
      call('ensureP2');
      call('coopReset');
    }
    call('startRound');
    G.state = 'play';
    G.roundClock = 0;
    const name = G.planet ? G.planet.name : '';
    if (G.round === 0)
      uiCall('banner', `PLANÈTE ${G.planetIdx + 1} — ${name}`, '#ffe14a', 2.6, G.planet ? G.planet.sub : '');
    else if (G.round === rpp() - 1) uiCall('banner', 'MANCHE DU BOSS', '#fff3d6', 1.6);
    else uiCall('banner', `MANCHE ${G.round + 1}`, '#fff3d6', 1.6);
    KZ.logLine(
      'start',
      G.planet ? G.planet.id : '?',
      'r' + (G.round + 1),
      'hp',
      Math.round(p.hp),
      '$',
      Math.round(G.money),
      'wpn',
      G.load ? G.load.weapon : '?',
      'hull',
      G.load ? G.load.hull : '?',
    );
  };

  const shipDead = () => !!(G.p && G.p.dead);
  // For the modules that close, harvest or bank a round: nothing of that while the ship is down.
  KZ.shipDown = shipDead;
  KZ.roundComplete = function () {
    // Closing a round while the ship is down would bank its cash and save a live hull.
    if (shipDead() || G.state === 'roundEnd') return;
    G.state = 'roundEnd';
    G.endT = 0;
    const last = rpp() - 1;
    G.planetDone = G.round === last;
    G.bounty += G.roundCash || 0;
    KZ.save.setBest(G.bounty);
    const rec = {
      planet: G.planet ? G.planet.id : null,
      round: G.round + 1,
      time: Math.round(G.roundClock * 10) / 10,
      cash: Math.round(G.roundCash || 0),
      hp: G.p ? Math.round(G.p.hp) : 0,
      maxHp: G.p ? Math.round(G.p.maxHp) : 0,
    };
    kz.rounds.push(rec);
    sfx('fanfare', 0.5);
    KZ.logLine(
      'done',
      rec.planet,
      'r' + rec.round,
      'in',
      G.roundClock.toFixed(1) + 's',
      'cash',
      rec.cash,
      'hp',
      rec.hp,
    );
    let next = G.round + 1;
    const ch = KZ.chapters;
    if (ch && fn(ch.nextRound)) {
      next = ch.nextRound(G.planetIdx, next);
      if (next > last && ch.playable(G.planetIdx)) {
        G.round = 0;
        G.chapterDone = true;
        KZ.saveGame();
        return;
      }
    }
    if (next > last) {
      G.round = 0;
      if (G.planetIdx + 1 < planets().length) KZ.enterPlanet(G.planetIdx + 1);
      else G.victoryPending = true;
    } else G.round = next;
    KZ.saveGame();
  };

  function continueRun() {
    const s = KZ.save.load();
    if (!s) return;
    if (!isEvo(menuDiff)) s.diffKey = menuDiff;
    KZ.loadGame(s);
    G.state = 'shop';
    music('title');
    KZ.saveGame();
  }
  function toTitle() {
    try {
      KZ.net.leave();
    } catch (e) {
      /* offline */
    }
    G.state = 'title';
    music('title');
  }
  KZ.toTitle = toTitle;
  function nextDiff(k, skipEvo) {
    const keys = diffKeys();
    const i = keys.indexOf(k);
    const n = keys[(i + 1) % keys.length];
    if (!skipEvo) return n;
    return i < 0 || i + 1 >= keys.length || isEvo(n) ? k : n;
  }
  function gameOver() {
    G.state = 'gameover';
    try {
      if (KZ.scores && fn(KZ.scores.update)) KZ.scores.update(false);
    } catch (e) {
      console.warn(e);
    }
    if (!G.bot.active && !G.netGuest) {
      KZ.save.setBest(G.bounty + (G.roundCash || 0));
      KZ.save.clear();
    }
    sfx('gameover', 0.5);
    kz.deaths++;
    const words = ['death', G.planet ? G.planet.id : '?', 'r' + (G.round + 1)];
    if (G.boss) words.push('boss', G.boss.id, 'at', Math.round((100 * G.boss.hp) / (G.boss.maxHp || 1)) + '%');
    KZ.logLine(...words);
  }

  // Every state but play, one fixed step (the loop runs play itself).
  function updateState(st, dt) {
    if (G.netGuest) {
      // A guest draws the host's world and does not simulate.
      if (st === 'pause') G.state = 'play';
      if (G.state === 'play') {
        if (fn(KZ.net.guestUpdate)) KZ.net.guestUpdate(dt);
      } else if (fn(KZ.net.pub)) KZ.net.pub();
      return;
    }
    if (st === 'roundEnd') updateRoundEnd(dt);
    else if (st === 'chapter') {
      if (KZ.chapters) KZ.chapters.update(dt);
    } else if (st === 'shop' && G.bot.active) {
      KZ.autopilot.shop();
      KZ.beginRound();
    } else if (st === 'gameover' && G.bot.active) {
      if (kz.deaths > 12) {
        G.state = 'halt';
        KZ.logLine('bot gave up');
      } else {
        if (G.p) {
          G.p.dead = false;
          G.p.hp = G.p.maxHp;
        }
        G.deathT = 0;
        G.state = 'shop';
      }
    } else if (st === 'victory') G.vT += dt;
  }

  function updateRoundEnd(dt) {
    G.endT += dt;
    call('updateFx', dt);
    call('updateBackdrop', dt, 1);
    const go = G.bot.active ? G.endT >= 1.2 : G.endT >= 0.8 && (I.clicked || KZ.hit(' ') || KZ.hit('enter'));
    if (!go) return;
    // The press that leaves is spent: the next screen must not act on it too.
    I.clicked = false;
    delete I.pressed[' '];
    delete I.pressed.enter;
    if (G.chapterDone && KZ.chapters) {
      G.chapterDone = false;
      KZ.chapters.end();
    } else if (G.victoryPending) {
      G.victoryPending = false;
      G.vT = 0;
      G.state = 'victory';
      try {
        if (KZ.scores && fn(KZ.scores.update)) KZ.scores.update(true);
      } catch (e) {
        console.warn(e);
      }
      sfx('victory');
      music('title');
      KZ.logLine('VICTORY bounty', Math.round(G.bounty));
    } else if (isEvo(G.diffKey) && KZ.evo && fn(KZ.evo.nextRound)) KZ.evo.nextRound();
    else {
      G.state = 'shop';
      G.shopMsg = '';
      music('title');
    }
  }

  let helpOpen = false;

  function act(a, handlers) {
    if (a && handlers[a]) handlers[a]();
  }

  function drawTitle() {
    if (fn(KZ.drawAmbiance)) {
      try {
        KZ.drawAmbiance(menuDiff, 0.55, KZ.loopStats().real);
      } catch (e) {
        console.warn(e);
      }
    }
    if (helpOpen) {
      // The title stays drawn behind the help window with its input frozen.
      const clicked = I.clicked,
        pressed = I.pressed;
      I.clicked = false;
      I.pressed = {};
      try {
        uiCall('drawTitle', !!KZ.save.load());
      } finally {
        I.clicked = clicked;
        I.pressed = pressed;
      }
      if (fn(UI.drawHelp)) UI.drawHelp();
      if (I.clicked || KZ.hit('escape')) helpOpen = false;
      return;
    }
    const a = uiCall('drawTitle', !!KZ.save.load());
    act(a, {
      new: () => KZ.startNew(),
      continue: continueRun,
      joinlive: () => {
        const h = KZ.net.hosts();
        if (h && h.length) KZ.net.joinGame(h[0]);
      },
      online: () => {
        if (KZ.onlineUI) KZ.onlineUI.open();
      },
      mode: () => {
        G.coop = !G.coop;
        KZ.storeSet('kz_coop', G.coop ? '1' : '0');
        call('setCoop', G.coop);
        sfx('click');
      },
      diff: () => {
        KZ.setMenuDiff(nextDiff(menuDiff, false));
        sfx('click');
      },
      board: () => {
        if (KZ.scores && fn(KZ.scores.open)) KZ.scores.open();
      },
      help: () => {
        helpOpen = true;
      },
      sound: () => KZ.audio.toggleMute(),
      full: () => KZ.toggleFullscreen(),
    });
  }
  // The screens over the world, drawn in the centred frame, and what their actions do.
  function drawScreen(st) {
    if (st === 'roundEnd') uiCall('drawRoundEnd', G.endT, G.planetDone);
    else if (st === 'chapter') {
      if (KZ.chapters) KZ.chapters.draw();
    } else if (st === 'cards') {
      if (KZ.evo && fn(KZ.evo.draw)) KZ.evo.draw();
    } else if (st === 'pause')
      act(uiCall('drawPause'), {
        resume: () => {
          G.state = 'play';
        },
        menu: () => {
          KZ.saveGame();
          toTitle();
        },
      });
    else if (st === 'gameover') act(uiCall('drawGameOver'), { retry: retry, menu: toTitle });
    else if (st === 'victory')
      act(uiCall('drawVictory', G.vT), {
        ngplus: ngPlus,
        menu: () => {
          if (!G.noSave) KZ.save.clear();
          toTitle();
        },
      });
  }
  function shopContinue() {
    sfx('click');
    const net = KZ.net;
    if (net.role === 'guest') {
      net.setReady(true);
      G.shopMsg = "Prêt ! On attend l'hôte…";
      return;
    }
    if (net.role === 'host' && !net.partnerReady()) {
      net.hostWaiting = true; // the session starts the round when the friend is ready
      G.shopMsg = 'On attend que ton ami soit prêt…';
      return;
    }
    KZ.beginRound();
  }
  function retry() {
    if (G.netGuest) {
      G.state = 'shop';
      return;
    }
    KZ.newGame(G.diffKey);
    if (KZ.net.role === 'host') call('coopReset');
    if (isEvo(G.diffKey)) {
      KZ.beginRound();
      return;
    }
    G.state = 'shop';
    music('title');
    KZ.saveGame();
  }
  function ngPlus() {
    KZ.newGame(nextDiff(G.diffKey, true), true);
    G.state = 'shop';
    music('title');
    KZ.saveGame();
  }

  KZ.flow = { update: updateState, gameOver, drawTitle, drawScreen, shopContinue };

  // Focus loss pauses a solo game in flight.
  function autoPause() {
    if (G.state === 'play' && KZ.net.role === 'off' && !G.bot.active && !G.netGuest) G.state = 'pause';
  }
  window.addEventListener('blur', autoPause);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) autoPause();
  });

  // Outermost of all: a dead ship never closes a round, whatever the layers below do.
  KZ.wrap(
    'roundComplete',
    'main',
    (inner) =>
      function (...a) {
        return shipDead() ? undefined : inner.apply(this, a);
      },
    'outer',
  );
})();
