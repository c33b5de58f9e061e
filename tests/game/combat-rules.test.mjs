// Combat rules on the real modules: spawn toughness, kill money, the hull's damage chain,
// invulnerability, splits, contact and ramming, enemy shot share, coins.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { combatSandbox, step, steps } from './combat-kit.mjs';

const near = (a, b, eps = 1e-3, msg) => assert.ok(Math.abs(a - b) < eps, `${msg || ''} ${a} ≉ ${b}`);

test('spawn hit points follow the catalogue, difficulty, round and world factors', async () => {
  const { KZ, G } = await combatSandbox();
  G.hpScale = 1;
  const e = KZ.spawn('p1_skimmer', 900, 200);
  near(e.hp, 33 * 0.8625 * 0.8 * 0.88, 1e-9);
  near(e.hp, 20.04, 0.01);
  assert.equal(e.maxHp, e.hp);
  G.hpScale = 1 + 0.07 * 2;
  near(KZ.spawn('p1_skimmer', 900, 200).hp, 20.04 * 1.14, 0.01);
  G.diff = KZ.DIFF.hard;
  G.hpScale = 1;
  near(KZ.spawn('p1_skimmer', 900, 200, { hpMul: 1.25 }).hp, 20.04 * 1.3 * 1.25, 0.01);
  assert.equal(KZ.spawn('no_such_creature', 0, 0), null);
});

test('a creature whose sprite is missing keeps a sane size and position', async () => {
  const { KZ, G } = await combatSandbox();
  for (const id of ['p1_scorpion', 'glacis_crab', 'toxa_slime', 'kessa_worm', 'tower', 'egg']) {
    const e = KZ.spawn(id, 900, 200);
    assert.ok(Number.isFinite(e.h) && e.h > 0, `${id} height ${e.h}`);
    assert.ok(Number.isFinite(e.y), `${id} y ${e.y}`);
    if (e.d.ground && e.d.ai !== 'popper' && e.d.ai !== 'tower') near(e.y + e.h / 2, KZ.GROUND, 1e-9, id);
  }
  const popper = G.enemies.find((e) => e.type === 'kessa_worm');
  assert.equal(popper.buried, true, 'a popper starts buried');
  steps(KZ, G, 120);
  for (const e of G.enemies) assert.ok(Number.isFinite(e.x) && Number.isFinite(e.y), e.type);
});

test('a kill pays 40 % at once and drops 60 % in coins', async () => {
  const { KZ, G } = await combatSandbox();
  const e = KZ.spawn('p1_gardien', 500, 200);
  KZ.killEnemy(e);
  assert.equal(G.money, 11);
  assert.equal(G.roundCash, 11);
  assert.equal(G.coins.length, 2);
  for (const c of G.coins) near(c.v, 8.556, 1e-9);
  assert.equal(G.stats.kills, 1);
  KZ.killEnemy(e);
  assert.equal(G.money, 11, 'a second kill of a dead creature does nothing');
  KZ.damageEnemy(e, 50);
  assert.equal(G.stats.kills, 1);
  // picking the coins up pays their rounded value
  G.p.x = 500;
  G.p.y = 200;
  for (const c of G.coins) {
    c.x = 500;
    c.y = 200;
    c.vx = c.vy = 0;
  }
  KZ.updateCoins(1 / 60);
  assert.equal(G.money, 11 + 9 + 9);
  assert.equal(G.roundCash, 29);
  assert.equal(G.stats.coins, 2);
});

test('world money factor and small copies lower the bounty', async () => {
  const { KZ, G } = await combatSandbox({ world: 1 });
  KZ.killEnemy(KZ.spawn('ferraille_heli', 500, 200));
  const value = 26 * 0.62 * 0.85;
  assert.equal(G.money, Math.round(value * 0.4));
  const small = KZ.spawn('ferraille_heli', 500, 200, { small: true });
  near(small.bounty, 26 * 0.4, 1e-9);
});

test('a creature leaving the screen pays nothing', async () => {
  const { KZ, G } = await combatSandbox();
  const e = KZ.spawn('p1_libellule', -150, 300);
  G.p.y = 100;
  steps(KZ, G, 30);
  assert.equal(e.dead, true);
  assert.equal(G.enemies.length, 0);
  assert.equal(G.money, 0);
  assert.equal(G.coins.length, 0);
  assert.equal(G.stats.kills, 0);
});

