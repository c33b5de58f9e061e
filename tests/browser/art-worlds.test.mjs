// The real page through the launcher, the first round of each world: the autopilot plays with the ship made invulnerable, stepped by hand so the test does not wait
// on the frame rate, and no picture the page asks for is missing (no failed load, no
// "missing" warning, no HTTP error on any response), every creature that flew was drawn from
// its picture (not a stand-in) and no error is logged. Each world in play is kept for review
// at 960 and 1260 wide (build/screenshots/art-world<N>-<width>.png).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher, startBrowser } from '../lib/browser.mjs';

const WORLDS = 8;
// Game time played per world, in steps of 1/60 s, and the chunk the page is stepped by.
const STEPS = 60 * 16;
const CHUNK = 240;

// One page for every world: the first round of world 0 comes from the address (start=0,0);
// each next world is entered as that address would enter it, so the page (and its picture
// preload) is paid for once.
let launcher, browser, game;
const bad = [];
test.before(async () => {
  launcher = await startLauncher();
  browser = await startBrowser({ width: 960, height: 540 });
  // Every response of every page of the browser, from its very first request.
  browser.context.on('response', (r) => {
    if (r.status() >= 400) bad.push(`${r.status()} ${new URL(r.url()).pathname}`);
  });
  game = await openGame({ launcher, browser, params: { start: '0,0', god: 1, bot: 1, speed: 16 } });
});
test.after(async () => {
  if (game) await game.close();
  if (browser) await browser.close();
  if (launcher) await launcher.stop();
});

for (let w = 0; w < WORLDS; w++) {
  test(`world ${w}: its first round is played with every picture there and no error`, { timeout: 60000 }, async () => {
    // What went wrong is reported by the world it went wrong in.
    if (w > 0) for (const list of [bad, game.failedLoads, game.missing, game.errors]) list.length = 0;
    if (w === 0) await game.waitState('play', 40000);
    else
      await game.evaluate((world) => {
        const { KZ } = window;
        KZ.newGame('normal');
        KZ.enterPlanet(world);
        KZ.G.round = 0;
        KZ.G.godmode = true;
        KZ.G.state = 'shop';
        KZ.beginRound();
      }, w);
    assert.equal(await game.state(), 'play');
    const planet = await game.evaluate(() => window.KZ.G.planet && window.KZ.G.planet.id);
    const seen = new Set();
    const shots = [];
    for (let done = 0; done < STEPS; done += CHUNK) {
      await game.step(CHUNK);
      const s = await game.evaluate(() => ({
        st: window.KZ.G.state,
        types: window.KZ.G.enemies.map((e) => e.type),
      }));
      for (const t of s.types) seen.add(t);
      // Both widths once the screen is busy (or at the end), for review.
      if (!shots.length && s.st === 'play' && (s.types.length >= 3 || done + 2 * CHUNK >= STEPS)) {
        for (const width of [960, 1260]) {
          await game.page.setViewportSize({ width, height: 540 });
          await game.step(1);
          shots.push(await game.screenshot(`art-world${w}-${width}`));
        }
        await game.page.setViewportSize({ width: 960, height: 540 });
      }
      if (s.st !== 'play') break;
    }
    assert.equal(shots.length, 2, `${planet} was seen in play`);
    assert.ok(seen.size >= 2, `creatures of ${planet} flew: ${[...seen]}`);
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
  });
}
