// atelier, part 2 of 2: the workshop in the shop — the rows of its tab (the guns it can fit,
// then every part and ammunition with its fit and its changes on the chosen gun), the action
// of the big button (buy and fit, fit, move, remove), opening the tab on a gun, the HUD's
// ammunition chips.
//
// Publishes on KZ.atelier: gunKey, gunId(), open(key | gunId), rows(), label(row),
// confirmed(row), chips(). Wraps (load): ui.drawHud (the ammunition chips).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const A = KZ.atelier;
  const fn = (f) => typeof f === 'function';
  const KEYS = ['weapon', 'w2', 'w3'];
  const KEY_NAME = { weapon: 'Arme', w2: 'Bras 2', w3: 'Bras 3' };
  const gunCard = (id) => (KZ.WEAPONS || []).find((w) => w && w.id === id) || null;
  const sfx = (n) => {
    if (KZ.audio && fn(KZ.audio.play)) KZ.audio.play(n, 0.05);
  };
  const say = (s) => {
    G.shopMsg = s;
    if (KZ.ui) KZ.ui.shopMsgT = 2.6;
  };

  A.gunKey = 'weapon';
  A.gunId = function () {
    const L = G.load || {};
    if (!L[A.gunKey] || !gunCard(L[A.gunKey])) A.gunKey = 'weapon';
    return L[A.gunKey];
  };
  /** Opens the tab on a gun, by loadout key ('weapon', 'w2', 'w3') or by gun id. */
  A.open = function (k) {
    const L = G.load || {};
    if (!A.allowed()) {
      say('Atelier fermé dans ce mode.');
      sfx('nope');
      return false;
    }
    const key = KEYS.includes(k) ? k : KEYS.find((x) => L[x] === k);
    if (key && L[key]) A.gunKey = key;
    if (KZ.ui) {
      KZ.ui.tab = KZ.ui.TAB_ATELIER;
      if (fn(KZ.ui.shopSetSlot)) KZ.ui.shopSetSlot('atelier');
    }
    try {
      if (KZ.opts && fn(KZ.opts.set)) KZ.opts.set('atelierSeen', true);
    } catch (e) {
      /* the option store is optional */
    }
    return true;
  };

  const PCT = (v) => (v > 0 ? '+' : '−') + Math.round(Math.abs(v) * 100) + ' %';
  function words(fx) {
    return Object.entries(fx)
      .filter(([k, v]) => typeof v === 'number' && v !== 0)
      .map(([k, v]) =>
        k === 'pierce' ? (v > 0 ? '+' : '−') + Math.abs(v) + ' cible traversée' : (A.LABEL[k] || k) + ' ' + PCT(v),
      )
      .join(', ');
  }
  /** The card's text: what the item does, its fit on the gun, and the stats it changes. */
  function describe(it, gunId) {
    const fit = A.fitText(A.fitOf(it, gunId));
    const lines = [it.d];
    if (it.up && Object.keys(it.up).length)
      lines.push('Atout : ' + words(it.up) + '. Défaut : ' + words(it.down) + '.');
    lines.push((gunCard(gunId) || {}).name + ' : ' + fit.s + '.');
    const d = A.deltaOf(gunId, it);
    if (d.length) lines.push('AVANT → APRÈS : ' + d.map((r) => `${r.label} ${r.from} → ${r.to}`).join(' · '));
    return lines.join('\n');
  }

  /** The rows of the tab: the guns to fit (when there are several), then the items. */
  A.rows = function () {
    if (!A.allowed() || !G.load) return [];
    const L = G.load;
    const gunId = A.gunId();
    const f = A.attOf(L, gunId);
    const owned = A.owned();
    const out = [];
    const guns = KEYS.filter((k) => L[k] && gunCard(L[k]));
    if (guns.length > 1)
      for (const k of guns)
        out.push({
          item: {
            id: '@' + k,
            name: KEY_NAME[k] + ' : ' + gunCard(L[k]).name,
            price: 0,
            desc: 'Choisis l’arme à régler.',
          },
          kind: 'attach',
          gun: k,
          owned: true,
          equipped: k === A.gunKey,
          locked: false,
          second: 0,
          stat: countText(A.attOf(L, L[k])),
        });
    const std = A.STANDARD;
    out.push({
      item: { id: '@std', name: std.name, price: 0, desc: std.d },
      kind: 'attach',
      aslot: 'a',
      std: true,
      owned: true,
      equipped: !f.a,
      locked: false,
      second: 0,
      stat: 'MUNITIONS · gratuites',
    });
    for (const it of A.ITEMS) {
      const fit = A.fitText(A.fitOf(it, gunId));
      out.push({
        item: { id: it.id, name: it.name, price: it.price, desc: describe(it, gunId) },
        kind: 'attach',
        aslot: it.slot,
        owned: owned.includes(it.id),
        equipped: f[it.slot] === it.id,
        locked: false,
        second: 0,
        stat: A.SLOTS[it.slot].n + ' · ' + fit.s,
        fitCol: fit.col,
      });
    }
    return out;
  };
  const countText = (f) => {
    const n = ['m', 'r', 'c', 'a'].filter((s) => f[s]).length;
    return n ? n + (n > 1 ? ' pièces montées' : ' pièce montée') : 'rien de monté';
  };
  /** The big button's label for a workshop row (the shop asks before its own rules). */
  A.label = function (row) {
    if (row.gun)
      return row.equipped
        ? { label: 'EN RÉGLAGE ✔', kind: 'alt', disabled: true }
        : { label: 'RÉGLER CETTE ARME', kind: 'go' };
    const ammo = row.aslot === 'a';
    if (row.std)
      return row.equipped
        ? { label: 'DÉJÀ CHARGÉES ✔', kind: 'alt', disabled: true }
        : { label: 'CHARGER', kind: 'go' };
    if (!row.owned) return null; // the shop's own buying label
    if (row.equipped) return { label: ammo ? 'DÉCHARGER' : 'DÉMONTER', kind: 'go' };
    return { label: ammo ? 'CHARGER' : 'MONTER', kind: 'primary' };
  };

  /** The action on a workshop row; true when something changed. */
  A.confirmed = function (row) {
    if (!row || row.kind !== 'attach' || !G.load) return false;
    if (!A.allowed()) {
      sfx('nope');
      say('Atelier fermé dans ce mode.');
      return false;
    }
    const gunId = A.gunId();
    let msg = null;
    if (row.gun) {
      A.gunKey = row.gun;
      sfx('click');
      return true;
    }
    if (row.std) msg = A.unequip(gunId, 'a');
    else {
      const it = A.BYID[row.item.id];
      if (!it) return false;
      const f = A.attOf(G.load, gunId);
      if (A.owned().includes(it.id)) {
        msg = f[it.slot] === it.id ? A.unequip(gunId, it.slot) : A.equip(gunId, it.id);
      } else {
        const price = (row.item && row.item.price) || it.price;
        if ((G.money || 0) < price) {
          sfx('nope');
          say('Pas assez de primes !');
          return false;
        }
        G.money -= price;
        A.owned().push(it.id);
        A.equip(gunId, it.id);
        msg = it.slot === 'a' ? `${it.name} achetées et chargées !` : `${it.name} acheté et monté !`;
        if (KZ.profile && fn(KZ.profile.bump) && (!fn(KZ.profile.live) || KZ.profile.live())) KZ.profile.bump('attach');
        sfx('buy');
      }
    }
    if (msg) say(msg);
    if (fn(KZ.previewReset)) KZ.previewReset();
    if (fn(KZ.saveGame)) KZ.saveGame();
    return true;
  };

  // ---------------------------------------------------------------- HUD chips
  /** The guns carrying an ammunition: [{ tag: 'ARME' | 'B2' | 'B3', id, name }]. */
  A.chips = function () {
    const L = G.load || {};
    const out = [];
    if (!A.allowed()) return out;
    KEYS.forEach((k, i) => {
      if (!L[k] || !gunCard(L[k])) return;
      const a = A.attOf(L, L[k]).a;
      if (a) out.push({ tag: ['ARME', 'B2', 'B3'][i], id: a, name: A.BYID[a].name });
    });
    return out;
  };
  const AMMO_COL = {
    expans: '#ffb46a',
    trac: '#ff5a5a',
    lourdes: '#c9a25a',
    incend: '#ff7a2a',
    perfor: '#b8c4d0',
    subson: '#8a9aff',
    frag: '#ffd34a',
    blind: '#7fe3ff',
  };
  A.AMMO_COL = AMMO_COL;
  KZ.wrap(
    'ui.drawHud',
    'atelier',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        try {
          const chips = A.chips();
          const c = KZ.ctx;
          const TH = KZ.TH;
          chips.forEach((ch, i) => {
            const x = 16 + i * 74,
              y = 150;
            c.save();
            c.fillStyle = 'rgba(10,14,24,0.72)';
            c.fillRect(x, y, 68, 22);
            c.fillStyle = AMMO_COL[ch.id] || '#ffffff';
            c.fillRect(x + 6, y + 6, 14, 10);
            c.fillStyle = '#ffffff';
            c.fillRect(x + 18, y + 8, 4, 6);
            c.restore();
            if (TH) TH.txt(ch.tag, x + 28, y + 16, { size: 12, color: '#ffffff' });
          });
        } catch (e) {
          KZ.lastError = e.message;
        }
        return r;
      },
    'load',
  );
})();
