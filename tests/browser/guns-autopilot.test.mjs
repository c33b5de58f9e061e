// Each guild gun in the real page: a round of Kessa (start=0,1) begins with the gun
// equipped before it, the gun fires, and the autopilot plays the round to its end without a
// console error. One page serves the eight rounds, one after the other.
// Pictures of each gun firing: scripts/review-screens.sh gun-.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startLauncher, openGame } from '../lib/browser.mjs';

const GUNS = ['petoire', 'p_pulse', 'p_vent', 'p_arc', 'p_flak', 'p_mine', 'p_gauss', 'p_mark'];

let launcher, game;
before(async () => {
  launcher = await startLauncher();
  game = await openGame({ launcher, params: { start: '0,1', god: 1, speed: 16 } });
  await game.waitState('play');
});
after(async () => {
  if (game) await game.close();
  if (launcher) await launcher.stop();
});

for (const id of GUNS) {
  test(`the autopilot plays a round with ${id} equipped`, async () => {
    const errors0 = game.errors.length;
    const set = await game.evaluate((gun) => {
      const G = KZ.G;
      G.owned.weapons = ['petoire', gun];
      G.load.weapon = gun;
      KZ.applyLoadout();
      G.round = 1;
      // The autopilot re-arms itself when a round starts from the shop: hand it the
      // controls only once this round has begun with the gun under test.
      G.bot.active = false;
      KZ.beginRound();
      G.bot.active = true;
      return {
        weapon: G.load.weapon,
        rounds: window.__kz.rounds.length,
        mount: !!KZ.img['m/' + gun],
        icon: !!KZ.img['g/' + gun],
      };
    }, id);
    assert.deepEqual({ ...set, rounds: 0 }, { weapon: id, rounds: 0, mount: true, icon: true });
    // The gun fires.
    await game.page.waitForFunction((gun) => KZ.G.p.shot >= 4 && KZ.G.roundClock > 3 && KZ.G.load.weapon === gun, id, {
      timeout: 30000,
      polling: 100,
    });
    await game.page.waitForFunction((n) => window.__kz.rounds.length > n, set.rounds, { timeout: 90000, polling: 250 });
    const kz = await game.kz();
    assert.equal(kz.rounds[set.rounds].round, 2, 'the second round of Kessa was played to its end');
    assert.ok(
      kz.log.some((l) => l.includes(' start kessa r2 ') && l.includes(` wpn ${id} `)),
      'the round began with the gun',
    );
    assert.deepEqual(game.errors.slice(errors0), []);
    assert.deepEqual(
      game.missing.filter((n) => n.startsWith('g/') || n.startsWith('m/')),
      [],
      'gun pictures come from the page',
    );
    assert.equal(await game.evaluate(() => KZ.lastError || null), null);
  });
}
