// The shop in headless Chromium: buy the advised gun and continue into a round with the
// mouse only, then with the keyboard only, then with a gamepad only; every item shows its
// own picture; the shop opens without an error at 960 and 1260 wide in both styles.
// To look at it: scripts/review-screens.sh screens writes its screenshots.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startLauncher, startBrowser, openGame, frames, standInPad, tapPad } from '../lib/browser.mjs';
import { inShop as openShop, PICTURE_SLOTS } from '../lib/screens.mjs';

let launcher, browser;
before(async () => {
  launcher = await startLauncher();
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  await launcher?.stop();
});

// Opens a round of Kessa with money, then the shop over it; returns the game helpers.
async function open(width, { style = 'relief', init = null } = {}) {
  const game = await openGame({
    launcher,
    browser,
    width,
    init,
    params: { start: '0,1', god: 1, money: 2400, uistyle: style },
  });
  await game.waitState('play');
  return game;
}
const inShop = (width, style = 'relief') => openShop({ launcher, browser, width, style });
const centre = (r) => [r.x + r.w / 2, r.y + r.h / 2];
const state = (page) =>
  page.evaluate(() => ({
    st: KZ.G.state,
    weapon: KZ.G.load.weapon,
    money: KZ.G.money,
    owned: KZ.G.owned.weapons.slice(),
  }));

test('mouse only: buy the advised gun, it is equipped, CONTINUER starts the round', async () => {
  const game = await inShop(960),
    { page } = game;
  const lay = await page.evaluate(() => KZ.ui.shopLayout);
  const advised = await page.evaluate(() => KZ.ui.shopRecommended('weapon').item.id);
  await page.mouse.move(...centre(lay.buy));
  await frames(page, 3);
  await page.mouse.down();
  await frames(page, 2);
  await page.mouse.up();
  await frames(page, 5);
  let s = await state(page);
  assert.equal(s.weapon, advised);
  assert.ok(s.owned.includes(advised));
  assert.ok(s.money < 2400);
  await page.mouse.move(...centre(lay.cont));
  await frames(page, 2);
  await page.mouse.down();
  await frames(page, 2);
  await page.mouse.up();
  await frames(page, 5);
  s = await state(page);
  assert.equal(s.st, 'play');
  assert.equal(s.weapon, advised);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('keyboard only: pick a gun in the list, buy it with Entrée, undo with Retour arrière, buy again, continue with Espace', async () => {
  const game = await inShop(1260),
    { page } = game;
  await page.keyboard.press('ArrowDown'); // from the advice to the next row
  await frames(page, 3);
  const want = await page.evaluate(() => {
    const L = KZ.ui.shopLayout;
    return (
      L &&
      KZ.ui
        .rows(0)
        .filter((r) => r.kind === 'weapon' && r.status === 'afford')
        .map((r) => r.item.id)
    );
  });
  await page.keyboard.press('Enter');
  await frames(page, 4);
  let s = await state(page);
  assert.notEqual(s.weapon, 'petoire', 'a gun was bought and equipped');
  assert.ok(want.includes(s.weapon));
  await page.keyboard.press('Backspace');
  await frames(page, 4);
  s = await state(page);
  assert.equal(s.weapon, 'petoire');
  assert.equal(s.money, 2400, 'undone');
  await page.keyboard.press('Enter');
  await frames(page, 4);
  await page.keyboard.press(' ');
  await frames(page, 5);
  s = await state(page);
  assert.equal(s.st, 'play');
  assert.notEqual(s.weapon, 'petoire');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('gamepad only: d-pad to a gun, A buys it, Start continues', async () => {
  const game = await open(960, { init: standInPad }),
    { page } = game;
  await page.evaluate(() => {
    KZ.G.state = 'shop';
    // the next stop is already chosen: Start begins the round (the chooser has its own tests)
    if (KZ.routes) KZ.routes.state().stopDone = KZ.routes.key();
  });
  await frames(page, 20);
  const tap = (i) => tapPad(page, i);
  await tap(13); // d-pad down: the next row
  await tap(0); // A: the big button
  let s = await state(page);
  assert.notEqual(s.weapon, 'petoire');
  assert.ok(s.money < 2400);
  await tap(9); // Start
  s = await state(page);
  assert.equal(s.st, 'play');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('every item shows its own picture: guns, hulls, reactors, rockets, reload, equipment', async () => {
  const game = await inShop(1260);
  for (const slot of PICTURE_SLOTS) {
    await game.evaluate((id) => KZ.ui.shopSetSlot(id), slot);
    await frames(game.page, 12); // a picture fetched on first sight shows a few frames later
    assert.equal((await game.evaluate(() => KZ.ui.shopState())).slot, slot);
  }
  const rows = await game.evaluate(() => {
    const api = KZ.ui.shopApi;
    return [0, 2, 3, 4]
      .flatMap((t) => api.rows(t))
      .filter((r) => !r.header)
      .map((r) => ({
        id: r.item.id,
        kind: r.kind,
        pic: api.icon(r),
        noArt: !!r.item.noArt,
        loaded: !!KZ.img[api.icon(r)],
      }));
  });
  const byKind = (k) => rows.filter((r) => r.kind === k);
  assert.ok(byKind('weapon').every((r) => r.pic === `g/${r.id}`));
  assert.ok(
    byKind('hull').every((r) => r.pic.startsWith('hull/')) &&
      byKind('reactor').every((r) => r.pic.startsWith('hull/re')),
  );
  assert.ok(
    byKind('rocket').every((r) => r.pic === `e/${r.id}`) && byKind('reload').every((r) => r.pic === 'e/reload'),
  );
  assert.ok(
    byKind('equip').every((r) => (r.noArt ? r.pic === null : r.pic === `e/${r.id}`)),
    'an item without art keeps its lettered sticker',
  );
  assert.deepEqual(
    rows.filter((r) => r.pic && !r.loaded).map((r) => r.pic),
    [],
    'every picture is in the page',
  );
  const pics = new Set(rows.map((r) => r.pic));
  assert.deepEqual(
    game.missing.filter((n) => pics.has(n)),
    [],
    'no picture of the shop is missing',
  );
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('the shop opens without an error in both styles, 960 and 1260 wide', async () => {
  for (const style of ['relief', 'glass']) {
    for (const width of [960, 1260]) {
      const game = await inShop(width, style);
      assert.equal(await game.evaluate(() => KZ.G.state), 'shop');
      assert.equal(await game.evaluate(() => KZ.TH.styleName), style);
      assert.ok(await game.evaluate(() => !!KZ.ui.shopLayout), 'the shop was drawn');
      assert.deepEqual(game.errors, []);
      assert.equal(await game.evaluate(() => KZ.lastError || null), null);
      await game.close();
    }
  }
});
