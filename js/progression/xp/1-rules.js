// xp, part 1 of 2: the hunter's experience of a run — the level curve, the talents, the
// run's profile (saved in the loadout as `load.xp`), its effects summed into the relics'
// effect object, the seeded three-card choice and picking a card.
//
// Publishes: KZ.xp (active, state, CAT, BYID, TAGS, offers, pick, picking, resume, on, emit,
// rank, need, cum, caps, max, roman, prof, fxOf, gain, clean, heuristic, openChoice,
// mode, ui — set by the screens). Wraps nothing (the hooks are part 2).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const X = (KZ.xp = KZ.xp || {});

  // ---------------------------------------------------------------- the curve
  X.max = 30;
  /** XP to go from level L to L + 1. */
  X.need = (L) => Math.round(128 * (1 + 0.07 * (L - 1) + 0.004 * (L - 1) * (L - 1)));
  /** cum[L]: the total XP at which level L begins (cum[1] = 0). */
  X.cum = [0, 0];
  for (let L = 2; L <= X.max; L++) X.cum[L] = X.cum[L - 1] + X.need(L - 1);
  const levelOf = (x) => {
    let L = 1;
    while (L < X.max && x >= X.cum[L + 1]) L++;
    return L;
  };
  X.levelOf = levelOf;

  // ---------------------------------------------------------------- the talents
  X.TAGS = Object.freeze({
    COQUE: '#7dff9a',
    ARMES: '#ff8a5a',
    MOBILITÉ: '#7fdcff',
    ÉCONOMIE: '#ffe14a',
    TACTIQUE: '#c58bff',
    URGENCE: '#ff5a6a',
  });
  const pct = (v) => Math.round(v * 100);
  // keys: effect key → values at ranks I..V ('gun.rate' lands under fx.gun).
  X.CAT = Object.freeze(
    [
      { id: 'blindage', n: 'Blindage', tag: 'COQUE', ic: '⛨', keys: { hp: [0.05, 0.1, 0.15, 0.2, 0.26] } },
      {
        id: 'reparateur',
        n: 'Réparateur',
        tag: 'COQUE',
        ic: '✚',
        keys: {},
        rule: [
          [0.01, 8, 0.05],
          [0.012, 8, 0.06],
          [0.014, 7, 0.08],
          [0.016, 6, 0.1],
          [0.018, 6, 0.12],
        ],
      },
      {
        id: 'bouclier',
        n: 'Bouclier chargé',
        tag: 'COQUE',
        ic: '◈',
        keys: { hsAdd: [1, 1, 1, 2, 2], hsRate: [0, 0.2, 0.4, 0.4, 0.6] },
      },
      { id: 'calibre', n: 'Calibre', tag: 'ARMES', ic: '✦', keys: { dmg: [0.04, 0.08, 0.12, 0.17, 0.22] } },
      { id: 'cadence', n: 'Cadence', tag: 'ARMES', ic: '≫', keys: { 'gun.rate': [0.04, 0.08, 0.12, 0.16, 0.2] } },
      { id: 'lynx', n: 'Œil de lynx', tag: 'ARMES', ic: '◎', keys: { crit: [0.03, 0.06, 0.09, 0.12, 0.15] } },
      {
        id: 'perforant',
        n: 'Perforant',
        tag: 'ARMES',
        ic: '➶',
        keys: { 'gun.size': [0.1, 0.2, 0.2, 0.3, 0.3], 'gun.pierce': [0, 0, 1, 1, 2] },
      },
      { id: 'elites', n: "Chasseur d'élites", tag: 'ARMES', ic: '♛', keys: { be: [0.08, 0.16, 0.24, 0.32, 0.44] } },
      { id: 'finisseur', n: 'Finisseur', tag: 'ARMES', ic: '✂', keys: { exec: [0.06, 0.12, 0.18, 0.24, 0.32] } },
      { id: 'propulseurs', n: 'Propulseurs', tag: 'MOBILITÉ', ic: '▲', keys: { spd: [0.03, 0.06, 0.09, 0.12, 0.16] } },
      { id: 'dashvif', n: 'Dash vif', tag: 'MOBILITÉ', ic: '⚡', keys: { dash: [0.08, 0.16, 0.24, 0.32, 0.4] } },
      { id: 'prime', n: 'Prime de chasse', tag: 'ÉCONOMIE', ic: '$', keys: { prime: [0.05, 0.1, 0.15, 0.2, 0.25] } },
      { id: 'aimant', n: 'Aimant', tag: 'ÉCONOMIE', ic: '⊂', keys: { mag: [40, 80, 120, 160, 200] } },
      {
        id: 'roquette',
        n: 'Roquette rapide',
        tag: 'TACTIQUE',
        ic: '➹',
        keys: { rl: [0.08, 0.16, 0.24, 0.32, 0.4] },
        ok: () => !!(KZ.relics && KZ.relics.hasRocket && KZ.relics.hasRocket()),
      },
      {
        id: 'rythme',
        n: 'Rythme',
        tag: 'TACTIQUE',
        ic: '♪',
        keys: { combo: [0.003, 0.004, 0.005, 0.006, 0.007], comboMax: [0.04, 0.08, 0.11, 0.14, 0.18] },
      },
    ].map((t) => Object.freeze(t)),
  );
  X.BYID = Object.freeze(Object.fromEntries(X.CAT.map((t) => [t.id, t])));
  X.RANKS = 5;
  X.REPAIR = Object.freeze({ id: 'repair', n: "Réparation d'urgence", tag: 'URGENCE', ic: '✚', heal: 0.6 });
  X.caps = Object.freeze({
    dmg: 0.9,
    hp: 1.4,
    crit: 0.4,
    be: 0.8,
    exec: 0.6,
    spd: 0.25,
    dash: 0.5,
    prime: 0.5,
    mag: 260,
    rl: 0.5,
    hsAdd: 3,
    hsRate: 0.9,
    combo: 0.02,
    comboMax: 0.35,
    gun: { rate: 0.6, size: 0.4, pierce: 3 },
  });
  X.roman = (r) => ['', 'I', 'II', 'III', 'IV', 'V'][r] || String(r);

  // ---------------------------------------------------------------- texts of a card
  const comma = (v) => String(Math.round(v * 10) / 10).replace('.', ',');
  const at = (t, key, r) => (r >= 1 ? t.keys[key][r - 1] : 0);
  function textOf(t, r) {
    const d = (key) => at(t, key, r) - at(t, key, r - 1);
    switch (t.id) {
      case 'blindage':
        return [`+${pct(d('hp'))} % de PV max.`, `Total : +${pct(at(t, 'hp', r))} % de PV max.`];
      case 'reparateur': {
        const [p, n, c] = t.rule[r - 1];
        const s = `Soigne ${comma(p * 100)} % de coque tous les ${n} monstres abattus (${pct(c)} % max par manche).`;
        return [s, `Rang ${X.roman(r)} : ${comma(p * 100)} % / ${n} monstres, ${pct(c)} % max.`];
      }
      case 'bouclier': {
        const out = [];
        if (d('hsAdd') > 0) out.push('+1 petit bouclier de coque (un coup).');
        if (d('hsRate') > 0) out.push(`Les boucliers de coque reviennent ${pct(d('hsRate'))} % plus vite.`);
        return [out.join(' '), `Total : ${at(t, 'hsAdd', r)} bouclier(s), recharge +${pct(at(t, 'hsRate', r))} %.`];
      }
      case 'calibre':
        return [`+${pct(d('dmg'))} % de dégâts.`, `Total : +${pct(at(t, 'dmg', r))} % de dégâts.`];
      case 'cadence':
        return [`+${pct(d('gun.rate'))} % de cadence de tir.`, `Total : +${pct(at(t, 'gun.rate', r))} % de cadence.`];
      case 'lynx':
        return [
          `+${pct(d('crit'))} % de chance de coup critique (dégâts ×2,2).`,
          `Total : ${pct(at(t, 'crit', r))} % de critiques.`,
        ];
      case 'perforant': {
        const out = [];
        if (d('gun.size') > 0) out.push(`Tes balles sont ${pct(d('gun.size'))} % plus grosses.`);
        if (d('gun.pierce') > 0) out.push(`Tes balles traversent ${d('gun.pierce')} monstre de plus.`);
        return [
          out.join(' '),
          `Total : +${pct(at(t, 'gun.size', r))} % de taille, ${at(t, 'gun.pierce', r)} traversée(s).`,
        ];
      }
      case 'elites':
        return [`+${pct(d('be'))} % de dégâts sur les élites et les boss.`, `Total : +${pct(at(t, 'be', r))} %.`];
      case 'finisseur':
        return [
          `+${pct(d('exec'))} % de dégâts sur les monstres sous 40 % de leurs PV.`,
          `Total : +${pct(at(t, 'exec', r))} %.`,
        ];
      case 'propulseurs':
        return [`+${pct(d('spd'))} % de vitesse du vaisseau.`, `Total : +${pct(at(t, 'spd', r))} % de vitesse.`];
      case 'dashvif':
        return [`Le dash se recharge ${pct(d('dash'))} % plus vite.`, `Total : ${pct(at(t, 'dash', r))} % plus vite.`];
      case 'prime':
        return [
          `+${pct(d('prime'))} % de prime sur chaque monstre abattu.`,
          `Total : +${pct(at(t, 'prime', r))} % de prime.`,
        ];
      case 'aimant':
        return [`Les pièces volent vers toi de ${d('mag')} px plus loin.`, `Total : +${at(t, 'mag', r)} px.`];
      case 'roquette':
        return [
          `Tes roquettes se rechargent ${pct(d('rl'))} % plus vite.`,
          `Total : ${pct(at(t, 'rl', r))} % plus vite.`,
        ];
      case 'rythme':
        return [
          `+${comma(at(t, 'combo', r) * 100)} % de dégâts par monstre abattu d'affilée (max +${pct(at(t, 'comboMax', r))} %).`,
          `Rang ${X.roman(r)} : ${comma(at(t, 'combo', r) * 100)} % par monstre, +${pct(at(t, 'comboMax', r))} % max.`,
        ];
      default:
        return ['', ''];
    }
  }
  X.textOf = textOf;

  // ---------------------------------------------------------------- the run's profile
  // Read through clean(): a saved profile is never trusted as it is. Unknown talents, bad
  // ranks and bad numbers are dropped; nothing is built from the saved keys.
  X.clean = function (raw) {
    const o = raw && typeof raw === 'object' && !Array.isArray(raw) ? raw : {};
    const t = {};
    if (o.t && typeof o.t === 'object')
      for (const id of Object.keys(X.BYID)) {
        if (!Object.prototype.hasOwnProperty.call(o.t, id)) continue;
        const r = Math.floor(num(o.t[id]));
        if (r >= 1) t[id] = Math.min(X.RANKS, r);
      }
    const x = Math.max(0, Math.round(num(o.x) * 10) / 10);
    const l = levelOf(x);
    const out = { l, x, t, p: Math.max(0, Math.min(X.max, Math.floor(num(o.p)))), o: null, s: o.s, rk: null, rx: 0 };
    if (Array.isArray(o.o)) {
      const ids = o.o.filter((id) => id === 'repair' || (typeof id === 'string' && X.BYID[id]));
      if (ids.length) out.o = ids.slice(0, 3);
    }
    if (typeof o.rk === 'string') {
      out.rk = o.rk;
      out.rx = Math.max(0, num(o.rx));
    }
    if (typeof out.s !== 'number' && typeof out.s !== 'string') out.s = G.runId || Date.now();
    return out;
  };
  X.fresh = () => ({ l: 1, x: 0, t: {}, p: 0, o: null, s: seedNow(), rk: null, rx: 0 });
  const seedNow = () => (G.seed !== undefined && G.seed !== null ? G.seed : G.runId || Date.now());
  /** The run's profile (cleaned once per loadout object), or null when there is none. */
  X.prof = function () {
    const L = G.load;
    if (!L || !L.xp) return null;
    if (!L.xp.__ok) {
      L.xp = X.clean(L.xp);
      Object.defineProperty(L.xp, '__ok', { value: true, enumerable: false });
    }
    return L.xp;
  };
  X.rank = (id) => {
    const P = X.prof();
    return (P && P.t[id]) || 0;
  };

  // ---------------------------------------------------------------- who has experience
  const P0 = () => (KZ.params && fn(KZ.params.get) ? KZ.params : { get: () => null });
  X.active = function () {
    const p = P0();
    if (!X.prof()) return false;
    if (p.get('xp') === '0') return false;
    if (G.netGuest) return false;
    if (KZ.modes && KZ.modes.cur && !KZ.modes.cur.done) return false;
    if (G.diff && G.diff.evo) return false;
    if (((G.bot && G.bot.active) || G.state === 'lab') && p.get('xp') !== '1') return false;
    return true;
  };

  // ---------------------------------------------------------------- effects
  // The talents at their ranks plus the levels' automatic bonuses, with the ceilings of the
  // total; the relics' engine adds this to its own sum and clamps it.
  let fxCache = null;
  X.fxOf = function (load) {
    const P = load && load.xp ? X.prof() : null;
    if (!P || load !== G.load || !X.active()) return null;
    const key =
      P.l +
      ':' +
      Object.entries(P.t)
        .map(([k, v]) => k + v)
        .join(',');
    if (fxCache && fxCache.key === key) return fxCache;
    const fx = { gun: {} };
    for (const [id, r] of Object.entries(P.t)) {
      const t = X.BYID[id];
      for (const [k, vals] of Object.entries(t.keys)) {
        const v = vals[r - 1];
        if (!v) continue;
        if (k.startsWith('gun.')) fx.gun[k.slice(4)] = num(fx.gun[k.slice(4)]) + v;
        else fx[k] = num(fx[k]) + v;
      }
    }
    fx.hp = num(fx.hp) + 0.035 * (P.l - 1);
    fx.dmg = num(fx.dmg) + 0.015 * (P.l - 1);
    fxCache = { key, fx, caps: X.caps };
    return fxCache;
  };
  X.invalidate = function () {
    fxCache = null;
    if (KZ.relics && fn(KZ.relics.clearCache)) KZ.relics.clearCache();
  };
  if (KZ.relics) KZ.relics.extraFx = (load) => X.fxOf(load);

  // ---------------------------------------------------------------- events
  const ears = {};
  X.on = function (ev, f) {
    if (!fn(f)) return () => {};
    (ears[ev] = ears[ev] || []).push(f);
    return () => {
      ears[ev] = ears[ev].filter((g) => g !== f);
    };
  };
  X.emit = function (ev, ...a) {
    for (const f of (ears[ev] || []).slice()) {
      try {
        f(...a);
      } catch (e) {
        console.error('xp: listener of ' + ev, e);
      }
    }
  };

  // ---------------------------------------------------------------- the state shown
  X.mode = null; // null (flight), 'choose' or 'resume'
  X.resumeT = 0;
  X.RESUME = 0.8;
  X.state = function () {
    const P = X.prof() || X.fresh();
    const L = P.l;
    const base = X.cum[L];
    const need = L >= X.max ? 0 : X.need(L);
    const into = Math.round((P.x - base) * 10) / 10;
    return {
      lvl: L,
      max: X.max,
      xp: into,
      need,
      frac: need ? Math.max(0, Math.min(1, into / need)) : 1,
      pending: P.p,
      picks: Object.entries(P.t).map(([id, rank]) => ({ id, rank })),
      auto: { hp: Math.round(3.5 * (L - 1) * 10) / 10, dmg: Math.round(1.5 * (L - 1) * 10) / 10 },
    };
  };
  X.picking = () => X.mode === 'choose';
  X.resume = () => (X.mode === 'resume' ? { t: X.resumeT, dur: X.RESUME } : null);

  // ---------------------------------------------------------------- the cards
  const okNow = (t) => {
    try {
      return !t.ok || !!t.ok();
    } catch (e) {
      return false;
    }
  };
  const hullFrac = () => (G.p && G.p.maxHp > 0 ? G.p.hp / G.p.maxHp : 1);
  /** Draws the ids of the cards for the choice of level n (the level reached). */
  X.draw = function (n) {
    const P = X.prof();
    if (!P) return [];
    const seed = G.seed !== undefined && G.seed !== null ? G.seed : P.s;
    const rnd = KZ.seeded(`${seed}|xp|${n}`);
    let pool = X.CAT.filter((t) => (P.t[t.id] || 0) < X.RANKS && okNow(t));
    if (!pool.length) return [];
    const repair = hullFrac() < 0.5 && n % 5 !== 0;
    const want = repair ? 2 : 3;
    const out = [];
    while (out.length < want && pool.length) {
      const weights = pool.map((t) => (P.t[t.id] ? 2.4 : 1));
      const i = KZ.pickWeighted(rnd, weights);
      out.push(pool[i].id);
      pool = pool.filter((_, j) => j !== i);
    }
    if (repair) out.push('repair');
    return out;
  };
  const cardOf = (id) => {
    if (id === 'repair') {
      const R0 = X.REPAIR;
      return {
        id,
        kind: 'repair',
        n: R0.n,
        tag: R0.tag,
        icon: R0.ic,
        col: X.TAGS.URGENCE,
        rank: 0,
        maxRank: 0,
        desc: 'Soigne 60 % de ta coque tout de suite.',
        now: '',
        hot: false,
      };
    }
    const t = X.BYID[id];
    const r = X.rank(id) + 1;
    const [desc, now] = textOf(t, r);
    return {
      id,
      kind: 'talent',
      n: t.n,
      tag: t.tag,
      icon: t.ic,
      col: X.TAGS[t.tag],
      rank: r,
      maxRank: X.RANKS,
      desc,
      now,
      hot: r > 1,
    };
  };
  X.offers = function () {
    const P = X.prof();
    return P && P.o ? P.o.map(cardOf) : [];
  };

  // The autopilot's pick: 40 % hull, 40 % guns, 20 % the rest.
  const GROUP = (tag) => (tag === 'COQUE' || tag === 'URGENCE' ? 0 : tag === 'ARMES' ? 1 : 2);
  X.heuristic = function (cards) {
    const P = X.prof();
    const share = [0, 0, 0];
    let total = 0;
    for (const [id, r] of Object.entries((P && P.t) || {})) {
      share[GROUP(X.BYID[id].tag)] += r;
      total += r;
    }
    const target = [0.4, 0.4, 0.2];
    let best = 0,
      bestS = -Infinity;
    cards.forEach((c, i) => {
      let s;
      if (c.kind === 'repair') s = hullFrac() < 0.4 ? 99 : -9;
      else {
        const g = GROUP(c.tag);
        s = 10 * (target[g] - (total ? share[g] / total : 0)) + (c.hot ? 1.2 : 0) - 0.01 * i;
      }
      if (s > bestS) {
        bestS = s;
        best = i;
      }
    });
    return best;
  };

  // ---------------------------------------------------------------- applying and picking
  /** Re-applies the loadout keeping the hull pips, the plate and the hull (new pips come full). */
  X.reapply = function () {
    X.invalidate();
    if (KZ.relics && fn(KZ.relics.reapply)) return KZ.relics.reapply();
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
  };
  const save = () => {
    if (fn(KZ.saveGame) && G.state !== 'title' && !G.noSave) KZ.saveGame();
  };
  const heal = (frac) => {
    const p = G.p;
    if (!p || p.dead) return 0;
    const add = Math.min(p.maxHp - p.hp, Math.max(0, frac * p.maxHp));
    p.hp += add;
    return add;
  };
  X.heal = heal;

  /** Opens the choice now (the caller checked the moment). */
  X.openChoice = function () {
    const P = X.prof();
    if (!P || P.p <= 0) return false;
    if (!P.o || !P.o.length) {
      P.o = X.draw(P.l - P.p + 1);
      if (!P.o.length) {
        // every talent at rank V: the pending choices are dropped
        P.p = 0;
        P.o = null;
        return false;
      }
    }
    const auto = !X.ui || (G.bot && G.bot.active);
    X.emit('open');
    if (auto) {
      const cards = X.offers();
      return X.pick(G.bot && G.bot.active ? X.heuristic(cards) : 0);
    }
    X.mode = 'choose';
    if (G.state === 'play') G.state = 'pause';
    save();
    return true;
  };

  X.pick = function (i) {
    const P = X.prof();
    const cards = X.offers();
    if (!P || !(i >= 0 && i < cards.length)) return false;
    const card = cards[i];
    if (card.kind === 'repair') heal(X.REPAIR.heal);
    else P.t[card.id] = Math.min(X.RANKS, (P.t[card.id] || 0) + 1);
    P.o = null;
    P.p = Math.max(0, P.p - 1);
    if (card.kind !== 'repair') X.reapply();
    X.emit('pick', card);
    if (P.p > 0 && X.openChoice()) {
      save();
      return card;
    }
    if (X.mode === 'choose') {
      X.mode = 'resume';
      X.resumeT = 0;
    }
    save();
    return card;
  };

  /** Adds XP (already capped by the caller); levels up as far as it reaches. */
  X.gain = function (n, x, y) {
    const P = X.prof();
    if (!P || !(n > 0)) return 0;
    const k = num(Number(P0().get('xpx'))) || 1;
    n = Math.round(n * k * 10) / 10;
    P.x = Math.round((P.x + n) * 10) / 10;
    X.emit('gain', n, x, y);
    let up = 0;
    while (P.l < X.max && P.x >= X.cum[P.l + 1]) {
      P.l++;
      P.p++;
      up++;
      const p = G.p;
      X.reapply();
      if (p && !p.dead) heal(0.25);
      X.emit('level', P.l);
    }
    // Every talent at rank V: a level brings only its automatic bonuses.
    if (P.p > 0 && X.CAT.every((t) => (P.t[t.id] || 0) >= X.RANKS)) {
      P.p = 0;
      P.o = null;
    }
    return up;
  };
})();
