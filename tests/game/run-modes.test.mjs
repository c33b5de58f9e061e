// The daily challenge: one contract per UTC day, the same for everyone (32-bit seed mixing),
// one ranked attempt, the imposed gun in the shop (and only during the daily), the same waves
// for every player, and a normal run's save left untouched.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

async function page(o = {}) {
  const sb = await gameSandbox({ seed: o.seed || 11, storage: o.storage });
  await sb.until(() => sb.G.state === 'title', 50);
  sb.KZ.input.usingMouse = false;
  return sb;
}

test('a day has one contract for every page; the next day has another; a bad day is refused clearly', async () => {
  const a = await page({ seed: 1 }),
    b = await page({ seed: 99 });
  const plain = (x) => JSON.parse(JSON.stringify(x));
  assert.deepEqual(plain(a.KZ.dailyParams('20261215')), plain(b.KZ.dailyParams('20261215')));
  const days = ['20261215', '20261216', '20261217', '20270101'].map((k) => plain(a.KZ.dailyParams(k)));
  assert.equal(new Set(days.map((d) => JSON.stringify([d.mods, d.budget, d.weapon, d.seed]))).size, 4);
  for (const d of days) {
    assert.notEqual(d.mods[0], d.mods[1]);
    assert.equal(d.budget % 100, 0);
    assert.ok(!['petoire', 'sniper'].includes(d.weapon));
    const g = a.KZ.WEAPONS.find((w) => w.id === d.weapon);
    assert.ok(g.price <= Math.max(1200, 0.9 * d.budget + 1500));
    assert.equal(d.start, 0, 'only the playable chapter');
  }
  assert.equal(a.KZ.dayKey(new Date(Date.UTC(2026, 11, 15, 23, 59))), '20261215');
  assert.equal(a.KZ.dayLabel('20261215'), '15/12/2026');
  for (const bad of ['2026-12-15', '', null, 20261215]) assert.throws(() => a.KZ.dailyParams(bad), /YYYYMMDD/);
});

test('the round seed mixes with 32-bit products, never a float that rounds differently', async () => {
  const { KZ } = await page();
  const seed = 0xdeadbeef;
  const s = KZ.modes.waveSeed(seed, 6, 4);
  assert.ok(Number.isInteger(s) && s >= 0 && s < 2 ** 32);
  const want = (seed ^ Number((7n * 2654435761n) & 0xffffffffn) ^ (5 * 40503)) >>> 0;
  assert.equal(s, want);
});

test("a day's modifiers scale its difficulty row and its ship", async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const day = (i) => new Date(Date.UTC(2026, 0, 1 + i)).toISOString().slice(0, 10).replaceAll('-', '');
  const days = Array.from({ length: 120 }, (_, i) => day(i));
  const dayWith = (ok) => days.find((k) => ok(KZ.dailyParams(k).mods));
  const plain = dayWith((m) => !m.some((id) => (KZ.MODS[id].ship || {}).hull));
  const glass = dayWith((m) => m.includes('verre') && m.some((id) => KZ.MODS[id].diff));
  const elite = dayWith((m) => m.includes('elite'));
  assert.ok(plain && glass && elite, 'the days searched hold each kind of contract');
  KZ.modes.start('daily', { key: plain });
  const baseHp = G.p.maxHp;
  KZ.toTitle();
  KZ.modes.start('daily', { key: glass });
  assert.equal(G.p.maxHp, Math.round(baseHp * 0.6), 'the glass hull keeps 60 % of the hull');
  assert.equal(G.p.hp, G.p.maxHp);
  for (const k of ['dens', 'hp', 'cash', 'bspd', 'dmg']) {
    const f = KZ.dailyParams(glass).mods.reduce((v, id) => v * ((KZ.MODS[id].diff || {})[k] || 1), 1);
    assert.ok(Math.abs(G.diff[k] - KZ.DIFF.normal[k] * f) < 1e-9, `${k} of ${glass}`);
  }
  assert.equal(G.diff.name, 'DÉFI DU JOUR');
  KZ.toTitle();
  KZ.modes.start('daily', { key: elite });
  assert.ok(G.diff.elite >= KZ.MODS.elite.eliteMin, 'the elites floor');
  assert.equal(KZ.DIFF.normal.name, 'NORMAL', 'the normal row itself is left alone');
});

