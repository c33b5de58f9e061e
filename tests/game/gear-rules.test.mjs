// Equipment, active items and mechanical arms: the edge cases of their rules, on the whole
// page as it ships (a run made by the game's flow, advanced by the main loop's play step).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { combatSandbox, beginRound, steps } from './combat-kit.mjs';

const plain = (o) => JSON.parse(JSON.stringify(o));
async function round(load = {}) {
  const w = await combatSandbox();
  const { KZ, G } = w;
  KZ.pressureOf = () => ({ tier: 0, hp: 1, dmg: 1, dens: 1 }); // only the item acts
  Object.assign(G.load, load);
  KZ.applyLoadout();
  beginRound(KZ, G);
  KZ.updateWaves = () => {};
  G.enemies.length = 0;
  G.autofire = false;
  return w;
}

test('slots: old saves without slots, assigning, swapping, emptying', async () => {
  const { KZ, G } = await round();
  for (const [owned, slots, want] of [
    [['balise', 'tourelle', 'leurre'], undefined, ['tourelle', 'balise']],
    [['sillage', 'charge'], undefined, ['charge', 'sillage']],
    [['overclock'], undefined, ['overclock', null]],
    [[], undefined, [null, null]],
    [['leurre'], ['leurre', 'leurre'], ['leurre', null]],
    [['leurre'], ['charge', 'leurre'], [null, 'leurre']],
  ]) {
    const load = { actSlots: slots };
    for (const id of owned) load[id] = true;
    assert.deepEqual(plain(KZ.actSlots(load)), want, JSON.stringify({ owned, slots }));
  }
  Object.assign(G.load, { charge: true, leurre: true, actSlots: ['charge', 'leurre'] });
  for (const [id, slot, want] of [
    ['leurre', 0, ['leurre', 'charge']],
    ['leurre', 0, [null, 'charge']],
    ['charge', 'G', ['charge', null]],
    ['magnet', 1, ['charge', null]],
  ]) {
    KZ.actSetSlot(id, slot);
    assert.deepEqual(plain(KZ.actSlots(G.load)), want, `${id} → ${slot}`);
  }
  assert.throws(() => KZ.actSetSlot('charge', 2), /slot must be 0 \(G\) or 1 \(F\)/);
  assert.equal(KZ.actSlotTag('charge', true), 'G');
  assert.equal(KZ.actSlotTag('leurre', true), '—');
  assert.deepEqual(plain(KZ.actPadMask()), [1, 3, 4, 5, 6, 7], 'button 2 launches slot G, 3 still a rocket');
});

test('keys by their input names; a second use on cooldown says no and does nothing', async () => {
  const { sb, KZ, G } = await round({ overclock: true, leurre: true, actSlots: ['overclock', 'leurre'] });
  const played = [];
  const play = KZ.audio.play;
  KZ.audio.play = (n, ...a) => (played.push(n), play.call(KZ.audio, n, ...a));
  sb.key('g');
  steps(KZ, G, 1);
  assert.equal(KZ.gearOf(G.p).oc.phase, 'on', 'G fires slot G');
  sb.key('g', 'keyup');
  sb.key('f');
  steps(KZ, G, 1);
  assert.ok(KZ.decoyOf(), 'F fires slot F');
  sb.key('f', 'keyup');
  played.length = 0;
  assert.equal(KZ.actUse(G.p, 0), false);
  assert.deepEqual(played, ['nope']);
  assert.ok(KZ.actCd(G.p, 'overclock') > 17);
});

test('the decoy: shots in flight keep their course, creatures aim at it, coins do not follow it', async () => {
  const { KZ, G } = await round({ leurre: true, actSlots: ['leurre', null] });
  const b = KZ.eb(600, G.p.y, -300, 0, { r: 5, keep: true });
  const vy0 = b.vy;
  KZ.actUse(G.p, 0);
  const d = KZ.decoyOf();
  assert.ok(d && d !== G.p);
  assert.equal(KZ.nearestShip(700, 100), d);
  assert.equal(KZ.nearestShipReal(700, 100), G.p);
  steps(KZ, G, 10);
  assert.equal(b.vy, vy0, 'a flying shot keeps its course');
  G.coins.push({ x: G.p.x + 50, y: G.p.y, vx: 0, vy: 0, v: 1, t: 0, g: 0, dead: false });
  const c = G.coins[G.coins.length - 1];
  steps(KZ, G, 2);
  assert.ok(c.vx < 0 || c.dead, 'the coin goes to the real ship');
  steps(KZ, G, 4 * 60);
  assert.equal(KZ.decoyOf(), null, 'gone after 4 s');
});

