// The seven creatures of Kessa on the real modules: their brains, the signature layer they
// stand on, their telegraphs, shells and deaths. Each creature lives next to a ship that holds
// its fire (and cannot die), so what is measured is the creature's own doing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { combatSandbox, step } from './combat-kit.mjs';

async function arena({ diff = 'normal', ship = [200, 270], seed = 7 } = {}) {
  const { KZ, G } = await combatSandbox({ diff, seed });
  G.godmode = true;
  const hold = () => {
    G.p.x = ship[0];
    G.p.y = ship[1];
    G.p.vx = G.p.vy = 0;
    KZ.input.mx = ship[0];
    KZ.input.my = ship[1];
    G.p.fireT = 1e9;
  };
  hold();
  // Steps n frames (or until each returns false); returns the frames run.
  const run = (n, each) => {
    for (let i = 0; i < n; i++) {
      step(KZ, G);
      hold();
      if (each && each(i) === false) return i + 1;
    }
    return n;
  };
  return { KZ, G, run, hold };
}
// Distance from a point to a polyline of n points.
function polyDist(x, y, xs, ys, n) {
  let best = Infinity;
  for (let i = 1; i < n; i++) {
    const dx = xs[i] - xs[i - 1],
      dy = ys[i] - ys[i - 1],
      l2 = dx * dx + dy * dy;
    const u = l2 > 0 ? Math.max(0, Math.min(1, ((x - xs[i - 1]) * dx + (y - ys[i - 1]) * dy) / l2)) : 0;
    best = Math.min(best, Math.hypot(x - xs[i - 1] - u * dx, y - ys[i - 1] - u * dy));
  }
  return best;
}
const mines = (G) => G.enemies.filter((m) => !m.dead && m.type === 'p1_mine').length;

test('a skimmer charge flies along the arc it showed while the ship held still; once locked it no longer follows', async () => {
  for (const seed of [3, 11, 29]) {
    const { KZ, run } = await arena({ seed });
    const e = KZ.spawn('p1_skimmer', 820, 240, { hpMul: 1e6 });
    let xs = null,
      ys = null;
    let showed = false;
    run(60 * 8, () => {
      if (e.sb.phase === 'wind' && e.tg.show) showed = true;
      return e.sb.phase !== 'charge';
    });
    assert.equal(e.sb.phase, 'charge', `seed ${seed}: it charges`);
    assert.ok(showed, 'the arc showed during the wind-up');
    // the arc as the wind-up's last step left it
    xs = Array.from(e.tg.xs);
    ys = Array.from(e.tg.ys);
    const path = [[e.x, e.y]];
    let worst = 0;
    run(60, () => {
      // until it reaches the ship (a ram pushes it off its line)
      if (e.x < 0 || e.x > KZ.W || e.y > KZ.H || Math.hypot(e.x - 200, e.y - 270) < 80) return false;
      path.push([e.x, e.y]);
      worst = Math.max(worst, polyDist(e.x, e.y, xs, ys, xs.length));
    });
    assert.ok(path.length > 15, `seed ${seed}: it flew ${path.length} frames on screen`);
    // the creature passes through every point of the arc it can reach on screen …
    let hits = 0;
    for (let i = 0; i < xs.length; i++) {
      if (xs[i] < 0 || xs[i] > KZ.W || ys[i] > KZ.H || Math.hypot(xs[i] - 200, ys[i] - 270) < 100) break;
      const d = Math.min(...path.map(([x, y]) => Math.hypot(x - xs[i], y - ys[i])));
      assert.ok(d < 1e-6, `seed ${seed}: arc point ${i} missed by ${d} px`);
      hits++;
    }
    assert.ok(hits >= 10, `seed ${seed}: ${hits} arc points checked`);
    // … and never strays from its drawn chords by more than their bow
    assert.ok(worst < 3, `seed ${seed}: ${worst.toFixed(2)} px off the drawn arc`);
  }
  // once locked, moving the ship changes nothing
  const { KZ, G, run } = await arena({ seed: 5 });
  const e = KZ.spawn('p1_skimmer', 820, 240, { hpMul: 1e6 });
  run(60 * 8, () => !(e.sb.phase === 'charge' && e.sb.charge.locked));
  assert.ok(e.sb.charge.locked);
  const h = e.sb.charge.h;
  G.p.y = 60;
  step(KZ, G);
  assert.equal(e.sb.charge.h, h);
});