test('the hit chain: plate, then two hull shields, then the hull', async () => {
  const { KZ, G } = await combatSandbox();
  G.load.shield = true;
  KZ.applyLoadout();
  const p = G.p;
  p.hsMax = 2;
  p.hs = 2;
  p.inv = 0;
  const full = p.hp;
  const seen = [];
  for (let i = 0; i < 4; i++) {
    KZ.hurtPlayer(10);
    seen.push([p.shieldOn, p.hs, Math.round(p.hp * 100) / 100, Math.round(p.inv * 100) / 100]);
    p.inv = 0;
  }
  assert.deepEqual([...seen].slice(0, 3), [
    [false, 2, full, 0.6],
    [false, 1, full, 0.6],
    [false, 0, full, 0.6],
  ]);
  // NORMAL 0.78, world 0, hull armour 1.2^0.6, the plate's own pressure (tier 0.32), and
  // the fairness layer's weight of a hit with no boss (0.8)
  near(full - p.hp, 10 * 0.78 * Math.pow(1.2, 0.6) * (1 + 0.16 * 0.32) * 0.8, 1e-9);
  assert.equal(KZ.shieldCount(p), 0);
  assert.equal(G.stats.hits, 1);
  assert.ok(G.texts.some((t) => t.s === 'PLAQUE !') && G.texts.some((t) => t.s === 'BOUCLIER !'));
  // invulnerable ships and god mode take nothing
  const hp = p.hp;
  p.inv = 0.3;
  KZ.hurtPlayer(50);
  assert.equal(p.hp, hp);
  p.inv = 0;
  G.godmode = true;
  KZ.hurtPlayer(50);
  assert.equal(p.hp, hp);
});

test('invulnerability after a hull hit by hit kind and difficulty', async () => {
  const cases = [
    ['normal', undefined, 0.4],
    ['normal', 'beam', 1.0],
    ['facile', undefined, 0.72],
    ['facile', 'beam', 1.8],
  ];
  for (const [diff, src, inv] of cases) {
    const { KZ, G } = await combatSandbox({ diff });
    G.p.inv = 0;
    KZ.hurtPlayer(5, src);
    near(G.p.inv, inv, 1e-9, `${diff} ${src}`);
  }
});

test('a hit that empties the hull destroys both ships and starts the countdown', async () => {
  const { KZ, G } = await combatSandbox();
  G.coop = true;
  KZ.ensureP2();
  KZ.coopReset();
  G.p.inv = 0;
  G.p.hp = 1;
  KZ.hurtPlayer(40);
  assert.equal(G.p.hp, 0);
  assert.equal(G.p.dead, true);
  assert.equal(G.p2.dead, true);
  near(G.deathT, 2.2, 1e-9);
  KZ.hurtPlayer(40);
  assert.equal(G.stats.hits, 1, 'a dead ship takes no more hits');
});

test('splits: a slime splits once; a tank splits over two generations', async () => {
  const { KZ, G } = await combatSandbox({ world: 2 });
  KZ.killEnemy(KZ.spawn('toxa_slime', 600, 200));
  const halves = G.enemies.filter((e) => !e.dead);
  assert.equal(halves.length, 2);
  assert.ok(halves.every((e) => e.small && Math.abs(e.w - 76 * 0.6) < 1e-9));
  for (const h of halves) KZ.killEnemy(h);
  assert.equal(G.enemies.filter((e) => !e.dead).length, 0, 'small slimes do not split again');

  G.enemies.length = 0;
  const tank = KZ.spawn('x_mastodonte', 600, 200);
  KZ.killEnemy(tank);
  const g1 = G.enemies.filter((e) => !e.dead);
  assert.deepEqual(
    [...g1].map((e) => e.gen),
    [1, 1],
  );
  near(g1[0].bounty, 160 * 0.55, 1e-9);
  for (const e of g1) KZ.killEnemy(e);
  const g2 = G.enemies.filter((e) => !e.dead);
  assert.deepEqual(
    [...g2].map((e) => e.gen),
    [2, 2, 2, 2],
  );
  for (const e of g2) KZ.killEnemy(e);
  assert.equal(G.enemies.filter((e) => !e.dead).length, 0, 'generation 2 does not split');
  assert.ok(G.texts.some((t) => t.s === 'IL SE DIVISE !'));
});

test('FACILE drops non-keep creature shots at its share; kept shots always fly', async () => {
  const { sb, KZ, G } = await combatSandbox({ diff: 'facile' });
  // a stubbed random that walks evenly through [0, 1)
  sb.run('(() => { let i = 0; Math.random = () => ((i++ * 0.6180339887) % 1); })()');
  let fired = 0;
  for (let i = 0; i < 1000; i++) if (KZ.eb(500, 200, -100, 0)) fired++;
  near(fired / 1000, 0.42, 0.01);
  let kept = 0;
  for (let i = 0; i < 100; i++) if (KZ.eb(500, 200, -100, 0, { keep: true })) kept++;
  assert.equal(kept, 100);
  const b = G.eb[G.eb.length - 1];
  near(b.vx, -100 * 0.8, 1e-9, 'speed × bspd');
});

