// Le Sourcier on the shipped page: phases that damage cannot skip, the transition's reduced
// damage, the steam that needs a cistern, the director's limits (one thing at a time in
// phase 1; in phase 3 at most two arena attacks, never two of one space class, never two
// heavy ones; mercy after a hit), the ultimate's cold shelters, and his doors.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bossSandbox, bossUntil, bossFrames, entered, watchHits } from './boss-kit.mjs';

async function sourcier(o = {}) {
  const { sb, KZ, G } = await bossSandbox(o);
  const b = KZ.startBoss('sourcier', {});
  entered(KZ, G);
  const part = (n) => b.parts.find((q) => q.name === n);
  return { sb, KZ, G, b, part, S: KZ.sourcier };
}
// Moves him straight to a phase as his transitions would.
function toPhase(b, S, ph) {
  b.phase = ph;
  b.hp = (ph === 3 ? 0.3 : 0.6) * b.maxHp;
  for (const a of S.ATTACKS) b.s.cd[a.id] = 0;
  if (ph >= 2) {
    b.parts.find((q) => q.name === 'grille').alive = false;
    b.s.wellsHot = true;
  }
  if (ph === 3) b.s.drill = 1;
}

test('a huge hit in phase 1 stops at 65.5 %; the transition runs and hits count 0.35 in it', async () => {
  const { KZ, G, b, part } = await sourcier();
  b.fair.active = 1e4; // the floor line out of the way
  KZ.bossDamagePart(part('hull'), 1e9, 0, 0);
  assert.equal(b.hp, 0.655 * b.maxHp);
  assert.equal(b.phase, 1);
  bossFrames(KZ, G, 1);
  assert.equal(b.s.trans && b.s.trans.id, 1, 'IL PERCE LE SOL');
  const before = b.hp;
  b.hp = 0.66 * b.maxHp; // room under the phase floor to measure the share
  const hp = b.hp;
  KZ.bossDamagePart(part('hull'), 100, 0, 0);
  assert.ok(Math.abs(hp - b.hp - 100 * part('hull').mult * 0.35 * KZ.bossFairMul()) < 1e-6);
  assert.ok(before <= hp);
  bossUntil(KZ, G, () => b.phase === 2);
  assert.equal(part('grille').alive, false, 'the grille is blown off');
  // in phase 2 the floor is 32.5 %
  KZ.bossDamagePart(part('hull'), 1e9, 0, 0);
  assert.equal(b.hp, 0.325 * b.maxHp);
  bossUntil(KZ, G, () => b.phase === 3);
  assert.ok(b.s.drill >= 1, 'the drill-head is deployed');
  // in phase 3 the killing blow goes through the framework
  KZ.bossDamagePart(part('hull'), 1e9, 0, 0);
  assert.ok(b.dead);
  bossUntil(KZ, G, () => !G.boss, 60 * 10);
  assert.equal(G.bossDown, true);
});

test('his doors: the heart only behind a broken grille, breakable parts first, a piercing shot never twice', async () => {
  const { KZ, b, part } = await sourcier();
  b.fair.active = 1e4; // the floor line out of the way
  const heart = part('heart');
  assert.equal(KZ.bossNearestPart(heart.x, heart.y, 5).name, 'grille');
  const shot = { x: heart.x, y: heart.y, r: 5, dmg: 10, hit: new Set() };
  assert.equal(KZ.bossBulletHit(shot), true);
  assert.ok(shot.hit.has(part('grille')));
  const g = part('grille').hp;
  assert.equal(KZ.bossBulletHit(shot), true, 'the hull behind it');
  assert.equal(part('grille').hp, g, 'not the grille again');
  assert.ok(!shot.hit.has(heart), 'the heart is behind the grille');
  KZ.bossDamagePart(part('grille'), 1e6, 0, 0);
  assert.equal(part('grille').alive, false);
  assert.equal(b.hp, 0.655 * b.maxHp, "half of a breakable part's damage reaches him, down to the phase floor");
  b.hp = b.maxHp;
  const hp = b.hp;
  KZ.bossBulletHit({ x: heart.x, y: heart.y, r: 5, dmg: 10, hit: new Set() });
  assert.ok(Math.abs(hp - b.hp - 17 * KZ.bossFairMul()) < 1e-6, 'the heart × 1.7');
});

