// Shared set-up of the boss tests: the whole page as it ships, a run on the chosen
// difficulty in Kessa's boss round, a boss started by the framework, and helpers to let
// its entrance end and to watch the hits on the ship.
import { combatSandbox } from './combat-kit.mjs';

export async function bossSandbox({ diff = 'normal', gun = 'petoire', seed = 7, url = '' } = {}) {
  const { sb, KZ, G } = await combatSandbox({ diff, round: 4, seed, url });
  G.load.weapon = gun;
  if (!G.owned.weapons.includes(gun)) G.owned.weapons.push(gun);
  KZ.applyLoadout();
  KZ.startRound();
  return { sb, KZ, G };
}

// A plain boss of the framework (no module of its own): one hull part, one weak point, one
// breakable plate.
export const PLAIN = {
  name: 'LE MANNEQUIN',
  sub: 'cible d’essai',
  sprite: 'b_mannequin',
  w: 200,
  hp: 1000,
  reward: 500,
  x: () => 700,
  parts: () => [
    { name: 'plate', dx: -40, dy: 0, r: 30, hp: 100 },
    { name: 'eye', dx: -10, dy: -40, r: 20, mult: 2, weak: true },
    { name: 'hull', dx: 0, dy: 0, r: 70, mult: 0.5 },
  ],
};

// Runs the boss's frames (the main loop's boss step, dt × tempo) until pred() holds.
export function bossUntil(KZ, G, pred, max = 60 * 60, dt = 1 / 60) {
  for (let i = 0; i < max; i++) {
    if (pred()) return i;
    G.clock += dt;
    KZ.updateBoss(dt * KZ.bossTempo());
  }
  throw new Error('boss condition not met');
}

// n frames of the boss.
export function bossFrames(KZ, G, n, dt = 1 / 60) {
  for (let i = 0; i < n; i++) {
    G.clock += dt;
    KZ.updateBoss(dt * KZ.bossTempo());
  }
}

// The entrance is over (the framework glides; the Sourcier walks in).
export const entered = (KZ, G) => bossUntil(KZ, G, () => G.boss && !G.boss.entering);

// Records every call that reaches the ship's hit, keeping the ship alive and hittable.
export function watchHits(KZ, G) {
  const hits = [];
  const base = KZ.hurtPlayer;
  KZ.hurtPlayer = function (dmg, src, ship) {
    const s = ship || G.p;
    hits.push({ dmg, x: s.x, y: s.y, t: G.clock });
    s.inv = 0;
    const r = base.call(this, dmg, src, ship);
    G.p.hp = G.p.maxHp;
    s.inv = 0;
    return r;
  };
  return hits;
}
