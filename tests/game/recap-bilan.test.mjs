// The run recap (damage really dealt by each gun and arm, boss doors counted once, fights
// timed and lost, a continued run's statistics) and the end-of-run report (its tips, the
// record in the profile, the rank over the rounds played, and where it is not shown).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox, drawnTexts } from '../lib/sandbox.mjs';
import { bossSandbox, PLAIN, entered } from './boss-kit.mjs';

async function page(o = {}) {
  const sb = await gameSandbox({ seed: 9, ...o });
  await sb.until(() => sb.G.state === 'title', 50);
  return sb;
}
const texts = drawnTexts;
// A creature hit by one projectile of a gun, as the bullet update runs it.
function bulletHit(KZ, G, e, dmg, tags) {
  const b = Object.assign({ x: e.x, y: e.y, dmg, dead: false }, tags);
  G._srcB = b;
  KZ.recap.phase = 'bullets';
  try {
    KZ.damageEnemy(e, dmg, e.x, e.y, true);
  } finally {
    KZ.recap.phase = null;
    G._srcB = null;
  }
}

test('a gun is credited with the hit points really lost, arm 2 and the friend apart', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.state = 'play';
  G.load.w2 = 'petoire';
  const e = KZ.spawn('p1_libellule', 600, 200);
  e.hp = 30;
  bulletHit(KZ, G, e, 45, { wid: 'petoire' });
  const e2 = KZ.spawn('p1_libellule', 600, 300);
  e2.hp = 100;
  bulletHit(KZ, G, e2, 20, { wid: 'petoire', arm2: true });
  bulletHit(KZ, G, e2, 5, { wid: 'petoire', wown: 'friend' });
  KZ.damageEnemy(e, 50); // already dead: nothing more
  const rs = KZ.recapStats();
  assert.equal(rs.dmg.petoire, 30);
  assert.equal(rs.dmg['2:petoire'], 20);
  assert.equal(rs.dmg['g:petoire'], 5);
  const rows = Array.from(KZ.recapRows(), (r) => [r.k, r.two, r.friend, Math.round(r.pct * 100)]);
  assert.deepEqual(rows, [
    ['petoire', false, false, 55],
    ['2:petoire', true, false, 36],
    ['g:petoire', false, true, 9],
  ]);
  // no run id: nothing is added
  G.runId = 0;
  const e3 = KZ.spawn('p1_libellule', 600, 300);
  bulletHit(KZ, G, e3, 10, { wid: 'petoire' });
  assert.equal(KZ.recapStats().dmg.petoire, undefined);
});

test('a hit through two boss doors is counted once', async () => {
  const { KZ, G } = await bossSandbox();
  KZ.BOSS_DEFS.test_plain = PLAIN;
  const b = KZ.startBoss('test_plain', {});
  entered(KZ, G);
  const rs = KZ.recapStats();
  const eye = b.parts.find((q) => q.name === 'eye');
  const h0 = b.hp;
  KZ.bossRayHit(eye.x - 200, eye.y - 15, 1, 40); // the ray door lands through the part door
  const lost = h0 - b.hp;
  assert.ok(lost > 0);
  const counted = Object.values(rs.dmg).reduce((s, v) => s + v, 0);
  assert.ok(Math.abs(counted - lost) < 1e-9, `counted ${counted}, lost ${lost}`);
  KZ.bossSplash(eye.x, eye.y, 1, 40);
  const counted2 = Object.values(rs.dmg).reduce((s, v) => s + v, 0);
  assert.ok(Math.abs(counted2 - (h0 - b.hp)) < 1e-9);
});

test('fights are timed; a lost fight reads « perdu · 0:41 »; only the last two show', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.state = 'play';
  const rs = KZ.recapStats();
  rs.boss.push({ id: 'a', n: 'LE PREMIER', t: 12, w: 0 }, { id: 'b', n: 'LA SECONDE', t: 30, w: 0, mini: true });
  G.boss = {
    id: 'sourcier',
    def: { name: 'LE SOURCIER' },
    hp: 50,
    maxHp: 100,
    parts: [],
    __rc: { t: 41.26, done: false },
  };
  G.state = 'gameover';
  KZ.bilan.shows = () => false; // the usual screens with their ghost buttons
  KZ.recap.open();
  G.boss = null;
  assert.equal(rs.boss.at(-1).t, 41.3);
  assert.equal(rs.boss.at(-1).lost, true);
  const seen = texts(sb, () => sb.frames(3));
  assert.ok(seen.includes('perdu · 0:41 ★'), seen.filter((s) => /:/.test(s)).join(' | '));
  assert.ok(seen.includes('Lt · SECONDE'));
  assert.ok(!seen.some((s) => s.includes('PREMIER')), 'only the last two fights');
  assert.ok(seen.includes('Aucun dégât enregistré : joue une manche.'));
  sb.press('Escape');
  sb.frames(2);
  assert.equal(KZ.recap.shown, false);
  assert.equal(KZ.recapTime(41.26), '0:41');
  assert.equal(KZ.recapTime(125), '2:05');
});

