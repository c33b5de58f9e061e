#!/usr/bin/env node
// The title's costs in headless Chromium through the launcher:
//  1. page load to an interactive title (the first title frame, which takes input), against
//     the page's own load event measured in the same page (the scripts and the document
//     alone): goal ≤ 1.5 s; and when every picture of the preload, loaded behind the title,
//     is in;
//  2. script time per title frame (p50, p99) for the start screen while the ship flies and
//     docks, the menu, the launch panel and the options window over the frozen title,
//     against the screen layer's simple title measured in the same page: goal p99 ≤ 4 ms.
// Frames are drawn by hand with the interface clock advanced 1/60 s each; only the drawing
// is timed (no read back), as the main loop's script time.
//   node bench/title.mjs [--runs N] [--frames N] [--width 960|1260]
import { startLauncher, startBrowser, openGame } from '../tests/lib/browser.mjs';

const arg = (k, d) => {
  const i = process.argv.indexOf(k);
  return i > 0 ? process.argv[i + 1] : d;
};
const RUNS = Number(arg('--runs', 5));
const N = Number(arg('--frames', 600));
const widths = arg('--width') ? [Number(arg('--width'))] : [960, 1260];
const f = (x) => x.toFixed(2).padStart(7);

const launcher = await startLauncher();
const browser = await startBrowser();
try {
  // ---------------------------------------------------------------- 1. load to title
  const loads = [];
  for (let r = 0; r < RUNS; r++) {
    const game = await openGame({ launcher, browser, init: () => localStorage.clear() });
    await game.page.waitForFunction(() => window.KZ && KZ.titleState && KZ.titleState.readyAt > 0, null, {
      timeout: 30000,
    });
    await game.page.waitForFunction(() => KZ.preload && KZ.preload.done, null, { timeout: 60000 });
    loads.push(
      await game.evaluate(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        const pics = performance.getEntriesByType('resource').filter((e) => e.initiatorType === 'img');
        return {
          title: KZ.titleState.readyAt,
          load: nav ? nav.loadEventStart : NaN,
          all: KZ.preload.at.done,
          first: KZ.preload.at.title - KZ.preload.at.start,
          pictures: pics.length,
        };
      }),
    );
    if (game.errors.length) throw new Error('the page failed: ' + game.errors.join('; '));
    await game.page.close();
  }
  const med = (a) => a.slice().sort((x, y) => x - y)[a.length >> 1];
  const title = med(loads.map((l) => l.title)),
    load = med(loads.map((l) => l.load)),
    all = med(loads.map((l) => l.all)),
    first = med(loads.map((l) => l.first));
  console.log(`page load to interactive title, ${RUNS} loads, medians:`);
  console.log(`  interactive title ${f(title)} ms (goal ≤ 1500 ms: ${title <= 1500 ? 'met' : 'MISSED'})`);
  console.log(`  load event        ${f(load)} ms (reference: scripts and document)`);
  console.log(`  title / load      ${(title / load).toFixed(2)}×`);
  console.log(`  title's own pictures in ${f(first)} ms after the load event`);
  console.log(
    `  every picture in  ${f(all)} ms (${(all / load).toFixed(2)}× the load event; ${med(loads.map((l) => l.pictures))} pictures, loaded behind the title)`,
  );

  // ---------------------------------------------------------------- 2. per frame
  for (const width of widths) {
    const game = await openGame({ launcher, browser, width, init: () => localStorage.clear() });
    await game.waitState('title');
    const r = await game.evaluate((n) => {
      const TH = KZ.TH,
        UI = KZ.ui,
        S = KZ.titleState;
      // The loop keeps running; frames are drawn by hand between its frames, with the
      // interface clock ours for the duration.
      let clock = performance.now();
      const one = (draw) => {
        clock += 1000 / 60;
        KZ.hudClock = clock;
        KZ.ctx.setTransform(KZ.pxScale, 0, 0, KZ.pxScale, 0, 0);
        UI.hover = null;
        const t0 = performance.now();
        draw();
        const t1 = performance.now();
        TH.endFrame();
        // Headless Chromium rasterises the canvas in software, in one go when its list of
        // recorded drawing gets long: a pixel read here does that work untimed, so the
        // samples hold the script's own time.
        KZ.ctx.getImageData(0, 0, 1, 1);
        return t1 - t0;
      };
      const stats = (list) => {
        const s = list.slice().sort((a, b) => a - b);
        return { p50: s[s.length >> 1], p99: s[Math.min(s.length - 1, Math.floor(s.length * 0.99))] };
      };
      const run = (setup, draw, k) => {
        setup();
        for (let i = 0; i < 60; i++) one(draw); // warm: bakes and first copies
        setup();
        const out = [];
        for (let i = 0; i < k; i++) out.push(one(draw));
        return stats(out);
      };
      const title = () => UI.drawTitle(false);
      const res = {};
      // the start screen from the logo's fade to well after docking (the fly and the dock)
      res.start = run(
        () => {
          S.phase = 'start';
          S.t = S.offset + 0.5;
          S.blend = 0;
        },
        title,
        Math.min(n, 300),
      );
      res.menu = run(
        () => {
          KZ.titleMenu.openMenu('press');
          S.flash = 0;
          S.blend = 1;
        },
        title,
        n,
      );
      res.launch = run(() => KZ.titleLaunch.open(), title, n);
      KZ.titleLaunch.state.open = false;
      res.options = run(() => KZ.optionsUI.openAt('title', 1), title, n);
      KZ.optionsUI.open = false;
      // the reference: the simple title of the screen layer, drawn the same way
      res.simple = run(
        () => {},
        () => KZ.titleMenu.simple.call(UI, false),
        n,
      );
      KZ.hudClock = undefined;
      return res;
    }, N);
    if (game.errors.length) throw new Error('the page failed: ' + game.errors.join('; '));
    console.log(`script time per title frame at ${width}×540, ${N} frames (ms):`);
    for (const k of ['start', 'menu', 'launch', 'options']) {
      const x = r[k];
      console.log(
        `  ${k.padEnd(8)} p50 ${f(x.p50)}  p99 ${f(x.p99)}  (${(x.p50 / r.simple.p50).toFixed(2)}× the simple title's p50)  goal p99 ≤ 4: ${x.p99 <= 4 ? 'met' : 'MISSED'}`,
      );
    }
    console.log(`  simple   p50 ${f(r.simple.p50)}  p99 ${f(r.simple.p99)}  (reference)`);
    await game.page.close();
  }
} finally {
  await browser.close();
  await launcher.stop();
}
