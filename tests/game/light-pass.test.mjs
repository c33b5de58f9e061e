// The night light pass and the cartoon explosions, on the whole page in the sandbox.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

const DT = 1 / 60;

// A round of Kessa in play (god mode), with the explosion layer's pool empty.
async function night(url = '') {
  const sb = await gameSandbox({ url: `?start=0,1&god=1${url}`, size: [960, 540] });
  await sb.until(() => sb.G.state === 'play', 120);
  const { KZ, G } = sb;
  for (const k of ['eb', 'pb', 'enemies', 'fx', 'coins', 'rockets']) G[k].length = 0;
  KZ.boomfx.update(10); // let anything alive die
  return { sb, KZ, G };
}

test('a boss-sized blast bursts at once, chains up to four more, and ends with a big one at 0.86 s', async () => {
  const { KZ, G } = await night();
  KZ.boomfx.explode(500, 250, 3.2);
  const st = KZ.boomfx.state();
  assert.ok(st.counts[0] >= 1, 'a starburst at once');
  assert.equal(st.pending.length, 5);
  const chain = st.pending.filter((p) => !p.fin);
  for (const [i, p] of chain.entries())
    assert.ok(Math.abs(p.t - 0.17 * (i + 1)) <= 0.04 + 1e-9, `blast ${i} at ${p.t}`);
  const last = st.pending.find((p) => p.fin);
  assert.equal(last.t, 0.86);
  assert.ok(Math.abs(last.k - Math.min(2.15, 0.72 * 3.2)) < 1e-9);
  let t = 0,
    lastFiredAt = null;
  G.shake = 0;
  while (t < 1) {
    KZ.boomfx.update(DT);
    t += DT;
    if (lastFiredAt === null && !KZ.boomfx.state().pending.some((p) => p.fin)) lastFiredAt = t;
  }
  assert.ok(lastFiredAt >= 0.86 - 1e-9 && lastFiredAt < 0.86 + DT + 1e-9, `the last blast fired at ${lastFiredAt}`);
  assert.equal(KZ.boomfx.state().pending.length, 0);
});

test('with the pool full, a new light replaces the most spent one, never a fresh one', async () => {
  const { KZ } = await night();
  const L = KZ.light;
  L.T.n = 0;
  // 72 lights of one second, added 0.01 s apart: the first is the most spent.
  for (let i = 0; i < 72; i++) {
    L.add(10 + i, 100, 50, 'fire', 1, 1);
    L.tick(0.01);
  }
  assert.equal(L.T.n, 72);
  const slot = L.add(999, 100, 50, 'cyan', 1, 1);
  assert.equal(slot, 0, 'the oldest light gave its place');
  assert.equal(L.T.x[0], 999);
  assert.equal(L.T.n, 72);
  // A short light that is nearly spent goes before an older long one.
  L.T.life[40] = 0.3;
  assert.equal(L.add(777, 100, 50, 'cyan', 1, 1), 40);
});

test('a creature hit every frame makes at most one impact every 0.07 s', async () => {
  const { KZ } = await night();
  const e = KZ.spawn('p1_skimmer', 600, 200) || KZ.spawn('kessa_jelly', 600, 200);
  e.hp = e.maxHp = 1e9;
  let impacts = 0;
  const add = KZ.light.add;
  KZ.light.add = (...a) => {
    if (a[2] === 32 && a[3] === 'cyanw') impacts++;
    return add(...a);
  };
  for (let i = 0; i < 60; i++) {
    KZ.damageEnemy(e, 1, e.x, e.y);
    KZ.boomfx.update(DT);
  }
  KZ.light.add = add;
  // One second of hits: one impact, then one every 0.07 s at most (5 frames at 60 per second).
  assert.ok(impacts >= 10 && impacts <= 13, `${impacts} impacts`);
});

