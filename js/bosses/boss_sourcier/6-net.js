// boss_sourcier, part 6 of 6: his warnings across the online link. The host's network state
// (1-def.js, netState) carries, after the pose, one compact record of what the drawing
// shows as a warning: his own move and the arena attacks under way with their clocks and
// what each warns with (reticle, landing circles, sand waves, hot and cold lanes, aim and
// sweep, erupting and calm wells, the drill band, the marked rocks), the ultimate's waves
// and shelters, the burning puddles and the wells' glow. On the guest the record rebuilds
// the same runs on b.s, so his own drawing shows them exactly as on the host, and a step
// between two snapshots moves their clocks on (globs fly, waves run, rocks fall).
//
// Warning record: [runs, ult, puddles, flags]
//   runs: one array per running attack, [attack index, t, ...what its drawing reads]
//   ult: 0, or [t, waves done, base, [[pair index, t] per burning wave]]
//   puddles: [[x, t]]; flags: wells hot 1, steam leak 2, heart open 4.
//
// Publishes: KZ.sourcier.warnState(b), .warnApply(b, record), .warnStep(b, dt).
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const S = KZ.sourcier;
  const { ATTACKS, WELLS, bones } = S;
  const r0 = Math.round;
  const r2 = (v) => Math.round((Number(v) || 0) * 100) / 100;
  const num = (v) => (Number.isFinite(v) ? v : 0);
  const rows = (v) => (Array.isArray(v) ? v.filter(Array.isArray) : []);
  const F = () => KZ.GROUND;
  const STAGES = ['track', 'wind', 'lunge', 'hold', 'recover'];
  const bitsOf = (list) => list.reduce((m, i) => m | (1 << i), 0);
  const listOf = (bits, n) => Array.from({ length: n }, (_, i) => i).filter((i) => bits & (1 << i));

  // Per attack: what of a run its warning drawing reads (out), how the guest rebuilds it
  // (into), and how it moves on between two snapshots (step, optional).
  const WIRE = {
    strike: {
      out: (r) => [STAGES.indexOf(r.stage), r0(r.rx), r0(r.ry)],
      into: (r, v) => Object.assign(r, { stage: STAGES[v[0]] || 'recover', rx: num(v[1]), ry: num(v[2]) }),
    },
    mud: {
      out: (r) => [
        r.aimed ? 1 : 0,
        (r.globs || []).filter((g) => !g.done).map((g) => [r0(g.x0), r0(g.y0), r0(g.x1), r2(g.T), r2(g.t)]),
      ],
      into: (r, v) => {
        r.aimed = v[0] === 1;
        r.globs = rows(v[1]).map(([x0, y0, x1, T, t]) => ({ x0, y0, x1, T: num(T) || 1, t: num(t), done: false }));
        r.globs.forEach(flyGlob);
      },
      step: (r, dt) => {
        for (const g of r.globs) {
          g.t += dt;
          flyGlob(g);
        }
      },
    },
    stomp: {
      out: (r) => [r.slam ? 1 : 0, (r.waves || []).map((w) => [r0(w.x), r0(w.v), r0(w.h), r2(w.at)])],
      into: (r, v) => {
        r.slam = v[0] === 1;
        r.waves = rows(v[1]).map(([x, vx, h, at]) => ({ x: num(x), v: num(vx), h: num(h), at: num(at) }));
      },
      step: (r, dt) => {
        for (const w of r.waves) if (r.t - 0.7 >= w.at) w.x -= w.v * dt;
      },
    },
    steam: {
      out: (r) => [bitsOf(r.hot || []), r0(r.front)],
      into: (r, v) => Object.assign(r, { hot: listOf(v[0] | 0, 3), front: num(v[1]) }),
      step: (r, dt) => {
        if (r.t >= 1.15 && r.t < 2.15) r.front = Math.max(-60, r.front - 1500 * dt);
      },
    },
    jet: {
      out: (r) => [r2(r.a), r.a0 === undefined ? null : r2(r.a0), r.dir | 0],
      into: (r, v) => {
        Object.assign(r, { a: num(v[0]), dir: num(v[2]) || 1 });
        if (Number.isFinite(v[1])) r.a0 = v[1];
      },
      step: (r) => {
        if (r.t >= 0.95 && r.a0 !== undefined) r.a = r.a0 + r.dir * 0.55 * Math.min(1, (r.t - 0.95) / 1.1);
      },
    },
    geysers: {
      out: (r) => [bitsOf(r.wells || [])],
      into: (r, v) => Object.assign(r, { wells: listOf(v[0] | 0, WELLS.length) }),
    },
    lance: {
      out: (r) => [r0(r.y)],
      into: (r, v) => Object.assign(r, { y: num(v[0]) }),
      step: (r, dt, b) => {
        r.bx = S.bitX(r.t, bones(b).head.x);
      },
    },
    rocks: {
      out: (r) => [(r.rocks || []).filter((k) => !k.done).map((k) => [r0(k.x), r2(k.delay), r0(k.y), r0(k.vy)])],
      into: (r, v) => {
        r.rocks = rows(v[0]).map(([x, delay, y, vy]) => ({ x: num(x), delay: num(delay), y: num(y), vy: num(vy) }));
      },
      step: (r, dt) => {
        for (const k of r.rocks) {
          if (k.done || r.t < k.delay + 1) continue;
          k.vy += 1500 * dt;
          k.y += k.vy * dt;
          if (k.y >= F() - 20) k.done = true;
        }
      },
    },
  };
  function flyGlob(g) {
    g.done = S.globAt(g) >= 1;
  }

  const runOut = (r) => {
    const w = WIRE[r.def.id];
    return [r.def.idx, r2(r.t)].concat(w ? w.out(r) : []);
  };
  S.warnState = function (b) {
    const s = b.s;
    if (!s) return 0;
    const runs = (s.body ? [s.body] : []).concat(s.arena || []).map(runOut);
    const u = s.ult;
    const ult = u
      ? [
          r2(u.t),
          u.waves | 0,
          u.base | 0,
          u.burn.filter((w) => w.t <= 0.55).map((w) => [S.PAIRS.indexOf(w.pair), r2(w.t)]),
        ]
      : 0;
    const puddles = (s.puddles || []).map((p) => [r0(p.x), r2(p.t)]);
    const flags = (s.wellsHot ? 1 : 0) | (s.leak ? 2 : 0) | (s.heartOpen ? 4 : 0);
    return [runs, ult, puddles, flags];
  };

  // The guest's runs, rebuilt from the host's record: an attack this page does not have is
  // skipped, and a record of another shape leaves no warning drawn rather than a broken one.
  S.warnApply = function (b, v) {
    const s = b.s || (b.s = { arena: [], body: null, ult: null });
    s.body = null;
    s.arena = [];
    s.ult = null;
    s.puddles = [];
    if (!Array.isArray(v)) return;
    for (const row of rows(v[0])) {
      const def = ATTACKS[row[0]];
      if (!def) continue;
      const r = { def, t: num(row[1]), hit: new Set(), done: false };
      const w = WIRE[def.id];
      if (w) {
        w.into(r, row.slice(2));
        if (w.step) w.step(r, 0, b);
      }
      if (def.kind === 'b') s.body = r;
      else s.arena.push(r);
    }
    if (Array.isArray(v[1])) {
      const [t, waves, base, burn] = v[1];
      s.ult = {
        t: num(t),
        waves: num(waves),
        base: num(base),
        burn: rows(burn)
          .filter(([i]) => S.PAIRS[i])
          .map(([i, wt]) => ({ pair: S.PAIRS[i], t: num(wt) })),
      };
    }
    s.puddles = rows(v[2]).map(([x, t]) => ({ x: num(x), t: num(t) }));
    const flags = num(v[3]);
    s.wellsHot = !!(flags & 1);
    s.leak = !!(flags & 2);
    s.heartOpen = !!(flags & 4);
  };

  // Between two snapshots the guest's clocks run on, so a warning grows and ends on time.
  S.warnStep = function (b, dt) {
    const s = b.s;
    if (!s || !(dt > 0)) return;
    for (const r of (s.body ? [s.body] : []).concat(s.arena || [])) {
      r.t += dt;
      const w = WIRE[r.def.id];
      if (w && w.step) w.step(r, dt, b);
    }
    const u = s.ult;
    if (u) {
      u.t += dt;
      for (const w of u.burn) w.t += dt;
      // a wave due before the next snapshot burns on time (the host's waves come at these)
      const at = S.ULT_AT;
      while (u.waves < 3 && u.t >= at[u.waves]) {
        u.burn.push({ pair: S.shelters(u, u.waves), t: u.t - at[u.waves] });
        u.waves++;
      }
    }
    for (const p of s.puddles || []) p.t += dt;
    s.puddles = (s.puddles || []).filter((p) => p.t < 2.1);
  };
})();
