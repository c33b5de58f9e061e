// The look of IMPOSSIBLE: the world's colours turn to the red of their luminance and its
// painted planes are recoloured (once, cached) only while IMPOSSIBLE is played; the
// originals are back after every drawing; the vignette and embers show on IMPOSSIBLE only,
// fainter on the title screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

async function page(diff = 'impossible') {
  const sb = await gameSandbox({ seed: 4 });
  await sb.until(() => sb.G.state === 'title', 50);
  sb.KZ.newGame(diff);
  sb.G.state = 'play';
  sb.G.bd = sb.KZ.makeBackdrop(sb.KZ.PLANETS[0]);
  return sb;
}

test('a colour becomes the red of its luminance, its alpha kept; a colour it cannot read stays', async () => {
  const { KZ } = await page();
  const red = KZ.ambiance.redColour;
  for (const [css, want] of [
    ['#ffffff', 'rgba(255,38,30,1)'],
    ['#fff', 'rgba(255,38,30,1)'],
    ['#000000', 'rgba(17,2,2,1)'],
    ['rgba(0,0,0,0.5)', 'rgba(17,2,2,0.5)'],
    ['not a colour', 'not a colour'],
  ])
    assert.equal(red(css), want, css);
  const mid = /rgba\((\d+),(\d+),(\d+)/.exec(red('#808080')).slice(1).map(Number);
  assert.ok(mid[0] > mid[1] && mid[1] >= mid[2] && mid[0] < 255, 'a grey is a darker red');
});

test('the backdrop is red on IMPOSSIBLE in play only, from cached conversions, and the originals come back', async () => {
  for (const [diff, state, red] of [
    ['impossible', 'play', true],
    ['impossible', 'pause', true],
    ['impossible', 'shop', false],
    ['cauchemar', 'play', false],
    ['normal', 'play', false],
  ]) {
    const sb = await page(diff);
    const { KZ, G } = sb;
    G.state = state;
    const world = G.bd.world,
      built = G.bd.built;
    const seen = [];
    KZ.ARENAS.spy = { draw: (c, bd) => seen.push({ ground: bd.world.ground, cv: bd.built.planes[0].cv }) };
    G.arenaId = 'spy';
    G.arenaK = 0.5;
    KZ.drawBackdrop();
    KZ.drawBackdrop();
    assert.equal(G.bd.world, world, `${diff}/${state}: world put back`);
    assert.equal(G.bd.built, built);
    assert.equal(seen[0].ground === world.ground, !red, `${diff}/${state}`);
    assert.equal(seen[0].cv === built.planes[0].cv, !red);
    if (red) {
      assert.equal(seen[0].ground, KZ.ambiance.redColour(world.ground));
      assert.equal(seen[1].cv, seen[0].cv, 'converted once, then cached');
    }
  }
});

test('the vignette shows on IMPOSSIBLE only, stronger in play than on the title; embers wrap', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const level = (k) => {
    G.diffKey = k;
  };
  for (const [state, diffKey, want] of [
    ['play', 'impossible', KZ.ambiance.VIGNETTE.play],
    ['pause', 'impossible', KZ.ambiance.VIGNETTE.play],
    ['shop', 'impossible', 0],
    ['gameover', 'impossible', 0],
    ['play', 'cauchemar', 0],
  ]) {
    G.state = state;
    level(diffKey);
    assert.equal(KZ.ambiance.vignetteAlpha(), want, `${state} on ${diffKey}`);
  }
  G.state = 'title';
  level('normal'); // the title follows the level selected in its menu, not the last run's
  KZ.setMenuDiff('impossible');
  assert.equal(KZ.ambiance.vignetteAlpha(), KZ.ambiance.VIGNETTE.title);
  KZ.setMenuDiff('hard');
  level('impossible');
  assert.equal(KZ.ambiance.vignetteAlpha(), 0);
  assert.ok(KZ.ambiance.VIGNETTE.play > KZ.ambiance.VIGNETTE.title);

  G.state = 'play';
  const real = KZ.ctx;
  const rects = [];
  const spy = new Proxy(
    { globalAlpha: 1, fillStyle: '' },
    {
      get: (t, k) =>
        k in t ? t[k] : k === 'fillRect' ? (...a) => rects.push({ alpha: t.globalAlpha, a }) : (...a) => real[k](...a),
    },
  );
  KZ.ctx = spy;
  try {
    for (const key of ['facile', 'normal', 'evolutif', 'hard', 'insane', 'cauchemar'])
      assert.equal(KZ.drawAmbiance(key, 1, 1 / 60), false, key);
    assert.equal(rects.length, 0, 'nothing drawn for another level');
    KZ.drawAmbiance('impossible', 0.55, 1 / 60);
    assert.equal(rects.length, 24, '24 embers');
    assert.ok(rects.every((r) => Math.abs(r.alpha - 0.7 * 0.55) < 1e-9));
    for (let i = 0; i < 600; i++) KZ.drawAmbiance('impossible', 1, 0.1);
    assert.equal(KZ.ambiance.embers.length, 24);
    for (const e of KZ.ambiance.embers) assert.ok(e.y >= -6 && e.y <= KZ.H + 6 && e.x >= -6 && e.x <= KZ.W + 6);
  } finally {
    KZ.ctx = real;
  }
});