test('the frame collects at most 120 lights (48 with low effects), enemy shots always first', async () => {
  for (const [quality, cap] of [
    ['high', 120],
    ['low', 48],
  ]) {
    const { sb, KZ, G } = await night();
    KZ.opts.set('quality', quality);
    for (let i = 0; i < 40; i++) KZ.spawnBullet ? KZ.spawnBullet(300 + i * 10, 100) : null;
    G.eb.length = 0;
    for (let i = 0; i < 200; i++) G.eb.push({ x: 100 + i * 4, y: 200, vx: -100, vy: 0, r: 7, col: '#ff7a2a' });
    for (let i = 0; i < 100; i++) KZ.light.add(200 + i, 300, 40, 'fire', 1, 5);
    KZ.light.draw();
    const n = KZ.light.state().frame;
    assert.equal(n, cap, `${quality}: ${n} lights`);
    // Every slot went to an enemy shot first: with 200 shots none is left for the rest.
    assert.ok(
      G.eb.every((b, i) => i >= cap || b._lit),
      `${quality}: enemy shots are collected before anything else`,
    );
    sb.frame();
  }
});

test('explosions, impacts and their update never touch the game random stream', async () => {
  const { sb, KZ } = await night();
  sb.run('Math.random = () => { throw new Error("Math.random called"); };');
  KZ.boomfx.explode(400, 300, 1);
  KZ.boomfx.explode(400, 470, 2.5, { metal: true });
  KZ.boomfx.impact(300, 200, true);
  for (let i = 0; i < 120; i++) KZ.boomfx.update(DT);
  KZ.boomfx.drawUnder(KZ.ctx);
  KZ.boomfx.drawOver(KZ.ctx);
});

test('calm: lights are softened and capped, no white flash, no decor patches', async () => {
  const { KZ } = await night();
  KZ.opts.set('calm', true);
  KZ.light.T.n = 0;
  KZ.light.add(100, 100, 400, 'fire', 1, 1);
  assert.ok(Math.abs(KZ.light.T.k[0] - 0.45) < 1e-6);
  assert.equal(KZ.light.T.r[0], 190);
  KZ.light.T.n = 0;
  KZ.boomfx.explode(500, 200, 1);
  // The fire light only: no 'flash' (its sprite is the flash colour's).
  const rims = Array.from(KZ.light.T.rim.slice(0, KZ.light.T.n));
  assert.equal(KZ.light.T.n, 1, `one light, got ${rims}`);
  assert.ok(KZ.light.T.k[0] <= 0.32 + 1e-6);
});

test('the night grade cuts its holes in screen space through the camera transform', async () => {
  const { KZ, G } = await night();
  G.eb.length = 0;
  G.pb.length = 0;
  G.coins.length = 0;
  KZ.light.T.n = 0;
  KZ.light.add(400, 200, 100, 'fire', 1, 10, 1);
  KZ.light.tick(0.06); // past the ease-in: a full-strength hole
  const ctx = KZ.ctx;
  const moved = new Proxy(ctx, {
    get(t, k) {
      if (k === 'getTransform') return () => ({ a: 2, b: 0, c: 0, d: 2, e: -100, f: 40 });
      const v = t[k];
      return typeof v === 'function' ? v.bind(t) : v;
    },
    set(t, k, v) {
      t[k] = v;
      return true;
    },
  });
  KZ.ctx = moved;
  try {
    KZ.light.draw();
  } finally {
    KZ.ctx = ctx;
  }
  const q = KZ.light.state().quarter;
  const holes = q.getContext('2d').calls.filter((c) => c[0] === 'drawImage' && c.length === 6);
  // Screen x of the light: 2 × 400 − 100 = 700, y: 2 × 200 + 40 = 440; a quarter of that.
  const hole = holes.find((c) => Math.abs(c[2] + c[4] / 2 - 175) < 0.5 && Math.abs(c[3] + c[5] / 2 - 110) < 0.5);
  assert.ok(
    hole,
    `a hole centred at (175, 110) in the quarter canvas: ${JSON.stringify(holes.map((c) => c.slice(2, 6)))}`,
  );
});

