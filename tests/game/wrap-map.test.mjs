// The map of the wrap chains: the whole shipped page is loaded, and for every KZ function
// that more than one module touches, the layers and the order in which they run are the
// ones written below. A module wraps only through KZ.wrap (js/runtime/core/1-namespace.js):
// a published function that a later module replaces by plain assignment is reported.
//
// Reading a chain: outermost (runs first) → … → innermost → the module that defined it.
// Moments: parse (while the script runs), ready (DOMContentLoaded), load, outer (after every
// load wrap). When you add or move a wrap, update the map here: it is the one place that says
// in which order the layers run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

const MAP = {
  // name: [ 'outermost@moment', …, 'innermost@moment', 'defined-by' ]
  'AI.dart': ['bestiary2@parse', '?'],
  'AI.spitter': ['bestiary2@parse', '?'],
  'AI.swarm': ['bestiary2@parse', '?'],
  applyLoadout: [
    'route_chasseur@load',
    'routes@load',
    'modes@ready',
    'relics@parse',
    'gear@parse',
    'arsenal@parse',
    'entities',
  ],
  arsenalBullet: ['p_weapons@parse', 'gunfx@parse', 'entities'],
  arsenalDraw: ['p_weapons@parse', 'gear@parse', 'entities'],
  arsenalDt: ['affixes@parse', 'elite@parse', 'rk@parse', 'entities'],
  arsenalOnBoss: ['p_weapons@parse', 'arsenal'],
  arsenalOnHit: ['p_weapons@parse', 'entities'],
  'audio.music': ['dash@parse', 'core'],
  'audio.play': ['online@ready', 'dash@parse', 'core'],
  'audio.sample': ['p_weapons@parse', 'sfxpack@parse', 'core'],
  beginRound: [
    'p_weapons@load',
    'powerups@ready',
    'affixes@ready',
    'gunfx@ready',
    'life@ready',
    'chapters@parse',
    'main',
  ],
  bossBulletHit: [
    'relics@load',
    'rk@load',
    'arsenal@load',
    'gunfx@ready',
    'recap@parse',
    'boss_sourcier@parse',
    'bosses@parse',
    'entities',
  ],
  bossDamagePart: ['relics@load', 'rk@load', 'recap@parse', 'boss_sourcier@parse', 'bosses'],
  bossDanger: ['boss_sourcier@parse', 'bosses'],
  bossNearestPart: ['boss_sourcier@parse', 'bosses'],
  bossPointHit: ['boss_sourcier@parse', 'bosses'],
  bossRayHit: ['relics@load', 'rk@load', 'recap@parse', 'boss_sourcier@parse', 'bosses'],
  bossSplash: ['relics@load', 'rk@load', 'recap@parse', 'boss_sourcier@parse', 'bosses'],
  'chapters.end': ['telemetry@ready', 'scores@parse', 'chapters'],
  damageEnemy: [
    'relics@parse',
    'affixes@parse',
    'recap@parse',
    'p_light@parse',
    'feel@parse',
    'p_brains_b@parse',
    'p_brains_a@parse',
    'gunfx@parse',
    'rk@parse',
    'entities',
  ],
  dashGo: ['relics@parse', 'dash'],
  dashStart: ['pergear@ready', 'dash'],
  drawBackdrop: ['ambiance@parse', 'scenery'],
  drawBoss: ['boss_sourcier@parse', 'bosses'],
  drawBullets: ['powerups@parse', 'dash@parse', 'p_light@parse', 'feel@parse', 'rk@parse', 'entities'],
  drawEnemies: [
    'rounds@parse',
    'affixes@parse',
    'telegraph@parse',
    'puppet@parse',
    'p_enemies@parse',
    'elite@parse',
    'rk@parse',
    'arsenal@parse',
    'entities',
  ],
  drawExtras: ['rounds@parse', 'extras'],
  drawFx: ['p_weapons@parse', 'feel@parse', 'rk@parse', 'entities'],
  drawFxTexts: ['feel@parse', 'entities'],
  drawGear: ['active@parse', 'eq@parse', 'pergear@parse', 'arm2@parse', 'gear'],
  drawMount: ['p_weapons@parse', 'entities'],
  drawPlayer: ['harvest@parse', 'skins@parse', 'coop@parse', 'entities'],
  drawRocket: ['rk@parse', 'entities'],
  drawShip: ['dash@parse', 'entities'],
  drawWorldTint: ['p_light@load', 'p_light'],
  earn: ['evo@load', 'online@parse', 'entities'],
  endFrameInput: ['active@parse', 'theme@parse', 'core'],
  'evo.draw': ['relics_ui@load', 'evo'],
  'evo.nextRound': ['relics_ui@load', 'evo'],
  firepower: ['relics@load', 'bossfair'],
  'flow.drawScreen': ['modes@ready', 'main'],
  'flow.gameOver': ['modes@ready', 'main'],
  'flow.update': ['recap@load', 'modes@ready', 'main'],
  gearNewRound: ['active-hint@parse', 'active@parse', 'gear'],
  hurtPlayer: [
    'bossfair@outer',
    'telemetry@load',
    'relics@load',
    'meta@load',
    'rounds@parse',
    'powerups@parse',
    'affixes@parse',
    'dash@parse',
    'p_light@parse',
    'gear@parse',
    'entities',
  ],
  killEnemy: [
    'profile@load',
    'xp@parse',
    'relics@parse',
    'powerups@parse',
    'affixes@parse',
    'feel@parse',
    'bestiary2@parse',
    'elite@parse',
    'gunfx@parse',
    'rig@parse',
    'entities',
  ],
  launchRocket: ['rk@parse', 'entities'],
  'life.burst': ['p_enemies@parse', 'life'],
  'life.drawEnemy': ['p_enemies@parse', 'life'],
  'light.draw': ['feel@load', 'p_light'],
  loadAssets: ['p_weapons@parse', 'core'],
  loadGame: ['xp@load', 'routes@load', 'powerups@ready', 'affixes@ready', 'chapters@parse', 'main'],
  muzzle2: ['arm2@parse', 'arsenal'],
  muzzle3: ['arm3@parse', 'arsenal'],
  nearestShip: ['active@parse', 'entities'],
  newGame: [
    'bilan@load',
    'xp@load',
    'relics@load',
    'evo@load',
    'recap@load',
    'routes@load',
    'meta@load',
    'profile@load',
    'telemetry@ready',
    'shop@ready',
    'powerups@ready',
    'affixes@ready',
    'gunfx@ready',
    'scores@parse',
    'chapters@parse',
    'main',
  ],
  newPlayer: ['dash@parse', 'entities'],
  newShot: ['relics@parse', 'gunfx@parse', 'entities'],
  onShoot: ['powerups@parse', 'recap@parse', 'p_light@parse', 'feel@parse', 'entities'],
  panel: ['theme@parse', 'core'],
  pressure: ['routes@load', 'data'],
  'profile.bump': ['recap@parse', 'profile'],
  rkExplode: ['relics@parse', 'rk'],
  rlMul: ['routes@load', 'relics@parse', 'entities'],
  roundComplete: [
    'main@outer',
    'route_chasseur@load',
    'telemetry@load',
    'xp@load',
    'relics@load',
    'harvest@load',
    'routes@load',
    'meta@load',
    'modes@ready',
    'hud@parse',
    'main',
  ],
  'save.clear': ['modes@ready', 'core'],
  'save.setBest': ['modes@ready', 'core'],
  'save.write': ['routes@load', 'modes@ready', 'recap@parse', 'core'],
  saveGame: ['scores@parse', 'main'],
  shoot: ['evo@parse', 'gunfx@parse', 'arsenal'],
  smart: ['affixes@parse', 'bestiary2@parse', 'elite@parse', 'rk@parse', 'entities'],
  spawn: ['routes@load', 'profile@load', 'affixes@parse', 'elite@parse', 'entities'],
  startBoss: ['meta@load', 'retry@parse', 'bossfair@parse', 'bosses'],
  startNew: ['meta@load', 'main'],
  startRound: [
    'telemetry@load',
    'xp@load',
    'relics@load',
    'routes@load',
    'arsenal@load',
    'modes@ready',
    'hud@parse',
    'harvest@parse',
    'world',
  ],
  toTitle: ['modes@ready', 'main'],
  'tools.start': ['rounds@ready', 'modes@ready', 'main'],
  'ui.banner': ['online@ready', 'hud'],
  'ui.drawGameOver': ['bilan@load', 'recap@load', 'retry@load', 'meta@load', 'hud'],
  'ui.drawHud': [
    'route_chasseur@load',
    'atelier@load',
    'relics_ui@load',
    'tutorial@load',
    'routes@load',
    'meta@load',
    'powerups@ready',
    'affixes@ready',
    'modes@ready',
    'active@ready',
    'dash@ready',
    'arm2@ready',
    'hud',
  ],
  'ui.drawPause': ['xp_ui@load', 'relics_ui@load', 'options@ready', 'hud'],
  'ui.drawRoundEnd': ['bilan@load', 'recap@load', 'routes@load', 'hud'],
  'ui.drawShop': ['xp_ui@load', 'relics_ui@load', 'tutorial@load', 'routes@load', 'meta@load', 'shop'],
  'ui.drawTitle': [
    'title@outer',
    'ambiance@outer',
    'route_chasseur@load',
    'meta@load',
    'online_ui@ready',
    'options@ready',
    'modes@ready',
    'codex@ready',
    'title@parse',
    'title@parse',
    'ui',
  ],
  'ui.drawVictory': ['bilan@load', 'recap@load', 'meta@load', 'hud'],
  'ui.hudGauge': ['pergear@ready', 'hud'],
  'ui.update': ['route_chasseur@load', 'routes@load', 'xp@parse', 'hud@parse', 'shop@parse', 'ui'],
  updateBoss: ['xp@parse', 'recap@parse', 'bossfair@parse', 'boss_sourcier@parse', 'bosses'],
  updateBullets: ['telemetry@load', 'powerups@parse', 'p_weapons@parse', 'recap@parse', 'gunfx@parse', 'entities'],
  updateCoins: ['relics@parse', 'harvest@parse', 'entities'],
  updateEnemies: ['affixes@parse', 'recap@parse', 'p_enemies@parse', 'gunfx@parse', 'life@parse', 'entities'],
  updateExtras: ['recap@parse', 'extras'],
  updateFx: ['p_weapons@parse', 'p_light@parse', 'feel@parse', 'puppet@parse', 'entities'],
  updateGear: ['recap@parse', 'active@parse', 'eq@parse', 'pergear@parse', 'gear'],
  updatePlayer: [
    'relics@parse',
    'powerups@parse',
    'recap@parse',
    'active@parse',
    'dash@parse',
    'pergear@parse',
    'coop@parse',
    'arm2@parse',
    'gunfx@parse',
    'arsenal@parse',
    'entities',
  ],
  updateRockets: ['recap@parse', 'rk@parse', 'entities'],
  updateShip: ['online@parse', 'active@parse', 'arm2@parse', 'entities'],
  updateWaves: ['modes@ready', 'world'],
};

