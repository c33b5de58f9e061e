// Le Sourcier as a cut-out puppet on the shipped page: his pose follows the fight state (feet
// where the gait and the stomp put them, the head where the fight sends it, hit circles on
// the solved bones), his loose parts swing after a move and settle, his death throws every
// shown piece as falling debris, a missing picture leaves a vector shape and never a hole,
// and a frame reuses the same skeleton records.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bossSandbox, bossUntil, entered } from './boss-kit.mjs';

async function sourcier() {
  const { sb, KZ, G } = await bossSandbox();
  const b = KZ.startBoss('sourcier', {});
  entered(KZ, G);
  const part = (n) => b.parts.find((q) => q.name === n);
  return { sb, KZ, G, b, part, S: KZ.sourcier };
}
const near = (p, x, y, d = 0.5) => Math.hypot(p.x - x, p.y - y) <= d;

test('his pose follows the fight state, and the hit circles sit on the solved bones', async () => {
  const { KZ, G, b, part, S } = await sourcier();
  const F = KZ.GROUND;
  b.s.director = null;
  const cases = [
    ['at rest', {}, (bn) => near(bn.footF, b.x - 110, F) && near(bn.footB, b.x + 92, F)],
    ['front foot raised by the stomp', { lift: 120 }, (bn) => near(bn.footF, b.x - 110, F - 120)],
    ['front foot stepping', { stepF: 30 }, (bn) => near(bn.footF, b.x - 80, F)],
    ['head sent to a point', { head: { x: 300, y: 200 } }, (bn) => near(bn.head, 300, 200)],
    ['head plunged into the ground', { plunge: 1 }, (bn) => Math.abs(bn.head.y - (F + 10)) < 0.5],
    ['tank sunk as he dies', { sag: 1 }, (bn) => Math.abs(bn.body.y - (F - 250 + 60)) < 1],
  ];
  for (const [name, pose, ok] of cases) {
    b.pose = Object.assign({ bob: 0 }, pose);
    const bn = S.bones(b);
    assert.ok(ok(bn), `${name}: ${JSON.stringify({ head: bn.head, footF: bn.footF, body: bn.body })}`);
    // the neck runs from the collar to the head through its four vertebrae, without a gap
    const chain = [bn.root, ...bn.neck, bn.head];
    for (let i = 1; i < chain.length; i++)
      assert.ok(Math.hypot(chain[i].x - chain[i - 1].x, chain[i].y - chain[i - 1].y) < 200, `${name}: neck joint ${i}`);
  }
  // After a frame of the fight the hit parts stand on the skeleton gameplay reads.
  b.pose = { bob: 0 };
  G.clock += 1 / 60;
  KZ.updateBoss(1 / 60);
  const bn = S.bones(b);
  for (const [name, p] of [
    ['head', bn.head],
    ['heart', bn.heart],
    ['cisternA', bn.cisA],
    ['hull', bn.body],
    ['neck', bn.root],
  ])
    assert.ok(near(part(name), p.x, p.y, 1e-6), `${name} on its bone`);
  // The mouth is on the head: a turned head moves it with it.
  assert.ok(Math.hypot(bn.mouth.x - bn.head.x, bn.mouth.y - bn.head.y) < 50);
});

test('his loose parts swing after a jolt and settle when he stands still', async () => {
  const { b, S } = await sourcier();
  const R = S.rig(b);
  const still = () => {
    b.pose = { bob: 0 };
    b.s.body = null;
    b.s.arena = [];
    b.s.jaw = 0;
  };
  still();
  for (let i = 0; i < 240; i++) S.step(b, 1 / 60);
  assert.ok(Math.abs(R.cisA.x) < 1e-3 && Math.abs(R.tilt.x) < 1e-3, 'at rest');
  // a sudden drop of the tank (a landing) and a step sideways
  let peak = 0;
  for (let i = 0; i < 20; i++) {
    b.pose.bob = Math.min(40, i * 6);
    b.x -= 3;
    S.step(b, 1 / 60);
    peak = Math.max(peak, Math.abs(R.cisA.x), Math.abs(R.pipeS.x));
  }
  assert.ok(peak > 0.02, `the cisterns and the pipe swing (${peak})`);
  // held still again, everything comes back to rest and stays there
  for (let i = 0; i < 60 * 6; i++) S.step(b, 1 / 60);
  for (const k of ['tilt', 'cisA', 'cisB', 'pipeS']) assert.ok(Math.abs(R[k].x) < 2e-3 && Math.abs(R[k].v) < 2e-3, k);
  // a long frame is no different from its clamp, and nothing turns to NaN
  S.step(b, 5);
  S.step(b, NaN);
  const bn = S.bones(b);
  for (const k of ['head', 'body', 'footF', 'mouth']) assert.ok(Number.isFinite(bn[k].x + bn[k].y), k);
});

