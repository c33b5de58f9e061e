// Simulation and drawing cost of a round.
//   node --expose-gc bench/sim.mjs            both parts (the draw part needs a built launcher,
//                                             or CORVEXA_LAUNCHER naming a stand-in)
//   node --expose-gc bench/sim.mjs --sim-only
// Part 1, Node sandbox without drawing: cost per fixed step with 30, 80 and 150 live
// creatures plus full (capped) lists of enemy shots, coins and effects, and 60 ship shots in flight, as a
// ratio to an empty field measured in the same run; heap before and after 10 000 steps.
// Part 2, headless Chromium at 960×540: cost of drawing one frame with the same loads.
import { performance } from 'node:perf_hooks';
import { step } from '../tests/game/combat-kit.mjs';
import { fieldRound, fieldLoader } from './lib/field.mjs';

const CAPS = { eb: 150, coins: 45, fx: 80 };
const MIX = [
  'p1_libellule',
  'p1_skimmer',
  'p1_scorpion',
  'p1_gardien',
  'p1_plongeur',
  'p1_porteur',
  'glacis_wisp',
  'toxa_slime',
  'nyx_octo',
  'tower',
  'kessa_worm',
  'ferraille_heli',
];

async function simPart() {
  const { KZ, G } = await fieldRound(11);
  const fill = fieldLoader(KZ, G, { mix: MIX, eb: CAPS.eb, pb: 60, coins: CAPS.coins, fx: CAPS.fx });
  // Mean over 3000 steps, and the best of ten batches of 300 (the cost on a quiet machine:
  // other processes sharing the cores only ever add time).
  const measure = (n) => {
    fill(n);
    for (let i = 0; i < 300; i++) {
      step(KZ, G);
      fill(n);
    }
    let total = 0,
      best = Infinity;
    for (let b = 0; b < 10; b++) {
      let t = 0;
      for (let i = 0; i < 300; i++) {
        const t0 = performance.now();
        step(KZ, G);
        t += performance.now() - t0;
        fill(n);
      }
      total += t;
      best = Math.min(best, t / 300);
    }
    return { mean: total / 3000, best };
  };
  const empty = measure(0);
  console.log('simulation, ms per fixed step (Node sandbox, no drawing): mean / best batch');
  console.log(`  empty field        ${empty.mean.toFixed(4)} / ${empty.best.toFixed(4)} ms   (reference)`);
  for (const n of [30, 80, 150]) {
    const ms = measure(n);
    console.log(
      `  ${String(n).padStart(3)} creatures      ${ms.mean.toFixed(4)} / ${ms.best.toFixed(4)} ms   ×${(ms.best / empty.best).toFixed(1)} of empty   goal < 1 ms: ${ms.best < 1 ? 'met' : 'MISSED'}   (eb ${G.eb.length}, coins ${G.coins.length}, fx ${G.fx.length}, pb ${G.pb.length})`,
    );
  }
  if (global.gc) {
    fill(80);
    for (let i = 0; i < 500; i++) {
      step(KZ, G);
      fill(80);
    }
    global.gc();
    global.gc();
    const before = process.memoryUsage().heapUsed;
    for (let i = 0; i < 10000; i++) {
      step(KZ, G);
      fill(80);
    }
    global.gc();
    global.gc();
    const after = process.memoryUsage().heapUsed;
    console.log(
      `heap over 10 000 steps at 80 creatures: ${(before / 1048576).toFixed(2)} MB → ${(after / 1048576).toFixed(2)} MB (${((after - before) / 1024).toFixed(0)} KB)`,
    );
  } else console.log('heap: run with node --expose-gc to measure');
}

async function drawPart() {
  const { openGame } = await import('../tests/lib/browser.mjs');
  const game = await openGame({ params: { start: '0,1', god: 1 }, width: 960, height: 540 });
  try {
    await game.waitState('play', 30000);
    const res = await game.evaluate((MIX) => {
      const KZ = window.KZ,
        G = KZ.G;
      KZ.labManual = true;
      G.wave.spawning = false;
      G.wave.over = true;
      const out = [];
      for (const n of [0, 30, 80, 150]) {
        G.enemies.length = 0;
        G.eb.length = 0;
        G.coins.length = 0;
        G.fx.length = 0;
        for (let k = 0; k < n; k++)
          KZ.spawn(MIX[k % MIX.length], 300 + ((k * 97) % 620), 80 + ((k * 53) % 380), { hpMul: 1e6 });
        if (n) {
          for (let k = 0; G.eb.length < 150; k++)
            KZ.eb(KZ.W - (k % 700), 60 + (k % 400), -120, 0, { keep: true, life: 30 });
          for (let k = 0; k < 45; k++)
            G.coins.push({ x: 400 + k * 9, y: 200 + (k % 9) * 20, vx: 0, vy: 0, v: 3, t: 0, g: 0, dead: false });
          for (let k = 0; k < 80; k++)
            KZ.pushFx(k % 2 ? 'smoke' : 'fb', 300 + k * 7, 150 + (k % 10) * 25, 20, -10, 5, 10).hx = new Float32Array(
              4,
            ).fill(300 + k * 7);
          for (const f of G.fx) if (f.k === 'fb') f.hy = new Float32Array(4).fill(f.y);
        }
        for (let i = 0; i < 20; i++) KZ.stepGame(0);
        const t0 = performance.now();
        const frames = 120;
        for (let i = 0; i < frames; i++) KZ.stepGame(0);
        // make the GPU-less rasteriser finish before the clock stops
        KZ.ctx.getImageData(0, 0, 1, 1);
        out.push([n, (performance.now() - t0) / frames]);
      }
      return out;
    }, MIX);
    console.log('drawing, ms per frame (headless Chromium, 960×540, software rendering)');
    const base = res[0][1];
    for (const [n, ms] of res)
      console.log(
        `  ${String(n).padStart(3)} creatures      ${ms.toFixed(3)} ms${n ? `   ×${(ms / base).toFixed(2)} of the empty field` : '   (reference: backdrop, HUD, ship)'}`,
      );
  } finally {
    await game.close();
  }
}

await simPart();
if (!process.argv.includes('--sim-only')) {
  try {
    await drawPart();
  } catch (e) {
    console.log('drawing: skipped:', e.message.split('\n')[0]);
  }
}
