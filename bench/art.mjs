#!/usr/bin/env node
// The pictures' costs:
//  1. the art build step (tools/steps/art.mjs) from a clean cache and from a warm one
//     (goal: warm ≤ 2 s), against plainly copying the same output files in the same run;
//  2. the page's start-up to the title with every picture loaded, in headless Chromium
//     through the real launcher (goal ≤ 1.5 s), against the same start with every picture
//     request refused (the game then falls back to its vector stand-ins).
// Runs alternate and medians are printed: the machine is shared.
//   node bench/art.mjs [--runs N] [--skip-build] [--skip-page]
import { mkdtemp, rm, cp, readdir, stat } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { build } from '../tools/steps/art.mjs';
import { ROOT } from '../tests/lib/sandbox.mjs';
import { startLauncher, startBrowser } from '../tests/lib/browser.mjs';
import { numberOption, flag } from './lib/args.mjs';

const RUNS = numberOption('--runs', 5);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};
const secs = (ms) => `${(ms / 1000).toFixed(2)} s`;

async function quietly(fn) {
  const log = console.log;
  const lines = [];
  console.log = (...a) => lines.push(a.join(' '));
  try {
    return [await fn(), lines];
  } finally {
    console.log = log;
  }
}

async function sizeOf(dir) {
  let n = 0,
    bytes = 0;
  for (const e of await readdir(dir, { withFileTypes: true, recursive: true })) {
    if (e.isFile()) {
      n++;
      bytes += (await stat(path.join(e.parentPath || e.path, e.name))).size;
    }
  }
  return { n, bytes };
}

async function benchBuild() {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'kz-bench-art-'));
  try {
    const cacheDir = path.join(dir, 'cache');
    const t0 = performance.now();
    const [, lines] = await quietly(() => build({ root: ROOT, gameDir: path.join(dir, 'clean'), cacheDir }));
    const clean = performance.now() - t0;
    const rendered = Number((/\((\d+) rendered\)/.exec(lines.join('\n')) || [])[1] || 0);
    const out = await sizeOf(path.join(dir, 'clean'));
    const warm = [],
      copy = [];
    for (let i = 0; i < RUNS; i++) {
      const t1 = performance.now();
      await quietly(() => build({ root: ROOT, gameDir: path.join(dir, `warm${i}`), cacheDir }));
      warm.push(performance.now() - t1);
      const t2 = performance.now();
      await cp(path.join(dir, 'clean'), path.join(dir, `copy${i}`), { recursive: true });
      copy.push(performance.now() - t2);
    }
    console.log(`art step: ${out.n} files, ${(out.bytes / 1e6).toFixed(1)} MB`);
    console.log(
      `  clean cache   ${secs(clean)} (${rendered} pictures rendered, ${(clean / Math.max(1, rendered)).toFixed(0)} ms each, contact sheets included)`,
    );
    console.log(
      `  warm cache    ${secs(median(warm))} median of ${RUNS}  (goal ≤ 2 s: ${median(warm) <= 2000 ? 'met' : 'MISSED'})`,
    );
    console.log(
      `  plain copy    ${secs(median(copy))} of the same files  → warm / copy = ${(median(warm) / median(copy)).toFixed(2)}×`,
    );
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// One cold start (fresh profile): milliseconds from navigation to the title screen, and
// the pictures the page received.
async function startUp(launcher, refusePictures) {
  const br = await startBrowser({ width: 960, height: 540 });
  try {
    if (refusePictures) await br.context.route(/\/assets\/.*\.(png|jpg)$/, (r) => r.abort());
    await br.context.addInitScript(() => {
      const watch = () => {
        if (window.KZ && window.KZ.G && window.KZ.G.state === 'title') {
          window.__titleAt = performance.now();
          return;
        }
        requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    const page = br.context.pages()[0] || (await br.context.newPage());
    await page.goto(`${launcher.base}/index.html`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.__titleAt, null, { timeout: 30000, polling: 50 });
    return await page.evaluate(() => {
      const pics = performance
        .getEntriesByType('resource')
        .filter((e) => /\/assets\/.*\.(png|jpg)$/.test(e.name) && e.responseStatus === 200);
      return {
        ms: window.__titleAt,
        pictures: pics.length,
        bytes: pics.reduce((a, e) => a + (e.encodedBodySize || 0), 0),
        lastPicture: Math.max(0, ...pics.map((e) => e.responseEnd)),
      };
    });
  } finally {
    await br.close();
  }
}

async function benchPage() {
  const launcher = await startLauncher();
  try {
    const withPics = [],
      without = [];
    let last = null;
    for (let i = 0; i < RUNS; i++) {
      last = await startUp(launcher, false);
      withPics.push(last.ms);
      without.push((await startUp(launcher, true)).ms);
    }
    console.log(`page start-up to the title, cold profile, headless, median of ${RUNS}:`);
    console.log(
      `  with pictures     ${secs(median(withPics))} (${last.pictures} pictures, ${(last.bytes / 1e6).toFixed(1)} MB, the last in at ${secs(last.lastPicture)})  (goal ≤ 1.5 s: ${median(withPics) <= 1500 ? 'met' : 'MISSED'})`,
    );
    console.log(
      `  pictures refused  ${secs(median(without))}  → pictures cost ${(median(withPics) / median(without)).toFixed(2)}× the bare start`,
    );
  } finally {
    await launcher.stop();
  }
}

console.log(
  `load average ${os
    .loadavg()
    .map((x) => x.toFixed(1))
    .join(' ')} on ${os.cpus().length} cores`,
);
if (!flag('--skip-build')) await benchBuild();
if (!flag('--skip-page')) await benchPage();