test('skimmers: a hit in the stalk brings the charge within 0.12 s; a fourth waits at most 1.4 s', async () => {
  const { KZ, run } = await arena({ seed: 4 });
  const e = KZ.spawn('p1_skimmer', 820, 240, { hpMul: 1e6 });
  run(60 * 3, () => e.sb.phase !== 'stalk');
  KZ.damageEnemy(e, 1, e.x, e.y);
  const frames = run(60, () => e.sb.phase !== 'wind');
  assert.equal(e.sb.phase, 'wind');
  assert.ok(frames / 60 <= 0.12 + 1 / 60 + 1e-9, `wound up after ${frames} frames`);
  assert.equal(e.sb.feints, 0);

  const b = await arena({ seed: 8 });
  const busy = [0, 1, 2].map((i) => {
    const o = b.KZ.spawn('p1_skimmer', 700, 150 + 60 * i, { hpMul: 1e6 });
    o.sb = null;
    return o;
  });
  b.run(1);
  for (const o of busy) o.sb.phase = 'charge';
  for (const o of busy) o.sb.charge = { x: o.x, y: o.y, h: 0, sp: 0, locked: true }; // parked off the ship's way
  const four = b.KZ.spawn('p1_skimmer', 820, 240, { hpMul: 1e6 });
  b.run(1);
  four.sb.phase = 'stalk';
  four.sb.feints = 0;
  four.sb.pt = 0;
  four.sb.stalk = 0;
  let waited = 0;
  b.run(120, () => {
    for (const o of busy) {
      o.x = 700;
      o.sb.charge.x = 700;
      o.sb.charge.sp = 0;
    }
    if (four.sb.phase === 'stalk') waited++;
    return four.sb.phase === 'stalk';
  });
  assert.equal(four.sb.phase, 'wind');
  assert.ok(waited / 60 >= 1.3 && waited / 60 <= 1.45, `waited ${waited / 60} s`);
});

test('a gardien fires 2 shots per chimney on NORMAL and 3 above; its overheat takes 1.6 times every hit', async () => {
  for (const [diff, n] of [
    ['normal', 2],
    ['hard', 3],
  ]) {
    const { KZ, G, run } = await arena({ diff });
    if (!(KZ.DIFF[diff] && KZ.DIFF[diff].dens > 1.25) && n === 3) continue;
    const e = KZ.spawn('p1_gardien', 700, 220, { hpMul: 1e6 });
    let shots = 0;
    run(60 * 8, () => {
      shots = Math.max(shots, G.eb.length);
      return e.sb.phase !== 'over';
    });
    assert.equal(e.sb.phase, 'over');
    assert.equal(shots, 3 * n, `${diff}: 3 chimneys × ${n}`);
    const hp = e.hp;
    KZ.damageEnemy(e, 10, e.x, e.y);
    assert.ok(Math.abs(hp - e.hp - 16) < 1e-6, 'overheat: 1.6 × 10');
    run(60 * 2.2);
    const hp2 = e.hp;
    KZ.damageEnemy(e, 10, e.x, e.y);
    assert.ok(Math.abs(hp2 - e.hp - 10) < 1e-6, 'cooled: normal damage');
  }
});

test('libellules: a lone insect lunges at once; a tenth founds a new colony; a hit on the chief scatters the split once', async () => {
  const { KZ, G, run } = await arena();
  const lone = KZ.spawn('p1_libellule', 700, 200, { hpMul: 1e6 });
  run(60 * 6, () => !lone.sb.lunge);
  assert.ok(lone.sb.lunge, 'it lunges');
  assert.equal(lone.sb.col.state, 'lunge', 'never split');

  const b = await arena();
  const ten = [];
  for (let i = 0; i < 10; i++) ten.push(b.KZ.spawn('p1_libellule', 900 + 10 * i, 200, { idx: i, hpMul: 1e6 }));
  b.run(1);
  assert.equal(ten[0].sb.col, ten[8].sb.col);
  assert.notEqual(ten[9].sb.col, ten[0].sb.col);
  const col = ten[0].sb.col;
  b.run(60 * 6, () => col.state !== 'split');
  assert.equal(col.state, 'split');
  b.KZ.damageEnemy(col.chief, 1, col.chief.x, col.chief.y);
  b.run(2);
  assert.ok(col.panic > 0 && col.state === 'split', 'scattered, pincer held');
  b.run(70);
  assert.equal(col.state, 'flock', 'the pincer is cancelled');
  b.KZ.damageEnemy(col.chief, 1, col.chief.x, col.chief.y);
  b.run(2);
  assert.ok(!(col.panic > 0), 'a second hit inside the cool-down does nothing');
  void G;
});

