// The difficulty ladder and its elites: the levels rise strictly, elites come only on the
// eligible monsters, the baseline keeps to its world, round and limit of two, never with a
// boss, and every elite pays 1.8 times its bounty.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import vm from 'node:vm';
import { weaponSandbox } from './weapons-kit.mjs';

const setRandom = (sb, f) => vm.runInContext('(f) => { Math.random = f; }', sb.context)(f);

test('levels are strictly ordered from FACILE to IMPOSSIBLE; NORMAL is the reference', async () => {
  const { KZ } = await weaponSandbox();
  const ladder = Object.values(KZ.DIFF).filter((d) => !d.evo);
  assert.deepEqual(
    ladder.map((d) => d.key),
    ['facile', 'normal', 'hard', 'insane', 'cauchemar', 'impossible'],
  );
  for (const k of ['hp', 'dmg', 'bspd', 'dens', 'shots'])
    ladder.slice(1).forEach((d, i) => assert.ok(d[k] > ladder[i][k], `${k}: ${ladder[i].key} < ${d.key}`));
  ladder.slice(1).forEach((d, i) => assert.ok(d.heal < ladder[i].heal, `heal falls at ${d.key}`));
  ladder.slice(2).forEach((d, i) => assert.ok(d.cash > ladder[i + 1].cash, `bounty rises at ${d.key}`));
  assert.ok(KZ.DIFF.facile.cash > KZ.DIFF.normal.cash);
  for (const d of Object.values(KZ.DIFF)) assert.equal(d.iq, 0, `${d.key}: no predictive aim`);
});

async function field(diffKey, planetIdx = 0, round = 0) {
  const w = await weaponSandbox();
  const { KZ, G } = w;
  G.diffKey = diffKey;
  G.diff = KZ.DIFF[diffKey];
  G.planetIdx = planetIdx;
  G.planet = KZ.PLANETS[planetIdx];
  G.round = round;
  G.bot.active = false;
  G.enemies.length = 0;
  return w;
}
const spawnMany = (w, type, n, o) => {
  const out = [];
  for (let i = 0; i < n; i++) out.push(w.KZ.spawn(type, 600, 100 + (i % 8) * 40, o));
  return out;
};

test('baseline elites: none on FACILE or in the first two Kessa rounds, 2 % from the third', async () => {
  for (const [diff, round, want] of [
    ['facile', 2, 0],
    ['normal', 0, 0],
    ['normal', 1, 0],
    ['normal', 2, 0.02],
  ]) {
    const w = await field(diff, 0, round);
    const e = w.KZ.spawn('kessa_jelly', 600, 200);
    assert.deepEqual([...w.KZ.eliteChance(e, {})], [0, want], `${diff} round ${round + 1}`);
  }
});

test('elites never on swarms, small creatures, mines, eggs, ground creatures or with a boss; at most two', async () => {
  const w = await field('normal', 3, 0);
  const { G } = w;
  setRandom(w.sb, () => 0); // every roll succeeds
  const noElite = [
    ...spawnMany(w, 'kessa_beetle', 3),
    ...spawnMany(w, 'kessa_jelly', 3, { small: true }),
    ...spawnMany(w, 'kessa_pod', 2),
    ...spawnMany(w, 'egg', 2),
    ...spawnMany(w, 'kessa_worm', 2),
    ...spawnMany(w, 'kessa_jelly', 2, { fromBoss: true }),
  ];
  assert.deepEqual(
    noElite.filter((e) => e.mod).map((e) => e.type),
    [],
  );
  const plain = spawnMany(w, 'kessa_jelly', 6);
  assert.equal(plain.filter((e) => e.mod).length, 2, 'never more than two at once');
  plain.forEach((e) => (e.dead = true));
  G.boss = { hp: 1, maxHp: 1 };
  assert.equal(spawnMany(w, 'kessa_jelly', 4).filter((e) => e.mod).length, 0, 'none with a boss alive');
  G.boss = null;
  G.bot.active = true;
  G.enemies.length = 0;
  assert.equal(spawnMany(w, 'kessa_jelly', 4).filter((e) => e.mod).length, 0, 'no baseline for the autopilot');
});

test("a level's own elites have no limit of two; CAUCHEMAR turns the baseline off", async () => {
  const w = await field('cauchemar', 3, 0);
  setRandom(w.sb, () => 0.1);
  const list = spawnMany(w, 'kessa_jelly', 8);
  assert.equal(list.filter((e) => e.mod).length, 8);
  assert.equal(w.KZ.eliteChance(list[0], {})[1], 0);
});

test('an elite pays 1.8 times its bounty; BLINDÉ has 2.2 times the hit points', async () => {
  const w = await field('normal');
  const { KZ } = w;
  const a = KZ.spawn('kessa_jelly', 600, 200),
    b = KZ.spawn('kessa_jelly', 600, 260);
  const hp = b.maxHp,
    bounty = b.bounty;
  KZ.makeElite(b, 'blinde');
  assert.equal(b.bounty, bounty * 1.8);
  assert.ok(Math.abs(b.maxHp - hp * 2.2) < 1e-9);
  assert.equal(a.mod, undefined);
  assert.equal(KZ.arsenalDt(KZ.makeElite(a, 'furie'), 0.01), 0.01 * 1.45);
});

