// Scripted rounds: registration and its checks, which rounds play a script, gates and their
// time-outs, the spawn cap, banners, formations scaled by density, hazard telegraphs, the
// end of a round (end wait, grace, safety net), the pattern emitter's cap, the danger score,
// the hit counters, the ?rounds= start, and Kessa's three rounds played to their end.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { combatSandbox, beginRound, steps } from './combat-kit.mjs';
import { gameSandbox, recordingContext } from '../lib/sandbox.mjs';

const STEP = 1 / 60;
// A creature that neither moves, nor attacks, nor dies of its own.
function freeze(e) {
  e.d = Object.assign({}, e.d, { ai: 'none', nocontact: true });
  e.hp = e.maxHp = 1e9;
  return e;
}
// A sandbox on world 1 (which has no script of its own) playing the test's definition as
// its round 0; `def` may refer to the sandbox through a function.
async function scripted(def, opts = {}) {
  const box = await combatSandbox({ world: 1, round: 0, ...opts });
  const { KZ, G } = box;
  G.godmode = true;
  const d = typeof def === 'function' ? def(box) : def;
  const problems = KZ.rounds.register('ferraille', 0, d);
  beginRound(KZ, G);
  assert.ok(G.rd, 'the round plays its script');
  return { ...box, problems };
}
const mons3 = { mon: ['p1_skimmer', 'p1_libellule', 'p1_plongeur'], n: 1 };
// A last beat that keeps the round open.
const hold = { after: () => false, timeout: 1e4 };
const plain = (v) => JSON.parse(JSON.stringify(v));

test('registration: a bad index is refused, every problem of a definition is reported', async () => {
  const { sb, KZ } = await combatSandbox();
  assert.equal(KZ.rounds.register('kessa', 3, { beats: [] }), null);
  assert.match(sb.logs.error.join('\n'), /round index must be 0\.\.2/);
  const problems = KZ.rounds.register('nowhere', 1, {
    beats: [
      { at: 1, mon: 'p1_skimmer', form: 'zigzag' },
      { mon: 'nobody' },
      { in: 1, mon: 'p1_skimmer', shots: ['fan3', 'nope'] },
      { in: 1, hazard: 'flood' },
      { in: 1, fire: 'confetti' },
    ],
  });
  assert.deepEqual(plain(problems), [
    'unknown planet nowhere',
    'beat 1: unknown form zigzag',
    'beat 2: no trigger (at / in / after)',
    'beat 2: unknown monster nobody',
    'beat 3: unknown pattern nope',
    'beat 4: unknown hazard flood',
    'beat 5: unknown pattern confetti',
    'only 1 monster types (aim for 4-6)',
  ]);
  assert.ok(sb.logs.warn.some((w) => w.startsWith('[rounds] nowhere:1')));
  assert.ok(KZ.rounds.defOf('nowhere', 1), 'registered all the same');
  // `wait` is shorthand for `in` (a number) or `after` (a word)
  KZ.rounds.register('ferraille', 2, { beats: [{ at: 0 }, { wait: 2 }, { wait: 'allDead' }] });
  const b = KZ.rounds.defOf('ferraille', 2).beats;
  assert.deepEqual([b[1].in, b[2].after], [2, 'allDead']);
});

test("Kessa's scripts place only chapter-1 creatures, and register without a problem", async () => {
  const { sb, KZ } = await combatSandbox();
  const pool = new Set(KZ.PLANETS[0].pool.map(([id]) => id));
  const table = [
    [0, ['p1_skimmer', 'p1_libellule', 'p1_plongeur']],
    [1, ['p1_gardien', 'p1_libellule', 'p1_skimmer', 'p1_plongeur']],
    [2, ['p1_scorpion', 'p1_libellule', 'p1_porteur', 'p1_skimmer', 'p1_plongeur', 'p1_gardien']],
  ];
  for (const [r, types] of table) {
    const def = KZ.rounds.defOf('kessa', r);
    assert.ok(def, `kessa:${r}`);
    const used = new Set(def.beats.flatMap((b) => (b.mon === undefined ? [] : [].concat(b.mon))));
    assert.deepEqual([...used].sort(), [...types].sort(), `kessa:${r} types`);
    for (const id of used) {
      assert.ok(KZ.ENEMIES[id], `${id} is in the catalogue`);
      assert.ok(pool.has(id), `${id} belongs to Kessa`);
    }
    assert.deepEqual(plain(KZ.rounds.validate('kessa', def)), [], `kessa:${r}`);
    assert.ok(!def.beats.some((b) => b.shots), 'no chapter-1 beat gives bullet patterns');
  }
  assert.ok(!sb.logs.warn.some((w) => w.includes('[rounds] kessa')));
  const rows = plain(KZ.rounds.list()).filter((row) => row.id.startsWith('kessa:'));
  assert.deepEqual(
    rows.map((row) => [row.id, row.types, row.hazards]),
    [
      ['kessa:0', 3, ''],
      ['kessa:1', 4, ''],
      ['kessa:2', 6, 'geysers'],
    ],
  );
  assert.ok(
    rows.every((row) => row.monsters === row.declared),
    'NORMAL keeps the declared counts',
  );
});

