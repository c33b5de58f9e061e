// Chapter 1 in the real page through the launcher, once, as a player would meet it: the
// autopilot starts a new game with no switch (the designed rounds are on, as for a player),
// plays Kessa's three designed rounds against the seven creatures on their own brains
// (charges, chimneys, colonies, tunnels, mines, dives), earns and shops between rounds, beats
// the Sourcier, reads the end card and comes back to the title — without god mode and without
// a console error. One run watches everything the chapter should show, so the suite plays the
// chapter once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher } from '../lib/browser.mjs';

// A missing picture is a failed resource load plus a "missing" warning; the game draws its
// stand-in, so only other console errors count as faults.
const faults = (errors) => errors.filter((e) => !/Failed to load resource/.test(e));

let launcher;
test.before(async () => {
  launcher = await startLauncher();
});
test.after(async () => {
  if (launcher) await launcher.stop();
});

// Polls the page: which chapter-1 creatures flew and in which phases of their brains, the
// lowest hull and the most creatures on screen at once.
function watch(game) {
  const seen = { phases: {}, minHp: Infinity, crowd: 0 };
  let busy = false;
  const timer = setInterval(async () => {
    if (busy) return;
    busy = true;
    try {
      const now = await game.evaluate(() => {
        const G = window.KZ.G;
        return {
          state: G.state,
          hp: G.p ? G.p.hp / G.p.maxHp : 1,
          crowd: G.state === 'play' ? G.enemies.length : 0,
          list: G.enemies.filter((e) => e.type.startsWith('p1_')).map((e) => [e.type, (e.sb && e.sb.phase) || '']),
        };
      });
      if (now.state === 'play') seen.minHp = Math.min(seen.minHp, now.hp);
      seen.crowd = Math.max(seen.crowd, now.crowd);
      for (const [type, phase] of now.list) (seen.phases[type] = seen.phases[type] || new Set()).add(phase);
    } catch {
      // the page is closing
    } finally {
      busy = false;
    }
  }, 120);
  return { seen, stop: () => clearInterval(timer) };
}

test(
  'the autopilot plays chapter 1 from a new game to its end card and back to the title',
  { timeout: 900000 },
  async () => {
    const game = await openGame({ launcher, params: { bot: 1, speed: 16 } });
    const w = watch(game);
    try {
      await game.page.waitForFunction(
        () =>
          window.KZ && ((window.KZ.G.state === 'chapter' && window.KZ.G.bossDown) || window.KZ.G.state === 'gameover'),
        null,
        { timeout: 800000, polling: 250 },
      );
      assert.notEqual(await game.state(), 'gameover', `the autopilot died (lowest hull ${w.seen.minHp.toFixed(2)})`);
      await game.waitState('title', 60000);
      w.stop();
      const kz = await game.kz();
      const hist = await game.evaluate(() => JSON.parse(JSON.stringify(window.KZ.rounds.history)));
      const stats = await game.evaluate(() => ({ kills: window.KZ.G.stats.kills, err: window.KZ.lastError || null }));

      // the chapter's rounds, designed ones fired to their last beat, the geysers among them
      assert.ok(
        kz.rounds.every((r) => r.planet === 'kessa'),
        JSON.stringify(kz.rounds),
      );
      assert.deepEqual(
        hist.map((h) => h.id),
        ['kessa:1', 'kessa:2', 'kessa:3'],
      );
      for (const h of hist) assert.equal(h.done, true, `${h.id} fired every beat`);
      assert.ok(
        hist.some((h) => h.hazards > 0),
        'the geysers came',
      );
      assert.ok(
        kz.log.some((l) => /boss down sourcier/.test(l)),
        'the Sourcier was beaten',
      );

      // the creatures flew on their own brains
      const phases = Object.fromEntries(Object.entries(w.seen.phases).map(([k, v]) => [k, [...v]]));
      assert.ok(Object.keys(phases).length >= 4, `kinds that flew: ${JSON.stringify(phases)}`);
      for (const [type, list] of Object.entries(phases))
        assert.ok(
          list.some((p) => p !== ''),
          `${type} flew on its own brain: ${list}`,
        );

      // rounds filled the screen and paid
      assert.ok(w.seen.crowd >= 4, `at most ${w.seen.crowd} creatures at once`);
      assert.ok(stats.kills > 10, `kills ${stats.kills}`);
      assert.ok(kz.rounds.reduce((a, r) => a + r.cash, 0) > 0, 'the rounds paid');

      assert.equal(stats.err, null);
      assert.deepEqual(faults(game.errors), []);
      console.log(
        `# lowest hull ${w.seen.minHp.toFixed(2)}; most creatures ${w.seen.crowd}; kills ${stats.kills}; phases ${JSON.stringify(phases)}`,
      );
    } finally {
      w.stop();
      await game.close();
    }
  },
);
