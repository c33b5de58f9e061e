// The page served by the real launcher, in headless Chromium: it reaches the title
// without script errors at both ends of the width range, and the autopilot flies a run.
// Pictures of these screens: scripts/review-screens.sh title bot-run.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startLauncher, openGame, frames } from '../lib/browser.mjs';

let launcher;
before(async () => {
  launcher = await startLauncher();
});
after(async () => {
  if (launcher) await launcher.stop();
});

for (const [width, W] of [
  [960, 960],
  [1260, 1260],
]) {
  test(`the page reaches the title with no script error at ${width}×540`, async () => {
    const game = await openGame({ launcher, width, height: 540 });
    try {
      await game.waitState('title');
      await frames(game.page, 40); // the title's entrance plays without an error
      const info = await game.evaluate(() => ({
        W: KZ.W,
        err: KZ.lastError || null,
        fonts: document.fonts.check("16px 'Russo One'"),
      }));
      assert.equal(info.W, W);
      assert.equal(info.err, null);
      assert.ok(info.fonts, 'the self-hosted fonts are loaded');
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}

test('?bot=1&speed=8 starts a run and __kz reports state, world, round, hull and money', async () => {
  const game = await openGame({ launcher, params: { bot: 1, speed: 8 } });
  try {
    await game.waitState('play');
    await game.page.waitForFunction(() => window.__kz && window.__kz.log.length > 0 && window.KZ.G.clock > 2, null, {
      timeout: 20000,
    });
    const kz = await game.kz();
    assert.ok(['play', 'roundEnd', 'shop', 'chapter', 'gameover'].includes(kz.state), kz.state);
    assert.equal(kz.planet, 'kessa');
    assert.equal(typeof kz.round, 'number');
    assert.ok(kz.hp > 0, `hp ${kz.hp}`);
    assert.equal(typeof kz.money, 'number');
    assert.match(kz.log[0], /start kessa r1 hp \d+/);
    // Manual stepping for deterministic captures.
    await game.step(0); // stops the live loop
    const c0 = await game.evaluate(() => KZ.G.clock);
    await game.step(30);
    const c1 = await game.evaluate(() => KZ.G.clock);
    assert.ok(c1 - c0 > 0 && c1 - c0 < 30.5 / 60, `stepped ${c1 - c0} s (hit-stops may hold a few steps)`);
    assert.deepEqual(game.errors, []);
    assert.equal(await game.evaluate(() => KZ.lastError || null), null);
  } finally {
    await game.close();
  }
});

// Games that follow each other on one launcher share a page (the next one loads from the
// browser's cache): each still starts on empty storage, at its own width, hearing only its
// own console and its own init script, never the earlier game's.
test('a game that follows another on the same launcher starts clean', async () => {
  const first = await openGame({ launcher, width: 1260 });
  await first.waitState('title');
  await first.evaluate(() => {
    localStorage.setItem('kz_diff', 'impossible');
    sessionStorage.setItem('kz_tab', '1');
    document.cookie = 'kz_left=1';
  });
  const page = first.page;
  await first.close();
  const next = await openGame({ launcher, width: 960 });
  try {
    assert.equal(next.page, page, "the closed game's page is reused");
    await next.waitState('title');
    const seen = await next.evaluate(() => ({
      W: KZ.W,
      diff: localStorage.getItem('kz_diff'),
      tab: sessionStorage.getItem('kz_tab'),
      cookie: document.cookie,
    }));
    assert.deepEqual(seen, { W: 960, diff: null, tab: null, cookie: '' });
    await next.evaluate(() => console.error('heard once'));
    assert.deepEqual(next.errors, ['heard once']);
    assert.deepEqual(first.errors, []);
  } finally {
    await next.close();
  }
  const withInit = await openGame({ launcher, init: () => localStorage.setItem('kz_diff', 'hard') });
  try {
    assert.equal(withInit.page, page);
    await withInit.waitState('title');
    assert.equal(await withInit.evaluate(() => localStorage.getItem('kz_diff')), 'hard');
  } finally {
    await withInit.close();
  }
  const last = await openGame({ launcher });
  try {
    assert.equal(last.page, page);
    await last.waitState('title');
    assert.equal(await last.evaluate(() => localStorage.getItem('kz_diff')), null, 'the init script was removed');
  } finally {
    await last.close();
  }
});
