// atelier, part 1 of 2: the gun workshop's rules — its parts and ammunition, their fit on
// each gun family, the fitting saved with the run, the effects of one gun with the soft
// ceiling that keeps stacked builds in check, buying, fitting, the online guest's fitting.
//
// Publishes: KZ.atelier (ITEMS, BYID, SLOTS, STANDARD, family, fitOf, share, allowed, canFit,
// attOf, owned, effectsOf, worth, softCap, gunFx, equip, unequip, buy, grantPart,
// merchantItems, wire, unwire, hint, statsFor, deltaOf). Wraps nothing (the shop calls it).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

  const SLOTS = {
    m: { n: 'BOUCHE', cap: 'bout du canon', d: 'Au bout du canon : puissance, portée, brûlure.' },
    r: { n: 'RAIL', cap: 'viseur', d: 'Sur le dessus : précision, critiques, boss.' },
    c: { n: 'CHARGEUR', cap: 'cadence de tir', d: "Sous l'arme : la cadence de tir." },
    a: { n: 'MUNITIONS', cap: 'type de balle', d: 'Une seule sorte à la fois, sur chaque arme.' },
  };
  const STANDARD = {
    id: null,
    slot: 'a',
    name: 'Munitions standard',
    price: 0,
    d: 'Les munitions de base : aucun avantage, aucun défaut. Gratuites, toujours là.',
  };
  // [id, slot, name, price, fit [F, M, A], upside, downside, niche, text]
  const ROWS = [
    [
      'canon',
      'm',
      'Canon allongé',
      900,
      [2, 0, 1],
      { dmg: 0.14, life: 0.25, speed: 0.2 },
      { rate: -0.08 },
      'tir lointain',
      'Un tube plus long : la balle part plus vite et plus loin, mais le tir se fait plus lent.',
    ],
    [
      'compens',
      'm',
      'Compensateur',
      700,
      [1, 2, 0],
      { rate: 0.1 },
      { dmg: -0.05 },
      'tir en rafale',
      "Il dompte le recul : l'arme tire plus vite, chaque balle un peu moins fort.",
    ],
    [
      'frein',
      'm',
      'Frein de bouche',
      1100,
      [1, 1, 2],
      { dmg: 0.14, size: 0.1 },
      { rate: -0.06 },
      'gros coups',
      'Des coups plus lourds et des balles plus grosses, au prix de la cadence.',
    ],
    [
      'suppr',
      'm',
      'Suppresseur',
      1600,
      [2, 1, 0],
      { crit: 0.08 },
      { life: -0.1, dmg: -0.05 },
      'coups critiques',
      'Un tir calme et précis : plus de coups critiques, une portée et une force un peu réduites.',
    ],
    [
      'cone',
      'm',
      'Cône de flammes',
      1300,
      [1, 2, 1],
      { burn: 0.13 },
      { dmg: -0.06 },
      'cibles coriaces',
      'Les balles sortent brûlantes : les monstres touchés brûlent, le choc direct faiblit.',
    ],
    [
      'raye',
      'm',
      'Canon rayé',
      1500,
      [2, 1, 0],
      { cresc: 0.2 },
      { rate: -0.06 },
      'cible unique',
      'Chaque touche de suite sur la même cible frappe plus fort.',
    ],
    [
      'reddot',
      'r',
      'Point rouge',
      600,
      [1, 2, 0],
      { dmg: 0.07 },
      { rate: -0.03 },
      'tir courant',
      'Un viseur simple : des tirs un peu plus forts, presque sans perte de cadence.',
    ],
    [
      'lunette',
      'r',
      'Lunette ×4',
      1800,
      [2, 0, 1],
      { crit: 0.09 },
      { rate: -0.06 },
      'coups critiques',
      'Une lunette de tireur : plus de critiques, une cadence plus posée.',
    ],
    [
      'laser',
      'r',
      'Viseur laser',
      1200,
      [0, 2, 1],
      { trace: 0.08, crit: 0.02 },
      { dmg: -0.08, rate: -0.03 },
      'cibles rapides',
      'Le point laser guide un peu les balles vers les monstres devant toi.',
    ],
    [
      'thermo',
      'r',
      'Détecteur thermique',
      2400,
      [1, 1, 2],
      { mark: 0.14 },
      { rate: -0.05 },
      'cible marquée',
      'Une touche marque le monstre : tous tes tirs lui font plus mal.',
    ],
    [
      'telem',
      'r',
      'Télémètre',
      2900,
      [1, 1, 2],
      { boss: 0.26 },
      { rate: -0.05 },
      'boss',
      'Il mesure les géants : bien plus de dégâts sur les boss.',
    ],
    [
      'hausse',
      'r',
      'Hausse de chasseur',
      2000,
      [2, 1, 1],
      { exec: 0.7 },
      { rate: -0.05 },
      'achever le gibier',
      'Pour finir le travail : gros bonus sur les monstres déjà bien entamés.',
    ],
    [
      'tambour',
      'c',
      'Chargeur tambour',
      1400,
      [1, 2, 0],
      { rate: 0.15 },
      { dmg: -0.08 },
      'tir en rafale',
      'Un gros tambour : la cadence grimpe, chaque balle frappe moins.',
    ],
    [
      'etendu',
      'c',
      'Chargeur étendu',
      1200,
      [2, 1, 0],
      { cresc: 0.24 },
      { rate: -0.07 },
      'cible unique',
      'Tenir la cible sans lâcher : chaque touche de suite pèse plus.',
    ],
    [
      'bande',
      'c',
      'Bande de chargement',
      800,
      [2, 1, 0],
      { rate: 0.14 },
      { dmg: -0.07, life: -0.15 },
      'tir en rafale',
      'Une bande qui défile vite : plus de cadence, moins de force et de portée.',
    ],
    [
      'expans',
      'a',
      'Munitions expansives',
      700,
      [1, 2, 1],
      { dmg: 0.13 },
      { elite: -0.22, boss: -0.22 },
      'monstres ordinaires',
      'Elles s’ouvrent à l’impact : terribles sur le menu fretin, faibles sur les blindés et les boss.',
    ],
    [
      'trac',
      'a',
      'Munitions traçantes',
      1100,
      [1, 2, 0],
      { trace: 0.22 },
      { dmg: -0.09 },
      'cibles isolées',
      'Les balles traçantes se courbent vers les monstres devant toi.',
    ],
    [
      'lourdes',
      'a',
      'Munitions lourdes',
      1500,
      [2, 0, 2],
      { boss: 0.28, dmg: 0.06, size: 0.2 },
      { rate: -0.1, speed: -0.15 },
      'gros gibier (boss)',
      'De grosses balles lentes, faites pour les boss.',
    ],
    [
      'incend',
      'a',
      'Munitions incendiaires',
      1700,
      [1, 2, 1],
      { burn: 0.36 },
      { dmg: -0.17 },
      'cibles coriaces',
      'Elles mettent le feu : la brûlure fait le travail, le choc est plus faible.',
    ],
    [
      'perfor',
      'a',
      'Munitions perforantes',
      1900,
      [2, 1, 0],
      { pierce: 1 },
      { dmg: -0.08, rate: -0.03 },
      'groupes serrés',
      "Balles à noyau d'acier : elles traversent un monstre de plus (en perdant la moitié de leur force à chaque traversée), mais frappent moins fort.",
    ],
    [
      'subson',
      'a',
      'Munitions subsoniques',
      2100,
      [2, 1, 0],
      { crit: 0.24 },
      { rate: -0.08, dmg: -0.12, life: -0.16 },
      'coups critiques',
      'Lentes et sournoises : beaucoup de critiques, tout le reste en baisse.',
    ],
    [
      'frag',
      'a',
      'Munitions explosives',
      2200,
      [1, 2, 0],
      { ric: 0.26 },
      { speed: -0.15, dmg: -0.06 },
      'foules',
      'Elles éclatent : un éclat frappe le monstre voisin.',
    ],
    [
      'blind',
      'a',
      'Munitions au tungstène',
      2600,
      [1, 0, 2],
      { elite: 0.42, boss: 0.12 },
      { dmg: -0.12 },
      'élites blindés',
      'Le tungstène perce les blindages : élites et boss y passent.',
    ],
  ];
  const ITEMS = ROWS.map(([id, slot, name, price, fit, up, down, niche, d]) =>
    Object.freeze({ id, slot, name, price, fit, up, down, niche, d }),
  );
  const BYID = Object.create(null);
  for (const it of ITEMS) BYID[it.id] = it;
  const OLD_AMMO_IN_FEED = ['perfor', 'incend', 'lourdes', 'blind', 'frag'];
  const UNSTEERED = ['p_arc', 'p_mine', 'p_gauss', 'p_chain'];
  const FAMILY = {
    petoire: 'F',
    p_pulse: 'F',
    p_arc: 'F',
    p_vent: 'M',
    p_flak: 'A',
    p_mine: 'A',
    p_gauss: 'A',
    p_mark: 'A',
  };
  const SHARE = [0.25, 0.6, 1];
  const SCALED = [
    'dmg',
    'rate',
    'size',
    'life',
    'speed',
    'crit',
    'burn',
    'mark',
    'trace',
    'exec',
    'boss',
    'elite',
    'cresc',
    'ric',
  ];

  const A = (KZ.atelier = KZ.atelier || {});
  Object.assign(A, { ITEMS, BYID, SLOTS, STANDARD });

  const gunCard = (id) => (KZ.WEAPONS || []).find((w) => w && w.id === id) || null;
  A.family = function (gunId) {
    if (FAMILY[gunId]) return FAMILY[gunId];
    const g = gunCard(gunId);
    const rate = g ? num(g.rate) : 3;
    return rate >= 8 ? 'M' : rate < 1.5 ? 'A' : 'F';
  };
  /** 2 ideal, 1 correct, 0 poor. */
  A.fitOf = function (item, gunId) {
    if (!item) return 1;
    const st = (KZ.WSTATS && KZ.WSTATS[gunId]) || {};
    if (item.up.pierce && num(st.pierce) >= 3) return 0;
    if (item.up.trace && UNSTEERED.includes(gunId)) return 0;
    return item.fit['FMA'.indexOf(A.family(gunId))];
  };
  A.share = (item, gunId) => SHARE[A.fitOf(item, gunId)];
  A.fitText = (fit) =>
    fit === 2
      ? { s: 'idéal pour cette arme', col: '#7dff9a' }
      : fit === 1
        ? { s: 'correct sur cette arme', col: '#ffc24a' }
        : { s: 'peu adapté à cette arme', col: '#ff7a6a' };

  // ---------------------------------------------------------------- where it is allowed
  const SIDE = ['daily', 'rush', 'gallery'];
  A.allowed = function () {
    const m = KZ.modes && fn(KZ.modes.current) ? KZ.modes.current() : G.mode || null;
    return !(m && SIDE.includes(typeof m === 'string' ? m : m.id));
  };
  A.canFit = (gunId) => !!gunCard(gunId);

  // ---------------------------------------------------------------- the fitting
  const ownedIds = () => {
    const o = G.owned || (G.owned = {});
    if (!Array.isArray(o.attach)) o.attach = [];
    o.attach = o.attach.filter((id) => typeof id === 'string' && BYID[id]);
    return o.attach;
  };
  A.owned = ownedIds;
  /** The fitting of one gun, cleaned in place: { m, r, c, a } with known ids in their own slots. */
  A.attOf = function (load, gunId) {
    if (!load || !gunId) return { m: null, r: null, c: null, a: null };
    if (!load.att || typeof load.att !== 'object' || Array.isArray(load.att)) load.att = {};
    const all = load.att;
    const listed = !!gunCard(gunId);
    let f = Object.prototype.hasOwnProperty.call(all, gunId) ? all[gunId] : null;
    if (!f || typeof f !== 'object' || Array.isArray(f)) {
      f = {};
      if (listed) all[gunId] = f;
    }
    // An old save kept some ammunition in the feed slot: it moves to the ammunition slot.
    if (OLD_AMMO_IN_FEED.includes(f.c) && !f.a) {
      f.a = f.c;
      f.c = null;
    }
    for (const s of ['m', 'r', 'c', 'a']) if (!(BYID[f[s]] && BYID[f[s]].slot === s)) f[s] = null;
    for (const k of Object.keys(f)) if (!['m', 'r', 'c', 'a'].includes(k)) delete f[k];
    return f;
  };
  const fittedCount = (f) => ['m', 'r', 'c', 'a'].filter((s) => f[s]).length;

  // ---------------------------------------------------------------- effects and the ceiling
  // The effects of a fitting on a gun (the fitting is only read).
  function fxOfFit(f, gunId) {
    const fx = {};
    for (const s of ['m', 'r', 'c', 'a']) {
      const it = BYID[f[s]];
      if (!it) continue;
      const k = A.share(it, gunId);
      for (const [key, v] of Object.entries(it.up)) {
        if (key === 'trace' && UNSTEERED.includes(gunId)) continue;
        fx[key] = num(fx[key]) + (key === 'pierce' ? Math.floor(v * k + 0.45) : v * k);
      }
      for (const [key, v] of Object.entries(it.down)) fx[key] = num(fx[key]) + v;
    }
    if (f.a) fx.am = f.a;
    return fx;
  }
  A.effectsOf = (load, gunId) => fxOfFit(A.attOf(load, gunId), gunId);
  const W = {
    dmg: 1,
    rate: 1,
    crit: 1.2,
    burn: 0.8,
    mark: 0.9,
    exec: 0.3,
    boss: 0.2,
    elite: 0.15,
    cresc: 0.85,
    size: 0.1,
    pierce: 0.06,
    ric: 0.12,
    life: 0.04,
    speed: 0.03,
    trace: 0.08,
  };
  A.worth = function (fx) {
    let p = 1;
    for (const [k, w] of Object.entries(W)) p *= 1 + w * num(fx && fx[k]);
    return p;
  };
  A.softCap = (P) => (P <= 1.3 ? P : 1.3 + 0.15 * (1 - Math.exp(-(P - 1.3) / 0.15)));
  function merge(a, b, s = 1) {
    const out = Object.assign({}, a);
    for (const [k, v] of Object.entries(b || {})) {
      if (typeof v !== 'number') continue;
      out[k] = num(out[k]) + (SCALED.includes(k) ? v * s : v);
    }
    return out;
  }
  // The workshop's keys are scaled down (relics never) until the merged power fits the cap.
  A.capped = function (relicFx, shopFx) {
    const P = A.worth(merge(relicFx, shopFx));
    const cap = A.softCap(P);
    if (P <= cap + 1e-12) return merge(relicFx, shopFx);
    let lo = 0,
      hi = 1;
    for (let i = 0; i < 16; i++) {
      const mid = (lo + hi) / 2;
      if (A.worth(merge(relicFx, shopFx, mid)) <= cap) lo = mid;
      else hi = mid;
    }
    return merge(relicFx, shopFx, lo);
  };

  const cache = new Map();
  A.clearCache = () => {
    cache.clear();
    if (KZ.gunfx && fn(KZ.gunfx.invalidate)) KZ.gunfx.invalidate();
  };
  /** The capped effects of one gun: { key, fx }, or null in a game mode or with nothing fitted. */
  A.gunFx = function (load, gunId) {
    if (!A.allowed() || !load) return null;
    const f = A.attOf(load, gunId);
    if (!fittedCount(f)) return null;
    const relicFx = KZ.relics && fn(KZ.relics.gunFx) ? KZ.relics.gunFx(load) || {} : {};
    const key = gunId + '|' + ['m', 'r', 'c', 'a'].map((s) => f[s] || '-').join(',') + '|' + JSON.stringify(relicFx);
    let hit = cache.get(key);
    if (!hit) {
      const fx = A.capped(relicFx, A.effectsOf(load, gunId));
      if (f.a) fx.am = f.a;
      hit = { key, fx, am: f.a || null };
      if (cache.size > 200) cache.clear();
      cache.set(key, hit);
    }
    return hit;
  };

  // ---------------------------------------------------------------- fitting and buying
  const gunName = (id) => (gunCard(id) || {}).name || id;
  const save = () => {
    if (fn(KZ.saveGame)) KZ.saveGame();
  };
  const guns = (load) => [load.weapon, load.w2, load.w3].filter((id, i, a) => id && a.indexOf(id) === i);
  /** Fits an owned item on a gun; returns the message for the player, or null when refused. */
  A.equip = function (gunId, id) {
    const L = G.load;
    const it = BYID[id];
    if (!L || !it || !gunCard(gunId) || !ownedIds().includes(id)) return null;
    let from = null;
    if (it.slot !== 'a') {
      // A part sits on one gun at a time.
      for (const other of Object.keys(L.att || {})) {
        if (other === gunId) continue;
        const f = A.attOf(L, other);
        if (f[it.slot] === id) {
          f[it.slot] = null;
          from = other;
        }
      }
    }
    A.attOf(L, gunId)[it.slot] = id;
    A.clearCache();
    if (it.slot === 'a') return `${it.name} chargées.`;
    return from ? `${it.name} déplacé depuis ${gunName(from)}.` : `${it.name} monté.`;
  };
  A.unequip = function (gunId, slot) {
    const L = G.load;
    if (!L || !SLOTS[slot]) return null;
    const f = A.attOf(L, gunId);
    const it = BYID[f[slot]];
    f[slot] = null;
    A.clearCache();
    if (slot === 'a') return it ? `${it.name} déchargées.` : 'Munitions standard chargées.';
    return it ? `${it.name} démonté.` : null;
  };
  /** Pays and records an item; false when it is owned, unknown or too dear. */
  A.buy = function (id) {
    const it = BYID[id];
    if (!it || ownedIds().includes(id)) return false;
    if ((G.money || 0) < it.price) return false;
    G.money -= it.price;
    ownedIds().push(id);
    return true;
  };
  A.grantPart = function (id) {
    const it = BYID[id];
    if (!it || !G.load) return false;
    if (!ownedIds().includes(id)) ownedIds().push(id);
    const f = A.attOf(G.load, G.load.weapon);
    if (!f[it.slot]) A.equip(G.load.weapon, id);
    save();
    return true;
  };
  A.merchantItems = () => ITEMS.filter((it) => !ownedIds().includes(it.id));

  // ---------------------------------------------------------------- the online guest's fitting
  // Sent as { gun id: [m, r, c, a] }; only listed guns and items in their own slots are kept,
  // at most three guns, and no object is ever built from the peer's keys.
  A.wire = function (gunIds) {
    const out = {};
    for (const g of (gunIds || guns(G.load || {})).slice(0, 3)) {
      const f = A.attOf(G.load, g);
      out[g] = [f.m, f.r, f.c, f.a];
    }
    return out;
  };
  A.unwire = function (o) {
    const out = Object.create(null);
    if (!o || typeof o !== 'object' || Array.isArray(o)) return out;
    let n = 0;
    for (const g of Object.keys(o)) {
      if (n >= 3) break;
      if (!gunCard(g)) continue;
      let v = o[g];
      if (!Array.isArray(v)) continue;
      if (v.length === 3 && BYID[v[2]] && BYID[v[2]].slot === 'a') v = [v[0], v[1], null, v[2]];
      const f = { m: null, r: null, c: null, a: null };
      ['m', 'r', 'c', 'a'].forEach((s, i) => {
        const id = typeof v[i] === 'string' ? v[i] : null;
        if (id && Object.prototype.hasOwnProperty.call(BYID, id) && BYID[id].slot === s) f[s] = id;
      });
      out[g] = f;
      n++;
    }
    return out;
  };

  // ---------------------------------------------------------------- what the screen shows
  A.hint = function () {
    let seen = false;
    try {
      seen = !!(KZ.opts && (fn(KZ.opts.get) ? KZ.opts.get('atelierSeen') : KZ.opts.atelierSeen));
    } catch (e) {
      seen = false;
    }
    return A.allowed() && !ownedIds().length && !seen && (G.money || 0) >= 700 && !!G.load && A.canFit(G.load.weapon);
  };
  /** The gun's effects with `item` fitted in its slot instead of what is there. */
  A.statsFor = function (gunId, item) {
    const f = Object.assign({}, A.attOf(G.load, gunId));
    if (item && item.slot) f[item.slot] = item.id || null;
    return fxOfFit(f, gunId);
  };
  /** The rows « AVANT → APRÈS » for every stat the item changes on that gun. */
  A.deltaOf = function (gunId, item) {
    const before = A.effectsOf(G.load, gunId);
    const after = A.statsFor(gunId, item);
    const keys = [...new Set([...Object.keys(before), ...Object.keys(after)])].filter((k) => k !== 'am');
    const rows = [];
    for (const k of keys) {
      const a = num(before[k]),
        b = num(after[k]);
      if (Math.abs(a - b) < 1e-9) continue;
      rows.push({ key: k, label: LABEL[k] || k, from: show(k, a), to: show(k, b), up: better(k, b - a) });
    }
    return rows;
  };
  const LABEL = {
    dmg: 'Dégâts',
    rate: 'Cadence',
    size: 'Taille',
    life: 'Portée',
    speed: 'Vitesse',
    crit: 'Critiques',
    burn: 'Brûlure',
    mark: 'Marque',
    trace: 'Guidage',
    exec: 'Achèvement',
    boss: 'Sur les boss',
    elite: 'Sur les élites',
    cresc: 'Crescendo',
    ric: 'Ricochet',
    pierce: 'Traverse',
  };
  const pct = (v) => (v >= 0 ? '+' : '−') + Math.round(Math.abs(v) * 100) + ' %';
  function show(k, v) {
    if (['dmg', 'rate', 'size', 'life', 'speed'].includes(k)) return Math.round(100 * (1 + v)) + ' %';
    if (k === 'pierce') {
      const base = 1 + v;
      return base + (base > 1 ? ' cibles' : ' cible');
    }
    if (k === 'trace') return v <= 0 ? 'aucun' : v < 0.12 ? 'léger' : v < 0.3 ? 'net' : 'fort';
    return v === 0 ? 'aucun' : pct(v);
  }
  const better = (k, d) => d > 0;
  A.LABEL = LABEL;
})();
