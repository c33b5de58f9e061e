#!/usr/bin/env node
// Draw cost per frame of the shop (rail, catalogue, item card with its live preview,
// footer) in headless Chromium, with the bake cache warm against the same frame with the
// cache disabled; the goal is also no shop frame above 8 ms of script time at 1260×540. Each measured frame is flushed (a 1-pixel read
// back), so the figures include the rasterisation, not just the recording of the calls.
// Warm and disabled frames alternate and the medians are printed, also without the live
// preview (a small simulation drawn afresh every frame, the same with or without the cache).
// Then a whole shop visit at 1260×540 (the round-end screen, opening the shop, every slot,
// every row selected with the keys, the wheel scrolling the list, a purchase and its undo
// in each slot) prints the median, 99th percentile and worst script time per frame. Each
// frame's figure is its best over --runs fresh pages, so a frame made slow by another
// process on a shared machine does not count, while real work (a bake, a collection) does.
//   node bench/ui-shop.mjs [--frames N] [--width 960|1260] [--style relief|glass] [--runs R] [--visit-only]
import { startLauncher, startBrowser, openGame, frames } from '../tests/lib/browser.mjs';
import { shopVisit } from './ui-shop-visit.mjs';
import { option, numberOption, flag } from './lib/args.mjs';

const N = numberOption('--frames', 300);
const widths = option('--width') ? [numberOption('--width')] : [960, 1260];
const styles = option('--style') ? [option('--style')] : ['relief', 'glass'];
const RUNS = numberOption('--runs', 3);
const visitOnly = flag('--visit-only');

const launcher = await startLauncher();
const browser = await startBrowser();
try {
  for (const style of visitOnly ? [] : styles) {
    for (const width of widths) {
      const { page, errors } = await openGame({
        launcher,
        browser,
        width,
        params: { start: '0,1', god: 1, money: 2400, uistyle: style },
      });
      await page.waitForFunction(() => KZ.G.state === 'play');
      await page.evaluate(() => {
        KZ.G.state = 'shop';
      });
      await frames(page, 10);
      const r = await page.evaluate((n) => {
        const G = KZ.G,
          UI = KZ.ui,
          TH = KZ.TH,
          ctx = KZ.ctx;
        G.state = 'shop';
        G.p.hp = G.p.maxHp * 0.6;
        let images = 0;
        const di = ctx.drawImage;
        ctx.drawImage = function (...a) {
          images++;
          return di.apply(this, a);
        };
        // One measured frame: draw, then flush (a 1-pixel read back) so rasterising counts.
        const preview = KZ.preview,
          still = () => {};
        function one(on, none, noPreview) {
          TH.cache.on = on;
          if (noPreview) KZ.preview = still;
          const t0 = performance.now();
          ctx.setTransform(KZ.pxScale, 0, 0, KZ.pxScale, 0, 0);
          if (!none) KZ.drawCentred(() => UI.drawShop());
          const t1 = performance.now();
          ctx.getImageData(0, 0, 1, 1);
          const t2 = performance.now();
          TH.endFrame();
          KZ.preview = preview;
          return [t2 - t0, t1 - t0];
        }
        TH.cache.clear();
        for (let i = 0; i < 30; i++) one(true);
        images = 0;
        one(true);
        const imgs = images;
        const W = [],
          O = [],
          Z = [],
          WP = [],
          OP = [];
        for (let i = 0; i < n; i++) {
          W.push(one(true));
          O.push(one(false));
          Z.push(one(true, true));
          WP.push(one(true, false, true));
          OP.push(one(false, false, true));
        }
        const med = (list, j) => list.map((x) => x[j]).sort((a, b) => a - b)[list.length >> 1];
        const max = (list, j) => Math.max(...list.map((x) => x[j]));
        const p95 = (list, j) => list.map((x) => x[j]).sort((a, b) => a - b)[Math.floor(list.length * 0.95)];
        TH.cache.on = true;
        ctx.drawImage = di;
        return {
          warm: { ms: med(W, 0), script: med(W, 1), worst: max(W, 1), p95: p95(W, 1), images: imgs },
          off: { ms: med(O, 0), script: med(O, 1) },
          zero: med(Z, 0),
          entries: TH.cache.size,
          still: { warm: med(WP, 0), off: med(OP, 0) },
        };
      }, N);
      if (errors.length) throw new Error('the page failed: ' + errors.join('; '));
      const f = (x) => x.toFixed(2).padStart(6);
      const net = (x) => Math.max(0.05, x - r.zero);
      console.log(`shop ${style} ${width}×540, ${N} frames, medians:`);
      console.log(
        `  cache warm     ${f(r.warm.ms)} ms/frame (script ${f(r.warm.script)} ms, 95th percentile ${f(r.warm.p95)} ms, worst ${f(r.warm.worst)} ms; goal ≤ 8), ${r.warm.images} images/frame, ${r.entries} baked images`,
      );
      console.log(`  cache disabled ${f(r.off.ms)} ms/frame (script ${f(r.off.script)} ms)`);
      console.log(
        `  warm is ${(net(r.off.ms) / net(r.warm.ms)).toFixed(2)}× faster (goal ≥ 3×); script alone ${(r.off.script / Math.max(0.05, r.warm.script)).toFixed(2)}×`,
      );
      console.log(
        `  without the live preview: warm ${f(r.still.warm)} ms, disabled ${f(r.still.off)} ms, ${(net(r.still.off) / net(r.still.warm)).toFixed(2)}× (the preview alone costs about ${f(Math.max(0, r.warm.ms - r.still.warm))} ms a frame)`,
      );
      await page.close();
    }
  }
  for (const style of styles) {
    const runs = [];
    for (let i = 0; i < RUNS; i++) {
      const { page, errors } = await openGame({
        launcher,
        browser,
        width: 1260,
        params: { start: '0,1', god: 1, money: 9000, uistyle: style },
      });
      await page.waitForFunction(() => KZ.G.state === 'play');
      await frames(page, 10);
      runs.push(await page.evaluate(shopVisit));
      if (errors.length) throw new Error('the page failed: ' + errors.join('; '));
      await page.close();
    }
    const n = Math.min(...runs.map((r) => r.length));
    const best = Array.from({ length: n }, (_, i) => runs.reduce((b, r) => (r[i].ms < b.ms ? r[i] : b), runs[0][i]));
    const sorted = best.map((x) => x.ms).sort((a, b) => a - b),
      q = (k) => sorted[Math.min(n - 1, Math.floor(n * k))];
    const rawMax = Math.max(...runs.flat().map((x) => x.ms));
    const worst = best
      .map((x, i) => ({ i, ...x }))
      .sort((a, b) => b.ms - a.ms)
      .slice(0, 4);
    const f = (x) => x.toFixed(2).padStart(6);
    console.log(`shop visit ${style} 1260×540, ${n} frames, best of ${RUNS} runs per frame, script time:`);
    console.log(
      `  median ${f(q(0.5))} ms, 99th percentile ${f(q(0.99))} ms, worst ${f(sorted[n - 1])} ms (goal ≤ 8); worst single frame of any run ${f(rawMax)} ms`,
    );
    console.log(
      '  worst frames: ' +
        worst
          .map(
            (w) =>
              `#${w.i} ${w.phase} ${w.ms.toFixed(2)} ms (${w.bakes} bakes ${w.bakeMs.toFixed(2)} ms, preview ${w.pvMs.toFixed(2)} ms)`,
          )
          .join('; '),
    );
  }
} finally {
  await browser.close();
  await launcher.stop();
}
