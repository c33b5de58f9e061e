// The real page through the launcher: the autopilot plays chapter-1 rounds against the seven
// creatures of Kessa on their own brains — charges, chimneys, colonies, tunnels, mines and
// dives — with no console error, and lives through them.
// Pictures of each creature: scripts/review-screens.sh kessa-
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher } from '../lib/browser.mjs';

const faults = (errors) => errors.filter((e) => !/Failed to load resource/.test(e));

let launcher;
test.before(async () => {
  launcher = await startLauncher();
});
test.after(async () => {
  if (launcher) await launcher.stop();
});

// Polls the page: which chapter-1 creatures flew, in which phases, and how the ship fares.
function watch(game) {
  const seen = { phases: {}, minHp: Infinity };
  const timer = setInterval(async () => {
    try {
      const now = await game.evaluate(() => {
        const G = window.KZ.G;
        return {
          hp: G.p.hp / G.p.maxHp,
          list: G.enemies.filter((e) => e.type.startsWith('p1_')).map((e) => [e.type, (e.sb && e.sb.phase) || '']),
        };
      });
      seen.minHp = Math.min(seen.minHp, now.hp);
      for (const [type, phase] of now.list) (seen.phases[type] = seen.phases[type] || new Set()).add(phase);
    } catch {
      // the page is closing
    }
  }, 150);
  return { seen, stop: () => clearInterval(timer) };
}

const CASES = [
  // start (world, round index), rounds to close, how many kinds of creature at least (the
  // wave director draws them at random from the chapter's pool)
  ['0,0', 2, 3],
  ['0,2', 2, 3],
];
for (const [start, rounds, kinds] of CASES)
  test(
    `start=${start}: the autopilot plays ${rounds} Kessa rounds on the new brains, without an error`,
    { timeout: 300000 },
    async () => {
      const game = await openGame({ launcher, params: { bot: 1, speed: 8, start } });
      const w = watch(game);
      try {
        await game.waitState('play', 90000);
        await game.page.waitForFunction(
          (n) => (window.__kz.rounds || []).length >= n || window.KZ.G.state === 'gameOver',
          rounds,
          {
            timeout: 240000,
            polling: 250,
          },
        );
        w.stop();
        const kz = await game.kz();
        const state = await game.state();
        assert.notEqual(state, 'gameOver', `the autopilot died (lowest hull ${w.seen.minHp.toFixed(2)})`);
        assert.ok(kz.rounds.length >= rounds, `rounds ${kz.rounds.length}`);
        assert.ok(kz.rounds.every((r) => r.planet === 'kessa'));
        const phases = Object.fromEntries(Object.entries(w.seen.phases).map(([k, v]) => [k, [...v]]));
        const flown = Object.keys(phases);
        assert.ok(flown.length >= kinds, `kinds that flew: ${JSON.stringify(phases)}`);
        for (const [type, list] of Object.entries(phases))
          assert.ok(
            list.some((p) => p !== ''),
            `${type} flew on its own brain: ${list}`,
          );
        const err = await game.evaluate(() => window.KZ.lastError || null);
        assert.equal(err, null);
        assert.deepEqual(faults(game.errors), []);
        console.log(`# lowest hull ${w.seen.minHp.toFixed(2)}; phases ${JSON.stringify(phases)}`);
      } finally {
        w.stop();
        await game.close();
      }
    },
  );