test('which rounds play a script', async () => {
  const table = [
    // [what, sandbox options, set-up, scripted]
    ['kessa round 1', { round: 0 }, null, true],
    ['kessa round 3', { round: 2 }, null, true],
    ['the boss round', { round: 4 }, null, false],
    ['round 4 (no script)', { round: 3 }, null, false],
    ['a world without scripts', { world: 2, round: 0 }, null, false],
    ['?rounds=0', { url: '?rounds=0' }, null, false],
    ['the autopilot, as a player would', {}, (KZ, G) => (G.bot.active = true), true],
    ['the autopilot with ?rounds=0', { url: '?rounds=0' }, (KZ, G) => (G.bot.active = true), false],
    ['an online host', {}, (KZ) => (KZ.net = Object.assign(KZ.net || {}, { role: 'host' })), false],
  ];
  for (const [what, opts, setup, want] of table) {
    const { KZ, G } = await combatSandbox(opts);
    if (setup) setup(KZ, G);
    beginRound(KZ, G);
    assert.equal(!!G.rd, want, what);
    assert.equal(!!G.wave.scripted, want, what);
    if (want) assert.ok(G.wave.next >= 1e9 && G.wave.xt >= 1e9, `${what}: the random spawner is muted`);
  }
});

test('gates: a gate that never holds fires at its time-out; a gate failing during its delay restarts it', async () => {
  const fired = [];
  let hold = false;
  const { KZ, G } = await scripted({
    cap: 10,
    target: 100,
    beats: [
      { at: 1, fn: (rd) => fired.push(['first', rd.t]) },
      { after: () => false, fn: (rd) => fired.push(['default time-out', rd.t]) },
      { after: () => false, timeout: 4, fn: (rd) => fired.push(['own time-out', rd.t]) },
      { after: () => hold, delay: 1, timeout: 60, fn: (rd) => fired.push(['gate', rd.t]) },
      { in: 0.5, ...mons3 },
    ],
  });
  const at = (name) => (fired.find(([n]) => n === name) || [])[1];
  steps(KZ, G, Math.round(31 * 60));
  assert.ok(Math.abs(at('default time-out') - 26) < 0.05, `25 s after the first: ${at('default time-out')}`);
  assert.ok(Math.abs(at('own time-out') - 30) < 0.05, `its own 4 s: ${at('own time-out')}`);
  hold = true;
  steps(KZ, G, 36); // 0.6 s of holding
  hold = false;
  steps(KZ, G, 6);
  hold = true;
  const t0 = G.rd.t;
  steps(KZ, G, 90);
  assert.ok(
    Math.abs(at('gate') - (t0 + 1)) < 0.05,
    `the whole delay again after the break: ${at('gate')} vs ${t0 + 1}`,
  );
});

test('gate words count the queue and what is busy', async () => {
  const fired = [];
  const { KZ, G } = await scripted({
    cap: 10,
    target: 100,
    beats: [
      { at: 0, mon: 'p1_skimmer', n: 3, fixed: true, form: 'line', every: 2 },
      { after: 'aliveBelow:3', timeout: 90, fn: (rd) => fired.push(['aliveBelow', rd.t]) },
      { in: 0, hazard: 'dustVeil', dur: 2 },
      { after: 'hazardsDone', timeout: 90, fn: (rd) => fired.push(['hazardsDone', rd.t]) },
      { after: 'allDead', timeout: 90, fn: (rd) => fired.push(['allDead', rd.t]) },
      { in: 0, ...mons3 },
    ],
  });
  steps(KZ, G, 60);
  assert.equal(fired.length, 0, 'queued creatures count as alive');
  // One creature goes: with the two still queued, fewer than three are left. The others are
  // frozen as they arrive, so none flies off and changes the count.
  for (const e of G.enemies) KZ.killEnemy(e);
  for (let i = 0; i < 60 * 5; i++) {
    for (const e of G.enemies) if (e.d.ai !== 'none') freeze(e);
    steps(KZ, G, 1);
  }
  assert.ok(
    fired.some(([n]) => n === 'hazardsDone'),
    JSON.stringify(fired),
  );
  assert.ok(!fired.some(([n]) => n === 'allDead'));
  for (const e of G.enemies) KZ.killEnemy(e);
  steps(KZ, G, 2);
  assert.ok(fired.some(([n]) => n === 'allDead'));
});

