// The ÉVOLUTIF level: a run without a shop that starts on a small kit, draws one card out of
// three twice a round, owes the draws a round did not make, and shakes its waves with
// random events. Card weights and the draw walk are checked with a stubbed random.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import vm from 'node:vm';
import { gameSandbox } from '../lib/sandbox.mjs';

const setRandom = (sb, f) => vm.runInContext('(f) => { Math.random = f; }', sb.context)(f);

async function evoRun({ seed = 7 } = {}) {
  const sb = await gameSandbox({ seed });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ, G } = sb;
  KZ.input.usingMouse = false;
  KZ.setMenuDiff('evolutif');
  KZ.startNew();
  const opened = G.state;
  G.state = 'play'; // past the chapter's opening card, when it shows
  G.autofire = false;
  return { opened, sb, KZ, G, E: KZ.evo };
}
const ids = (cards) => Array.from(cards, (c) => c.id);
const play = (w, seconds) => {
  for (let i = 0; i < Math.round(seconds * 60) && w.G.state === 'play'; i++) w.KZ.playStep(1 / 60);
};

test('a new ÉVOLUTIF game starts in flight on the small kit, never saved; another level has no card state', async () => {
  const w = await evoRun();
  const { G, KZ } = w;
  assert.ok(['play', 'chapter'].includes(w.opened), `no shop: straight into the first round (${w.opened})`);
  assert.deepEqual([G.round, G.planetIdx, G.noSave], [0, 0, true]);
  assert.deepEqual([G.load.weapon, G.load.hull, G.load.rocket], ['petoire', 'rafistolee', 'none']);
  assert.deepEqual([...G.owned.weapons], ['petoire']);
  assert.equal(G.p.hp, G.p.maxHp);
  assert.deepEqual([G.evo.proj, G.evo.rate, G.evo.draws, G.evo.picks.length], [0, 1, 0, 0]);
  KZ.newGame('normal');
  assert.equal(G.evo, null);
  assert.equal(G.noSave, false);
  assert.equal(KZ.evoRate(), 1);
});

test('every card can be drawn: positive weights (the collector too), rarity factors by world, no legendary on world 0', async () => {
  const { G, E } = await evoRun();
  const byId = Object.fromEntries(E.CARDS.map((c) => [c.id, c]));
  for (const c of E.CARDS) assert.ok(c.w > 0, `${c.id} has a weight`);
  assert.equal(byId.magnet.w, E.MAGNET_W);
  for (const [tier, id, want] of [
    [0, 'rate', 6],
    [0, 'p_vent', 3 * 0.8],
    [2, 'p_vent', 3 * 1.2],
    [0, 'p_mine', 2 * 0.5],
    [3, 'p_mine', 2 * 1.4],
    [0, 'p_mark', 0],
    [1, 'p_mark', 0.45],
    [0, 'rk3', 0],
  ])
    assert.ok(Math.abs(E.weight(byId[id], tier) - want) < 1e-9, `${id} at tier ${tier}`);
  G.planetIdx = 0;
  for (let i = 0; i < 400; i++) {
    const o = ids(E.draw3());
    assert.equal(new Set(o).size, 3);
    assert.ok(!o.includes('p_mark') && !o.includes('rk3'), 'no legendary on world 0');
  }
});

test('the draw walks the table in order with its weights (stubbed random)', async () => {
  const { sb, G, E } = await evoRun();
  G.planetIdx = 0;
  setRandom(sb, () => 0);
  assert.deepEqual(ids(E.draw3()), ['proj', 'rate', 'dmg']);
  // just past proj's weight: the walk lands on rate, then (0 again for the others) proj, dmg
  const total = E.CARDS.reduce((s, c) => s + E.weight(c, 0), 0);
  const rolls = [5.0001 / total, 0, 0];
  setRandom(sb, () => rolls.shift() ?? 0);
  assert.deepEqual(ids(E.draw3()), ['rate', 'proj', 'dmg']);
  setRandom(sb, () => 0.999999);
  const last = ids(E.draw3());
  assert.equal(last[0], 'rk2', 'the top of the range is the last eligible card');
  // frequencies of the first card follow the weights
  let x = 12345;
  setRandom(sb, () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 4294967296);
  const n = 6000,
    seen = {};
  for (let i = 0; i < n; i++) {
    const id = E.draw3()[0].id;
    seen[id] = (seen[id] || 0) + 1;
  }
  for (const id of ['rate', 'proj', 'pierce', 'orbes'])
    assert.ok(
      Math.abs(
        seen[id] / n -
          E.weight(
            E.CARDS.find((c) => c.id === id),
            0,
          ) /
            total,
      ) < 0.012,
      `${id}: ${seen[id] / n}`,
    );
});

