// Rockets, dash and elites in the real page: each rocket bought through the shop's own
// buying step and fired in a round hurts a creature; the autopilot plays a round on every
// difficulty without a console error (elites forced in); pictures of rockets, the overdrive,
// elites and IMPOSSIBLE at 960 and 1260 wide (build/screenshots/).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startLauncher, openGame, frames } from '../lib/browser.mjs';

const DIFFS = ['facile', 'normal', 'evolutif', 'hard', 'insane', 'cauchemar', 'impossible'];

let launcher;
before(async () => {
  launcher = await startLauncher();
});
after(async () => {
  if (launcher) await launcher.stop();
});

test('each rocket bought in the shop and fired in a round damages a creature', async () => {
  const game = await openGame({ launcher, params: { start: '0,1', god: 1 } });
  try {
    await game.waitState('play');
    // Every rocket the catalogue sells (the first row is 'none').
    const rockets = await game.evaluate(() => KZ.ROCKETS.filter((r) => r.id !== 'none').map((r) => r.id));
    assert.equal(rockets.length, 12);
    for (const id of rockets) {
      const bought = await game.evaluate((rk) => {
        const G = KZ.G;
        G.state = 'play';
        G.enemies.length = 0;
        G.rockets.length = 0;
        G.money = 1e6;
        const row = KZ.ui.shopFind('rocket', rk);
        const ok = KZ.ui.act(row);
        G.p.rocketT = 0;
        Object.assign(G.p, { x: 160, y: 270, vx: 0, vy: 0 });
        const e = KZ.spawn('kessa_jelly', 520, 284);
        e.hp = e.maxHp = 1e6;
        window.__rkTarget = e;
        KZ.input.rdown = true;
        return { ok, rocket: G.load.rocket, owned: G.owned.rockets.includes(rk) };
      }, id);
      assert.deepEqual(bought, { ok: true, rocket: id, owned: true }, id);
      await game.step(2);
      const launched = await game.evaluate(() => {
        KZ.input.rdown = false;
        return KZ.G.p.rocketT > 0;
      });
      assert.ok(launched, `${id}: launched`);
      let hurt = false;
      for (let i = 0; i < 20 && !hurt; i++) {
        await game.step(15);
        hurt = await game.evaluate(() => window.__rkTarget.hp < window.__rkTarget.maxHp);
      }
      assert.ok(hurt, `${id}: the creature took damage`);
      if (['frelon', 'givre', 'brouilleuse', 'tonnerre'].includes(id)) {
        await game.step(id === 'tonnerre' ? 40 : 8);
        await game.screenshot(`rocket-${id}-960`);
      }
    }
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

for (const diff of DIFFS) {
  test(`the autopilot plays a Kessa round on ${diff} without a console error`, async () => {
    const game = await openGame({ launcher, params: { bot: 1, speed: 32, start: '0,2', diff, elite: 0.3, god: 1 } });
    try {
      await game.page.waitForFunction(() => window.__kz && window.__kz.rounds.length >= 1, null, {
        timeout: 120000,
        polling: 250,
      });
      const kz = await game.kz();
      assert.equal(kz.rounds[0].round, 3);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}

for (const width of [960, 1260]) {
  test(`pictures at ${width} wide: overdrive, elites, IMPOSSIBLE`, async () => {
    const game = await openGame({ launcher, width, params: { start: '0,2', god: 1, diff: 'impossible' } });
    try {
      await game.waitState('play');
      await game.evaluate(() => {
        const G = KZ.G;
        G.enemies.length = 0;
        const kinds = Object.keys(KZ.ELITES);
        kinds.forEach((k, i) => {
          const e = KZ.spawn(i % 2 ? 'kessa_squid' : 'kessa_jelly', 520 + 110 * (i % 3), 130 + 150 * Math.floor(i / 3));
          KZ.makeElite(e, k);
          e.hp *= 0.7;
          e.fireT = 99;
        });
        KZ.dash.overdrive(G.p);
        KZ.dashStart(G.p, 'p1');
        G.p.pw = { shield: 5, giant: 10 };
        KZ.dropPowerup(420, 420, 'triple');
      });
      await game.step(6);
      await game.screenshot(`elites-overdrive-${width}`);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}

// Elites with traits of every kind in play on IMPOSSIBLE (red world, vignette, embers): the
// sphere, badges, the magnet's field, a vampire's drain, an announced ring; then the title
// screen with IMPOSSIBLE selected, and the first-meeting banner on NORMAL.
for (const width of [960, 1260]) {
  test(`pictures at ${width} wide: elite traits, the IMPOSSIBLE look, the trait banner`, async () => {
    const game = await openGame({ launcher, width, params: { start: '2,2', god: 1, diff: 'impossible' } });
    try {
      await game.waitState('play');
      await game.evaluate(() => {
        const G = KZ.G;
        G.enemies.length = 0;
        G.eb.length = 0;
        const sets = [
          ['blinde', ['magnet', 'vampire']],
          ['furie', ['shield', 'bomb']],
          ['regen', ['fast', 'split']],
          ['tireur', ['shield']],
          ['scindeur', ['regen', 'magnet']],
          ['explosif', ['vampire', 'fast']],
        ];
        sets.forEach(([kind, traits], i) => {
          const e = KZ.spawn(i % 2 ? 'kessa_squid' : 'kessa_jelly', 0, 0);
          e.aff = undefined;
          e.mod = undefined;
          KZ.makeElite(e, kind);
          KZ.giveTraits(e, traits);
          Object.assign(e, { x: 470 + 150 * (i % 3), y: 150 + 190 * Math.floor(i / 3), fireT: 99, tirT: 99 });
          e.by = e.y;
          e.d = Object.assign({}, e.d, { ai: 'still' });
          if (i % 2) e.hp *= 0.6;
          if (e.sph) e.sph *= 0.5;
        });
        const doomed = KZ.spawn('kessa_jelly', 0, 0);
        KZ.makeElite(doomed, 'furie');
        doomed.aff = undefined;
        KZ.giveTraits(doomed, ['bomb']);
        Object.assign(doomed, { x: 330, y: 420 });
        KZ.killEnemy(doomed);
        G.p.inv = 0;
        G.godmode = false;
        G.p.hp = G.p.maxHp;
        KZ.hurtPlayer(5, 'shot');
        G.godmode = true;
      });
      await game.step(20);
      await game.screenshot(`traits-impossible-${width}`);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
    const title = await openGame({ launcher, width, init: () => localStorage.setItem('kz_diff', 'impossible') });
    try {
      await title.waitState('title');
      await frames(title.page, 40);
      await title.screenshot(`title-impossible-${width}`);
      assert.deepEqual(title.errors, []);
    } finally {
      await title.close();
    }
    const fresh = await openGame({ launcher, width, params: { start: '2,2', god: 1, diff: 'normal' } });
    try {
      await fresh.waitState('play');
      await fresh.evaluate(() => {
        KZ.G.enemies.length = 0;
        const e = KZ.spawn('kessa_jelly', 0, 0);
        KZ.makeElite(e, 'furie');
        e.aff = undefined;
        KZ.giveTraits(e, ['magnet']);
        Object.assign(e, { x: 600, y: 260, fireT: 99 });
        e.d = Object.assign({}, e.d, { ai: 'still' });
      });
      await fresh.step(10);
      await fresh.screenshot(`trait-banner-${width}`);
      assert.deepEqual(fresh.errors, []);
    } finally {
      await fresh.close();
    }
  });
}