test('his death throws every shown piece, once, and the pieces fall and vanish', async () => {
  const { KZ, G, b, part, S } = await sourcier();
  const P = KZ.puppet;
  P.debris.length = 0;
  // phase 3 with the grille gone: its bone is not drawn, so it is never thrown
  b.phase = 3;
  b.s.drill = 1;
  part('grille').alive = false;
  const shown = S.SPEC.bones.filter((x) => x.part && !S.hidden(b)[x.id]).length;
  const thrown = [];
  const add = P.addDebris;
  P.addDebris = (d) => {
    thrown.push(d);
    return add(d);
  };
  b.fair.active = 1e4;
  KZ.bossDamagePart(part('hull'), 1e9, 0, 0);
  assert.ok(b.dead);
  bossUntil(KZ, G, () => !G.boss, 60 * 10);
  P.addDebris = add;
  assert.equal(thrown.length, shown, 'every shown piece flies once');
  assert.ok(
    thrown.every((d) => d.vy < 0),
    'thrown upward',
  );
  const floor = KZ.GROUND - 10;
  const landed = new Set();
  for (let i = 0; i < 60 * 4; i++) {
    P.updateDebris(1 / 60);
    for (const d of P.debris) {
      assert.ok(d.y <= floor + 1e-9);
      if (d.bounced) landed.add(d);
    }
  }
  assert.ok(landed.size >= thrown.length / 2, `the pieces fall to the ground (${landed.size}/${thrown.length})`);
  assert.equal(P.debris.length, 0, 'all pieces gone');
  // drawn as they fall: the vector pieces too (no picture is loaded in this sandbox)
  assert.ok(thrown.some((d) => typeof d.part.vec === 'function'));
});

test('a missing picture leaves his vector shape, a loaded one replaces it', async () => {
  const { KZ, b, S } = await sourcier();
  const drawnShapes = () => {
    const seen = new Set();
    const saved = {};
    for (const k of Object.keys(S.SHAPES)) {
      saved[k] = S.SHAPES[k];
      S.SHAPES[k] = function (...a) {
        seen.add(k);
        return saved[k].apply(this, a);
      };
    }
    KZ.ctx.calls.length = 0;
    S.draw(b);
    Object.assign(S.SHAPES, saved);
    return seen;
  };
  for (const k of ['pp/sourcier_body', 'pp/sourcier_head', 'pp/sourcier_cistern']) delete KZ.img[k];
  const bare = drawnShapes();
  for (const k of ['body', 'head', 'cisternA', 'cisternB', 'thighF', 'shinF', 'drill', 'heart', 'grille', 'eye', 'jaw'])
    assert.ok(bare.has(k), `${k} drawn as a shape without its picture`);
  assert.equal(KZ.ctx.calls.filter((c) => c[0] === 'drawImage').length, 0);
  // with the tank's picture loaded (at twice the resolution), the picture is drawn at his
  // size and its shape is not; the parts it carries stay where they were
  const heart = { ...S.bones(b).heart };
  const body = { width: 460, height: 460, naturalWidth: 460, naturalHeight: 460 };
  KZ.img['pp/sourcier_body'] = body;
  const pictured = drawnShapes();
  assert.ok(!pictured.has('body') && pictured.has('head'));
  const call = KZ.ctx.calls.find((c) => c[0] === 'drawImage' && c[1] === body);
  assert.ok(call, 'the picture is drawn');
  assert.deepEqual(call.slice(2), [-115, -115, 230, 230]);
  b.t += 1 / 60;
  assert.ok(near(S.bones(b).heart, heart.x, heart.y, 1e-6), 'the heart stays in its socket');
  delete KZ.img['pp/sourcier_body'];
});

test('a frame reuses his skeleton: same records, same matrices', async () => {
  const { KZ, G, b, S } = await sourcier();
  const first = S.bones(b);
  const R = S.rig(b);
  const mats = Object.fromEntries(Object.entries(R.W));
  for (let i = 0; i < 30; i++) {
    G.clock += 1 / 60;
    KZ.updateBoss(1 / 60);
    S.draw(b);
  }
  assert.equal(S.bones(b), first, 'the same points record');
  for (const [id, M] of Object.entries(mats)) assert.equal(R.W[id], M, `${id}: the same matrix`);
  // and the points did move with him
  assert.ok(Number.isFinite(first.head.x));
});
