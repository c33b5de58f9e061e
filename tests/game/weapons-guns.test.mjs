// The guild arsenal in play: each gun's rhythm and its own rule — the K-1 burst, the
// Métronome's steps, the finned gun's purge, the arc's reach, the flak fuse, the seventh
// mine, the Gauss axis and file, the Triangulateur's marks — plus sounds and the
// autopilot's purchases.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { weaponSandbox, step, dummy, gaps } from './weapons-kit.mjs';

const near = (a, b, eps = 1e-6) => Math.abs(a - b) < eps;
const muzzleOf = (w) => w.KZ.muzzle(w.G.p);
// Fires one shot by hand (the trigger released), as the firing step would.
function fireOnce(w) {
  const { KZ, G } = w;
  const gun = KZ.gunCard(G.load.weapon);
  G.p.fireT = 1 / gun.rate;
  KZ.shoot(G.p);
  return G.pb[G.pb.length - 1];
}
function stepUntil(w, pred, max = 400) {
  for (let i = 0; i < max; i++) {
    if (pred()) return i;
    step(w);
  }
  throw new Error('condition not met');
}

test('rhythms: each gun fires on its own whole-frame periods', async () => {
  const cases = [
    // [gun, frames to run, projectile kinds counted, expected gaps (a prefix)]
    ['petoire', 100, null, [6, 6, 18, 6, 6, 18, 6, 6, 18]],
    ['p_pulse', 60, null, [12, 12, 12, 12]],
    ['p_arc', 70, null, null],
    ['p_flak', 160, ['flak'], [38, 38, 38]],
    ['p_mine', 150, ['mine'], [36, 36, 36]],
    ['p_mark', 60, ['dart'], [12, 12, 12, 12]],
  ];
  for (const [gun, frames, kinds, want] of cases) {
    const w = await weaponSandbox({ gun });
    if (gun === 'p_arc') {
      const at = [];
      w.KZ.wrap('shoot', 'test', (shoot) => (p) => {
        at.push(w.frame);
        return shoot(p);
      });
      step(w, frames);
      assert.deepEqual(
        at.slice(1).map((f, i) => f - at[i]),
        [15, 15, 15, 15],
        gun,
      );
      continue;
    }
    step(w, frames);
    assert.deepEqual(gaps(w, kinds).slice(0, want.length), want, gun);
  }
});

test('K-1: the third round is heavy and passes through exactly one monster; a pause restarts the burst', async () => {
  const w = await weaponSandbox({ gun: 'petoire' });
  const { G } = w;
  step(w, 13);
  const kinds = w.pushed.map((s) => s.b.kind);
  assert.deepEqual(kinds, ['k1', 'k1', 'k1h']);
  const heavy = w.pushed[2].b;
  assert.equal(heavy.vy, 0);
  assert.ok(near(heavy.dmg, 4.6 * 1.5));
  G.autofire = false;
  for (const o of G.pb) if (o !== heavy) o.dead = true;
  const [a, b, c] = [120, 200, 280].map((dx) => dummy(w, heavy.x + dx, heavy.y, { rad: 10 }));
  stepUntil(w, () => heavy.dead);
  assert.deepEqual(
    [a, b, c].map((e) => near(e.maxHp - e.hp, 6.9)),
    [true, true, false],
  );
  // More than 0.45 s without a round: the burst starts over with a normal round.
  step(w, 30);
  G.autofire = true;
  w.pushed.length = 0;
  step(w, 14);
  assert.deepEqual(
    w.pushed.map((s) => s.b.kind),
    ['k1', 'k1', 'k1h'],
  );
});

