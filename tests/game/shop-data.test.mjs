// The shop's data side, without the screen: rows and status, acting on rows, the big
// button's text, undo of a purchase, partial repair, locks, reactor toggling, card data.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox, drawnTexts } from '../lib/sandbox.mjs';

async function inShop(money = 5000) {
  const sb = await gameSandbox({ url: `?start=0,1&money=${money}` });
  await sb.until(() => sb.G.state === 'play', 50);
  sb.G.state = 'shop';
  sb.frame();
  return sb;
}
const row = (UI, tab, id) => UI.rows(tab).find((r) => !r.header && r.item.id === id);
const plain = (o) => JSON.parse(JSON.stringify(o));

test('rows of each tab: guns with stats, hulls then reactors, rockets then reload levels, equipment', async () => {
  const sb = await inShop();
  const { KZ, G } = sb,
    UI = KZ.ui;
  const guns = UI.rows(0).filter((r) => r.kind === 'weapon');
  assert.equal(guns.length, KZ.WEAPONS.length);
  const start = guns.find((r) => r.item.id === 'petoire');
  assert.equal(start.status, 'equipped');
  assert.match(start.stat, /^\d+(,\d)? dég × \d+(,\d)?\/s$/);
  assert.ok(UI.rows(0).some((r) => r.header && r.note === 'ARME PRINCIPALE'));
  const atelier = UI.rows(1);
  assert.ok(
    atelier.length > 20 && atelier.every((r) => r.kind === 'attach'),
    'the atelier lists its parts and ammunition',
  );
  const kinds = UI.rows(2).map((r) => r.kind);
  assert.equal(kinds.lastIndexOf('hull') < kinds.indexOf('reactor'), true);
  const r3 = UI.rows(3);
  assert.ok(!r3.some((r) => r.item.id === 'none'), 'no "no rocket" row');
  const prices = Array.from(
    r3.filter((r) => r.kind === 'rocket'),
    (r) => r.item.price,
  );
  assert.deepEqual(
    prices,
    [...prices].sort((a, b) => a - b),
  );
  assert.deepEqual(
    Array.from(
      r3.filter((r) => r.kind === 'reload'),
      (r) => r.item.name,
    ),
    ['Rechargement 1', 'Rechargement 2', 'Rechargement 3'],
  );
  // Each level names its interval and the one it replaces, from the catalogue's table.
  const secs = (t) => String(t).replace('.', ',');
  for (const n of [1, 2, 3])
    assert.equal(
      row(UI, 3, 'reload' + n).item.desc,
      `Une roquette toutes les ${secs(KZ.RELOAD[n].t)} s (au lieu de ${secs(KZ.RELOAD[n - 1].t)} s), quelle que soit la roquette.`,
    );
  const eq = UI.rows(4);
  assert.ok(!eq.some((r) => r.item.shady), 'shady items not owned are hidden');
  G.load.occas = true;
  const sh = row(UI, 4, 'occas');
  assert.ok(sh && sh.item.desc.includes('Les plaques sont fatiguées'), 'an owned shady item shows its catch');
  G.money = 100;
  assert.equal(row(UI, 2, 'r1').status, 'short');
  G.money = 99999;
  assert.equal(row(UI, 2, 'r1').status, 'afford');
});

test('buy then undo restores money, owned lists, loadout and hull exactly', async () => {
  const sb = await inShop(20000);
  const { KZ, G } = sb,
    UI = KZ.ui,
    api = UI.shopApi;
  G.p.hp = G.p.maxHp - 30;
  const before = { money: G.money, owned: plain(G.owned), load: plain(G.load), hp: G.p.hp };
  const hull = UI.rows(2).find((r) => r.kind === 'hull' && !r.owned && r.status === 'afford');
  assert.ok(api.doAct(hull));
  assert.equal(G.load.hull, hull.item.id, 'equipped at once');
  assert.ok(G.owned.hulls.includes(hull.item.id));
  assert.equal(G.money, before.money - hull.item.price);
  assert.ok(UI.undoOpen());
  assert.equal(UI.undo.cost, hull.item.price);
  assert.ok(api.undo());
  assert.deepEqual({ money: G.money, owned: plain(G.owned), load: plain(G.load), hp: G.p.hp }, before);
  assert.equal(UI.shopNote.text, `Achat annulé : ${KZ.fmt(hull.item.price)} $ rendus`);
  assert.equal(api.undo(), false, 'only once');
  // A gun too.
  const gun = UI.rows(0).find((r) => r.kind === 'weapon' && !r.owned && r.status === 'afford');
  api.doAct(gun);
  assert.equal(G.load.weapon, gun.item.id);
  api.undo();
  assert.deepEqual(plain(G.load), before.load);
});

