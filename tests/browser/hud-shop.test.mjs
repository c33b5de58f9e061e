// The shop in headless Chromium: buy the advised gun and continue into a round with the
// mouse only, then with the keyboard only; screenshots of the shop at 960 and 1260 wide
// in both styles (build/g4/shots/).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { ROOT, serveGame, launch, openGame, frames } from './hud-page.mjs';

const SHOTS = path.join(ROOT, 'build', 'g4', 'shots');
let server, browser;
before(async () => { mkdirSync(SHOTS, { recursive: true }); server = await serveGame(); browser = await launch(); });
after(async () => { await browser?.close(); await server?.close(); });

async function inShop(width, style = 'relief') {
  const page = await openGame(browser, server.url, width, `?start=0,1&god=1&money=2400&uistyle=${style}`);
  await page.waitForFunction(() => KZ.G.state === 'play');
  await page.evaluate(() => { KZ.G.state = 'shop'; KZ.G.p.hp -= 40; });
  await frames(page, 30);
  return page;
}
const centre = (r) => [r.x + r.w / 2, r.y + r.h / 2];
const state = (page) => page.evaluate(() => ({ st: KZ.G.state, weapon: KZ.G.load.weapon, money: KZ.G.money, owned: KZ.G.owned.weapons.slice() }));

test('mouse only: buy the advised gun, it is equipped, CONTINUER starts the round', async () => {
  const page = await inShop(960);
  const lay = await page.evaluate(() => KZ.ui.shopLayout);
  const advised = await page.evaluate(() => KZ.ui.shopRecommended('weapon').item.id);
  await page.mouse.move(...centre(lay.buy));
  await frames(page, 3);
  await page.mouse.down(); await frames(page, 2); await page.mouse.up();
  await frames(page, 5);
  let s = await state(page);
  assert.equal(s.weapon, advised);
  assert.ok(s.owned.includes(advised));
  assert.ok(s.money < 2400);
  await page.mouse.move(...centre(lay.cont));
  await frames(page, 2);
  await page.mouse.down(); await frames(page, 2); await page.mouse.up();
  await frames(page, 5);
  s = await state(page);
  assert.equal(s.st, 'play');
  assert.equal(s.weapon, advised);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('keyboard only: pick a gun in the list, buy it with Entrée, undo with Retour arrière, buy again, continue with Espace', async () => {
  const page = await inShop(1260);
  await page.keyboard.press('ArrowDown'); // from the advice to the next row
  await frames(page, 3);
  const want = await page.evaluate(() => { const L = KZ.ui.shopLayout; return L && KZ.ui.rows(0).filter((r) => r.kind === 'weapon' && r.status === 'afford').map((r) => r.item.id); });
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
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('gamepad only: d-pad to a gun, A buys it, Start continues', async () => {
  const page = await browser.newPage({ viewport: { width: 960, height: 540 }, deviceScaleFactor: 1 });
  // A standard-mapping pad whose buttons the test holds and releases.
  await page.addInitScript(() => {
    const b = () => ({ pressed: false, touched: false, value: 0 });
    window.__pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, b), timestamp: 0 };
    navigator.getGamepads = () => [window.__pad];
  });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(server.url + '?start=0,1&god=1&money=2400');
  await page.waitForFunction(() => window.KZ && KZ.G && KZ.G.state === 'play', null, { timeout: 20000 });
  await page.evaluate(() => { KZ.G.state = 'shop'; });
  await frames(page, 20);
  const tap = async (i) => {
    await page.evaluate((k) => { __pad.buttons[k] = { pressed: true, touched: true, value: 1 }; }, i);
    await frames(page, 3);
    await page.evaluate((k) => { __pad.buttons[k] = { pressed: false, touched: false, value: 0 }; }, i);
    await frames(page, 3);
  };
  await tap(13); // d-pad down: the next row
  await tap(0); // A: the big button
  let s = await state(page);
  assert.notEqual(s.weapon, 'petoire');
  assert.ok(s.money < 2400);
  await tap(9); // Start
  s = await state(page);
  assert.equal(s.st, 'play');
  assert.deepEqual(errors, []);
  await page.close();
});

test('screenshots of the shop', async () => {
  for (const style of ['relief', 'glass']) {
    for (const width of [960, 1260]) {
      const page = await inShop(width, style);
      await page.screenshot({ path: path.join(SHOTS, `shop-${style}-${width}.png`) });
      assert.deepEqual(page.errors, []);
      assert.equal(await page.evaluate(() => KZ.lastError || null), null);
      await page.close();
    }
  }
});
