// boss_sourcier, part 1 of 3: LE SOURCIER, the boss of chapter 1 — a walking drilling rig
// guarding the last wells of Kessa. This part holds his definition, his attack table and
// tuning, and his skeleton: where every bone and hit circle stands this frame (a water
// tower on four legs, a crane neck of four vertebrae, a drill-head, two back cisterns, the
// pump heart behind its grille, the giant drill boring the square).
//
// Publishes: KZ.BOSS_DEFS.sourcier; KZ.sourcier = { ATTACKS, TUNE, WELLS, home(), bones(b),
// partsOf(b), hr(ship) }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const { clamp } = KZ;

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

  // Two-bone solve: the knee of a limb from hip to foot with bone lengths l1, l2, bending
  // toward side (+1 / −1).
  function knee(hx, hy, fx, fy, l1, l2, side) {
    const dx = fx - hx,
      dy = fy - hy;
    const d = clamp(Math.hypot(dx, dy), 1, l1 + l2 - 1);
    const a = Math.atan2(dy, dx);
    const c = clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1, 1);
    const k = a + side * Math.acos(c);
    return { x: hx + Math.cos(k) * l1, y: hy + Math.sin(k) * l1 };
  }

  // The skeleton this frame, from the record's pose values (set by the fight part):
  // b.pose = { bob, lift (front foot raise), rear (neck drawn back 0..1), head {x, y} or
  // null (rest), plunge (0..1 head in the ground), sag (death 0..1) }.
  function bones(b) {
    const P = b.pose || {};
    const x = b.x,
      F = floor();
    const sag = P.sag || 0;
    const bob = (P.bob || 0) + sag * 60;
    const body = { x, y: F - 250 + bob };
    const hipF = { x: x - 58, y: body.y + 62 },
      hipB = { x: x + 58, y: body.y + 62 };
    const footF = { x: x - 110 + (P.stepF || 0), y: F - (P.lift || 0) },
      footB = { x: x + 92, y: F };
    const kneeF = knee(hipF.x, hipF.y, footF.x, footF.y, 118, 112, 1),
      kneeB = knee(hipB.x, hipB.y, footB.x, footB.y, 118, 112, -1);
    const root = { x: x - 72, y: body.y - 58 };
    // the head: its rest place in front of the root, or where the fight puts it
    const rest = { x: root.x - 165, y: root.y - 40 + Math.sin(b.t * 1.7) * 6 };
    let head = P.head ? { x: P.head.x, y: P.head.y } : rest;
    if (P.rear) head = { x: head.x + 70 * P.rear, y: head.y - 50 * P.rear };
    if (P.plunge) {
      const g = { x: root.x - 150, y: F + 10 };
      head = { x: head.x + (g.x - head.x) * P.plunge, y: head.y + (g.y - head.y) * P.plunge };
    }
    if (sag) head = { x: head.x - 20 * sag, y: head.y + (F - 30 - head.y) * sag };
    // four vertebrae on a bent curve from the root to the head
    const mx = (root.x + head.x) / 2,
      my = Math.min(root.y, head.y) - 70 * (1 - (P.plunge || 0) * 0.6);
    const neck = [];
    for (let i = 1; i <= 4; i++) {
      const t = i / 5,
        u = 1 - t;
      neck.push({
        x: u * u * root.x + 2 * u * t * mx + t * t * head.x,
        y: u * u * root.y + 2 * u * t * my + t * t * head.y,
      });
    }
    const aim = Math.atan2(head.y - neck[3].y, head.x - neck[3].x);
    return {
      body,
      hipF,
      hipB,
      kneeF,
      kneeB,
      footF,
      footB,
      root,
      neck,
      head,
      aim,
      mouth: { x: head.x - 40, y: head.y + 14 },
      fork: { x: head.x + 4, y: head.y - 48 },
      heart: { x: x - 30, y: body.y + 6 },
      cisA: { x: x + 98, y: body.y - 62 },
      cisB: { x: x + 104, y: body.y + 16 },
      pipe: { x: x + 24, y: body.y - 104 },
      drill: { x: x - 150, y: F },
    };
  }

  // The pieces that fall off in his death, in the order of their network bits.
  const OFF = ['cisternA', 'cisternB', 'pipe', 'jaw', 'drillhead', 'grille'];

  const partsOf = (b) => {
    const m = {};
    for (const q of b.parts) m[q.name] = q;
    return m;
  };

  // The ship's hit radius against his attacks: half its radius.
  const hr = (s) => 0.5 * (s.r || 13);

  KZ.sourcier = { ATTACKS, TUNE, WELLS, PARTS, home, floor, bones, partsOf, hr };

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
