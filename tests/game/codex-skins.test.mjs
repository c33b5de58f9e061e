// The collection (what it counts as seen, the hidden achievements, the tabs in their order,
// names for other modules) and the garage (unlocks, one look per local player, a locked look
// falling back, recolouring that waits for the hull picture).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

async function page(o = {}) {
  const sb = await gameSandbox({ seed: 4, url: 'menu=1', ...o });
  await sb.until(() => sb.G.state === 'title', 50);
  return sb;
}

test('a creature killed but never recorded as seen counts as seen; names serve other modules', async () => {
  const { KZ } = await page();
  const C = KZ.codex;
  assert.equal(C.BEAST.length, 7);
  assert.equal(C.seen('p1_gardien'), false);
  KZ.profile.bump('kill:p1_gardien', 3);
  assert.equal(C.seen('p1_gardien'), true);
  KZ.profile.add('seen', 'p1_skimmer');
  assert.equal(C.seen('p1_skimmer'), true);
  const n = C.counts();
  assert.deepEqual([n.seen, n.beasts, n.kills], [2, 7, 3]);
  const N = KZ.codexNames;
  assert.equal(N.monName('p1_porteur'), 'Porteur de mines');
  assert.match(N.monDesc('p1_mine'), /^Rôdeur timide/);
  assert.ok(N.monName('nyx_spider').length > 0, 'a creature outside the bestiary still gets a name');
  assert.notEqual(N.monName('nyx_spider'), 'nyx_spider');
});

test('achievements about later chapters, and the ships they open, are not listed', async () => {
  const { KZ } = await page();
  const C = KZ.codex;
  const ids = Array.from(C.visibleAch(), (a) => a.id);
  for (const hidden of ['b_broyeur', 'b_crab', 'b_reine', 'lts', 'nyx']) assert.ok(!ids.includes(hidden), hidden);
  for (const shown of ['kill100', 'b_sourcier', 'win', 'dash']) assert.ok(ids.includes(shown), shown);
  const ships = Array.from(C.visibleShips(), (s) => s.id);
  assert.ok(!ships.includes('comete'), 'opened by the Crabotron');
  assert.ok(ships.includes('epave') && ships.includes('mecano'));
});

test('the collection opens from the title door, shows its tabs in order and closes on Échap', async () => {
  const sb = await page();
  const { KZ } = sb;
  const door = KZ.titleExtras.find((x) => x.id === 'collection');
  door.act();
  assert.equal(KZ.codex.open, true);
  for (let tab = 0; tab < 8; tab++) {
    KZ.codex.tab = tab;
    sb.frames(3);
  }
  assert.deepEqual(
    Array.from(KZ.codexTabs, (t) => t.name),
    ['GARAGE', 'REGISTRE', 'HISTOIRE', 'CLASSEMENT'],
  );
  assert.equal(sb.logs.error.length, 0, sb.logs.error.join('\n'));
  KZ.collection.openGarage();
  assert.equal(KZ.codex.tab, 4);
  sb.press('Escape');
  sb.frames(2);
  assert.equal(KZ.codex.open, false);
  assert.equal(sb.G.state, 'title');
});

test('paints and trails unlock from the profile, one choice per local player, never shared', async () => {
  const { KZ } = await page();
  const S = KZ.skins;
  const P = KZ.profile;
  const rows = [
    ['skin', 'or', () => P.set('wins', 1)],
    ['skin', 'camo', () => P.set('kills', 1000)],
    ['trail', 'rainbow', () => P.set('dashes', 100)],
    ['trail', 'smoke', () => P.set('deaths', 10)],
    ['skin', 'glace', () => P.add('bosses', 'crab')],
  ];
  for (const [kind, id, unlock] of rows) {
    assert.equal(S.set(kind, id, 1), false, id + ' is locked first');
    unlock();
    assert.equal(S.set(kind, id, 1), true, id);
  }
  assert.equal(S.skinOf(1).id, 'glace');
  assert.equal(S.trailOf(1).id, 'smoke');
  S.set('skin', 'or', 2);
  S.set('trail', 'rainbow', 2);
  assert.deepEqual(
    [S.skinOf(1).id, S.skinOf(2).id, S.trailOf(1).id, S.trailOf(2).id],
    ['glace', 'or', 'smoke', 'rainbow'],
  );
  assert.deepEqual(
    [P.get('skin'), P.get('skin2'), P.get('trail'), P.get('trail2')],
    ['glace', 'or', 'smoke', 'rainbow'],
  );
  // the road's paints follow its levels when the road is there
  assert.equal(S.set('skin', 'rt_pourpre', 1), false);
  KZ.route = { has: (kind, id) => kind === 'paint' && id === 'pourpre' };
  assert.equal(S.set('skin', 'rt_pourpre', 1), true);
  assert.throws(() => S.set('skin', 'licorne', 1), /skins: no skin "licorne"/);
  // a profile reset locks them again: the choice falls back to the first entry, no error
  P.reset();
  delete KZ.route;
  assert.equal(S.skinOf(1).id, 'std');
  assert.equal(S.skinOf(2).id, 'std');
  assert.equal(S.trailOf(2).id, 'std');
});

test('a hull picture not loaded yet has no paint; it is recoloured once it is there', async () => {
  const { KZ, G } = await page();
  const S = KZ.skins;
  KZ.profile.set('wins', 1);
  S.set('skin', 'or', 1);
  const sprite = 'hull/test_hull';
  assert.equal(S.skinned(sprite, 'or'), null, 'nothing to recolour yet');
  KZ.img[sprite] = KZ.TH.newCanvas(64, 32);
  assert.equal(S.skinned(sprite, 'or'), 'skin:or:' + sprite);
  assert.ok(KZ.img['skin:or:' + sprite]);
  assert.equal(S.skinned(sprite, 'std'), sprite, 'the painted hull is its own picture');
  // the ship wears its paint during the draw only
  KZ.newGame('normal');
  G.p.sprite = sprite;
  let drawn = null;
  const inner = KZ.drawShip;
  KZ.drawShip = (p) => {
    drawn = p.sprite;
  };
  try {
    KZ.drawPlayer();
  } finally {
    KZ.drawShip = inner;
  }
  assert.equal(drawn, 'skin:or:' + sprite);
  assert.equal(G.p.sprite, sprite);
});
