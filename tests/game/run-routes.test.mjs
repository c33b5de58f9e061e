// Routes between rounds: when the chooser opens, which cards it offers (the same for a run
// seed), the merchant and its false twin, events, challenges and the elite round, the gun set
// aside by the starter-gun challenge, and the route state in the run save.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

async function run({ world = 1, round = 1, runId = 424242, money = 3000, diff = 'normal' } = {}) {
  const sb = await gameSandbox({ seed: 3 });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ, G } = sb;
  KZ.input.usingMouse = false;
  KZ.newGame(diff);
  G.runId = runId;
  KZ.enterPlanet(world);
  G.round = round;
  G.money = money;
  G.state = 'shop';
  G.autofire = false;
  return { sb, KZ, G, R: KZ.routes };
}
const types = (cards) => Array.from(cards, (c) => (c.type === 'challenge' ? 'challenge:' + c.ch : c.type));

test('the seed hash is FNV-1a on 32 bits, the same everywhere', async () => {
  const { R } = await run();
  for (const [s, h] of [
    ['', 0x811c9dc5],
    ['a', 0xe40c292c],
    ['foobar', 0xbf9cf968],
  ])
    assert.equal(R.hash(s), h, JSON.stringify(s));
});

test('the chooser opens from the second round, for a real player with a shop, once per round', async () => {
  const w = await run({ world: 0, round: 0 });
  const { G, R } = w;
  assert.equal(R.chooserDue(), false, 'never for the first round of a run');
  G.round = 1;
  assert.equal(R.chooserDue(), true);
  G.bot.active = true;
  assert.equal(R.chooserDue(), false, 'never for the autopilot');
  G.bot.active = false;
  G.netGuest = true;
  assert.equal(R.chooserDue(), false, 'never for an online guest');
  G.netGuest = false;
  const cards = R.cards();
  assert.equal(R.choose(cards[0]), 'round');
  assert.equal(R.chooserDue(), false, 'decided');
  const e = await run({ diff: 'evolutif' });
  assert.equal(e.R.chooserDue(), false, 'never in the shop-less level');
});

test('cards: normal first and two distinct others; the boss round offers the boss and one stop; a seed repeats', async () => {
  const w = await run();
  const { G, R } = w;
  const seen = new Set();
  for (let r = 0; r < 4; r++)
    for (let p = 0; p < 6; p++) {
      G.planetIdx = p;
      G.round = r;
      const t = types(R.cards());
      assert.equal(t[0], 'normal');
      assert.equal(t.length, 3);
      assert.equal(new Set(t.map((x) => x.split(':')[0])).size, 3, t.join());
      t.forEach((x) => seen.add(x.split(':')[0]));
      assert.deepEqual(types(R.cards()), t, 'the same draw twice');
    }
  assert.deepEqual([...seen].sort(), ['challenge', 'elite', 'event', 'merchant', 'normal']);
  G.round = 4;
  const boss = types(R.cards());
  assert.equal(boss.length, 2);
  assert.equal(boss[0], 'boss');
  assert.ok(['merchant', 'event'].includes(boss[1]));
  // another run draws other roads
  const other = await run({ runId: 99 });
  const mine = [],
    theirs = [];
  for (let r = 1; r < 4; r++) {
    G.round = other.G.round = r;
    G.planetIdx = other.G.planetIdx = 2;
    mine.push(types(R.cards()).join());
    theirs.push(types(other.R.cards()).join());
  }
  assert.notDeepEqual(mine, theirs);
});

test('the merchant: three offers the same for a seed, priced −30 %; too little money buys nothing and loses nothing', async () => {
  const w = await run({ world: 0, money: 50 });
  const { G, R } = w;
  const a = R.merchantOffers(),
    b = R.merchantOffers();
  assert.deepEqual(JSON.parse(JSON.stringify(a)), JSON.parse(JSON.stringify(b)));
  assert.equal(a.scam, false, 'never the con-man on the first world');
  assert.equal(a.offers.length, 3);
  for (const o of a.offers) {
    if (o.kind !== 'x') assert.equal(o.price, Math.round((o.full * 0.7) / 10) * 10);
    assert.equal(o.price % 10, 0);
  }
  R.choose({ type: 'merchant' });
  const st = R.state().stop;
  assert.equal(st.type, 'merchant');
  const cheapest = Math.min(...st.offers.map((o) => o.price));
  G.money = cheapest - 10;
  const before = JSON.stringify([G.money, G.load, G.owned]);
  const i = st.offers.findIndex((o) => o.price === cheapest);
  assert.deepEqual({ ...R.buy(i) }, { ok: false, why: 'money' });
  assert.equal(JSON.stringify([G.money, G.load, G.owned]), before, 'nothing changed');
  G.money = cheapest;
  assert.equal(R.buy(i).ok, true);
  assert.equal(G.money, 0, 'never below zero');
  assert.equal(R.buy(i).ok, false, 'sold once');
  R.endStop();
  assert.equal(R.state().stop, null);
  assert.equal(R.chooserDue(), false, 'after a stop, CONTINUER goes straight into the round');
});