// A plain object of the page's realm (its prototype is that realm's Object.prototype).
const isPlain = (v) => {
  const p = Object.getPrototypeOf(v);
  return p !== null && Object.getPrototypeOf(p) === null && !Array.isArray(v);
};

// Function-valued properties of KZ and of the objects hanging from it, one level deep.
function functionsOf(KZ) {
  const out = new Map();
  for (const k of Object.keys(KZ)) {
    const v = KZ[k];
    if (typeof v === 'function') out.set(k, v);
    // Upper-case names are tables and registries keyed by id, whose entries modules claim.
    else if (v && typeof v === 'object' && isPlain(v) && k !== k.toUpperCase()) {
      for (const j of Object.keys(v)) {
        let w;
        try {
          w = v[j];
        } catch {
          continue; // a getter that needs a running game
        }
        if (typeof w === 'function') out.set(`${k}.${j}`, w);
      }
    }
  }
  return out;
}

async function loadPage() {
  const owner = new Map(); // name → module that first published it
  const replaced = []; // plain re-assignments of a published function
  let seen = new Map();
  let KZ = null;
  const take = (who) => {
    const now = functionsOf(KZ);
    const layers = KZ.wraps();
    for (const [name, f] of now) {
      if (!seen.has(name)) {
        if (!owner.has(name)) owner.set(name, who);
        continue;
      }
      if (seen.get(name) === f) continue;
      const byWrap = layers.some((l) => l.name === name && l.fn === f);
      if (!byWrap) replaced.push(`${name}: published by ${owner.get(name)}, replaced by ${who}`);
    }
    seen = now;
  };
  const sb = await gameSandbox({
    start: false,
    onModule(name, win) {
      KZ = win.KZ;
      take(name);
    },
  });
  sb.document.readyState = 'interactive';
  sb.fire(sb.document, 'DOMContentLoaded');
  take('(ready)');
  sb.document.readyState = 'complete';
  sb.fire(sb.window, 'load');
  take('(load)');
  await sb.settle();
  take('(after load)');
  return { sb, KZ, owner, replaced };
}

