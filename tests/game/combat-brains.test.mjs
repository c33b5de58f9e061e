// The standard brains and the towers' per-world attacks, on the real modules: each creature
// lives a few seconds next to a ship and must show its attack.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { combatSandbox, step } from './combat-kit.mjs';

async function live(type, { world = 0, secs = 6, x = 800, y = 200, ship = [200, 270], diff = 'impossible' } = {}) {
  const { KZ, G } = await combatSandbox({ world, diff });
  G.godmode = true;
  KZ.input.mx = ship[0];
  KZ.input.my = ship[1];
  G.p.x = ship[0];
  G.p.y = ship[1];
  G.p.fireT = 1e9; // hold fire: the creature must live
  const e = KZ.spawn(type, x, y, { hpMul: 1e6 });
  const seen = {
    shots: 0,
    maxShots: 0,
    states: new Set(),
    buried: false,
    ghost: false,
    air: false,
    minY: Infinity,
    maxY: -Infinity,
  };
  for (let i = 0; i < secs * 60; i++) {
    step(KZ, G);
    G.p.fireT = 1e9;
    seen.maxShots = Math.max(seen.maxShots, G.eb.length);
    seen.states.add(e.state);
    if (e.buried) seen.buried = true;
    if (e.ghost) seen.ghost = true;
    if (e.air) seen.air = true;
    seen.minY = Math.min(seen.minY, e.y);
    seen.maxY = Math.max(seen.maxY, e.y);
    assert.ok(Number.isFinite(e.x) && Number.isFinite(e.y), `${type} position`);
  }
  return { KZ, G, e, seen };
}

test('each brain moves and attacks as its kind does', async () => {
  const cases = [
    ['kessa_jelly', {}, (r) => r.e.x < 800 && r.seen.maxShots === 0],
    ['kessa_squid', {}, (r) => r.e.tx >= 620 && r.e.tx <= 860 && r.seen.maxShots > 0],
    ['p1_skimmer', {}, (r) => r.seen.states.has(2)],
    ['ferraille_saucer', { world: 1 }, (r) => r.G.eb.some((b) => b.kind === 'shard')],
    ['ferraille_claw', { world: 1 }, (r) => r.seen.maxShots >= 3],
    ['toxa_slime', { world: 2 }, (r) => r.seen.maxY > 400 && r.seen.minY < 300],
    ['toxa_eel', { world: 2, secs: 2 }, (r) => r.seen.maxY - r.seen.minY > 100],
    ['nyx_skull', { world: 7 }, (r) => r.seen.maxShots >= 10],
    ['nyx_octo', { world: 7, x: 700 }, (r) => r.seen.maxShots >= 14],
    ['nyx_eye', { world: 7, secs: 4 }, (r) => r.seen.states.has(1) && r.seen.states.has(2)],
    ['kessa_scorpion', {}, (r) => r.seen.maxShots >= 2],
    ['kessa_toad', { secs: 5 }, (r) => r.seen.air && r.seen.maxShots >= 3],
    ['kessa_worm', { secs: 5 }, (r) => r.seen.buried && r.seen.maxShots >= 4],
    ['toxa_plant', { world: 2 }, (r) => r.G.eb.some((b) => b.grav === 420)],
    ['ferraille_pod', { world: 1 }, (r) => r.G.eb.some((b) => b.kind === 'missile' && b.spr === 'fx/rocket_seek')],
    ['p1_porteur', {}, (r) => r.G.enemies.some((m) => m.type === 'p1_mine')],
    ['glacis_wisp', { world: 3, secs: 4 }, (r) => r.seen.ghost],
    ['glacis_icicle', { world: 3 }, (r) => r.seen.maxShots >= 8],
    ['x_echo', { secs: 4 }, (r) => r.seen.states.has(2)],
  ];
  for (const [type, o, ok] of cases) {
    const r = await live(type, o);
    assert.ok(
      ok(r),
      `${type}: ${JSON.stringify({ shots: r.seen.maxShots, states: [...r.seen.states], x: r.e.x, y: [r.seen.minY, r.seen.maxY] })}`,
    );
  }
});

test('a mine arms near a ship, swells for 0.6 s and blows into 10 shots without paying', async () => {
  const { KZ, G } = await combatSandbox({ diff: 'impossible' }); // every shot fired
  G.godmode = true;
  G.p.x = 500;
  G.p.y = 200;
  KZ.input.mx = 500;
  KZ.input.my = 200;
  G.p.fireT = 1e9;
  const m = KZ.spawn('zephyr_seed', 580, 200); // the class brain of mines (the chapter-1 mine has its own)
  const w0 = m.w;
  step(KZ, G);
  G.p.fireT = 1e9;
  assert.equal(m.state, 1);
  for (let i = 0; i < 30; i++) {
    step(KZ, G);
    G.p.fireT = 1e9;
  }
  assert.ok(m.w > w0 * 1.15 && !m.dead);
  for (let i = 0; i < 10; i++) {
    step(KZ, G);
    G.p.fireT = 1e9;
  }
  assert.equal(m.dead, true);
  assert.equal(G.eb.length, 10, 'a ring of 10');
  assert.equal(G.money, 0);
  assert.equal(G.coins.length, 0);
});

test('an egg hatches three creatures after 2.8 s and leaves nothing to pay', async () => {
  const cases = [
    [0, 'kessa_beetle'],
    [7, 'nyx_wasp'],
  ];
  for (const [world, child] of cases) {
    const r = await live('egg', { world, secs: 3 });
    assert.equal(r.e.dead, true);
    assert.equal(r.G.enemies.filter((e) => e.type === child).length, 3);
    assert.equal(r.G.money, 0);
  }
});

test("every world's tower attacks in its own way; tower shots ignore the shot share", async () => {
  const cases = [
    ['kessa', (b) => b.spr === 'fx/cannonball' && b.burst === 6],
    ['ferraille', (b) => b.kind === 'shard' && b.col === '#b8ff7a'],
    ['toxa', (b) => b.grav === 620 && b.col === '#9dff3c'],
    ['glacis', (b) => b.kind === 'shard' && b.col === '#e8ffff'],
    ['fournaise', (b) => b.grav === 540 && b.spr === 'fx/cannonball'],
    ['abysse', (b) => b.home > 0 && b.col === '#4fe6e6'],
    ['zephyr', (b) => b.spr === 'pj/e_zephyr'],
    ['nyx', (b) => b.col === '#e06bff'],
  ];
  for (const [id, isTowerShot] of cases) {
    const world = ['kessa', 'ferraille', 'toxa', 'glacis', 'fournaise', 'abysse', 'zephyr', 'nyx'].indexOf(id);
    const { KZ, G } = await combatSandbox({ world, diff: 'facile' });
    G.godmode = true;
    G.p.fireT = 1e9;
    const t = KZ.spawn('tower', 700, 0, { hpMul: 1e6 });
    assert.ok(t.rad >= Math.min(0.34 * t.h, 60) - 1e-9);
    let fired = [];
    for (let i = 0; i < 60 * 5 && !fired.length; i++) {
      step(KZ, G);
      G.p.fireT = 1e9;
      fired = G.eb.filter(isTowerShot);
    }
    assert.ok(fired.length > 0, `${id} tower attack`);
  }
});