test('broken cisterns stop the steam', async () => {
  const { KZ, G, b, part, S } = await sourcier();
  const steam = S.ATTACKS.find((a) => a.id === 'steam');
  b.s.cd.steam = 0;
  assert.equal(S.canStart(b, steam), true);
  KZ.bossDamagePart(part('cisternA'), 1e6, 0, 0);
  assert.equal(S.canStart(b, steam), true, 'one cistern left');
  KZ.bossDamagePart(part('cisternB'), 1e6, 0, 0);
  assert.equal(S.canStart(b, steam), false);
  watchHits(KZ, G);
  Object.assign(G.p, { x: 150, y: 280 });
  let seen = false;
  for (let i = 0; i < 60 * 60; i++) {
    bossFrames(KZ, G, 1);
    if (b.s.arena.some((r) => r.def.id === 'steam')) seen = true;
  }
  assert.equal(seen, false);
});

test('the director keeps his limits in phase 1 and phase 3, and holds back after a hit', async () => {
  for (const ph of [1, 3]) {
    const { KZ, G, b, S } = await sourcier({ seed: 11 + ph });
    if (ph === 3) toPhase(b, S, 3);
    b.fair.active = -1e4;
    const hits = watchHits(KZ, G);
    const kinds = new Set();
    for (let i = 0; i < 60 * 90; i++) {
      // the ship wanders over the left of the arena
      G.p.x = 120 + 200 * (1 + Math.sin(i / 97));
      G.p.y = 270 + 180 * Math.sin(i / 61);
      G.p.lastHit = hits.length ? hits[hits.length - 1].t : -9;
      const was = [b.s.body, ...b.s.arena].filter(Boolean);
      bossFrames(KZ, G, 1);
      const run = [b.s.body, ...b.s.arena].filter(Boolean);
      const started = run.filter((r) => !was.includes(r));
      if (started.length) assert.ok(G.clock - G.p.lastHit >= 1.0 - 1e-9, `phase ${ph}: started during mercy`);
      for (const r of run) kinds.add(r.def.id);
      if (ph === 1) assert.ok(run.length <= 1, 'phase 1: one thing at a time');
      else {
        assert.ok(b.s.arena.length <= 2);
        const spaces = run.map((r) => r.def.space);
        assert.equal(new Set(spaces).size, spaces.length, 'one attack per space class');
        assert.ok(run.filter((r) => r.def.heavy).length <= 1, 'one heavy attack');
      }
      if (b.phase !== ph) break;
    }
    assert.ok(kinds.size >= (ph === 1 ? 4 : 6), `phase ${ph} played ${[...kinds].join(', ')}`);
  }
});

test('the ultimate: a ship in the cold shelters is never hit; one outside is', async () => {
  for (const stay of [true, false]) {
    const { KZ, G, b, S } = await sourcier({ seed: 5 });
    toPhase(b, S, 3);
    b.s.p3 = 43;
    const hits = watchHits(KZ, G);
    bossUntil(KZ, G, () => b.s.ult);
    hits.length = 0;
    while (b.s.ult) {
      const u = b.s.ult;
      const live = u.burn.find((w) => w.t <= 0.55);
      const pair = live ? live.pair : S.shelters(u, Math.min(2, u.waves));
      G.p.x = stay ? S.WELLS[pair[0]] : S.WELLS[pair[0]] + 100;
      G.p.y = 300;
      bossFrames(KZ, G, 1);
    }
    const ult = hits.filter((h) => h.dmg === S.TUNE.ultimate);
    if (stay) assert.equal(ult.length, 0);
    else assert.equal(ult.length, 3, 'one hit per wave');
    assert.ok(b.s.stagger > 0 && b.s.heartOpen, 'the stagger follows');
  }
});