test('a continued run keeps the statistics of its part before the save', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.state = 'shop';
  const rs = KZ.recapStats();
  rs.dmg.petoire = 123;
  rs.boss.push({ id: 'sourcier', n: 'LE SOURCIER', t: 20, w: 0 });
  rs.n.dashes = 4;
  KZ.saveGame();
  const run = G.runId;
  const next = await page({ storage: Object.fromEntries(sb.storage) });
  const s = next.KZ.save.load();
  next.KZ.loadGame(s);
  assert.equal(next.G.runId, run);
  const back = next.KZ.recapStats();
  assert.equal(back.dmg.petoire, 123);
  assert.equal(back.boss.length, 1);
  assert.equal(back.n.dashes, 4);
  // another run starts fresh
  next.KZ.newGame('normal');
  assert.equal(next.KZ.recapStats().dmg.petoire, undefined);
});

test('the tip: nearly beaten boss, money left, then the generic one', async () => {
  const { KZ } = await page();
  const B = KZ.bilan;
  const rows = [
    [{ bossFrac: 0.09 }, 'presque', /^Il lui restait 9 % de PV/],
    [{ bossFrac: 0.002 }, 'presque', /^Il lui restait 1 % de PV/],
    [{ money: 1500, kind: 'contact' }, 'argent', /^Tu mourais avec 1.500 \$ en poche/],
    [{ kind: 'contact', money: 0 }, 'contact', /^Les monstres au contact/],
    [{ rec: { hp0: 40 } }, 'coque', /à 40 % de coque/],
    [
      { f: { burst: true, hits: 4, dashReady: 0, bullets: 0, hs: 1, plate: true } },
      'coince',
      /^4 coups en quelques secondes/,
    ],
    [{ w: 2, load: { rocket: 'frelon', weapon: 'petoire' } }, 'petoire', /au monde 3 :/],
    [{ w: 0 }, 'mouvement', /^Reste toujours en mouvement/],
  ];
  for (const [ctx, id, text] of rows) {
    const t = B.tip(ctx);
    assert.equal(t.id, id, JSON.stringify(ctx));
    assert.match(t.text.replace(/\u202f|\u00a0/g, '.'), text);
  }
  // a throwing rule is skipped; with no rule answering, the generic tip
  const saved = B.TIPS.slice();
  B.TIPS.length = 0;
  B.TIPS.push({
    id: 'boom',
    when: () => {
      throw new Error('x');
    },
  });
  assert.equal(B.tip({}).id, 'generic');
  B.TIPS.length = 0;
  B.TIPS.push(...saved);
});

async function dieInRound(sb, o = {}) {
  const { KZ, G } = sb;
  if (!o.keep) KZ.newGame('normal');
  G.state = 'shop';
  KZ.beginRound();
  G.state = 'play';
  sb.frames(2);
  if (o.bounty !== undefined) G.bounty = o.bounty;
  G.p.hp = 1;
  G.p.inv = 0;
  KZ.hurtPlayer(40, 'beam', G.p);
  await sb.until(() => G.state === 'gameover', 400);
  return texts(sb, () => sb.frames(20));
}

test('the report: the first contract sets the record; a retry keeps the first verdict', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  let seen = await dieInRound(sb, { bounty: 800 });
  assert.ok(KZ.bilan.active);
  assert.ok(seen.includes('Le bilan') || seen.some((s) => s.startsWith('Contrat n°1')), seen.slice(0, 20).join('|'));
  assert.ok(seen.includes('Cause principale'));
  assert.ok(seen.includes('Un rayon ennemi'));
  sb.frames(80);
  seen = texts(sb, () => sb.frames(2));
  assert.ok(seen.includes("Premier contrat inscrit : le record, c'est toi."), seen.join('|'));
  assert.equal(KZ.profile.get('bestRun').bounty, 800);
  // the same run dies again (as after a boss retry) with a better score: the first verdict stays
  G.state = 'shop';
  sb.frames(2);
  seen = await dieInRound(sb, { keep: true, bounty: 5000 });
  assert.equal(KZ.bilan.data.rival.prev, null, 'still compared with the record before this run');
  assert.equal(KZ.bilan.data.rival.beat, true);
  // a new run compares with the record
  G.state = 'shop';
  sb.frames(2);
  await dieInRound(sb, { bounty: 100 });
  assert.equal(KZ.bilan.data.rival.prev.bounty, 800);
  assert.equal(KZ.bilan.data.rival.beat, false);
  sb.frames(80);
  seen = texts(sb, () => sb.frames(2));
  assert.ok(seen.includes('record non battu'), seen.join('|'));
  // Enter replays at once: a new run in the shop
  const old = G.runId;
  sb.press('Enter');
  sb.frames(2);
  assert.equal(G.state, 'shop');
  assert.notEqual(G.runId, old);
  assert.equal(KZ.bilan.active, false);
});