test('the first attempt of a day is ranked, the second is training; co-op is never ranked', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  assert.equal(KZ.modes.start('daily', { key: '20261215' }).ranked, true);
  assert.equal(G.state, 'shop');
  KZ.toTitle();
  assert.equal(KZ.modes.start('daily', { key: '20261215' }).ranked, false);
  KZ.toTitle();
  G.coop = true;
  assert.equal(KZ.modes.start('daily', { key: '20261216' }).ranked, false, 'co-op');
  KZ.toTitle();
  G.coop = false;
  assert.equal(KZ.modes.start('daily', { key: '20261216' }).ranked, true, 'the co-op try did not use it');
  assert.equal(KZ.modes.records().daily.tries, 2);
  assert.throws(() => KZ.modes.start('duel'), /no mode "duel"/);
});

test('the shop refuses every gun but the imposed one during the daily, and nothing in a normal run', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const gunRow = (id) => KZ.ui.shopFind('weapon', id);
  KZ.newGame('normal');
  G.state = 'shop';
  assert.equal(KZ.shopLock(gunRow('p_vent')), null);
  const c = KZ.modes.start('daily', { key: '20261215' });
  const other = KZ.WEAPONS.find((w) => w.id !== c.p.weapon && w.id !== 'petoire');
  assert.match(KZ.shopLock(gunRow(other.id)), /^Défi du jour : arme imposée \(/);
  assert.equal(KZ.shopLock(gunRow(c.p.weapon)), null);
  G.money = 1e6;
  assert.equal(KZ.ui.act(gunRow(other.id)), false, 'the shop itself refuses it');
  assert.ok(!G.owned.weapons.includes(other.id));
  assert.equal(KZ.ui.act(gunRow('petoire')), false, 'not even the starter gun, always owned');
  assert.equal(G.load.weapon, c.p.weapon);
  assert.equal(G.money, 1e6, 'nothing paid');
});

test('the same day brings the same waves; a mode leaves the normal save as it was', async () => {
  const waves = async (seed) => {
    const sb = await page({ seed });
    const { KZ, G } = sb;
    KZ.modes.start('daily', { key: '20261215' });
    G.autofire = false;
    G.godmode = true;
    KZ.beginRound();
    G.state = 'play';
    for (let i = 0; i < 60 * 12; i++) KZ.playStep(1 / 60);
    return Array.from(G.enemies, (e) => `${e.type}@${Math.round(e.by)}`).slice(0, 6);
  };
  const a = await waves(1),
    b = await waves(2);
  assert.ok(a.length > 0);
  assert.deepEqual(a, b);

  const sb = await page();
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.money = 777;
  KZ.saveGame();
  const before = KZ.storeGet('primara_save_v1');
  KZ.modes.start('daily', { key: '20261215' });
  G.money = 5;
  KZ.saveGame();
  KZ.save.clear();
  KZ.save.setBest(1e9);
  assert.equal(KZ.storeGet('primara_save_v1'), before);
  KZ.toTitle();
  assert.equal(KZ.modes.cur, null);
  assert.equal(KZ.save.load().money, 777);
});

// Plays the fight under way: the boss is struck down after a while and the steps run until
// the game leaves flight. Returns the fight's round clock.
function winFight(sb, after = 2) {
  const { KZ, G } = sb;
  G.godmode = true;
  for (let n = 0; n < 60 * 30 && G.state === 'play'; n++) {
    KZ.playStep(1 / 60);
    if (G.boss && !G.boss.dead && G.roundClock >= after) KZ.bossKill(G.boss);
  }
  return G.roundClock; // the round clock stops with the fight
}
// A second playable world whose boss and Lieutenant are registered (stand-ins of the Sourcier).
function twoWorlds(KZ) {
  KZ.chapters.playable = (w) => w <= 1;
  KZ.BOSS_DEFS.broyeur = KZ.BOSS_DEFS.sourcier;
  KZ.BOSS_DEFS.borgne = Object.assign({}, KZ.BOSS_DEFS.sourcier, { name: 'LE BORGNE', lieutenant: true });
}

