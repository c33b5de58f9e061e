// The gun-effect layer: shots tagged and tuned by the effects relics and the workshop give a
// gun, hit-time effects on every tagged hit, one critical roll per hit whatever gives the
// chance, inner damage (burn ticks, ricochets, exploding kills) never tuned twice, and the
// per-gun records. The effect sources are stood in for by small objects on KZ.relics.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { weaponSandbox, step, dummy } from './weapons-kit.mjs';

const near = (a, b, eps = 1e-6) => Math.abs(a - b) <= eps * Math.max(1, Math.abs(b));

// A run whose main gun has `gun` effects (and `crit` from the relics' own keys).
async function withFx(gunFx = {}, { crit = 0, load = {}, gun = 'petoire' } = {}) {
  const w = await weaponSandbox({ gun, load });
  w.KZ.relics = { gunFx: () => gunFx, fxOf: () => ({ crit }) };
  return w;
}
// One shot of the main gun, settled: its projectiles.
function fire(w, ship = w.G.p) {
  const n0 = w.G.pb.length;
  w.KZ.shoot(ship);
  w.KZ.gunfx.settle();
  return w.G.pb.slice(n0);
}
// A hit of bullet b on creature e through the damage door, as the bullet update makes it.
function hit(w, b, e, dmg = b.dmg) {
  w.G._srcB = b;
  try {
    w.KZ.damageEnemy(e, dmg, e.x, e.y, true);
  } finally {
    w.G._srcB = null;
  }
}

test('a settled shot carries its gun, owner and effects: damage, size, speed, life, pierce', async () => {
  const plain = fire(await withFx({}))[0];
  const w = await withFx({ dmg: 0.5, size: 0.25, speed: 0.2, life: 0.5, pierce: 1.6 });
  const b = fire(w)[0];
  assert.equal(b.wid, 'petoire');
  assert.equal(b.wown, 'me');
  assert.ok(near(b.dmg, plain.dmg * 1.5));
  assert.ok(near(b.r, plain.r * 1.25));
  assert.ok(near(Math.hypot(b.vx, b.vy), Math.hypot(plain.vx, plain.vy) * 1.2));
  assert.ok(near(b.life, plain.life * 1.5));
  assert.equal(b.pierce, plain.pierce + 1, 'pierce counts whole creatures');
  assert.ok(b.hit && typeof b.hit.has === 'function', 'a piercing bullet remembers whom it hit');
  // Settling twice never tunes twice.
  w.KZ.gunfx.settle();
  assert.ok(near(b.dmg, plain.dmg * 1.5));
});

test('the perforating ammunition adds a pierce; the rate bonus shortens the interval the gun set', async () => {
  const base = fire(await withFx({}))[0];
  const perfor = fire(await withFx({}, { load: { perfor: true } }))[0];
  assert.equal(perfor.pierce, base.pierce + 1);

  const timers = [];
  for (const rate of [0, 1]) {
    const w = await withFx(rate ? { rate } : {});
    w.G.p.fireT = 0.2;
    fire(w);
    timers.push(w.G.p.fireT);
  }
  assert.ok(near(timers[1], timers[0] / 2), `${timers}`);
});

test("perforating rounds halve their damage at each creature beyond the gun's own pierce, three times at most", async () => {
  // Each creature takes the hit the bullet update would give it, in order along its path.
  const damages = async (am) => {
    const w = await withFx({ pierce: 5 }, { load: { att: { petoire: { m: null, r: null, c: null, a: am } } } });
    w.G.owned.attach = am ? [am] : [];
    const b = fire(w)[0];
    const out = [];
    for (let i = 0; i < 6; i++) {
      const e = dummy(w, 500 + 30 * i, 100, { hp: 1e6 });
      hit(w, b, e);
      out.push(1e6 - e.hp);
      (b.hit || (b.hit = new Set())).add(e);
    }
    return out;
  };
  const plain = await damages(null);
  const perfor = await damages('perfor');
  const share = perfor.map((d, i) => d / perfor[0] / (plain[i] / plain[0]));
  for (const [i, want] of [1, 0.5, 0.25, 0.125, 0.125, 0.125].entries())
    assert.ok(near(share[i], want), `creature ${i + 1}: ${share[i]}`);
});

test('one critical roll per hit: relic, gun and sight chances add up, the hit is ×2.2 once', async () => {
  for (const [what, gunCrit, relicCrit, load, want] of [
    ['no chance', 0, 0, {}, 1],
    ['gun key alone', 1, 0, {}, 2.2],
    ['relics and gun both certain', 1, 1, {}, 2.2],
    ['relic chance plus thermal sight', 0, 0.95, { thermo: true }, 2.2],
  ]) {
    const w = await withFx({ crit: gunCrit }, { crit: relicCrit, load });
    const e = dummy(w, 500, 270);
    const b = fire(w)[0];
    const hp0 = e.hp;
    hit(w, b, e, 10);
    assert.ok(near(hp0 - e.hp, 10 * want), `${what}: ${hp0 - e.hp}`);
  }
});