test('beacons: two overlapping heal 4 PV per second, not 8; either ship heals the hull', async () => {
  for (const [two, where] of [
    [false, 'ship 1 inside'],
    [true, 'only ship 2 inside'],
  ]) {
    const { KZ, G } = await round({ balise: true, actSlots: ['balise', null] });
    G.p.hp = 20;
    KZ.actUse(G.p, 0);
    KZ.gearOf(G.p).cd = {};
    KZ.actUse(G.p, 0);
    assert.equal(KZ.actWorld().beacons.length, 2);
    if (two) {
      const q = KZ.ensureP2();
      q.on = true;
      Object.assign(q, { x: G.p.x, y: G.p.y, dead: false });
      G.p.y += 300; // ship 1 leaves the zone
      KZ.updatePlayer = () => {};
    } else KZ.updatePlayer = () => {};
    const hp0 = G.p.hp;
    steps(KZ, G, 60);
    assert.ok(Math.abs(G.p.hp - hp0 - 4) < 0.2, `${where}: +${(G.p.hp - hp0).toFixed(2)} PV in 1 s`);
  }
});

test('a depth charge whose owner dies during the fuse does not explode', async () => {
  for (const [dies, boom] of [
    [false, true],
    [true, false],
  ]) {
    const { KZ, G } = await round({ charge: true, actSlots: ['charge', null] });
    const e = KZ.spawn('p1_libellule', G.p.x + 100, G.p.y);
    e.hp = 1e4;
    KZ.AI.still = () => {};
    e.d = Object.assign({}, e.d, { ai: 'still' });
    KZ.actUse(G.p, 0);
    steps(KZ, G, 10);
    if (dies) G.p.dead = true;
    steps(KZ, G, 40);
    assert.equal(e.hp < 1e4, boom, dies ? 'owner dead' : 'owner alive');
  }
});

test('the reserve tank saves the run once per round, and again the next round', async () => {
  const { KZ, G } = await round({ reservoir: true });
  const fatal = () => {
    G.p.inv = 0;
    KZ.hurtPlayer(1e5, 'boom', G.p);
  };
  fatal();
  assert.equal(G.p.dead, false);
  assert.ok(Math.abs(G.p.hp - 0.2 * G.p.maxHp) < 1e-6);
  assert.equal(G.deathT, 0);
  fatal();
  assert.equal(G.p.dead, true, 'a second fatal hit in the same round');
  beginRound(KZ, G);
  steps(KZ, G, 1);
  fatal();
  assert.equal(G.p.dead, false, 'the next round saves again');
});

test('armour: the vest cuts blasts only; the second-hand armour breaks above 15 % and returns next round', async () => {
  const lost = async (load, src, dmg = 10) => {
    const { KZ, G } = await round(load);
    G.p.inv = 0;
    const hp0 = G.p.hp;
    KZ.hurtPlayer(dmg, src, G.p);
    return hp0 - G.p.hp;
  };
  const base = await lost({}, 'boom');
  for (const [load, src, k] of [
    [{ gilet: true }, 'boom', 0.7],
    [{ gilet: true }, undefined, 1],
    [{ occas: true }, undefined, 0.75],
  ])
    assert.ok(Math.abs((await lost(load, src)) / base - k) < 1e-9, JSON.stringify({ load, src }));
  const { KZ, G } = await round({ occas: true });
  G.p.inv = 0;
  KZ.hurtPlayer(2, undefined, G.p);
  assert.equal(KZ.gearOf(G.p).occasBroken, false, 'a small hit');
  G.p.inv = 0;
  KZ.hurtPlayer(G.p.maxHp, undefined, G.p);
  assert.equal(KZ.gearOf(G.p).occasBroken, true);
  G.p.dead = false;
  G.p.hp = G.p.maxHp;
  beginRound(KZ, G);
  steps(KZ, G, 1);
  assert.equal(KZ.gearOf(G.p).occasBroken, false, 'whole again next round');
});

