// The game modes in the real page, on one page: the title's Modes door opens the panel; the
// daily challenge goes from its tab through the shop to its boss and its result panel; the
// boss rush (with a second playable world registered for the test) goes through the window
// between two bosses to its result; the gallery ends on a death in the mode's own panel, and
// its Menu button goes back to the title. Every screen at 1260 and 960 wide
// (build/screenshots/modes-*.png).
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

test('each mode from the title to its end screen, at 1260 and 960 wide', async () => {
  const game = await openGame({ launcher, width: 1260, params: { menu: 1, splash: 0 } });
  const { page } = game;
  const shoot = async (name) => {
    for (const width of [1260, 960]) {
      await page.setViewportSize({ width, height: 540 });
      await frames(page, 5);
      await game.screenshot(`modes-${name}-${width}`);
    }
    await page.setViewportSize({ width: 1260, height: 540 });
    await frames(page, 4);
  };
  const until = (fn, arg) => page.waitForFunction(fn, arg, { polling: 50, timeout: 20000 });
  // the fight under way ends in a win: fast steps, the boss struck down
  const winFight = async () => {
    await game.evaluate(() => {
      KZ.G.godmode = true;
      KZ.G.speed = 8;
    });
    await until(() => KZ.G.state === 'play' && KZ.G.boss);
    await game.evaluate(() => KZ.bossKill(KZ.G.boss));
    await until(() => KZ.G.state !== 'play');
    await game.evaluate(() => {
      KZ.G.speed = 1;
    });
  };
  const press = async (key, n = 1) => {
    for (let i = 0; i < n; i++) {
      await page.keyboard.press(key);
      await frames(page, 3);
    }
  };
  try {
    await game.waitState('title');
    // a second playable world whose boss is a stand-in of the Sourcier, and the Sourcier
    // already beaten in a campaign (the gallery opens for him)
    await game.evaluate(() => {
      KZ.chapters.playable = (w) => w <= 1;
      KZ.BOSS_DEFS.broyeur = KZ.BOSS_DEFS.sourcier;
      KZ.profile.add('bosses', 'sourcier');
      KZ.input.usingMouse = false;
    });
    const door = await game.evaluate(() => {
      const d = KZ.titleMenu.entries(false).find((e) => e.id === 'modes');
      d.x.act();
      return { label: d.label, chip: d.chip };
    });
    assert.deepEqual(door, { label: 'Modes', chip: 'Nouveau' });
    await frames(page, 20);
    await shoot('panel-daily');

    // the daily: Entrée launches it, into its shop; its boss round won ends it
    await press('Enter');
    await until(() => KZ.G.state === 'shop' && KZ.modes.cur && KZ.modes.cur.kind === 'daily');
    await game.evaluate(() => {
      KZ.G.round = KZ.ROUNDS_PER_PLANET - 1;
      KZ.beginRound();
      KZ.G.wave.spawning = false; // straight to the boss
    });
    await winFight();
    assert.equal(await game.state(), 'modeEnd');
    const daily = await game.evaluate(() => window.__kzMode);
    assert.equal(daily.kind, 'daily');
    assert.equal(daily.win, true);
    await shoot('end-daily');

    // back to the modes (Échap), the rush's tab (Tab), its second kit (→), launched
    await press('Escape');
    await until(() => KZ.G.state === 'title' && KZ.modes.ui.open);
    await frames(page, 15);
    await press('Tab');
    await press('ArrowRight');
    await frames(page, 10);
    await shoot('panel-rush');
    await press('Enter');
    await winFight();
    assert.equal(await game.state(), 'rushShop');
    await game.evaluate(() => {
      KZ.G.p.hp = KZ.G.p.maxHp * 0.4;
      KZ.G.money = 900;
    });
    await frames(page, 40);
    await shoot('rush-between');
    await press(' ');
    await winFight();
    const rush = await game.evaluate(() => window.__kzMode);
    assert.deepEqual([rush.kind, rush.win, rush.i, rush.n], ['rush', true, 2, 2]);
    await shoot('end-rush');

    // the gallery: its tab, the Sourcier, a death in the fight
    await press('Escape');
    await until(() => KZ.G.state === 'title' && KZ.modes.ui.open);
    await frames(page, 15);
    await press('Tab'); // back from the rush on its tab: the next one is the gallery
    await frames(page, 10);
    await shoot('panel-gallery');
    await press('Enter');
    await until(() => KZ.G.state === 'play' && KZ.modes.cur && KZ.modes.cur.kind === 'gallery');
    await frames(page, 30);
    await game.evaluate(() => {
      KZ.G.godmode = false;
      KZ.G.p.dead = true;
      KZ.G.deathT = 0.05;
    });
    await until(() => KZ.G.state === 'modeEnd');
    assert.equal(await game.evaluate(() => window.__kzMode.win), false);
    await shoot('end-gallery');
    await game.evaluate(() => KZ.modes.endAct('menu'));
    await game.waitState('title');
    const left = await game.evaluate(() => ({ cur: KZ.modes.cur, save: KZ.save.load() }));
    assert.deepEqual(left, { cur: null, save: null }, 'no run save written by any mode');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
