// hud: the in-game HUD (corner plates, hull bar with ghost, money pill, run pips, boss
// plate, combo, action plate, red edges, banners, boss card) and the screens that interrupt
// or close a round: round end with its grade, game over, victory, pause with the shared
// confirmation dialog. It keeps the per-round statistics those screens show.
// Publishes on KZ.ui: now, tick (when empty), gradeOf, GRADE_TXT, GRADE_COL, roundsOf,
//   roundTxt, nextStep, banners, bossCard, banner, bossIntro, bannerBox, hudState, remind,
//   last, planetIcon, rankBadge, runMap, roundLine, countVal, hudGauge, hudGaugeAt, drawHud, drawBanners,
//   drawRoundEnd, drawGameOver, drawVictory, confirmOpenFor, confirm, pauseState, drawPause.
// Wraps, at parse (the HUD loads after the main loop and the chapters): ui.update (ages the
//   boss card, keeps the round's best combo); startRound (notes the counters, asks for the
//   controls reminder); roundComplete (makes the round's record UI.last).
(function () {
  'use strict';
  const KZ = window.KZ,
    TH = KZ.TH;
  const UI = (KZ.ui = KZ.ui || {});
  const G = KZ.G || {};
  const RC = TH.relief.col;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const ctx = () => KZ.ctx;
  const fmt = (n) => (KZ.fmt ? KZ.fmt(n) : String(Math.floor(n)));
  const sc = (s) => TH.s4.sc(s);
  // A path filled and drawn with the relief outline: the round pips and the kite marks.
  function outlined(c, fill, path) {
    c.save();
    c.beginPath();
    path();
    c.fillStyle = fill;
    c.fill();
    c.strokeStyle = RC.ol;
    c.lineWidth = 2;
    c.stroke();
    c.restore();
  }

  // ---------------------------------------------------------------- clock and rounds
  const perf = typeof performance !== 'undefined' && performance.now ? performance : Date;
  UI.now = () => (typeof KZ.hudClock === 'number' ? KZ.hudClock : perf.now());
  // The hover tick of buttons, tabs and rows (the kit's soft synthetic tick).
  if (typeof UI.tick !== 'function') UI.tick = TH.tick;
  const secs = () => UI.now() / 1000;

  UI.gradeOf = (hits) => (hits <= 0 ? 'S' : hits <= 2 ? 'A' : hits <= 5 ? 'B' : 'C');
  UI.GRADE_TXT = { S: 'SANS UNE ÉGRATIGNURE !', A: 'PROPRE !', B: 'ÇA PASSE', C: 'ÇA PIQUE…' };
  UI.GRADE_COL = {
    S: ['#ffd36b', '#c98a12'],
    A: ['#e4eaf4', '#8792a8'],
    B: ['#e0a068', '#8a4f22'],
    C: ['#7fe3ff', '#1f7d94'],
  };
  const perWorld = () => KZ.ROUNDS_PER_PLANET || 5;
  // The rounds a world really plays: its chapter's list (the chapters module), else 0..N-1.
  UI.roundsOf = function (world) {
    const ch = KZ.chapters && typeof KZ.chapters.of === 'function' ? KZ.chapters.of(world) : null;
    if (ch && ch.playable && Array.isArray(ch.rounds) && ch.rounds.length) return ch.rounds.slice();
    return Array.from({ length: perWorld() }, (_, i) => i);
  };
  UI.roundTxt = function (round, world, o = {}) {
    const list = UI.roundsOf(world === undefined ? G.planetIdx || 0 : world);
    const i = list.indexOf(round),
      n = list.length;
    if (round === list[n - 1] || (i < 0 && round >= perWorld() - 1)) return o.short ? 'BOSS' : 'MANCHE DU BOSS';
    const k = i >= 0 ? i + 1 : round + 1;
    return (o.short ? 'manche ' : 'MANCHE ') + k + '/' + n;
  };
  const isBossRound = (round, world) => {
    const l = UI.roundsOf(world);
    return round === l[l.length - 1];
  };
  UI.nextStep = function () {
    if (G.chapterDone) return 'Prochaine étape : la fin du chapitre.';
    if (G.victoryPending) return "Prochaine étape : la fin de l'aventure.";
    if (G.diff && G.diff.evo) return 'Prochaine étape : tu choisis une carte.';
    const w = G.planetIdx || 0,
      r = G.round || 0;
    if (isBossRound(r, w)) return 'Prochaine étape : la boutique, puis le boss.';
    return 'Prochaine étape : la boutique, puis la ' + UI.roundTxt(r, w, { short: true }) + '.';
  };

  // ---------------------------------------------------------------- banners and boss card
  if (!Array.isArray(UI.banners)) UI.banners = [];
  UI.bossCard = null;
  UI.banner = function (s, col = '#fff', dur = 1.8, sub) {
    const b = { s: String(s), col, t: 0, dur, sub };
    UI.banners.push(b);
    if (UI.banners.length > 4) UI.banners.shift();
    return b;
  };
  UI.bossIntro = function (name, sub) {
    UI.bossCard = { name: String(name), sub: sub || '', t: 0 };
  };
  // The screen layer's update keeps its clock and ages the banner list; the HUD adds the
  // boss card and the best combo of the round.
  KZ.wrap(
    'ui.update',
    'hud',
    (prev) =>
      function (dt) {
        prev.call(this, dt);
        if (UI.bossCard) {
          UI.bossCard.t += dt;
          if (UI.bossCard.t >= 3) UI.bossCard = null;
        }
        if (G.state === 'play') hud.bestCombo = Math.max(hud.bestCombo, G.combo || 0);
      },
    'parse',
  );
  const OFF_STATES = new Set(['pause', 'roundEnd', 'gameover', 'victory']);
  const bannerH = (b) => (b.sub ? 104 : 70);
  UI.bannerBox = function () {
    if (OFF_STATES.has(G.state)) return null;
    let y0 = Infinity,
      y1 = -Infinity;
    for (const b of UI.banners) {
      y0 = Math.min(y0, 128);
      y1 = Math.max(y1, 128 + bannerH(b));
    }
    if (UI.bossCard) {
      y0 = Math.min(y0, 112);
      y1 = Math.max(y1, 112 + 122);
    }
    return y0 < y1 ? { y0, y1 } : null;
  };

  // ---------------------------------------------------------------- HUD state
  const hud = (UI.hudState = {
    money: null,
    bump: 0,
    gain: 0,
    gainT: 0,
    lastMoney: null,
    comboShown: 0,
    comboPop: 0,
    comboA: 1,
    bestCombo: 0,
    red: 0,
    see: { player: 1, money: 1, run: 1, boss: 1, action: 1 },
    ghosts: new Map(),
    remindT: 0,
    remindCount: 0,
    runW: 0,
    bossIn: 0,
    bossK: 0, // how far the boss plate is in (the boss card keeps under it)
    bossGhost: null,
    autoOnT: -9,
    lastAuto: true,
    resistA: 0,
    lastT: null,
  });
  UI.remind = function (sec = 6) {
    hud.remindT = sec;
  };

  // Round snapshot: counters at round start, the record UI.last at round end.
  let snap = { kills: 0, hits: 0 };
  function onRoundStart() {
    const st = G.stats || {};
    snap = { kills: st.kills || 0, hits: st.hits || 0 };
    hud.bestCombo = 0;
    if (hud.remindCount < 3) {
      hud.remindCount++;
      hud.remindT = 6;
    }
  }
  function onRoundComplete() {
    const st = G.stats || {};
    const hits = (st.hits || 0) - snap.hits;
    UI.last = {
      kills: (st.kills || 0) - snap.kills,
      hits,
      cash: G.roundCash || 0,
      time: G.roundClock || 0,
      combo: Math.max(hud.bestCombo, G.combo || 0),
      planetIdx: G.planetIdx || 0,
      round: G.round || 0,
      grade: UI.gradeOf(hits),
    };
  }
  // The flow functions exist when the HUD loads (it comes after the main loop): its layers
  // sit over every wrap made while the page parses.
  KZ.wrap(
    'startRound',
    'hud',
    (prev) =>
      function (...a) {
        onRoundStart();
        return prev.apply(this, a);
      },
    'parse',
  );
  KZ.wrap(
    'roundComplete',
    'hud',
    (prev) =>
      function (...a) {
        onRoundComplete();
        return prev.apply(this, a);
      },
    'parse',
  );

  // ---------------------------------------------------------------- small drawings
  UI.planetIcon = function (x, y, r, planet, a = 1) {
    const p = planet ||
      (KZ.PLANETS && KZ.PLANETS[G.planetIdx || 0]) || { id: '?', sky: '#21314a', near: '#314861', ground: '#0e151f' };
    const c = ctx();
    c.save();
    c.globalAlpha *= a;
    TH.baked('pi|' + p.id + '|' + r, x - r - 3, y - r - 3, 2 * r + 6, 2 * r + 6, (g) => {
      g.translate(r + 3, r + 3);
      g.beginPath();
      g.arc(0, 0, r + 1.5, 0, Math.PI * 2);
      g.fillStyle = RC.ol;
      g.fill();
      g.beginPath();
      g.arc(0, 0, r, 0, Math.PI * 2);
      const gr = g.createLinearGradient(-r, -r, r, r);
      gr.addColorStop(0, TH.lt(p.haze || p.sky, 0.35));
      gr.addColorStop(0.6, p.near || p.sky);
      gr.addColorStop(1, p.ground || '#0e151f');
      g.fillStyle = gr;
      g.fill();
      g.save();
      g.clip();
      g.fillStyle = TH.rgba(p.bullet && /^#/.test(p.bullet) ? p.bullet : '#ff6b4a', 0.35);
      g.fillRect(-r, r * 0.15, 2 * r, r * 0.22);
      g.restore();
      g.strokeStyle = TH.rgba('#ffffff', 0.5);
      g.lineWidth = 1.2;
      g.beginPath();
      g.arc(0, 0, r - 1.5, Math.PI * 1.05, Math.PI * 1.55);
      g.stroke();
    });
    c.restore();
  };
  function octagon(g, R) {
    g.beginPath();
    for (let i = 0; i < 8; i++) {
      const a = Math.PI / 8 + (i * Math.PI) / 4;
      g.lineTo(Math.cos(a) * R, Math.sin(a) * R);
    }
    g.closePath();
  }
  // The grade badge: lands with a spin and overshoot, then flashes.
  UI.rankBadge = function (cx, cy, R, grade, t) {
    if (t < 0) return;
    const [c1, c2] = UI.GRADE_COL[grade] || UI.GRADE_COL.C;
    const fx = TH.fx(),
      k = fx ? TH.motion.step(t, [380, 17]) : clamp(t / 0.1, 0, 1);
    const spin = fx ? (1 - clamp(TH.motion.step(t, [300, 30]), 0, 1)) * -2.4 : 0;
    const c = ctx();
    c.save();
    c.translate(cx, cy);
    c.rotate(spin - 0.08);
    c.scale(Math.max(0.01, k * 1), Math.max(0.01, k));
    c.globalAlpha *= clamp(t / 0.08, 0, 1);
    TH.baked('rb|' + grade + '|' + R, -R - 4, -R - 4, 2 * R + 8, 2 * R + 8, (g) => {
      g.translate(R + 4, R + 4);
      octagon(g, R + 2);
      g.fillStyle = RC.ol;
      g.fill();
      octagon(g, R - 1);
      const gr = g.createLinearGradient(0, -R, 0, R);
      gr.addColorStop(0, TH.lt(c1, 0.4));
      gr.addColorStop(0.5, c1);
      gr.addColorStop(1, c2);
      g.fillStyle = gr;
      g.fill();
      octagon(g, R * 0.78);
      g.strokeStyle = TH.rgba(c2, 0.9);
      g.lineWidth = 2.5;
      g.stroke();
      g.font = TH.font(Math.round(R * 1.15));
      g.textAlign = 'center';
      g.textBaseline = 'middle';
      g.lineJoin = 'round';
      g.lineWidth = R * 0.16;
      g.strokeStyle = RC.ol;
      g.strokeText(grade, 0, R * 0.08);
      g.fillStyle = '#ffffff';
      g.fillText(grade, 0, R * 0.08);
    });
    const fl = t - 0.45;
    if (fl > 0 && fl < 0.35 && fx) {
      c.globalCompositeOperation = 'lighter';
      c.globalAlpha = (1 - fl / 0.35) * 0.8;
      const gi = TH.glow(c1, R * 1.8);
      c.drawImage(gi, -gi.lw / 2, -gi.lw / 2, gi.lw, gi.lw);
    }
    c.restore();
  };
  // The worlds of the run on one line: done with a tick, current glowing, a red cross when dead.
  UI.runMap = function (cx, cy, w, o = {}) {
    const P = KZ.PLANETS || [];
    if (!P.length) return;
    const cur = G.planetIdx || 0,
      step = w / Math.max(1, P.length - 1),
      x0 = cx - w / 2;
    const c = ctx();
    c.save();
    c.strokeStyle = TH.rgba(RC.edge, 0.35);
    c.lineWidth = 2;
    c.setLineDash([4, 6]);
    c.beginPath();
    c.moveTo(x0, cy);
    c.lineTo(x0 + w, cy);
    c.stroke();
    c.restore();
    P.forEach((p, i) => {
      const x = x0 + i * step,
        r = i === cur ? 13 : 9;
      if (i === cur && TH.fx()) {
        const g = TH.glow(TH.c2, 26);
        c.save();
        c.globalAlpha *= 0.5 + 0.2 * Math.sin(secs() * 4);
        c.drawImage(g, x - 26, cy - 26, 52, 52);
        c.restore();
      }
      UI.planetIcon(x, cy, r, p, i > cur ? 0.45 : 1);
      if (i < cur) TH.s4.check(x + 8, cy + 6, 14);
      if (i === cur && o.dead) {
        c.save();
        c.strokeStyle = TH.red;
        c.lineWidth = 4;
        c.lineCap = 'round';
        c.beginPath();
        c.moveTo(x - 9, cy - 9);
        c.lineTo(x + 9, cy + 9);
        c.moveTo(x + 9, cy - 9);
        c.lineTo(x - 9, cy + 9);
        c.stroke();
        c.restore();
      }
    });
  };
  // The chapter's round line: rounds played, the current one lit, the boss as a skull.
  function roundLine(cx, cy, o = {}) {
    const w = G.planetIdx || 0,
      list = UI.roundsOf(w),
      n = list.length,
      gap = o.gap || 44;
    const cur = o.round !== undefined ? o.round : G.round || 0,
      x0 = cx - ((n - 1) * gap) / 2;
    const c = ctx();
    c.save();
    c.fillStyle = TH.rgba(RC.edge, 0.35);
    c.fillRect(x0, cy - 1.5, (n - 1) * gap, 3);
    c.restore();
    list.forEach((r, i) => {
      const x = x0 + i * gap,
        last = i === n - 1,
        done = o.done !== undefined ? i < o.done : r < cur,
        now = r === cur;
      if (last) {
        TH.skull(x, cy, now ? 22 : 18, now ? TH.red2 : done ? TH.c2 : TH.dim);
        return;
      }
      outlined(c, now ? TH.am2 : done ? TH.c1 : RC.well, () => c.arc(x, cy, now ? 9 : 7, 0, Math.PI * 2));
    });
  }
  UI.roundLine = roundLine;
  // Counting numbers of the end screens.
  UI.countVal = function (v, t, t0 = 0, d = 0.7, big = false) {
    if (t < t0) return 0;
    if (t >= t0 + 1.6 * d) return v;
    const u = clamp((t - t0) / d, 0, 1);
    return big ? v * TH.motion.step(1.1 * u, [210, 22]) : v * TH.ease(u);
  };
  const mmss = (s) => {
    s = Math.max(0, Math.floor(s || 0));
    return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
  };

  // ---------------------------------------------------------------- HUD pieces
  const living = () => [G.p, G.coop || G.p2 ? G.p2 : null].filter((p) => p && !p.dead);
  function seeThrough(name, x, y, w, h, dt) {
    let near = false;
    if (G.state === 'play')
      for (const p of living())
        if (p.x >= x - 34 && p.x <= x + w + 34 && p.y >= y - 30 && p.y <= y + h + 30) near = true;
    const goal = near ? 0.28 : 1,
      cur = hud.see[name] === undefined ? 1 : hud.see[name];
    hud.see[name] = cur + clamp(goal - cur, -10 * dt, 10 * dt);
    return hud.see[name];
  }
  function withAlpha(a, fn) {
    const c = ctx();
    c.save();
    c.globalAlpha *= a;
    try {
      fn();
    } finally {
      c.restore();
    }
  }
  function ghostOf(key, f) {
    let g = hud.ghosts.get(key);
    if (!g) {
      g = { f, shown: f, hold: 0, hit: 0, heal: 0, shake: 0, lastHp: null };
      hud.ghosts.set(key, g);
    }
    return g;
  }
  // Tracks hits and heals of a ship's hull and ages the ghost; returns the ghost record.
  function hullGhost(key, hp, max, dt) {
    const f = max > 0 ? clamp(hp / max, 0, 1) : 0,
      g = ghostOf(key, f);
    if (g.lastHp !== null) {
      if (hp < g.lastHp - 0.01) {
        g.shown = Math.max(g.shown, g.lastHp / max);
        g.hold = 0.45;
        g.hit = 1;
        g.shake = 0.25;
      } else if (hp > g.lastHp + 0.5) g.heal = 1;
    }
    g.lastHp = hp;
    if (g.hold > 0) g.hold -= dt;
    else g.shown = Math.max(f, g.shown - 0.55 * dt);
    if (g.shown < f) g.shown = f;
    g.hit = Math.max(0, g.hit - dt * 3.2);
    g.heal = Math.max(0, g.heal - dt * 3);
    g.shake = Math.max(0, g.shake - dt);
    g.f = f;
    return g;
  }
  const hullCol = (f) => (f > 0.5 ? TH.c1 : f > 0.25 ? TH.am : TH.red);
  function portrait(x, y, s, p, g, t) {
    const low = p.maxHp > 0 && p.hp / p.maxHp <= 0.25 && !p.dead;
    const blink = low && Math.sin(t * 9) > 0;
    TH.frame(x, y, s, { col: blink ? '#4a1426' : RC.well, edge: g.hit > 0.05 || blink ? TH.red : undefined, r: 10 });
    const c = ctx();
    const im = p.sprite && KZ.img && KZ.img[p.sprite];
    c.save();
    TH.rrect(c, x + 3, y + 3, s - 6, s - 6, 8);
    c.clip();
    if (im)
      KZ.sprite(p.sprite, x + s / 2, y + s / 2, s * 1.05, {
        alpha: p.dead ? 0.35 : 1,
        flash: g.hit * 0.8,
        flashColor: TH.red,
      });
    else {
      c.fillStyle = p.dead ? RC.off : TH.s2;
      c.beginPath();
      c.moveTo(x + s * 0.2, y + s * 0.35);
      c.lineTo(x + s * 0.82, y + s / 2);
      c.lineTo(x + s * 0.2, y + s * 0.65);
      c.closePath();
      c.fill();
    }
    c.restore();
    if (g.hit > 0.05) {
      c.save();
      c.strokeStyle = TH.rgba(TH.red, g.hit);
      c.lineWidth = 3;
      TH.rrect(c, x + 1.5, y + 1.5, s - 3, s - 3, 10);
      c.stroke();
      c.restore();
    }
  }
  function hullBar(x, y, w, h, p, g, t) {
    const f = g.f,
      sq = 1 - 0.3 * g.hit;
    const sx = g.shake > 0 ? Math.sin(t * 70) * 3 * (g.shake / 0.25) : 0;
    const segs = clamp(Math.round((p.maxHp || 100) / 50), 4, 12);
    // The squash is a transform of the bar at its own size, so the baked images are reused.
    const c = ctx();
    c.save();
    c.translate(0, y + h / 2);
    c.scale(1, sq);
    c.translate(0, -(y + h / 2));
    TH.bar(x + sx, y, w, h, f, g.shown > f + 0.002 ? g.shown : null, {
      col: hullCol(f),
      segs,
      flash: Math.max(g.hit, g.heal) * 0.7,
    });
    c.restore();
    TH.txt(Math.ceil(Math.max(0, p.hp || 0)), x + sx + w - 8, y + h / 2 + 1, {
      size: 20,
      align: 'right',
      base: 'middle',
      plain: true,
      lw: 4,
      bake: true,
    });
  }
  function plateRing(cx, cy, R, p) {
    if (!G.load || !G.load.shield) return;
    const k = p.shieldOn ? 1 : clamp((p.shieldT || 0) / 15, 0, 1);
    const c = ctx();
    c.save();
    c.lineCap = 'round';
    c.strokeStyle = RC.ol;
    c.lineWidth = 6;
    c.beginPath();
    c.arc(cx, cy, R, 0, Math.PI * 2);
    c.stroke();
    c.strokeStyle = p.shieldOn ? TH.c2 : TH.rgba(TH.c1, 0.6);
    c.lineWidth = 3.5;
    c.beginPath();
    c.arc(cx, cy, R, -Math.PI / 2, -Math.PI / 2 + Math.PI * 2 * k);
    c.stroke();
    c.restore();
  }
  function kites(x, y, p) {
    const n = p.hsMax || 0,
      c = ctx();
    for (let i = 0; i < n; i++) {
      const on = i < (p.hs || 0),
        kx = x + i * 20;
      outlined(c, on ? TH.c2 : RC.well, () => {
        c.moveTo(kx, y - 8);
        c.lineTo(kx + 7, y - 2);
        c.lineTo(kx, y + 9);
        c.lineTo(kx - 7, y - 2);
        c.closePath();
      });
    }
    return n * 20;
  }
  // Places the dash module asks the HUD to draw its gauge at, per ship.
  const gaugeSlots = new Map();
  // Where a ship's gauge was last placed ({ x, y, w, a }), for the marks drawn beside it.
  UI.hudGaugeAt = (p) => gaugeSlots.get(p) || null;
  UI.hudGauge = function (p, x, y, w, label, st) {
    const slot = gaugeSlots.get(p);
    const gx = slot ? slot.x : x,
      gy = slot ? slot.y : y,
      gw = slot ? slot.w : w;
    if (slot && slot.a <= 0) return;
    const c = ctx(),
      r = 9;
    withAlpha(slot ? slot.a : 1, () => {
      c.save();
      c.beginPath();
      c.arc(gx + r, gy, r, 0, Math.PI * 2);
      c.fillStyle = RC.track;
      c.fill();
      c.strokeStyle = RC.ol;
      c.lineWidth = 2;
      c.stroke();
      c.beginPath();
      c.moveTo(gx + r, gy);
      c.arc(
        gx + r,
        gy,
        r - 2.5,
        -Math.PI / 2,
        -Math.PI / 2 + Math.PI * 2 * clamp(st && st.ready ? 1 : st ? st.k : 0, 0, 1),
      );
      c.closePath();
      c.fillStyle = st && st.ready ? TH.c2 : TH.s2;
      c.fill();
      c.restore();
      const bx = gx + 2 * r + 6,
        bw = Math.max(20, gw - 2 * r - 6);
      TH.bar(bx, gy - 6, bw, 12, st ? st.f : 0, null, { col: st && st.on ? TH.am : TH.b3, glow: st && st.on ? 1 : 0 });
      if (slot && slot.label)
        TH.txt(st && st.on ? 'Surrégime !' : 'Surrégime', bx + bw + 8, gy + 1, {
          size: 18,
          base: 'middle',
          color: st && st.on ? TH.am2 : TH.dim,
          plain: true,
        });
    });
  };

  function playerPlate(dt, t) {
    const p = G.p;
    if (!p) return;
    const two = !!(G.p2 && (G.coop || (KZ.net && KZ.net.role !== 'off')));
    const extra = p.hsMax > 0 || (G.load && (G.load.mount2 || G.load.mount3 || G.load.jumeaux)) ? 22 : 0;
    const xpBand = KZ.xp && typeof KZ.xp.hudBand === 'function' ? 26 : 0;
    const h = 76 + extra + (two ? 62 : 0) + xpBand,
      x = 8,
      y = 8,
      w = 304;
    const a = seeThrough('player', x, y, w, h, dt);
    withAlpha(a, () => {
      const g = hullGhost('p1', p.hp || 0, p.maxHp || 1, dt);
      const body = () => {
        TH.hudPlate(x, y, w, h, { side: 'left' });
        portrait(x + 10, y + 9, 56, p, g, t);
        hullBar(x + 82, y + 14, 184, 24, p, g, t);
        if (extra && p.hsMax > 0) kites(x + 82, y + 76, p);
      };
      // At rest (no hit, heal, shake or ghost) the plate, portrait, hull bar and kites are one image.
      if (!two && g.hit === 0 && g.heal === 0 && g.shake === 0 && !(g.shown > g.f + 0.002)) {
        const low = p.maxHp > 0 && p.hp / p.maxHp <= 0.25 && !p.dead,
          blink = low && Math.sin(t * 9) > 0;
        const key = [
          'pp',
          w,
          h,
          p.sprite,
          KZ.img && KZ.img[p.sprite] ? 1 : 0,
          p.dead ? 1 : 0,
          blink ? 1 : 0,
          Math.ceil(Math.max(0, p.hp || 0)),
          p.maxHp,
          Math.round(g.f * 180 * TH.ps()),
          extra,
          p.hsMax || 0,
          p.hs || 0,
          TH.styleName,
        ].join('|');
        TH.group(key, x, y, w, h, body, 4);
      } else body();
      plateRing(x + 38, y + 37, 33, p);
      let ky = y + 62;
      gaugeSlots.set(p, { x: x + 82, y: y + 54, w: 76, a, label: true });
      if (extra && KZ.arms && typeof KZ.arms.hudHp === 'function') {
        const kx = x + 82 + (p.hsMax > 0 ? (p.hsMax || 0) * 20 + 6 : 0);
        try {
          KZ.arms.hudHp(kx, ky + 14);
        } catch (e) {
          /* optional */
        }
      }
      if (two) {
        const y2 = y + 76 + extra;
        const c = ctx();
        c.fillStyle = TH.lineDim;
        c.fillRect(x + 12, y2 - 2, w - 30, 1.5);
        const p2 = G.p2,
          g2 = hullGhost('p2', (G.p && G.p.hp) || 0, (G.p && G.p.maxHp) || 1, 0);
        portrait(x + 10, y2 + 6, 44, p2, g2, t);
        TH.txt(KZ.net && KZ.net.role !== 'off' ? 'AMI' : 'J2', x + 64, y2 + 22, {
          size: 18,
          color: TH.c2,
          plain: true,
        });
        hullBar(x + 110, y2 + 10, 140, 20, G.p, g2, t);
        gaugeSlots.set(p2, { x: x + 64, y: y2 + 44, w: 120, a, label: false });
        ky = y2 + 62;
      }
      if (xpBand) {
        try {
          KZ.xp.hudBand(x + 10, y + h - xpBand - 4, w - 30, xpBand);
        } catch (e) {
          /* optional */
        }
      }
    });
    hud.plateH = h;
  }

  function moneyPill(dt, t) {
    const W = KZ.W || 960,
      x = W / 2 - 104,
      y = 6,
      w = 236,
      h = 46;
    const m = G.money || 0;
    if (hud.money === null || Math.abs(m - hud.money) > 1e6) hud.money = m;
    if (hud.lastMoney !== null && m > hud.lastMoney) {
      const d = m - hud.lastMoney;
      hud.bump = Math.min(1, hud.bump + d / 400 + 0.05);
      hud.gain = (t - hud.gainT < 1.3 ? hud.gain : 0) + d;
      hud.gainT = t;
    }
    hud.lastMoney = m;
    const d = m - hud.money;
    hud.money = Math.abs(d) <= 1 ? m : hud.money + d * Math.min(1, dt * 9);
    hud.bump = Math.max(0, hud.bump - 2.6 * dt);
    const a = seeThrough('money', x, y, w, h + 20, dt);
    withAlpha(a, () => {
      const neg = m < 0,
        b = TH.fx() ? hud.bump : 0;
      const col = neg ? TH.red : b > 0.12 ? TH.am2 : TH.cream;
      if (b > 0.05) {
        const gi = TH.glow(TH.am, 40);
        const c = ctx();
        c.save();
        c.globalAlpha *= Math.min(1, b * 1.4);
        c.globalCompositeOperation = 'lighter';
        c.drawImage(gi, x + w - 70, y + h / 2 - 40, 80, 80);
        c.restore();
      }
      if (hud.money === m && b === 0)
        TH.group(
          ['mp', w, h, Math.round(m), col, TH.styleName].join('|'),
          x,
          y,
          w,
          h,
          () => TH.currency(x, y, w, h, Math.round(m), { col, bake: true }),
          14,
        ); // settled: one image
      else TH.currency(x, y, w, h, Math.round(hud.money), { col, scale: 1 + 0.14 * b, bake: hud.money === m });
      if (b > 0.25 && TH.fx()) {
        const c = ctx();
        c.save();
        c.fillStyle = '#fff';
        for (let i = 0; i < 3; i++) {
          const ph = t * 7 + i * 2.1,
            sx = x + w - 30 - i * 34 + Math.sin(ph) * 6,
            sy = y + 8 + Math.cos(ph * 1.3) * 6;
          c.globalAlpha = b * (0.5 + 0.5 * Math.sin(ph));
          c.fillRect(sx - 1, sy - 4, 2, 8);
          c.fillRect(sx - 4, sy - 1, 8, 2);
        }
        c.restore();
      }
      const ga = t - hud.gainT;
      if (hud.gain > 0 && ga < 1.3)
        TH.txt('+' + fmt(hud.gain) + ' $', x + w + 12, y + h / 2 - ga * 12, {
          size: 22,
          base: 'middle',
          color: TH.am2,
          alpha: clamp((1.3 - ga) / 0.3, 0, 1),
          bake: true,
        });
      if (neg) TH.txt('Dette', x + w / 2 + 20, y + h + 18, { size: 18, align: 'center', color: TH.red2, plain: true });
      else if (KZ.baron && typeof KZ.baron.dealLine === 'function') {
        let line = null;
        try {
          line = KZ.baron.dealLine();
        } catch (e) {
          /* optional */
        }
        if (line)
          TH.txt(TH.fit(line, 320, 18), x + w / 2 + 20, y + h + 18, {
            size: 18,
            align: 'center',
            color: TH.dim,
            plain: true,
          });
      }
    });
  }

  function runPlate(dt, t) {
    const W = KZ.W || 960,
      wi = G.planetIdx || 0,
      list = UI.roundsOf(wi),
      n = list.length;
    const planet = G.planet || (KZ.PLANETS && KZ.PLANETS[wi]) || { name: 'KESSA', id: 'kessa' };
    const name = sc(planet.name || '');
    const w = Math.round((n - 1) * 22 + 90 + TH.tw(name, 20)),
      h = 50,
      x = W - 8 - w,
      y = 8;
    hud.runW = w;
    const a = seeThrough('run', x, y, w, h, dt);
    withAlpha(a, () => {
      const cur = G.round || 0,
        px0 = x + 46 + TH.tw(name, 20) + 22,
        hasLt = planet.mini && n >= 3,
        py = y + 22;
      const pip = (i) => {
        const px = px0 + i * 22,
          r = list[i],
          last = i === n - 1,
          now = r === cur,
          done = r < cur,
          c = ctx();
        if (last) TH.skull(px, py, now ? 17 : 14, now ? TH.red2 : done ? TH.c2 : TH.dim);
        else if (hasLt && i === n - 2) TH.diamond(px, py, now ? 15 : 12, now ? TH.c3 : done ? TH.c1 : RC.well);
        else outlined(c, now ? TH.c3 : done ? TH.c1 : RC.well, () => c.arc(px, py, now ? 7 : 5.5, 0, Math.PI * 2));
      };
      // The plate with the world and the other pips is one image; the current pip breathes over it.
      TH.group(
        ['rp', planet.id, name, w, list.join(','), cur, hasLt ? 1 : 0, TH.styleName].join('|'),
        x,
        y,
        w,
        h,
        () => {
          TH.hudPlate(x, y, w, h, { side: 'right' });
          UI.planetIcon(x + 26, y + 22, 12, planet);
          TH.txt(name, x + 46, y + 23, { size: 20, base: 'middle', plain: true, bake: true });
          for (let i = 0; i < n; i++) if (list[i] !== cur) pip(i);
        },
        4,
      );
      const i = list.indexOf(cur);
      if (i >= 0) {
        if (TH.fx()) {
          const c = ctx(),
            gi = TH.glow(i === n - 1 ? TH.red : TH.c2, 16),
            px = px0 + i * 22;
          c.save();
          c.globalAlpha *= 0.55 + 0.35 * Math.sin(t * 4);
          c.drawImage(gi, px - 16, py - 16, 32, 32);
          c.restore();
        }
        pip(i);
      }
      if (KZ.net && KZ.net.role === 'host') {
        const joined = !!(
          KZ.net.partner ||
          KZ.net.connected ||
          (KZ.net.status && /connect|joined|ami/i.test(String(KZ.net.status)))
        );
        TH.chip(joined ? 'En ligne · ami connecté' : 'En ligne · ouvert aux amis', x + w, y + h + 6, {
          size: 18,
          align: 'right',
          col: joined ? TH.good : RC.alt,
          h: 28,
        });
      }
    });
  }

  function bossPlate(dt, t) {
    const b = G.boss,
      W = KZ.W || 960;
    const present = !!(b && !b.entering && !b.dead);
    const k = TH.motion.val('hud:bossIn', present ? 1 : 0, 'pop', 0);
    hud.bossK = b ? clamp(k, 0, 1) : 0;
    if (k < 0.02 || !b) {
      if (!b) hud.bossGhost = null;
      return;
    }
    const left = 8 + 304 + 12,
      right = W - 8 - hud.runW - 12,
      free = right - left;
    const bw = clamp(free - 78, 220, 560),
      x = left + (free - bw) / 2 + 30,
      y = 86;
    const a = seeThrough('boss', x - 48, y - 30, bw + 60, 60, dt);
    const def = b.def || {},
      name = (def.name || b.name || 'Boss') + (b.revenant ? ' — revenant' : '');
    const c = ctx();
    c.save();
    c.globalAlpha *= a * clamp(k, 0, 1);
    c.translate(0, (1 - k) * -40);
    const plate = () => {
      TH.hudPlate(x - 52, y - 32, bw + 68, 58, { side: 'center' });
      TH.tile(x - 46, y - 24, 38, {
        col: '#b52a44',
        key: 'skull',
        icon: (g, cx, cy, s) => TH.skull(cx, cy, s * 0.7, TH.cream),
      });
    };
    const duo = Array.isArray(b.duo) && b.duo.length === 2;
    if (duo) {
      plate();
      const hw = (bw - 10) / 2;
      b.duo.forEach((d, i) => {
        const bx = x + i * (hw + 10),
          f = d.maxHp > 0 ? clamp(d.hp / d.maxHp, 0, 1) : 0;
        const col = d.enraged ? TH.red : i === 0 ? TH.am : TH.red2;
        TH.txt(TH.fit((d.name || '') + (d.enraged ? ' · enragé' : ''), hw, 18), bx, y - 10, {
          size: 18,
          color: i === 0 ? TH.am2 : TH.red2,
          plain: true,
        });
        TH.bar(bx, y - 2, hw, 20, f, null, { col, key: 'duo' + i });
        if (d.dead) TH.skull(bx + hw / 2, y + 8, 16, TH.cream);
      });
    } else {
      const f = b.maxHp > 0 ? clamp(b.hp / b.maxHp, 0, 1) : 0;
      let g = hud.bossGhost;
      if (!g || g.b !== b) g = hud.bossGhost = { b, shown: f, hold: 0, last: f };
      if (f < g.last - 1e-4) {
        g.shown = Math.max(g.shown, g.last);
        g.hold = 0.5;
      }
      g.last = f;
      if (g.hold > 0) g.hold -= dt;
      else g.shown = Math.max(f, g.shown - 0.35 * dt);
      const marks = def.marks || [];
      const body = () => {
        plate();
        TH.txt(TH.fit(name, bw, 20), x, y - 15, { size: 20, base: 'middle', plain: true, bake: true });
        TH.bar(x, y - 2, bw, 20, f, g.shown > f ? g.shown : null, { col: b.shield ? TH.c1 : TH.red });
        const cc = ctx();
        for (const m of marks) {
          const mx = x + 2 + (bw - 4) * m,
            passed = f <= m;
          cc.fillStyle = passed ? '#ffffff' : TH.rgba('#ffffff', 0.35);
          cc.fillRect(mx - 1, y - 4, 2, 24);
        }
      };
      // Settled in and without a ghost, the plate, name, bar and marks are one image.
      if (k === 1 && !(g.shown > f))
        TH.group(
          ['bp', name, bw, Math.round(f * (bw - 4) * TH.ps()), b.shield ? 1 : 0, marks.join(','), TH.styleName].join(
            '|',
          ),
          x - 52,
          y - 32,
          bw + 68,
          58,
          body,
          4,
        );
      else body();
    }
    let resist = 0;
    try {
      resist = !b.shield && KZ.bossResist ? KZ.bossResist() : 0;
    } catch (e) {
      resist = 0;
    }
    hud.resistA = clamp(hud.resistA + (resist > 0.2 ? 4 : -4) * dt, 0, 1);
    if (b.shield) {
      const crab = /crab/.test(b.id || def.id || '');
      TH.chip(crab ? 'Invulnérable — détruis les tourelles' : 'Invulnérable — détruis les canons', x + bw / 2, y + 26, {
        size: 18,
        align: 'center',
        col: TH.c1,
        h: 28,
      });
    } else if (hud.resistA > 0.01) {
      withAlpha(hud.resistA, () =>
        TH.chip('Endurci — il absorbe ' + Math.round(resist * 100) + ' % de tes dégâts', x + bw / 2, y + 26, {
          size: 18,
          align: 'center',
          col: TH.am,
          h: 28,
        }),
      );
    }
    c.restore();
  }

  function combo(dt, t) {
    const n = G.combo || 0,
      W = KZ.W || 960;
    if (n > hud.comboShown) hud.comboPop = 1;
    hud.comboShown = n;
    hud.comboPop = Math.max(0, hud.comboPop - 5 * dt);
    const y = G.boss && !G.boss.dead ? 176 : 100;
    const box = UI.bannerBox(),
      ann = KZ.announcer && KZ.announcer.band ? KZ.announcer.band() : null;
    const covered = (bx) => bx && y - 24 < bx.y1 && y + 34 > bx.y0; // the text and its timer bar
    if (covered(box) || covered(ann)) hud.comboA = 0;
    else hud.comboA = Math.min(1, hud.comboA + 16 * dt);
    if (n < 3 || hud.comboA <= 0 || G.state !== 'play') return;
    const size = Math.round(22 + Math.min(8, n / 5));
    const col = n >= 25 ? TH.c3 : n >= 10 ? TH.am2 : TH.c2;
    const s = 1 + 0.2 * (TH.fx() ? hud.comboPop : 0),
      cx = W / 2 + 14;
    const c = ctx();
    c.save();
    c.globalAlpha *= hud.comboA;
    if (n >= 10 && TH.fx()) {
      const gi = TH.glow(col, 60);
      c.save();
      c.globalAlpha *= 0.35;
      c.globalCompositeOperation = 'lighter';
      c.drawImage(gi, cx - 60, y - 60 - size * 0.3, 120, 120);
      c.restore();
    }
    c.translate(cx, y);
    c.scale(s, s);
    TH.txt('COMBO ×' + n, 0, 0, { size, align: 'center', base: 'middle', color: col, bake: true });
    c.restore();
    withAlpha(hud.comboA, () =>
      TH.bar(cx - 50, y + size * 0.55 + 4, 100, 8, clamp((G.comboT || 0) / 3.2, 0, 1), null, { col }),
    );
  }

  function actionPlate(dt, t) {
    const W = KZ.W || 960,
      I = KZ.input || {};
    if (G.state !== 'play') return;
    const auto = G.autofire !== false;
    if (auto && !hud.lastAuto) hud.autoOnT = t;
    hud.lastAuto = auto;
    const touch = TH.touch();
    const rocket = G.load && G.load.rocket && G.load.rocket !== 'none' ? G.load.rocket : null;
    const x = W - 8 - 176,
      y = 540 - 8 - 52;
    if (!touch && rocket && G.p) {
      const a = seeThrough('action', x, y, 176, 52, dt);
      withAlpha(a, () => {
        const R = (KZ.ROCKETS || []).find((r) => r.id === rocket) || {};
        const lvl = (KZ.RELOAD && KZ.RELOAD[G.load.reload || 0]) || { t: 3.4 };
        const interval = lvl.t * (G.load.chargeur ? 0.8 : 1) * (KZ.evoRl ? KZ.evoRl() : 1);
        const left = G.p.rocketT || 0,
          f = clamp(1 - left / (interval || 1), 0, 1),
          ready = left <= 0;
        const sprite = R.icon || (KZ.img && KZ.img['rk/' + rocket]) ? R.icon || 'rk/' + rocket : null;
        const body = () => {
          TH.hudPlate(x, y, 176, 52, { side: 'right' });
          TH.sticker(
            'rk:' + rocket,
            x + 28,
            y + 23,
            40,
            sprite
              ? { sprite }
              : {
                  draw: (g, cx, cy, s, col) => {
                    g.fillStyle = col || TH.am;
                    g.beginPath();
                    g.moveTo(cx + s / 2, cy);
                    g.lineTo(cx - s / 3, cy - s / 4);
                    g.lineTo(cx - s / 2, cy - s / 2.5);
                    g.lineTo(cx - s / 2.6, cy);
                    g.lineTo(cx - s / 2, cy + s / 2.5);
                    g.lineTo(cx - s / 3, cy + s / 4);
                    g.closePath();
                    g.fill();
                  },
                },
          );
          TH.bar(x + 54, y + 16, 72, 14, f, null, { col: ready ? TH.am : TH.s3, glow: ready ? 0.8 : 0 });
        };
        // Ready, the plate is one image; reloading, its bar fills every frame.
        if (ready)
          TH.group(['ap', rocket, sprite || '', TH.fx() ? 1 : 0, TH.styleName].join('|'), x, y, 176, 52, body, 12);
        else body();
        const br = ready && TH.fx() ? 0.5 + 0.5 * Math.sin(t * 5) : 0;
        withAlpha(ready ? 0.75 + 0.25 * br : 0.5, () =>
          TH.chip('R', x + 136, y + 7, { size: 20, h: 32, col: ready ? TH.am : RC.alt, padX: 10 }),
        );
      });
    }
    const chipY = touch ? 540 - 150 : y - 36;
    if (!auto) TH.chip('Tir manuel · T', W - 8, chipY, { size: 18, align: 'right', col: TH.am, h: 28 });
    else if (t - hud.autoOnT < 2.5) TH.chip('Tir auto', W - 8, chipY, { size: 18, align: 'right', col: TH.c1, h: 28 });
    void I;
  }

  function reminder(dt) {
    if (hud.remindT <= 0) return;
    hud.remindT -= dt;
    if (G.state !== 'play') return;
    const left = hud.remindT,
      a = 0.95 * clamp(Math.min(left / 0.5, (6 - left) / 0.4), 0, 1);
    const W = KZ.W || 960;
    const list = TH.touch()
      ? [
          ['Glisse', 'déplacer'],
          ['Roquette', 'tirer'],
          ['Dash', 'esquiver'],
        ]
      : [
          ['ZQSD', 'déplacer'],
          ['R', 'roquette'],
          ['MAJ', 'dash'],
          ['T', 'tir auto'],
          ['P', 'pause'],
        ];
    withAlpha(a, () => TH.hints(list, W / 2, 540 - 118, { align: 'center', always: true, col: TH.cream }));
  }

  function redEdges(dt, t) {
    let f = 1;
    if (G.state === 'play') for (const p of [G.p]) if (p && !p.dead && p.maxHp > 0) f = Math.min(f, p.hp / p.maxHp);
    const calm = !TH.fx();
    let goal = 0;
    if (G.state === 'play') {
      if (f <= 0.1) goal = 0.62 + (calm ? 0 : 0.22 * Math.sin(9 * t));
      else if (f <= 0.25) goal = 0.38 + (calm ? 0 : 0.12 * Math.sin(5.5 * t));
      else if (f <= 0.5) goal = 0.17;
    }
    hud.red += clamp(goal - hud.red, -6 * dt, 6 * dt);
    TH.vignette(hud.red);
  }

  UI.drawHud = function () {
    const t = secs();
    const dt = hud.lastT === null ? 1 / 60 : clamp(t - hud.lastT, 0, 0.1);
    hud.lastT = t;
    redEdges(dt, t);
    playerPlate(dt, t);
    runPlate(dt, t);
    moneyPill(dt, t);
    bossPlate(dt, t);
    combo(dt, t);
    actionPlate(dt, t);
    reminder(dt);
  };

  // ---------------------------------------------------------------- banners
  UI.drawBanners = function () {
    if (OFF_STATES.has(G.state)) return;
    const W = KZ.W || 960,
      c = ctx(),
      fx = TH.fx();
    for (const b of UI.banners) {
      const h = bannerH(b),
        w = clamp(Math.max(TH.tw(b.s, 42) + 110, b.sub ? TH.tw(b.sub, 22) + 60 : 0), 320, W - 60),
        x = (W - w) / 2,
        y = 128;
      const open = fx ? TH.motion.step(b.t, [420, 26]) : clamp(b.t / 0.1, 0, 1);
      const close = clamp((b.dur - b.t) / 0.28, 0, 1),
        k = Math.min(open, fx ? TH.ease(close) : close);
      if (k <= 0.01) continue;
      const edge = TH.contrast(/^#[0-9a-f]{6}$/i.test(b.col) ? b.col : '#ffffff', RC.hud) > 3 ? b.col : RC.edge;
      c.save();
      c.globalAlpha *= clamp(k * 1.5, 0, 1);
      c.translate(W / 2, y + h / 2);
      c.scale(Math.max(0.02, k), 1);
      c.translate(-W / 2, -(y + h / 2));
      TH.surface(x, y, w, h, { kind: 'card', col: RC.hud, edge, lip: 6, trame: 'br', trameA: 0.08 });
      c.restore();
      const ts = fx ? 1 + 0.35 * (1 - clamp(TH.motion.step(b.t, [300, 22]), 0, 1.2)) : 1;
      c.save();
      c.globalAlpha *= clamp((k - 0.3) / 0.7, 0, 1);
      c.translate(W / 2, y + 38);
      c.scale(ts, ts);
      TH.txt(TH.fit(b.s, w - 40, 42), 0, 0, { size: 42, align: 'center', base: 'middle', color: b.col, bake: true });
      c.restore();
      if (b.sub)
        TH.txt(TH.fit(b.sub, w - 40, 22), W / 2, y + 76, {
          size: 22,
          align: 'center',
          base: 'middle',
          color: TH.dim,
          alpha: clamp((k - 0.3) / 0.7, 0, 1),
          bake: true,
        });
    }
    const bc = UI.bossCard;
    if (bc) {
      // Under the boss plate (its foot at 112) when both show: a card shown after the
      // entrance (an online guest sees it late, or joins mid-fight) moves down clear of it.
      const h = 122,
        w = clamp(TH.tw(bc.name, 52) + 140, 460, W - 60),
        x = (W - w) / 2,
        y = 112 + Math.round(26 * (hud.bossK || 0));
      const open = fx ? TH.motion.step(bc.t, [420, 26]) : clamp(bc.t / 0.1, 0, 1),
        close = clamp((3 - bc.t) / 0.4, 0, 1);
      const k = Math.min(open, close);
      if (k > 0.01) {
        c.save();
        c.globalAlpha *= clamp(k * 1.5, 0, 1);
        c.translate(W / 2, y + h / 2);
        c.scale(Math.max(0.02, k), 1);
        c.translate(-W / 2, -(y + h / 2));
        TH.surface(x, y, w, h, { kind: 'card', col: RC.hud, edge: TH.red, lip: 6, trame: 'tr', trameA: 0.1 });
        c.restore();
        const st = (d) => clamp((bc.t - d) / 0.2, 0, 1) * clamp(close * 1.4, 0, 1);
        TH.txt('Alerte prime majeure', W / 2, y + 26, {
          size: 18,
          align: 'center',
          base: 'middle',
          color: TH.red,
          alpha: st(0.08),
        });
        TH.txt(TH.fit(bc.name, w - 40, 50), W / 2, y + 64, {
          size: 50,
          align: 'center',
          base: 'middle',
          color: TH.am2,
          alpha: st(0.18),
        });
        if (bc.sub)
          TH.txt(TH.fit(bc.sub, w - 40, 20), W / 2, y + 100, {
            size: 20,
            align: 'center',
            base: 'middle',
            color: TH.dim,
            alpha: st(0.3),
          });
      }
    }
  };

  // ---------------------------------------------------------------- end screens
  // One window family: panel on its lip, title plate, sparks, bolts, shine, one paper card.
  function windowOf(id, w, h, title, edge, veil) {
    const W = KZ.W || 960;
    return TH.screen(id, {
      w: Math.min(w, W - 60),
      h,
      y: Math.max(30, (540 - h) / 2 + 6),
      title,
      plateCol: edge === TH.red ? '#c0304a' : edge === TH.am ? '#d98a14' : undefined,
      edge,
      veil,
      cross: false,
      noEsc: true,
    });
  }
  function paperLines(x, y, w, rows, t, t0) {
    rows.forEach((r, i) => {
      const e = TH.rowIn(t, t0 + i * 0.09);
      if (e.a <= 0) return;
      const c = ctx();
      c.save();
      c.globalAlpha *= e.a;
      c.translate(e.dx, 0);
      TH.stat(r[0], r[1], x, y + i * 34, w, { vcol: r[2] || TH.paperTxt, size: 20, vsize: 24 });
      c.restore();
    });
  }
  const endState = { gradeT: -1, sound: false, key: null };
  UI.drawRoundEnd = function (t, planetDone) {
    t = t || 0;
    const L = UI.last || { kills: 0, hits: 0, cash: G.roundCash || 0, time: G.roundClock || 0, combo: 0, grade: 'S' };
    const boss = planetDone !== undefined ? planetDone : G.planetDone;
    const s = windowOf('roundEnd', 820, 424, boss ? 'Boss abattu' : 'Manche terminée', boss ? TH.am : undefined, 0.55);
    const px = s.x + 26,
      py = s.y + 46,
      pw = Math.min(470, s.w * 0.58),
      ph = 300;
    TH.paper(px, py, pw, ph, { mark: 'ring', corner: true });
    TH.txt('Primes de la manche', px + 22, py + 34, { size: 22, color: TH.paperTxt, stroke: false, plain: true });
    const cash = UI.countVal(L.cash, t, 0.15, 0.7, true);
    const landed = t > 0.15 + 0.7;
    if (landed && TH.fx()) {
      const gi = TH.glow(TH.am, 70);
      const c = ctx();
      c.save();
      c.globalAlpha *= clamp(1.2 - (t - 0.85), 0, 0.6);
      c.drawImage(gi, px + 22, py + 50, 140, 70);
      c.restore();
    }
    TH.txt('+' + fmt(Math.max(0, Math.round(cash))) + ' $', px + 22, py + 94, { size: 60, color: TH.am, lw: 6 });
    paperLines(
      px + 22,
      py + 140,
      pw - 44,
      [
        ['Monstres abattus', fmt(L.kills)],
        ['Coups encaissés', String(L.hits), L.hits > 0 ? '#c8283a' : '#1f8a4c'],
        ['Meilleur combo', '×' + (L.combo || 0)],
        ['Temps', mmss(L.time)],
      ],
      t,
      0.3,
    );
    // grade badge beside the paper
    const key = L;
    if (endState.key !== key) {
      endState.key = key;
      endState.sound = false;
    }
    const bx = px + pw + (s.x + s.w - px - pw) / 2,
      by = py + 96;
    if (t >= 1) {
      if (!endState.sound) {
        endState.sound = true;
        TH.sfx(L.grade === 'S' ? 'fanfare' : 'buy');
      }
      if (TH.fx() && L.grade === 'S') TH.rays(bx, by, 120, TH.am2, 0.12);
      UI.rankBadge(bx, by, 62, L.grade, t - 1);
      TH.txt(UI.GRADE_TXT[L.grade], bx, by + 96, {
        size: 24,
        align: 'center',
        color: UI.GRADE_COL[L.grade][0],
        alpha: clamp((t - 1.3) / 0.3, 0, 1),
      });
    }
    if (t >= 0.7) {
      const e = TH.enter(t, 0.7);
      const c = ctx();
      c.save();
      c.globalAlpha *= e.a;
      c.translate(0, e.dy);
      const bw = Math.min(260, s.x + s.w - 26 - (px + pw + 20));
      TH.txt(TH.fit(UI.nextStep(), s.w - 52 - bw - 20, 20), px, s.y + s.h - 40, {
        size: 20,
        base: 'middle',
        color: TH.dim,
        plain: true,
      });
      TH.btn('Continuer', s.x + s.w - 26 - bw, s.y + s.h - 72 - 8, bw, 62, {
        kind: 'primary',
        focus: TH.kb(),
        id: 're:cont',
      });
      c.restore();
    }
    s.end();
    return null;
  };

  const overState = { t0: null, seen: -1 };
  UI.drawGameOver = function () {
    if (overState.seen < TH.fno - 1) overState.t0 = secs();
    overState.seen = TH.fno;
    const t = secs() - overState.t0;
    const s = windowOf('gameover', 740, 420, 'Épave pulvérisée', TH.red, 0.78);
    const W = s.w,
      x = s.x;
    TH.txt(TH.fit('Le livre se referme. Tu reprendras à la première page.', W - 60, 20), x + W / 2, s.y + 56, {
      size: 20,
      align: 'center',
      base: 'middle',
      color: TH.dim,
      plain: true,
    });
    roundLine(x + W / 2, s.y + 92, {});
    const px = x + 40,
      pw = W - 80,
      py = s.y + 118;
    TH.paper(px, py, pw, 170, { mark: 'ring' });
    const wi = G.planetIdx || 0,
      pl = G.planet || (KZ.PLANETS && KZ.PLANETS[wi]) || { name: '' };
    paperLines(
      px + 24,
      py + 30,
      pw - 48,
      [
        ['Atteint', sc(pl.name || '') + ' · ' + UI.roundTxt(G.round || 0, wi, { short: true })],
        ['Score', fmt(Math.round(UI.countVal((G.bounty || 0) + (G.roundCash || 0), t, 0.2))) + ' $'],
        ['Monstres abattus', fmt((G.stats && G.stats.kills) || 0)],
        ['Meilleure prime', fmt(KZ.save && KZ.save.best ? KZ.save.best() : 0) + ' $'],
      ],
      t,
      0.15,
    );
    const by = s.y + s.h - 84,
      bw = Math.min(300, (W - 100) / 2);
    const nav = TH.nav('gameover', 2, { axis: 'h' });
    let r = null;
    if (TH.btn('Menu', x + 40, by, bw * 0.7, 62, { id: 'go:menu', focus: nav.f === 1 })) r = 'menu';
    if (TH.btn('Réessayer', x + W - 40 - bw, by, bw, 62, { kind: 'primary', id: 'go:retry', focus: nav.f === 0 }))
      r = 'retry';
    if (!r && (TH.hit(' ') || TH.hit('enter'))) r = nav.i === 1 ? 'menu' : 'retry';
    s.end();
    if (r) {
      TH.sfx('click');
      overState.seen = -9;
    }
    return r;
  };

  const vicState = { sound: false, key: null };
  UI.drawVictory = function (t) {
    t = t || 0;
    const s = windowOf('victory', 800, 486, 'La reine est tombée', TH.am, 0.7);
    const x = s.x,
      W = s.w;
    if (KZ.img && KZ.img.logo) KZ.sprite('logo', x + W / 2, s.y + 70, 260);
    else TH.title('Corvexa : Primara', x + W / 2, s.y + 86, 40, { align: 'center', k: clamp(t / 0.6, 0, 1) });
    TH.txt(
      TH.fit("Personne ne s'en souviendra. Le livre cherche déjà un autre nom.", W - 60, 20),
      x + W / 2,
      s.y + 138,
      { size: 20, align: 'center', base: 'middle', color: TH.dim, plain: true },
    );
    roundLine(x + W / 2, s.y + 170, { done: 99 });
    const px = x + 36,
      pw = Math.min(440, W * 0.58),
      py = s.y + 196;
    TH.paper(px, py, pw, 196, { mark: 'ring' });
    const st = G.stats || {};
    paperLines(
      px + 22,
      py + 30,
      pw - 44,
      [
        ['Score', fmt(Math.round(UI.countVal(G.bounty || 0, t, 0.2))) + ' $'],
        ['Prime totale', fmt(G.bounty || 0) + ' $'],
        ['Monstres abattus', fmt(st.kills || 0)],
        ['Coups encaissés', String(st.hits || 0), st.hits || 0 ? '#c8283a' : '#1f8a4c'],
        ['Difficulté', (G.diff && G.diff.name) || sc(G.diffKey || 'normal')],
      ],
      t,
      0.2,
    );
    const worlds = (KZ.PLANETS && KZ.PLANETS.length) || 8,
      hr = (st.hits || 0) / (worlds * 5);
    const grade = hr <= 0.5 ? 'S' : hr <= 1.5 ? 'A' : hr <= 3 ? 'B' : 'C';
    const bx = px + pw + (x + W - px - pw) / 2,
      by = py + 80;
    if (t >= 1.2) {
      if (vicState.key !== G.runId) {
        vicState.key = G.runId;
        vicState.sound = false;
      }
      if (!vicState.sound) {
        vicState.sound = true;
        TH.sfx(grade === 'S' ? 'fanfare' : 'buy');
      }
      UI.rankBadge(bx, by, 58, grade, t - 1.2);
      TH.txt('Rang de la campagne', bx, by + 90, {
        size: 20,
        align: 'center',
        color: TH.cream,
        alpha: clamp((t - 1.5) / 0.3, 0, 1),
      });
    }
    let r = null;
    if (t >= 1) {
      const e = TH.enter(t, 1);
      const c = ctx();
      c.save();
      c.globalAlpha *= e.a;
      c.translate(0, e.dy);
      const nav = TH.nav('victory', 2, { axis: 'h' });
      const by2 = s.y + s.h - 80;
      if (TH.btn('Menu', x + 36, by2, 170, 62, { id: 'vi:menu', focus: nav.f === 1 })) r = 'menu';
      if (
        TH.btn('Nouvelle partie +', x + W - 36 - 300, by2, 300, 62, {
          kind: 'primary',
          id: 'vi:ng',
          focus: nav.f === 0,
        })
      )
        r = 'ngplus';
      if (!r && nav.act) r = nav.i === 1 ? 'menu' : 'ngplus';
      c.restore();
    }
    s.end();
    if (r) TH.sfx('click');
    return r;
  };

  // ---------------------------------------------------------------- confirmation dialog
  const dlg = { t0: 0, seen: -9, f: 0, key: '' };
  UI.confirmOpenFor = () => (TH.fno - dlg.seen <= 1 ? (UI.now() - dlg.t0) / 1000 : -1);
  UI.confirm = function (title, lines, yes, no, o = {}) {
    const key = title + '|' + yes + '|' + no;
    if (dlg.seen < TH.fno - 1 || dlg.key !== key) {
      dlg.t0 = UI.now();
      dlg.f = o.destructive ? 0 : 1;
      dlg.key = key;
    }
    dlg.seen = TH.fno;
    const live = (UI.now() - dlg.t0) / 1000 >= 0.12;
    const wasBlocked = TH.blocked;
    TH.blocked = false;
    const W = KZ.W || 960,
      lines2 = lines || [];
    const w = Math.min(580, W - 60),
      h = 150 + 32 * lines2.length + 62,
      x = (W - w) / 2,
      y = (540 - h) / 2;
    TH.veil(0.66);
    const e = TH.enter((UI.now() - dlg.t0) / 1000, 0, { pop: true, rise: 10 });
    const c = ctx();
    c.save();
    c.globalAlpha *= e.a;
    c.translate(0, e.dy);
    TH.glassPanel(x, y, w, h, {});
    TH.txt(TH.fit(sc(title), w - 48, 30), x + w / 2, y + 42, {
      size: 30,
      align: 'center',
      base: 'middle',
      color: o.destructive ? TH.red2 : TH.cream,
    });
    const ph = 24 + 32 * lines2.length;
    TH.paper(x + 24, y + 70, w - 48, ph + 8, {});
    lines2.forEach((l, i) =>
      TH.txt(TH.fit(l, w - 80, 20), x + w / 2, y + 70 + 28 + i * 32, {
        size: 20,
        align: 'center',
        base: 'middle',
        color: TH.paperTxt,
        stroke: false,
        plain: true,
      }),
    );
    const by = y + h - 62 - 22,
      bw = (w - 48 - 16) / 2;
    if (live && (TH.hit('arrowleft') || TH.hit('q') || TH.hit('a'))) dlg.f = 0;
    if (live && (TH.hit('arrowright') || TH.hit('d'))) dlg.f = 1;
    const kb = TH.kb();
    const noHit = TH.btn(sc(no), x + 24, by, bw, 62, {
      kind: o.destructive ? 'primary' : 'alt',
      focus: kb && dlg.f === 0,
      id: 'dlg:no',
    });
    const yesHit = TH.btn(sc(yes), x + 24 + bw + 16, by, bw, 62, {
      kind: o.destructive ? 'danger' : 'primary',
      focus: kb && dlg.f === 1,
      id: 'dlg:yes',
    });
    c.restore();
    TH.blocked = wasBlocked;
    if (!live) return null;
    let r = null;
    if (noHit) r = 'no';
    else if (yesHit) r = 'yes';
    else if (TH.hit('escape')) r = 'no';
    else if (TH.hit('enter') || TH.hit(' ')) r = dlg.f === 0 ? 'no' : 'yes';
    if (r) {
      TH.sfx('click');
      dlg.seen = -9;
    }
    return r;
  };

  // ---------------------------------------------------------------- pause
  const pause = { confirm: false };
  UI.pauseState = pause;
  function secondaryButtons() {
    const list = [];
    const opt = KZ.optionsScreen || KZ.options;
    if (opt && typeof opt.open === 'function') list.push({ label: 'Options', fn: () => opt.open('pause') });
    const rel = G.load && Array.isArray(G.load.relics) ? G.load.relics.length : 0;
    if (rel && KZ.relicsUi && typeof KZ.relicsUi.open === 'function')
      list.push({ label: 'Reliques ' + rel, fn: () => KZ.relicsUi.open() });
    if (KZ.xp && KZ.xp.active && KZ.xp.active() && KZ.xpUi && KZ.xpUi.open)
      list.push({ label: 'Profil', fn: () => KZ.xpUi.open() });
    if (KZ.baron && KZ.baron.denAllowed && KZ.baron.denAllowed() && KZ.baron.openDesk)
      list.push({ label: 'Le Baron', fn: () => KZ.baron.openDesk() });
    if (
      KZ.galaxy &&
      KZ.galaxy.available &&
      KZ.galaxy.available() &&
      !(KZ.net && KZ.net.role !== 'off') &&
      KZ.galaxy.open
    )
      list.push({ label: 'Carte', fn: () => KZ.galaxy.open() });
    return list;
  }
  const phone = () => KZ.phone || null;
  function sensLabel(v) {
    const k = v * 10;
    return k <= 12 ? 'Visée douce' : k <= 18 ? 'Visée moy.' : k <= 24 ? 'Visée forte' : 'Visée max';
  }
  function infoRow(x, y, w, title, sub, chip) {
    TH.txt(TH.fit(title, w - 110, 22), x, y, { size: 22, color: TH.paperTxt, stroke: false, plain: true });
    if (sub) TH.txt(TH.fit(sub, w - 20, 18), x, y + 22, { size: 18, color: TH.paperDim, stroke: false, plain: true });
    if (chip) TH.chip(chip, x + w, y - 20, { size: 18, h: 28, align: 'right', col: TH.b2 });
  }
  function shipCard(x, y, w, h) {
    const L = G.load || {},
      p = G.p || { hp: 0, maxHp: 1 };
    TH.paper(x, y, w, h, { mark: 'ring' });
    const hull = (KZ.HULLS || []).find((u) => u.id === L.hull) || { name: 'Coque' };
    const g = ghostOf('pause', p.maxHp ? p.hp / p.maxHp : 0);
    portrait(x + 20, y + 18, 70, p, g, secs());
    TH.txt(TH.fit(hull.name, w - 130, 24), x + 106, y + 42, {
      size: 24,
      color: TH.paperTxt,
      stroke: false,
      plain: true,
    });
    TH.txt(Math.ceil(p.hp || 0) + ' / ' + Math.round(p.maxHp || 0) + ' PV', x + w - 20, y + 42, {
      size: 20,
      align: 'right',
      color: TH.paperDim,
      stroke: false,
      plain: true,
    });
    const f = p.maxHp ? clamp(p.hp / p.maxHp, 0, 1) : 0;
    TH.bar(x + 106, y + 54, w - 126, 18, f, null, {
      col: hullCol(f),
      segs: clamp(Math.round((p.maxHp || 100) / 50), 4, 12),
    });
    TH.txt(f >= 1 ? 'Coque en parfait état.' : 'La boutique répare la coque.', x + 106, y + 94, {
      size: 18,
      color: f >= 1 ? '#1f8a4c' : TH.paperDim,
      stroke: false,
      plain: true,
    });
    let ry = y + 132;
    const wp = (KZ.WEAPONS || []).find((u) => u.id === L.weapon);
    const arms = (L.w2 ? 1 : 0) + (L.w3 ? 1 : 0);
    const st = wp && ((KZ.WSTATS && KZ.WSTATS[wp.id]) || wp.st);
    const dps = wp ? Math.round((wp.dmg || 0) * ((st && st.n) || 1) * (wp.rate || 0)) : 0;
    infoRow(x + 20, ry, w - 40, wp ? wp.name : 'Canon', 'DPS ' + dps, arms ? '+' + arms + ' BRAS' : null);
    ry += 54;
    const rk = L.rocket && L.rocket !== 'none' ? (KZ.ROCKETS || []).find((u) => u.id === L.rocket) : null;
    const relT = ((KZ.RELOAD && KZ.RELOAD[L.reload || 0]) || { t: 3.4 }).t * (L.chargeur ? 0.8 : 1);
    infoRow(
      x + 20,
      ry,
      w - 40,
      rk ? rk.name : 'Pas de roquette',
      rk ? 'Rechargement ' + relT.toFixed(1).replace('.', ',') + ' s' : 'en boutique',
    );
    ry += 54;
    const re = L.reactor ? (KZ.REACTORS || []).find((u) => u.id === L.reactor) : null;
    infoRow(
      x + 20,
      ry,
      w - 40,
      re ? re.name : 'Pas de réacteur',
      re ? '+' + Math.round((re.spd || 0) * 100) + ' % vitesse' : 'en boutique',
    );
    ry += 58;
    const eq = (KZ.EQUIP || []).filter((u) => L[u.id]);
    TH.txt('Équipement · ' + eq.length, x + 20, ry, { size: 20, color: TH.paperTxt, stroke: false, plain: true });
    if (!eq.length)
      TH.txt('Aucun : la boutique en vend.', x + 20, ry + 28, {
        size: 18,
        color: TH.paperDim,
        stroke: false,
        plain: true,
      });
    let hovName = null;
    eq.forEach((u, i) => {
      const ix = x + 20 + i * 44,
        iy = ry + 10;
      if (ix + 40 > x + w - 10) return;
      const icon = KZ.img && KZ.img['eq/' + u.id] ? 'eq/' + u.id : (u.name || u.id).slice(0, 1).toUpperCase();
      TH.tile(ix, iy, 38, { col: TH.b2, icon, key: icon });
      if (TH.hov(ix, iy, 38, 38)) hovName = u.name;
    });
    if (hovName)
      TH.txt(hovName, x + w - 20, ry, { size: 18, align: 'right', color: TH.paperDim, stroke: false, plain: true });
  }
  UI.drawPause = function () {
    if (KZ.baron && KZ.baron.deskOpen && KZ.baron.deskOpen()) {
      try {
        KZ.baron.drawDesk();
      } catch (e) {
        /* optional */
      }
      return null;
    }
    const blockedBefore = TH.blocked;
    if (pause.confirm) TH.blocked = true;
    let r = null;
    try {
      const s = TH.screen('pause', { title: 'Pause', veil: 0.82, noEsc: true });
      const lx = s.x + 26,
        lw = 372,
        top = s.y + 50;
      const wi = G.planetIdx || 0,
        pl = G.planet || (KZ.PLANETS && KZ.PLANETS[wi]) || { name: 'Kessa' };
      const rt = UI.roundTxt(G.round || 0, wi);
      const line = 'Chapitre ' + (wi + 1) + ' · ' + sc(pl.name || '') + ' · ' + sc(rt);
      TH.txt(TH.fit(line, lw, 20), lx, top + 4, { size: 20, base: 'middle', color: TH.cream, plain: true });
      let y = top + 22;
      if (!TH.touch()) {
        roundLine(lx + 110, y + 18, { gap: 60 });
        y += 40;
      }
      const sec = secondaryButtons();
      const n = 2 + sec.length;
      const nav = TH.nav('pause', n, { axis: 'v' });
      if (TH.btn('Reprendre', lx, y, lw, 72, { kind: 'primary', id: 'pz:resume', focus: nav.f === 0 })) r = 'resume';
      y += 72 + 10;
      const cw = (lw - 10) / 2;
      sec.forEach((b, i) => {
        const odd = sec.length % 2 === 1 && i === sec.length - 1;
        const bx = lx + (i % 2) * (cw + 10),
          by = y + Math.floor(i / 2) * 72;
        if (
          TH.btn(b.label, bx, by, odd ? lw : cw, 62, { id: 'pz:' + b.label, focus: nav.f === i + 1 }) ||
          (nav.act && nav.i === i + 1)
        ) {
          try {
            b.fn();
          } catch (e) {
            console.error('pause button', e);
          }
        }
      });
      y += Math.ceil(sec.length / 2) * 72;
      if (TH.touch() && phone()) {
        const P = phone();
        const left = P.leftHanded ? !!P.leftHanded() : false,
          sens = P.sens ? P.sens() : 1.8;
        if (TH.btn(left ? 'Main gauche' : 'Main droite', lx, y, cw, 62, { id: 'pz:hand' }) && P.setLeftHanded)
          P.setLeftHanded(!left);
        if (TH.btn(sensLabel(sens), lx + cw + 10, y, cw, 62, { id: 'pz:sens' }) && P.setSens) {
          const v = sens + 0.6;
          P.setSens(v >= 3 ? 1.2 : Math.round(v * 10) / 10);
        }
        y += 72;
      }
      const qy = Math.max(y, s.y + s.h - 8 - 62 - 60);
      if (TH.btn('Quitter', lx, qy, lw, 62, { kind: 'danger', id: 'pz:quit', focus: nav.f === n - 1 }))
        pause.confirm = true;
      if (nav.act) {
        if (nav.i === 0) r = 'resume';
        else if (nav.i === n - 1) pause.confirm = true;
      }
      TH.hints(
        [
          ['P', 'reprendre'],
          ['T', 'tir auto'],
          ['M', 'son'],
        ],
        lx,
        s.y + s.h - 36,
      );
      shipCard(lx + lw + 26, top - 14, s.x + s.w - 26 - (lx + lw + 26), s.h - 82);
      if (s.back) r = 'resume';
      if (!pause.confirm && (TH.hit('p') || TH.hit('escape'))) r = 'resume';
      s.end();
    } finally {
      TH.blocked = blockedBefore;
    }
    if (pause.confirm) {
      r = null;
      const online = KZ.net && KZ.net.role && KZ.net.role !== 'off';
      const lines = online
        ? ['Tu quittes la partie en ligne.', 'Ton ami continue sans toi.']
        : G.noSave
          ? ["Cette partie n'est pas sauvegardée :", 'elle sera perdue.']
          : ['Ta partie est sauvegardée :', 'CONTINUER la reprend au menu.'];
      const a = UI.confirm('QUITTER LA PARTIE ?', lines, 'OUI, QUITTER', 'NON, RESTER', { destructive: true });
      if (a === 'yes') {
        pause.confirm = false;
        r = 'menu';
      } else if (a === 'no') pause.confirm = false;
    }
    if (r === 'resume') TH.sfx('click');
    return r;
  };
})();
