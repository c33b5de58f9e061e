// arm2, part 2 of 3: the arms in the shop's guns tab. The rows (arm 2, arm 3, then the two
// modules), buying an arm or a module, a tap that cycles what an owned arm carries or moves
// an owned module, the swap when the gun an arm carries becomes the main gun, the card's
// bars, the arm tag of a gun row and the rows' pictures.
//
// Publishes: KZ.armRows(), KZ.armRow(n), KZ.armCandidates(n), KZ.armAct(row),
// KZ.arm2OnEquip(id), KZ.armTag(id), KZ.armCard(row), KZ.armIcon(row), and KZ.arms (the
// same, as the shop reads them: rows, armAct, arm2OnEquip, armCandidates, armCard, armIcon,
// armTag; the HUD hooks are added by part 3). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const sfx = (n) => {
    if (KZ.audio && typeof KZ.audio.play === 'function') KZ.audio.play(n);
  };
  const gunOf = (id) => (KZ.WEAPONS || []).find((w) => w && w.id === id) || null;
  const modOf = (id) => KZ.ARM_MODS.find((m) => m.id === id) || null;
  const ownedGuns = () => (G.owned && Array.isArray(G.owned.weapons) ? G.owned.weapons : []);
  const mods = () => {
    G.owned = G.owned || {};
    return (G.owned.mods = Array.isArray(G.owned.mods) ? G.owned.mods : []);
  };
  const TXT = {
    2: {
      name: '2e bras mécanique',
      short: '2e bras',
      desc: 'Un 2e bras sous ta coque : il porte une autre de tes armes et tire en même temps, à 50 % de ses dégâts. Il faut aussi acheter l’arme.',
      tail: 'Tire avec ton arme principale à 50 % de ses dégâts.',
    },
    3: {
      name: '3e bras dorsal',
      short: '3e bras',
      desc: 'Sur le dos de ta coque : une arme de plus (35 % de ses dégâts) ou un module. Le double du prix du 2e bras.',
      tail: 'Sur le dos, à 35 % des dégâts de son arme.',
    },
  };
  const other = (n) => (n === 2 ? 3 : 2);
  const arm3Ok = (L) => (typeof KZ.arm3Ok === 'function' ? KZ.arm3Ok(L) : false);

  // The owned guns an arm may take, dearest first.
  KZ.armCandidates = function (n) {
    const L = G.load || {};
    const busy = n === 2 ? (arm3Ok(L) ? L.w3 : null) : KZ.arm2Ok(L) ? L.w2 : null;
    return ownedGuns()
      .filter((id) => gunOf(id) && id !== L.weapon && id !== busy && !KZ.ARM_NO_GUN.includes(id))
      .sort((a, b) => (gunOf(b).price || 0) - (gunOf(a).price || 0));
  };
  // What arm n carries: { gun } or { mod } or null.
  function carried(L, n) {
    const mod = KZ.armMod(L, n);
    if (mod) return { mod };
    const gun = KZ.armGun(L, n);
    return gun ? { gun } : null;
  }
  const carriedName = (c) => (!c ? 'vide' : c.mod ? modOf(c.mod).name : gunOf(c.gun).name);

  KZ.armRow = function (n) {
    const L = G.load || {},
      own = !!L['mount' + n],
      T = TXT[n];
    const base = n === 2 ? KZ.ARM2_PRICE : KZ.ARM3_PRICE;
    const c = own ? carried(L, n) : null;
    const item = own
      ? {
          id: 'mount' + n,
          name: T.short + ' : ' + carriedName(c),
          price: base,
          desc: 'Touche : une de tes armes, puis un module, puis rien. ' + T.tail,
        }
      : {
          id: 'mount' + n,
          name: T.name,
          price: base,
          desc: n === 3 && !L.mount2 ? 'Il faut d’abord acheter le 2e bras mécanique.' : T.desc,
        };
    return {
      item,
      kind: 'mount' + n,
      owned: own,
      equipped: own && !!c,
      locked: n === 3 && !L.mount2 && !own,
      second: 0,
      stat: own
        ? c
          ? c.gun
            ? Math.round(KZ.ARM_SHARE[n] * 100) + ' % des dégâts'
            : modOf(c.mod).stat
          : 'rien pour l’instant'
        : n === 2
          ? '50 % des dégâts'
          : '35 % des dégâts',
      carries: c,
    };
  };
  KZ.armRows = function () {
    const L = G.load || {};
    const rows = [KZ.armRow(2), KZ.armRow(3)];
    for (const m of KZ.ARM_MODS) {
      const on = KZ.armMod(L, 2) === m.id ? 2 : KZ.armMod(L, 3) === m.id ? 3 : 0;
      rows.push({
        item: m,
        kind: 'armmod',
        owned: KZ.armOwned(m.id),
        equipped: on > 0,
        mounted: on,
        locked: false,
        second: on,
        stat: on ? (on === 2 ? 'sur le 2e bras' : 'sur le 3e bras') : m.stat,
      });
    }
    return rows;
  };

  // ---------------------------------------------------------------- acting on a row
  function pay(row) {
    const price = (row.item && row.item.price) || 0;
    if ((G.money || 0) < price) return false;
    G.money -= price;
    sfx('buy');
    return true;
  }
  function setArm(L, n, c) {
    L['w' + n] = c && c.gun ? c.gun : null;
    L['m' + n] = c && c.mod ? c.mod : null;
  }
  const modHolder = (L, id) => (L.mount2 && L.m2 === id ? 2 : L.mount3 && L.m3 === id ? 3 : 0);
  KZ.armAct = function (row) {
    const L = G.load;
    if (!row || !L) return false;
    if (row.kind === 'mount2' || row.kind === 'mount3') {
      const n = row.kind === 'mount2' ? 2 : 3;
      if (!L['mount' + n]) {
        if (n === 3 && !L.mount2) return false;
        if (!pay(row)) return false;
        L['mount' + n] = true;
        setArm(L, n, KZ.armCandidates(n).length ? { gun: KZ.armCandidates(n)[0] } : null);
        return true;
      }
      // Cycle: each candidate gun, each owned module the other arm does not carry, nothing.
      const opts = [
        ...KZ.armCandidates(n).map((gun) => ({ gun })),
        ...mods()
          .filter((m) => modOf(m) && KZ.armMod(L, other(n)) !== m)
          .map((mod) => ({ mod })),
        null,
      ];
      const cur = carried(L, n);
      const same = (a, b) => (!a && !b) || (a && b && a.gun === b.gun && a.mod === b.mod);
      const i = opts.findIndex((o) => same(o, cur));
      setArm(L, n, opts[(i + 1) % opts.length]);
      sfx('click');
      return true;
    }
    if (row.kind === 'armmod') {
      const id = row.item.id;
      if (!modOf(id)) return false;
      if (!KZ.armOwned(id)) {
        if (!pay(row)) return false;
        mods().push(id);
        for (const n of [2, 3])
          if (L['mount' + n] && !carried(L, n)) {
            setArm(L, n, { mod: id });
            break;
          }
        return true;
      }
      const at = modHolder(L, id);
      const to = at === 0 ? (L.mount2 ? 2 : L.mount3 ? 3 : 0) : at === 2 && L.mount3 ? 3 : 0;
      if (at) setArm(L, at, null);
      if (to) setArm(L, to, { mod: id });
      sfx('click');
      return true;
    }
    return false;
  };

  // Equipping as main gun the gun an arm carries: the arm takes the old main gun, unless it
  // is the other arm's gun or one that never goes on an arm (then it carries nothing).
  KZ.arm2OnEquip = function (id) {
    const L = G.load;
    if (!L || id === L.weapon) return;
    for (const n of [2, 3]) {
      if (L['w' + n] !== id || !L['mount' + n]) continue;
      const old = L.weapon,
        otherGun = L['w' + other(n)];
      L['w' + n] = old && old !== otherGun && !KZ.ARM_NO_GUN.includes(old) && gunOf(old) ? old : null;
    }
  };

  KZ.armTag = function (id) {
    const L = G.load || {};
    if (KZ.arm2Ok(L) && L.w2 === id) return '2e bras · 50 %';
    if (arm3Ok(L) && L.w3 === id) return '3e bras · 35 %';
    return '';
  };

  const bar = (label, f, txt, v) => [label, Math.max(0, Math.min(1, f)), txt, v];
  KZ.armCard = function (row) {
    const L = G.load || {};
    if (row.kind === 'armmod') {
      if (row.item.id === 'canon')
        return { bars: [bar('ROQUETTE', 0.6, '60 %', 0.6), bar('RECHARGE', 0.4, '×1,6', 1.6)], pv: 'canon' };
      return { bars: [bar('CADENCE', 0.28, '28 %', 0.28), bar('SOLIDITÉ', 0.6, '3 PV', 3)], pv: 'tourelle' };
    }
    const n = row.kind === 'mount2' ? 2 : 3;
    const c = carried(L, n);
    if (c && c.gun) {
      const g = gunOf(c.gun),
        st = (KZ.WSTATS && KZ.WSTATS[c.gun]) || {};
      const share = KZ.ARM_SHARE[n];
      return {
        bars: [
          bar('DÉGÂTS', share, Math.round(share * 100) + ' %', share),
          bar('CADENCE', 1, '100 %', 1),
          bar('PORTE', 1, g.name, 0),
        ],
        dps: Math.round((g.dmg || 0) * (st.n || 1) * (g.rate || 0) * share),
        pv: c.gun,
      };
    }
    if (c && c.mod) return KZ.armCard({ kind: 'armmod', item: modOf(c.mod) });
    return { bars: [bar('DÉGÂTS', KZ.ARM_SHARE[n], Math.round(KZ.ARM_SHARE[n] * 100) + ' %', KZ.ARM_SHARE[n])] };
  };
  KZ.armIcon = function (row) {
    if (row.kind === 'armmod') return 'e/arm_' + row.item.id;
    return 'e/' + row.kind;
  };

  KZ.arms = Object.assign(KZ.arms || {}, {
    rows: KZ.armRows,
    row: KZ.armRow,
    armAct: KZ.armAct,
    arm2OnEquip: KZ.arm2OnEquip,
    armCandidates: KZ.armCandidates,
    armCard: KZ.armCard,
    armIcon: KZ.armIcon,
    armTag: KZ.armTag,
  });
})();
