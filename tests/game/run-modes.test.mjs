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
  assert.throws(() => KZ.modes.start('rush'), /not available/);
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
