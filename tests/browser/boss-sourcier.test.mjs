// Le Sourcier in the real page through the launcher (the autopilot beats him at the end of
// chapter 1 in chapter-one.test.mjs): at 960 and 1260 wide, his fight is stepped through its moments (entrance,
// each phase with its attacks, both transitions, the ultimate, the death and its break-up) with a
// screenshot of each (build/screenshots/sourcier-<width>-<moment>.png) and his pictures
// all loaded. The hunter's experience is off there (xp=0): the crushing blows that move him
// on would otherwise level the hunter up and open the talent choice over his fight.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher, frames } from '../lib/browser.mjs';
import { openFight, toPhase, stepUntil } from '../lib/boss-page.mjs';

const faults = (errors) => errors.filter((e) => !/Failed to load resource/.test(e));

let launcher;
test.before(async () => {
  launcher = await startLauncher();
});
test.after(async () => {
  if (launcher) await launcher.stop();
});

for (const width of [960, 1260]) {
  test(`every moment of his fight at ${width} wide`, { timeout: 300000 }, async () => {
    const game = await openGame({ launcher, width, params: { start: '0,4', god: 1, xp: 0 } });
    const shot = (m) => game.screenshot(`sourcier-${width}-${m}`);
    try {
      await openFight(game);
      await stepUntil(game, 'G.boss.s && G.boss.s.ent > 1.4');
      await shot('1-entrance');
      await stepUntil(game, '!G.boss.entering');
      await stepUntil(game, "G.boss.s.body && G.boss.s.body.t > 0.5 && G.boss.s.body.def.id !== 'mud'", { n: 2 });
      await shot('2-phase1');
      await game.evaluate(() => {
        const b = window.KZ.G.boss;
        b.fair.active = 1e5;
        const q = b.parts.find((p) => p.name === 'hull');
        window.KZ.bossDamagePart(q, 1e9, q.x, q.y);
      });
      await stepUntil(game, 'G.boss.s.trans && G.boss.s.trans.t > 1.5', { n: 2 });
      await shot('3-il-perce-le-sol');
      await toPhase(game, 2);
      await stepUntil(game, 'G.boss.s.arena.length && G.boss.s.body', { n: 2 });
      await shot('4-phase2');
      await game.evaluate(() => {
        const b = window.KZ.G.boss;
        b.fair.active = 1e5;
        const q = b.parts.find((p) => p.name === 'hull');
        window.KZ.bossDamagePart(q, 1e9, q.x, q.y);
      });
      await stepUntil(game, 'G.boss.s.trans && G.boss.s.trans.t > 1.0', { n: 2 });
      await shot('5-la-citerne-eclate');
      await toPhase(game, 3);
      await stepUntil(game, 'G.boss.s.arena.length >= 1 && G.boss.s.body', { n: 2 });
      await shot('6-phase3');
      await game.evaluate(() => (window.KZ.G.boss.s.p3 = 43));
      await stepUntil(game, 'G.boss.s.ult && G.boss.s.ult.t > 2.2', { n: 2 });
      await shot('7-ultimate-warning');
      await stepUntil(game, 'G.boss.s.ult && G.boss.s.ult.burn.length && G.boss.s.ult.burn[0].t > 0.1', { n: 1 });
      await shot('8-ultimate-wave');
      await game.evaluate(() => {
        const b = window.KZ.G.boss;
        b.fair.active = 1e5;
        const q = b.parts.find((p) => p.name === 'hull');
        window.KZ.bossDamagePart(q, 1e9, q.x, q.y);
      });
      await stepUntil(game, 'G.boss && G.boss.dead && G.boss.s.death && G.boss.s.death.t > 2', { n: 2 });
      await shot('9-death');
      await stepUntil(game, 'G.boss && G.boss.s.death.t > 5.95', { n: 2 });
      await shot('10-break-up');
      await stepUntil(game, '!G.boss', { n: 5 });
      const pics = await game.evaluate(() =>
        ['pp/sourcier_body', 'pp/sourcier_head', 'pp/sourcier_cistern', 'bg/sourcier_arena'].filter(
          (n) => !window.KZ.img[n],
        ),
      );
      assert.deepEqual(pics, [], 'his pictures are loaded');
      assert.deepEqual(game.missing, []);
      assert.deepEqual(faults(game.errors), []);
    } finally {
      await game.close();
    }
  });
}

for (const width of [960, 1260]) {
  test(
    `a lost fight offers the retry at ${width} wide; key B pays and starts the fight again`,
    { timeout: 120000 },
    async () => {
      const game = await openGame({ launcher, width, params: { start: '0,4', money: 800 } });
      try {
        await openFight(game);
        await stepUntil(game, '!G.boss.entering');
        await game.evaluate(() => {
          const G = window.KZ.G;
          G.p.inv = 0;
          G.p.hp = 1;
          window.KZ.hurtPlayer(999, 'beam');
        });
        await stepUntil(game, "G.state === 'gameover'", { n: 5 });
        await game.evaluate(() => (window.KZ.labManual = false));
        await frames(game.page, 36);
        await game.screenshot(`sourcier-${width}-retry-offer`);
        const offer = await game.evaluate(() => ({ can: window.KZ.retry.can(), cost: window.KZ.retry.cost() }));
        assert.deepEqual(offer, { can: true, cost: 200 });
        await game.page.keyboard.down('b');
        await game.waitState('play', 30000);
        await game.page.keyboard.up('b');
        const after = await game.evaluate(() => ({
          money: window.KZ.G.money,
          hp: window.KZ.G.p.hp,
          tries: window.KZ.retry.snap.tries,
          banner: (window.KZ.ui.banners || []).map((b) => b.s),
        }));
        assert.equal(after.money, 600);
        assert.ok(after.hp >= 1);
        assert.equal(after.tries, 1);
        assert.ok(after.banner.includes('NOUVELLE TENTATIVE'));
        await game.screenshot(`sourcier-${width}-retry-banner`);
        assert.deepEqual(faults(game.errors), []);
      } finally {
        await game.close();
      }
    },
  );
}
