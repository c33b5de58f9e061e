// world: the wave director. What enters the screen in each round, when, in which formation
// and how tough; the Lieutenant and boss calls; the single close of a round.
//
// Publishes: KZ.startRound, KZ.updateWaves, KZ.queueGroup, KZ.poolFor, KZ.weightedPick,
// KZ.spawnInterval, KZ.FORMATION, KZ.ROUND_GRACE, KZ.BOSS_ROUND_TIME. Calls through the
// namespace KZ.waveExtras (the gadget layer, every step) and, when present, KZ.rounds
// (scripted rounds), KZ.startBoss and KZ.roundComplete. Wraps nothing. The world backdrop
// (KZ.makeBackdrop, KZ.updateBackdrop, KZ.drawBackdrop) is the scenery module's; the main
// loop skips it when absent.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { rand, irand } = KZ;
  const banner = (t, col, s, sub) => {
    if (KZ.ui && KZ.ui.banner) KZ.ui.banner(t, col, s, sub);
  };
  const sfx = KZ.playSound;

  // Time the director waits after spawning stops for creatures that linger (slow to leave,
  // or unkillable); the boss and Lieutenant calls honour it too.
  KZ.ROUND_GRACE = 10;
  KZ.BOSS_ROUND_TIME = 9;

  KZ.startRound = function () {
    const last = KZ.ROUNDS_PER_PLANET - 1;
    const pl = G.planet || KZ.PLANETS[G.planetIdx || 0];
    G.wave = {
      t: 0,
      next: 1.5,
      queue: [],
      spawning: true,
      boss: G.round === last,
      mini: G.round === last - 1 && pl.mini ? pl.mini : null,
      bossCalled: false,
      miniCalled: false,
      grace: 0,
      over: false,
      xt: 14,
      healSent: false,
      scripted: false,
    };
    G.hpScale = 1 + 0.45 * KZ.pf() + 0.07 * G.round;
    G.roundCash = 0;
    G.bossDown = false;
    if (KZ.audio && KZ.audio.music) KZ.audio.music(pl.music);
    if (KZ.rounds && KZ.rounds.start) {
      try {
        KZ.rounds.start(G.wave);
      } catch (err) {
        console.error(err);
        G.wave.scripted = false;
      }
    }
  };

  // Formation by brain: [min, max] count, delay between members, column (one height for all).
  const FORMATION = {
    drift: [3, 5, 0.35, false],
    swarm: [6, 9, 0.14, true],
    eel: [3, 3, 0.28, true],
    dart: [2, 3, 0.6, false],
    bat: [2, 2, 0.9, false],
    wisp: [2, 2, 0.9, false],
    spinner: [2, 2, 0.9, false],
    manta: [2, 2, 0.9, false],
    mine: [2, 2, 0.9, false],
    walker: [1, 2, 1.7, false],
    hopper: [1, 2, 1.7, false],
    popper: [1, 2, 1.7, false],
    tower: [1, 2, 1.7, false],
    plant: [1, 1, 0, false],
    octo: [1, 1, 0, false],
    missiler: [1, 1, 0, false],
    slime: [2, 2, 0.9, false],
  };
  const OTHER = [1, 2, 0.9, false];
  KZ.FORMATION = FORMATION;
  KZ.queueGroup = function (W, type, vet) {
    const d = KZ.ENEMIES[type];
    if (!d) return;
    const [lo, hi, gap, column] = FORMATION[d.ai] || OTHER;
    const n = irand(lo, hi),
      Y = rand(80, 400);
    for (let i = 0; i < n; i++)
      W.queue.push({ t: i * gap, type, y: column ? Y : rand(80, 400), idx: i, vet: vet || 0 });
  };

  // The unlocked prefix of a world's pool for a round index.
  KZ.poolFor = (pl, round) => pl.pool.slice(0, Math.ceil(pl.pool.length * (0.4 + 0.2 * round)));
  KZ.weightedPick = function (list) {
    let total = 0;
    for (const [, w] of list) total += w;
    let x = Math.random() * total;
    for (const e of list) {
      x -= e[1];
      if (x <= 0) return e[0];
    }
    return list[list.length - 1][0];
  };
  KZ.spawnInterval = function (round) {
    const diff = G.diff || KZ.DIFF.normal;
    return Math.max(1.05, 3.1 - 0.2 * round - 0.22 * KZ.pf()) / (diff.dens * KZ.pressure().dens);
  };

  function fireTorpedo(y) {
    KZ.eb(KZ.W + 40, y, -(340 + rand(0, 40)), 0, {
      r: 9,
      dmg: 18,
      col: '#ff8a3b',
      kind: 'missile',
      spr: 'fx/rocket_torp',
      big: true,
      keep: true,
    });
  }

  function decide(W) {
    const pl = G.planet || KZ.PLANETS[G.planetIdx || 0];
    const idx = G.planetIdx || 0;
    const type = KZ.weightedPick(KZ.poolFor(pl, G.round));
    if (idx > 0 && Math.random() < 0.05) {
      const prev = KZ.PLANETS[idx - 1].pool.filter(([id]) => id !== 'tower');
      if (prev.length) KZ.queueGroup(W, KZ.pick(prev)[0], 1.25);
    }
    if (idx > 0 && W.t > 8 && Math.random() < 0.07) {
      const y0 = rand(90, 400);
      for (let i = 0; i < 4; i++) W.queue.push({ t: i * 0.45, type: 'volley', y: y0 + 34 * i, idx: i });
      banner('SALVE DE FUSÉES !', '#ffb12e', 1.1);
      sfx('warn');
    }
    KZ.queueGroup(W, type);
    W.next = KZ.spawnInterval(G.round) * rand(0.8, 1.2);
  }

  const liveCreatures = () => G.enemies.some((e) => !e.dead);

  KZ.updateWaves = function (dt) {
    const W = G.wave;
    if (!W || W.over) return;
    W.t += dt;
    if (W.scripted) {
      KZ.waveExtras(W, dt);
      if (KZ.rounds && KZ.rounds.update) KZ.rounds.update(dt);
      return;
    }
    KZ.waveExtras(W, dt);
    // the queue
    const q = W.queue;
    for (let i = 0; i < q.length; i++) {
      const s = q[i];
      s.t -= dt;
      if (s.t > 0) continue;
      if (s.type === 'volley') fireTorpedo(s.y);
      else KZ.spawn(s.type, KZ.W + 60, s.y, { idx: s.idx, hpMul: s.vet || 1 });
      s.dead = true;
    }
    KZ.compact(q, (s) => !s.dead);
    // spawning time
    if (W.spawning) {
      if (W.t >= (W.boss ? KZ.BOSS_ROUND_TIME : KZ.ROUND_TIME)) W.spawning = false;
      else {
        W.next -= dt;
        if (W.next <= 0) decide(W);
      }
      return;
    }
    if (q.length) return;
    // No round closes, and no boss enters, over a dead ship: the death countdown owns the end.
    if (G.p && G.p.dead) return;
    const any = liveCreatures();
    if (W.mini || W.boss) {
      const called = W.boss ? W.bossCalled : W.miniCalled;
      if (!called) {
        // a creature that lingers holds the call back for the round's grace at most
        if (any && W.grace < KZ.ROUND_GRACE) {
          W.grace += dt;
          return;
        }
        callBoss(W, pl());
        return;
      }
      if (G.boss || !G.bossDown) return;
      if (!W.afterBoss) {
        W.afterBoss = true;
        W.grace = 0;
      }
    }
    if (!any) return close(W);
    W.grace += dt;
    if (W.grace >= KZ.ROUND_GRACE) close(W);
  };
  const pl = () => G.planet || KZ.PLANETS[G.planetIdx || 0];

  function callBoss(W, planet) {
    W.grace = 0;
    if (W.boss) {
      W.bossCalled = true;
      if (KZ.startBoss) KZ.startBoss(planet.boss, {});
    } else {
      W.miniCalled = true;
      const def = KZ.BOSS_DEFS && KZ.BOSS_DEFS[W.mini];
      const mini = !(def && def.lieutenant) && W.mini !== 'dague';
      if (KZ.startBoss) KZ.startBoss(W.mini, { mini });
    }
    // without a boss layer, or a boss it cannot start, the round ends on its waves
    if (!G.boss) G.bossDown = true;
  }

  function close(W) {
    if (W.over) return;
    W.over = true;
    if (KZ.roundComplete) KZ.roundComplete();
  }
})();