test('floating texts are drawn once per frame, after the light pass', async () => {
  const { sb, KZ, G } = await night();
  G.texts.push({ s: 'UNIQUE-42', x: 300, y: 200, vy: 0, life: 1, age: 0.5, size: 20, col: '#fff' });
  const ctx = sb.ctx;
  ctx.clearCalls();
  sb.frame();
  const calls = ctx.calls;
  const texts = calls.filter((c) => c[0] === 'fillText' && String(c[1]) === 'UNIQUE-42');
  assert.equal(texts.length, 1, 'drawn exactly once');
  // After the grade's full-screen stretch of the quarter canvas.
  const grade = calls.findIndex((c) => c[0] === 'drawImage' && c[1] === KZ.light.state().quarter);
  assert.ok(grade >= 0 && calls.indexOf(texts[0]) > grade, 'over the night grade');
});

test('light=0 leaves the pass out and explosions fall back to the game effects', async () => {
  const sb = await gameSandbox({ url: '?light=0' });
  assert.equal(sb.KZ.light, undefined);
  assert.equal(sb.KZ.boomfx, undefined);
  sb.KZ.fx.boom(300, 200, 1);
  assert.ok(sb.KZ.G.fx.length > 0);
});

test('each mode keeps to its limits: low effects, calm and quiet', async () => {
  // Ten big blasts at once fill every kind of particle up to its cap.
  const blasts = (KZ) => {
    for (let i = 0; i < 10; i++) KZ.boomfx.explode(300 + 20 * i, 200, 2, { metal: true });
  };
  const CAPS = [5, 32, 30, 18, 28, 26, 6, 10];
  for (const { name, opts, caps, grade, sparks, embers } of [
    { name: 'high', opts: {}, caps: CAPS, grade: true, sparks: true, embers: true },
    {
      name: 'low',
      opts: { quality: 'low' },
      caps: CAPS.map((c) => c >> 1),
      grade: false,
      sparks: false,
      embers: false,
    },
    { name: 'calm', opts: { calm: true }, caps: CAPS, grade: true, sparks: false, embers: true },
  ]) {
    const { KZ, G } = await night();
    for (const [k, v] of Object.entries(opts)) KZ.opts.set(k, v);
    blasts(KZ);
    const { counts, live } = KZ.boomfx.state();
    assert.ok(live <= KZ.boomfx.room(), `${name}: ${live} particles for a room of ${KZ.boomfx.room()}`);
    if (name === 'low') assert.ok(KZ.boomfx.room() <= 60, `${name}: room ${KZ.boomfx.room()}`);
    counts.forEach((n, k) => assert.ok(n <= caps[k], `${name}: kind ${k} has ${n} > ${caps[k]}`));
    assert.equal(counts[4] > 0, sparks, `${name}: sparks`);
    assert.equal(counts[5] > 0, embers, `${name}: embers`);
    // The grade: the quarter canvas is stretched over the screen, or not at all.
    KZ.boomfx.update(10);
    const ctx = KZ.ctx;
    ctx.clearCalls();
    KZ.light.draw();
    const q = KZ.light.state().quarter;
    const stretched = ctx.calls.some((c) => c[0] === 'drawImage' && q && c[1] === q);
    assert.equal(stretched, grade, `${name}: night grade`);
    // Ambient embers of the fight: none with low effects, slower with calm, at most 16.
    G.enemies.push({ x: 800, y: 200, hp: 1, dead: false });
    for (let i = 0; i < 60 * 8; i++) KZ.boomfx.update(DT);
    const amb = KZ.boomfx.state().counts[5];
    if (name === 'low') assert.equal(amb, 0, 'low: no ambient embers');
    else assert.ok(amb > 0 && amb <= 16, `${name}: ${amb} ambient embers`);
    G.enemies.length = 0;
  }
});

test('the other live objects shrink the particle room, never below 24', async () => {
  const { KZ, G } = await night();
  for (let i = 0; i < 150; i++) G.fx.push({ k: 'smoke', x: 0, y: 0, life: 10, max: 10, dead: false });
  KZ.boomfx.update(DT);
  assert.equal(KZ.boomfx.room(), 218 - G.fx.length);
  for (let i = 0; i < 100; i++) G.eb.push({ x: -500, y: 0, vx: 0, vy: 0, r: 7 });
  KZ.boomfx.explode(400, 200, 4.5);
  assert.equal(KZ.boomfx.room(), 24);
  assert.ok(KZ.boomfx.count() <= 24, `${KZ.boomfx.count()} particles`);
});