test('the false merchant: from the second world, in real play only; it takes the money and gives nothing', async () => {
  const found = await run({ world: 2, money: 5000 });
  const { G, R, KZ } = found;
  let scams = 0;
  for (let id = 1; id <= 400; id++) {
    G.runId = id;
    if (R.merchantOffers().scam) scams++;
  }
  assert.ok(scams > 40 && scams < 120, `about one merchant in five is the con-man: ${scams} / 400`);
  for (G.runId = 1; !R.merchantOffers().scam; G.runId++);
  G.bot.active = true;
  assert.equal(R.merchantOffers().scam, false, 'never for the autopilot');
  G.bot.active = false;
  G.planetIdx = 0;
  assert.equal(R.merchantOffers().scam, false, 'never on the first world');
  G.planetIdx = 2;
  R.choose({ type: 'merchant' });
  const st = R.state().stop;
  assert.ok(st.scam && st.offers.every((o) => o.chip === '−55 %' || o.chip === 'Introuvable'));
  const owned = JSON.stringify([G.load, G.owned]);
  const m = G.money;
  assert.equal(R.buy(0).robbed, true);
  assert.equal(G.money, m - st.offers[0].price);
  assert.equal(JSON.stringify([G.load, G.owned]), owned, 'nothing given');
  assert.equal(KZ.profile.get('scams'), 1);
});

test('the merchant also sells arms, arm modules and workshop parts, bought by kind and id', async () => {
  const { KZ, G, R } = await run({ world: 1, money: 90000 });
  const kinds = new Set();
  for (let id = 1; id <= 200; id++) {
    G.runId = id;
    for (const o of R.merchantOffers().offers) kinds.add(o.kind);
  }
  for (const k of ['mount2', 'armmod', 'part', 'weapon', 'equip']) assert.ok(kinds.has(k), `offers of kind ${k}`);
  assert.ok(!kinds.has('mount3'), 'the 3rd arm waits for the 2nd');

  // ids repeat across kinds: the turret module is not the turret gear, the rocket cannon is
  // not the muzzle part "canon"
  R.choose({ type: 'merchant' });
  const st = R.state().stop;
  st.scam = false;
  st.offers = [
    { kind: 'mount2', id: 'mount2', name: '2e bras', full: 6500, price: 4550, chip: '−30 %' },
    { kind: 'armmod', id: 'tourelle', name: 'Tourelle de bras', full: 5200, price: 3640, chip: '−30 %' },
    { kind: 'part', id: 'canon', name: 'Canon', full: 900, price: 630, chip: '−30 %' },
  ];
  const m0 = G.money;
  for (const o of [...st.offers].reverse()) assert.equal(R.buy({ kind: o.kind, id: o.id }).ok, true, o.kind);
  assert.equal(G.money, m0 - 4550 - 3640 - 630);
  assert.equal(G.load.mount2, true);
  assert.equal(KZ.armOwned('tourelle'), true);
  assert.ok(!G.load.tourelle, 'not the turret gear');
  assert.ok(!KZ.armOwned('canon'), 'not the rocket cannon');
  assert.ok(G.owned.attach.includes('canon'));
  assert.equal(KZ.atelier.attOf(G.load, G.load.weapon).m, 'canon', 'fitted on the main gun');

  // an offer owned since the stop opened is refused and costs nothing
  st.offers.push({ kind: 'part', id: 'canon', name: 'Canon', full: 900, price: 630, chip: '−30 %' });
  const m1 = G.money;
  assert.deepEqual({ ...R.buy(3) }, { ok: false, why: 'owned' });
  assert.equal(G.money, m1);
  assert.equal(R.buy({ kind: 'armmod', id: 'nothing' }).why, 'none');
});

test('during the daily the merchant sells neither arms, parts nor another gun than the imposed one', async () => {
  const { KZ, G, R } = await run({ world: 0, money: 0 });
  const c = KZ.modes.start('daily', { key: '20261215' });
  G.money = 90000;
  G.round = 2;
  for (let id = 1; id <= 60; id++) {
    G.runId = id;
    for (const o of R.merchantOffers().offers) {
      assert.ok(!['mount2', 'mount3', 'armmod', 'part'].includes(o.kind), o.kind);
      if (o.kind === 'weapon') assert.equal(o.id, c.p.weapon);
    }
  }
});