test('a scorpion underground loses no hit points whatever hits it; exposed it can be shot', async () => {
  const { KZ, G, run } = await arena();
  const e = KZ.spawn('p1_scorpion', 700, 300);
  run(60 * 6, () => e.sb.phase !== 'tunnel');
  assert.equal(e.sb.phase, 'tunnel');
  const hp = e.hp;
  KZ.damageEnemy(e, e.maxHp * 5, e.x, e.y); // more than its life
  e.hp -= 10; // scripted damage straight to its hit points
  G.pb.push(Object.assign(KZ.newShot(e.x, e.y, 0, 0, 999), { life: 1 }));
  run(1);
  assert.equal(e.dead, false);
  assert.equal(e.hp, hp);
  run(60 * 4, () => e.sb.phase !== 'exposed');
  assert.equal(e.sb.phase, 'exposed');
  KZ.damageEnemy(e, 5, e.x, e.y);
  assert.ok(e.hp < hp, 'hurt once surfaced');
});

test('a scorpion far to the right surfaces after two tunnel legs with a pause between', async () => {
  const { KZ, run } = await arena({ ship: [120, 300] });
  const e = KZ.spawn('p1_scorpion', 760, 300, { hpMul: 1e6 });
  let legs2 = false,
    held = 0;
  run(60 * 8, () => {
    if (e.sb.phase === 'tunnel' && e.sb.legs === 2) legs2 = true;
    if (e.sb.phase === 'tunnel' && e.sb.hold > 0) held++;
    return e.sb.phase !== 'lock';
  });
  assert.ok(legs2, 'two legs planned');
  assert.ok(Math.abs(held / 60 - 0.35) < 0.05, `held ${held / 60} s`);
});

test('a hurt exposed scorpion replies with three shells that land on their marks and burst along the floor', async () => {
  const { KZ, G, run } = await arena({ diff: 'impossible' });
  const e = KZ.spawn('p1_scorpion', 700, 300, { hpMul: 1e6 });
  run(60 * 8, () => e.sb.phase !== 'exposed');
  KZ.damageEnemy(e, e.maxHp * 0.1, e.x, e.y);
  run(60, () => e.sb.phase !== 'reply');
  assert.equal(e.sb.phase, 'reply');
  run(40, () => KZ.p1shell.list.length === 0);
  const shells = KZ.p1shell.list.slice();
  assert.equal(shells.length, 3);
  const marks = shells.map((b) => b.p1shell.tx);
  const landed = [];
  run(120, () => {
    for (const b of shells) if (b.dead && !landed.includes(b)) landed.push(b);
    return landed.length < 3;
  });
  assert.equal(landed.length, 3);
  landed.forEach((b) =>
    assert.ok(
      marks.some((m) => Math.abs(b.x - m) < 6),
      `landed at ${b.x}, marks ${marks}`,
    ),
  );
  const floor = G.eb.filter((b) => Math.abs(b.y - (KZ.GROUND - 12)) < 4 && b.vy === 0);
  assert.ok(floor.some((b) => b.vx > 0) && floor.some((b) => b.vx < 0), 'floor shots both ways');
});

test('the carrier sows nothing at the cap of 4 mines, and its brood fills up to 5', async () => {
  const cases = [
    // mines alive before, carrier age, expected mines after 3 s (sowing) or after the brood
    ['4 alive: no seed', 4, 0, 4],
    ['3 alive: one seed at most', 3, 0, 4],
    ['3 alive, brood: adds 2', 3, 9.5, 5],
    ['5 alive, brood: none', 5, 9.5, 5],
  ];
  for (const [name, before, age, after] of cases) {
    const { KZ, G, run } = await arena({ ship: [60, 470] });
    for (let i = 0; i < before; i++) {
      const m = KZ.spawn('p1_mine', 1250, 100 + 50 * i, { small: true });
      m.hp = m.maxHp = 1e9;
      m.parked = true; // kept far from the ship, dormant
    }
    const e = KZ.spawn('p1_porteur', 800, 262, { hpMul: 1e6 });
    run(1);
    e.sb.phase = 'sow';
    e.sb.cd = 0;
    e.t = age;
    run(60 * 3, () => {
      for (const m of G.enemies) if (m.parked) m.x = 1250;
    });
    assert.equal(mines(G), after, name);
  }
});