test('at the cap a due spawn waits and is never dropped; the round cannot end with a queue', async () => {
  const { KZ, G } = await scripted({
    cap: 2,
    target: 300,
    beats: [{ at: 0, mon: ['p1_skimmer', 'p1_libellule', 'p1_plongeur'], n: 6, fixed: true, form: 'line', every: 0.1 }],
  });
  for (let i = 0; i < 60 * 20; i++) {
    steps(KZ, G, 1);
    for (const e of G.enemies) if (!e.rs && e.d.ai !== 'none') freeze(e);
    assert.ok(G.enemies.filter((e) => !e.dead).length <= 2, 'never above the cap');
  }
  assert.equal(G.rd.queue.length, 4, 'four wait their turn');
  assert.equal(G.rounds.length, 0, 'not over while the queue holds entries (beyond the grace)');
  const order = [];
  while (G.rd && G.rd.queue.length) {
    for (const e of G.enemies) {
      order.push(e.type);
      KZ.killEnemy(e);
    }
    steps(KZ, G, 2);
    for (const e of G.enemies) freeze(e);
  }
  for (const e of G.enemies) order.push(e.type);
  assert.equal(KZ.rounds.stats.spawned, 6);
  assert.deepEqual(order, ['p1_skimmer', 'p1_libellule', 'p1_plongeur', 'p1_skimmer', 'p1_libellule', 'p1_plongeur']);
});

test('banners never overlap: each starts 0.15 s before the previous one ends, foreign ones included', async () => {
  const { KZ, G } = await scripted(({ KZ }) => ({
    name: 'TITRE',
    sub: 'sous-titre',
    target: 100,
    beats: [{ at: 1.0, say: 'UN', sayDur: 2 }, { in: 0.1, say: 'DEUX' }, { in: 0.1, say: 'TROIS', sayDur: 1 }, hold],
  }));
  const shown = [];
  const ui = KZ.ui;
  const prev = ui.banner;
  ui.banner = function (s, col, dur, sub) {
    shown.push({ s, t: G.rd ? G.rd.real : -1, dur });
    return prev.call(this, s, col, dur, sub);
  };
  ui.banners.length = 0;
  ui.banner('AUTRE', '#fff', 1.6); // another module's banner at the round start
  steps(KZ, G, 60 * 12);
  const ours = shown.filter((b) => b.s !== 'AUTRE');
  assert.deepEqual(
    ours.map((b) => b.s),
    ['TITRE', 'UN', 'DEUX', 'TROIS'],
  );
  assert.ok(Math.abs(ours[0].t - (1.6 - 0.15)) < 0.02, `the intro waits for the other banner: ${ours[0].t}`);
  for (let i = 1; i < ours.length; i++) {
    const a = ours[i - 1],
      b = ours[i];
    const gap = i === 1 ? Math.max(2.3, a.dur - 0.15) : a.dur - 0.15;
    assert.ok(Math.abs(b.t - (a.t + gap)) < 0.02, `${b.s} at ${b.t}, ${a.s} at ${a.t}`);
  }
});

test('counts scale by density unless fixed; a mixed ground ambush scatters', async () => {
  const table = [
    // [difficulty, n, fixed, spawned]
    ['facile', 6, false, 5],
    ['normal', 6, false, 6],
    ['facile', 6, true, 6],
    ['impossible', 3, true, 3],
  ];
  for (const [diff, n, fixed, want] of table) {
    const { KZ, G } = await scripted(
      {
        cap: 99,
        target: 100,
        beats: [{ at: 0, mon: ['p1_skimmer', 'p1_libellule', 'p1_plongeur'], n, fixed, form: 'column' }, { in: 0.1 }],
      },
      { diff },
    );
    steps(KZ, G, 30);
    assert.equal(KZ.rounds.stats.spawned, want, `${diff} n ${n}${fixed ? ' fixed' : ''}`);
  }
  const { KZ, G } = await scripted({ target: 100, beats: [{ at: 0, ...mons3 }, hold] });
  const ambush = (mon) => {
    G.rd.queue.length = 0;
    KZ.rounds.fireBeat(G.rd, { mon, n: 2, fixed: true, form: 'ambushGround' });
    return plain(G.rd.queue.map((s) => !!s.ent.ground));
  };
  assert.deepEqual(ambush(['p1_scorpion', 'p1_skimmer']), [false, false], 'mixed: scattered');
  assert.deepEqual(ambush('p1_scorpion'), [true, true], 'all ground: out of the floor');
});