test('the rush takes every registered boss of the playable worlds, Lieutenants on demand', async () => {
  const { KZ } = await page();
  const M = KZ.modes;
  const plain = (x) => JSON.parse(JSON.stringify(x));
  assert.deepEqual(plain(M.rushList(true)), [{ w: 0, id: 'sourcier', mini: false }]);
  assert.equal(M.ltOffered(), false, 'chapter 1: no Lieutenant to offer');
  twoWorlds(KZ);
  const ids = (l) => Array.from(l, (f) => f.id + (f.mini ? '*' : ''));
  assert.deepEqual(ids(M.rushList(false)), ['sourcier', 'broyeur']);
  assert.deepEqual(ids(M.rushList(true)), ['sourcier', 'borgne*', 'broyeur']);
  assert.equal(M.ltOffered(), true);
  for (const [kit, why] of [
    [9, /no rush kit 9/],
    ['sniper', /no rush kit "sniper"/],
  ])
    assert.throws(() => M.start('rush', { kit }), why);
  assert.equal(M.cur, null, 'a refused start changes nothing');
});

test('a rush with a kit: the boss comes at once, the fights add up, the window between repairs', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const M = KZ.modes;
  twoWorlds(KZ);
  const c = M.start('rush', { kit: 'artilleur' });
  assert.equal(G.state, 'play');
  assert.deepEqual([G.load.weapon, G.load.hull, G.load.rocket, G.load.reload], ['p_flak', 'cuirassee', 'grappe', 1]);
  assert.deepEqual(
    [G.load.nano, G.load.mount2, G.load.w2, G.owned.weapons.includes('p_vent')],
    [true, true, 'p_vent', true],
  );
  assert.equal(G.money, 0);
  assert.equal(G.boss && G.boss.id, 'sourcier', 'the boss at once');
  assert.equal(G.wave.spawning, false, 'the waves cut');
  const t1 = winFight(sb, 2);
  assert.equal(G.state, 'rushShop');
  assert.equal(G.planetIdx, 1, "the next fight's world");
  assert.equal(G.enemies.length + G.eb.length + G.coins.length, 0, 'cleared of leftovers');

  // repairs pay at most the money held, never below zero
  G.p.hp = G.p.maxHp * 0.2;
  G.money = 0;
  assert.equal(M.repair('all'), false);
  const half = M.repairQuote('half');
  assert.ok(half.hp > 0 && half.hp <= G.p.maxHp / 2);
  G.money = Math.floor(half.cost / 2);
  const hp0 = G.p.hp;
  assert.equal(M.repair('half'), true);
  assert.equal(G.money, 0);
  assert.ok(G.p.hp > hp0 && G.p.hp < hp0 + half.hp);
  G.money = 1e6;
  assert.equal(M.repair('all'), true);
  assert.equal(G.p.hp, G.p.maxHp);

  assert.equal(M.nextFight(), true);
  assert.equal(G.state, 'play');
  assert.equal(G.boss && G.boss.id, 'broyeur');
  const t2 = winFight(sb, 3);
  assert.equal(G.state, 'modeEnd');
  assert.ok(c.done && c.win);
  assert.ok(Math.abs(c.time - (t1 + t2)) < 1e-6, `${c.time} = ${t1} + ${t2}`);
  assert.deepEqual(JSON.parse(JSON.stringify(sb.window.__kzMode)), {
    kind: 'rush',
    win: true,
    score: 0,
    time: Math.round(c.time * 10) / 10,
    i: 2,
    n: 2,
  });
  assert.equal(M.rushBest(2)[0].time, Math.round(c.time * 10) / 10);
  assert.equal(KZ.save.load(), null, 'no run save written');
});

