// Every item of the equipment catalogue does something a player can see. The same scripted
// round (shooting, hits, a fatal hit, two quick dashes, coins, fast enemy shots, a boss part,
// each active used at once) runs with no equipment and then with one item: the two runs must
// differ in what the round shows (hull, damage dealt, shots, rockets, ship record, dash,
// texts, drawing). An item that nothing implements leaves the run unchanged and fails here.
// The kit pressure (the waves grow with owned gear) is held flat so that only the item acts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { combatSandbox, beginRound } from './combat-kit.mjs';
import { seededRandom } from '../lib/sandbox.mjs';

const DT = 1 / 60;

async function run(item, seed = 5) {
  // (no scripted round: the round is the script below)
  const { sb, KZ, G } = await combatSandbox({ seed: 11, url: '?rounds=0' });
  KZ.pressureOf = () => ({ tier: 0, hp: 1, dmg: 1, dens: 1 });
  G.owned.rockets = ['frelon'];
  Object.assign(G.load, { rocket: 'frelon', reload: 0 });
  if (item) {
    G.load[item] = true;
    if (KZ.ACTIVES.includes(item)) G.load.actSlots = [item, null];
  }
  KZ.applyLoadout();
  beginRound(KZ, G);
  // The page's start-up draws random numbers by real time: the round starts from one seed.
  Object.assign(sb.context, { __rnd: seededRandom(seed) });
  sb.run('Math.random = __rnd; delete globalThis.__rnd;');
  if (KZ.fluid && KZ.fluid.seed) KZ.fluid.seed(seed);
  for (const k of ['pups', 'holes']) if (Array.isArray(G[k])) G[k].length = 0;
  G.clock = 0;
  // No director and creatures that hold still (ones without a brain of their own): the round
  // is the script below, nothing else.
  KZ.updateWaves = () => {};
  KZ.AI.still = () => {};
  const still = (e) => {
    if (e) e.d = Object.assign({}, e.d, { ai: 'still' });
    return e;
  };
  G.autofire = true;
  const p = G.p;
  Object.assign(p, { x: 220, y: 270, inv: 0 });
  const texts = [];
  const text = KZ.fx.text;
  KZ.fx.text = (x, y, s, ...a) => {
    texts.push(String(s));
    return text(x, y, s, ...a);
  };
  // A still boss part with a weak point, for the items that look for one.
  // (placed as the framework places a part: the boss's position plus the part's offset)
  const part = { x: 760, y: 240, dx: 0, dy: 0, r: 30, weak: true, mult: 1, alive: true };
  G.boss = { x: 760, y: 240, hp: 5000, parts: [part], entering: false };
  KZ.bossPointHit = (x, y, r) => Math.hypot(x - part.x, y - part.y) < r + part.r;
  KZ.bossNearestPart = (x, y, range) => (Math.hypot(x - part.x, y - part.y) < range ? part : null);
  KZ.bossSplash = (x, y, R, dmg) => {
    if (Math.hypot(x - part.x, y - part.y) < R + part.r) G.boss.hp -= dmg * part.mult;
  };
  let draws = 0,
    dashAt = null,
    hpBefore = null,
    rocketAt = null;
  const row = [];
  for (let i = 0; i < 60 * 7; i++) {
    if (i === 30) KZ.actUse(p, 0);
    if (i % 60 === 20) {
      p.inv = 0;
      KZ.hurtPlayer(5, 'boom', p);
    }
    if (i === 390) {
      p.inv = 0;
      KZ.hurtPlayer(1e5, 'boom', p);
    }
    if (i === 90 || i === 96) KZ.dashStart(p, 'p1');
    KZ.input.keys.r = i === 60; // one rocket launch
    if (i === 62) {
      // the reload it started is what counts; the rocket itself is taken away
      rocketAt = Math.round(p.rocketT * 1000) / 1000;
      G.rockets.length = 0;
    }
    if (i === 380) hpBefore = Math.round(p.hp * 1000) / 1000;
    if (i === 100) dashAt = [Math.round(p.x), Math.round(p.y)];
    if (i === 0)
      for (const x of [520, 560, 600]) {
        // a tough row in the line of fire, for what pierces
        const e = still(KZ.spawn('kessa_jelly', x, KZ.muzzle(p).y));
        if (e) e.hp = 1e4;
        if (e) row.push(e);
      }
    // The ship drifts before its first shot: the row follows its muzzle for the first
    // volleys, then steps out of the line of fire and lets the shots reach the boss.
    for (const e of row) e.y = i < 150 ? KZ.muzzle(p).y : 470;
    if (i % 30 === 0) {
      still(KZ.spawn('kessa_jelly', 420 + (i % 90), 200 + (i % 140)));
      G.coins.push({ x: p.x + 140, y: p.y + 30, vx: 0, vy: 0, t: 0, g: 0, v: 1, dead: false });
      KZ.eb(p.x + 300, p.y, -600, 0, { r: 6, dmg: 8 });
    }
    if (i === 150) {
      const e = still(KZ.spawn('kessa_jelly', p.x + 6, p.y));
      if (e) e.hp = 500;
    }
    G.heals.length = 0; // repair packs fall by chance: none in this round
    KZ.playStep(DT);
    if (i % 10 === 0) {
      const n = KZ.ctx.calls.length;
      KZ.drawGear();
      draws += KZ.ctx.calls.length - n;
    }
  }
  const r3 = (v) => Math.round((v || 0) * 1000) / 1000;
  return {
    hp: [hpBefore, r3(p.hp)],
    dead: !!p.dead,
    // the rocket's flight leaves a little noise in the damage dealt: counted in steps of 25
    dmg: Math.round(G.stats.dmg / 25),
    boss: r3(G.boss && G.boss.hp),
    dmgMul: G.dmgMul,
    shots: p.shot,
    rocketT: [rocketAt, r3(p.rocketT)],
    money: r3(G.money),
    r: r3(p.r),
    hs: [p.hs, p.hsMax],
    dash: [p.dashN, r3(p.x), r3(p.y), dashAt],
    pb: G.pb.length,
    rockets: G.rockets.length,
    texts: [...new Set(texts.filter((t) => !/^[−+]?\d+$|^FRÔLÉ$/.test(t)))].sort().join('|'),
    draws,
  };
}

test('every catalogue item changes what a round shows', { timeout: 600000 }, async () => {
  const { KZ } = await combatSandbox();
  const ids = KZ.EQUIP.map((e) => e.id);
  assert.equal(ids.length, 32);
  const base = JSON.stringify(await run(null));
  assert.equal(base, JSON.stringify(await run(null)), 'the scripted round is repeatable');
  const idle = [];
  for (const id of ids) if (JSON.stringify(await run(id)) === base) idle.push(id);
  // An item that acts by chance per hit may sit out one round: it gets a few more seeds.
  for (const id of idle.splice(0)) {
    let seen = false;
    for (let seed = 6; seed < 12 && !seen; seed++)
      seen = JSON.stringify(await run(id, seed)) !== JSON.stringify(await run(null, seed));
    if (!seen) idle.push(id);
  }
  assert.deepEqual(idle, [], 'items with no visible effect');
});
