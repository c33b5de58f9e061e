#!/usr/bin/env node
// Cost of the spring rigs: 30 chapter-1 creatures on screen, drawn through their rigs (springs
// simulated once per frame) against the same 30 drawn flat (norig=1), in headless Chromium
// through the launcher, same seeds, same run. Prints per frame the creature pass (rig
// simulation + drawing: KZ.drawEnemies) and the whole frame (one update + draw: stepGame(1)),
// median and p99, the ratio rigged / flat (goal ≤ 1.5×), and the page's heap after garbage
// collection before and after 5 000 rigged frames, split into compiled code (V8 compiles more
// functions to machine code as they get hot, so it grows while new paths warm up) and the
// game's objects (goal: no growth).
//   node bench/rig.mjs [frames per measure, default 600] [heap frames, default 5000] [--heap-only | --no-heap]
import { startLauncher, startBrowser, openGame } from '../tests/lib/browser.mjs';
import { takeSnapshot, v8Split } from './lib/heap.mjs';
import { pinCreatures } from './lib/pinned.mjs';

const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const heapOnly = process.argv.includes('--heap-only');
const noHeap = process.argv.includes('--no-heap');
const frames = Number(args[0]) || 600;
const heapFrames = Number(args[1]) || 5000;
const COUNT = 30;
const launcher = await startLauncher();

async function measure(width, norig) {
  const browser = await startBrowser({ width, height: 540 });
  try {
    const params = { start: '0,1', god: 1 };
    if (norig) params.norig = 1;
    const game = await openGame({ launcher, browser, width, params });
    await game.waitState('play', 90000);
    await pinCreatures(game, COUNT);
    return await game.evaluate(
      ({ frames }) => {
        const K = window.KZ;
        const pass = [],
          whole = [];
        for (let i = 0; i < frames + 60; i++) {
          window.__pin();
          const t0 = performance.now();
          K.stepGame(1);
          // the creature pass again, on a new clock value so that the springs step again
          K.G.clock += 1e-4;
          const t1 = performance.now();
          K.drawEnemies();
          const t2 = performance.now();
          if (i >= 60) {
            whole.push(t1 - t0);
            pass.push(t2 - t1);
          }
        }
        const q = (a, p) => a.sort((x, y) => x - y)[Math.min(a.length - 1, Math.floor(a.length * p))];
        const rigged = K.G.enemies.filter((e) => K.hasRig(e)).length;
        return { pass50: q(pass, 0.5), pass99: q(pass, 0.99), whole50: q(whole, 0.5), whole99: q(whole, 0.99), rigged };
      },
      { frames },
    );
  } finally {
    await browser.close();
  }
}

async function heap(width, norig) {
  const browser = await startBrowser({ width, height: 540 });
  try {
    const params = { start: '0,1', god: 1 };
    if (norig) params.norig = 1;
    const game = await openGame({ launcher, browser, width, params });
    await game.waitState('play', 90000);
    await pinCreatures(game, COUNT);
    game.page.on('crash', () => console.error('heap run: the page crashed'));
    const cdp = await game.page.context().newCDPSession(game.page);
    const used = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      return (await cdp.send('Runtime.getHeapUsage')).usedSize;
    };
    const run = (n) =>
      game.evaluate((k) => {
        for (let i = 0; i < k; i++) {
          window.__pin();
          window.KZ.stepGame(1);
        }
      }, n);
    await run(300); // warm: caches, tinted atlases, compiled code
    const h0 = await used();
    const s0 = v8Split(await takeSnapshot(cdp));
    const marks = [];
    for (let done = 0; done < heapFrames; done += 250) {
      await run(Math.min(250, heapFrames - done)).catch((e) => {
        throw new Error(`after ${done} frames: ${e.message.split('\n')[0]}`);
      });
      if (done % 1000 === 750) marks.push(await used());
    }
    if (game.errors.length) throw new Error(`page errors: ${game.errors.slice(0, 3).join(' | ')}`);
    const h1 = await used();
    const s1 = v8Split(await takeSnapshot(cdp));
    return { h0, h1, marks, s0, s1 };
  } finally {
    await browser.close();
  }
}

try {
  const f = (x) => x.toFixed(3);
  for (const width of heapOnly ? [] : [960, 1260]) {
    const flat = await measure(width, true);
    const rig = await measure(width, false);
    console.log(
      `${width} × 540, ${COUNT} creatures (${rig.rigged} on rigs, ${flat.rigged} in the flat run):\n` +
        `  creature pass  flat p50 ${f(flat.pass50)} ms p99 ${f(flat.pass99)} ms; rigged p50 ${f(rig.pass50)} ms p99 ${f(rig.pass99)} ms; ratio × ${f(rig.pass50 / flat.pass50)} (goal ≤ 1.5)\n` +
        `  whole frame    flat p50 ${f(flat.whole50)} ms p99 ${f(flat.whole99)} ms; rigged p50 ${f(rig.whole50)} ms p99 ${f(rig.whole99)} ms; ratio × ${f(rig.whole50 / flat.whole50)}`,
    );
  }
  if (!noHeap) {
    const mb = (b) => (b / 1048576).toFixed(2);
    // the same run drawn flat is the reference: what grows there is the game's, not the rigs'
    for (const norig of [false, true]) {
      const h = await heap(960, norig);
      console.log(
        `heap after GC, ${norig ? 'flat (norig=1)' : 'rigged'}: ${mb(h.h0)} MB before, ${mb(h.h1)} MB after ${heapFrames} frames (${h.h1 >= h.h0 ? '+' : ''}${((h.h1 - h.h0) / 1024).toFixed(0)} KB); every 1 000 frames: ${h.marks.map(mb).join(', ')} MB\n` +
          `  of which compiled code ${mb(h.s0.code)} → ${mb(h.s1.code)} MB, the game's objects ${mb(h.s0.objects)} → ${mb(h.s1.objects)} MB (${h.s1.objects >= h.s0.objects ? '+' : ''}${((h.s1.objects - h.s0.objects) / 1024).toFixed(0)} KB; goal: no growth)`,
      );
    }
  }
} finally {
  await launcher.stop();
}
