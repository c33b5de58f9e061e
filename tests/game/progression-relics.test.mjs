// Relics: seeded offers, the queue and its limits, the effects on damage, bounty and the
// ship, the last stand, the bet, the one critical roll with the gun-effect layer, and the
// choice screen that takes the shop's place, on the real page in the sandbox.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';
import { weaponSandbox, dummy } from './weapons-kit.mjs';

const near = (a, b, eps = 1e-6) => Math.abs(a - b) <= eps * Math.max(1, Math.abs(b));

async function run({ url = '', seed = 5 } = {}) {
  const sb = await gameSandbox({ url, seed });
  await sb.until(() => sb.G.state === 'title', 50);
  sb.KZ.newGame('normal');
  sb.G.state = 'play';
  return sb;
}

test('offers are seeded by the run: same run and world, same cards; never two legendaries after a boss', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const R = KZ.relics;
  assert.equal(R.CAT.length, 36);
  G.runId = 123456;
  const a = R.offers('w', 'kessa');
  assert.deepEqual(R.offers('w', 'kessa'), a, 'stable for the same run and world');
  assert.equal(new Set(a).size, 3);
  G.runId = 123457;
  let differ = false;
  for (let seed = 1; seed <= 200; seed++) {
    G.runId = seed;
    const o = R.offers('w', 'ferraille');
    assert.ok(o.filter((id) => R.BYID[id].r === 'L').length <= 1, `run ${seed}: ${o}`);
    if (seed > 1 && o.join() !== a.join()) differ = true;
    const legend = R.offers('i', 'immense');
    assert.ok(
      legend.every((id) => R.BYID[id].r === 'L'),
      'the Immense offers legendaries only',
    );
  }
  assert.ok(differ, 'another run, other cards');
  // Owned relics are never offered again; a relic whose condition fails is not offered.
  G.load.relics = ['poudre', 'lynx'];
  G.load.rocket = 'none';
  for (let seed = 1; seed <= 60; seed++) {
    G.runId = seed;
    const o = R.offers('w', 'toxa');
    assert.ok(!o.includes('poudre') && !o.includes('lynx') && !o.includes('sablier') && !o.includes('coeur'), `${o}`);
  }
});

test('the queue: once per world, none with eight relics, none for the autopilot; a pending offer survives a reload', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const R = KZ.relics;
  assert.equal(R.queue('w', 'kessa'), true);
  const first = R.pending();
  assert.equal(first.o.length, 3);
  assert.equal(R.queue('w', 'kessa'), false, 'a world offers once');
  // Leaving at the choice screen and continuing shows the same three cards.
  KZ.saveGame();
  const saved = KZ.save.load();
  KZ.newGame('normal');
  assert.equal(R.pending(), null);
  KZ.loadGame(saved);
  assert.deepEqual(JSON.parse(JSON.stringify(R.pending())), JSON.parse(JSON.stringify(first)));
  assert.equal(R.choose(1), first.o[1]);
  assert.equal(R.pending(), null);
  assert.ok(R.has(first.o[1]));

  G.load.relics = R.CAT.slice(0, 8).map((r) => r.id);
  assert.equal(R.queue('w', 'toxa'), false, 'eight relics: nothing more is offered');

  G.load.relics = [];
  G.bot.active = true;
  assert.equal(R.real(), false);
  assert.equal(R.queue('w', 'glacis'), false, 'no relics for the autopilot');
  // Bad saved values are ignored, not trusted.
  G.bot.active = false;
  G.load.relics = ['nope', 'lynx', 'lynx', 7];
  G.load.rlp = { k: 'w', w: 'x', o: ['__proto__', 'nope'] };
  assert.deepEqual([...R.list()], ['lynx']);
  assert.equal(R.pending(), null);
});