test('bad input to the pass is ignored without using a slot or breaking a colour', async () => {
  const { KZ } = await night();
  const L = KZ.light;
  L.T.n = 0;
  for (const [x, y, r, k] of [
    [NaN, 0, 40, 1],
    [0, Infinity, 40, 1],
    [0, 0, -5, 1],
    [0, 0, 40, 0],
    [0, 0, 'big', 1],
  ])
    assert.equal(L.add(x, y, r, 'fire', k), -1, `add(${x}, ${y}, ${r}, ${k})`);
  assert.equal(L.T.n, 0);
  for (const [c, rgb] of [
    ['#ff8000', [255, 128, 0]],
    ['#f80', [255, 136, 0]],
    ['12, 34,56', [12, 34, 56]],
    ['moon', [150, 186, 230]],
    ['#ggg', [255, 92, 44]],
    ['300,0,0', [255, 0, 0]],
    [null, [255, 92, 44]],
    [{}, [255, 92, 44]],
  ])
    assert.deepEqual(Array.from(L.colour(c)), rgb, String(c));
  KZ.boomfx.explode(NaN, 100, 1);
  KZ.boomfx.impact(100, undefined);
  assert.equal(KZ.boomfx.count(), 0);
  assert.equal(L.T.n, 0);
  // A life too short or missing: at least 0.02 s, else the default.
  for (const [life, want] of [
    [0, 0.02],
    [-3, 0.02],
    [undefined, 0.15],
    ['x', 0.15],
  ]) {
    const i = L.add(10, 10, 40, 'fire', 1, life);
    assert.ok(Math.abs(L.T.life[i] - want) < 1e-6, `life ${life} → ${L.T.life[i]}`);
  }
  L.T.n = 0;
  // A size out of range is clamped, not refused: a huge one is a boss blast, a tiny one a pop.
  KZ.boomfx.explode(300, 200, 1e9);
  assert.equal(KZ.boomfx.state().pending.length, 5);
  KZ.boomfx.update(10);
  L.T.n = 0;
  KZ.boomfx.explode(300, 200, 0);
  assert.equal(KZ.boomfx.state().pending.length, 0);
  assert.equal(L.T.r[0], 90 + 105 * 0.4, 'the smallest blast');
});

test('the second ship of local co-op is lit like the first', async () => {
  const { KZ, G } = await night();
  KZ.light.T.n = 0;
  G.p2 = { ...G.p, x: 200, y: 400, dead: false, eng: [[0.03, 0.5, 0.1]] };
  try {
    KZ.light.draw();
    const holes = KZ.light.state().frame;
    G.p2.dead = true;
    KZ.light.draw();
    assert.equal(holes - KZ.light.state().frame, 2, 'a hole and a reactor light for the second ship');
  } finally {
    delete G.p2;
  }
});

