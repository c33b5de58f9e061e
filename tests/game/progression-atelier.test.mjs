// The gun workshop: fit by gun family, parts that move between guns and ammunition that
// loads on several, the soft ceiling, old saves, the online guest's fitting read safely,
// buying through the shop's tab, and a fitted part reaching the shots through the
// gun-effect layer.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { weaponSandbox, dummy } from './weapons-kit.mjs';

const near = (a, b, eps = 1e-6) => Math.abs(a - b) <= eps * Math.max(1, Math.abs(b));

async function shop(load = {}) {
  const w = await weaponSandbox({ load });
  w.G.owned.weapons = ['petoire', 'p_vent', 'p_gauss', 'p_flak'];
  return w;
}

test('fit: ideal, correct, poor by family; pierce is poor on a gun that already pierces, homing on unsteered guns', async () => {
  const { KZ } = await shop();
  const A = KZ.atelier;
  const cases = [
    // item, gun, fit, what it adds
    ['canon', 'petoire', 2],
    ['canon', 'p_vent', 0],
    ['canon', 'p_flak', 1],
    ['perfor', 'petoire', 2],
    ['perfor', 'p_gauss', 0], // pierces five already
    ['trac', 'p_gauss', 0],
  ];
  for (const [id, gun, fit] of cases) assert.equal(A.fitOf(A.BYID[id], gun), fit, `${id} on ${gun}`);
  const G = KZ.G;
  G.owned.attach = ['perfor', 'trac'];
  A.equip('p_gauss', 'perfor');
  assert.equal(A.effectsOf(G.load, 'p_gauss').pierce, 0, 'floor(1 × 0.25 + 0.45) = 0');
  A.equip('p_gauss', 'trac');
  assert.equal(A.effectsOf(G.load, 'p_gauss').trace, undefined, 'no homing on a gun nothing steers');
  assert.ok(near(A.effectsOf(G.load, 'p_gauss').dmg, -0.09), 'the downside always counts');
});

test('a part moves from gun to gun; one ammunition loads on the main gun and both arms', async () => {
  const { KZ, G } = await shop({ w2: 'p_vent', w3: 'p_flak', mount2: true, mount3: true });
  const A = KZ.atelier;
  G.owned.attach = ['canon', 'incend'];
  assert.equal(A.equip('petoire', 'canon'), 'Canon allongé monté.');
  assert.match(A.equip('p_vent', 'canon'), /déplacé depuis/);
  assert.equal(A.attOf(G.load, 'petoire').m, null);
  assert.equal(A.attOf(G.load, 'p_vent').m, 'canon');
  for (const g of ['petoire', 'p_vent', 'p_flak']) A.equip(g, 'incend');
  assert.deepEqual(
    ['petoire', 'p_vent', 'p_flak'].map((g) => A.attOf(G.load, g).a),
    ['incend', 'incend', 'incend'],
  );
  assert.equal(A.equip('petoire', 'lourdes'), null, 'an item not owned is not fitted');
  assert.equal(A.unequip('petoire', 'a'), 'Munitions incendiaires déchargées.');
});

test('the soft ceiling: 1.25 is kept, 2.0 is scaled to about 1.44, relics are never scaled', async () => {
  const { KZ } = await shop();
  const A = KZ.atelier;
  const small = A.capped({}, { dmg: 0.25 });
  assert.ok(near(small.dmg, 0.25));
  const big = A.capped({}, { dmg: 1 });
  assert.ok(Math.abs(A.worth(big) - A.softCap(2)) < 0.002, `power ${A.worth(big)}`);
  assert.ok(A.worth(big) > 1.43 && A.worth(big) < 1.45);
  const mixed = A.capped({ rate: 0.5 }, { dmg: 0.5, pierce: 1 });
  assert.ok(mixed.rate >= 0.5 - 1e-9, 'the relic key is intact');
  assert.equal(mixed.pierce, 1, 'pierce is never scaled');
});

