// recap, part 1 of 2: the statistics that tell the story of a run while it is played — the
// damage each gun really dealt (hit points lost by creatures and bosses, the second arm's and
// the online friend's guns apart), the bounty of each world, the best combo, the boss fights
// with their times, the run's dashes, grazes, overdrives and perfect rounds. They travel with
// the run save, so a continued run keeps them.
//
// Publishes: KZ.recapStats(), KZ.recapRows(), KZ.recapParts(), KZ.recapRoute(),
//   KZ.recapTime(seconds), KZ.recapKey(), KZ.recapName(key), KZ.recap (screen state:
//   shown, t, msg, msgT, phase; the screen part adds open() and close()).
// Wraps (parse): onShoot, updatePlayer, updateBullets, updateExtras, updateGear, updateRockets,
//   updateEnemies (who is dealing damage), damageEnemy and the boss doors bossBulletHit,
//   bossRayHit, bossSplash, bossDamagePart (how much, once per hit however the doors chain),
//   updateBoss (fight timing), save.write (the statistics ride in the save), profile.bump
//   (run counters).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const r1 = (v) => Math.round((Number(v) || 0) * 10) / 10;
  const COUNTERS = ['dashes', 'grazes', 'overdrives', 'perfectRounds'];
  const NAMES = {
    rockets: 'Roquettes',
    gear: 'Équipement',
    other: 'Autres (contact, effets)',
    sniper: 'Sniper',
    gravitron: 'Gravitron',
  };

  const R = (KZ.recap = KZ.recap || { shown: false, t: 0, msg: '', msgT: 0 });
  R.phase = null;

  const fresh = (run) => ({
    run,
    dmg: {},
    cash: {},
    combo: 0,
    boss: [],
    n: { dashes: 0, grazes: 0, overdrives: 0, perfectRounds: 0 },
    play: 0,
    pi: -1,
    base: 0,
  });
  function valid(rs, run) {
    return rs && typeof rs === 'object' && rs.run === run && rs.dmg && typeof rs.dmg === 'object';
  }
  KZ.recapStats = function () {
    if (valid(G.rs, G.runId)) return G.rs;
    let rs = null;
    try {
      const s = KZ.save.load();
      if (s && s.runId === G.runId && valid(s.rs, G.runId)) rs = Object.assign(fresh(G.runId), s.rs);
    } catch (e) {
      rs = null;
    }
    if (rs) for (const k of COUNTERS) rs.n[k] = Number(rs.n && rs.n[k]) || 0;
    G.rs = rs || fresh(G.runId);
    return G.rs;
  };
  KZ.recapTime = function (s) {
    s = Math.max(0, Math.floor(Number(s) || 0));
    return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
  };
  const gunName = (id) => {
    const w = Array.isArray(KZ.WEAPONS) ? KZ.WEAPONS.find((g) => g && g.id === id) : null;
    return w ? w.name : String(id);
  };
  KZ.recapName = function (k) {
    if (NAMES[k]) return NAMES[k];
    return gunName(String(k).replace(/^(2|g):/, ''));
  };
  KZ.recapRows = function () {
    const rs = KZ.recapStats();
    const rows = Object.entries(rs.dmg)
      .filter(([, v]) => v > 0)
      .map(([k, v]) => ({
        k,
        id: k.replace(/^(2|g):/, ''),
        two: k.startsWith('2:'),
        friend: k.startsWith('g:'),
        v,
        name: KZ.recapName(k),
      }));
    const total = rows.reduce((s, r) => s + r.v, 0);
    for (const r of rows) r.pct = total > 0 ? r.v / total : 0;
    return rows.sort((a, b) => b.v - a.v);
  };
  KZ.recapParts = function () {
    const L = G.load || {};
    const fit = L.att || L.parts;
    const out = [];
    const A = KZ.atelier;
    const nameOf = (id) => {
      try {
        if (A && fn(A.partName)) return A.partName(id) || id;
        const P = A && (A.PARTS || A.parts);
        const row = Array.isArray(P) ? P.find((q) => q && q.id === id) : P && P[id];
        return (row && row.name) || id;
      } catch (e) {
        return id;
      }
    };
    if (fit && typeof fit === 'object')
      for (const items of Object.values(fit))
        for (const it of Array.isArray(items) ? items : Object.values(items || {}))
          if (it && typeof it === 'string') out.push(nameOf(it));
    return out;
  };
  KZ.recapRoute = function () {
    const RT = KZ.routes;
    try {
      const st = RT && fn(RT.state) ? RT.state() : null;
      if (st && st.runId === G.runId && Array.isArray(st.hist)) return st.hist.slice();
    } catch (e) {
      /* no route */
    }
    return [];
  };

  // ---------------------------------------------------------------- who dealt it
  const guest = () => !!G.netGuest || !!(KZ.net && KZ.net.role === 'guest');
  let shot = null; // { gun, arm }
  KZ.recapKey = function (e) {
    const L = G.load || {};
    const b = G._srcB;
    if (R.phase === 'bullets' && b) {
      const gun = b.wid || (b.arm2 ? L.w2 : null) || L.weapon;
      const pre = b.wown === 'friend' ? 'g:' : b.arm2 && !b.arm3 ? '2:' : '';
      return pre + gun;
    }
    if (shot) return (shot.arm ? '2:' : '') + shot.gun;
    if (R.phase === 'rockets') return 'rockets';
    if (R.phase === 'gear') return 'gear';
    if (R.phase === 'extras') {
      if (G.snipe) return 'sniper';
      if (Array.isArray(G.holes) && G.holes.length) return 'gravitron';
      return 'other';
    }
    const tag = e && (e.gfxW || e.lastW);
    if (tag) return (e.gfxOwn === 'friend' ? 'g:' : '') + tag;
    return 'other';
  };
  function add(key, v) {
    if (!(v > 0) || !G.runId || guest()) return;
    const rs = KZ.recapStats();
    rs.dmg[key] = (rs.dmg[key] || 0) + v;
  }

  const phase = (name, fnName) =>
    KZ.wrap(
      fnName,
      'recap',
      (prev) =>
        function (...a) {
          const was = R.phase;
          R.phase = name;
          if (name === 'bullets') shot = null;
          try {
            return prev.apply(this, a);
          } finally {
            R.phase = was;
          }
        },
    );
  phase('extras', 'updateExtras');
  phase('gear', 'updateGear');
  phase('rockets', 'updateRockets');
  phase('enemies', 'updateEnemies');
  KZ.wrap(
    'onShoot',
    'recap',
    (prev) =>
      function (ship, ...a) {
        const L = KZ.loadOf(ship);
        shot = { gun: L.weapon, arm: !!G.arm2Firing };
        return prev.call(this, ship, ...a);
      },
  );
  KZ.wrap(
    'updatePlayer',
    'recap',
    (prev) =>
      function (...a) {
        try {
          return prev.apply(this, a);
        } finally {
          shot = null;
        }
      },
  );

  // ---------------------------------------------------------------- how much
  KZ.wrap(
    'damageEnemy',
    'recap',
    (prev) =>
      function (e, ...a) {
        if (!e || e.dead) return prev.call(this, e, ...a);
        const h0 = Math.max(0, Number(e.hp) || 0);
        const r = prev.call(this, e, ...a);
        try {
          add(KZ.recapKey(e), h0 - Math.max(0, Number(e.hp) || 0));
        } catch (err) {
          /* never stops a hit */
        }
        return r;
      },
  );
  // One door may call another (a ray or a splash lands through the part door): only the
  // outermost measures, so a hit counts once.
  let doorDepth = 0;
  for (const door of ['bossBulletHit', 'bossRayHit', 'bossSplash', 'bossDamagePart'])
    KZ.wrap(
      door,
      'recap',
      (prev) =>
        function (...a) {
          const b = G.boss;
          const outer = doorDepth === 0;
          const h0 = b && !b.dead ? Math.max(0, Number(b.hp) || 0) : null;
          doorDepth++;
          let r;
          try {
            r = prev.apply(this, a);
          } finally {
            doorDepth--;
          }
          try {
            if (outer && b && h0 !== null) add(KZ.recapKey(null), h0 - Math.max(0, Number(b.hp) || 0));
          } catch (err) {
            /* never stops a hit */
          }
          return r;
        },
    );

  // ---------------------------------------------------------------- every frame of play
  function fightOf(b) {
    if (!b.__rc) b.__rc = { t: 0, done: false };
    return b.__rc;
  }
  function logFight(b, lost) {
    const f = fightOf(b);
    if (f.done) return;
    f.done = true;
    const rs = KZ.recapStats();
    const e = {
      id: b.id,
      n: (b.def && b.def.name) || String(b.id).toUpperCase(),
      t: r1(f.t),
      mini: !!(b.mini || (b.opts && b.opts.returning)),
      w: G.planetIdx || 0,
    };
    if (lost) e.lost = true;
    rs.boss.push(e);
  }
  R.logLost = function () {
    const b = G.boss;
    if (b && !b.dead && b.__rc && b.__rc.t > 0 && !b.__rc.done && G.runId && !guest()) logFight(b, true);
  };
  KZ.wrap(
    'updateBoss',
    'recap',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        try {
          const b = G.boss;
          if (b && G.state === 'play' && G.runId && !guest() && !b.entering) {
            if (!b.dead) fightOf(b).t += Number(dt) || 0;
            else logFight(b, false);
          }
        } catch (e) {
          /* never stops the fight */
        }
        return r;
      },
  );
  function frame(dt) {
    if (G.state !== 'play' || !G.runId || guest()) return;
    const rs = KZ.recapStats();
    rs.play += Number(dt) || 0;
    const b = G.boss;
    if (b && b.dead && !b.entering && b.__rc && !b.__rc.done) logFight(b, false);
    const now = (Number(G.bounty) || 0) + (Number(G.roundCash) || 0);
    const w = G.planetIdx || 0;
    if (rs.pi !== w) {
      rs.pi = w;
      rs.base = now - (rs.cash[w] || 0);
    }
    rs.cash[w] = Math.max(0, now - rs.base);
    rs.combo = Math.max(rs.combo || 0, G.combo || 0);
  }
  KZ.wrap(
    'updateBullets',
    'recap',
    (prev) =>
      function (dt, ...a) {
        try {
          frame(dt);
        } catch (e) {
          /* never stops the frame */
        }
        const was = R.phase;
        R.phase = 'bullets';
        shot = null;
        try {
          return prev.call(this, dt, ...a);
        } finally {
          R.phase = was;
        }
      },
  );

  // ---------------------------------------------------------------- saving and counting
  KZ.wrap(
    'save.write',
    'recap',
    (prev) =>
      function (o, ...a) {
        if (o && typeof o === 'object' && o.v === 1 && o.load && valid(G.rs, G.runId)) o.rs = G.rs;
        return prev.call(this, o, ...a);
      },
  );
  if (KZ.profile && fn(KZ.profile.bump))
    KZ.wrap(
      'profile.bump',
      'recap',
      (prev) =>
        function (k, n, ...a) {
          const r = prev.call(this, k, n, ...a);
          try {
            if (COUNTERS.includes(k) && G.runId) {
              const rs = KZ.recapStats();
              rs.n[k] = (rs.n[k] || 0) + (n === undefined ? 1 : Number(n) || 0);
            }
          } catch (e) {
            /* counted or not, the profile has it */
          }
          return r;
        },
    );
})();
