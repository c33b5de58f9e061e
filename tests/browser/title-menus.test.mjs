// The title in headless Chromium through the launcher: from the studio intro to a round with
// the keyboard only and with a gamepad only, then pictures of every menu, panel and tab at
// both ends of the width range on one page resized between them (build/screenshots/
// title-*.png): the start screen, the menu, the launch panel, the help, each tab of the
// OPTIONS window and its wipe question, the tutorial's speech boxes in the first shop and the
// first round, and the options over the pause.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startLauncher, openGame, frames } from '../lib/browser.mjs';

let launcher;
before(async () => {
  launcher = await startLauncher();
});
after(async () => {
  if (launcher) await launcher.stop();
});

const look = (page) =>
  page.evaluate(() => ({
    st: KZ.G.state,
    phase: KZ.titleState.phase,
    launch: KZ.titleLaunch.isOpen(),
    err: KZ.lastError || null,
  }));
const waitFor = (page, fn, arg) => page.waitForFunction(fn, arg, { timeout: 20000 });

test('keyboard only: studio intro, logo, menu, launch panel, shop, first round', async () => {
  const game = await openGame({ launcher });
  const { page } = game;
  try {
    await game.waitState('title');
    assert.equal((await look(page)).phase, 'start');
    await frames(page, 30);
    // skips the studio intro (on a busy machine it may be over already: a key would open the menu)
    if (await page.evaluate(() => KZ.titleState.t < KZ.titleState.offset)) await page.keyboard.press('x');
    await waitFor(page, () => KZ.titleState.t - KZ.titleState.offset > 0.6);
    await page.keyboard.press('Enter'); // the logo has been up 0.5 s: the menu
    await waitFor(page, () => KZ.titleState.phase === 'menu');
    await waitFor(page, () => KZ.titleState.tMenu > 0.7);
    await page.keyboard.press('Enter'); // JOUER
    await waitFor(page, () => KZ.titleLaunch.isOpen());
    await frames(page, 10);
    await page.keyboard.press('Enter'); // LANCER (the initial focus)
    await waitFor(page, () => KZ.G.state === 'shop');
    await frames(page, 10);
    await page.keyboard.press(' '); // CONTINUER
    await waitFor(page, () => KZ.G.state === 'play' || KZ.G.state === 'chapter');
    await page.keyboard.press('Enter'); // past the chapter's briefing
    await waitFor(page, () => KZ.G.state === 'play');
    assert.equal((await look(page)).err, null);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('gamepad only: any button skips, A opens the menu, JOUER, LANCER, Start continues', async () => {
  const pad = () => {
    const b = () => ({ pressed: false, touched: false, value: 0 });
    window.__pad = {
      id: 'test pad',
      index: 0,
      connected: true,
      mapping: 'standard',
      axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, b),
      timestamp: 0,
    };
    navigator.getGamepads = () => [window.__pad];
  };
  const game = await openGame({ launcher, init: pad });
  const { page } = game;
  const tap = async (i) => {
    await page.evaluate((k) => {
      __pad.buttons[k] = { pressed: true, touched: true, value: 1 };
    }, i);
    await frames(page, 3);
    await page.evaluate((k) => {
      __pad.buttons[k] = { pressed: false, touched: false, value: 0 };
    }, i);
    await frames(page, 3);
  };
  try {
    await game.waitState('title');
    await frames(page, 20);
    await tap(3); // Y: skips the intro
    await waitFor(page, () => KZ.titleState.t - KZ.titleState.offset > 0.6);
    await tap(0); // A: the menu
    await waitFor(page, () => KZ.titleState.phase === 'menu' && KZ.titleState.tMenu > 0.7);
    // d-pad down past the doors other modules add: the icon row
    for (let i = 0; i < 8 && (await page.evaluate(() => KZ.titleState.focus)) !== 'help'; i++) await tap(13);
    assert.equal(await page.evaluate(() => KZ.titleState.focus), 'help');
    // back up through the doors to JOUER
    for (let i = 0; i < 8 && (await page.evaluate(() => KZ.titleState.focus)) !== 'play'; i++) await tap(12);
    assert.equal(await page.evaluate(() => KZ.titleState.focus), 'play');
    await tap(0);
    await waitFor(page, () => KZ.titleLaunch.isOpen());
    await frames(page, 10);
    await tap(0); // LANCER
    await waitFor(page, () => KZ.G.state === 'shop');
    await frames(page, 10);
    await tap(9); // Start: CONTINUER
    await waitFor(page, () => KZ.G.state === 'play' || KZ.G.state === 'chapter');
    await tap(0);
    await waitFor(page, () => KZ.G.state === 'play');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

// One page for both widths: each picture is taken at 960, then the viewport is resized and
// the same screen taken at 1260 (and back), so the run goes through every screen once.
const WIDTHS = [960, 1260];
test('every menu, panel and tab pictured at 960 and 1260 on one page; Tab keeps the focus', async () => {
  const game = await openGame({ launcher, width: WIDTHS[0] });
  const { page } = game;
  let width = WIDTHS[0];
  const resize = async (w) => {
    if (w === width) return;
    await page.setViewportSize({ width: w, height: 540 });
    width = w;
    await page.waitForFunction((want) => KZ.W === want, w, { timeout: 20000 });
    await frames(page, 2);
  };
  // the current width first, then the other: one resize per picture
  const shot = async (name, n = 30) => {
    await frames(page, n);
    for (const w of [width].concat(WIDTHS.filter((x) => x !== width))) {
      await resize(w);
      await game.screenshot(`title-${name}-${w}`);
    }
  };
  const key = async (k, n = 2) => {
    await page.keyboard.press(k);
    await frames(page, n);
  };
  try {
    await game.waitState('title');
    assert.equal((await look(page)).phase, 'start');
    // Timed by the title's own clock: frames come slowly on a busy machine.
    await waitFor(page, () => KZ.titleState.t > 1.2);
    await shot('intro', 1);
    // skips what is left of the studio intro (a key after it would open the menu)
    if (await page.evaluate(() => KZ.titleState.t < KZ.titleState.offset)) await key('x');
    await waitFor(page, () => KZ.titleState.t - KZ.titleState.offset > 2.2);
    await shot('fly', 1);
    await waitFor(page, () => KZ.titleState.t - KZ.titleState.offset > 4);
    await shot('press-a-key', 1);
    await key('Enter'); // the logo has been up 0.5 s: the menu
    await waitFor(page, () => KZ.titleState.phase === 'menu' && KZ.titleState.tMenu > 1);
    await shot('menu');
    await page.evaluate(() => KZ.meta.openLaunch());
    await shot('launch');
    await page.evaluate(() => {
      KZ.titleLaunch.close();
      KZ.profile.set('ascMax', 4);
      KZ.profile.add('ach', 'kill1000');
      KZ.profile.add('ach', 'b_crab');
      KZ.titleLaunch.open();
    });
    await shot('launch-unlocked');
    await page.evaluate(() => KZ.titleLaunch.close());
    await frames(page, 20);
    // Down through the menu's doors (other modules add some) to the icon row: AIDE.
    for (let i = 0; i < 8 && (await page.evaluate(() => KZ.titleState.focus)) !== 'help'; i++) await key('ArrowDown');
    assert.equal(await page.evaluate(() => KZ.titleState.focus), 'help');
    await key('Enter');
    await shot('help');
    await key('Escape', 20);
    // OPTIONS, the next icon: Tab and Maj+Tab cycle its tabs and the page keeps the focus
    await key('ArrowRight');
    assert.equal(await page.evaluate(() => KZ.titleState.focus), 'options');
    await key('Enter');
    assert.equal(await page.evaluate(() => KZ.optionsUI.open), true);
    const tabs = [];
    for (const k of ['Tab', 'Tab', 'Shift+Tab', 'Tab', 'Tab', 'Tab', 'Tab']) {
      await key(k, 3);
      tabs.push(
        await page.evaluate(() => [
          KZ.optionsUI.tab,
          document.activeElement === document.body || document.activeElement === KZ.canvas,
        ]),
      );
    }
    assert.deepEqual(
      tabs.map((t) => t[0]),
      [1, 2, 1, 2, 3, 4, 0],
    );
    assert.ok(
      tabs.every((t) => t[1]),
      'the focus stays on the game',
    );
    for (let tab = 0; tab < 5; tab++) {
      await page.evaluate((t) => KZ.optionsUI.openAt('title', t), tab);
      await shot('options-' + tab);
    }
    await page.evaluate(() => {
      KZ.optionsUI.confirm = true;
    });
    await shot('options-wipe');
    await key('Escape', 10); // answers the question
    await key('Escape', 20); // closes the window
    assert.equal(await page.evaluate(() => KZ.optionsUI.open), false);
    // the tutorial in the first shop and in the first round
    await page.evaluate(() => KZ.startNew());
    await shot('tutorial-shop', 20);
    await page.evaluate(() => KZ.beginRound());
    await waitFor(page, () => KZ.G.state === 'chapter' || KZ.G.state === 'play');
    await key('Enter'); // past the chapter's briefing
    await waitFor(page, () => KZ.G.state === 'play');
    await shot('tutorial-round', 40);
    // the options over the pause: the pause stays drawn behind the window
    await key('p', 10);
    assert.equal(await game.state(), 'pause');
    await page.evaluate(() => KZ.optionsScreen.open('pause'));
    const drawn = await page.evaluate(
      () =>
        new Promise((r) => {
          const ids = [],
            screen = KZ.TH.screen;
          KZ.TH.screen = function (id, ...a) {
            ids.push(id);
            return screen.call(this, id, ...a);
          };
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              KZ.TH.screen = screen;
              r(ids);
            }),
          );
        }),
    );
    assert.ok(drawn.includes('pause') && drawn.indexOf('pause') < drawn.indexOf('options'), drawn.join());
    await shot('options-pause');
    await key('Escape', 10);
    assert.equal(await game.state(), 'pause', 'Échap closes the window, not the pause');
    assert.equal((await look(page)).err, null);
    assert.equal(await page.evaluate(() => KZ.titleMenu.broken || false), false);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
