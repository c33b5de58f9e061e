// Local co-op: the second ship shares the hull, flies on the arrows, always fires, dies
// with the main ship, and is never there for the autopilot.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { combatSandbox, steps } from './combat-kit.mjs';

test('the second ship shares the hull, flies on the arrows and always fires', async () => {
  const { sb, KZ, G } = await combatSandbox();
  KZ.setCoop(true);
  assert.equal(sb.storage.get('kz_coop'), '1');
  KZ.ensureP2();
  KZ.coopReset();
  const q = G.p2;
  assert.equal(q.on, true);
  assert.deepEqual([q.x, q.y, q.inv], [110, 340, 2]);
  assert.equal(q.w, G.p.w);
  assert.equal(q.maxHp, G.p.maxHp);
  KZ.input.usingMouse = false;
  G.autofire = false;
  const p0 = [G.p.x, G.p.y];
  sb.key('ArrowRight');
  steps(KZ, G, 30);
  assert.ok(q.x > 150, `p2 moved right to ${q.x}`);
  assert.ok(Math.abs(G.p.x - p0[0]) < 1, 'in co-op the arrows belong to ship 2');
  assert.ok(q.shot > 0, 'ship 2 always fires');
  assert.equal(G.p.shot, 0, 'ship 1 holds its fire without a trigger');
  sb.keyUp('ArrowRight');
  // one hull: a hit on ship 2 costs the main ship's hull points
  q.inv = 0;
  const hp = G.p.hp;
  KZ.hurtPlayer(10, undefined, q);
  assert.ok(G.p.hp < hp);
  // creatures aim at the nearer ship
  assert.equal(KZ.nearestShip(q.x + 5, q.y), q);
  assert.equal(KZ.nearestShip(G.p.x, G.p.y), G.p);
  // the main ship's death takes ship 2 with it
  G.p.inv = 0;
  G.p.hp = 0.5;
  KZ.hurtPlayer(10);
  steps(KZ, G, 1);
  assert.equal(q.dead, true);
});

test('the autopilot flies alone, and co-op off removes the second ship', async () => {
  const { KZ, G } = await combatSandbox();
  KZ.setCoop(true);
  G.bot.active = true;
  KZ.ensureP2();
  assert.equal(G.p2.on, false);
  assert.equal(KZ.ships().length, 1);
  G.bot.active = false;
  KZ.ensureP2();
  assert.equal(KZ.ships().length, 2);
  KZ.setCoop(false);
  assert.equal(KZ.ships().length, 1);
});

test('both ships are drawn with their tags', async () => {
  const { sb, KZ } = await combatSandbox();
  KZ.setCoop(true);
  KZ.ensureP2();
  KZ.coopReset();
  sb.ctx.clearCalls();
  KZ.drawPlayer();
  const texts = sb.ctx.texts();
  assert.ok(texts.includes('J1') && texts.includes('J2'), texts.join(','));
  // Online, on either page, this page's own ship is TOI and the other AMI: with one of the
  // two ships down, only the other's tag shows.
  KZ.net.role = 'host';
  const tagsDrawn = () => {
    sb.ctx.clearCalls();
    KZ.drawPlayer();
    return sb.ctx.texts().filter((t) => t === 'TOI' || t === 'AMI');
  };
  for (const guest of [false, true]) {
    sb.G.netGuest = guest;
    assert.deepEqual(tagsDrawn().sort(), ['AMI', 'TOI'], `guest ${guest}`);
    sb.G.p.dead = true;
    assert.deepEqual(tagsDrawn(), ['AMI'], `own ship down (guest ${guest})`);
    sb.G.p.dead = false;
    sb.G.p2.dead = true;
    assert.deepEqual(tagsDrawn(), ['TOI'], `friend down (guest ${guest})`);
    sb.G.p2.dead = false;
  }
});

test("each ship's loadout: an online partner flies its own, a local second ship shares the run's", async () => {
  const { KZ, G } = await combatSandbox();
  KZ.setCoop(true);
  KZ.ensureP2();
  const run = G.load;
  const own = { weapon: 'other' };
  const net = KZ.net || (KZ.net = {});
  const role0 = net.role;
  // [case, online role, p2's own loadout, ship, expected]
  const rows = [
    ['the main ship', 'host', own, () => G.p, () => run],
    ['a local second ship', 'off', own, () => G.p2, () => run],
    ['the online partner', 'host', own, () => G.p2, () => own],
    ['an online partner not yet sent its own', 'guest', undefined, () => G.p2, () => run],
  ];
  for (const [name, role, load, ship, want] of rows) {
    net.role = role;
    G.p2.load = load;
    assert.equal(KZ.loadOf(ship()), want(), name);
  }
  net.role = role0;
  G.load = null;
  assert.deepEqual(Object.keys(KZ.loadOf(G.p)), [], 'before any run: an empty loadout, never null');
});