test('events: the same outcome for a seed; the casino bet is a quarter of the money within its limits', async () => {
  const outcome = async () => {
    const w = await run({ world: 1, runId: 777, money: 1000 });
    w.R.choose({ type: 'event' });
    const st = w.R.state().stop;
    const choices = w.R.eventChoices();
    const res = choices[0].ok ? w.R.eventChoose(0) : w.R.eventChoose(1);
    return [st.ev, res, w.G.money];
  };
  assert.deepEqual(await outcome(), await outcome());
  const w = await run({ world: 1, money: 1000 });
  assert.equal(w.R.bet(), 250);
  w.G.money = 200;
  assert.equal(w.R.bet(), 100);
  w.G.money = 1e6;
  assert.equal(w.R.bet(), 2500 * 1.35);
});

test('challenges: 42.0 s of summed steps beats the clock, 42.1 s does not; a hit fails the flawless one', async () => {
  const w = await run();
  const { G, R } = w;
  const s = R.state();
  s.cur = 'challenge';
  s.ch = 'chrono';
  let clock = 0;
  for (let i = 0; i < 42 * 60; i++) clock += 1 / 60;
  for (const [t, ok] of [
    [clock, true],
    [42.1, false],
  ]) {
    G.roundClock = t;
    assert.equal(R.challengeResult(), ok, String(t));
  }
  s.ch = 'nohit';
  s.hits0 = G.stats.hits;
  assert.equal(R.challengeResult(), true);
  G.stats.hits++;
  assert.equal(R.challengeResult(), false);
});

test('an elite round raises elites and pays 30 % more; the starter-gun challenge gives the real gun back', async () => {
  const w = await run({ world: 1, round: 1 });
  const { G, R, KZ } = w;
  G.load.weapon = 'p_gauss';
  G.owned.weapons.push('p_gauss');
  R.choose({ type: 'elite' });
  KZ.beginRound();
  assert.equal(G.eliteMin, 0.38);
  G.roundCash = 100;
  const money = G.money;
  KZ.roundComplete();
  assert.equal(G.money - money, 30);
  assert.match(R.state().last.msg, /^Prime d'élite : \+30 \$$/);
  assert.equal(G.eliteMin, 0);

  // the starter gun, then a death: the real gun comes back and the save holds it
  G.state = 'shop';
  R.choose({ type: 'challenge', ch: 'petoire' });
  KZ.beginRound();
  assert.equal(G.load.weapon, 'petoire');
  KZ.saveGame();
  assert.equal(KZ.save.load().load.weapon, 'p_gauss', 'the save never holds the swapped gun');
  G.p.dead = true;
  G.state = 'gameover';
  KZ.ui.update(1 / 60);
  assert.equal(G.load.weapon, 'p_gauss');
});

test('the route state lives in the run save and comes back only with its own run', async () => {
  const w = await run({ world: 1, round: 2 });
  const { G, R, KZ } = w;
  R.choose({ type: 'elite' });
  KZ.saveGame();
  const saved = KZ.save.load();
  assert.equal(saved.route.runId, G.runId);
  KZ.newGame('normal');
  KZ.loadGame(saved);
  assert.deepEqual([R.state().next, R.state().nextKey], ['elite', '1:2']);
  KZ.loadGame(Object.assign({}, saved, { runId: 5 }));
  assert.equal(R.state().next, null, 'another run starts fresh');
});

test('the shop header names the next round with the chosen kind, before the money', async () => {
  const { sb, KZ, G, R } = await run({ world: 0, round: 2 });
  KZ.TH.cache.on = false; // every label drawn on the page's canvas
  const header = () => {
    sb.ctx.clearCalls();
    sb.frames(2);
    return sb.ctx.texts().filter((s) => /^(Chapitre|manche|le boss)/.test(s));
  };
  const plain = header();
  assert.ok(plain.includes('Chapitre 1'), plain.join(' | '));
  assert.ok(
    plain.some((s) => /^manche 3\/\d$/.test(s)),
    plain.join(' | '),
  );
  R.choose({ type: 'elite' });
  assert.ok(header().some((s) => /^manche 3\/\d · élite$/.test(s)));
  R.choose({ type: 'challenge', ch: 'chrono' });
  assert.ok(header().some((s) => /^manche 3\/\d · défi$/.test(s)));
  G.round = KZ.ROUNDS_PER_PLANET - 1;
  assert.ok(header().includes("le boss t'attend"));
});
