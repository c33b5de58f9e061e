#!/usr/bin/env node
// Script time per frame during Le Sourcier's busiest phase (phase 3: his own move with up to
// two arena attacks beside it, then the ultimate) in the real page at 1260×540, through
// the launcher, the ship invulnerable (god=1) and parked. Each sample is one step and one
// draw (KZ.stepGame(1)) timed inside the page; median and p99 are printed, with the same
// page's idle frame (a draw without a step, before the boss) measured in the same run as
// the reference. The canvas is rasterised after each sample, outside the timing.
//   node bench/sourcier.mjs [frames, default 1200]   goal: p99 ≤ 6 ms
import { startLauncher, startBrowser, openGame } from '../tests/lib/browser.mjs';
import { openFight, toPhase, stepUntil } from '../tests/lib/boss-page.mjs';

const N = Number(process.argv[2]) || 1200;
const launcher = await startLauncher();
const browser = await startBrowser({ width: 1260, height: 540 });

async function sample(game, expr, frames) {
  return game.evaluate(
    ({ expr, frames }) => {
      const run = new Function(expr);
      const flush = window.KZ.ctx;
      const times = [];
      const busy = [];
      for (let i = 0; i < frames; i++) {
        const t0 = performance.now();
        run();
        times.push(performance.now() - t0);
        // Headless Chromium rasterises the canvas in software and only when its list of
        // recorded drawing gets long: a pixel read after each timed frame does that work
        // there, untimed, so the samples hold the script's own time.
        flush.getImageData(0, 0, 1, 1);
        const s = window.KZ.G.boss && window.KZ.G.boss.s;
        if (s) busy.push((s.body ? 1 : 0) + s.arena.length + (s.ult ? 1 : 0));
      }
      const sorted = times.slice().sort((a, b) => a - b);
      const q = (p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
      return {
        median: q(0.5),
        p99: q(0.99),
        max: sorted[sorted.length - 1],
        running: busy.length ? busy.reduce((a, b) => a + b, 0) / busy.length : 0,
        bullets: window.KZ.G.eb.length,
      };
    },
    { expr, frames },
  );
}

try {
  const game = await openGame({ launcher, browser, width: 1260, height: 540, params: { start: '0,4', god: 1, xp: 0 } });
  await game.waitState('play', 30000);
  await game.evaluate(() => (window.KZ.labManual = true));
  const ref = await sample(game, 'KZ.stepGame(0)', 300);
  await openFight(game);
  await stepUntil(game, 'G.boss && !G.boss.entering');
  await toPhase(game, 2);
  await toPhase(game, 3);
  await game.evaluate(() => (window.KZ.G.autofire = false));
  // let the phase fill up before measuring
  await stepUntil(game, 'G.boss.s.arena.length >= 1 && G.boss.s.body', { max: 60 * 20, n: 1 });
  const boss = await sample(game, 'KZ.stepGame(1)', N);
  const phase = await game.evaluate(() => window.KZ.G.boss && window.KZ.G.boss.phase);
  await game.close();
  const f = (x) => x.toFixed(2);
  console.log(`reference (idle draw, 1260×540): median ${f(ref.median)} ms, p99 ${f(ref.p99)} ms`);
  console.log(
    `Sourcier phase ${phase}, ${N} frames (${f(boss.running)} attacks running on average, ${boss.bullets} enemy bullets at the end):`,
  );
  console.log(
    `  script time per frame: median ${f(boss.median)} ms, p99 ${f(boss.p99)} ms (goal ≤ 6), max ${f(boss.max)} ms; median × ${f(boss.median / ref.median)} the reference`,
  );
} finally {
  await browser.close();
  await launcher.stop();
}
