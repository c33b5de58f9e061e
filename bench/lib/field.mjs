// A round's field filled by hand for the benchmarks that run in the Node sandbox (the real
// combat modules): the ship invulnerable, no wave director, firing along the top edge away
// from the crowd, and a loader that keeps n creatures alive on screen with the lists of
// enemy shots, ship shots, coins and effects full to the counts asked.
//   import { fieldRound, fieldLoader } from './lib/field.mjs';
//   const { KZ, G } = await fieldRound(11);
//   const fill = fieldLoader(KZ, G, { mix: ['p1_skimmer'], eb: 150, pb: 60, coins: 45, fx: 80 });
//   fill(80); // before every step
import { combatSandbox, beginRound } from '../../tests/game/combat-kit.mjs';

/** The sandbox of a round ready to be filled; prepare(KZ, G) runs before the round begins. */
export async function fieldRound(seed, prepare = () => {}) {
  const { KZ, G } = await combatSandbox({ seed });
  G.godmode = true;
  prepare(KZ, G);
  beginRound(KZ, G);
  G.wave = null; // the field is filled by hand
  KZ.input.mx = 200;
  KZ.input.my = 40; // the ship keeps firing along the top edge, away from the crowd
  return { KZ, G };
}

/** fill(n): n creatures of mix alive on screen; with any, the lists full to eb, pb, coins, fx. */
export function fieldLoader(KZ, G, { mix, eb, pb, coins, fx = 0 }) {
  let k = 0;
  return (n) => {
    for (const e of G.enemies) if (e.x < 40) e.x = KZ.W - 20;
    while (G.enemies.length < n) {
      const e = KZ.spawn(mix[k++ % mix.length], 300 + ((k * 97) % (KZ.W - 320)), 80 + ((k * 53) % 380), { hpMul: 1e6 });
      e.tx = e.x;
    }
    if (G.enemies.length > n) G.enemies.length = n;
    if (!n) return;
    while (G.eb.length < eb) KZ.eb(KZ.W - (k++ % 700), 60 + (k % 400), -120, (k % 7) - 3, { keep: true, life: 30 });
    while (G.coins.length < coins)
      G.coins.push({
        x: 400 + (k++ % 500),
        y: 100 + (k % 300),
        vx: 0,
        vy: 0,
        v: 3,
        t: 0,
        g: 0,
        pull: false,
        dead: false,
      });
    while (G.pb.length < pb) KZ.newShot(120, 60 + (k++ % 400), 900, 0, 1);
    while (G.fx.length < fx) KZ.pushFx('smoke', 300 + (k++ % 600), 100 + (k % 300), 0, -10, 5, 10);
  };
}