test('any later change ends the undo offer, and so do its 6 s', async () => {
  const sb = await inShop(20000);
  const { KZ, G } = sb,
    UI = KZ.ui,
    api = UI.shopApi;
  const gun = UI.rows(0).find((r) => r.kind === 'weapon' && !r.owned && r.status === 'afford');
  api.doAct(gun);
  assert.ok(UI.undoOpen());
  api.doAct(row(UI, 0, 'petoire')); // equipping the other gun changes the loadout
  assert.equal(G.load.weapon, 'petoire');
  assert.equal(UI.undoOpen(), false, 'the offer ends');
  api.doAct(row(UI, 0, gun.item.id));
  assert.equal(UI.undoOpen(), false, 'equipping an owned gun costs nothing and opens no offer');
  assert.equal(api.undo(), false);
  api.doAct(row(UI, 4, 'magnet'));
  assert.ok(UI.undoOpen());
  G.money += 5; // a bounty paid meanwhile changes the stamp
  assert.equal(UI.undoOpen(), false);
  assert.equal(api.undo(), false);
  assert.equal(G.load.magnet, true, 'nothing restored');
  api.doAct(row(UI, 4, 'shield'));
  for (let i = 0; i < 400; i++) UI.update(1 / 60);
  assert.equal(UI.undoOpen(), false, 'expired after 6 s');
});

test('repair: partial when money is short ($30 at 1.5 per point gives 20), full otherwise, not for a guest', async () => {
  const sb = await inShop(30);
  const { KZ, G } = sb,
    UI = KZ.ui;
  Object.defineProperty(KZ, 'REPAIR_PRICE', { value: 1.5, configurable: true });
  G.p.hp = G.p.maxHp - 50;
  assert.deepEqual(plain(UI.repairQuote()), { missing: 50, full: 75, per: 1.5, pay: 30 });
  assert.ok(UI.repair());
  assert.equal(G.money, 0);
  assert.equal(G.p.hp, G.p.maxHp - 30);
  assert.equal(UI.repair(), false, 'no money, no repair');
  G.money = 1000;
  assert.ok(UI.repair());
  assert.equal(G.p.hp, G.p.maxHp);
  assert.equal(G.money, 1000 - 45);
  assert.equal(UI.repair(), false, 'a full hull');
  G.p.hp -= 10;
  KZ.net.role = 'guest';
  assert.equal(UI.repair(), false);
});

test('the big button: locked reload level 3, short money, buy, equip, bought', async () => {
  const sb = await inShop(1000);
  const { KZ, G } = sb,
    UI = KZ.ui;
  const r3 = row(UI, 3, 'reload3');
  assert.equal(r3.status, 'locked');
  assert.deepEqual(plain(UI.primary(r3)), {
    label: 'VERROUILLÉ',
    kind: 'alt',
    disabled: true,
    reason: "Achète d'abord le niveau 2",
  });
  assert.equal(UI.act(r3), false);
  assert.equal(G.load.reload || 0, 0);
  const r1 = row(UI, 3, 'reload1');
  assert.equal(UI.primary(r1).label, `ACHETER · ${KZ.fmt(r1.item.price)} $`);
  UI.act(r1);
  assert.equal(row(UI, 3, 'reload2').status, 'short');
  assert.equal(UI.primary(row(UI, 3, 'reload2')).label, `IL TE MANQUE ${KZ.fmt(KZ.RELOAD[2].price - G.money)} $`);
  assert.equal(UI.press(row(UI, 3, 'reload2')), false);
  assert.match(G.shopMsg, /^Il te manque .* \$ : gagne des primes en mission\.$/);
  assert.equal(UI.shopShake, 1);
  G.money = 99999;
  UI.act(row(UI, 3, 'reload2'));
  assert.equal(row(UI, 3, 'reload3').status, 'afford', 'level 3 opens once level 2 is owned');
  assert.equal(UI.primary(row(UI, 3, 'reload2')).label, 'ACHETÉ ✔');
  const gun = UI.rows(0).find((r) => r.kind === 'weapon' && !r.owned);
  assert.equal(UI.primary(gun).sub, "et l'équiper tout de suite");
  assert.equal(UI.primary(row(UI, 0, 'petoire')).label, 'DÉJÀ ÉQUIPÉ ✔');
  UI.act(gun);
  assert.equal(UI.primary(row(UI, 0, 'petoire')).label, 'ÉQUIPER');
});

