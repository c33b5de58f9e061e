// The rig benchmarks' scene in the real page: `count` chapter-1 creatures pinned on a grid
// (hit points out of reach), their brains running, the wave director's own spawns and every
// enemy shot removed by window.__pin(), called before each frame so that runs match.
//   import { pinCreatures } from './lib/pinned.mjs';
//   await pinCreatures(game, 30);
export async function pinCreatures(game, count) {
  await game.evaluate((count) => {
    const K = window.KZ;
    const G = K.G;
    K.labManual = true;
    G.godmode = true;
    const ids = Object.keys(K.ENEMIES).filter((id) => id.startsWith('p1_'));
    G.enemies.length = 0;
    window.__bench = [];
    for (let i = 0; i < count; i++) {
      const x = 330 + (i % 6) * 105,
        y = 70 + Math.floor(i / 6) * 88;
      const e = K.spawn(ids[i % ids.length], x, y);
      e.hp = e.maxHp = 1e9;
      window.__bench.push([e, x, y]);
    }
    window.__pin = () => {
      for (const [e, x, y] of window.__bench) {
        e.x = x;
        e.y = y;
        e.dead = false;
      }
      G.enemies.length = 0;
      for (const [e] of window.__bench) G.enemies.push(e);
      G.eb.length = 0;
    };
  }, count);
}
