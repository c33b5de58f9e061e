// boss_sourcier, part 5 of 6: what the autopilot reads of his fight — a danger score at a
// point for the running attacks (warned places, lanes, columns, the landing circles, the
// jet's sector), and, during the ultimate, a slope toward the next cold shelter.
//
// Publishes: KZ.sourcier.danger(b, x, y, r). Wraps bossDanger (parse: claims the Sourcier).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const S = KZ.sourcier;
  const { WELLS, bones } = S;
  const F = () => KZ.GROUND;
  const near = (a, b, d) => Math.abs(a - b) < d;

  const D = {
    strike(b, r, x, y, R) {
      if (r.stage === 'recover') return 0;
      return KZ.dist2(x, y, r.rx, r.ry) < (40 + R + 45) ** 2 ? 1500 : 0;
    },
    mud(b, r, x, y, R) {
      let d = !r.aimed && y > F() - 90 ? 300 : 0;
      for (const g of r.globs || []) {
        if (g.done) continue;
        if (near(x, g.x1, 56 + R + 12) && y > F() - 70 - R - 10) d += 1200;
        if (KZ.dist2(x, y, g.x, g.y) < (14 + R + 24) ** 2) d += 1200;
      }
      if (!r.aimed && r.t > 0.4) {
        // where the first glob will land: near the ship's floor line
        if (y > F() - 80 - R) d += 600;
      }
      return d;
    },
    stomp(b, r, x, y, R) {
      const low = y > F() - 80 - R - 10;
      if (!low) return 0;
      if (!r.slam) return 1100;
      return r.waves.some((w) => w.x > -40 && w.x > x - 80) ? 1100 : 0;
    },
    steam(b, r, x, y, R) {
      if (r.t >= 2.15) return 0;
      const L = [
        [70, 200],
        [200, 335],
        [335, F()],
      ];
      let d = 0;
      for (const i of r.hot) if (y > L[i][0] - R && y < L[i][1] + R) d += 1400;
      if (d) {
        const cold = [0, 1, 2].filter((i) => !r.hot.includes(i)).map((i) => (L[i][0] + L[i][1]) / 2);
        if (cold.length) d += 2 * Math.min(...cold.map((c) => Math.abs(c - y)));
      }
      return d;
    },
    jet(b, r, x, y, R) {
      const m = bones(b).mouth;
      const a = Math.atan2(y - m.y, x - m.x);
      if (r.t < 0.95) {
        const lo = r.a - 0.45,
          hi = r.a + 0.45;
        return a > lo && a < hi ? 1300 : 0;
      }
      if (r.t > 2.05) return 0;
      const ux = Math.cos(r.a),
        uy = Math.sin(r.a);
      const px = x - m.x,
        py = y - m.y;
      if (px * ux + py * uy < 0) return 0;
      const off = Math.abs(px * uy - py * ux);
      let d = off < 15 + R + 40 ? 1500 : 0;
      const left = r.a0 + r.dir * 0.55 - r.a;
      if ((a - r.a) * Math.sign(left || 1) > 0 && Math.abs(a - r.a) < Math.abs(left) + 0.1) d += 800;
      return d;
    },
    geysers(b, r, x, y, R) {
      if (r.t >= 1.75) return 0;
      return r.wells.some((i) => near(x, WELLS[i], 46 + R + 12)) ? 1400 : 0;
    },
    pump: () => 0,
    lance(b, r, x, y, R) {
      return r.t < 1.95 && near(y, r.y, 30 + R + 18) ? 1400 : 0;
    },
    rocks(b, r, x, y, R) {
      let d = 0;
      for (const k of r.rocks) if (!k.done && r.t >= k.delay && near(x, k.x, 30 + R + 12)) d += 1200;
      return d;
    },
    dig: () => 0,
  };

  S.danger = function (b, x, y, R) {
    const s = b.s;
    if (!s || b.entering || b.dead) return 0;
    let d = 0;
    if (s.body) d += D[s.body.def.id](b, s.body, x, y, R);
    for (const r of s.arena) d += D[r.def.id](b, r, x, y, R);
    for (const p of s.puddles) if (near(x, p.x, 52 + R + 8) && y > F() - 70 - R) d += 700;
    const u = s.ult;
    if (u) {
      const live = u.burn.find((w) => w.t <= 0.55);
      const pair = live ? live.pair : u.waves < 3 ? S.shelters(u, u.waves) : null;
      if (pair && !S.inShelter(x, pair) && x < b.x - 130) {
        d += 1500 + 3 * Math.min(...pair.map((i) => Math.abs(x - WELLS[i])));
      } else if (pair) d += 2 * Math.min(...pair.map((i) => Math.abs(x - WELLS[i])));
    }
    return d;
  };

  KZ.wrap(
    'bossDanger',
    'boss_sourcier',
    (prev) =>
      function (...a) {
        const b = G.boss;
        return b && b.id === 'sourcier' ? S.danger(b, ...a) : prev.apply(this, a);
      },
  );
})();