test('hazard telegraphs are clamped to 0.8-1.25 s after the telegraph factor', async () => {
  const { KZ, G } = await scripted({ target: 100, beats: [{ at: 0, ...mons3 }] });
  const rd = G.rd; // world 1, round 0: tl = 1.12 - 0.3 × 0.23
  assert.ok(Math.abs(rd.tl - (1.12 - 0.3 * KZ.rounds.pressure(1, 0))) < 1e-9);
  const table = [
    [{ hazard: 'boulders', tele: 3 }, 1.25],
    [{ hazard: 'boulders', tele: 0.2 }, 0.8],
    [{ hazard: 'geysers' }, 1.0 * rd.tl],
    [{ hazard: 'lavaRise' }, Math.min(1.25, 1.2 * rd.tl)],
    [{ hazard: 'dustVeil', tele: 0.6 }, 0.8],
  ];
  for (const [beat, want] of table) {
    const h = KZ.rounds.fireHazard(rd, beat);
    assert.ok(Math.abs(h.tele - want) < 1e-9, `${JSON.stringify(beat)}: ${h.tele} vs ${want}`);
  }
});

test('the end of a round: end wait, straggler grace and safety net', async () => {
  const table = [
    // [what, definition beats, after the set-up, finishes within [lo, hi] s of the round]
    ['nothing alive, nothing busy', [{ at: 0, fn() {} }], null, [0, 0.1]],
    ['nothing alive, a long hazard', [{ at: 0, hazard: 'dustVeil', dur: 30 }], null, [3.9, 4.1]],
    ['a straggler', [{ at: 0, mon: 'p1_skimmer', n: 1, fixed: true }], 'freeze', [12, 12.6]],
    [
      'a gate that never opens',
      [
        { at: 0, fn() {} },
        { after: () => false, timeout: 1e4 },
      ],
      null,
      [61.9, 62.1],
    ],
  ];
  for (const [what, beats, setup, [lo, hi]] of table) {
    const { KZ, G } = await scripted({
      target: 10,
      beats: beats.concat([{ in: 1e4, ...mons3 }]).slice(0, beats.length),
    });
    let t = 0;
    while (G.rounds.length === 0 && t < 100) {
      steps(KZ, G, 1);
      t += STEP;
      if (setup === 'freeze') for (const e of G.enemies) if (e.d.ai !== 'none') freeze(e);
    }
    const d = KZ.rounds.history.at(-1).duration;
    assert.ok(d >= lo && d <= hi, `${what}: finished at ${d}`);
    assert.equal(G.rounds.length, 1, `${what}: closed once`);
    assert.equal(G.rd, null);
  }
});

test('bad beats are skipped, a failing code beat is reported, and the round goes on', async () => {
  const { sb, KZ, G } = await scripted({
    target: 20,
    beats: [
      { at: 0.5, fn: () => null.boom },
      { in: 0.1, hazard: 'flood' },
      { in: 0.1, fire: 'confetti' },
      { in: 0.1, mon: ['nobody', 'p1_skimmer'], n: 2, fixed: true, form: 'zigzag' },
      { in: 0.1, mon: 'p1_libellule', shots: ['nope', 'fan3'], n: 1, fixed: true },
    ],
  });
  G.autofire = false; // the ship holds its fire: every creature that came is still there to count
  steps(KZ, G, 60 * 2);
  assert.ok(
    sb.logs.error.some((e) => e.startsWith('[rounds] fn')),
    'the code beat is reported',
  );
  assert.deepEqual(
    plain(G.enemies.map((e) => e.type)).sort(),
    ['p1_libellule', 'p1_skimmer', 'p1_skimmer'],
    'the known creatures came',
  );
  const lib = G.enemies.find((e) => e.type === 'p1_libellule');
  assert.deepEqual(plain(lib.rs.em.map((m) => m.id)), ['fan3'], 'the unknown pattern is dropped');
  assert.equal(G.rd.hazards.length + G.rd.stages.length, 0);
  for (const e of G.enemies) KZ.killEnemy(e);
  steps(KZ, G, 60 * 5);
  assert.equal(G.rounds.length, 1, 'and it ends');
});