test('the damage multiplier: hull, targets, round start, crowd and grudge, once per hit', async () => {
  const w = await weaponSandbox();
  const { KZ, G } = w;
  const R = KZ.relics;
  const e = dummy(w, 600, 200);
  const base = (relics, setup = () => {}) => {
    G.load.relics = relics;
    R.clearCache();
    setup();
    return R.damageMul(e);
  };
  G.roundClock = 100;
  R.state.t0 = 0;
  const cases = [
    ['none', [], () => {}, 1],
    ['sang-froid, full hull', ['sangfroid'], () => (G.p.hp = G.p.maxHp), 1.15],
    ['sang-froid, hurt', ['sangfroid'], () => (G.p.hp = G.p.maxHp * 0.5), 1],
    ['cicatrices under 40 %', ['cicatrices'], () => (G.p.hp = G.p.maxHp * 0.3), 1.3],
    ['bourreau on a weak monster', ['bourreau'], () => ((e.maxHp = 100), (e.hp = 30)), 1.4],
    ['bourreau on a healthy one', ['bourreau'], () => (e.hp = 100), 1],
    ['opening burst in the first 10 s', ['depart'], () => (R.state.t0 = G.roundClock - 4), 1.35],
    ['opening burst later', ['depart'], () => (R.state.t0 = G.roundClock - 12), 1],
    ['grudge capped at +32 %', ['rancune'], () => (R.state.hits = 9), 1.32],
    ['fusil and lucky', ['fusil'], () => {}, 1.1],
  ];
  for (const [what, relics, setup, want] of cases) {
    G.p.hp = G.p.maxHp;
    assert.ok(near(base(relics, setup), want), `${what}: ${base(relics, setup)}`);
  }
  // Through the door: a hit with Fusil porte-bonheur is multiplied once, not per layer.
  G.load.relics = ['fusil'];
  R.clearCache();
  G.p.hp = G.p.maxHp;
  const hp = e.hp;
  KZ.damageEnemy(e, 10, e.x, e.y, false);
  assert.ok(near(hp - e.hp, 11), `${hp - e.hp}`);
});

test('one critical roll per hit: a certain relic chance doubles no gun hit twice, and covers hits without a gun', async () => {
  const w = await weaponSandbox();
  const { KZ, G } = w;
  const R = KZ.relics;
  G.load.relics = ['lynx'];
  R.extraFx = () => ({ key: 'test', fx: { crit: 0.9 } }); // with lynx: a certain crit
  R.clearCache();
  const e = dummy(w, 600, 200);
  // A gun hit: the bullet being updated is the source.
  KZ.shoot(G.p);
  KZ.gunfx.settle();
  const b = G.pb[G.pb.length - 1];
  let hp = e.hp;
  G._srcB = b;
  KZ.damageEnemy(e, 10, e.x, e.y, true);
  G._srcB = null;
  assert.ok(near(hp - e.hp, 22), `gun hit: ${hp - e.hp}`);
  // A hit without a gun (a rocket, a ram): the relics roll it themselves, once.
  hp = e.hp;
  KZ.damageEnemy(e, 10, e.x, e.y, false);
  assert.ok(near(hp - e.hp, 22), `no gun: ${hp - e.hp}`);
});

test('bounty extras, the bet and its loss, healing every eight kills', async () => {
  const w = await weaponSandbox();
  const { KZ, G } = w;
  const R = KZ.relics;
  G.load.relics = ['pari'];
  R.clearCache();
  R.resetRound();
  const paid = [];
  for (let i = 0; i < 5; i++) {
    const e = dummy(w, 600, 100 + i * 40, { hp: 1 });
    e.bounty = 100;
    const m0 = G.money;
    KZ.killEnemy(e);
    paid.push(G.money - m0);
  }
  // Kills 1-4 pay the normal part in hand; the fifth pays its value again.
  assert.ok(paid.slice(0, 4).every((v) => v === paid[0]));
  const val = 100 * G.diff.cash * KZ.worldCash();
  assert.equal(paid[4] - paid[0], Math.round(val));
  // A hit at streak 3 or more restarts the count.
  R.state.streak = 3;
  G.p.inv = 0;
  G.p.hs = 0;
  G.p.shieldOn = false;
  KZ.hurtPlayer(5, 'shot', G.p);
  assert.equal(R.state.streak, 0);

  G.load.relics = ['pansement'];
  delete G.load.xp; // the hunter's levels repair the hull too: this measures the relic alone
  R.clearCache();
  R.resetRound();
  G.p.hp = G.p.maxHp * 0.5;
  const hp0 = G.p.hp;
  for (let i = 0; i < 16; i++) KZ.killEnemy(dummy(w, 600, 200, { hp: 1 }));
  assert.ok(near(G.p.hp - hp0, 2 * Math.max(1, 0.01 * G.p.maxHp)), `healed ${G.p.hp - hp0}`);
});

test("« Réserve d'urgence » saves the ship once per round; the second lethal hit destroys it", async () => {
  const w = await weaponSandbox();
  const { KZ, G } = w;
  const R = KZ.relics;
  G.load.relics = ['reserve'];
  R.clearCache();
  R.resetRound();
  const p = G.p;
  const lethal = () => {
    p.inv = 0;
    p.hs = 0;
    p.shieldOn = false;
    KZ.hurtPlayer(1e6, 'shot', p);
  };
  lethal();
  assert.equal(p.dead, false);
  assert.equal(p.hp, Math.max(1, Math.ceil(p.maxHp * 0.15)));
  assert.ok(p.inv >= 2.6 - 1e-9);
  lethal();
  assert.equal(p.dead, true, 'once per round');
  // A new round gives it back.
  p.dead = false;
  p.hp = p.maxHp;
  KZ.startRound();
  lethal();
  assert.equal(p.dead, false);
});

