// Review scenes of the seven creatures of Kessa, one picture each at the moment its attack is
// announced (the glow and the red telegraph), plus one of every creature breaking apart, at
// both ends of the width range. The wave director is held still so that each picture shows
// only the creature under review, next to a ship that holds its fire.
/* global window */

// Runs in the page: stages the creatures, then steps until `until` says the moment has come.
function stage({ spawn, until, max }) {
  const KZ = window.KZ,
    G = KZ.G;
  KZ.labManual = true;
  KZ.updateWaves = () => {};
  G.bot.active = false;
  for (let i = 0; i < 240; i++) KZ.stepGame(1); // past the round's banner
  G.enemies.length = 0;
  G.eb.length = 0;
  const hold = () => {
    G.p.x = 200;
    G.p.y = 300;
    G.p.vx = G.p.vy = 0;
    G.p.fireT = 1e9;
    G.p.inv = 1;
  };
  hold();
  const made = new Function('KZ', 'G', spawn)(KZ, G);
  const done = new Function('KZ', 'G', 'made', until);
  for (let i = 0; i < max; i++) {
    KZ.stepGame(1);
    hold();
    if (done(KZ, G, made)) return i;
  }
  return -1;
}

const CREATURES = [
  {
    name: 'skimmer',
    spawn: `return [0, 1, 2].map((i) => KZ.spawn('p1_skimmer', 860, 200 + 40 * i, { idx: i, hpMul: 50 }));`,
    until: `return made.some((e) => e.sb && e.sb.phase === 'wind' && e.sb.pt > 0.45);`,
  },
  {
    name: 'gardien',
    spawn: `return [KZ.spawn('p1_gardien', 760, 230, { hpMul: 50 })];`,
    until: `const s = made[0].sb; return s && s.phase === 'salvo' && s.k === 1 && s.kt > 0.35;`,
  },
  {
    name: 'libellule',
    spawn: `return [0, 1, 2, 3, 4, 5, 6].map((i) => KZ.spawn('p1_libellule', 880 + 12 * i, 220, { idx: i, hpMul: 50 }));`,
    until: `const c = made[0].sb && made[0].sb.col; return c && c.state === 'split' && c.st > 0.6;`,
  },
  {
    name: 'scorpion',
    // the second one is kept young: it skitters on the surface while the first erupts
    spawn: `const a = KZ.spawn('p1_scorpion', 640, 300, { hpMul: 50 }), b = KZ.spawn('p1_scorpion', 900, 300, { hpMul: 50 }); b.t = -60; return [a, b];`,
    until: `const s = made[0].sb; return s && s.phase === 'lock' && s.pt > 0.45;`,
  },
  {
    name: 'porteur',
    spawn: `return [KZ.spawn('p1_porteur', 900, 262, { hpMul: 50 })];`,
    until: `const e = made[0]; return e.t > 3 && e.tl2 && e.tl2.k === 'sow' && e.tl2.t < 0.25;`,
  },
  {
    name: 'mine',
    spawn: `return [[-190, 70], [-70, 110], [60, 60]].map(([kx, ky], i) => { const m = KZ.spawn('p1_mine', 560 + 16 * i, 200, { small: true, hpMul: 50 }); m.p1drop = true; m.birth = { kx, ky }; return m; });`,
    until: `return made.some((m) => m.fuse0 > 0 && m.fuse < 0.3);`,
  },
  {
    name: 'plongeur',
    spawn: `return [KZ.spawn('p1_plongeur', 900, 60, { hpMul: 50 }), KZ.spawn('p1_plongeur', 980, 60, { hpMul: 50 })];`,
    until: `return made.some((e) => e.tl2 && e.tl2.k === 'path' && e.tl2.t < 0.3);`,
  },
  {
    name: 'deaths',
    spawn: `return KZ.P1.IDS.map((id, i) => KZ.spawn(id, 320 + 95 * i, 150 + (i % 2) * 140));`,
    until: `if (G.clock > (made.t0 || (made.t0 = G.clock + 0.7))) { for (const e of made) KZ.killEnemy(e, true); return true; } return false;`,
    after: 12,
  },
];

export const scenes = CREATURES.map((c) => ({
  name: `kessa-${c.name}`,
  widths: [960, 1260],
  params: { start: '0,2', god: 1 },
  timeout: 60000,
  async run(game) {
    await game.waitState('play', 30000);
    const at = await game.evaluate(stage, { spawn: c.spawn, until: c.until, max: 60 * 14 });
    if (at < 0) throw new Error(`kessa-${c.name}: the moment never came`);
    if (c.after) await game.step(c.after);
    const errors = game.errors.filter((e) => !/Failed to load resource/.test(e));
    if (errors.length) throw new Error(errors.join('\n'));
  },
}));