test('the equipped reactor toggles off, then back on without paying', async () => {
  const sb = await inShop(5000);
  const { KZ, G } = sb,
    UI = KZ.ui;
  const spd0 = G.p.spd;
  UI.act(row(UI, 2, 'r1'));
  assert.equal(G.load.reactor, 'r1');
  assert.ok(G.p.spd > spd0, 'the loadout is re-applied');
  const m = G.money;
  assert.equal(UI.primary(row(UI, 2, 'r1')).label, 'RETIRER');
  UI.act(row(UI, 2, 'r1'));
  assert.equal(G.load.reactor, null);
  assert.equal(G.p.spd, spd0);
  UI.act(row(UI, 2, 'r1'));
  assert.equal(G.load.reactor, 'r1');
  assert.equal(G.money, m, 'no second payment');
});

test('a mode lock refuses with its reason; a lock check that throws refuses too', async () => {
  const sb = await inShop(99999);
  const { KZ, G } = sb,
    UI = KZ.ui;
  KZ.shopLock = (r) => (r.kind === 'hull' ? 'Pas de coque dans ce mode' : null);
  const h = UI.rows(2).find((r) => r.kind === 'hull' && !r.owned);
  assert.equal(h.status, 'locked');
  assert.deepEqual(plain(UI.primary(h)), {
    label: 'INDISPONIBLE ICI',
    kind: 'alt',
    disabled: true,
    reason: 'Pas de coque dans ce mode',
    mode: true,
  });
  const m = G.money;
  assert.equal(UI.act(h), false);
  assert.equal(G.shopMsg, 'Pas de coque dans ce mode');
  KZ.shopLock = () => {
    throw new Error('mode table missing');
  };
  const g = UI.rows(0).find((r) => r.kind === 'weapon' && !r.owned);
  assert.equal(g.status, 'locked');
  assert.equal(UI.act(g), false, 'a failing check does not let the purchase through');
  assert.equal(G.money, m);
  assert.ok(!G.owned.weapons.includes(g.item.id));
  assert.equal(UI.act(row(UI, 0, 'petoire')), true, 'owned items still equip');
});

test('advice and card data', async () => {
  const sb = await inShop(700);
  const { KZ, G } = sb,
    UI = KZ.ui;
  assert.equal(UI.shopRecommended('rocket').item.id, 'frelon');
  assert.equal(UI.shopRecommended('equip').item.id, 'magnet');
  const w = UI.shopRecommended('weapon');
  assert.ok(w && w.item.price <= 700 && w.item.price > 0);
  assert.ok(
    UI.rows(0)
      .filter((r) => r.kind === 'weapon' && r.status === 'afford')
      .every((r) => r.item.price <= w.item.price),
  );
  UI.act(row(UI, 3, 'frelon'));
  G.money = 5000;
  assert.equal(UI.shopRecommended('rocket').item.id, 'reload1', 'with a rocket, the cheapest reload level');
  const d = UI.cardData(row(UI, 0, w.item.id));
  assert.equal(d.rar.name, w.item.price < 700 ? 'COMMUNE' : 'RARE');
  assert.equal(d.bars.length, 4);
  assert.deepEqual(
    Array.from(d.bars.slice(0, 3), (b) => b[0]),
    ['DÉGÂTS / TIR', 'CADENCE', 'PORTÉE'],
  );
  assert.ok(
    d.bars.every((b) => b[1] >= 0 && b[1] <= 1 && 'tick' in b),
    'compared with the equipped gun',
  );
  assert.ok(d.dps > 0 && d.dpsBase > 0);
  const hull = UI.cardData(row(UI, 2, KZ.HULLS[KZ.HULLS.length - 1].id));
  assert.equal(hull.bars[0][2], KZ.HULLS[KZ.HULLS.length - 1].hp + ' PV');
  assert.equal(hull.bars[0][1], 1, 'the largest hull fills the bar');
  assert.equal(UI.cardData(row(UI, 2, 'r2')).tag, 'RÉACTEUR');
});

