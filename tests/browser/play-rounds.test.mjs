// The real page through the launcher: the autopilot plays a round of a world after Kessa
// (Kessa's rounds are played in chapter-one.test.mjs), filling up with creatures on the way.
// Pictures in play:
// scripts/review-screens.sh play-world.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher } from '../lib/browser.mjs';

// A missing picture is reported as a failed resource load and a "missing" warning; the
// game draws its vector stand-in, so only other console errors count as faults.
const faults = (errors) => errors.filter((e) => !/Failed to load resource/.test(e));

// Waits for a moment of play with at least n creatures on screen, t seconds into the wave
// (a timeout here means the waves never filled the screen).
const crowded = (game, n, t) =>
  game.page.waitForFunction(
    ([n, t]) => {
      const G = window.KZ.G;
      return G.state === 'play' && G.enemies.length >= n && G.wave && G.wave.t > t;
    },
    [n, t],
    { timeout: 120000, polling: 100 },
  );

let launcher;
test.before(async () => {
  launcher = await startLauncher();
});
test.after(async () => {
  if (launcher) await launcher.stop();
});

test('start=3,1 plays a round of world 3 (Glacis)', { timeout: 180000 }, async () => {
  const game = await openGame({ launcher, params: { start: '3,1', bot: 1, speed: 8, god: 1 } });
  try {
    await game.waitState('play', 30000);
    await crowded(game, 4, 8);
    await game.page.waitForFunction(() => window.__kz.rounds.length >= 1, null, { timeout: 120000, polling: 250 });
    const kz = await game.kz();
    assert.ok(kz.rounds.length >= 1, 'a round closed');
    assert.equal(kz.rounds[0].planet, 'glacis');
    assert.equal(kz.rounds[0].round, 2);
    const err = await game.evaluate(() => window.KZ.lastError || null);
    assert.equal(err, null);
    assert.deepEqual(faults(game.errors), []);
  } finally {
    await game.close();
  }
});
