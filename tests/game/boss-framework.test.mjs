// The boss framework and its fairness layer on the shipped page: hit points from the gun,
// the difficulty's boss line, the minimum fight length and its floor line, the rate
// ceiling, the weight of hits on the ship, the entrance, the doors, the reward, the
// drawing without pictures, and the retry of a lost fight with its rising cost.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';
import { bossSandbox, PLAIN, bossUntil, bossFrames, entered } from './boss-kit.mjs';

const close = (a, b, tol, what) => assert.ok(Math.abs(a - b) <= tol, `${what}: ${a} is not ${b} ± ${tol}`);

test("the Sourcier's hit points, minimum fight and tempo follow the gun and the difficulty", async () => {
  const rows = [
    // difficulty, gun, hit points, minimum fight (s), tempo
    ['normal', 'petoire', 3549, 152.7, 1.05],
    ['normal', 'p_mark', 6506, 152.7, 1.05],
    ['normal', 'p_arc', 3549, 152.7, 1.05],
    ['facile', 'petoire', 1774.5, 72.7, 0.75],
    ['impossible', 'petoire', 3549 * 2.4, 152.7 / Math.sqrt(1.05), Math.sqrt(1.05) * 1.45],
  ];
  for (const [diff, gun, hp, tmin, tempo] of rows) {
    const { KZ, G } = await bossSandbox({ diff, gun });
    const b = KZ.startBoss('sourcier', {});
    close(b.maxHp, hp, hp * 0.003, `${diff} ${gun} hit points`);
    close(KZ.bossTmin(b), tmin, 0.1, `${diff} minimum fight`);
    close(KZ.bossTempo(), tempo, 0.002, `${diff} tempo`);
    if (gun === 'p_mark') close(KZ.firepower(), 2.377, 0.002, 'Triangulateur firepower');
    G.boss = null;
  }
});

test('no difficulty and no world makes a boss timeline run faster than the ceiling', async () => {
  const { KZ, G } = await bossSandbox({});
  for (const key of Object.keys(KZ.DIFF_BOSS))
    for (let w = 0; w < 8; w++) {
      G.diffKey = key;
      G.diff = KZ.DIFF[key];
      G.planetIdx = w;
      G.boss = { id: 'broyeur', def: {}, dead: false, parts: [] };
      assert.ok(KZ.bossTempo() <= KZ.TEMPO_MAX + 1e-9, `${key} world ${w}`);
    }
});

test('the floor line: the fight cannot end before its minimum length, whatever the damage', async () => {
  const { KZ, G } = await bossSandbox({});
  const b = KZ.startBoss('sourcier', {});
  entered(KZ, G);
  const tmin = KZ.bossTmin(b);
  // the line reaches 0 after 0.95 × TMIN − 6 s of fight (about 139.1 s here)
  close(0.95 * tmin - 6, 139.1, 0.1, 'floor line end');
  b.fair.active = 139;
  assert.ok(KZ.bossFloorLine(b) > 0);
  b.fair.active = 139.2;
  assert.equal(KZ.bossFloorLine(b), 0);

  KZ.BOSS_DEFS.test_plain = PLAIN;
  G.boss = null;
  const p = KZ.startBoss('test_plain', {});
  entered(KZ, G);
  const hull = p.parts.find((q) => q.name === 'hull');
  for (let i = 0; i < 30; i++) {
    KZ.bossDamagePart(hull, 1e9, hull.x, hull.y);
    assert.ok(p.hp >= KZ.bossFloorLine(p) - 1e-6 && !p.dead, 'stops on the line');
    assert.ok(KZ.bossResist() >= 0.85, 'the bar says he shrugs the damage off');
    bossFrames(KZ, G, 60);
    assert.ok(p.hp >= KZ.bossFloorLine(p) - 1e-6);
  }
  assert.ok(p.hp > 0 && !p.dead);
  // once the line has reached 0 the same blow kills
  p.fair.active = KZ.bossTmin(p);
  KZ.bossDamagePart(hull, 1e9, hull.x, hull.y);
  assert.ok(p.dead);
});

test('the damage-rate ceiling slows a burst far above the rate the minimum fight allows', async () => {
  const { KZ, G } = await bossSandbox({});
  KZ.BOSS_DEFS.test_plain = PLAIN;
  const b = KZ.startBoss('test_plain', {});
  entered(KZ, G);
  b.fair.active = 1000; // no floor line in the way
  const hull = b.parts.find((q) => q.name === 'hull');
  const cap = b.maxHp / KZ.bossTmin(b);
  for (let i = 0; i < 60 * 4; i++) {
    KZ.bossDamagePart(hull, (20 * cap) / 60 / hull.mult, hull.x, hull.y);
    bossFrames(KZ, G, 1);
    if (b.dead) break;
  }
  assert.ok(b.fair.f < 0.5, `factor ${b.fair.f}`);
  assert.ok(KZ.bossResist() > 0.5);
});

