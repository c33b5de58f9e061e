// Drives Le Sourcier's fight in the real page (manual stepping) for the browser tests, the
// screenshots and the benchmark: the boss round opened with start=0,4, the waves skipped,
// the boss called, and his hit points brought to the next phase as the ship's shots would.
import { frames } from './browser.mjs';

// Steps the page (n steps at a time, each followed by one draw) until the expression holds.
export async function stepUntil(game, expr, { max = 60 * 120, n = 10 } = {}) {
  const ok = await game.evaluate(
    ({ expr, max, n }) => {
      const pred = new Function('KZ', 'G', `return (${expr});`);
      for (let i = 0; i < max; i += n) {
        if (pred(window.KZ, window.KZ.G)) return true;
        window.KZ.stepGame(n);
      }
      return pred(window.KZ, window.KZ.G);
    },
    { expr, max, n },
  );
  if (!ok) throw new Error(`the page never reached: ${expr}`);
}

// The boss round in manual stepping, the boss called and done entering.
export async function openFight(game) {
  await game.waitState('play', 30000);
  // every picture in: until then the live loop shows the loading card and takes no keys
  await game.page.waitForFunction(() => !window.KZ.preload || window.KZ.preload.done, null, {
    timeout: 60000,
    polling: 100,
  });
  await frames(game.page, 2);
  await game.evaluate(() => {
    window.KZ.labManual = true;
    const G = window.KZ.G;
    G.wave.spawning = false;
    G.wave.scripted = false;
    G.wave.queue.length = 0;
    G.enemies.length = 0;
  });
  await stepUntil(game, "G.boss && G.boss.id === 'sourcier'");
}

// Brings him to a phase: his hit points down to the phase line (the floor line put aside
// for the test), then the transition plays out.
export async function toPhase(game, phase) {
  await game.evaluate((ph) => {
    const G = window.KZ.G,
      b = G.boss;
    b.fair.active = 1e5;
    const part = b.parts.find((q) => q.name === 'hull');
    if (b.phase < ph) window.KZ.bossDamagePart(part, 1e9, part.x, part.y);
  }, phase);
  await stepUntil(game, `G.boss.phase >= ${phase}`, { max: 60 * 10 });
  // the fight's clock as far along as his hit points say, the floor line just under them
  await game.evaluate(() => {
    const b = window.KZ.G.boss;
    b.fair.active = Math.max(0, (1 - b.hp / b.maxHp) * 0.95 * window.KZ.bossTmin(b) - 12);
    // and the rate ceiling forgets the test's blow
    b.fair.f = 1;
    b.fair.rate = 0;
    b.fair.last = b.hp;
  });
}
