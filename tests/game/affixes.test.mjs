// Elite traits: which traits an elite may draw (its kind's exclusion, the world, how many),
// what they pay, and what each does in play: the sphere soaks first, the split happens
// once, regeneration waits 2 s, vampires feed only on real hull loss, the magnet bends
// nearby shots, the announced ring leaves its gap; the `affix=` switch and its bad input;
// the first meeting's banner and the trait-kill counter only in real play.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import vm from 'node:vm';
import { gameSandbox } from '../lib/sandbox.mjs';
import { step } from './weapons-kit.mjs';

const setRandom = (sb, f) => vm.runInContext('(f) => { Math.random = f; }', sb.context)(f);

async function field({ world = 0, url = '', diff = 'normal', seed = 5 } = {}) {
  const sb = await gameSandbox({ seed, url });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ, G } = sb;
  KZ.input.usingMouse = false;
  KZ.newGame(diff);
  G.state = 'play';
  G.autofire = false; // the ship holds its fire: only the test hurts creatures
  G.planetIdx = world;
  G.planet = KZ.PLANETS[world];
  G.enemies.length = 0;
  G.eb.length = 0;
  Object.assign(G.p, { x: 160, y: 270, inv: 0 });
  return { sb, KZ, G, frame: 0 };
}
// A plain creature (no roll makes it an elite) that stays where it is put and does not shoot.
function still(w, x, y, o = {}) {
  const random = vm.runInContext('Math.random', w.sb.context);
  setRandom(w.sb, () => 0.999);
  const e = w.KZ.spawn('kessa_jelly', x, y);
  setRandom(w.sb, random);
  e.d = Object.assign({}, e.d, { ai: 'still', ground: false });
  Object.assign(e, { x, y, by: y, fireT: 1e9 }, o);
  return e;
}
function elite(w, kind, traits, x = 600, y = 270) {
  const e = still(w, x, y);
  w.KZ.makeElite(e, kind);
  w.KZ.giveTraits(e, traits);
  return e;
}

test('trait draws keep to the kind, the world and the count', async () => {
  const w = await field();
  const { KZ, G } = w;
  const excluded = Object.entries(KZ.TRAITS).filter(([, t]) => t.not);
  assert.deepEqual(
    excluded.map(([k, t]) => [k, t.not]),
    [
      ['shield', 'blinde'],
      ['bomb', 'explosif'],
      ['regen', 'regen'],
      ['split', 'scindeur'],
      ['fast', 'furie'],
    ],
  );
  const drawn = (kind, world, n = 300) => {
    G.planetIdx = world;
    const seen = new Set();
    for (let i = 0; i < n; i++) for (const k of KZ.traitsFor({ mod: kind })) seen.add(k);
    return seen;
  };
  for (const [trait, kind] of excluded.map(([k, t]) => [k, t.not])) {
    const seen = drawn(kind, 7);
    assert.ok(!seen.has(trait), `${kind} never draws ${trait}`);
    assert.equal(seen.size, Object.keys(KZ.TRAITS).length - 1, `${kind} draws every other trait`);
  }
  for (const [world, open] of [
    [0, ['shield', 'bomb', 'regen', 'fast']],
    [1, ['shield', 'bomb', 'regen', 'split', 'fast']],
    [2, Object.keys(KZ.TRAITS)],
  ])
    assert.deepEqual([...drawn('tireur', world)].sort(), [...open].sort(), `world ${world}`);

  // one trait before the fifth world, two (never twice the same) from it or from ascension 5
  for (const [world, asc, n] of [
    [3, 0, 1],
    [4, 0, 2],
    [0, 5, 2],
    [0, 4, 1],
  ]) {
    G.planetIdx = world;
    G.load.asc = asc;
    for (let i = 0; i < 40; i++) {
      const list = KZ.traitsFor({ mod: 'blinde' });
      assert.equal(list.length, n, `world ${world}, ascension ${asc}`);
      assert.equal(new Set(list).size, n);
    }
  }
});