test('with the glint layer on, its values apply and it collects the shots itself', async () => {
  const { KZ, G } = await night();
  const seen = { collect: 0, draw: 0, wave: 0, flare: 0 };
  KZ.glint = { on: true, lod: 1 };
  for (const k of Object.keys(seen)) KZ.glint[k] = () => seen[k]++;
  try {
    const L = KZ.light;
    for (const glint of [false, true]) {
      KZ.glint.on = glint;
      L.T.n = 0;
      KZ.boomfx.explode(500, 200, 1);
      const k = Array.from(L.T.k.slice(0, L.T.n));
      const spill = Array.from(L.T.spill.slice(0, L.T.n));
      if (glint) {
        assert.equal(L.T.n, 3, 'fire, white-hot flash and the glint flash');
        assert.ok(Math.abs(k[0] - 0.86) < 1e-6 && spill[2] === 0, `${k} / ${spill}`);
      } else {
        assert.equal(L.T.n, 2, 'fire and white-hot flash');
        assert.ok(Math.abs(k[0] - 0.78) < 1e-6);
      }
      L.T.n = 0;
      KZ.boomfx.impact(300, 200, true);
      assert.equal(L.T.r[0], glint ? 54 : 32);
    }
    KZ.glint.on = true;
    L.T.n = 0;
    KZ.light.draw();
    const without = KZ.light.state().frame;
    G.pb.push({ x: 300, y: 200, r: 4, vx: 900, vy: 0 });
    G.coins.push({ x: 320, y: 220 });
    KZ.light.draw();
    assert.equal(KZ.light.state().frame, without, 'the pass leaves the shots and coins to the glint layer');
    KZ.glint.on = false;
    KZ.light.draw();
    assert.equal(KZ.light.state().frame, without + 2, 'without it, the pass lights them');
    assert.ok(seen.collect > 0 && seen.draw > 0 && seen.wave > 0 && seen.flare > 0, JSON.stringify(seen));
  } finally {
    delete KZ.glint;
  }
});

test('a red light on the ship when its hull or a shield drops, none when the hit is refused', async () => {
  const { KZ, G } = await night();
  G.godmode = false;
  const p = G.p;
  const p2 = { ...p, x: 150, y: 420, hs: 0, shieldOn: false, inv: 0, dead: false, on: true };
  const reds = () => Array.from(KZ.light.T.r.slice(0, KZ.light.T.n)).filter((r) => r === 130).length;
  for (const [what, ship, set, want] of [
    ['hull', p, () => Object.assign(p, { inv: 0, hs: 0, shieldOn: false }), 1],
    ['shield', p, () => Object.assign(p, { inv: 0, hs: 0, shieldOn: true }), 1],
    ['second ship (shared hull)', p2, () => Object.assign(p2, { inv: 0 }), 1],
    ['invulnerable', p, () => Object.assign(p, { inv: 1, hs: 0, shieldOn: false }), 0],
  ]) {
    G.p2 = p2;
    set();
    p.hp = p.maxHp = 1000;
    KZ.light.T.n = 0;
    KZ.hurtPlayer(10, 'shot', ship);
    assert.equal(reds(), want, what);
    if (want) assert.equal(KZ.light.T.x[0], ship.x, `${what}: on the ship that was hit`);
  }
  delete G.p2;
});

test('decor: combat spill from wide lights, no patches with calm, nothing moves with low effects', async () => {
  const { KZ } = await night();
  const L = KZ.light;
  const decorCalls = () => {
    KZ.ctx.clearCalls();
    L.decor();
    return KZ.ctx.calls.filter((c) => c[0] === 'drawImage' || c[0] === 'fillRect').map((c) => c.slice(2).join());
  };
  L.T.n = 0;
  L.add(300, 200, 60, 'fire', 1, 1); // too small to spill
  L.add(400, 200, 100, 'fire', 1, 1, 1, 0); // asked not to spill
  L.add(500, 200, 100, 'fire', 1, 1); // spills
  L.tick(0.1);
  decorCalls();
  const cb = L.combat();
  assert.equal(cb.n, 1);
  assert.deepEqual([cb.x[0], cb.r[0]], [500, 170]);
  const patch = (calls) => calls.some((c) => c.startsWith(`${500 - 170},${200 - 170}`));
  assert.ok(patch(decorCalls()), 'a warm patch on the decor');
  KZ.opts.set('calm', true);
  assert.ok(!patch(decorCalls()), 'no patch with calm');
  assert.equal(L.combat().n, 1, 'the backdrop still gets its combat light');
  KZ.opts.set('calm', false);
  // Motes and moon patches drift with time, except with low effects.
  for (const [quality, still] of [
    ['high', false],
    ['low', true],
  ]) {
    KZ.opts.set('quality', quality);
    L.T.n = 0;
    const a = decorCalls();
    L.tick(0.5);
    const b = decorCalls();
    assert.equal(JSON.stringify(a) === JSON.stringify(b), still, `${quality}: the decor ${still ? 'stays' : 'moves'}`);
  }
});