test('taking cards: stats grow, limits close cards, rockets follow their chain, the hull keeps its share', async () => {
  const w = await evoRun();
  const { G, E } = w;
  const take = (id) => {
    G.evo.offer = [E.CARDS.find((c) => c.id === id)];
    G.state = 'cards';
    G.evo.from = 'play';
    assert.ok(E.choose(0), id);
  };
  const eligible = (id) => E.CARDS.find((c) => c.id === id).ok();
  const spd0 = G.p.spd;
  for (let i = 0; i < 4; i++) take('spd');
  assert.ok(Math.abs(G.p.spd / spd0 - 1.1 ** 4) < 1e-9);
  assert.ok(!eligible('spd'), 'four times at most');
  for (let i = 0; i < 4; i++) take('rl');
  assert.ok(Math.abs(w.KZ.evoRl() - 0.8 ** 4) < 1e-9);
  assert.ok(!eligible('rl'));
  assert.equal(G.state, 'play');
  const max0 = G.p.maxHp;
  G.p.hp = 10;
  take('hull');
  assert.deepEqual([G.p.maxHp, G.p.hp], [max0 + 40, 50], 'max +40 and 40 repaired');
  take('dmg');
  take('dmg');
  assert.ok(Math.abs(G.dmgMul - 1.18 ** 2) < 1e-9, 'damage on top of the loadout, not compounded by re-applying');
  assert.ok(eligible('rk1') && eligible('rk2') && eligible('rk3'));
  take('rk1');
  assert.deepEqual([G.load.rocket, G.load.autoroq, eligible('rk1'), eligible('rk2')], ['frelon', true, false, true]);
  take('rk2');
  assert.deepEqual([G.load.rocket, eligible('rk2'), eligible('rk3')], ['chercheuse', false, true]);
  take('rk3');
  assert.deepEqual([G.load.rocket, eligible('rk2'), eligible('rk3')], ['tonnerre', false, false]);
  take('p_gauss');
  assert.equal(G.load.weapon, 'p_gauss');
  assert.ok(G.owned.weapons.includes('p_gauss') && !eligible('p_gauss'));
  assert.match(E.CARDS.find((c) => c.id === 'p_gauss').text, /^Arme : [^.!?]*[.!?]$/);
  take('condo');
  assert.equal(G.load.condo, true);
  assert.deepEqual([...G.evo.picks].slice(-2), ['p_gauss', 'condo']);
});

test('four extra projectiles: five bullets whose damage adds up to 2.4 shots; pierce adds to every bullet', async () => {
  const { KZ, G } = await evoRun();
  G.pb.length = 0;
  KZ.shoot(G.p);
  const one = G.pb.reduce((s, b) => s + b.dmg, 0);
  const shots = G.pb.length;
  G.pb.length = 0;
  G.evo.proj = 4;
  G.evo.pierce = 2;
  KZ.shoot(G.p);
  assert.equal(G.pb.length, 5 * shots);
  assert.ok(Math.abs(G.pb.reduce((s, b) => s + b.dmg, 0) - 2.4 * one) < 1e-9);
  const angles = Array.from(G.pb, (b) => Math.atan2(b.vy, b.vx)).sort((a, b) => a - b);
  assert.ok(Math.abs(angles.at(-1) - angles[0] - 4 * 0.13) < 1e-9, 'a fan of ±2 × 0.13 rad');
  assert.ok(G.pb.every((b) => b.pierce === 3));
});