test('shop screen: catalogue order, folded groups, and the selection follows its item when a purchase re-sorts the list', async () => {
  const sb = await inShop(1200);
  const { KZ, G } = sb,
    UI = KZ.ui;
  sb.frames(3);
  assert.equal(UI.shopState().slot, 'weapon', 'opens on a slot with advice');
  const list = UI.shopCatalogue('weapon');
  const order = { equipped: 0, owned: 2, afford: 3, short: 4 };
  const ranks = Array.from(
    list.filter((r) => !r.group),
    (r) => (r.featured ? 1 : order[r.status]),
  );
  assert.deepEqual(
    ranks,
    [...ranks].sort((a, b) => a - b),
    'equipped, advice, owned, afford, short',
  );
  assert.ok(list[1].featured, 'the advice comes right after the equipped gun');
  const sel = UI.shopState().sel;
  assert.equal(sel, 'weapon:' + list[1].item.id, 'the advice is selected');
  UI.press(list[1]);
  sb.frames(2);
  assert.equal(G.load.weapon, list[1].item.id);
  assert.equal(UI.shopState().sel, sel, 'still the same item');
  assert.equal(UI.shopCatalogue('weapon')[0].item.id, list[1].item.id, 'which now leads the list as equipped');
  // Reload levels: the locked one sits in the folded "Plus loin" group.
  UI.shopSetSlot('rocket');
  sb.frames(2);
  const rk = UI.shopCatalogue('rocket');
  const far = rk.find((r) => r.group === 'locked');
  assert.ok(far && far.items.some((r) => r.item.id === 'reload3'));
  assert.ok(!rk.some((r) => !r.group && r.item.id === 'reload3'), 'folded');
  assert.equal(G.state, 'shop');
  assert.deepEqual(sb.logs.error, []);
});

test('a phone-width canvas (1170 wide): every control at least 62 high, no text under 18', async () => {
  const sb = await gameSandbox({ url: '?start=0,1&money=5000', size: [1170, 540] });
  await sb.until(() => sb.G.state === 'play', 50);
  const { KZ, G } = sb,
    TH = KZ.TH;
  assert.equal(KZ.W, 1170);
  G.state = 'shop';
  G.p.hp -= 30;
  KZ.atelier = { allowed: () => true, canFit: () => true, attOf: () => [], open() {} }; // a secondary button on the card
  const heights = [];
  const btn = TH.btn;
  TH.btn = function (label, x, y, w, h, o) {
    heights.push([h, label]);
    return btn.call(this, label, x, y, w, h, o);
  };
  const sizes = drawnTexts(
    sb,
    () => {
      sb.frames(3);
      KZ.ui.shopApi.doAct(KZ.ui.shopCatalogue('weapon').find((r) => r.status === 'afford')); // the undo band with ANNULER
      sb.frames(2);
    },
    (s, x, y, o = {}) => [o.size || 20, String(s)],
  );
  TH.btn = btn;
  assert.ok(
    heights.some(([, l]) => l === 'ANNULER') &&
      heights.some(([, l]) => /^Réparer/.test(l)) &&
      heights.some(([, l]) => l === 'CONTINUER') &&
      heights.some(([, l]) => l === 'Atelier'),
  );
  for (const [h, l] of heights) assert.ok(h >= 62, `${l}: ${h} high`);
  for (const [sz, s] of sizes) assert.ok(sz >= 18, `"${s}" at ${sz}`);
  assert.ok(KZ.ui.shopLayout.rail.h >= 6 * 62, 'six slots of 62');
});