test('the stolen radar drains while a boss lives, never below 30 %, and marks its weak parts', async () => {
  const { KZ, G } = await round({ radar2: true });
  const part = { x: 700, y: 250, r: 20, weak: true, mult: 1, alive: true };
  G.boss = { hp: 100, parts: [part] };
  G.p.hp = 0.31 * G.p.maxHp;
  steps(KZ, G, 60 * 20);
  assert.ok(Math.abs(G.p.hp - 0.3 * G.p.maxHp) < 1e-6, `${G.p.hp}`);
  assert.equal(part.mult, 1.3);
  G.boss = { hp: 0, parts: [part] };
  steps(KZ, G, 60 * 2);
  assert.equal(part.mult, 1, 'the mark runs down');
});

test('wake mines: never more than four alive per ship', async () => {
  const { KZ, G } = await round({ orbes: true });
  steps(KZ, G, 60 * 11);
  assert.equal(KZ.gearMines(G.p).length, 4);
});

test('arms: the third needs the second, never carries its gun, and no arm fires with the trigger off', async () => {
  const { KZ, G } = await round();
  G.money = 1e6;
  G.owned.weapons.push('p_pulse', 'p_vent');
  assert.equal(KZ.armAct(KZ.armRow(3)), false, 'the third arm before the second');
  assert.equal(KZ.armAct(KZ.armRow(2)), true);
  assert.equal(KZ.armAct(KZ.armRow(3)), true);
  const L = G.load;
  assert.ok(KZ.arm2Ok(L) && KZ.arm3Ok(L) && L.w2 !== L.w3);
  L.w3 = L.w2;
  assert.equal(KZ.arm3Ok(L), false, "the second arm's gun");
  // Equipping the second arm's gun as main gun puts the old main gun on the arm.
  const old = L.weapon,
    arm = L.w2;
  KZ.arm2OnEquip(arm);
  L.weapon = arm;
  assert.equal(L.w2, old);
  for (const [auto, fires] of [
    [false, false],
    [true, true],
  ]) {
    G.autofire = auto;
    G.pb.length = 0;
    steps(KZ, G, 60);
    assert.equal(
      G.pb.some((b) => b.arm2),
      fires,
      `trigger ${auto ? 'on' : 'off'}`,
    );
  }
});

test('arm turret: destroyed in one round, back with 3 hit points the next', async () => {
  const { KZ, G } = await round({ mount2: true, m2: 'tourelle' });
  G.owned.mods = ['tourelle'];
  steps(KZ, G, 2);
  for (let i = 0; i < 3; i++) KZ.armTurretHurt(G.p, 1);
  assert.equal(KZ.armOf(G.p).tur.dead, true);
  steps(KZ, G, 30);
  assert.equal(KZ.armOf(G.p).tur.dead, true, 'stays down this round');
  beginRound(KZ, G);
  steps(KZ, G, 1);
  assert.deepEqual([KZ.armOf(G.p).tur.dead, KZ.armOf(G.p).tur.hp], [false, 3]);
});

test('rocket cannon: a second rocket 0.25 s later, none while it reloads', async () => {
  const { KZ, G } = await round({ mount2: true, m2: 'canon', rocket: 'frelon', reload: 0 });
  G.owned.mods = ['canon'];
  G.owned.rockets = ['frelon'];
  let launches = 0;
  const launch = KZ.launchRocket;
  KZ.launchRocket = (...a) => (launches++, launch(...a));
  const fire = () => {
    G.p.rocketT = 0;
    KZ.input.keys.r = true;
    steps(KZ, G, 1);
    KZ.input.keys.r = false;
  };
  fire();
  steps(KZ, G, 20);
  assert.equal(launches, 2, 'the ship and the arm');
  fire();
  steps(KZ, G, 20);
  assert.equal(launches, 3, 'the arm is still reloading');
});