test('hits on the ship weigh by the boss line: 0.3 of NORMAL on FACILE, 1 while entering, 0.8 without a boss', async () => {
  const lost = async (diff, phase) => {
    const { KZ, G } = await bossSandbox({ diff });
    KZ.BOSS_DEFS.test_plain = PLAIN;
    if (phase !== 'none') KZ.startBoss('test_plain', {});
    if (phase === 'fight') entered(KZ, G);
    G.p.inv = 0;
    G.p.hp = G.p.maxHp;
    KZ.hurtPlayer(10, 'beam');
    return {
      lost: G.p.maxHp - G.p.hp,
      base: 10 * KZ.DIFF[diff].dmg * KZ.worldDmg() * KZ.hullArmor(G.p) * KZ.pressure().dmg,
    };
  };
  const n = await lost('normal', 'fight');
  const f = await lost('facile', 'fight');
  close(f.lost / n.lost, 0.3, 1e-6, 'FACILE against NORMAL');
  const e = await lost('normal', 'entering');
  close(e.lost, e.base, 1e-6, 'entering');
  const none = await lost('normal', 'none');
  close(none.lost, 0.8 * none.base, 1e-6, 'no boss');
});

test('entering: no damage taken, no contact, no bar; then the doors open', async () => {
  const { KZ, G } = await bossSandbox({});
  KZ.BOSS_DEFS.test_plain = PLAIN;
  const b = KZ.startBoss('test_plain', {});
  bossUntil(KZ, G, () => Math.abs(b.x - 700) < 40);
  assert.ok(b.entering);
  const eye = b.parts.find((q) => q.name === 'eye');
  const shot = { x: eye.x, y: eye.y, r: 5, dmg: 50, hit: new Set() };
  assert.equal(KZ.bossBulletHit(shot), false);
  assert.equal(KZ.bossSplash(eye.x, eye.y, 40, 50), false);
  assert.equal(KZ.bossRayHit(0, eye.y, 8, 50), false);
  assert.equal(KZ.bossNearestPart(eye.x, eye.y, 500), null);
  assert.equal(b.hp, b.maxHp);
  Object.assign(G.p, { x: b.x, y: b.y, inv: 0 });
  const hp = G.p.hp;
  KZ.updateBoss(1 / 60);
  assert.equal(G.p.hp, hp, 'no contact damage while entering');
  entered(KZ, G);
  Object.assign(G.p, { x: 100, y: 100 });
  // destroyable parts first, then the weak point (with its text), then the rest
  const plate = b.parts.find((q) => q.name === 'plate');
  assert.equal(KZ.bossBulletHit({ x: plate.x, y: plate.y, r: 5, dmg: 10, hit: new Set() }), true);
  assert.ok(plate.hp < plate.maxHp && b.hp === b.maxHp, 'a breakable part takes the hit itself');
  const before = b.hp;
  KZ.bossBulletHit({ x: eye.x, y: eye.y - 10, r: 5, dmg: 10, hit: new Set() });
  close(before - b.hp, 20, 1e-9, 'weak point × 2');
  assert.ok(G.texts.some((t) => t.s === 'POINT FAIBLE'));
});

test('paid to both ships once: a broken part and the reward are one payment each', async () => {
  const { KZ, G } = await bossSandbox({});
  const pays = [];
  const earn = KZ.earn;
  KZ.earn = (v, who) => {
    pays.push([v, who]);
    return earn(v, who);
  };
  KZ.BOSS_DEFS.test_plain = PLAIN;
  const b = KZ.startBoss('test_plain', {});
  entered(KZ, G);
  const plate = b.parts.find((q) => q.name === 'plate');
  const money = G.money;
  KZ.bossDamagePart(plate, 1e6, plate.x, plate.y);
  assert.deepEqual(pays, [[150, 'both']]);
  b.fair.active = 1e4;
  G.eb.push({ x: 1, y: 1, dead: false });
  KZ.bossDamagePart(
    b.parts.find((q) => q.name === 'hull'),
    1e7,
  );
  assert.ok(b.dead);
  const reward = Math.round(500 * G.diff.cash * KZ.worldCash());
  assert.deepEqual(pays, [
    [150, 'both'],
    [reward, 'both'],
  ]);
  assert.equal(G.money, money + 150 + reward);
  assert.equal(G.eb.length, 0, 'every enemy bullet gone');
  bossUntil(KZ, G, () => !G.boss);
  assert.equal(G.bossDown, true);
});

