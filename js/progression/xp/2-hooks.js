// xp, part 2 of 2: where experience comes from and when the choice opens — kills, bosses
// worn down and finished, a round without a hit, the round's cap, the per-step tick (the
// wait before a choice, the resume countdown, the Réparateur), and the run's start, load
// and New Game +.
//
// Publishes on KZ.xp: tick(dt), killXp(e), roundKey(), roundCap(), bossRound(), lastError.
// Wraps (parse): ui.update (the tick), killEnemy, updateBoss; (load): newGame, startRound,
// roundComplete, loadGame.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const X = KZ.xp;
  const fn = (f) => typeof f === 'function';
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const WAVE_CAP = 560;
  const BOSS_CAP = 1500;
  const OPEN_MIN = 0.9;
  const OPEN_MAX = 3;
  const OPEN_NEXT_ROUND = 1.4;
  const r1 = (v) => Math.round(v * 10) / 10;

  X.bossRound = () => (G.round || 0) === (KZ.ROUNDS_PER_PLANET || 4) - 1;
  X.roundKey = () => (G.planet ? G.planet.id : String(G.planetIdx || 0)) + ':' + (G.round || 0);
  X.roundCap = () => (X.bossRound() ? BOSS_CAP : WAVE_CAP);

  /** Adds XP counted against the round's cap; returns what was given. */
  function capped(n, x, y) {
    const P = X.prof();
    if (!P || !(n > 0) || !X.active()) return 0;
    const key = X.roundKey();
    if (P.rk !== key) {
      P.rk = key;
      P.rx = 0;
    }
    const room = Math.max(0, X.roundCap() - P.rx);
    const give = r1(Math.min(n, room));
    if (give <= 0) return 0;
    P.rx = r1(P.rx + give);
    X.gain(give, x, y);
    return give;
  }
  X.capped = capped;

  // ---------------------------------------------------------------- kills
  const W = () => KZ.W || 960;
  X.killXp = function (e) {
    if (!e || e.small || e.boss || e.noXp || e.summoned) return 0;
    const d = e.d || {};
    if (d.ai === 'mine' || d.egg || d.ai === 'egg' || d.noXp || (d.hazard && !d.contact)) return 0;
    if (e.x < -20 || e.x > W() + 40 || e.y < -40 || e.y > 540 + 40) return 0;
    return Math.max(1, (num(e.bounty) * 0.45) / (1 + 0.3 * (G.planetIdx || 0)));
  };
  const rep = { kills: 0, healed: 0 };
  KZ.wrap(
    'killEnemy',
    'xp',
    (prev) =>
      function (e, silent, ...a) {
        const was = e && !e.dead;
        const r = prev.call(this, e, silent, ...a);
        if (was && e.dead && !silent && !G.netGuest && !KZ.pvOn && X.active()) {
          capped(X.killXp(e), e.x, e.y);
          repairer();
        }
        return r;
      },
  );
  // Réparateur: every n kills of the round heal p of max hull, up to c of it per round.
  function repairer() {
    rep.kills++;
    const r = X.rank('reparateur');
    const p = G.p;
    if (!r || !p || p.dead) return;
    const [pc, every, cap] = X.BYID.reparateur.rule[r - 1];
    if (rep.kills % every !== 0) return;
    const room = cap * p.maxHp - rep.healed;
    const add = Math.min(Math.max(1, pc * p.maxHp), room, p.maxHp - p.hp);
    if (!(add > 0)) return;
    p.hp += add;
    rep.healed += add;
    if (KZ.fx && fn(KZ.fx.text)) KZ.fx.text(p.x, p.y - 30, '+' + Math.round(add), '#7dff9a', 14);
  }
  X.repState = rep;

  // ---------------------------------------------------------------- bosses
  const isLt = (b) => !!((b.def && b.def.lieutenant) || b.mini);
  const payable = (b) =>
    !(b.def && (b.def.fake || b.def.decoy)) && !(b.opts && (b.opts.back || b.opts.returning || b.opts.retry));
  KZ.wrap(
    'updateBoss',
    'xp',
    (prev) =>
      function (...a) {
        const b = G.boss;
        const r = prev.apply(this, a);
        if (b && !b.entering && X.active() && !G.netGuest && payable(b)) bossPay(b);
        return r;
      },
  );
  function bossPay(b) {
    const lt = isLt(b);
    const step = lt ? 22 : 45,
      end = lt ? 225 : 450;
    const xp = (b._xp = b._xp || { m: 0, done: false });
    if (xp.done) return;
    const lost = b.maxHp > 0 ? 1 - Math.max(0, b.hp) / b.maxHp : 0;
    const reach = b.dead ? 10 : Math.min(10, Math.floor(lost * 10 + 1e-9));
    while (xp.m < reach) {
      xp.m++;
      capped(step, b.x, b.y);
    }
    if (b.dead) {
      xp.done = true;
      capped(end, b.x, b.y);
    }
  }

  // ---------------------------------------------------------------- the tick
  let wait = null; // seconds before a pending choice may open (null: none asked yet)
  X.lastError = null;
  const bannersLeft = () => {
    const U = KZ.ui || {};
    let t = 0;
    for (const b of U.banners || []) t = Math.max(t, num(b.dur) - num(b.t));
    return t;
  };
  X.on('level', () => {
    wait = Math.max(OPEN_MIN, Math.min(OPEN_MAX, bannersLeft()));
  });
  const canOpen = () => {
    if (G.state !== 'play' || G.netGuest) return false;
    const p = G.p;
    if (!p || p.dead) return false;
    const b = G.boss;
    if (b && (b.entering || b.dead)) return false;
    if (KZ.ui && KZ.ui.bossCard && (fn(KZ.ui.bossCard) ? KZ.ui.bossCard() : KZ.ui.bossCard)) return false;
    return true;
  };
  X.tick = function (dt) {
    const P = X.prof();
    if (!P) return;
    if (X.mode === 'choose' && G.state !== 'pause') X.mode = null; // left by another way: cards kept
    if (X.mode === 'resume') {
      X.resumeT += dt;
      if (G.state !== 'pause') X.mode = null;
      else if (X.resumeT >= X.RESUME) {
        X.mode = null;
        G.state = 'play';
        for (const s of fn(KZ.ships) ? KZ.ships() : [G.p]) if (s && !s.dead) s.inv = Math.max(s.inv || 0, 1);
        X.emit('close');
      }
      return;
    }
    if (X.mode || P.p <= 0 || !X.active()) return;
    if (wait === null) wait = OPEN_MIN;
    if (G.state === 'play') wait -= dt;
    if (wait <= 0 && canOpen()) {
      wait = null;
      X.openChoice();
    }
  };
  KZ.wrap(
    'ui.update',
    'xp',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        try {
          X.tick(dt);
        } catch (e) {
          X.lastError = e;
        }
        return r;
      },
  );

  // ---------------------------------------------------------------- the run
  const param = (k) => (KZ.params && fn(KZ.params.get) ? KZ.params.get(k) : null);
  function startLevel(n) {
    const P = X.prof();
    n = Math.max(1, Math.min(X.max, Math.floor(Number(n) || 1)));
    const ui = X.ui;
    X.ui = null; // no screens: each level's card is taken by the heuristic
    const bot = G.bot && G.bot.active;
    if (G.bot) G.bot.active = true;
    try {
      while (P.l < n) {
        P.x = Math.max(P.x, X.cum[P.l + 1]);
        X.gain(0.1);
        while (P.p > 0 && X.openChoice());
      }
    } finally {
      X.ui = ui;
      if (G.bot) G.bot.active = bot;
    }
    P.rk = null;
    P.rx = 0;
    wait = null;
  }
  KZ.wrap(
    'newGame',
    'xp',
    (prev) =>
      function (diffKey, keep, ...a) {
        const old = keep && G.load && G.load.xp ? X.prof() : null;
        const r = prev.call(this, diffKey, keep, ...a);
        X.mode = null;
        wait = null;
        if (!G.load || param('xp') === '0') {
          if (G.load) delete G.load.xp;
        } else {
          G.load.xp = old || X.fresh();
          X.prof();
          if (!old && param('xplevel')) startLevel(param('xplevel'));
        }
        X.reapply();
        if (G.p) G.p.hp = G.p.maxHp;
        return r;
      },
    'load',
  );
  KZ.wrap(
    'loadGame',
    'xp',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        X.mode = null;
        wait = null;
        if (G.load && G.load.xp && X.prof()) {
          const hp = G.p ? G.p.hp : 0;
          X.reapply();
          if (G.p && hp > 0) G.p.hp = Math.min(G.p.maxHp, hp);
        }
        return r;
      },
    'load',
  );
  KZ.wrap(
    'startRound',
    'xp',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        rep.kills = 0;
        rep.healed = 0;
        const P = X.prof();
        if (P && P.p > 0) wait = OPEN_NEXT_ROUND;
        return r;
      },
    'load',
  );
  KZ.wrap(
    'roundComplete',
    'xp',
    (prev) =>
      function (...a) {
        const clean = G.stats && num(G.stats.hits) === num(G.hitsAtStart);
        const wasEnd = G.state === 'roundEnd';
        const boss = X.bossRound();
        const r = prev.apply(this, a);
        // A round without a hit: its bonus is not counted against the cap.
        if (!wasEnd && G.state === 'roundEnd' && clean && X.active() && !(G.p && G.p.dead))
          X.gain(r1((boss ? 0.05 : 0.1) * (boss ? BOSS_CAP : WAVE_CAP)));
        return r;
      },
    'load',
  );
})();