test('rush records keep the five best winning times, ascending; a loss keeps none', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const M = KZ.modes;
  const times = [];
  for (const after of [6, 2, 9, 4, 7, 3]) {
    M.start('rush', { kit: 0 });
    winFight(sb, after);
    times.push(M.cur.time);
    KZ.toTitle();
  }
  const best = Array.from(M.rushBest(1), (r) => r.time);
  const want = times
    .map((t) => Math.round(t * 10) / 10)
    .sort((a, b) => a - b)
    .slice(0, 5);
  assert.deepEqual(best, want);
  M.start('rush', { kit: 0 });
  G.p.hp = 0;
  G.p.dead = true;
  KZ.flow.gameOver();
  assert.equal(G.state, 'modeEnd', "the mode's own panel, not the game-over screen");
  assert.equal(M.cur.win, false);
  assert.deepEqual(
    Array.from(M.rushBest(1), (r) => r.time),
    want,
  );
});

test('the budget kit opens the shop at the first fight, without the road chooser', async () => {
  const { KZ, G } = await page();
  KZ.modes.start('rush', { kit: 3 });
  assert.deepEqual([G.state, G.money, G.load.weapon, G.round], ['shop', 16000, 'petoire', KZ.ROUNDS_PER_PLANET - 1]);
  assert.equal(KZ.routes.chooserDue(), false);
  KZ.flow.shopContinue();
  assert.equal(G.state, 'play');
  assert.equal(G.boss && G.boss.id, 'sourcier');
});

test('the gallery: only beaten bosses, the world training kit and the gun chosen, the best time kept', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const M = KZ.modes;
  const shown = M.galleryBosses();
  const named = Array.from(KZ.PLANETS.flatMap((p) => [p.mini, p.boss]).filter(Boolean));
  assert.deepEqual(Array.from(shown, (b) => b.id).sort(), named.sort(), 'every boss and Lieutenant of the worlds');
  const src = shown.find((b) => b.id === 'sourcier');
  assert.deepEqual([src.known, src.open], [true, false]);
  assert.ok(
    shown.filter((b) => !b.known).every((b) => !b.open),
    'unknown ones stay locked',
  );
  for (const [o, why] of [
    [{ id: 'sourcier' }, /not been beaten/],
    [{ id: 'broyeur' }, /no boss "broyeur"/],
    [{ id: 'nope' }, /no boss "nope"/],
  ])
    assert.throws(() => M.start('gallery', o), why);
  KZ.profile.add('bosses', 'sourcier');
  assert.throws(() => M.start('gallery', { id: 'sourcier', weapon: 'laser' }), /no gun "laser"/);
  assert.equal(M.cur, null);

  M.start('gallery', { id: 'sourcier', weapon: 'p_gauss' });
  assert.deepEqual(
    [G.load.weapon, G.load.hull, G.load.rocket, G.load.reload, !!G.load.shield],
    ['p_gauss', 'rafistolee', 'frelon', 0, false],
  );
  assert.equal(G.boss && G.boss.id, 'sourcier');
  winFight(sb, 5);
  assert.equal(G.state, 'modeEnd');
  const first = M.galleryBest('sourcier');
  assert.ok(first > 5);
  M.endAct('retry');
  winFight(sb, 9);
  assert.equal(M.galleryBest('sourcier'), first, 'a slower win keeps the record');
  M.endAct('retry');
  winFight(sb, 1);
  assert.ok(M.galleryBest('sourcier') < first);
  // a later world's kit: the catalogue's nearest hull when the list names one it lacks
  assert.deepEqual(JSON.parse(JSON.stringify(M.galleryKit(7))), {
    hull: 'behemoth',
    rocket: 'tonnerre',
    reload: 3,
    gear: ['shield'],
  });
});

