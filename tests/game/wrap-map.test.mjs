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
  applyLoadout: ['relics@parse', 'arsenal@parse', 'entities'],
  arsenalBullet: ['p_weapons@parse', 'gunfx@parse', 'entities'],
  arsenalDraw: ['p_weapons@parse', 'entities'],
  arsenalDt: ['elite@parse', 'rk@parse', 'entities'],
  arsenalOnBoss: ['p_weapons@parse', 'arsenal'],
  arsenalOnHit: ['p_weapons@parse', 'entities'],
  'audio.music': ['dash@parse', 'core'],
  'audio.play': ['online@ready', 'dash@parse', 'core'],
  'audio.sample': ['p_weapons@parse', 'sfxpack@parse', 'core'],
  beginRound: ['p_weapons@load', 'powerups@ready', 'gunfx@ready', 'chapters@parse', 'main'],
  bossBulletHit: ['relics@load', 'rk@load', 'arsenal@load', 'gunfx@ready', 'entities'],
  damageEnemy: [
    'relics@parse',
    'p_light@parse',
    'feel@parse',
    'p_brains_b@parse',
    'p_brains_a@parse',
    'gunfx@parse',
    'rk@parse',
    'entities',
  ],
  dashGo: ['relics@parse', 'dash'],
  drawBullets: ['powerups@parse', 'dash@parse', 'p_light@parse', 'feel@parse', 'rk@parse', 'entities'],
  drawEnemies: ['telegraph@parse', 'p_enemies@parse', 'elite@parse', 'rk@parse', 'arsenal@parse', 'entities'],
  drawFx: ['p_weapons@parse', 'feel@parse', 'rk@parse', 'entities'],
  drawFxTexts: ['feel@parse', 'entities'],
  drawMount: ['p_weapons@parse', 'entities'],
  drawPlayer: ['harvest@parse', 'coop@parse', 'entities'],
  drawRocket: ['rk@parse', 'entities'],
  drawShip: ['dash@parse', 'entities'],
  drawWorldTint: ['p_light@load', 'p_light'],
  earn: ['online@parse', 'entities'],
  endFrameInput: ['theme@parse', 'core'],
  hurtPlayer: ['relics@load', 'meta@load', 'powerups@parse', 'dash@parse', 'p_light@parse', 'entities'],
  killEnemy: [
    'profile@load',
    'relics@parse',
    'powerups@parse',
    'feel@parse',
    'bestiary2@parse',
    'elite@parse',
    'gunfx@parse',
    'entities',
  ],
  launchRocket: ['rk@parse', 'entities'],
  'life.drawEnemy': ['p_enemies@parse', 'p_enemies'],
  'light.draw': ['feel@load', 'p_light'],
  loadAssets: ['p_weapons@parse', 'core'],
  loadGame: ['powerups@ready', 'chapters@parse', 'main'],
  newGame: [
    'relics@load',
    'meta@load',
    'profile@load',
    'shop@ready',
    'powerups@ready',
    'gunfx@ready',
    'chapters@parse',
    'main',
  ],
  newPlayer: ['dash@parse', 'entities'],
  newShot: ['relics@parse', 'gunfx@parse', 'entities'],
  onShoot: ['powerups@parse', 'p_light@parse', 'feel@parse', 'entities'],
  panel: ['theme@parse', 'core'],
  rkExplode: ['relics@parse', 'rk'],
  rlMul: ['relics@parse', 'entities'],
  roundComplete: ['main@outer', 'relics@load', 'harvest@load', 'meta@load', 'hud@parse', 'main'],
  shoot: ['gunfx@parse', 'arsenal'],
  smart: ['bestiary2@parse', 'elite@parse', 'rk@parse', 'entities'],
  spawn: ['profile@load', 'elite@parse', 'entities'],
  startNew: ['meta@load', 'main'],
  startRound: ['relics@load', 'arsenal@load', 'hud@parse', 'harvest@parse', 'world'],
  'ui.banner': ['online@ready', 'hud'],
  'ui.drawGameOver': ['meta@load', 'hud'],
  'ui.drawHud': ['atelier@load', 'relics_ui@load', 'meta@load', 'powerups@ready', 'dash@ready', 'hud'],
  'ui.drawPause': ['relics_ui@load', 'hud'],
  'ui.drawShop': ['relics_ui@load', 'meta@load', 'shop'],
  'ui.drawTitle': ['meta@load', 'online_ui@ready', 'ui'],
  'ui.drawVictory': ['meta@load', 'hud'],
  'ui.update': ['hud@parse', 'shop@parse', 'ui'],
  updateBullets: ['powerups@parse', 'p_weapons@parse', 'gunfx@parse', 'entities'],
  updateCoins: ['relics@parse', 'harvest@parse', 'entities'],
  updateEnemies: ['p_enemies@parse', 'gunfx@parse', 'entities'],
  updateFx: ['p_weapons@parse', 'p_light@parse', 'feel@parse', 'entities'],
  updatePlayer: [
    'relics@parse',
    'powerups@parse',
    'dash@parse',
    'coop@parse',
    'gunfx@parse',
    'arsenal@parse',
    'entities',
  ],
  updateRockets: ['rk@parse', 'entities'],
  updateShip: ['online@parse', 'entities'],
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
