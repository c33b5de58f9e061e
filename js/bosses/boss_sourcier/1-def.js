// boss_sourcier, part 1 of 6: LE SOURCIER, the boss of chapter 1 — a walking drilling rig
// guarding the last wells of Kessa. This part holds his definition, his attack table and
// tuning, and his hit parts (his skeleton is the puppet of the next part).
//
// Publishes: KZ.BOSS_DEFS.sourcier; KZ.sourcier = { ATTACKS, TUNE, WELLS, PARTS, home(),
// floor(), partsOf(b), hr(ship) }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  // id, name, kind (b: his own move, e: beside it), space class, first phase, cooldown,
  // heavy, damage — in table order (the row index times the first cooldowns).
  const row = (id, name, kind, space, from, cd, heavy, dmg) => ({ id, name, kind, space, from, cd, heavy, dmg });
  const ATTACKS = [
    row('strike', 'COUP DE FORET', 'b', 'R', 1, 3.2, false, 22),
    row('mud', 'CRACHAT DE BOUE', 'b', 'V', 1, 4.2, false, 16),
    row('stomp', 'PIÉTINEMENT', 'b', 'F', 1, 4.6, false, 18),
    row('steam', 'VAPEUR BRÛLANTE', 'e', 'H', 1, 5.5, false, 18),
    row('jet', 'JET BRÛLANT', 'b', 'H', 2, 5.5, true, 20),
    row('geysers', 'GEYSERS', 'e', 'V', 2, 6, true, 22),
    row('pump', 'POMPE CARDIAQUE', 'e', 'R', 2, 4.8, false, 12),
    row('lance', 'LE TRÉPAN', 'b', 'H', 3, 5.5, true, 26),
    row('rocks', 'ÉBOULIS', 'e', 'V', 3, 6.5, false, 16),
    row('dig', 'LE FORAGE', 'e', 'R', 1, 5.2, false, 12),
  ];
  ATTACKS.forEach((a, i) => (a.idx = i));

  const TUNE = {
    pause: [0.42, 0.32, 0.22],
    arenaMax: [0, 1, 2],
    arenaGap: [0.9, 0.7, 0.45],
    mercy: 1.0,
    reach: 475,
    puddle: 9,
    ultimate: 30,
    zoom: 0.72,
  };
  const WELLS = [80, 200, 320, 440, 560, 680];

  // The parts: hit radius, multiplier, and what the framework needs to know.
  const PARTS = [
    { name: 'grille', r: 36, hp: 1, share: 0.04 },
    { name: 'cisternA', r: 30, hp: 1, share: 0.045 },
    { name: 'cisternB', r: 28, hp: 1, share: 0.045 },
    { name: 'heart', r: 30, mult: 1.7, weak: true },
    { name: 'head', r: 46, mult: 1.1 },
    { name: 'neck', r: 26, mult: 0.3 },
    { name: 'hull', r: 92, mult: 0.4 },
    { name: 'legF', r: 30, mult: 0.2 },
    { name: 'legB', r: 30, mult: 0.2 },
  ];

  const home = () => KZ.W - 90;
  const floor = () => KZ.GROUND;

  // The pieces that fall off in his death, in the order of their network bits.
  const OFF = ['cisternA', 'cisternB', 'pipe', 'jaw', 'drillhead', 'grille'];

  // His parts by name, kept on the record until its list of parts changes.
  const partsOf = (b) => {
    const k = b.partsByName;
    if (k && k.of === b.parts && k.n === b.parts.length) return k.m;
    const m = {};
    for (const q of b.parts) m[q.name] = q;
    b.partsByName = { of: b.parts, n: b.parts.length, m };
    return m;
  };

  // The ship's hit radius against his attacks: half its radius.
  const hr = (s) => 0.5 * (s.r || 13);

  KZ.sourcier = { ATTACKS, TUNE, WELLS, PARTS, home, floor, partsOf, hr };

  KZ.BOSS_DEFS.sourcier = {
    id: 'sourcier',
    name: 'LE SOURCIER',
    sub: 'jadis Orvin Dal, gardien des derniers puits',
    sprite: 'pp/sourcier_body',
    w: 420,
    hp: 5200,
    reward: 1600,
    x: home,
    ground: true,
    foot: 0,
    zoom: TUNE.zoom,
    marks: [0.66, 0.33],
    arena: 'sourcier_arena',
    parts: () => PARTS.map((p) => ({ name: p.name, r: p.r, mult: p.mult || 1, weak: !!p.weak, hp: p.hp })),
    // What an online friend needs to draw him: the pose, the drill, dig and jaw, the pieces
    // already off (a bit per name of OFF), and the warnings of his attacks (part 5).
    netState: (b) => {
      const P = b.pose || {};
      const s = b.s || {};
      const r2 = (v) => Math.round((Number(v) || 0) * 100) / 100;
      let off = 0;
      OFF.forEach((n, i) => {
        if (s.off && s.off[n]) off |= 1 << i;
      });
      const head = P.head ? [Math.round(P.head.x), Math.round(P.head.y)] : 0;
      return [
        r2(P.bob),
        r2(P.lift),
        r2(P.rear),
        r2(P.plunge),
        r2(P.sag),
        r2(P.stepF),
        head,
        r2(s.drill),
        r2(s.dig),
        s.jaw ? 1 : 0,
        off,
        KZ.sourcier.warnState(b),
      ];
    },
    netApply: (b, v) => {
      if (!Array.isArray(v)) return;
      const n = (i) => (Number.isFinite(v[i]) ? v[i] : 0);
      const h = Array.isArray(v[6]) ? { x: Number(v[6][0]) || 0, y: Number(v[6][1]) || 0 } : null;
      b.pose = { bob: n(0), lift: n(1), rear: n(2), plunge: n(3), sag: n(4), stepF: n(5), head: h };
      const s = b.s || (b.s = { arena: [], body: null, ult: null });
      s.off = {};
      OFF.forEach((name, i) => {
        if (n(10) & (1 << i)) s.off[name] = true;
      });
      Object.assign(s, { drill: n(7), dig: n(8), jaw: n(9) });
      KZ.sourcier.warnApply(b, v[11]);
    },
    // On the guest between two snapshots: the warnings' clocks run on.
    netStep: (b, dt) => KZ.sourcier.warnStep(b, dt),
  };
})();
