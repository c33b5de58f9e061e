// Active gear and arms in the real page: every active item is bought through the shop's own
// buying step, put on key G, and used with the real G key in a round, where it does what
// it says; the arms are bought, armed and seen firing. Pictures of the HUD badges, the items
// in the world, the arms and the shop's equipment and arm rows at 960 and 1260 wide
// (build/screenshots/), with no console error.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startLauncher, openGame } from '../lib/browser.mjs';

let launcher;
before(async () => {
  launcher = await startLauncher();
});
after(async () => {
  if (launcher) await launcher.stop();
});

// What each item leaves in the round after its use, read in the page.
const CHECK = {
  tourelle: () => !!KZ.G.turret,
  charge: () => window.__target.hp < 1e6,
  balise: () => KZ.actWorld().beacons.length > 0 && KZ.G.p.hp > window.__hp0,
  leurre: () => KZ.nearestShip(800, 100) === KZ.decoyOf() && !!KZ.decoyOf(),
  overclock: () => !!(KZ.gearOf(KZ.G.p).oc && KZ.gearOf(KZ.G.p).oc.phase === 'on'),
  sillage: () => KZ.actWorld().flames.length > 0,
};

for (const width of [960, 1260]) {
  test(`buy, equip and use every active item in a round, and the arms (${width} wide)`, async () => {
    const game = await openGame({ launcher, width, params: { start: '0,1', god: 1 } });
    try {
      await game.waitState('play');
      const ids = await game.evaluate(() => KZ.ACTIVES.slice());
      assert.deepEqual(ids, Object.keys(CHECK));
      const bought = await game.evaluate((list) => {
        const G = KZ.G;
        G.money = 1e6;
        G.state = 'shop';
        return list.map((id) => KZ.ui.act(KZ.ui.shopFind('equip', id)) && !!G.load[id]);
      }, ids);
      assert.deepEqual(
        bought,
        ids.map(() => true),
      );
      for (const id of ids) {
        await game.evaluate((item) => {
          const G = KZ.G;
          G.state = 'play';
          G.enemies.length = 0;
          G.eb.length = 0;
          KZ.updateWaves = () => {};
          if (KZ.actSlots(G.load)[0] !== item) KZ.actSetSlot(item, 0);
          Object.assign(G.p, { x: 300, y: 270, vx: 0, vy: 0, dead: false });
          G.p.hp = G.p.maxHp - 40;
          window.__hp0 = G.p.hp;
          const e = KZ.spawn('kessa_jelly', 420, 270);
          e.hp = e.maxHp = 1e6;
          window.__target = e;
        }, id);
        // The key goes through the page's own keyboard listener; the play step that reads it
        // follows at once (a press waits 0.15 s for it).
        await game.evaluate(() => {
          KZ.labManual = true;
          window.dispatchEvent(new KeyboardEvent('keydown', { key: 'g' }));
          KZ.stepGame(1);
          window.dispatchEvent(new KeyboardEvent('keyup', { key: 'g' }));
        });
        await game.step(50);
        const ok = await game.evaluate(CHECK[id]);
        assert.ok(ok, `${id} used with G did what it says`);
        if (id === 'balise' || id === 'leurre' || id === 'sillage') await game.screenshot(`gear-${id}-${width}`);
      }
      // Both keys with their badges on the HUD.
      await game.evaluate(() => KZ.actSetSlot('leurre', 1));
      await game.step(5);
      await game.screenshot(`gear-badges-${width}`);
      // Arms: the second with a gun, the third with the arm turret, and they fire.
      const arms = await game.evaluate(() => {
        const G = KZ.G,
          UI = KZ.ui;
        G.state = 'shop';
        for (const g of ['p_pulse', 'p_vent']) UI.act(UI.shopFind('weapon', g));
        UI.act(UI.shopFind('weapon', 'petoire'));
        const a2 = UI.act(UI.shopFind('mount2', 'mount2'));
        const a3 = UI.act(UI.shopFind('mount3', 'mount3'));
        const tur = UI.act(UI.shopFind('armmod', 'tourelle'));
        // Both arms hold guns: taps on the third arm cycle it to the turret.
        for (let i = 0; i < 6 && G.load.m3 !== 'tourelle'; i++) UI.act(UI.shopFind('mount3', 'mount3'));
        return { a2, a3, tur, w2: G.load.w2, m3: G.load.m3 };
      });
      assert.equal(arms.a2 && arms.a3 && arms.tur, true, JSON.stringify(arms));
      assert.ok(arms.w2, 'the second arm carries a gun');
      assert.equal(arms.m3, 'tourelle', 'the third arm carries the turret');
      await game.evaluate(() => KZ.ui.shopSetSlot('arm2'));
      await game.step(20);
      await game.screenshot(`gear-shop-arms-${width}`);
      await game.evaluate(() => KZ.ui.shopSetSlot('equip'));
      await game.step(20);
      await game.screenshot(`gear-shop-equip-${width}`);
      await game.evaluate(() => {
        const G = KZ.G;
        G.state = 'play';
        G.autofire = true;
        G.pb.length = 0;
        Object.assign(G.p, { x: 260, y: 260 });
        G.eb.length = 0;
        G.enemies.length = 0;
        // a target that holds still and never shoots: the arm turret is killable by shots
        KZ.AI.still = () => {};
        const e = KZ.spawn('kessa_jelly', 640, 260);
        e.hp = e.maxHp = 1e6;
        e.d = Object.assign({}, e.d, { ai: 'still' });
      });
      // a spinning gun on an arm needs a moment of steady fire; shots are looked for as they fly
      const fired = { arm: false, turret: false };
      for (let i = 0; i < 15; i++) {
        await game.step(10);
        const now = await game.evaluate(() => ({
          arm: KZ.G.pb.some((b) => b.arm2),
          turret: KZ.G.pb.some((b) => b.armTur),
        }));
        fired.arm = fired.arm || now.arm;
        fired.turret = fired.turret || now.turret;
        if (i === 7) await game.screenshot(`gear-arms-${width}`);
      }
      assert.deepEqual(fired, { arm: true, turret: true });
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
}
