#!/usr/bin/env node
// Cost of the night light pass: script time per frame (one step + draw) of a busy night round
// of Kessa in headless Chromium through the launcher, with the pass and without it (light=0),
// at 960 × 540 and 1260 × 540. Busy: the autopilot flies, a dozen extra creatures, and an
// explosion every 20 frames (a boss-sized one every 120). Same seeds, same run.
//   node bench/light.mjs [frames, default 360]
import os from 'node:os';
import { startLauncher, startBrowser, openGame } from '../tests/lib/browser.mjs';

const frames = Number(process.argv[2]) || 360;
const launcher = await startLauncher();

async function measure(width, light) {
  const browser = await startBrowser({ width, height: 540 });
  try {
    const game = await openGame({
      launcher,
      browser,
      width,
      params: { start: '0,1', god: 1, bot: 1, light },
    });
    await game.waitState('play', 90000);
    await game.page.waitForTimeout(1500);
    await game.step(0);
    return await game.evaluate(
      async ({ frames }) => {
        const K = window.KZ;
        const G = K.G;
        const ids = Object.keys(K.ENEMIES).filter((id) => id.startsWith('kessa_') || id.startsWith('p1_'));
        const times = [],
          pass = [];
        for (let i = 0; i < frames; i++) {
          await new Promise((r) => requestAnimationFrame(r));
          if (G.enemies.length < 18) K.spawn(ids[i % ids.length], K.W + 40, 80 + ((i * 53) % 360));
          if (i % 20 === 0) K.fx.boom(300 + ((i * 37) % 500), 120 + ((i * 29) % 300), i % 120 === 0 ? 3 : 1);
          const t0 = performance.now();
          K.stepGame(1);
          times.push(performance.now() - t0);
          pass.push(K.light ? K.light.ms : 0);
        }
        times.sort((a, b) => a - b);
        pass.sort((a, b) => a - b);
        const q = (p, v = times) => v[Math.min(v.length - 1, Math.floor(v.length * p))];
        return { p50: q(0.5), p99: q(0.99), pass99: q(0.99, pass), lights: K.light ? K.light.count() : 0 };
      },
      { frames },
    );
  } finally {
    await browser.close();
  }
}

try {
  const f = (x) => x.toFixed(2);
  // The machine is shared: the load around each measure says how far to trust it.
  const load = () => os.loadavg()[0].toFixed(1);
  for (const width of [960, 1260]) {
    const before = load();
    const off = await measure(width, 0);
    const on = await measure(width, 1);
    console.log(`${width} × 540: load average ${before} before, ${load()} after`);
    console.log(
      `${width} × 540: without the pass p50 ${f(off.p50)} ms p99 ${f(off.p99)} ms; ` +
        `with it p50 ${f(on.p50)} ms p99 ${f(on.p99)} ms (${on.lights} lights last frame, ` +
        `the pass's own draw p99 ${f(on.pass99)} ms); ` +
        `p99 difference ${f(on.p99 - off.p99)} ms (goal ≤ +1.5 ms), ratio × ${f(on.p50 / off.p50)} at p50`,
    );
  }
} finally {
  await launcher.stop();
}
