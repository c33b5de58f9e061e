// The wave director (rounds without a script: ?rounds=0 for world 0's first three): pool
// unlocks, spawn pacing, the boss round, grace and the single close.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { combatSandbox, beginRound, step, steps } from './combat-kit.mjs';

const near = (a, b, eps = 1e-3, msg) => assert.ok(Math.abs(a - b) < eps, `${msg || ''} ${a} ≉ ${b}`);
const plain = (v) => JSON.parse(JSON.stringify(v));

test('kessa unlocks its pool as 3, 4, 5, 6, 6 creatures; round 0 draws the first three by weight', async () => {
  const { sb, KZ } = await combatSandbox();
  const kessa = KZ.PLANETS[0];
  assert.deepEqual(
    [0, 1, 2, 3, 4].map((r) => KZ.poolFor(kessa, r).length),
    [3, 4, 5, 6, 6],
  );
  assert.deepEqual(plain(KZ.poolFor(kessa, 0)), [
    ['p1_libellule', 4],
    ['p1_skimmer', 3],
    ['p1_scorpion', 2],
  ]);
  const cases = [
    [0, 'p1_libellule'],
    [0.4443, 'p1_libellule'],
    [0.4445, 'p1_skimmer'],
    [0.7777, 'p1_skimmer'],
    [0.7779, 'p1_scorpion'],
    [0.9999, 'p1_scorpion'],
  ];
  for (const [r, id] of cases) {
    sb.run(`Math.random = () => ${r}`);
    assert.equal(KZ.weightedPick(KZ.poolFor(kessa, 0)), id, `x = ${r} × 9`);
  }
});

test('the spawn interval by round, world, difficulty and kit', async () => {
  const { KZ, G } = await combatSandbox();
  near(KZ.spawnInterval(0), 3.1 / 1.12, 1e-9);
  G.planetIdx = 7;
  G.planet = KZ.PLANETS[7];
  near(KZ.spawnInterval(3), 1.62 / 1.12, 1e-9);
  G.diff = KZ.DIFF.impossible;
  G.load = { rocket: 'essaim', reload: 3, autoroq: true, w2: 'x', shield: true, nano: true, blind: true, orbes: true };
  near(KZ.pressure().dens, 1.45, 1e-9);
  near(KZ.spawnInterval(4), 1.42 / (1.95 * 1.45), 1e-9);
  near(KZ.spawnInterval(8), 1.05 / (1.95 * 1.45), 1e-9, 'the floor');
});

test('an ordinary round of world 0 spawns for 34 s, about a dozen groups, no callbacks or torpedoes', async () => {
  const { KZ, G } = await combatSandbox({ seed: 3, url: '?rounds=0' });
  G.godmode = true;
  beginRound(KZ, G);
  const types = new Set();
  let groups = 0,
    last = G.wave.next;
  while (G.wave.spawning) {
    step(KZ, G);
    if (G.wave.next > last + 0.5) groups++;
    last = G.wave.next;
    for (const e of G.enemies) types.add(e.type);
  }
  near(G.wave.t, 34, 0.02);
  assert.ok(groups >= 9 && groups <= 16, `groups ${groups}`);
  for (const t of types) assert.ok(['p1_libellule', 'p1_skimmer', 'p1_scorpion'].includes(t), t);
  assert.ok(!G.eb.some((b) => b.spr === 'fx/rocket_torp'));
});

test('the boss round spawns for 9 s, calls the boss once the field is clear and closes exactly once', async () => {
  const { KZ, G } = await combatSandbox({ round: 4 });
  const calls = [];
  KZ.startBoss = (id, o) => {
    calls.push([id, plain(o)]);
    G.boss = { id };
  };
  G.godmode = true;
  beginRound(KZ, G);
  assert.equal(G.wave.boss, true);
  let queuedAfter = 0;
  for (let i = 0; i < 60 * 12; i++) {
    const n = G.wave.queue.length;
    step(KZ, G);
    if (G.wave.t > 9 && G.wave.queue.length > n) queuedAfter++;
  }
  assert.equal(G.wave.spawning, false);
  assert.equal(queuedAfter, 0, 'no group is decided after 9 s');
  for (const e of G.enemies) KZ.killEnemy(e);
  steps(KZ, G, 2);
  // world 0's boss is the Sourcier, whose module is loaded
  assert.deepEqual(calls, [['sourcier', {}]]);
  steps(KZ, G, 120);
  assert.equal(G.rounds.length, 0, 'nothing closes while the boss fights');
  G.boss = null;
  G.bossDown = true;
  steps(KZ, G, 5 + Math.ceil(1.6 * 60)); // the harvest holds the close for the loot on screen
  assert.equal(G.rounds.length, 1);
  G.state = 'play';
  steps(KZ, G, 600);
  assert.equal(G.rounds.length, 1, 'closed once');
  assert.equal(calls.length, 1);
});

