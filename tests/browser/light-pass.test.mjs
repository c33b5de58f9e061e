// The night light pass in the real page: a busy night round of Kessa and a boss-sized blast,
// with the pass and without it (light=0), at 960 and 1260 wide. The pictures go to
// build/screenshots/light-{night,boss}-{960,1260}-{on,off}.png. In the page itself: the grade
// darkens the edges and lights open holes in it, a floating text reads the same with the night
// or without it, and the explosion layer fills and empties its pool.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher } from '../lib/browser.mjs';

let launcher;
test.before(async () => {
  launcher = await startLauncher();
});
test.after(async () => {
  if (launcher) await launcher.stop();
});

// A night round stopped on a chosen frame: creatures, a volley of enemy shots, a text.
async function nightRound(game) {
  await game.step(30);
  await game.evaluate(() => {
    const K = window.KZ,
      G = K.G;
    G.enemies.length = 0;
    G.eb.length = 0;
    const ids = Object.keys(K.ENEMIES).filter((id) => id.startsWith('p1_'));
    for (let i = 0; i < 6; i++) K.spawn(ids[i % ids.length], 0.55 * K.W + 60 * i, 120 + 55 * i);
    for (let i = 0; i < 6; i++) K.eb(0.62 * K.W - 36 * i, 240 + 34 * i, -160, -20, { keep: true, big: i === 0 });
    K.fx.text(0.25 * K.W, 340, 'ÉCLAIRÉ', '#ffffff', 26);
  });
  await game.step(2);
}

// Brightness of a small screen square, read from the game canvas.
const brightness = (game, x, y, top = false, s = 12) =>
  game.evaluate(
    ({ x, y, s, top }) => {
      const cv = window.KZ.canvas,
        k = cv.width / window.innerWidth;
      const d = cv.getContext('2d').getImageData(Math.round(x * k), Math.round(y * k), s, s).data;
      const v = [];
      for (let i = 0; i < d.length; i += 4) v.push((d[i] + d[i + 1] + d[i + 2]) / 3);
      v.sort((a, b) => a - b);
      // The mean, or only the brightest tenth (a text's own pixels, not the night around it).
      const from = top ? Math.floor(0.9 * v.length) : 0;
      return v.slice(from).reduce((a, b) => a + b, 0) / (v.length - from);
    },
    { x, y, s, top },
  );

test(
  'night round and boss blast, with the pass and without it, at 960 and 1260 wide',
  { timeout: 180000 },
  async () => {
    for (const light of [0, 1]) {
      const game = await openGame({ launcher, params: { start: '0,1', god: 1, light } });
      try {
        await game.waitState('play', 30000);
        for (const width of [960, 1260]) {
          const tag = `${width}-${light ? 'on' : 'off'}`;
          await game.page.setViewportSize({ width, height: 540 });
          await game.page.waitForFunction((w) => window.KZ.W === w, width);
          await nightRound(game);
          await game.screenshot(`light-night-${tag}`);
          if (light) {
            // The grade darkens the edges; the same frame drawn without it is brighter there.
            const textAt = await game.evaluate(() => {
              const t = window.KZ.G.texts.find((o) => o.s === 'ÉCLAIRÉ');
              return t && { x: t.x, y: t.y };
            });
            const dark = await brightness(game, 4, 330);
            const text = await brightness(game, textAt.x - 20, textAt.y - 20, true, 40);
            await game.evaluate(() => {
              window.KZ.light.ambient = 0;
              window.KZ.stepGame(0);
            });
            const bright = await brightness(game, 4, 330);
            const text0 = await brightness(game, textAt.x - 20, textAt.y - 20, true, 40);
            await game.evaluate(() => {
              window.KZ.light.ambient = 1;
              window.KZ.stepGame(0);
            });
            assert.ok(dark < bright - 2, `${tag}: the edge is darker under the grade (${dark} vs ${bright})`);
            assert.ok(Math.abs(text - text0) < 2, `${tag}: the text is not darkened (${text} vs ${text0})`);
            assert.ok((await game.evaluate(() => window.KZ.light.count())) >= 6, `${tag}: the shots are lit`);
          }
          // A boss-sized blast in the middle of the screen: the first burst, then the chain.
          await game.evaluate(() => window.KZ.fx.boom(0.55 * window.KZ.W, 330, 3.2));
          await game.step(8);
          await game.screenshot(`light-boss-${tag}`);
          await game.step(40);
          await game.screenshot(`light-boss-late-${tag}`);
          if (light) {
            const n = await game.evaluate(() => window.KZ.boomfx.count());
            assert.ok(n > 20, `${tag}: ${n} particles alive after the chain`);
            // Seven seconds of the explosion layer alone (no new blast from the fight meanwhile).
            const st = await game.evaluate(() => {
              for (let i = 0; i < 420; i++) window.KZ.boomfx.update(1 / 60);
              return window.KZ.boomfx.state();
            });
            assert.equal(st.pending.length, 0, `${tag}: every pending blast fired`);
            assert.equal(st.live - st.ambient, 0, `${tag}: the blast's particles died (${JSON.stringify(st)})`);
          }
        }
        assert.equal(await game.evaluate(() => window.KZ.lastError || null), null);
        assert.deepEqual(game.errors, []);
      } finally {
        await game.close();
      }
    }
  },
);