test('traits come only on elites, never with a boss alive; each raises the bounty by a quarter', async () => {
  const w = await field({ world: 4, diff: 'impossible' });
  const { KZ, G, sb } = w;
  G.bot.active = true; // no baseline elites: only the level's own
  setRandom(sb, () => 0.01);
  const a = KZ.spawn('kessa_jelly', 600, 200);
  assert.ok(a.mod && a.aff.length === 2, 'a level elite gets two traits in the fifth world');
  setRandom(sb, () => 0.99);
  const plain = KZ.spawn('kessa_jelly', 600, 260);
  assert.equal(plain.mod, undefined);
  assert.equal(plain.aff, undefined, 'no traits without an elite');
  G.boss = { hp: 1, maxHp: 1, dead: false };
  setRandom(sb, () => 0.01);
  const withBoss = KZ.spawn('kessa_jelly', 600, 320);
  assert.ok(withBoss.mod, 'the level still makes elites');
  assert.equal(withBoss.aff, undefined, 'but gives no traits while a boss is alive');
  G.boss = null;

  for (const traits of [['fast'], ['fast', 'magnet']]) {
    const e = still(w, 600, 200);
    const base = e.bounty;
    KZ.makeElite(e, 'furie');
    KZ.giveTraits(e, [...traits, 'vampire']);
    assert.deepEqual(
      [...e.aff],
      [...traits, 'vampire'].filter((k) => k !== 'fast'),
      'RAPIDE is excluded from FURIE',
    );
    assert.ok(Math.abs(e.bounty - base * 1.8 * (1 + 0.25 * e.aff.length)) < 1e-9);
    KZ.giveTraits(e, ['bomb']);
    assert.ok(!e.aff.includes('bomb'), 'traits are given once');
  }
});

test('the sphere soaks damage first; its excess passes through in the same hit', async () => {
  const w = await field();
  const { KZ, G } = w;
  const e = elite(w, 'furie', ['shield']);
  assert.equal(e.sph, e.maxHp / 2);
  e.sph = e.sphMax = 50;
  e.hp = e.maxHp = 1000;
  KZ.damageEnemy(e, 30);
  assert.deepEqual([e.sph, e.hp], [20, 1000]);
  KZ.damageEnemy(e, 80); // 20 left in the sphere, 60 through
  assert.deepEqual([e.sph, e.hp], [0, 940]);
  assert.ok(G.texts.some((t) => t.s === 'BOUCLIER BRISÉ'));
  const f = elite(w, 'tireur', ['shield']);
  f.sph = f.sphMax = 50;
  f.hp = f.maxHp = 1000;
  KZ.damageEnemy(f, 80);
  assert.deepEqual([f.sph, f.hp], [0, 970], 'a 50-point sphere hit for 80: sphere gone and 30 hit points');
});

test('the split happens once, at half life, into two small copies that are never elites', async () => {
  const w = await field({ world: 1 });
  const { KZ, G, sb } = w;
  setRandom(sb, () => 0); // every elite roll would succeed
  const e = elite(w, 'tireur', ['split']);
  e.hp = e.maxHp = 100;
  KZ.damageEnemy(e, 49);
  assert.equal(G.enemies.length, 1, 'not yet at half');
  KZ.damageEnemy(e, 1);
  const kids = G.enemies.filter((x) => x !== e);
  assert.equal(kids.length, 2);
  assert.ok(
    kids.every((k) => k.small && !k.mod && !k.aff),
    'copies are small, plain',
  );
  assert.deepEqual(Array.from(kids, (k) => Math.sign(k.vy)).sort(), [-1, 1]);
  assert.ok(G.texts.some((t) => t.s === 'DÉDOUBLÉ !'));
  KZ.damageEnemy(e, 30);
  assert.equal(G.enemies.length, 3, 'never splits again');
});

test('regeneration waits 2 s without a hit; a vampire feeds only when the hull really drops', async () => {
  const w = await field({ world: 2 });
  const { KZ, G } = w;
  const r = elite(w, 'blinde', ['regen']);
  r.hp = r.maxHp * 0.5;
  KZ.damageEnemy(r, 1);
  const hurt = r.hp;
  step(w, 60); // 1 s after the hit: nothing
  assert.equal(r.hp, hurt);
  step(w, 90); // 2.5 s after the hit: 0.5 s of healing at 12 % a second
  assert.ok(Math.abs(r.hp - (hurt + 0.06 * r.maxHp)) < 0.012 * r.maxHp, `${r.hp} vs ${hurt}`);

  const v = elite(w, 'blinde', ['vampire'], 700, 200);
  const full = elite(w, 'blinde', ['vampire'], 700, 340);
  v.hp = v.maxHp * 0.5;
  G.p.inv = 5; // invulnerable: nothing lost, nothing healed
  KZ.hurtPlayer(20, 'shot');
  assert.equal(v.hp, v.maxHp * 0.5);
  G.p.inv = 0;
  const hull = G.p.hp;
  KZ.hurtPlayer(20, 'shot');
  assert.ok(G.p.hp < hull);
  assert.equal(v.hp, v.maxHp * 0.75);
  assert.equal(full.hp, full.maxHp, 'an unhurt vampire stays as it is');
  assert.ok(v.drainT > 0 && G.texts.some((t) => t.s === '+VIE'));
});

