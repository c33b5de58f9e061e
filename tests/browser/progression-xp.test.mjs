// Relics, the hunter's experience, the workshop and the hunter's road in the real page: a run
// that takes a relic after a boss, fits workshop parts, levels up through the paused card
// choice (Échap does not close it) and sees its profile from the pause; the road, its toast
// and the mutator panel. One page per width; pictures at 960 and 1260 wide
// (build/screenshots/xp-*.png).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startLauncher, startBrowser, openGame, frames } from '../lib/browser.mjs';

let launcher, browser;
before(async () => {
  launcher = await startLauncher();
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  await launcher?.stop();
});

test('relics, levels and workshop parts in one run, seen at 960 and 1260 wide', async () => {
  const game = await openGame({ launcher, browser, width: 960, params: { god: 1 } });
  const { page } = game;
  // Each screen at both widths: the page follows its window's size.
  const shot = async (name) => {
    for (const width of [1260, 960]) {
      await page.setViewportSize({ width, height: 540 });
      await frames(page, 6);
      assert.equal(await game.evaluate(() => KZ.W), width);
      await game.screenshot(`xp-${name}-${width}`);
    }
  };
  try {
    await game.waitState('title');
    // The road from the title, then the mutator panel as the launch panel shows it.
    await game.evaluate(() => {
      KZ.profile.set('routeV', 1);
      KZ.route.grant(KZ.route.cum(12) + 40);
      KZ.route.open();
    });
    await frames(page, 20);
    assert.equal(await game.evaluate(() => KZ.route.isOpen()), true);
    await shot('road');
    await page.keyboard.press('Escape');
    await frames(page, 4);
    assert.equal(await game.evaluate(() => KZ.route.isOpen()), false);
    await game.evaluate(() => {
      const draw = KZ.ui.drawTitle;
      window.__mut = { mut: ['essaim'] };
      KZ.ui.drawTitle = function (...a) {
        if (window.__mut) return KZ.route.mutPanel(window.__mut) === 'close' ? (window.__mut = null) : null;
        return draw.apply(this, a);
      };
    });
    await frames(page, 20);
    await shot('mutators');
    await page.keyboard.press('Escape');
    await frames(page, 3);

    // A new run: a relic after a boss, in the shop.
    await game.evaluate(() => {
      KZ.setMenuDiff('normal');
      KZ.startNew();
    });
    await game.waitState('shop');
    assert.equal(await game.evaluate(() => KZ.relics.queue('w', 'kessa')), true);
    await frames(page, 40);
    await shot('relic-choice');
    const offer = await game.evaluate(() => KZ.relics.pending().o);
    await page.keyboard.press('1');
    await frames(page, 90);
    assert.deepEqual(await game.evaluate(() => KZ.relics.list()), [offer[0]]);

    // The hunter's profile over the shop.
    await shot('shop');
    await game.evaluate(() => KZ.xpUi.open('shop'));
    await frames(page, 20);
    await shot('shop-profile');
    await page.keyboard.press('Escape');
    await frames(page, 4);
    assert.equal(await game.evaluate(() => KZ.xpUi.isOpen()), false);
    assert.equal(await game.state(), 'shop');

    // Workshop parts fitted on the main gun, seen in the workshop tab.
    await game.evaluate(() => {
      KZ.atelier.grantPart('lunette');
      KZ.atelier.grantPart('perfor');
      KZ.atelier.open('weapon');
    });
    await frames(page, 30);
    await shot('atelier');
    const att = await game.evaluate(() => KZ.G.load.att[KZ.G.load.weapon]);
    assert.equal(att.r, 'lunette');
    assert.equal(att.a, 'perfor');

    // In flight: a level opens the paused choice; Échap does not close it.
    await game.evaluate(() => KZ.beginRound());
    await game.waitState('play');
    await game.evaluate(() => KZ.xp.gain(130));
    await page.waitForFunction(() => KZ.xp.picking(), null, { timeout: 8000, polling: 50 });
    assert.equal(await game.state(), 'pause');
    await frames(page, 30);
    await shot('choice');
    await page.keyboard.press('Escape');
    await frames(page, 5);
    assert.equal(await game.evaluate(() => KZ.xp.picking()), true);
    const card = await game.evaluate(() => KZ.xp.offers()[1].id);
    await page.keyboard.press('2');
    await frames(page, 8);
    await shot('countdown');
    await game.waitState('play');
    assert.equal(await game.evaluate((id) => KZ.xp.rank(id), card), 1);
    const st = await game.evaluate(() => KZ.xp.state());
    assert.equal(st.lvl, 2);
    // The road's level-up toast over the flight, and the HUD's gauge.
    await game.evaluate(() => KZ.route.toasts.push({ level: 13, entry: KZ.route.entry(13), t: 0 }));
    await frames(page, 30);
    await shot('hud');
    // The profile from the pause.
    await page.keyboard.press('p');
    await frames(page, 5);
    await game.evaluate(() => KZ.xpUi.open());
    await frames(page, 20);
    await shot('profile');
    await page.keyboard.press('Escape');
    await frames(page, 5);
    assert.equal(await game.evaluate(() => KZ.xpUi.isOpen()), false);
    assert.equal(await game.state(), 'pause');
    assert.deepEqual(game.errors, []);
    assert.equal(await game.evaluate(() => KZ.lastError || null), null);
  } finally {
    await game.close();
  }
});