test('the loadout: hull bonus raised once, speed, an extra hull pip; dash and rocket reload shortened', async () => {
  const w = await weaponSandbox();
  const { KZ, G } = w;
  const R = KZ.relics;
  const p = G.p;
  const max0 = p.maxHp,
    spd0 = p.spd,
    hs0 = p.hsMax;
  G.load.relics = ['plaque', 'moteur', 'couronne', 'sablier', 'embrayage'];
  R.clearCache();
  KZ.applyLoadout();
  assert.equal(p.maxHp, Math.round(max0 * 1.22));
  assert.ok(near(p.spd, spd0 * 1.1));
  assert.equal(p.hsMax, hs0 + 1);
  // Applying the loadout again (each shop visit does) never heals.
  p.hp = 40;
  KZ.applyLoadout();
  KZ.applyLoadout();
  assert.equal(p.hp, 40);
  assert.equal(p.maxHp, Math.round(max0 * 1.22));
  // Rocket reload and dash cooldown, against the same calls without relics.
  const measure = () => {
    p.dashCD = 0;
    KZ.dashGo(p, 1, 0);
    return [KZ.rlMul(p), p.dashCD];
  };
  const withRelics = measure();
  G.load.relics = [];
  R.clearCache();
  const without = measure();
  assert.ok(near(withRelics[0], without[0] * 0.85), `reload ${withRelics[0]} vs ${without[0]}`);
  assert.ok(near(withRelics[1], without[1] * 0.75), `dash ${withRelics[1]} vs ${without[1]}`);
});

test('the choice takes the shop: keys pick a card, the shop comes back after the card flashes', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const R = KZ.relics;
  G.state = 'shop';
  sb.frames(3);
  assert.ok(R.queue('w', 'kessa'));
  const offer = R.pending();
  let continued = 0;
  const flow = KZ.flow.shopContinue;
  KZ.flow.shopContinue = () => continued++;
  sb.frames(30); // 0.5 s on the choice screen
  assert.equal(continued, 0, 'the shop is not drawn and does not continue under the choice');
  sb.key('3');
  sb.frame();
  sb.key('3', 'keyup');
  assert.ok(R.has(offer.o[2]), 'key 3 takes the third card');
  assert.equal(R.pending(), null);
  sb.frames(90);
  KZ.flow.shopContinue = flow;
  assert.equal(G.state, 'shop');
  assert.deepEqual(sb.logs.error, []);
});

test('a run started with relic= gets those relics even under the autopilot; unknown ids are ignored', async () => {
  const sb = await gameSandbox({ url: '?bot=1&relic=lynx,nope,perce' });
  await sb.until(() => sb.G.state === 'play', 600);
  const { KZ } = sb;
  assert.deepEqual([...KZ.relics.list()], ['lynx', 'perce']);
  assert.equal(KZ.relics.real(), true);
});

test('the pause opens the relic view; closing it goes back to the pause, not to play', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  KZ.relics.grant('lynx', { silent: true });
  G.state = 'pause';
  sb.frames(2);
  KZ.relicsUi.open();
  sb.frames(20);
  assert.equal(KZ.relicsUi.isOpen(), true);
  assert.equal(G.state, 'pause');
  sb.key('Enter');
  sb.frame();
  sb.key('Enter', 'keyup');
  sb.frames(3);
  assert.equal(KZ.relicsUi.isOpen(), false);
  assert.equal(G.state, 'pause');
  assert.deepEqual(sb.logs.error, []);
});

test('the card-draw mode: a pending relic offer comes before the next cards, then the round goes on', async () => {
  const sb = await gameSandbox({ seed: 5 });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ, G } = sb;
  const R = KZ.relics;
  KZ.newGame('evolutif');
  G.state = 'roundEnd';
  assert.ok(R.queue('w', 'kessa'));
  const offer = R.pending();
  let went = 0;
  const begin = KZ.beginRound;
  KZ.beginRound = () => went++;
  G.evo.draws = 2; // both draws of the round made: no cards are owed
  KZ.evo.nextRound();
  assert.equal(G.state, 'cards');
  assert.equal(went, 0, 'the next round waits for the relic');
  sb.frames(30);
  sb.key('2');
  sb.frame();
  sb.key('2', 'keyup');
  assert.ok(R.has(offer.o[1]));
  sb.frames(90);
  assert.equal(went, 1, 'once the card has flashed, the round goes on');
  assert.equal(R.ui.held(), false);
  KZ.beginRound = begin;
  assert.deepEqual(sb.logs.error, []);
});
