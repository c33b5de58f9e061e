// The hunter's experience: the curve, the round's cap and the clean-round bonus, levels that
// keep the hull pips, the choice that pauses (and that the pause menu neither closes nor
// loses), the seeded cards across a quit and continue, the emergency repair card, the
// talents summed into the relics' effects under their ceilings, and bad saved profiles.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

async function run({ url = '', seed = 5 } = {}) {
  const sb = await gameSandbox({ url, seed });
  await sb.until(() => sb.G.state === 'title', 50);
  sb.KZ.newGame('normal');
  sb.G.state = 'play';
  return sb;
}
const press = (sb, k) => {
  sb.key(k);
  sb.frame();
  sb.key(k, 'keyup');
};

test('the curve: level thresholds and the level a total reaches', async () => {
  const { KZ } = await run();
  const X = KZ.xp;
  assert.deepEqual(
    [1, 2, 3, 4, 5, 6, 7, 8, 9, 10].map((L) => X.need(L)),
    [128, 137, 148, 159, 172, 186, 200, 216, 232, 250],
  );
  assert.equal(X.need(29), 780);
  for (const [x, L] of [
    [0, 1],
    [127.9, 1],
    [128, 2],
    [1577.9, 9],
    [1578, 10],
    [11297.9, 29],
    [11298, 30],
    [99999, 30],
  ])
    assert.equal(X.levelOf(x), L, `${x} XP`);
});

test('gains: one new profile levels up at 128; the round cap holds but a clean round adds its bonus', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const X = KZ.xp;
  X.ui = null; // no screens: cards are taken at once
  assert.equal(X.gain(128), 1);
  assert.equal(X.state().lvl, 2);
  // Kills count against the wave round's cap of 560.
  G.round = 0;
  const P = X.prof();
  const x0 = P.x;
  for (let i = 0; i < 40; i++) X.capped(20);
  assert.equal(Math.round((P.x - x0) * 10) / 10, 560);
  // A round cleared without a hit adds 10 % of the cap beyond it.
  G.hitsAtStart = G.stats.hits;
  const before = P.x;
  KZ.roundComplete();
  assert.equal(G.state, 'roundEnd');
  assert.equal(Math.round((P.x - before) * 10) / 10, 56);
  // A boss round's cap is 1500.
  G.round = (KZ.ROUNDS_PER_PLANET || 4) - 1;
  G.state = 'play';
  const b0 = P.x;
  for (let i = 0; i < 40; i++) X.capped(50);
  assert.equal(Math.round((P.x - b0) * 10) / 10, 1500);
  // Kill XP: bounty × 0.45 scaled down by the world; none off screen, for mines or small ones.
  G.planetIdx = 0;
  assert.equal(X.killXp({ bounty: 20, x: 400, y: 200, d: {} }), 9);
  assert.equal(X.killXp({ bounty: 1, x: 400, y: 200, d: {} }), 1);
  assert.equal(X.killXp({ bounty: 20, x: -30, y: 200, d: {} }), 0);
  assert.equal(X.killXp({ bounty: 20, x: 400, y: 200, d: { ai: 'mine' } }), 0);
  assert.equal(X.killXp({ bounty: 20, x: 400, y: 200, small: true, d: {} }), 0);
});

test('a level keeps the hull pips (new ones come full) and relics do not refill them', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const X = KZ.xp;
  X.ui = null;
  const p = G.p;
  G.load.condo = true; // one hull pip from the gear
  KZ.applyLoadout();
  assert.equal(p.hsMax, 1);
  p.hs = 0;
  p.hp = p.maxHp * 0.5;
  const max0 = p.maxHp;
  X.prof().t.bouclier = 0;
  X.gain(128); // level 2: the card is taken at once
  assert.equal(p.hs, X.rank('bouclier') ? 1 : 0, 'only a pip the level added comes full');
  assert.ok(p.maxHp > max0, 'level bonus raises max hull');
  assert.ok(p.hp >= max0 * 0.5 + 0.25 * p.maxHp - 1, 'a level repairs 25 %');
  // A relic with a pip: its new pip arrives full, the spent one stays spent.
  const hsMax = p.hsMax;
  p.hs = 0;
  assert.ok(KZ.relics.grant('couronne', { silent: true }));
  assert.equal(p.hsMax, hsMax + 1);
  assert.equal(p.hs, 1, "the relic's new pip is full, the spent one stays spent");
  KZ.relics.drop('couronne');
  assert.ok(p.hs <= p.hsMax);
});

test('the choice pauses; Échap, P and the pause menu never resume it nor lose the cards', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const X = KZ.xp;
  X.gain(128);
  assert.equal(X.picking(), false, 'the choice waits for the banner');
  sb.frames(70);
  assert.equal(X.picking(), true);
  assert.equal(G.state, 'pause');
  const cards = Array.from(X.offers(), (c) => c.id);
  assert.equal(cards.length, 3);
  for (const k of ['Escape', 'p']) {
    press(sb, k);
    sb.frames(3);
    assert.equal(G.state, 'pause', k);
    assert.equal(X.picking(), true, k);
  }
  // « Menu » shows the pause; « Reprendre » comes back to the same cards.
  X.ui.state().menu = true;
  sb.frames(30);
  press(sb, 'p');
  sb.frames(3);
  assert.equal(G.state, 'pause');
  assert.equal(X.picking(), true);
  assert.equal(X.ui.state().menu, false);
  assert.deepEqual(
    Array.from(X.offers(), (c) => c.id),
    cards,
  );
  press(sb, '1');
  assert.equal(X.rank(cards[0]), 1);
  assert.ok(X.resume(), 'the countdown runs');
  assert.equal(G.state, 'pause');
  sb.frames(50);
  assert.equal(G.state, 'play');
  assert.ok(G.p.inv > 0.5, 'a second of invulnerability');
  assert.deepEqual(sb.logs.error, []);
});