test('a timed challenge runs the script 1.4 times as fast', async () => {
  const { KZ, G } = await combatSandbox({ world: 1 });
  KZ.routes = { state: () => ({ cur: { type: 'challenge', ch: 'chrono' } }) };
  KZ.rounds.register('ferraille', 0, { target: 100, beats: [{ at: 0, ...mons3 }, hold] });
  G.godmode = true;
  beginRound(KZ, G);
  steps(KZ, G, 60);
  assert.ok(Math.abs(G.rd.t - 1.4) < 1e-6 && Math.abs(G.rd.real - 1) < 1e-6, `${G.rd.t} / ${G.rd.real}`);
});

test('no round closes over a dead ship', async () => {
  const { KZ, G } = await scripted({ target: 10, beats: [{ at: 0, fn() {} }] });
  G.godmode = false;
  G.p.inv = 0;
  G.p.hp = 1;
  KZ.hurtPlayer(50);
  assert.equal(G.p.dead, true);
  steps(KZ, G, 60);
  assert.equal(G.rounds.length, 0);
});

test('every pattern winds up, previews and fires; the emitter refuses bullets at the cap', async () => {
  const { sb, KZ, G } = await scripted({ target: 100, beats: [{ at: 0, ...mons3 }, hold] });
  const ctx = recordingContext({ width: 960, height: 540 });
  const rd = G.rd;
  for (const id of Object.keys(KZ.rounds.patterns)) {
    G.eb.length = 0;
    const pat = KZ.rounds.patterns[id];
    const c = KZ.rounds.makeCtx(rd, null, {}, KZ.W - 40, 200);
    if (pat.begin) pat.begin(c);
    c.u = 0.5;
    pat.preview(ctx, c, 0.5);
    pat.fire(c);
    steps(KZ, G, 60 * 2);
    assert.ok(G.eb.length > 0 || rd.runs.length > 0 || KZ.rounds.stats.bullets > 0, `${id} fired`);
    assert.ok(pat.windup > 0 && pat.period > 0, id);
  }
  assert.deepEqual(sb.logs.error, []);
  G.eb.length = 0;
  for (let i = 0; i < KZ.rounds.CAP; i++) KZ.eb(900, 100, 0, 0, { keep: true, life: 99 });
  assert.equal(KZ.rounds.emit(900, 100, -100, 0), null, 'refused at the cap');
  G.eb[0].dead = true;
  assert.ok(KZ.rounds.emit(900, 100, -100, 0), 'room again');
  // counts follow k, and stay whole
  const c = KZ.rounds.makeCtx(rd, null, { k: 0.5 }, 900, 200);
  assert.deepEqual([c.count(3), c.count(1), c.count(10)], [2, 1, 5]);
});

test('every hazard warns, acts, ends and draws; hits go through hurtPlayer with its source', async () => {
  const { sb, KZ, G } = await scripted({ target: 100, beats: [{ at: 0, ...mons3 }, hold] });
  const srcs = new Set();
  const prev = KZ.hurtPlayer;
  KZ.hurtPlayer = (dmg, src, ship) => {
    srcs.add(src);
    return prev(dmg, src, ship);
  };
  for (const id of Object.keys(KZ.rounds.hazards)) {
    G.rd.hazards.length = 0;
    const h = KZ.rounds.fireHazard(G.rd, { hazard: id });
    let t = 0;
    while (!h.done && t < 30) {
      // the ship sits on the floor under the first column it was warned of
      G.p.x = (h.rocks && h.rocks[0].x) || (h.cracks && h.cracks[0].x) || (h.xs && h.xs[0]) || G.p.x;
      // (for the lasers, the burning lane nearest the middle, well inside the ship's reach)
      const burning = id === 'laserLanes' ? h.pos.filter((_, i) => !h.safe.has(i)) : [];
      G.p.y = burning.length ? burning.reduce((a, b) => (Math.abs(b - 270) < Math.abs(a - 270) ? b : a)) : 470;
      G.p.inv = 0;
      steps(KZ, G, 1);
      t += STEP;
      KZ.rounds.drawBack();
      KZ.rounds.drawOver();
    }
    assert.ok(h.done, `${id} ends (${t.toFixed(1)} s)`);
    assert.ok(t >= h.tele, `${id} warns first`);
  }
  for (const s of ['hazard', 'fire', 'bolt', 'beam']) assert.ok(srcs.has(s), `a ${s} hit`);
  assert.deepEqual(sb.logs.error, []);
});

