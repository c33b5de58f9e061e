// The end of a run in headless Chromium: a death in a round opens « Le bilan » with its cause
// and tip, its recap and its replay; chapter 1 won by the autopilot opens the recap with the
// Sourcier's fight; and the collection, the garage, the ranking and the game report draw
// without an error. Screenshots at 960 and 1260 wide (build/screenshots/end-*.png).
// The browser runs on a fresh profile: no automated run touches a player's own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startLauncher, startBrowser, openGame, frames } from '../lib/browser.mjs';

let launcher, browser;
before(async () => {
  launcher = await startLauncher();
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  await launcher?.stop();
});

async function both(game, name) {
  for (const width of [960, 1260]) {
    await game.page.setViewportSize({ width, height: 540 });
    await frames(game.page, 8);
    await game.screenshot(`end-${name}-${width}`);
  }
  await game.page.setViewportSize({ width: 960, height: 540 });
}

test('a death in a round: the report names the cause, then the recap, then play again', async () => {
  const game = await openGame({ launcher, browser, params: { start: '0,1', tel: 1, speed: 2 } });
  const { page } = game;
  await game.waitState('play');
  await frames(page, 20);
  // one creature rams a ship on its last hit point
  await game.evaluate(() => {
    const G = KZ.G;
    G.p.hp = 1;
    G.p.inv = 0;
    KZ.spawn('p1_skimmer', G.p.x + 6, G.p.y);
  });
  await game.waitState('gameover', 20000);
  await page.waitForFunction(() => KZ.bilan.active && KZ.bilan.t > 3.2, null, { timeout: 15000, polling: 100 });
  const d = await game.evaluate(() => ({
    kind: KZ.bilan.data.kind,
    cause: KZ.bilan.data.cause && KZ.bilan.data.cause.label,
    tip: KZ.bilan.data.tip && KZ.bilan.data.tip.text,
    first: KZ.bilan.data.rival && KZ.bilan.data.rival.prev === null,
    best: KZ.profile.get('bestRun') || null,
  }));
  assert.equal(d.kind, 'death');
  assert.match(d.cause, /^(Contact : |Tir de |Un tir ennemi)/);
  assert.ok(d.tip.length > 20);
  assert.equal(d.first, true);
  await both(game, 'bilan-death');
  await page.keyboard.press('r');
  await frames(page, 40);
  assert.equal(await game.evaluate(() => KZ.recap.shown), true);
  await both(game, 'recap-death');
  await page.keyboard.press('Escape');
  await frames(page, 4);
  assert.equal(await game.evaluate(() => KZ.recap.shown), false);
  await page.keyboard.press('Enter');
  await game.waitState('shop', 5000);
  const journal = await game.evaluate(() => KZ.telemetry.ev.map((e) => e.ev + ':' + (e.res || '')));
  assert.ok(journal.includes('death:') && journal.includes('run:died'), journal.join(' '));
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('chapter 1 won by the autopilot: the recap of the run, and nothing in the player’s profile', async () => {
  const game = await openGame({ launcher, browser, params: { start: '0,4', bot: 1, god: 1, speed: 8 } });
  const { page } = game;
  await game.waitState('play');
  const before = await game.evaluate(() => ({ runs: KZ.scores.runs.length, best: KZ.profile.get('bestRun') || null }));
  // the autopilot fights the Sourcier, whose hull takes a crushing blow whenever he can be
  // hurt (his phases still play out); at the round end after him the recap opens before the
  // autopilot moves on
  await page.waitForFunction(
    () => {
      const G = KZ.G;
      const b = G.boss;
      if (G.state === 'play' && b && !b.entering && !b.dead && !(b.s && b.s.trans)) {
        const q = b.parts.find((p) => p.name === 'hull');
        if (q && b.fair) b.fair.active = 1e5;
        if (q) KZ.bossDamagePart(q, 1e9, q.x, q.y);
      }
      if (G.state === 'roundEnd' && G.chapterDone) return KZ.recap.open() !== false;
      return false;
    },
    null,
    { timeout: 120000, polling: 'raf' },
  );
  await frames(page, 30);
  const r = await game.evaluate(() => ({
    shown: KZ.recap.shown,
    fights: KZ.recapStats().boss.map((b) => [b.id, b.t > 0, !!b.lost]),
    rows: KZ.recapRows().length,
    runs: KZ.scores.runs.length,
    best: KZ.profile.get('bestRun') || null,
  }));
  assert.equal(r.shown, true);
  assert.deepEqual(r.fights.at(-1), ['sourcier', true, false]);
  assert.ok(r.rows >= 1, 'the guns that fought are listed');
  assert.equal(r.runs, before.runs, 'the autopilot never enters the history');
  assert.deepEqual(r.best, before.best, 'nor the record');
  await both(game, 'recap-win');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('the collection, the garage, the ranking and the game report draw at both widths', async () => {
  const game = await openGame({ launcher, browser, params: { menu: 1, splash: 0 } });
  const { page } = game;
  await game.waitState('title');
  await game.evaluate(() => {
    KZ.profile.bump('kill:p1_skimmer', 12);
    KZ.profile.add('seen', 'p1_libellule');
    KZ.profile.set('wins', 1);
    KZ.collection.open();
  });
  await frames(page, 20);
  await both(game, 'codex-bestiary');
  for (const [tab, name] of [
    [2, 'codex-succes'],
    [3, 'codex-unlocks'],
    [4, 'codex-garage'],
    [5, 'codex-registre'],
  ]) {
    await game.evaluate((t) => (KZ.codex.tab = t), tab);
    await frames(page, 12);
    await both(game, name);
  }
  await page.keyboard.press('Escape');
  await frames(page, 4);
  assert.equal(await game.evaluate(() => KZ.codex.open), false);
  await game.evaluate(() => KZ.scores.open());
  await frames(page, 20);
  await both(game, 'board');
  await page.keyboard.press('Escape');
  await frames(page, 4);
  await game.evaluate(() => {
    KZ.optionsUI.openAt('title', 4);
    KZ.report.open();
  });
  await frames(page, 20);
  await both(game, 'report');
  assert.deepEqual(game.errors, []);
  await game.close();
});
