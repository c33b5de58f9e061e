// The secondary-animation layer (KZ.life) on the whole page: the record the rigs read (smoothed
// velocity, the kick of a creature that fired and of no other), the recoil of a blow that
// settles back to rest, the break-up of a flat creature into pieces that fall and vanish
// within a fixed pool, the switch that puts the engine's own drawing back, the ship's jolt,
// and bad input that leaves no NaN behind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

async function arena({ images = () => true } = {}) {
  const sb = await gameSandbox({ seed: 5, images });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ } = sb;
  const G = KZ.G;
  KZ.newGame('normal');
  G.state = 'play';
  G.godmode = true;
  // creatures that stay where the test puts them unless the test moves them
  KZ.AI.lifeStill = () => {};
  KZ.AI.lifeFire = (e) => {
    if (e.fire) KZ.eb(e.x, e.y, -200, 0, { keep: true });
  };
  const put = (x, y, ai = 'lifeStill', type = 'kessa_jelly') => {
    const e = KZ.spawn(type, x, y);
    e.d = Object.assign({}, e.d, { ai });
    return e;
  };
  const run = (n, each) => {
    for (let i = 0; i < n; i++) {
      G.p.x = 120;
      G.p.y = 270;
      G.p.fireT = 1e9; // the ship holds its fire: what moves the creatures is the test
      KZ.playStep(1 / 60);
      if (each) each(i);
    }
  };
  return { sb, KZ, G, put, run };
}
const finite = (o) => Object.values(o).every((v) => typeof v !== 'number' || Number.isFinite(v));

test('the kick goes to the creature that fired and no other; the smoothed velocity follows the motion', async () => {
  const { KZ, put, run } = await arena();
  const still = put(500, 150, 'lifeFire');
  const gun = put(600, 300, 'lifeFire');
  const mover = put(800, 420);
  run(10);
  gun.fire = true;
  run(1);
  gun.fire = false;
  assert.equal(gun.L.kick, 1);
  assert.equal(still.L.kick, 0, 'the creature stepped before the shooter');
  assert.equal(mover.L.kick, 0, 'the creature stepped after the shooter');
  run(30);
  assert.ok(gun.L.kick < 0.01, 'the kick decays within half a second');
  // a wind-up holds until the shot, which ends it
  KZ.life.windup(gun);
  run(15);
  assert.ok(gun.L.ant > 0.5, `anticipation builds: ${gun.L.ant}`);
  gun.fire = true;
  run(1);
  gun.fire = false;
  assert.equal(gun.L.ant, 0);
  // 200 px/s to the left for a second
  run(60, () => (mover.x -= 200 / 60));
  assert.ok(Math.abs(mover.L.svx + 200) < 5, `svx ${mover.L.svx}`);
  assert.ok(Math.abs(mover.L.svy) < 1);
});

test('a blow throws the drawn body away from it, ripples it, and everything settles back to rest', async () => {
  const { KZ, G, put, run } = await arena();
  const e = put(600, 270);
  run(30);
  e.hp = 1e6;
  KZ.damageEnemy(e, 1, e.x - 40, e.y, true);
  const peak = { dx: 0 };
  run(8, () => (peak.dx = Math.max(peak.dx, KZ.life.pose(e, {}).x - e.x)));
  assert.ok(peak.dx > 2, `recoil to the right of a blow from the left: ${peak.dx}`);
  assert.ok(e.L.rip > 0, 'the ripple runs');
  // drawn in strips while it ripples
  G.state = 'play';
  const before = KZ.ctx.calls.length;
  assert.equal(KZ.life.drawEnemy(e), true);
  const strips = KZ.ctx.calls.slice(before).filter((c) => c[0] === 'drawImage').length;
  assert.ok(strips >= 8, `strips drawn: ${strips}`);
  run(150);
  const p = KZ.life.pose(e, {});
  assert.ok(Math.abs(p.x - e.x) < 0.5 && Math.abs(p.sx - 1) < 0.05 && Math.abs(p.rot) < 0.02, JSON.stringify(p));
  assert.equal(e.L.rip, 0);
});

test('a flat creature breaks into its picture pieces that fall and vanish; the pool holds its cap', async () => {
  const { KZ, put, run } = await arena();
  KZ.life.clearBits();
  const e = put(600, 200);
  run(5);
  KZ.killEnemy(e, true);
  const n = KZ.life.bits();
  assert.ok(n >= 4, `pieces thrown: ${n}`);
  run(100);
  assert.equal(KZ.life.bits(), 0, 'all gone within 1.7 s');
  // many deaths at once: the pool is full, never past it, and the game carries on
  for (let i = 0; i < 30; i++) KZ.killEnemy(put(300 + i * 10, 200), true);
  assert.equal(KZ.life.bits(), 48);
  assert.equal(KZ.life.burst(put(500, 200)), 0, 'a full pool throws nothing');
  run(120);
  assert.equal(KZ.life.bits(), 0);
  // a chapter-1 creature breaks into its own pieces, not its picture's
  const p1 = KZ.spawn('p1_gardien', 600, 200);
  assert.equal(KZ.life.burst(p1), 0);
});

test('with the layer switched off or a picture missing, the engine draws the creature; the ship keeps its bank', async () => {
  const missing = await arena({ images: () => false });
  const v = missing.put(600, 200);
  missing.run(2);
  assert.equal(missing.KZ.life.drawEnemy(v), false, 'no picture: drawn in code by the engine');
  assert.equal(missing.KZ.life.breakUp(v), 0);

  const { KZ, G, put, run } = await arena();
  const e = put(600, 200);
  run(2);
  assert.equal(KZ.life.drawEnemy(e), true);
  KZ.lifeOff = true;
  assert.equal(KZ.life.drawEnemy(e), false);
  assert.equal(KZ.life.breakUp(e), 0);
  run(3);
  assert.equal(G.p.pose.rot, G.p.tilt);
  KZ.lifeOff = false;
  // a hit jolts the ship's drawn angle, which comes back to its bank
  G.p.lastHit = G.clock;
  let most = 0;
  run(12, () => (most = Math.max(most, Math.abs(G.p.pose.rot - G.p.tilt))));
  assert.ok(most > 0.02, `jolt ${most}`);
  run(120);
  assert.ok(Math.abs(G.p.pose.rot - G.p.tilt) < 0.01);
});

test('bad input: no step, a step of NaN, a blow without a point, a record made by hand', async () => {
  const { KZ, put, run } = await arena();
  const e = put(600, 200);
  for (const dt of [0, -1, NaN, Infinity, undefined]) KZ.life.update(e, dt);
  KZ.life.hit(e);
  KZ.life.hit(e, NaN, NaN);
  KZ.life.squash(e, 'a lot');
  const bare = put(500, 300);
  bare.L = { kick: 0.5 }; // a record set by someone else keeps its values
  KZ.life.update(bare, 1 / 60);
  assert.ok(bare.L.kick > 0.4 && bare.L.sq, 'completed, not replaced');
  for (const f of [KZ.life.onSpawn, KZ.life.update, KZ.life.hit, KZ.life.windup, KZ.life.squash]) f(null);
  run(20);
  for (const x of [e, bare]) {
    assert.ok(finite(x.L) && finite(x.L.sq) && finite(x.L.re), JSON.stringify(x.L));
    assert.ok(finite(KZ.life.pose(x, {})));
  }
});