test('contact hurts the ship; a ram damages the creature once per contact', async () => {
  const { KZ, G } = await combatSandbox();
  const e = KZ.spawn('p1_gardien', 400, 200, { hpMul: 20 });
  e.d = Object.assign({}, e.d, { ai: 'none' });
  const p = G.p;
  p.x = 400;
  p.y = 200;
  p.inv = 0;
  const hp0 = e.hp;
  for (let i = 0; i < 30; i++) KZ.updateEnemies(1 / 60);
  near(hp0 - e.hp, 60 * KZ.DMG_SCALE, 1e-9, 'one ram while overlapping');
  assert.equal(G.stats.hits, 1, 'contact hits are spaced by invulnerability');
  near(p.inv, 1.0, 1e-9, 'contact leaves 1 s');
  p.y = 400;
  KZ.updateEnemies(1 / 60);
  p.y = 200;
  KZ.updateEnemies(1 / 60);
  near(hp0 - e.hp, 2 * 60 * KZ.DMG_SCALE, 1e-9, 'a new contact rams again');
  // ground walkers and no-contact creatures are not rammed
  const w = KZ.spawn('p1_scorpion', 600, 0);
  w.d = Object.assign({}, w.d, { ai: 'none' });
  p.x = w.x;
  p.y = w.y;
  p.inv = 5;
  const whp = w.hp;
  KZ.updateEnemies(1 / 60);
  assert.equal(w.hp, whp);
});

test('both ships touching one creature in a step: at most one hit per ship window', async () => {
  const { KZ, G } = await combatSandbox();
  G.coop = true;
  KZ.ensureP2();
  KZ.coopReset();
  const e = KZ.spawn('p1_scorpion', 400, 0);
  e.d = Object.assign({}, e.d, { ai: 'none' });
  for (const s of [G.p, G.p2]) {
    s.x = e.x;
    s.y = e.y;
    s.inv = 0;
  }
  KZ.updateEnemies(1 / 60);
  assert.equal(G.stats.hits, 2);
  KZ.updateEnemies(1 / 60);
  assert.equal(G.stats.hits, 2);
});

test('coins: magnet pull, chain pitch and expiry', async () => {
  const { sb, KZ, G } = await combatSandbox();
  const pitches = [];
  KZ.audio.play = (name, gap, pitch) => {
    if (name === 'coin') pitches.push(pitch);
  };
  const drop = (x, y) => G.coins.push({ x, y, vx: 0, vy: 0, v: 3, t: 0, g: 0, pull: false, dead: false });
  const p = G.p;
  p.x = 300;
  p.y = 300;
  drop(300, 300);
  G.clock = 10;
  KZ.updateCoins(1 / 60);
  drop(300, 300);
  G.clock = 10.4;
  KZ.updateCoins(1 / 60);
  drop(300, 300);
  G.clock = 11.0;
  KZ.updateCoins(1 / 60);
  assert.equal(pitches.length, 3);
  assert.ok(pitches[1] > pitches[0], 'a coin 0.4 s after the previous plays higher');
  assert.equal(pitches[2], pitches[0], 'after a 0.5 s pause the pitch resets');
  // within 75 units the coin is pulled in; beyond it drifts left; after 9 s it is gone
  drop(360, 300);
  drop(700, 300);
  for (let i = 0; i < 30; i++) KZ.updateCoins(1 / 60);
  assert.equal(G.coins.length, 1);
  assert.ok(G.coins[0].x < 700);
  G.coins[0].t = 8.99;
  KZ.updateCoins(0.02);
  assert.equal(G.coins.length, 0);
  void sb;
});

test('a popper cannot be hit while buried; a wisp cannot be hit while faded', async () => {
  const { KZ } = await combatSandbox({ world: 3 });
  const worm = KZ.spawn('kessa_worm', 500, 0);
  const b = KZ.newShot(worm.x, worm.y, 0, 0, 50);
  KZ.updateBullets(1 / 60);
  assert.equal(worm.hp, worm.maxHp);
  assert.equal(b.dead, false);
  const wisp = KZ.spawn('glacis_wisp', 600, 200);
  wisp.ghost = true;
  wisp.d = Object.assign({}, wisp.d, { ai: 'none' });
  KZ.newShot(600, 200, 0, 0, 50);
  KZ.updateBullets(1 / 60);
  assert.equal(wisp.hp, wisp.maxHp);
  wisp.ghost = false;
  KZ.updateBullets(1 / 60);
  assert.ok(wisp.hp < wisp.maxHp);
});

test('the starter gun fires bursts of three, the third heavy and piercing', async () => {
  const { KZ, G } = await combatSandbox();
  G.autofire = true;
  for (let i = 0; i < 31; i++) step(KZ, G);
  const kinds = G.pb.map((b) => b.kind);
  assert.deepEqual(JSON.parse(JSON.stringify(kinds)).slice(0, 3), ['k1', 'k1', 'k1h']);
  const heavy = G.pb.find((b) => b.kind === 'k1h');
  assert.equal(heavy.pierce, 2);
  near(heavy.dmg, 4.6 * 1.5, 1e-9);
  assert.equal(G.p.shot, 4, '6 + 6 + 18 frames per burst');
});

test('a spray shot ramps from 45 % at point blank to full damage after 0.1 s', async () => {
  const { KZ, G } = await combatSandbox();
  const b = KZ.newShot(100, 60, 10, 0, 10);
  b.near = true;
  KZ.updateBullets(1 / 60);
  near(b.dmg, 10 * (0.45 + 5.5 / 60), 1e-9);
  for (let i = 0; i < 10; i++) KZ.updateBullets(1 / 60);
  near(b.dmg, 10, 1e-9);
  void G;
});