test('old saves, game modes and the online guest: nothing breaks, nothing unsafe is built', async () => {
  const { KZ, G } = await shop();
  const A = KZ.atelier;
  G.load.att = { petoire: { m: null, r: null, c: 'incend' } };
  assert.deepEqual({ ...A.attOf(G.load, 'petoire') }, { m: null, r: null, c: null, a: 'incend' });
  G.load.att = { petoire: { m: 'tambour', r: 'nope', c: 'canon', a: 'frag' } };
  assert.deepEqual(
    { ...A.attOf(G.load, 'petoire') },
    { m: null, r: null, c: null, a: 'frag' },
    'items sit in their own slot',
  );

  const got = A.unwire(
    JSON.parse(
      '{"__proto__":["canon"],"nope":["canon"],"petoire":["canon","lunette","tambour","frag"],' +
        '"p_vent":["canon","lunette","incend"],"p_flak":[1,{},"x",null],"p_gauss":["canon"]}',
    ),
  );
  assert.deepEqual(Object.keys(got), ['petoire', 'p_vent', 'p_flak'], 'listed guns only, three at most');
  assert.equal(Object.getPrototypeOf(got), null);
  assert.deepEqual({ ...got.petoire }, { m: 'canon', r: 'lunette', c: 'tambour', a: 'frag' });
  assert.deepEqual({ ...got.p_vent }, { m: 'canon', r: 'lunette', c: null, a: 'incend' }, 'the old three-item form');
  assert.deepEqual({ ...got.p_flak }, { m: null, r: null, c: null, a: null });
  assert.deepEqual({ ...A.unwire('garbage') }, {});

  G.owned.attach = ['canon'];
  A.equip('petoire', 'canon');
  assert.ok(A.gunFx(G.load, 'petoire'));
  KZ.modes = { current: () => 'daily' };
  assert.equal(A.gunFx(G.load, 'petoire'), null, 'no effect in the daily challenge');
  assert.equal(A.open('weapon'), false);
  assert.equal(G.shopMsg, 'Atelier fermé dans ce mode.');
});

test('the shop tab buys and fits; too little money loses nothing; the part reaches the shots', async () => {
  const w = await shop();
  const { KZ, G } = w;
  const UI = KZ.ui;
  const row = () => UI.shopFind('attach', 'canon');
  G.money = 100;
  assert.equal(UI.press(row()), false);
  assert.equal(G.money, 100);
  assert.ok(!KZ.atelier.owned().includes('canon'));
  G.money = 5000;
  assert.equal(UI.press(row()), true);
  assert.equal(G.money, 5000 - row().item.price);
  assert.equal(KZ.atelier.attOf(G.load, 'petoire').m, 'canon');
  assert.deepEqual(
    { ...KZ.atelier.attOf(G.load, 'petoire') },
    { m: 'canon', r: null, c: null, a: null },
    'only what was bought',
  );
  assert.ok(UI.undoOpen(), 'the purchase can be undone like any other');
  assert.equal(UI.primary(row()).label, 'DÉMONTER');
  // The fitted part tunes the main gun's shots: +14 % damage, the slower rate in its timer.
  const e = dummy(w, 700, G.p.y);
  assert.ok(e);
  const n0 = G.pb.length;
  G.p.fireT = 0.2;
  KZ.shoot(G.p);
  KZ.gunfx.settle();
  const b = G.pb[n0];
  assert.ok(near(b.dmg / (b.k0 * (G.dmgMul || 1)), 1.14), `damage ×${b.dmg / b.k0}`);
  const slowed = G.p.fireT;
  // Pressing again removes it; the gun's own interval comes back.
  assert.equal(UI.press(row()), true);
  assert.equal(KZ.atelier.attOf(G.load, 'petoire').m, null);
  G.p.fireT = 0.2;
  G.p.guns = {};
  KZ.shoot(G.p);
  KZ.gunfx.settle();
  assert.ok(near(slowed, G.p.fireT / 0.92), `the downside slows the gun: ${slowed} vs ${G.p.fireT}`);
});