test('card secondary buttons: Atelier for a gun in hand, Touche G / F for an active gear, only with their modules', async () => {
  const sb = await inShop();
  const { KZ, G } = sb,
    UI = KZ.ui;
  G.load.overclock = true;
  G.owned.weapons.push('p_pulse');
  const labels = (r) => plain(UI.shopSecondary(r).map((b) => b.label));
  const real = KZ.atelier;
  KZ.atelier = undefined;
  assert.deepEqual(labels(row(UI, 0, 'petoire')), [], 'no atelier module: no button');
  KZ.atelier = real;
  assert.deepEqual(labels(row(UI, 0, 'petoire')), ['Atelier'], 'nothing fitted yet: no count');
  const gear = { actSlots: KZ.actSlots, actSetSlot: KZ.actSetSlot, actSlotTag: KZ.actSlotTag };
  for (const k of Object.keys(gear)) delete KZ[k];
  assert.deepEqual(labels(row(UI, 4, 'overclock')), [], 'no active gear module: no key buttons');
  Object.assign(KZ, gear);
  const opened = [];
  KZ.atelier = {
    allowed: () => true,
    canFit: (id) => id !== 'p_arc',
    attOf: () => ['canon', 'viseur'],
    open: (id) => opened.push(id),
  };
  const sec = UI.shopSecondary(row(UI, 0, 'petoire'));
  assert.deepEqual(plain(sec.map((b) => b.label)), ['Atelier · 2']);
  sec[0].act();
  assert.deepEqual(opened, ['petoire']);
  assert.deepEqual(labels(row(UI, 0, 'p_pulse')), [], 'an owned gun nobody holds');
  assert.deepEqual(labels(row(UI, 0, 'p_vent')), [], 'a gun not owned');
  KZ.atelier.allowed = () => {
    throw new Error('broken');
  };
  assert.deepEqual(labels(row(UI, 0, 'petoire')), [], 'a failing atelier offers nothing');
  // The two keys, through the active gear's own slots.
  G.load.leurre = true;
  G.load.actSlots = [null, 'leurre'];
  const slots = () => plain(KZ.actSlots(G.load));
  const press = (id, key) =>
    UI.shopSecondary(row(UI, 4, id))
      .find((b) => b.label === 'Touche ' + key)
      .act();
  assert.deepEqual(plain(UI.shopSecondary(row(UI, 4, 'overclock')).map((b) => [b.label, b.on])), [
    ['Touche G', false],
    ['Touche F', false],
  ]);
  press('overclock', 'G');
  assert.deepEqual(slots(), ['overclock', 'leurre']);
  assert.deepEqual(plain(UI.shopSecondary(row(UI, 4, 'overclock')).map((b) => b.on)), [true, false], 'its key is lit');
  press('overclock', 'F');
  assert.deepEqual(slots(), ['leurre', 'overclock'], 'taking the other key swaps the two');
  press('overclock', 'F');
  assert.deepEqual(slots(), ['leurre', null], 'its own key empties the key');
  assert.deepEqual(labels(row(UI, 4, 'magnet')), [], 'a passive item has no key');
});

test("the footer's Profil door opens the hunter's profile over the shop, only with experience", async () => {
  const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  for (const [width, xp, door] of [
    [960, '', true],
    [1260, '', true],
    [960, '&xp=0', false],
  ]) {
    const sb = await gameSandbox({ url: `?start=0,1&money=5000${xp}`, size: [width, 540] });
    await sb.until(() => sb.G.state === 'play', 50);
    const { KZ, G } = sb;
    G.state = 'shop';
    sb.frames(3);
    const L = KZ.ui.shopLayout,
      p = L.profile;
    assert.equal(!!p, door, `${width}${xp}: door`);
    if (!door) continue;
    assert.ok(!overlap(p, L.cont) && !overlap(p, L.detail) && p.x > L.list.x, `${width}: ${JSON.stringify(p)}`);
    assert.ok(p.x + p.w <= width, `${width}: inside the screen`);
    sb.click(p.x + p.w / 2, p.y + p.h / 2);
    sb.frames(2);
    assert.equal(KZ.xpUi.isOpen(), true, `${width}: the profile opens`);
    assert.equal(G.state, 'shop', 'the shop stays underneath');
  }
});