test('a level gained while dead or while a boss enters waits; quitting at the choice brings back the same cards', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const X = KZ.xp;
  const steps = (n) => {
    for (let i = 0; i < n; i++) X.tick(1 / 60);
  };
  G.p.dead = true;
  X.gain(128);
  steps(120);
  assert.equal(X.picking(), false, 'never while the ship is down');
  G.p.dead = false;
  G.boss = { entering: true, dead: false };
  steps(120);
  assert.equal(X.picking(), false, 'never while a boss enters');
  G.boss = null;
  steps(1);
  assert.equal(X.picking(), true);
  assert.equal(G.state, 'pause');
  const cards = Array.from(X.offers(), (c) => c.id);
  KZ.saveGame();
  const saved = KZ.save.load();
  KZ.newGame('normal');
  assert.equal(X.offers().length, 0);
  KZ.loadGame(saved);
  assert.deepEqual(
    Array.from(X.offers(), (c) => c.id),
    cards,
  );
  assert.equal(X.state().lvl, 2);
});

test('cards: seeded by the run; the emergency repair below half hull except on levels of five; all talents at V', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const X = KZ.xp;
  const P = X.prof();
  P.s = 42;
  G.seed = undefined;
  assert.deepEqual(Array.from(X.draw(7)), Array.from(X.draw(7)));
  G.p.hp = G.p.maxHp * 0.3;
  assert.deepEqual(
    Array.from(X.draw(7), (id) => id === 'repair'),
    [false, false, true],
  );
  assert.ok(!X.draw(10).includes('repair'));
  G.p.hp = G.p.maxHp;
  assert.ok(!X.draw(7).includes('repair'));
  // With every talent at rank V a level brings only its automatic bonuses.
  for (const t of X.CAT) P.t[t.id] = 5;
  X.ui = null;
  X.invalidate();
  X.gain(128);
  assert.equal(X.state().lvl, 2);
  assert.equal(X.state().pending, 0);
  assert.equal(X.offers().length, 0);
});

test('talents and levels reach the effects without any relic, clamped at their ceilings', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const X = KZ.xp;
  const P = X.prof();
  P.t = { calibre: 5, lynx: 5, perforant: 5, cadence: 5 };
  P.x = X.cum[30];
  P.l = 30;
  X.invalidate();
  const f = KZ.relics.fxOf(G.load);
  assert.ok(Math.abs(f.dmg - Math.min(0.9, 0.22 + 0.015 * 29)) < 1e-9);
  assert.ok(Math.abs(f.hp - Math.min(1.4, 0.035 * 29)) < 1e-9);
  assert.equal(f.gun.pierce, 2);
  assert.ok(Math.abs(f.gun.size - 0.3) < 1e-9);
  // Relics on top: the totals stop at their ceilings.
  G.load.relics = ['lynx', 'perce', 'couronne', 'colosse'];
  KZ.relics.clearCache();
  const g = KZ.relics.fxOf(G.load);
  assert.ok(g.crit <= 0.4 && g.dmg <= 0.9 && g.gun.pierce <= 3);
  G.load.relics = [];
  KZ.relics.clearCache();
  // The damage door reads them with no relic owned.
  const m = KZ.relics.damageMul({ hp: 10, maxHp: 10 }, {});
  assert.ok(m >= 1 + f.dmg - 1e-9);
  // xp=0 at the page: no profile, no effects.
  const off = await run({ url: '?xp=0' });
  assert.equal(off.G.load.xp, undefined);
  assert.equal(off.KZ.xp.active(), false);
});

test('a saved profile is never trusted: unknown talents, bad ranks, peer keys and bad numbers are dropped', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const X = KZ.xp;
  const raw = JSON.parse(
    '{"x":"lots","t":{"__proto__":{"polluted":1},"calibre":9,"lynx":-2,"nope":3,"constructor":2},"p":-4,"o":["nope","calibre",{}],"rk":5}',
  );
  const c = X.clean(raw);
  assert.equal(c.x, 0);
  assert.equal(c.l, 1);
  assert.deepEqual(Array.from(Object.keys(c.t)), ['calibre']);
  assert.equal(c.t.calibre, 5);
  assert.equal(c.p, 0);
  assert.deepEqual(Array.from(c.o), ['calibre']);
  assert.equal(c.rk, null);
  assert.equal({}.polluted, undefined);
  // A save whose profile says level 9 but holds 200 XP is read by its XP.
  G.load.xp = { l: 9, x: 200, t: {} };
  assert.equal(X.state().lvl, 2);
});
