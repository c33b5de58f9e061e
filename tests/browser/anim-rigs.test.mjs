// The spring rigs in the real page through the launcher: the skeleton data and atlases of the
// seven chapter-1 creatures load, every one of them is drawn through its rig in the lab, the
// lab steps exactly and only when asked, a death throws pieces that are gone 3.2 s later, a
// missing atlas leaves the creature drawn flat. Screenshots for review at 960 and 1260:
// build/screenshots/rig-lab-<w>.png, rig-contact-<w>.png (the studio: rest, wind-up and
// break-up of every creature), rig-bones-<w>.png, rig-bestiary-<w>.png.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher, frames } from '../lib/browser.mjs';

const P1 = ['p1_skimmer', 'p1_gardien', 'p1_libellule', 'p1_scorpion', 'p1_porteur', 'p1_plongeur'];
let launcher;
test.before(async () => {
  launcher = await startLauncher();
});
test.after(async () => {
  if (launcher) await launcher.stop();
});

const clean = (game) => {
  assert.deepEqual(game.errors, [], 'no console error');
  assert.deepEqual(game.missing, [], 'no missing picture');
  assert.deepEqual(game.failedLoads, [], 'no failed load');
};

for (const width of [960, 1260]) {
  test(`lab at ${width}: the chapter-1 creatures on their rigs, stepped exactly`, { timeout: 120000 }, async () => {
    const game = await openGame({ launcher, width, params: { labo: 1, manual: 1, planet: 0, cast: P1.join(',') } });
    try {
      await game.waitState('lab', 30000);
      const info = await game.evaluate(() => {
        const K = window.KZ;
        K.labTick(1);
        return {
          rigs: Object.keys(window.KZ_RIGS).sort(),
          rigged: K.G.enemies.map((e) => [e.type, K.hasRig(e), !!(e.rg && e.rg.drawn)]),
        };
      });
      assert.equal(info.rigs.length, 7, 'seven rigs in the skeleton data');
      assert.deepEqual(info.rigged.map((r) => r[0]).sort(), [...P1].sort());
      for (const [type, has, drawn] of info.rigged) assert.ok(has && drawn, `${type} drawn through its rig`);

      // Paused: nothing moves while real time passes; labTick(n) advances exactly n steps.
      const snap = () =>
        game.evaluate(() => ({
          clock: window.KZ.G.clock,
          pos: window.KZ.G.enemies.map((e) => [e.x, e.y, e.t]),
          rig: window.KZ.G.enemies.map((e) => Array.from(e.rg.a)),
        }));
      const a = await snap();
      await frames(game.page, 24);
      assert.deepEqual(await snap(), a, 'the manual lab does not run on its own');
      await game.evaluate(() => window.KZ.labTick(30));
      const b = await snap();
      assert.ok(Math.abs(b.clock - a.clock - 0.5) < 1e-9, `30 steps are 0.5 s (${b.clock - a.clock})`);
      assert.notDeepEqual(b.rig, a.rig, 'the springs moved');
      await game.evaluate(() => window.KZ.labTick(150));
      await game.screenshot(`rig-lab-${width}`);

      // The script kills every creature at 5.9 s: its pieces fly, then are gone 3.2 s later.
      const pieces = await game.evaluate(() => {
        window.KZ.labTick(3.5 * 60);
        return window.KZ.puppet.debris.length;
      });
      assert.ok(pieces >= 6 * 9, `${pieces} pieces after the deaths`);
      // The last death (offset 0.6 s) was at 6.5 s; what dies of it later (a brood, a mine's
      // ring) throws its pieces later too: all are gone within a few seconds more.
      const left = await game.evaluate(() => {
        window.KZ.labTick(3.4 * 60);
        for (let i = 0; i < 8 && window.KZ.puppet.debris.length; i++) window.KZ.labTick(60);
        return window.KZ.puppet.debris.length;
      });
      assert.equal(left, 0, 'every piece gone');
      clean(game);
    } finally {
      await game.close();
    }
  });

  test(`rig studio at ${width}: the contact sheet of every creature`, { timeout: 120000 }, async () => {
    const game = await openGame({ launcher, width, params: { rigshow: 1 } });
    try {
      await game.waitState('rigshow', 30000);
      const n = await game.evaluate(() => {
        window.KZ.labManual = true;
        window.KZ.rigshow.step(80); // 1.33 s: winding up, and the pieces just flew apart
        return window.KZ.rigshow.cells().length;
      });
      assert.equal(n, 7);
      await game.screenshot(`rig-contact-${width}`);
      await game.evaluate(() => {
        window.KZ.rigBones.on = true;
        window.KZ.rigshow.step(60);
      });
      await game.screenshot(`rig-bones-${width}`);
      clean(game);
    } finally {
      await game.close();
    }
  });

  test(`bestiary at ${width}: the creatures animated through their rigs`, { timeout: 120000 }, async () => {
    const game = await openGame({ launcher, width, params: { bestiaire: 1 } });
    try {
      await game.waitState('bestiary', 30000);
      await game.evaluate(() => {
        window.KZ.fixedT = 1.5;
        window.KZ.labManual = true;
        window.KZ.stepGame(0);
      });
      await game.screenshot(`rig-bestiary-${width}`);
      clean(game);
    } finally {
      await game.close();
    }
  });
}

test('a missing atlas: the creature is drawn flat and nothing fails', { timeout: 120000 }, async () => {
  const game = await openGame({ launcher, width: 960, params: { start: '0,1', god: 1 } });
  try {
    await game.waitState('play', 30000);
    const r = await game.evaluate(() => {
      const K = window.KZ;
      delete K.img['rig/p1/p1_gardien'];
      const e = K.spawn('p1_gardien', 600, 220);
      K.labManual = true;
      K.stepGame(5);
      const out = { has: K.hasRig(e), drawn: K.rigDraw(e, 0, 0, e.w) };
      K.killEnemy(e);
      K.stepGame(2);
      return out;
    });
    assert.deepEqual(r, { has: false, drawn: false });
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