// What one level does through the game's own doors, against NORMAL: a creature's hit
// points, a hit on the ship and the invulnerability after it, an enemy bullet's speed, the
// money of a kill, the level's own elite chance.
async function measure(diffKey) {
  const w = await field(diffKey, 1, 0);
  const { KZ, G, sb } = w;
  setRandom(sb, () => 0.5);
  G.bot.active = true; // no baseline elites
  const e = KZ.spawn('kessa_jelly', 600, 200);
  const hp = e.maxHp;
  const b = KZ.eb(600, 200, -100, 0, { keep: true });
  Object.assign(G.p, { inv: 0, hs: 0, shieldOn: false });
  G.p.hp = G.p.maxHp = 1e6;
  KZ.hurtPlayer(10, 'shot');
  const hit = 1e6 - G.p.hp,
    inv = G.p.inv;
  const money = G.money;
  G.coins.length = 0;
  e.bounty = 1e5; // large: the rounding of the part paid at once stays negligible
  KZ.killEnemy(e);
  const paid = G.money - money + G.coins.reduce((s, c) => s + c.v, 0);
  return { hp, hit, inv, bspd: -b.vx, paid, elite: KZ.eliteChance(KZ.spawn('kessa_jelly', 600, 300), {})[0] };
}

test('each level plays as its row says: hit points, hits, invulnerability, bullets, bounty, elites', async () => {
  const { KZ } = await field('normal');
  const normal = await measure('normal');
  const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1e-4 * Math.max(1, Math.abs(b)), `${what}: ${a} vs ${b}`);
  for (const key of Object.keys(KZ.DIFF)) {
    const m = await measure(key);
    const info = KZ.diffInfo(key),
      row = KZ.DIFF[key];
    near(m.hp / normal.hp, info.monsterHp, `${key} monster hit points`);
    near(m.hit / normal.hit, info.hit, `${key} hit`);
    near(m.inv / normal.inv, row.inv, `${key} invulnerability`);
    near(m.bspd / normal.bspd, row.bspd / KZ.DIFF.normal.bspd, `${key} bullet speed`);
    near(m.paid / normal.paid, row.cash / KZ.DIFF.normal.cash, `${key} bounty`);
    near(m.elite, info.elite, `${key} elite chance`);
  }
  // the table's intent, read from the record the menus use
  const info = (k) => KZ.diffInfo(k);
  assert.equal(Math.round(0.4 * info('facile').inv * 100) / 100, 0.72, 'FACILE: 0.72 s of invulnerability');
  assert.deepEqual(
    Object.keys(KZ.DIFF).filter((k) => info(k).elite > 0),
    ['insane', 'cauchemar', 'impossible'],
    'elites as a level feature only from INSENSÉ up',
  );
  assert.deepEqual(
    Object.keys(KZ.DIFF).filter((k) => info(k).evo),
    ['evolutif'],
  );
  assert.equal(info('facile').affix, 0, 'FACILE: no baseline elite');
});

test('diffInfo and diffReport: one record and one line per level; a key that is not a level gives null', async () => {
  const { KZ } = await field('normal');
  const n = KZ.diffInfo('normal');
  assert.deepEqual(
    [n.monsterHp, n.hit, n.heal, n.bossHp, n.bossTempo, n.bossHit],
    [1, 1, 1, 1, 1, 1],
    'NORMAL is the reference',
  );
  const evo = KZ.diffInfo('evolutif');
  assert.deepEqual([evo.bossHp, evo.bossTempo, evo.bossHit], [evo.monsterHp, 1, evo.hit], 'ÉVOLUTIF: plain numbers');
  for (const bad of ['', 'NORMAL', 'toString', '__proto__', undefined, null, 3]) assert.equal(KZ.diffInfo(bad), null);
  const lines = KZ.diffReport();
  assert.equal(lines.length, Object.keys(KZ.DIFF).length);
  assert.match(
    lines[0],
    /^FACILE PV ×0,5 coup ×0,33 soins ×2,6 élites 0 % \| boss PV ×[\d,]+ tempo ×[\d,]+ coup ×[\d,]+$/,
  );
  assert.match(lines.at(-1), /^IMPOSSIBLE .* élites 38 % \|/);
});

test('a boss table, when present, gives the bosses their own factors', async () => {
  const { KZ } = await field('normal');
  KZ.DIFF_BOSS = { impossible: { hp: 2.4, tempo: 1.45, hurt: 4.5, press: 0.5 } };
  const i = KZ.diffInfo('impossible');
  assert.deepEqual([i.bossHp, i.bossTempo, i.bossHit], [2.4, 1.45, 4.5]);
  assert.equal(KZ.diffInfo('cauchemar').bossTempo, 1, 'a level without a line: plain numbers');
});