test('marks, frost and execution raise later hits; inner damage is never tuned again', async () => {
  const w = await withFx({ mark: 0.5, frost: 1 });
  const { G } = w;
  const e = dummy(w, 500, 270);
  const [b] = fire(w);
  hit(w, b, e, 10);
  assert.ok(e.slowT >= 2 - 1e-9, 'frost slows for two seconds');
  let hp = e.hp;
  hit(w, b, e, 10);
  assert.ok(near(hp - e.hp, 10 * 1.5 * 1.12), `marked and frozen: ${hp - e.hp}`);
  // A longer slow is never shortened.
  e.slowT = 5;
  hit(w, b, e, 10);
  assert.equal(e.slowT, 5);
  // Inner damage (as a burn tick or ricochet makes it) gets no mark, frost or crit.
  hp = e.hp;
  w.KZ.gunfx.inner(() => w.KZ.damageEnemy(e, 10, e.x, e.y, false));
  assert.ok(near(hp - e.hp, 10));
  // Three seconds on, the mark is gone.
  G.clock += 3.1;
  e.slowT = 0;
  hp = e.hp;
  hit(w, b, e, 10);
  assert.ok(near(hp - e.hp, 10), 'mark expired, slow over');

  const x = await withFx({ exec: 0.4 });
  const weak = dummy(x, 500, 270, { hp: 100 });
  weak.maxHp = 1000;
  const [xb] = fire(x);
  hit(x, xb, weak, 10);
  assert.ok(near(100 - weak.hp, 14), 'under 40 % of its hit points: +40 %');
});

test('burn: the pool ticks through the damage door over two seconds and is never crit', async () => {
  const w = await withFx({ burn: 0.5, crit: 0 });
  const e = dummy(w, 500, 270);
  const [b] = fire(w);
  hit(w, b, e, 20);
  const hp = e.hp;
  w.KZ.relics.fxOf = () => ({ crit: 1 }); // ticks must not roll it
  for (let i = 0; i < 150; i++) w.KZ.updateEnemies(1 / 60);
  assert.ok(near(hp - e.hp, 10, 1e-3), `burned ${hp - e.hp}`);
  assert.equal(e.gfxBurn, 0);
});

test('a ricochet strikes the nearest other creature once per projectile; a kill can burst', async () => {
  const w = await withFx({ ric: 0.3 });
  const a = dummy(w, 500, 270);
  const near1 = dummy(w, 560, 270);
  const far = dummy(w, 800, 270);
  const [b] = fire(w);
  const h0 = [near1.hp, far.hp];
  hit(w, b, a, 10);
  hit(w, b, a, 10);
  assert.ok(near(h0[0] - near1.hp, 3), `ricochet ${h0[0] - near1.hp}`);
  assert.equal(far.hp, h0[1]);

  const x = await withFx({ boom: 1 });
  const victim = dummy(x, 500, 270, { hp: 5 });
  const close = dummy(x, 540, 270);
  const away = dummy(x, 760, 270);
  const [xb] = fire(x);
  const c0 = [close.hp, away.hp];
  hit(x, xb, victim, 10);
  assert.ok(victim.dead);
  assert.ok(close.hp < c0[0], 'the neighbour within 80 px is hurt');
  assert.ok(c0[0] - close.hp <= 110 + 1e-9, 'at most 110');
  assert.equal(away.hp, c0[1]);
});

test('through real frames: tagged bullets pierce, hit and fill the per-gun records; arm 3 counts apart', async () => {
  const w = await withFx({ pierce: 1 }, { load: { w3: 'p_pulse', w2: 'p_vent' } });
  const { KZ, G } = w;
  const a = dummy(w, 420, G.p.y, { hp: 1e6 });
  const b2 = dummy(w, 470, G.p.y, { hp: 1e6 });
  step(w, 40);
  const s = KZ.gunfx.stats.petoire;
  assert.ok(s && s.shots > 0 && s.hits > 0 && s.dmg > 0, JSON.stringify(s));
  assert.ok(a.hp < 1e6 && b2.hp < 1e6, 'one bullet passes through the first creature to the second');
  KZ.armShot(G.p, 3, 'p_pulse');
  KZ.gunfx.settle();
  assert.ok(KZ.gunfx.stats['3:p_pulse'].shots >= 1);
  assert.equal(G.pb[G.pb.length - 1].arm3, 'p_pulse');
  // Damage dealt outside a gun's firing call (a ram) belongs to no gun.
  const before = JSON.stringify(KZ.gunfx.stats);
  const c = dummy(w, 600, 100);
  KZ.damageEnemy(c, 5, c.x, c.y, true);
  assert.equal(JSON.stringify(KZ.gunfx.stats), before);
});

test('homing bullets turn towards a creature ahead within the cone, not one behind', async () => {
  const w = await withFx({ trace: 1 });
  const { G } = w;
  const [b] = fire(w);
  b.x = 300;
  b.y = 270;
  b.vx = 800;
  b.vy = 0;
  dummy(w, 600, 380); // ahead, about 20° down
  dummy(w, 150, 270); // behind
  for (let i = 0; i < 6; i++) w.KZ.updateBullets(1 / 60);
  assert.ok(b.vy > 0, `turned down: vy ${b.vy}`);
  assert.ok(near(Math.hypot(b.vx, b.vy), 800, 1e-6), 'speed kept');
  assert.ok(G.pb.includes(b) || b.dead);
});