test('Métronome: hits climb to 6-frame shots at step 5, misses fall back to 12 frames at step 0', async () => {
  const w = await weaponSandbox({ gun: 'p_pulse' });
  const { G } = w;
  const wall = dummy(w, 600, 0, { rad: 400 });
  let maxS = 0;
  for (let i = 0; i < 200; i++) {
    step(w);
    maxS = Math.max(maxS, G.p.guns.p_pulse.s);
  }
  assert.equal(maxS, 5, 'the step never passes 5');
  assert.deepEqual(gaps(w).slice(-4), [6, 6, 6, 6]);
  wall.dead = true;
  w.pushed.length = 0;
  let minS = 5;
  for (let i = 0; i < 200; i++) {
    step(w);
    minS = Math.min(minS, G.p.guns.p_pulse.s);
  }
  assert.equal(minS, 0, 'the step never goes under 0');
  assert.deepEqual(gaps(w).slice(-3), [12, 12, 12]);
  // A bolt that hits and then flies on to expire does not lower the step.
  G.autofire = false;
  step(w, 30);
  const st = G.p.guns.p_pulse;
  st.s = 2;
  const b = fireOnce(w);
  b.pierce = 3;
  dummy(w, b.x + 100, b.y, { rad: 8 });
  stepUntil(w, () => b.dead);
  assert.equal(st.s, 3);
});

test('finned gun: 36 rounds, then no round for 54 frames while it purges a cone', async () => {
  const w = await weaponSandbox({ gun: 'p_vent' });
  const { G } = w;
  step(w, 3);
  const m = muzzleOf(w);
  const light = dummy(w, m.x + 150, m.y + 20, { rad: 20, w: 80 });
  const ground = dummy(w, m.x + 200, m.y - 30, { rad: 20, w: 80, d: { ground: true } });
  const behind = dummy(w, m.x - 120, m.y, { rad: 20 });
  const wide = dummy(w, m.x + 100, m.y + 200, { rad: 20 });
  for (const e of [light, ground, behind, wide]) {
    e.x0 = e.x;
    e.hp0 = e.hp;
  }
  // keep the rounds away from them: only the purge may touch them
  for (const e of [light, ground, behind, wide]) e.ghost = true;
  step(w, 300);
  const g = gaps(w, ['vent']);
  assert.deepEqual(g.slice(0, 36), [...Array(35).fill(6), 54]);
  for (const e of [light, ground, behind, wide]) e.ghost = false;
  // A purge by hand now that they can be touched.
  G.autofire = false;
  step(w, 80);
  const st = G.p.guns.p_vent;
  st.h = 35 / 36;
  const hp = [light, ground, behind, wide].map((e) => e.hp),
    x = [light, ground].map((e) => e.x);
  fireOnce(w);
  assert.ok(st.purge > 0);
  assert.deepEqual(
    [light, ground, behind, wide].map((e, i) => near(hp[i] - e.hp, 45)),
    [true, true, false, false],
  );
  assert.ok(light.x > x[0] + 30, 'a light monster is shoved');
  assert.equal(ground.x, x[1], 'a ground creature is not');
  // While purging the trigger does nothing.
  const n = G.pb.length;
  G.p.fireT = 0;
  fireOnce(w);
  assert.equal(G.pb.length, n);
});

test('arc coil: reach, 40 px behind still eligible, four strikes falling by 15 %, a fizzle deals nothing', async () => {
  for (const [dx, hit] of [
    [-40, true],
    [-41, false],
  ]) {
    const w = await weaponSandbox({ gun: 'p_arc' });
    w.G.autofire = false;
    const m = muzzleOf(w);
    const e = dummy(w, m.x + 4 + dx, m.y, { rad: 10 });
    fireOnce(w);
    assert.equal(e.hp < e.maxHp, hit, `dx ${dx}`);
  }
  const w = await weaponSandbox({ gun: 'p_arc' });
  w.G.autofire = false;
  const m = muzzleOf(w);
  const chain = [1, 2, 3, 4, 5].map((i) => dummy(w, m.x + 4 + 150 * i, m.y, { rad: 10 }));
  fireOnce(w);
  const want = [8.5, 8.5 * 0.85, 8.5 * 0.85 ** 2, 8.5 * 0.85 ** 3, 0];
  chain.forEach((e, i) => assert.ok(near(e.maxHp - e.hp, want[i]), `strike ${i}: ${e.maxHp - e.hp}`));
  const far = await weaponSandbox({ gun: 'p_arc' });
  far.G.autofire = false;
  const fm = muzzleOf(far);
  const out = dummy(far, fm.x + 4 + 345, fm.y, { rad: 10 });
  fireOnce(far);
  assert.equal(out.hp, out.maxHp, 'out of reach: a fizzle');
  assert.equal(far.G.stats.dmg, 0);
});

