// The real page through the launcher, one round in each world: the autopilot plays with the
// ship made invulnerable, and no picture the page asks for is missing (no failed load, no
// "missing" warning, no HTTP error on any response) and no error is logged. A screenshot
// of each world in play is kept for review (build/screenshots/art-world<N>.png).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher, startBrowser } from '../lib/browser.mjs';

const WORLDS = 8;

let launcher, browser;
const bad = [];
test.before(async () => {
  launcher = await startLauncher();
  browser = await startBrowser({ width: 960, height: 540 });
  // Every response of every page of the browser, from its very first request.
  browser.context.on('response', (r) => {
    if (r.status() >= 400) bad.push(`${r.status()} ${new URL(r.url()).pathname}`);
  });
});
test.after(async () => {
  if (browser) await browser.close();
  if (launcher) await launcher.stop();
});

for (let w = 0; w < WORLDS; w++) {
  test(`world ${w}: a round is played with every picture there and no error`, { timeout: 240000 }, async () => {
    bad.length = 0;
    const game = await openGame({ launcher, browser, params: { start: `${w},1`, god: 1, bot: 1, speed: 16 } });
    try {
      await game.waitState('play', 60000);
      const planet = await game.evaluate(() => window.KZ.G.planet && window.KZ.G.planet.id);
      let shot = false;
      const seen = new Set();
      for (let i = 0; i < 600; i++) {
        const s = await game.evaluate(() => ({
          st: window.KZ.G.state,
          r: window.__kz.rounds.length,
          t: window.KZ.G.wave && window.KZ.G.wave.t,
          types: window.KZ.G.enemies.map((e) => e.type),
        }));
        for (const t of s.types) seen.add(t);
        if (!shot && s.st === 'play' && s.types.length >= 3 && s.t > 6) {
          await game.screenshot(`art-world${w}`);
          shot = true;
        }
        if (s.r >= 1 && shot) break;
        await game.page.waitForTimeout(200);
      }
      const kz = await game.kz();
      assert.ok(kz.rounds.length >= 1, `a round of ${planet} closed`);
      assert.equal(kz.rounds[0].planet, planet);
      assert.ok(shot, `a screenshot of ${planet} in play`);
      // The creatures that flew were drawn from their pictures, not the stand-ins.
      const drawn = await game.evaluate(
        (ids) =>
          ids.filter((id) => {
            const d = window.KZ.ENEMIES[id];
            const name = id === 'tower' ? 't/' + window.KZ.G.planet.id : d && d.sprite;
            return name && !(window.KZ.img[name] && (window.KZ.img[name].naturalWidth || window.KZ.img[name].width));
          }),
        [...seen],
      );
      assert.deepEqual(drawn, [], `creatures of ${planet} without a picture`);
      assert.deepEqual(bad, [], `HTTP errors in ${planet}`);
      assert.deepEqual(game.failedLoads, []);
      assert.deepEqual(game.missing, []);
      assert.deepEqual(game.errors, []);
      assert.equal(await game.evaluate(() => window.KZ.lastError || null), null);
    } finally {
      await game.close();
    }
  });
}