test('every wrap chain runs in the order of the map', async () => {
  const { KZ, owner } = await loadPage();
  const layers = KZ.wraps();
  const chains = {};
  for (const name of new Set(layers.map((l) => l.name))) {
    const own = layers.filter((l) => l.name === name).reverse();
    chains[name] = [...own.map((l) => `${l.by}@${l.at}`), owner.get(name) || '?'];
  }
  const sorted = Object.fromEntries(
    Object.keys(chains)
      .sort()
      .map((k) => [k, chains[k]]),
  );
  if (process.env.PRINT_WRAP_MAP) console.log(JSON.stringify(sorted, null, 2));
  assert.deepEqual(sorted, MAP, 'PRINT_WRAP_MAP=1 node --test tests/game/wrap-map.test.mjs prints the current map');
});

// Plain re-assignments still waiting to become wraps, or shadowed code still to remove.
const REPLACED = [];

test('no module replaces a published function by plain assignment', async () => {
  const { replaced } = await loadPage();
  if (process.env.PRINT_WRAP_MAP) console.log(JSON.stringify(replaced, null, 2));
  assert.deepEqual(replaced, REPLACED);
});

test('wraps are refused for an unknown moment and skipped for a missing target', async () => {
  const sb = await gameSandbox({ modules: ['core'] });
  const { KZ } = sb;
  assert.throws(() => KZ.wrap('clamp', 't', (p) => p, 'later'), /unknown moment later/);
  assert.equal(
    KZ.wrap('noSuchThing', 't', () => () => 1),
    false,
  );
  KZ.thing = { f: () => 1 };
  assert.equal(
    KZ.wrap('thing.f', 'a', (p) => () => p() + 1),
    true,
  );
  KZ.wrap('thing.f', 'b', (p) => () => p() * 10);
  assert.equal(KZ.thing.f(), 20, 'the later layer runs first');
  assert.deepEqual([...KZ.wrapChain('thing.f')], ['b', 'a']);
});