test('a mine flinches from the first shot about to reach it, at most once per 1.1 s; shot dead it still rings 7', async () => {
  const { KZ, G, run } = await arena({ diff: 'impossible' });
  const m = KZ.spawn('p1_mine', 500, 270, { small: true });
  m.birth = { kx: 0, ky: 0 };
  run(60, () => m.sb.phase !== 'spiral');
  const dir = m.sb.dir,
    r = m.sb.r;
  G.pb.push(Object.assign(KZ.newShot(m.x - 60, m.y + 5, 10, 0, 0.001), { life: 1 }));
  run(1);
  assert.equal(m.sb.dir, -dir);
  assert.ok(m.sb.r > r + 50);
  G.pb.push(Object.assign(KZ.newShot(m.x - 60, m.y + 5, 10, 0, 0.001), { life: 1 }));
  run(1);
  assert.equal(m.sb.dir, -dir, 'no second flinch inside the cool-down');
  G.eb.length = 0;
  KZ.damageEnemy(m, 1e6, m.x, m.y);
  assert.equal(m.dead, true);
  assert.equal(G.eb.length, 7, 'its own ring, not the class ring of 10');
});

test('a plongeur feints only on its first attack and then dives for real on a new path', async () => {
  let feinted = 0;
  for (const seed of [1, 2, 3, 4, 5, 6, 7, 8]) {
    const { KZ, run } = await arena({ seed });
    const e = KZ.spawn('p1_plongeur', 900, 60, { hpMul: 1e6 });
    const seen = [];
    run(60 * 9, () => {
      const p = e.sb.phase;
      if (p === 'warning' && seen[seen.length - 1] !== (e.sb.feint ? 'feint' : 'dive'))
        seen.push(e.sb.feint ? 'feint' : 'dive');
      if (p === 'perch' && seen.length && seen[seen.length - 1] !== 'perch') seen.push('perch');
    });
    const first = seen.indexOf('feint');
    assert.ok(first <= 0, `seed ${seed}: a feint only first: ${seen}`);
    if (first === 0) {
      feinted++;
      assert.equal(seen[1], 'dive', `seed ${seed}: a real dive follows: ${seen}`);
    }
    assert.equal(seen.filter((s) => s === 'feint').length <= 1, true);
  }
  assert.ok(feinted > 0 && feinted < 8, `feints in ${feinted} of 8`);
});

test('every chapter-1 death throws its pieces, which fall and vanish; the pool never passes its cap', async () => {
  const { KZ, G, run } = await arena();
  for (const id of KZ.P1.IDS) {
    KZ.p1fx.clear();
    const e = KZ.P1.test.drop(id);
    run(5);
    KZ.P1.test.breakOne(e);
    const live = KZ.p1fx.pieces.filter((p) => p.on);
    assert.ok(live.length >= 2, `${id}: pieces thrown`);
    // thrown up at random speeds, they come down under gravity: half a second on, they sink
    run(30);
    const mid = live.map((p) => p.y);
    run(10);
    assert.ok(
      live.some((p, i) => p.on && p.y > mid[i]),
      `${id}: pieces fall`,
    );
    run(70);
    assert.equal(KZ.p1fx.count(), 0, `${id}: all gone after 1.6 s`);
    void G;
  }
  for (let i = 0; i < 12; i++) KZ.killEnemy(KZ.spawn('p1_gardien', 600, 200), true);
  assert.equal(KZ.p1fx.count(), KZ.p1fx.CAP.piece);
  assert.throws(() => KZ.P1.test.drop('kessa_jelly'), /not a chapter-1 creature/);
});