test('an automated run shows the report only when asked, and never writes the profile', async () => {
  const sb = await page({ url: 'bilan=1' });
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.bot.active = true;
  G.bounty = 900;
  G.state = 'gameover';
  KZ.ui.drawGameOver(); // the autopilot leaves the screen at its next step: one frame of it
  assert.ok(KZ.bilan.active, 'bilan=1 shows it under the autopilot');
  assert.equal(KZ.bilan.data.rival.beat, true);
  assert.equal(KZ.profile.get('bestRun'), undefined, 'no record written by the autopilot');
  // without the parameter, the autopilot, a side mode or a guest see the usual screen
  const plain = await page();
  const rows = [
    (G2) => (G2.bot.active = true),
    (G2, K2) => (K2.modes.cur = { kind: 'daily' }),
    (G2) => (G2.netGuest = true),
  ];
  for (const set of rows) {
    plain.KZ.modes.cur = null;
    plain.KZ.newGame('normal');
    plain.G.bot.active = false;
    plain.G.netGuest = false;
    set(plain.G, plain.KZ);
    assert.equal(plain.KZ.bilan.shows(), false, set.toString());
  }
  plain.KZ.modes.cur = null;
});

test('the rank counts hits per round really played: chapter 1 has four', async () => {
  const { KZ, G } = await page();
  KZ.newGame('normal');
  G.planetIdx = 0;
  assert.equal(KZ.bilan.roundsPlayed(), KZ.ui.roundsOf(0).length);
  assert.equal(KZ.ui.roundsOf(0).length, 4);
  const rows = [
    [2, 4, 'S'],
    [7, 4, 'B'],
    [4, 4, 'A'],
    [13, 4, 'C'],
    [4, 40, 'S'],
  ];
  for (const [hits, rounds, want] of rows) assert.equal(KZ.bilan.rank(hits, rounds), want, `${hits}/${rounds}`);
  G.stats.hits = 7;
  G.state = 'victory';
  const d = KZ.bilan.compute('win');
  assert.equal(d.grade, 'B', 'seven hits over chapter 1 is no S');
});

test('the recap shows the hunter level and XP of the run and every relic held', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.state = 'play';
  const ids = Object.keys(KZ.relics.BYID);
  KZ.xp.gain(300);
  const lvl = KZ.xp.state().lvl;
  assert.ok(lvl > 1, 'the gain reached a level');
  G.state = 'gameover';
  KZ.bilan.shows = () => false;
  // one relic shows its name; many are counted, and the overflow reads « +n »
  for (const [n, expect] of [
    [1, (seen) => seen.includes(KZ.relics.BYID[ids[0]].n)],
    [3, (seen) => seen.includes('Reliques · 3')],
    [ids.length, (seen) => seen.includes(`Reliques · ${ids.length}`) && seen.some((s) => /^\+\d+$/.test(s))],
  ]) {
    G.load.relics = ids.slice(0, n);
    KZ.recap.open();
    const seen = texts(sb, () => sb.frames(2));
    assert.ok(expect(seen), `${n} relics: ${seen.join(' | ')}`);
    assert.ok(seen.includes(`Niv. ${lvl} · +300 XP`), seen.join(' | '));
    KZ.recap.close();
  }
});

test("the report and the world boss's round end show the reputation the run earned", async () => {
  const sb = await page();
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.state = 'play';
  KZ.route.earn('boss', 'Boss abattu', 80);
  // the compact road card under the round end that closes a world
  G.state = 'roundEnd';
  const card = texts(sb, () => KZ.ui.drawRoundEnd(2, true));
  assert.ok(card.includes('Route du chasseur') && card.includes('+80 réputation'), card.join(' | '));
  assert.ok(
    card.some((s) => /^1 niveau gagné · encore \d+ : /.test(s)),
    card.join(' | '),
  );
  const plain = texts(sb, () => KZ.ui.drawRoundEnd(2, false));
  assert.ok(!plain.includes('Route du chasseur'), 'only after a world boss');
  // the report: the gain with its label, the total counted up, the level reached
  G.state = 'gameover';
  const seen = texts(sb, () => sb.frames(200));
  assert.ok(seen.includes('Boss abattu') && seen.includes('+80'), seen.join(' | '));
  assert.equal(KZ.bilan.data.rep.total, 80);
  assert.ok(seen.includes('Niveau 1'), seen.join(' | '));
  assert.ok(!seen.includes('Pas de réputation dans ce mode de jeu.'));
});