test('flak: the shell opens 250 px out into 7 fragments; closer, it is a dud that deals only its own hit', async () => {
  const w = await weaponSandbox({ gun: 'p_flak' });
  w.G.autofire = false;
  const shell = fireOnce(w);
  const x0 = shell.x;
  stepUntil(w, () => shell.dead);
  const frags = w.G.pb.filter((b) => b.kind === 'flakf');
  assert.equal(frags.length, 7);
  assert.ok(shell.x - x0 >= 250 && shell.x - x0 < 250 + 760 / 60 + 1e-9);
  assert.ok(frags.every((b) => near(b.dmg, 4.8) && b.pierce === 2));
  const d = await weaponSandbox({ gun: 'p_flak' });
  d.G.autofire = false;
  const s2 = fireOnce(d);
  const e = dummy(d, s2.x + 150, s2.y, { rad: 20 });
  stepUntil(d, () => s2.dead);
  step(d, 30);
  assert.ok(near(e.maxHp - e.hp, 4.8 * 1.8), `took ${e.maxHp - e.hp}`);
  assert.equal(d.G.pb.filter((b) => b.kind === 'flakf').length, 0);
});

test('mines: laying a seventh mine bursts the oldest at once, wherever it is', async () => {
  const w = await weaponSandbox({ gun: 'p_mine' });
  const { G } = w;
  stepUntil(w, () => G.p.guns.p_mine && G.p.guns.p_mine.list.length === 6 && G.p.fireT < 1 / 60);
  const st = G.p.guns.p_mine;
  const first = st.list[0];
  assert.ok(first.stopped && first.armed && !first.dead);
  const e = dummy(w, first.x, first.y - 100, { rad: 24 });
  step(w);
  assert.ok(first.dead, 'the oldest burst');
  assert.equal(st.list.length, 6);
  assert.ok(near(e.maxHp - e.hp, 26), 'its burst reached 95 px + the monster radius');
  // A monster walking into an armed mine sets it off.
  const m2 = st.list[0];
  const walker = dummy(w, m2.x + 70, m2.y, { rad: 24 });
  step(w);
  assert.ok(m2.dead);
  assert.ok(walker.hp < walker.maxHp);
});

test('Gauss: full at 48 frames it fires on a target in its axis; alone it fires at 108 frames ×1.6; a file takes 100-85-70-55-40-40 %', async () => {
  const fireFrame = async (dy) => {
    const w = await weaponSandbox({ gun: 'p_gauss' });
    step(w);
    const m = muzzleOf(w);
    const e = dummy(w, m.x + 300, m.y + dy, { rad: 24 });
    stepUntil(w, () => e.hp < e.maxHp, 200);
    return { frame: w.frame, dmg: e.maxHp - e.hp };
  };
  const onAxis = await fireFrame(0);
  assert.equal(onAxis.frame, 48);
  assert.ok(near(onAxis.dmg, 44));
  // 27 px off the line: hit by the rail but not in the axis, so the coil overcharges.
  const off = await fireFrame(27);
  assert.equal(off.frame, 108);
  assert.ok(near(off.dmg, 44 * 1.6));
  const w = await weaponSandbox({ gun: 'p_gauss' });
  step(w);
  const m = muzzleOf(w);
  const file = [0, 1, 2, 3, 4, 5].map((i) => dummy(w, m.x + 200 + 60 * i, m.y, { rad: 20 }));
  stepUntil(w, () => file[0].hp < file[0].maxHp, 200);
  assert.deepEqual(
    file.map((e) => Math.round(((e.maxHp - e.hp) / 44) * 100)),
    [100, 85, 70, 55, 40, 40],
  );
  assert.equal(w.G.p.fireT, 0, 'the lock is released: the next charge starts at once');
});