test('the signature layer: timers run their end only on a living creature; a fuse is armed once; overrides need a known type', async () => {
  const { KZ, run } = await arena();
  const e = KZ.spawn('p1_mine', 900, 100);
  let fired = 0;
  e.tl2 = { t: 0.1, max: 0.1, fn: () => fired++ };
  run(10);
  assert.equal(fired, 1);
  assert.equal(e.tl2, null);
  e.ch = { t: 0.1, max: 0.1, fn: () => fired++ };
  KZ.killEnemy(e, true);
  run(10);
  assert.equal(fired, 1, 'a dead creature runs nothing');
  const f = KZ.spawn('p1_porteur', 900, 100);
  assert.equal(KZ.armFuse(f, 0.6), true);
  assert.equal(KZ.armFuse(f, 5), false);
  assert.equal(f.fuse0, 0.6);
  assert.throws(() => KZ.overrideMove('nope', () => {}), /unknown type nope/);
  assert.equal(KZ.telegraph.danger(NaN, 3, 10), 0);
});

test('the autopilot sees the danger of a locked eruption, a marked shell and a winding-up charge', async () => {
  const { KZ, G, run } = await arena({ ship: [300, 470] });
  const e = KZ.spawn('p1_scorpion', 700, 300, { hpMul: 1e6 });
  run(60 * 8, () => e.sb.phase !== 'lock');
  const tx = e.tl2.tx;
  assert.ok(KZ.telegraph.danger(tx, KZ.GROUND - 20, 12) > 0, 'on the ring');
  assert.equal(KZ.telegraph.danger(tx, 100, 12), 0, 'high above it');
  KZ.p1shell.launch(800, 200, 400, 1);
  assert.ok(KZ.telegraph.danger(400, KZ.GROUND - 20, 12) > 0, 'under a shell');
  void G;
});

test('each creature is drawn by the rig when it answers, else as its own puppet whose anchors the brains then use', async () => {
  const { KZ, G, run } = await arena();
  const e = KZ.spawn('p1_porteur', 700, 262);
  run(2);
  const calls = [];
  for (const answer of [false, true, 'yes']) {
    KZ.rigDraw = (who, x, y, w, o) => {
      calls.push([who.type, x, y, w, typeof o.rot]);
      return answer;
    };
    G.clock += 1 / 60;
    const stamp = e.p1drawn;
    assert.equal(KZ.life.drawEnemy(e), true);
    // the puppet is solved (anchors refreshed) only when the rig did not answer with true
    assert.equal(e.p1drawn !== stamp, answer !== true, `rig answered ${answer}`);
  }
  assert.deepEqual(calls[0], ['p1_porteur', e.x, e.y, e.w, 'number']);
  // anchors of a puppet drawn this frame are used; stale ones fall back to the fractions
  G.clock += 1 / 60;
  KZ.rigDraw = () => false;
  KZ.life.drawEnemy(e);
  const fresh = KZ.P1.point(e, 'mz');
  assert.deepEqual([fresh.x, fresh.y], [e.p1pts.mz.x, e.p1pts.mz.y]);
  G.clock += 1;
  const old = KZ.P1.point(e, 'mz');
  const [fx, fy] = KZ.P1.POINTS.p1_porteur.mz;
  assert.ok(
    Math.abs(old.x - (e.x + (fx - 0.5) * e.w)) < 1e-9 &&
      Math.abs(old.y - (e.y + (fy - 0.5) * e.w * KZ.P1.aspect(e))) < 1e-9,
  );
  // a rig that throws is logged and the puppet draws instead
  KZ.rigDraw = () => {
    throw new Error('atlas missing');
  };
  G.clock += 1 / 60;
  const stamp = e.p1drawn;
  assert.equal(KZ.life.drawEnemy(e), true);
  assert.notEqual(e.p1drawn, stamp);
  // every other creature is left to the engine's own drawing
  assert.equal(KZ.life.drawEnemy(KZ.spawn('kessa_jelly', 600, 200)), false);
});

test('the seven puppets are cut in the one shared palette; each joint keeps its spring', async () => {
  const { KZ } = await arena();
  const pal = new Set(Object.values(KZ.p1rim.PAL));
  for (const id of KZ.P1.IDS) {
    const art = KZ.P1_ART[id];
    assert.ok(art && art.P && typeof art.animate === 'function', `${id}: pieces and motion`);
    for (const [name, part] of Object.entries(art.P.parts))
      for (const cel of part.cels || []) assert.ok(pal.has(cel.c), `${id} ${name}: ${cel.c} is not in the palette`);
  }
  // a joint's spring is made once and kept (its motion carries over from frame to frame)
  const a = { sp: {} };
  const s = KZ.p1rim.spring(a, 'tail', 'tail');
  assert.equal(KZ.p1rim.spring(a, 'tail', 'tail'), s);
});