test("the Lieutenant round calls the world's Lieutenant as a mini", async () => {
  const { KZ, G } = await combatSandbox({ world: 1, round: 3 });
  const calls = [];
  KZ.startBoss = (id, o) => {
    calls.push([id, plain(o)]);
    G.boss = { id };
  };
  G.godmode = true;
  beginRound(KZ, G);
  assert.equal(G.wave.mini, 'borgne');
  G.wave.t = 34;
  steps(KZ, G, 2);
  G.wave.queue.length = 0;
  for (const e of G.enemies) KZ.killEnemy(e);
  steps(KZ, G, 2);
  assert.deepEqual(calls, [['borgne', { mini: true }]]);
});

test('a creature that never dies nor leaves holds neither the round nor the boss past the grace', async () => {
  for (const round of [1, 4]) {
    const { KZ, G } = await combatSandbox({ round, url: '?rounds=0' });
    let called = 0;
    KZ.startBoss = () => {
      called++;
      G.boss = null;
      G.bossDown = true;
    };
    G.godmode = true;
    beginRound(KZ, G);
    G.wave.t = round === 4 ? 9 : 34;
    steps(KZ, G, 1);
    G.wave.queue.length = 0;
    G.enemies.length = 0;
    const stuck = KZ.spawn('p1_gardien', 600, 100, { hpMul: 1e9 });
    stuck.d = Object.assign({}, stuck.d, { ai: 'none' });
    steps(KZ, G, 60 * 9);
    assert.equal(G.rounds.length, 0);
    assert.equal(called, 0, 'the grace holds the call back first');
    steps(KZ, G, 60 * (round === 4 ? 12 : 2));
    if (round === 4) assert.equal(called, 1, 'the boss is called after the grace');
    steps(KZ, G, 60 * 11);
    assert.equal(G.rounds.length, 1, `round ${round} closed`);
  }
});

test('a death on the last kill does not close the round', async () => {
  const { KZ, G } = await combatSandbox({ url: '?rounds=0' });
  beginRound(KZ, G);
  G.wave.t = 34;
  steps(KZ, G, 1);
  G.wave.queue.length = 0;
  G.enemies.length = 0;
  const last = KZ.spawn('p1_libellule', 600, 200);
  last.d = Object.assign({}, last.d, { ai: 'none' });
  G.p.inv = 0;
  G.p.hp = 1;
  KZ.hurtPlayer(50);
  KZ.killEnemy(last);
  assert.equal(G.p.dead, true);
  steps(KZ, G, 60 * 15);
  assert.equal(G.rounds.length, 0);
  assert.equal(G.wave.over, false);
});

test('worlds after the first bring veterans of the previous world and torpedo salvoes', async () => {
  const { sb, KZ, G } = await combatSandbox({ world: 1, round: 0 });
  G.godmode = true;
  beginRound(KZ, G);
  sb.run('Math.random = () => 0.01');
  G.wave.t = 9;
  G.wave.next = 0;
  steps(KZ, G, 1);
  const q = plain(G.wave.queue);
  assert.ok(
    q.some((s) => s.vet === 1.25 && s.type.startsWith('p1_')),
    'a veteran group of kessa',
  );
  assert.equal(q.filter((s) => s.type === 'volley').length, 4);
  sb.run('Math.random = () => 0.5');
  steps(KZ, G, 120);
  const torps = G.eb.filter((b) => b.spr === 'fx/rocket_torp');
  assert.equal(torps.length, 4);
  assert.ok(torps.every((b) => b.big && b.dmg === 18));
  const vet = G.enemies.find((e) => e.type.startsWith('p1_'));
  assert.ok(vet, 'the veteran entered');
});

test('in a scripted round no unusual creature appears, but the repair parcel does', async () => {
  const { KZ, G } = await combatSandbox({ round: 2 });
  let updates = 0;
  KZ.rounds = {
    start: (W) => {
      W.scripted = true;
    },
    update: () => {
      updates++;
    },
  };
  G.godmode = true;
  beginRound(KZ, G);
  G.p.hp = G.p.maxHp * 0.5;
  steps(KZ, G, 60 * 40);
  assert.ok(updates > 0);
  assert.ok(!G.enemies.some((e) => e.type.startsWith('x_')));
  assert.equal(G.wave.healSent, true);
});

test('a boss round whose boss cannot be started still closes', async () => {
  for (const startBoss of [undefined, () => {}]) {
    const { KZ, G } = await combatSandbox({ round: 4 });
    KZ.startBoss = startBoss;
    G.godmode = true;
    beginRound(KZ, G);
    G.wave.t = 9;
    steps(KZ, G, 1);
    G.wave.queue.length = 0;
    G.enemies.length = 0;
    steps(KZ, G, 3);
    assert.equal(G.wave.bossCalled, true);
    assert.equal(G.rounds.length, 1);
  }
});