test('the magnet bends close shots toward it, keeps their speed, leaves far ones and hitless ones', async () => {
  const w = await field({ world: 2 });
  const { KZ, G } = w;
  const m = elite(w, 'tireur', ['magnet'], 600, 270);
  const shot = (x, y, o = {}) => Object.assign(KZ.newShot(x, y, 900, 0, 5), { life: 9 }, o);
  const near = shot(480, 200),
    far = shot(200, 40),
    past = shot(640, 240),
    ghost = shot(480, 330, { noHit: true });
  KZ.smart(m, 0.1);
  assert.ok(near.vy > 0, 'turned down toward the monster');
  assert.ok(Math.abs(Math.hypot(near.vx, near.vy) - 900) < 1e-6, 'speed kept');
  assert.ok(Math.abs(Math.atan2(near.vy, near.vx) - 0.5) < 1e-9, 'at most 5 rad/s');
  for (const b of [far, past, ghost]) assert.deepEqual([b.vx, b.vy], [900, 0]);
  G.pb.length = 0;
});

test('the announced ring fires 16 bullets after 0.65 s with its gap toward the ship; a silent death has none', async () => {
  const w = await field();
  const { KZ, G } = w;
  const e = elite(w, 'tireur', ['bomb'], 600, 270);
  KZ.killEnemy(e);
  assert.equal(KZ.affix.rings.length, 1);
  const gap = KZ.affix.rings[0].gap;
  const toShip = Math.atan2(G.p.y - 270, G.p.x - 600);
  assert.ok(Math.abs(gap - toShip) <= 0.35 + 1e-9);
  G.eb.length = 0;
  step(w, 36);
  assert.equal(G.eb.length, 0, 'announced first');
  step(w, 6);
  const ring = G.eb.filter((b) => b.r === 8 && b.dmg === 12);
  assert.equal(ring.length, 16);
  const speed = 175 * G.diff.bspd;
  for (const b of ring) {
    assert.ok(Math.abs(Math.hypot(b.vx, b.vy) - speed) < 1e-6);
    const off = Math.atan2(Math.sin(Math.atan2(b.vy, b.vx) - gap), Math.cos(Math.atan2(b.vy, b.vx) - gap));
    assert.ok(Math.abs(off) > 0.45, 'no bullet flies down the gap');
  }
  assert.equal(KZ.affix.rings.length, 0);
  const quiet = elite(w, 'tireur', ['bomb']);
  KZ.killEnemy(quiet, true);
  assert.equal(KZ.affix.rings.length, 0);
});

test('affix= forces its traits on every elite, names unknown keys and keeps the exclusions', async () => {
  const w = await field({ url: '?affix=Magnet,bogus,shield,magnet', diff: 'impossible' });
  const { KZ, G, sb } = w;
  assert.deepEqual([...KZ.affixForced], ['magnet', 'shield']);
  assert.ok(sb.logs.warn.some((l) => l.includes('"bogus"') && l.includes('known:')));
  setRandom(sb, () => 0.01);
  G.bot.active = true;
  const a = KZ.spawn('kessa_jelly', 600, 200);
  assert.equal(a.mod, 'blinde');
  assert.deepEqual([...a.aff], ['magnet'], 'forced even in the first world; a BLINDÉ never gets the sphere');
  const b = KZ.makeElite(still(w, 600, 300), 'furie');
  KZ.giveTraits(b, KZ.traitsFor(b));
  assert.deepEqual([...b.aff], ['magnet', 'shield']);

  for (const url of ['?affix=', '?affix=%20,%20']) {
    const x = await field({ url });
    assert.equal(x.KZ.affixForced === null ? 'absent' : x.KZ.affixForced.length, url === '?affix=' ? 'absent' : 0);
  }
});

test('a trait met for the first time shows its banner once; trait kills are counted in real play only', async () => {
  const w = await field({ world: 2 });
  const { KZ, G } = w;
  const P = KZ.profile;
  const e = elite(w, 'tireur', ['magnet']);
  assert.deepEqual(
    Array.from(KZ.affix.banners, (b) => b.key),
    ['magnet'],
  );
  elite(w, 'furie', ['magnet']);
  assert.equal(KZ.affix.banners.length, 1, 'seen once is enough');
  assert.ok(P.has('traitsSeen', 'magnet'));
  const before = Number(P.get('traitKills')) || 0;
  KZ.killEnemy(e);
  assert.equal(P.get('traitKills'), before + 1);
  G.bot.active = true;
  const botted = elite(w, 'tireur', ['vampire']);
  KZ.killEnemy(botted);
  assert.equal(P.get('traitKills'), before + 1, 'not for the autopilot');
  assert.ok(!P.has('traitsSeen', 'vampire'));
  assert.equal(KZ.affix.banners.length, 1);
});

test('RAPIDE lives 1.5 times faster', async () => {
  const w = await field();
  const { KZ } = w;
  const e = elite(w, 'tireur', ['fast']);
  const plain = still(w, 500, 100);
  assert.ok(Math.abs(KZ.arsenalDt(e, 0.01) / KZ.arsenalDt(plain, 0.01) - 1.5) < 1e-9);
});