test('a boss whose pictures are missing is still drawn', async () => {
  const sb = await gameSandbox({ seed: 3, images: () => false });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.state = 'play';
  KZ.startRound();
  KZ.BOSS_DEFS.test_plain = PLAIN;
  for (const id of ['test_plain', 'sourcier']) {
    G.boss = null;
    KZ.startBoss(id, {});
    bossUntil(KZ, G, () => G.boss.x < KZ.W + 100);
    const ctx = sb.ctx;
    ctx.calls.length = 0;
    KZ.drawBoss();
    const fills = ctx.calls.filter((c) => c[0] === 'fill' || c[0] === 'drawImage').length;
    assert.ok(fills > 3, `${id}: drawn with ${fills} fills`);
  }
});

test('the fairness layer stays outermost on hits, even under a layer added at load', async () => {
  const sb = await gameSandbox({ start: false });
  const { KZ } = sb;
  KZ.wrap(
    'hurtPlayer',
    'late_layer',
    (prev) =>
      (...a) =>
        prev(...a),
    'load',
  );
  sb.start();
  await sb.settle();
  assert.equal(KZ.wrapChain('hurtPlayer')[0], 'bossfair');
  assert.ok(KZ.wrapChain('hurtPlayer').includes('late_layer'));
});

test('retry: the cost steps up 10 points a try from 25 % to at most 90 %, money never below 0', async () => {
  const { sb, KZ, G } = await bossSandbox({});
  G.money = 1000;
  G.wave.bossCalled = true;
  KZ.startBoss('sourcier', {});
  const R = KZ.retry;
  assert.equal(R.snap.money, 1000);
  const costs = [];
  for (let tries = 0; tries < 9; tries++) {
    R.snap.tries = tries;
    costs.push(R.cost());
  }
  assert.deepEqual(costs, [250, 350, 450, 550, 650, 750, 850, 900, 900]);
  R.snap.tries = 0;
  R.snap.money = 0;
  assert.equal(R.cost(), 0);
  // the offer: only on a lost fight called this round, never for the autopilot, on
  // ÉVOLUTIF or for an online guest
  R.snap.money = 1000;
  G.p.dead = true;
  G.state = 'gameover';
  assert.equal(R.can(), true);
  for (const [flag, set, undo] of [
    ['autopilot', () => (G.bot.active = true), () => (G.bot.active = false)],
    ['ÉVOLUTIF', () => (G.diff = Object.values(KZ.DIFF).find((d) => d.evo)), () => (G.diff = KZ.DIFF.normal)],
    ['online guest', () => (G.netGuest = true), () => (G.netGuest = false)],
    ['another round', () => (G.round = 3), () => (G.round = 4)],
    ['boss down', () => (G.bossDown = true), () => (G.bossDown = false)],
  ]) {
    set();
    assert.equal(R.can(), false, flag);
    assert.equal(R.go(), false, flag);
    undo();
  }
  // choosing it: money − cost, the fight again without waves, the tries kept
  G.money = 12;
  assert.equal(R.go(), true);
  assert.equal(G.money, 750);
  assert.equal(G.state, 'play');
  assert.ok(!G.p.dead && G.p.hp >= 1);
  assert.equal(G.wave.spawning, false);
  assert.ok(sb.KZ.ui.banners.some((b) => b.s === 'NOUVELLE TENTATIVE'));
  for (let i = 0; i < 5 && !G.boss; i++) KZ.playStep(1 / 60);
  assert.ok(G.boss && G.boss.id === 'sourcier', 'the director calls the boss at once');
  assert.equal(R.snap.tries, 1);
  assert.equal(R.snap.money, 750);
  assert.equal(R.cost(), Math.round(750 * 0.35), 'a second death costs 35 % of the money at the second entrance');
});

test('retry: bad state refuses without touching the run', async () => {
  const { KZ, G } = await bossSandbox({});
  KZ.retry.snap = null;
  G.state = 'gameover';
  G.money = 77;
  assert.equal(KZ.retry.can(), false);
  assert.equal(KZ.retry.go(), false);
  assert.equal(KZ.retry.cost(), 0);
  assert.equal(G.money, 77);
  assert.equal(KZ.startBoss('no_such_boss', {}), null);
  assert.equal(G.boss, null);
});