test('draws open at 13 s and 32 s (9 s and 26 s in the boss round); a round ending early owes its draws', async () => {
  const w = await evoRun();
  const { G, E, KZ } = w;
  const hooks = [];
  KZ.wrap('beginRound', 'test', (prev) => (...a) => {
    hooks.push(G.round);
    return prev(...a);
  });
  for (const [round, th] of [
    [1, [13, 32]],
    [4, [9, 26]],
  ]) {
    G.round = round;
    assert.deepEqual([...E.thresholds()], th);
  }
  G.round = 1;
  G.roundClock = 0;
  G.evo.lastRc = 99;
  G.state = 'play';
  G.p.inv = 1e9;
  E.tick(0);
  G.roundClock = 12.9;
  E.tick(0.1);
  assert.equal(G.state, 'play');
  G.roundClock = 13;
  E.tick(0.1);
  assert.deepEqual([G.state, G.evo.from, G.evo.offer.length], ['cards', 'play', 3]);
  E.choose(0);
  assert.deepEqual([G.state, G.evo.draws], ['play', 1]);

  // the round ends after 20 s with one draw made: one owed, then the next round at once
  G.state = 'roundEnd';
  G.p.hp = 40;
  E.nextRound();
  assert.deepEqual([G.state, G.evo.from, G.evo.pending, G.evo.draws], ['cards', 'roundEnd', 0, 0]);
  const hp = G.p.hp;
  E.choose(1);
  assert.equal(G.state, 'play');
  assert.equal(G.p.hp, Math.min(G.p.maxHp, hp + 80));
  assert.deepEqual(hooks, [1], 'through KZ.beginRound and its wrappers');
  // the new round runs 5 s (its count starts again) and ends before its first draw
  G.roundClock = 5;
  E.tick(0);
  assert.equal(G.evo.draws, 0);

  // a round ending before 13 s owes two: subtitles 1 / 2 then 2 / 2
  G.state = 'roundEnd';
  E.nextRound();
  assert.deepEqual([G.state, G.evo.pending, Math.min(2, G.evo.draws + 1)], ['cards', 1, 1]);
  E.choose(0);
  assert.deepEqual([G.state, G.evo.pending, Math.min(2, G.evo.draws + 1)], ['cards', 0, 2]);
  E.choose(0);
  assert.equal(G.state, 'play');
  assert.equal(hooks.length, 2);
  play(w, 1);
  assert.equal(G.evo.draws, 0, 'the next round starts with no draw made');
  assert.equal(G.state, 'play');
});

test('events: each one does what its banner says; frenzy speeds fire, the bounty card raises earnings', async () => {
  const w = await evoRun();
  const { G, E, KZ } = w;
  G.p.inv = 0;
  G.eb.length = 0;
  E.event('meteors');
  G.evo.evT = 99;
  E.tick(0.5);
  assert.equal(G.eb.length, 3, 'one at once, then every 0.22 s');
  assert.ok(G.eb.every((b) => b.r === 11 && b.dmg === 13 && b.vy > 0));
  G.coins.length = 0;
  E.event('gold');
  assert.equal(G.coins.length, 16);
  assert.ok(G.coins.every((c) => c.v === 18 + 8 * G.planetIdx && c.vx < 0));
  const rate = KZ.evoRate();
  E.event('frenzy');
  assert.ok(Math.abs(KZ.evoRate() / rate - 1.6) < 1e-9);
  E.event('shield');
  assert.ok(G.p.inv >= 7);
  G.heals.length = 0;
  E.event('parcel');
  assert.equal(G.heals.length, 1);
  const n0 = G.enemies.length;
  E.event('swarm');
  play(w, 2);
  assert.ok(G.enemies.length - n0 >= 10, 'twelve creatures, one every 0.12 s');

  const before = G.money;
  KZ.earn(100);
  G.evo.cash = 1.25;
  KZ.earn(100);
  assert.equal(G.money - before, 100 + 125);
});