test('page parameters start a mode once the title is up; a bad value is named and changes nothing', async () => {
  const open = async (q, storage) => {
    const sb = await gameSandbox({ url: q, storage });
    await sb.until(() => sb.G.state !== 'loading', 60);
    sb.frames(2);
    return sb;
  };
  for (const [q, state, warn] of [
    ['?mode=daily&date=20261215', 'shop', null],
    ['?mode=daily&date=2026-12-15', 'shop', /date="2026-12-15" is not a day/],
    ['?mode=daily&date=20260231', 'shop', /date="20260231"/],
    ['?mode=rush&kit=colosse&god=1', 'play', null],
    ['?mode=rush&kit=7', 'play', /kit="7" is not a kit/],
    ['?mode=duel', 'title', /mode="duel" is not daily, rush or gallery/],
    ['?mode=gallery', 'title', /gallery needs boss=/],
    ['?mode=gallery&boss=sourcier', 'title', /has not been beaten/],
    ['?mode=gallery&boss=zorg', 'title', /"zorg" is not a known boss/],
  ]) {
    const sb = await open(q);
    assert.equal(sb.G.state, state, q);
    const warned = sb.logs.warn.filter((s) => s.startsWith('modes:'));
    if (warn)
      assert.ok(
        warned.some((s) => warn.test(s)),
        `${q}: ${warned.join(' | ')}`,
      );
    else assert.deepEqual(warned, [], q);
  }
  const rush = await open('?mode=rush&kit=colosse&god=1');
  assert.deepEqual([rush.KZ.modes.cur.kit, rush.G.godmode], ['colosse', true]);
  const day = await open('?mode=daily&date=20261215');
  assert.equal(day.KZ.modes.cur.p.key, '20261215');
  const gal = await open('?mode=gallery');
  assert.deepEqual([gal.KZ.modes.ui.open, gal.KZ.modes.ui.tab], [true, 2], "the gallery's tab instead");
});

test("the title's Modes door: offline only, « Nouveau » until today's ranked try; the panel launches each mode", async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const M = KZ.modes;
  const door = () => KZ.titleMenu.entries(false).find((e) => e.id === 'modes');
  assert.equal(door().chip, 'Nouveau');
  assert.match(door().sub, /^DÉFI DU JOUR · KESSA$/);
  door().x.act();
  assert.equal(M.ui.open, true);
  KZ.TH.cache.on = false;
  for (const [tab, state, words] of [
    [0, 'shop', ['Jouer le défi', 'Arme imposée']],
    [1, 'play', ["Lancer l'enchaînement", 'Tireur', 'Classement indisponible ici']],
  ]) {
    G.state = 'title';
    M.openPanel(tab);
    sb.ctx.clearCalls();
    sb.frames(20);
    const texts = sb.ctx.texts().join(' | ');
    for (const w of words) assert.ok(texts.includes(w), `${w} in tab ${tab}`);
    assert.equal(M.launch(), true);
    assert.equal(G.state, state);
    KZ.toTitle();
  }
  assert.equal(door().chip, null, "today's ranked try is used");
  M.openPanel(2);
  assert.equal(M.launch(), false, 'a locked boss is not fought');
  assert.equal(G.state, 'title');
  M.ui.open = false;
  KZ.net.role = 'host';
  assert.equal(door(), undefined, 'hidden during an online session');
  assert.throws(() => M.start('daily', {}), /online/);
});

// A boss fight won through the page's frames, so that the per-frame watchers see the boss die.
function winFramed(sb) {
  const { KZ, G } = sb;
  G.godmode = true;
  for (let n = 0; n < 60 * 40 && !(G.boss && G.boss.dead); n++) {
    sb.frame();
    if (G.boss && !G.boss.dead && G.roundClock >= 2) KZ.bossKill(G.boss);
  }
  assert.ok(G.boss && G.boss.dead, 'the boss fell');
  sb.frames(3);
}

test('only a campaign win opens a boss in the gallery: a rush or gallery win does not', async () => {
  const sb = await page();
  const M = sb.KZ.modes;
  M.start('rush', { kit: 'artilleur' });
  winFramed(sb);
  assert.equal(M.beaten('sourcier'), false, 'a rush win');
  M.end(false);
  sb.KZ.toTitle();
  sb.KZ.profile.add('bosses', 'sourcier'); // opened by a campaign
  M.start('gallery', { id: 'sourcier', weapon: 'p_gauss' });
  sb.KZ.profile.set('bosses', []); // forgotten meanwhile: does the win write it back?
  winFramed(sb);
  assert.deepEqual(sb.KZ.profile.get('bosses'), [], 'a gallery win');

  const camp = await gameSandbox({ seed: 11, url: '?start=0,4' });
  await camp.until(() => camp.G.boss, 60 * 20);
  winFramed(camp);
  assert.equal(camp.KZ.modes.beaten('sourcier'), true, 'a campaign win');
});
