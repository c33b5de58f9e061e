// Shared set-up of the combat and wave tests: the whole page as it ships, a run of the
// chosen difficulty, world and round made by the game's own flow, and the main loop's own
// play step (KZ.playStep) to advance it.
import { gameSandbox } from '../lib/sandbox.mjs';

// The hunter's experience stays off (xp=0) unless the url says otherwise: its level-ups pause
// the round for a choice and add their bonuses, which would blur the combat numbers these
// tests measure; it has tests of its own.
export async function combatSandbox({ diff = 'normal', world = 0, round = 0, seed = 7, url = '' } = {}) {
  const q = new URLSearchParams(url.replace(/^\?/, ''));
  if (!q.has('xp')) q.set('xp', '0');
  const sb = await gameSandbox({ seed, url: '?' + q.toString() });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ } = sb;
  const G = KZ.G;
  KZ.newGame(diff);
  if (world) KZ.enterPlanet(world);
  G.round = round;
  G.state = 'play';
  // The rounds the flow closed (its own record, window.__kz.rounds).
  G.rounds = sb.window.__kz.rounds;
  return { sb, KZ, G };
}

// Clears the world lists, puts the ship back and starts the wave director, as the round
// start does (without the chapter briefing that round 0 opens).
export function beginRound(KZ, G) {
  for (const k of ['pb', 'eb', 'enemies', 'rockets', 'coins', 'fx', 'texts', 'later', 'heals', 'xfx']) G[k].length = 0;
  Object.assign(G.p, { x: 160, y: 270, inv: 2, dead: false, vx: 0, vy: 0 });
  G.combo = 0;
  G.deathT = 0;
  G.state = 'play';
  G.roundClock = 0;
  KZ.startRound();
}

// One fixed step of play: the step the main loop runs.
export function step(KZ, G, dt = 1 / 60) {
  KZ.playStep(dt);
}
export function steps(KZ, G, n) {
  for (let i = 0; i < n; i++) KZ.playStep(1 / 60);
}
