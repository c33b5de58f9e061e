#!/usr/bin/env node
// Draw cost per frame of the in-game HUD (plates, money pill, boss plate, combo, action
// plate, banners, red edges) in headless Chromium, with the bake cache warm against the
// same frame with the cache disabled. Each measured frame is flushed (a 1-pixel read
// back), so the figures include the rasterisation, not just the recording of the calls.
// Warm and disabled frames alternate and the medians are printed. The interface clock
// runs at 60 frames per second; the HUD is measured once settled (8 s into the round: the
// hit's ghost has fallen, the controls reminder is gone, the boss plate is in).
//   node bench/ui-hud.mjs [--frames N] [--width 960|1260] [--style relief|glass]
import { startLauncher, startBrowser, openGame, frames } from '../tests/lib/browser.mjs';
import { option, numberOption } from './lib/args.mjs';

const N = numberOption('--frames', 300);
const widths = option('--width') ? [numberOption('--width')] : [960, 1260];
const styles = option('--style') ? [option('--style')] : ['relief', 'glass'];

const launcher = await startLauncher();
const browser = await startBrowser();
try {
  for (const style of styles) {
    for (const width of widths) {
      const { page, errors } = await openGame({
        launcher,
        browser,
        width,
        params: { start: '0,4', god: 1, money: 48250, uistyle: style },
      });
      await page.waitForFunction(() => KZ.G.state === 'play');
      await frames(page, 10);
      for (const hurt of [0.6, 0.4]) {
        const r = await page.evaluate(
          ([n, hurt]) => {
            const G = KZ.G,
              UI = KZ.ui,
              TH = KZ.TH,
              ctx = KZ.ctx;
            G.state = 'pause'; // freeze the loop's own updates; the HUD is drawn by hand below
            const hud = () => {
              G.state = 'play';
              G.load.rocket = 'frelon';
              G.load.shield = true;
              G.p.shieldOn = true;
              G.p.rocketT = 0;
              G.p.hp = G.p.maxHp * hurt;
              G.combo = 18;
              G.comboT = 2;
              G.boss = G.boss || { def: { name: 'Le Sourcier', marks: [0.66, 0.33] }, hp: 640, maxHp: 1000 };
              if (!UI.banners.length) UI.banner('MANCHE DU BOSS', '#fff3d6', 99);
            };
            let images = 0;
            const di = ctx.drawImage;
            ctx.drawImage = function (...a) {
              images++;
              return di.apply(this, a);
            };
            // One measured frame: draw, then flush (a 1-pixel read back) so rasterising counts.
            function one(on, none) {
              KZ.hudClock = (typeof KZ.hudClock === 'number' ? KZ.hudClock : performance.now()) + 1000 / 60;
              TH.cache.on = on;
              const t0 = performance.now();
              ctx.setTransform(KZ.pxScale, 0, 0, KZ.pxScale, 0, 0);
              if (!none) {
                UI.drawHud();
                UI.drawBanners();
              }
              const t1 = performance.now();
              ctx.getImageData(0, 0, 1, 1);
              const t2 = performance.now();
              TH.endFrame();
              return [t2 - t0, t1 - t0];
            }
            hud();
            TH.cache.clear();
            for (let i = 0; i < 480; i++) one(true);
            images = 0;
            one(true);
            const imgs = images;
            // Warm and disabled frames alternate, and medians are kept: the machine is shared.
            const W = [],
              O = [],
              Z = [];
            for (let i = 0; i < n; i++) {
              W.push(one(true));
              O.push(one(false));
              Z.push(one(true, true));
            }
            const med = (list, j) => list.map((x) => x[j]).sort((a, b) => a - b)[list.length >> 1];
            const warm = { ms: med(W, 0), script: med(W, 1), images: imgs },
              off = { ms: med(O, 0), script: med(O, 1) },
              zero = med(Z, 0);
            TH.cache.on = true;
            ctx.drawImage = di;
            G.state = 'pause';
            KZ.hudClock = undefined;
            return { warm, off, zero, entries: TH.cache.size, bytes: TH.cache.bytes };
          },
          [N, hurt],
        );
        if (errors.length) throw new Error('the page failed: ' + errors.join('; '));
        const f = (x) => x.toFixed(2).padStart(6);
        const net = (x) => Math.max(0.05, x - r.zero);
        console.log(
          `HUD ${style} ${width}×540, hull ${hurt * 100} %${hurt < 0.5 ? ' (red edges)' : ''}, ${N} frames, medians:`,
        );
        console.log(
          `  cache warm     ${f(r.warm.ms)} ms/frame (script ${f(r.warm.script)} ms), ${r.warm.images} images/frame, ${r.entries} baked images`,
        );
        console.log(`  cache disabled ${f(r.off.ms)} ms/frame (script ${f(r.off.script)} ms)`);
        console.log(`  empty frame    ${f(r.zero)} ms (the read back alone)`);
        console.log(
          `  warm is ${(net(r.off.ms) / net(r.warm.ms)).toFixed(2)}× faster net of the read back (goal ≥ 3×); script alone ${(r.off.script / Math.max(0.05, r.warm.script)).toFixed(2)}×`,
        );
      }
      await page.close();
    }
  }
} finally {
  await browser.close();
  await launcher.stop();
}
