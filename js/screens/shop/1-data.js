// shop, first part: the data side. The rows of each tab and their status, what acting on a
// row does, what the one big button says, the item card's data, undo of the last purchase,
// repair and the advice of each slot. It works without the screen: the autopilot and other
// modules buy through it.
// Publishes on KZ.ui: TABS, TAB_ATELIER, tab, SHOP_SLOTS, rows, shopFind, act, primary,
//   press, shopSecondary, stamp, undo, undoOpen, undoBuy, repairQuote, repair,
//   shopRecommended, cardData, and shopApi (rows, act, cardData, primary, doAct, undo, stamp,
//   TABS, press, repair, repairQuote, find, secondary, rarity; the screen adds icon, textW,
//   wrap).
// Reads KZ.shopPrice(item, kind), when present, for the run's price of each row's item.
// Wraps: ui.update at parse (ages the undo record, the messages, the shake and the glow);
//   newGame when the document is ready (a new run opens on ARMES with no undo).
(function () {
  'use strict';
  const KZ = window.KZ,
    UI = (KZ.ui = KZ.ui || {}),
    G = KZ.G,
    TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const money = (n) => (KZ.fmt ? KZ.fmt(n) : String(Math.floor(n)));
  const dec = (v, d = 1) => String(+(+v).toFixed(d)).replace('.', ',');
  const sfx = (n) => TH.sfx(n);
  const save = () => {
    try {
      if (fn(KZ.saveGame)) KZ.saveGame();
    } catch (e) {
      console.warn('shop save', e);
    }
  };
  const apply = () => {
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
  };
  const byId = (list, id) => (list || []).find((x) => x.id === id) || null;

  UI.TABS = ['ARMES', 'ATELIER', 'COQUE', 'ROQUETTES', 'ÉQUIPEMENT'];
  UI.TAB_ATELIER = 1;
  if (typeof UI.tab !== 'number') UI.tab = 0;
  UI.SHOP_SLOTS = [
    {
      id: 'weapon',
      name: 'Arme principale',
      short: 'Arme',
      cap: 'celle que tu tires tout le temps',
      tab: 0,
      kinds: ['weapon'],
    },
    {
      id: 'arm2',
      name: '2e et 3e bras',
      short: 'Bras',
      cap: 'tirent avec toi : 50 % et 35 %',
      tab: 0,
      kinds: ['mount2', 'mount3', 'armmod'],
    },
    {
      id: 'rocket',
      name: 'Roquette',
      short: 'Roquette',
      cap: 'clic droit ou R, une à la fois',
      tab: 3,
      kinds: ['rocket', 'reload'],
    },
    {
      id: 'hull',
      name: 'Coque',
      short: 'Coque',
      cap: 'ta vie, ta vitesse, ta taille',
      tab: 2,
      kinds: ['hull', 'reactor'],
    },
    {
      id: 'equip',
      name: 'Équipement',
      short: 'Équipement',
      cap: 'bonus permanents et gadgets',
      tab: 4,
      kinds: ['equip'],
    },
    { id: 'atelier', name: 'Atelier', short: 'Atelier', cap: 'pièces et munitions', tab: 1, kinds: ['attach'] },
  ];

  const RARITY = [
    { max: 700, name: 'COMMUNE', col: '#b9b2a6', dark: '#5a554c' },
    { max: 2000, name: 'RARE', col: '#4fb0ff', dark: '#1d4f86' },
    { max: 4000, name: 'ÉPIQUE', col: '#c06bff', dark: '#5a2a86' },
    { max: Infinity, name: 'LÉGENDAIRE', col: '#ffb12e', dark: '#8a4a0a' },
  ];
  const rarity = (item) =>
    (fn(KZ.rarity) ? KZ.rarity(item.price, item) : null) || RARITY.find((r) => (+item.price || 0) < r.max);

  const arms = () => KZ.arms || null;
  // Reading never adds a list to the run's owned lists; buying does.
  const has = (k, id) => !!(G.owned && Array.isArray(G.owned[k]) && G.owned[k].includes(id));
  const ownedList = (k) => {
    G.owned = G.owned || {};
    return (G.owned[k] = G.owned[k] || []);
  };
  const reloadTime = (n) => ((KZ.RELOAD && KZ.RELOAD[n]) || { t: 3.4 }).t;
  const gearReload = () => (G.load && G.load.chargeur ? 0.8 : 1) * (fn(KZ.evoReload) ? KZ.evoReload() : 1);
  const gunStats = (id) => (KZ.WSTATS && KZ.WSTATS[id]) || (byId(KZ.WEAPONS, id) || {}).st || {};
  const armOf = (id) => (G.load.w2 === id ? 2 : G.load.w3 === id ? 3 : 0);

  // A mode lock of the game modes module. A check that throws refuses the row: an unknown
  // answer must not let a forbidden purchase through.
  const LOCK_FAILED = 'Indisponible pour le moment';
  function modeLock(row) {
    if (!fn(KZ.shopLock)) return null;
    try {
      return KZ.shopLock(row) || null;
    } catch (e) {
      console.warn('shop lock', e);
      return LOCK_FAILED;
    }
  }

  function reloadRow(n) {
    const L = G.load,
      rec = KZ.RELOAD[n],
      prev = reloadTime(n - 1);
    const item = {
      id: 'reload' + n,
      name: 'Rechargement ' + n,
      price: rec.price,
      desc: `Une roquette toutes les ${dec(rec.t)} s (au lieu de ${dec(prev)} s), quelle que soit la roquette.`,
    };
    const lvl = L.reload || 0;
    return {
      item,
      kind: 'reload',
      lvl: n,
      owned: lvl >= n,
      equipped: lvl === n,
      locked: lvl < n - 1,
      second: 0,
      stat: 'toutes tes roquettes : ' + dec(rec.t * gearReload()) + ' s',
    };
  }
  const header = (title) => ({ header: true, note: title, item: { id: 'h:' + title, name: title, price: 0 } });

  function buildRows(tab) {
    const L = G.load || {},
      out = [];
    if (tab === 0) {
      const A = arms();
      if (A && fn(A.rows)) {
        const ar = A.rows() || [];
        const mounts = ar.filter((r) => r.kind === 'mount2' || r.kind === 'mount3'),
          mods = ar.filter((r) => r.kind === 'armmod');
        if (mounts.length) out.push(header('2e ET 3e BRAS'), ...mounts);
        if (mods.length) out.push(header('MODULES DE BRAS'), ...mods);
      }
      out.push(header('ARME PRINCIPALE'));
      for (const w of KZ.WEAPONS || []) {
        const st = gunStats(w.id),
          shot = (w.dmg || 0) * (st.n || 1);
        out.push({
          item: w,
          kind: 'weapon',
          owned: has('weapons', w.id),
          equipped: L.weapon === w.id,
          locked: false,
          second: armOf(w.id),
          stat: dec(shot) + ' dég × ' + dec(w.rate) + '/s',
        });
      }
    } else if (tab === 1) {
      const at = KZ.atelier;
      if (at && fn(at.rows)) out.push(...at.rows());
    } else if (tab === 2) {
      for (const h of KZ.HULLS || [])
        out.push({
          item: h,
          kind: 'hull',
          owned: has('hulls', h.id),
          equipped: L.hull === h.id,
          locked: false,
          second: 0,
          stat: h.hp + ' PV',
        });
      for (const r of KZ.REACTORS || [])
        out.push({
          item: r,
          kind: 'reactor',
          owned: has('reactors', r.id),
          equipped: L.reactor === r.id,
          locked: false,
          second: 0,
          stat: '+' + Math.round(r.spd * 100) + ' % vit.',
        });
    } else if (tab === 3) {
      out.push(header('ROQUETTES'));
      for (const r of (KZ.ROCKETS || []).slice(1).sort((a, b) => a.price - b.price)) {
        out.push({
          item: r,
          kind: 'rocket',
          owned: has('rockets', r.id),
          equipped: L.rocket === r.id,
          locked: false,
          second: 0,
          stat: fn(KZ.rocketStat) ? KZ.rocketStat(r) : r.dmg + ' dég',
        });
      }
      out.push(header('RECHARGEMENT'));
      for (let n = 1; n < (KZ.RELOAD || []).length; n++) out.push(reloadRow(n));
    } else if (tab === 4) {
      for (const e of KZ.EQUIP || []) {
        const has = !!L[e.id];
        if (e.shady && !has) continue;
        const item = e.shady ? Object.assign({}, e, { desc: e.desc + ' ' + (e.catchText || '') }) : e;
        const slot = fn(KZ.actSlotTag) ? KZ.actSlotTag(e.id, true) : null;
        out.push({ item, kind: 'equip', owned: has, equipped: has, locked: false, second: 0, stat: '', slot });
      }
    }
    for (const r of out)
      if (!r.header) {
        if (fn(KZ.shopPrice)) r.item = KZ.shopPrice(r.item, r.kind);
        r.status = statusOf(r);
      }
    return out;
  }
  function statusOf(r) {
    if (r.locked || (!r.owned && modeLock(r))) return 'locked';
    if (r.owned && (r.kind === 'equip' || r.kind === 'reload')) return 'done';
    if (r.owned && r.equipped) return 'equipped';
    if (r.owned) return 'owned';
    return (G.money || 0) >= (r.item.price || 0) ? 'afford' : 'short';
  }
  UI.rows = function (tab) {
    return buildRows(tab === undefined ? UI.tab : tab);
  };
  // The row of one item (a reload level by its number), built fresh: for modules that shop
  // without the screen, such as the autopilot.
  const TAB_OF_KIND = {
    weapon: 0,
    mount2: 0,
    mount3: 0,
    armmod: 0,
    hull: 2,
    reactor: 2,
    rocket: 3,
    reload: 3,
    equip: 4,
    attach: 1,
  };
  UI.shopFind = function (kind, id) {
    const tab = TAB_OF_KIND[kind];
    if (tab === undefined) return null;
    return (
      buildRows(tab).find(
        (r) =>
          !r.header && r.kind === kind && (kind === 'reload' ? r.lvl === id || r.item.id === id : r.item.id === id),
      ) || null
    );
  };

  // ---------------------------------------------------------------- acting on a row
  function message(s, sec = 4) {
    G.shopMsg = s;
    UI.shopMsgT = sec;
  }
  UI.act = function (row) {
    if (!row || row.header) return false;
    if (row.locked) {
      sfx('nope');
      return false;
    }
    if (row.kind === 'attach') {
      const at = KZ.atelier;
      if (at && fn(at.confirmed)) return at.confirmed(row);
      return false;
    }
    const lock = row.owned ? null : modeLock(row);
    if (lock) {
      sfx('nope');
      message(lock);
      return false;
    }
    const L = G.load;
    if (row.kind === 'mount2' || row.kind === 'mount3' || row.kind === 'armmod') {
      const A = arms();
      if (!A || !fn(A.armAct) || !A.armAct(row)) {
        sfx('nope');
        message('Pas assez de primes !');
        return false;
      }
      save();
      return true;
    }
    const id = row.item.id,
      price = row.item.price || 0;
    if (!row.owned) {
      if ((G.money || 0) < price) {
        sfx('nope');
        message('Pas assez de primes !');
        return false;
      }
      G.money -= price;
      sfx('buy');
      if (row.kind === 'reload') L.reload = row.lvl;
      else if (row.kind === 'equip') {
        L[id] = true;
        if (fn(KZ.eqOnBuy)) KZ.eqOnBuy(id);
      } else ownedList({ weapon: 'weapons', hull: 'hulls', reactor: 'reactors', rocket: 'rockets' }[row.kind]).push(id);
    } else sfx('click');
    if (row.kind === 'weapon') {
      const A = arms();
      if (A && fn(A.arm2OnEquip)) A.arm2OnEquip(id);
      L.weapon = id;
    } else if (row.kind === 'hull') {
      L.hull = id;
      apply();
    } else if (row.kind === 'reactor') {
      L.reactor = row.owned && L.reactor === id ? null : id;
      apply();
    } else if (row.kind === 'rocket') L.rocket = id;
    else if (row.kind === 'equip' && id === 'shield' && !row.owned) apply();
    save();
    return true;
  };

  // What the ONE big button says and does for a row.
  UI.primary = function (row) {
    if (!row || row.header) return { label: '', kind: 'alt', disabled: true };
    const price = row.item.price || 0,
      miss = price - (G.money || 0);
    if (row.locked) {
      const reason =
        row.kind === 'reload'
          ? "Achète d'abord le niveau " + (row.lvl - 1)
          : row.kind === 'mount3'
            ? "Achète d'abord le 2e bras"
            : 'Pas encore disponible';
      return { label: 'VERROUILLÉ', kind: 'alt', disabled: true, reason };
    }
    const lock = row.owned ? null : modeLock(row);
    if (lock) return { label: 'INDISPONIBLE ICI', kind: 'alt', disabled: true, reason: lock, mode: true };
    if (row.kind === 'attach' && KZ.atelier && fn(KZ.atelier.label)) {
      const own = KZ.atelier.label(row);
      if (own) return own;
    }
    const armish = row.kind === 'mount2' || row.kind === 'mount3' || row.kind === 'armmod';
    if (!row.owned) {
      if (miss > 0) return { label: 'IL TE MANQUE ' + money(miss) + ' $', kind: 'danger', short: true, miss };
      const sub =
        !armish && ['weapon', 'hull', 'rocket', 'reactor'].includes(row.kind)
          ? "et l'équiper tout de suite"
          : undefined;
      return { label: 'ACHETER · ' + money(price) + ' $', kind: 'primary', sub };
    }
    if (armish)
      return {
        label: row.kind === 'armmod' ? (row.mounted ? 'DÉPLACER / RETIRER' : 'POSER SUR UN BRAS') : 'CHANGER SON ARME',
        kind: 'go',
      };
    if (row.kind === 'reactor' && row.equipped) return { label: 'RETIRER', kind: 'go' };
    if (row.kind === 'equip' || row.kind === 'reload') return { label: 'ACHETÉ ✔', kind: 'alt', disabled: true };
    if (row.equipped) return { label: 'DÉJÀ ÉQUIPÉ ✔', kind: 'alt', disabled: true };
    return { label: 'ÉQUIPER', kind: 'primary' };
  };
  // Pressing the big button: refusals say why, otherwise the act is done with undo.
  UI.press = function (row) {
    const p = UI.primary(row);
    if (p.short) {
      sfx('nope');
      UI.shopShake = 1;
      message('Il te manque ' + money(p.miss) + ' $ : gagne des primes en mission.');
      return false;
    }
    if (p.mode) {
      sfx('nope');
      message(p.reason);
      return false;
    }
    if (p.disabled) {
      sfx('nope');
      return false;
    }
    return doAct(row);
  };

  // The card's secondary buttons, above the big one: "Atelier" for an owned gun in hand
  // that the atelier can fit, "Touche G" / "Touche F" for an owned active gear. Each needs
  // its module; without it the button is not offered.
  const countOf = (v) =>
    Array.isArray(v) ? v.length : v && typeof v === 'object' ? Object.values(v).filter(Boolean).length : +v || 0;
  UI.shopSecondary = function (row) {
    const out = [],
      L = G.load || {};
    if (!row || row.header || row.group || !row.owned) return out;
    const id = row.item.id,
      at = KZ.atelier;
    if (
      row.kind === 'weapon' &&
      (L.weapon === id || L.w2 === id || L.w3 === id) &&
      at &&
      fn(at.open) &&
      fn(at.canFit) &&
      fn(at.allowed)
    ) {
      let ok = false;
      try {
        ok = at.allowed() && at.canFit(id);
      } catch (e) {
        console.warn('atelier', e);
      }
      if (ok) {
        const n = fn(at.attOf) ? countOf(at.attOf(L, id)) : 0;
        out.push({ label: 'Atelier' + (n ? ' · ' + n : ''), on: false, act: () => at.open(id) });
      }
    }
    if (row.kind === 'equip' && row.item.act && fn(KZ.actSlots) && fn(KZ.actSetSlot)) {
      const keys = ['G', 'F'],
        cur = keys.map((k, i) => (KZ.actSlots(L) || [])[i] || null);
      keys.forEach((k, i) =>
        out.push({
          label: 'Touche ' + k,
          on: cur[i] === id,
          act: () => {
            // Its own key empties the key; the other key takes it, and a swap keeps both gears.
            const next = cur.slice();
            if (next[i] === id) next[i] = null;
            else {
              if (next[1 - i] === id) next[1 - i] = next[i];
              next[i] = id;
            }
            keys.forEach((kk, j) => {
              if (next[j] !== cur[j]) KZ.actSetSlot(next[j], kk);
            });
            save();
          },
        }),
      );
    }
    return out;
  };

  // ---------------------------------------------------------------- purchase stamp and undo
  const plainFields = (o) =>
    Object.keys(o || {})
      .sort()
      .filter((k) => {
        const v = o[k];
        if (Array.isArray(v)) return v.length > 0 && v.every((x) => typeof x !== 'object' || x === null);
        return v === null || typeof v !== 'object';
      })
      .map((k) => k + '=' + (Array.isArray(o[k]) ? o[k].join(',') : String(o[k])));
  UI.stamp = function () {
    return [Math.round(G.money || 0), ...plainFields(G.owned), '|', ...plainFields(G.load)].join(';');
  };
  const copy = (o) => JSON.parse(JSON.stringify(o || {}));
  UI.undo = null;
  function doAct(row) {
    const snap = { load: copy(G.load), owned: copy(G.owned), money: G.money || 0, hp: G.p ? G.p.hp : 0 };
    const ok = UI.act(row);
    const cost = snap.money - (G.money || 0);
    if (ok && cost > 0) {
      UI.undo = { snap, name: row.item.name, cost, t: 6, after: UI.stamp() };
      UI.buyGlow = 1;
      G.shopMsg = '';
    }
    return ok;
  }
  // Any change after the purchase ends the offer for good, even if it is later reversed.
  UI.undoOpen = function () {
    if (UI.undo && (UI.undo.t <= 0 || UI.stamp() !== UI.undo.after)) UI.undo = null;
    return !!UI.undo;
  };
  UI.undoBuy = function () {
    if (!UI.undoOpen()) return false;
    const u = UI.undo,
      s = u.snap;
    // Restore in place: other modules keep references to these objects.
    for (const k of Object.keys(G.load)) delete G.load[k];
    Object.assign(G.load, copy(s.load));
    for (const k of Object.keys(G.owned)) delete G.owned[k];
    Object.assign(G.owned, copy(s.owned));
    G.money = s.money;
    apply();
    if (G.p) G.p.hp = Math.min(G.p.maxHp, s.hp);
    if (fn(KZ.previewReset)) KZ.previewReset();
    UI.undo = null;
    sfx('click');
    UI.shopNote = { text: 'Achat annulé : ' + money(u.cost) + ' $ rendus', t: 2.5 };
    save();
    return true;
  };

  // ---------------------------------------------------------------- repair
  UI.repairQuote = function () {
    const p = G.p;
    if (!p) return { missing: 0, full: 0, pay: 0 };
    const missing = Math.max(0, (p.maxHp || 0) - (p.hp || 0)),
      per = Number(KZ.REPAIR_PRICE) || 1.5;
    const full = Math.ceil(missing * per);
    return { missing, full, per, pay: Math.max(0, Math.min(full, Math.floor(G.money || 0))) };
  };
  UI.repair = function () {
    if (KZ.net && KZ.net.role === 'guest') return false;
    const q = UI.repairQuote();
    if (q.missing <= 0 || q.pay <= 0) {
      sfx('nope');
      return false;
    }
    G.money -= q.pay;
    G.p.hp = Math.min(G.p.maxHp, G.p.hp + q.pay / q.per);
    sfx('buy');
    save();
    return true;
  };

  // ---------------------------------------------------------------- advice
  const rowsOfSlot = (slot) => {
    const s = UI.SHOP_SLOTS.find((x) => x.id === slot);
    if (!s || !s.kinds.length) return [];
    return buildRows(s.tab).filter((r) => !r.header && s.kinds.includes(r.kind));
  };
  UI.shopRecommended = function (slot) {
    const rows = rowsOfSlot(slot),
      afford = rows.filter((r) => r.status === 'afford'),
      L = G.load;
    const dearest = (list) => list.reduce((b, r) => (!b || r.item.price > b.item.price ? r : b), null);
    if (slot === 'weapon') {
      const cur = byId(KZ.WEAPONS, L.weapon);
      return dearest(afford.filter((r) => r.kind === 'weapon' && r.item.price > (cur ? cur.price : 0)));
    }
    if (slot === 'hull') {
      const cur = byId(KZ.HULLS, L.hull);
      return dearest(afford.filter((r) => r.kind === 'hull' && r.item.price > (cur ? cur.price : 0)));
    }
    if (slot === 'rocket') {
      if (!L.rocket || L.rocket === 'none') {
        return (
          afford.find((r) => r.item.id === 'frelon') ||
          dearest(afford.filter((r) => r.kind === 'rocket' && r.item.price <= 1900))
        );
      }
      return afford.filter((r) => r.kind === 'reload').sort((a, b) => a.item.price - b.item.price)[0] || null;
    }
    if (slot === 'equip') {
      for (const id of ['magnet', 'shield', 'nano', 'drep', 'radar']) {
        const r = afford.find((x) => x.item.id === id);
        if (r) return r;
      }
      return null;
    }
    if (slot === 'arm2') {
      const A = arms();
      return (
        afford.find(
          (r) =>
            (r.kind === 'mount2' || r.kind === 'mount3') &&
            (!A || !fn(A.armCandidates) || A.armCandidates(r.kind === 'mount2' ? 2 : 3).length),
        ) || null
      );
    }
    return null;
  };
  // ---------------------------------------------------------------- card data
  const stars = (v) => clamp(v / 5, 0, 1);
  UI.cardData = function (row) {
    const it = row.item,
      L = G.load,
      d = { rar: rarity(it), pv: [row.kind, it.id], tag: '', role: null, fx: it.fx || '', dps: 0, bars: [] };
    const DS = KZ.DMG_SCALE || 0.5;
    if (row.kind === 'weapon') {
      const st = gunStats(it.id),
        shot = (it.dmg || 0) * (st.n || 1);
      d.dps = Math.round(shot * (it.rate || 0));
      const side = (st.pierce || 0) >= (st.zone || 0) ? ['PERFORATION', st.pierce || 0] : ['ZONE', st.zone || 0];
      d.bars = [
        [
          'DÉGÂTS / TIR',
          clamp(Math.sqrt(shot / (260 * DS)), 0, 1),
          shot < 10 ? dec(shot) : String(Math.round(shot)),
          shot,
        ],
        ['CADENCE', clamp((it.rate || 0) / 30, 0, 1), dec(it.rate) + ' /s', it.rate || 0],
        ['PORTÉE', stars(st.range || 0), '★' + (st.range || 0), st.range || 0, true],
        [side[0], stars(side[1]), side[1] ? '★' + side[1] : '—', side[1], true],
      ];
      const arm = armOf(it.id);
      d.tag = arm === 2 ? '2e bras · 50 %' : arm === 3 ? '3e bras · 35 %' : st.tag || '';
    } else if (row.kind === 'rocket') {
      const burn = it.perk === 'napalm' ? 3.4 : 1,
        e = reloadTime(L.reload || 0) * gearReload();
      const extra =
        it.perk === 'napalm' ? ' (feu)' : it.perk === 'perfore' ? ' (×2,2)' : it.perk === 'marque' ? ' (+25 %)' : '';
      d.bars = [
        ['DÉGÂTS / TIR', clamp(Math.sqrt((it.dmg * burn) / (330 * DS)), 0, 1), dec(it.dmg) + extra, it.dmg * burn],
        ['RAYON', clamp(it.R / 160, 0, 1), it.R + ' px', it.R],
        ['GUIDAGE', stars(it.g), it.g ? '★' + it.g : 'Droit', it.g, !!it.g],
        ['RECHARGEMENT', clamp(1 - (e - 1.2) / 2.4, 0, 1), dec(e) + ' s', e],
      ];
      const role = KZ.ROCKET_ROLES && KZ.ROCKET_ROLES[it.role];
      d.role = role ? { name: role.label, col: role.col } : null;
      d.tag = it.tag || '';
    } else if (row.kind === 'hull') {
      const maxHp = Math.max(...(KZ.HULLS || [{ hp: 1 }]).map((h) => h.hp)),
        enc = Math.pow(it.hp / 100, 0.4);
      d.bars = [
        ['COQUE', clamp(it.hp / maxHp, 0, 1), it.hp + ' PV', it.hp],
        ['ENCAISSE', clamp(enc / 3.1, 0, 1), 'x' + dec(enc), enc],
        ['VITESSE', clamp((it.spd - 0.85) / 0.2, 0, 1), 'x' + dec(it.spd, 2), it.spd],
        ['TAILLE', clamp(it.r / 20, 0, 1), it.r < 14 ? 'Petite' : it.r < 17 ? 'Moyenne' : 'Grosse', it.r],
      ];
    } else if (row.kind === 'reactor') {
      d.bars = [['VITESSE', clamp(it.spd / 0.35, 0, 1), '+' + Math.round(it.spd * 100) + ' %', it.spd]];
      d.tag = 'RÉACTEUR';
    } else if (row.kind === 'reload') {
      const t = reloadTime(row.lvl) * gearReload();
      d.bars = [
        ['RECHARGEMENT', clamp(1 - (t - 1.2) / 2.4, 0, 1), dec(t) + ' s', t],
        ['PAR MINUTE', clamp(60 / t / 40, 0, 1), Math.round(60 / t) + ' roquettes', 60 / t],
      ];
      d.line = 'Vaut pour toutes les roquettes, anciennes et futures.';
    } else {
      const A = arms(),
        card = row.kind === 'equip' ? KZ.gearCard && KZ.gearCard(it.id) : A && fn(A.armCard) ? A.armCard(row) : null;
      if (card && Array.isArray(card.bars)) d.bars = card.bars;
    }
    // Comparison with the equipped row of the same kind.
    if (['weapon', 'hull', 'rocket', 'reactor'].includes(row.kind) && !row.equipped) {
      const cur = buildRows({ weapon: 0, hull: 2, reactor: 2, rocket: 3 }[row.kind]).find(
        (r) => r.kind === row.kind && r.equipped,
      );
      if (cur) {
        const base = UI.cardData(cur);
        d.bars.forEach((b, i) => {
          const o = base.bars[i];
          if (!o || o[0] !== b[0]) return;
          b.tick = o[1];
          const delta = o[3] ? Math.round(((b[3] - o[3]) / o[3]) * 100) : 0;
          b.delta =
            delta === 0 ? '' : delta >= 100 ? '×' + dec(b[3] / o[3]) : (delta > 0 ? '+' : '−') + Math.abs(delta) + ' %';
          b.up = delta > 0;
        });
        d.dpsBase = base.dps;
      }
    }
    return d;
  };

  // ---------------------------------------------------------------- clock of undo and messages
  KZ.wrap(
    'ui.update',
    'shop',
    (prev) =>
      function (dt) {
        prev.call(this, dt);
        if (UI.undo) {
          UI.undo.t -= dt;
          UI.undoOpen();
        }
        if (UI.shopMsgT > 0) {
          UI.shopMsgT -= dt;
          if (UI.shopMsgT <= 0 && G.state === 'shop') G.shopMsg = '';
        }
        if (UI.shopNote) {
          UI.shopNote.t -= dt;
          if (UI.shopNote.t <= 0) UI.shopNote = null;
        }
        if (UI.shopShake > 0) UI.shopShake = Math.max(0, UI.shopShake - 2.5 * dt);
        if (UI.buyGlow > 0) UI.buyGlow = Math.max(0, UI.buyGlow - 2.2 * dt);
      },
    'parse',
  );
  // A new run opens on ARMES. The main loop, which defines newGame, loads after the shop.
  KZ.wrap(
    'newGame',
    'shop',
    (prev) =>
      function (...a) {
        UI.tab = 0;
        UI.undo = null;
        return prev.apply(this, a);
      },
    'ready',
  );

  UI.shopApi = {
    rows: UI.rows,
    act: UI.act,
    cardData: UI.cardData,
    primary: UI.primary,
    doAct,
    undo: UI.undoBuy,
    stamp: UI.stamp,
    TABS: UI.TABS,
    press: UI.press,
    repair: UI.repair,
    repairQuote: UI.repairQuote,
    find: UI.shopFind,
    secondary: UI.shopSecondary,
    rarity,
  };
})();
