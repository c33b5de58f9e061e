// The run modes in the real page: an ÉVOLUTIF game goes from the title straight into flight,
// opens its card table at the round's first threshold and takes a card with the keyboard;
// the autopilot plays it through a round end (owed draws, no shop). The shop's CONTINUER
// opens the route chooser; its stops (merchant, the con-man's reveal, event) are drawn in
// place of the shop. Pictures at 960 and 1260 wide (build/screenshots/).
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

for (const width of [960, 1260]) {
  test(`ÉVOLUTIF at ${width} wide: from the title to a card taken with the keyboard`, async () => {
    const game = await openGame({ launcher, width, params: { god: 1 } });
    try {
      await game.waitState('title');
      await game.evaluate(() => {
        KZ.setMenuDiff('evolutif');
        KZ.startNew();
      });
      await game.page.waitForFunction(() => ['play', 'chapter'].includes(KZ.G.state));
      await game.evaluate(() => {
        KZ.G.state = 'play';
        KZ.G.roundClock = 12.95;
      });
      await game.step(10);
      assert.equal(await game.state(), 'cards');
      await game.evaluate(() => {
        KZ.labManual = false;
      });
      await game.page.waitForFunction(() => KZ.G.evo.tCard > 0.5, null, { polling: 50 });
      await game.screenshot(`evo-cards-${width}`);
      const offer = await game.evaluate(() => KZ.G.evo.offer.map((c) => c.id));
      await game.page.keyboard.press('3');
      await game.page.waitForFunction(() => KZ.G.state === 'play', null, { polling: 50 });
      const picks = await game.evaluate(() => KZ.G.evo.picks.slice());
      assert.deepEqual(picks, [offer[2]]);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}

test('ÉVOLUTIF with the autopilot: cards are taken, a round ends and the next begins without a shop', async () => {
  const game = await openGame({ launcher, params: { bot: 1, speed: 16, god: 1, diff: 'evolutif', start: '0,0' } });
  try {
    await game.page.waitForFunction(() => window.__kz && window.__kz.rounds.length >= 1 && KZ.G.round >= 1, null, {
      timeout: 180000,
      polling: 250,
    });
    const seen = await game.evaluate(() => ({ picks: KZ.G.evo.picks.length, diff: KZ.G.diffKey, state: KZ.G.state }));
    assert.equal(seen.diff, 'evolutif');
    assert.ok(seen.picks >= 2, `cards taken: ${seen.picks}`);
    assert.notEqual(seen.state, 'shop');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

for (const width of [960, 1260]) {
  test(`routes at ${width} wide: CONTINUER opens the chooser, a key takes a card; the stops' screens`, async () => {
    const game = await openGame({ launcher, width, params: { start: '1,1', god: 1 } });
    try {
      await game.waitState('play', 90000); // a second world's first load can be slow on a busy machine
      await game.evaluate(() => {
        KZ.G.enemies.length = 0;
        KZ.G.money = 4000;
        KZ.G.state = 'shop';
      });
      await frames(game.page, 20);
      // the shop takes keys once its screen is up: press until the chooser answers
      for (let i = 0; i < 40 && !(await game.evaluate(() => KZ.routes.ui.open)); i++) {
        await game.page.keyboard.press('c');
        await frames(game.page, 3);
      }
      await game.page.waitForFunction(() => KZ.routes.ui.open && KZ.routes.ui.t > 0.4, null, { polling: 50 });
      await game.screenshot(`route-chooser-${width}`);
      const first = await game.evaluate(() => KZ.routes.ui.cards[0].type);
      assert.equal(first, 'normal');
      await game.page.keyboard.press('1');
      await game.page.waitForFunction(() => KZ.G.state === 'play', null, { polling: 50 });
      const s = await game.evaluate(() => KZ.routes.state());
      assert.deepEqual([s.cur, s.curKey], ['normal', '1:1']);

      for (const name of ['merchant', 'scam', 'event']) {
        await game.evaluate((n) => {
          const R = KZ.routes;
          if (R.state().stop) R.endStop();
          KZ.G.state = 'shop';
          KZ.G.round = 2;
          if (n === 'merchant') R.choose({ type: 'merchant' });
          else if (n === 'event') R.choose({ type: 'event' });
          else {
            R.choose({ type: 'merchant' });
            const st = R.state().stop;
            st.scam = true;
            st.robbed = 840;
          }
        }, name);
        await frames(game.page, 40);
        await game.screenshot(`route-${name}-${width}`);
      }
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}

for (const width of [960, 1260]) {
  test(`daily challenge at ${width} wide: from the title through the shop into its first round, and back`, async () => {
    const game = await openGame({ launcher, width });
    try {
      await game.waitState('title');
      const p = await game.evaluate(() => {
        const c = KZ.modes.start('daily', { key: '20261215' });
        return { weapon: c.p.weapon, ranked: c.ranked, state: KZ.G.state };
      });
      assert.deepEqual([p.ranked, p.state], [true, 'shop']);
      await frames(game.page, 20);
      await game.screenshot(`daily-shop-${width}`);
      for (let i = 0; i < 40 && (await game.state()) === 'shop'; i++) {
        await game.page.keyboard.press('c');
        await frames(game.page, 3);
      }
      await game.page.waitForFunction(() => KZ.G.state === 'play', null, { polling: 50 });
      await game.page.waitForFunction(() => KZ.G.roundClock > 3, null, { polling: 100, timeout: 30000 });
      await game.screenshot(`daily-play-${width}`);
      const back = await game.evaluate(() => {
        KZ.toTitle();
        return { cur: KZ.modes.cur, save: KZ.save.load(), weapon: KZ.G.load.weapon };
      });
      assert.equal(back.cur, null);
      assert.equal(back.save, null, 'the daily never wrote a run save');
      assert.equal(back.weapon, p.weapon);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}