test('the danger score: hazards, pattern wind-ups and active rays', async () => {
  const { KZ, G } = await scripted({ target: 100, beats: [{ at: 0, ...mons3 }, hold] });
  const rd = G.rd;
  assert.equal(KZ.rounds.danger(300, 300, 18), 0, 'nothing yet');
  const h = KZ.rounds.fireHazard(rd, { hazard: 'geysers', n: 1 });
  const x = h.cracks[0].x;
  assert.ok(KZ.rounds.danger(x, 440, 18) > 0, 'over a crack');
  assert.equal(KZ.rounds.danger(x, 60, 18), 0, 'high above it');
  rd.hazards.length = 0;
  rd.stages.push({
    pat: KZ.rounds.patterns.rain,
    wind: 1,
    max: 1,
    ctx: Object.assign(KZ.rounds.makeCtx(rd, null, {}, 900, 100), { cols: [400] }),
    left: 1,
    wait: 0,
  });
  assert.equal(KZ.rounds.danger(420, 300, 18), 700, 'within 34 px of a rain column');
  assert.equal(KZ.rounds.danger(440, 300, 18), 0);
  rd.stages.length = 0;
  rd.runs.push({ t: 0, beam: { x: 900, y: 200, a: Math.PI, len: 1200 } });
  assert.equal(KZ.rounds.danger(500, 240, 18), 1500, 'within 46 px of an active ray');
  assert.equal(KZ.rounds.danger(500, 250, 18), 0);
  G.rd = null;
  assert.equal(KZ.rounds.danger(500, 200, 18), 0, 'no round, no danger');
});

test('hit counters: one per 0.4 s, even in god mode, with the potential damage', async () => {
  const { KZ, G } = await scripted({ target: 100, beats: [{ at: 0, ...mons3 }, hold] });
  G.p.inv = 0;
  for (let i = 0; i < 60; i++) {
    KZ.hurtPlayer(10, 'hazard');
    steps(KZ, G, 1);
  }
  const st = KZ.rounds.stats;
  assert.equal(st.hits, 3, 'a second of hits every step counts 3 (0, 0.4, 0.8 s)');
  // (away from a boss, the fairness layer weighs every hit before it reaches the counters)
  const d = G.diff.dmg * KZ.pressure().dmg * (G.boss ? 1 : KZ.MONSTER_HURT || 1);
  assert.ok(Math.abs(st.potential - 30 * d) < 1e-9, `${st.potential} vs ${30 * d}`);
});

test('?rounds=<world>:<n> starts a new game in that round; an unknown world starts nothing', async () => {
  const sb = await gameSandbox({ url: '?rounds=kessa:3&god=1&money=500' });
  const G = sb.KZ.G;
  await sb.until(() => G.state === 'play', 50);
  assert.equal(G.round, 2);
  assert.equal(G.godmode, true);
  assert.equal(G.money, 500);
  assert.ok(G.rd && G.rd.def.name === 'LE RAID DES PILLARDS');
  const bad = await combatSandbox({ url: '?rounds=atlantis:1' });
  assert.ok(bad.sb.logs.error.some((e) => e.includes('?rounds: unknown planet atlantis')));
  assert.equal(bad.sb.window.__kz.rounds.length, 0);
});

test("Kessa's three rounds play to their end with only their own creatures", async () => {
  for (const r of [0, 1, 2]) {
    const { sb, KZ, G } = await combatSandbox({ round: r, seed: 11 + r });
    G.godmode = true;
    beginRound(KZ, G);
    const def = G.rd.def;
    let t = 0;
    while (G.rounds.length === 0 && t < 200) {
      steps(KZ, G, 1);
      t += STEP;
      // a quick gun: whatever has crossed a third of the screen dies
      if (Math.round(t * 60) % 30 === 0) for (const e of G.enemies) if (e.x < KZ.W * 0.66) KZ.killEnemy(e);
      for (const e of G.enemies) assert.ok(e.type.startsWith('p1_') || e.boss, e.type);
    }
    const st = KZ.rounds.history.at(-1);
    assert.equal(st.done, true, `${def.name}: every beat fired`);
    assert.ok(st.duration < 2.2 * def.target + 40, `${def.name} in ${st.duration} s`);
    assert.equal(G.rounds.length, 1);
    assert.deepEqual(sb.logs.error, []);
  }
});