test('Triangulateur: the third mark fires three rails; a mark on a monster that dies is lost', async () => {
  const w = await weaponSandbox({ gun: 'p_mark' });
  const { G } = w;
  G.autofire = false;
  const m = muzzleOf(w);
  const a = dummy(w, m.x + 300, m.y, { rad: 30 });
  const st = () => G.p.guns.p_mark;
  for (let i = 0; i < 2; i++) {
    const b = fireOnce(w);
    stepUntil(w, () => b.dead);
  }
  assert.equal(st().marks.length, 2);
  assert.ok(near(a.maxHp - a.hp, 2 * 2.2));
  // The marked monster dies: its marks are dropped.
  a.hp = 0.1;
  const kill = fireOnce(w);
  stepUntil(w, () => kill.dead);
  step(w);
  assert.ok(a.dead);
  assert.equal(st().marks.length, 0);
  const b2 = dummy(w, m.x + 300, m.y, { rad: 30 });
  for (let i = 0; i < 2; i++) {
    const d = fireOnce(w);
    stepUntil(w, () => d.dead);
  }
  assert.equal(st().marks.length, 2);
  const hp = b2.hp;
  const d = fireOnce(w);
  stepUntil(w, () => d.dead);
  assert.equal(st().marks.length, 0, 'the third mark consumed all three');
  assert.ok(near(hp - b2.hp, 2.2 + 3 * 10), `took ${hp - b2.hp}`);
  // A big target (here an elite, as the game makes one) takes the salvo ×1.35.
  w.KZ.makeElite(b2, 'furie');
  const hp2 = b2.hp;
  for (let i = 0; i < 3; i++) {
    const e = fireOnce(w);
    stepUntil(w, () => e.dead);
  }
  assert.ok(near(hp2 - b2.hp, 3 * 2.2 + 3 * 13.5));
});

test('sounds: every gun sound name is claimed and synthesised from its layers; silent in the preview', async () => {
  const w = await weaponSandbox({ gun: 'petoire', audio: true });
  const { KZ } = w;
  KZ.audio.unlock();
  const ac = KZ.audio.internals().ctx;
  for (const name of Object.keys(KZ.P_SOUNDS)) {
    const before = ac.made.length;
    assert.equal(KZ.audio.sample(name, 1), true, name);
    assert.ok(ac.made.length > before, `${name} made audio nodes`);
  }
  const osc = ac.made.filter((n) => n.kind === 'oscillator');
  assert.ok(osc.length > 0);
  assert.equal(KZ.audio.sample('not-a-gun-sound', 1), false);
});

test('autopilot: buys every guild gun it can afford cheapest first through the shop, keeping a repair reserve, then equips by preference', async () => {
  // The purchases go through the shop's data side, as on the screen.
  const w = await weaponSandbox({ gun: 'petoire' });
  const { KZ, G } = w;
  const reserve = 0.25 * G.p.maxHp * KZ.REPAIR_PRICE;
  G.owned.weapons = ['petoire'];
  G.money = 400 + 750 + 1100 + reserve; // p_pulse, p_vent, p_arc and not a coin more
  KZ.botGuns();
  assert.deepEqual([...G.owned.weapons], ['petoire', 'p_pulse', 'p_vent', 'p_arc']);
  assert.ok(near(G.money, reserve));
  assert.equal(G.load.weapon, 'p_vent', 'never the arc coil');
  assert.equal(
    KZ.ui.undo && KZ.ui.undo.name,
    KZ.WEAPONS.find((g) => g.id === 'p_arc').name,
    'the last purchase can be undone as on the screen',
  );
  G.owned.weapons = ['petoire', 'p_mine', 'p_arc'];
  KZ.botGuns();
  assert.equal(G.load.weapon, 'petoire', 'never the mine layer either');
  // A row the shop locks (a game mode) is passed over; the list goes on past it.
  G.money = reserve + 400 + 750 + 1500;
  KZ.shopLock = (row) => (row.item.id === 'p_flak' ? 'Interdit ici' : null);
  KZ.botGuns();
  assert.deepEqual(
    [...G.owned.weapons],
    ['petoire', 'p_mine', 'p_arc', 'p_pulse', 'p_vent'],
    'the locked Lance-flak is never bought',
  );
  assert.ok(near(G.money, reserve + 1500), 'the reserve holds: the Canon Gauss waits');
  delete KZ.shopLock;
});
