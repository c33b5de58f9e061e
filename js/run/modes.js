// modes: side modes that never touch the normal run. This file holds the daily challenge
// (« DÉFI DU JOUR »): one seed per UTC day, the same for every player, one ranked attempt a
// day; its world, two modifiers, budget and imposed gun come from a generator seeded by the
// day, and its waves from a generator seeded by the day, the world and the round. Records
// stay in the browser (`primara_modes_v1`), never in the run save; the desktop edition has
// no shared board.
//
// Publishes: KZ.MODS, KZ.dayKey(date), KZ.dayLabel(key), KZ.dailyParams(key), KZ.shopLock(row),
// KZ.modes (cur, active, start(kind, o), end(win), records(), score(), waveSeed(w, r), hash);
// window.__kzMode at the end of a mode.
// Wraps (ready): KZ.applyLoadout (the day's ship modifiers), KZ.startRound (the round's wave
// generator), KZ.roundComplete (the day's boss round won ends the mode), KZ.save.write,
// KZ.save.clear, KZ.save.setBest (skipped while a mode runs), KZ.toTitle (ends the mode),
// KZ.ui.drawHud (the mode's tag).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const STORE = 'primara_modes_v1';

  const M = (o) => Object.freeze(o);
  KZ.MODS = Object.freeze({
    verre: M({ name: 'Coque de verre', desc: 'Ta coque a 40 % de PV en moins.', mul: 1.35, ship: { hull: 0.6 } }),
    essaim: M({ name: 'Essaim', desc: '35 % de monstres en plus.', mul: 1.25, diff: { dens: 1.35 } }),
    blindes: M({
      name: 'Monstres blindés',
      desc: 'Monstres +35 % de PV, primes +25 %.',
      mul: 1.2,
      diff: { hp: 1.35, cash: 1.25 },
    }),
    rafale: M({ name: 'Tirs rapides', desc: 'Les tirs ennemis vont 20 % plus vite.', mul: 1.25, diff: { bspd: 1.2 } }),
    cogneurs: M({ name: 'Cogneurs', desc: 'Les monstres frappent 30 % plus fort.', mul: 1.25, diff: { dmg: 1.3 } }),
    fortune: M({
      name: "Pluie d'or",
      desc: 'Primes +50 %, monstres +20 % de PV.',
      mul: 1,
      diff: { cash: 1.5, hp: 1.2 },
    }),
    elite: M({ name: 'Élites', desc: "Beaucoup plus de monstres d'élite.", mul: 1.2, eliteMin: 0.2 }),
    canon: M({
      name: 'Canon de verre',
      desc: 'Tes tirs +30 %, mais tu encaisses +30 %.',
      mul: 1.1,
      diff: { dmg: 1.3 },
      ship: { dmgMul: 1.3 },
    }),
    bride: M({ name: 'Réacteur bridé', desc: 'Ton vaisseau va 20 % moins vite.', mul: 1.25, ship: { spd: 0.8 } }),
    mecene: M({ name: 'Mécène', desc: 'Budget de départ ×1,6.', mul: 0.85, budget: 1.6 }),
  });
  const MOD_IDS = Object.keys(KZ.MODS);

  // ---------------------------------------------------------------- seeded numbers
  // 32-bit integer arithmetic only (Math.imul, >>> 0): the same numbers in every browser.
  function hash(s) {
    let h = 0x811c9dc5;
    for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 0x01000193) >>> 0;
    return h >>> 0;
  }
  function mulberry32(seed) {
    let a = seed >>> 0;
    return () => {
      a = (a + 0x6d2b79f5) >>> 0;
      let t = a;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }
  const pickIn = (r, list) => list[Math.min(list.length - 1, Math.floor(r() * list.length))];

  /** The UTC day of a date as a YYYYMMDD string. */
  KZ.dayKey = function (date) {
    const d = date instanceof Date ? date : new Date();
    const p = (n, k) => String(n).padStart(k, '0');
    return p(d.getUTCFullYear(), 4) + p(d.getUTCMonth() + 1, 2) + p(d.getUTCDate(), 2);
  };
  const validKey = (k) => typeof k === 'string' && /^\d{8}$/.test(k);
  KZ.dayLabel = (k) => (validKey(k) ? `${k.slice(6, 8)}/${k.slice(4, 6)}/${k.slice(0, 4)}` : '');

  const playableWorlds = () => {
    const ch = KZ.chapters;
    const n = (KZ.PLANETS || []).length;
    const out = [];
    for (let w = 0; w < Math.min(7, n); w++) if (ch && fn(ch.playable) ? ch.playable(w) : w === 0) out.push(w);
    return out.length ? out : [0];
  };
  const BUDGET = [600, 2200, 3800, 5400, 7000, 8600, 10200];

  /** The day's contract: the same for every player on that UTC day. */
  KZ.dailyParams = function (key) {
    if (!validKey(key)) throw new RangeError(`dailyParams: a day is YYYYMMDD, not ${JSON.stringify(key)}`);
    const r = mulberry32(hash('kz-daily-' + key));
    const world = pickIn(r, playableWorlds());
    const a = pickIn(r, MOD_IDS);
    let b = pickIn(r, MOD_IDS);
    while (b === a) b = pickIn(r, MOD_IDS);
    const mods = [a, b];
    const factor = mods.reduce((k, id) => k * (KZ.MODS[id].budget || 1), 1);
    const budget = Math.round(((BUDGET[world] + r() * 1800) * factor) / 100) * 100;
    const cap = Math.max(1200, 0.9 * budget + 1500);
    const guns = (KZ.WEAPONS || []).filter(
      (g) => g.id !== 'sniper' && g.id !== 'petoire' && g.price <= cap && KZ.rarity(g.price).name !== 'LÉGENDAIRE',
    );
    const weapon = guns.length ? pickIn(r, guns).id : 'petoire';
    const mul = Math.round(mods.reduce((k, id) => k * KZ.MODS[id].mul, 1) * 100) / 100;
    return { key, start: world, last: world, budget, weapon, mods, mul, seed: hash('kz-waves-' + key) };
  };

  // ---------------------------------------------------------------- local records
  function records() {
    const raw = fn(KZ.storeGet) ? KZ.storeGet(STORE) : null;
    if (!raw) return {};
    try {
      const o = JSON.parse(raw);
      if (o && typeof o === 'object' && !Array.isArray(o)) return o;
    } catch (e) {
      /* unreadable: a fresh record below, the stored text left alone until a write */
    }
    console.warn('modes: the stored records could not be read; starting fresh');
    return {};
  }
  const writeRecords = (o) => fn(KZ.storeSet) && KZ.storeSet(STORE, JSON.stringify(o));

  // ---------------------------------------------------------------- the mode
  const modes = (KZ.modes = KZ.modes || {});
  modes.cur = null;
  modes.hash = hash;
  modes.records = records;
  Object.defineProperty(modes, 'active', { get: () => !!modes.cur, configurable: true });
  const running = () => !!modes.cur && !modes.cur.done;

  /** The wave generator's seed of a round of the day. */
  modes.waveSeed = (seed, w, r) => (seed ^ Math.imul(w + 1, 2654435761) ^ Math.imul(r + 1, 40503)) >>> 0;

  function dayRow(p) {
    const d = Object.assign({}, KZ.DIFF.normal, { name: 'DÉFI DU JOUR', color: '#ffe14a', key: 'normal' });
    for (const id of p.mods) {
      const m = KZ.MODS[id];
      for (const k in m.diff || {}) d[k] *= m.diff[k];
      if (m.eliteMin) d.elite = Math.max(d.elite || 0, m.eliteMin);
    }
    return Object.freeze(d);
  }

  modes.start = function (kind, o = {}) {
    if (kind !== 'daily') throw new RangeError(`modes.start: "${kind}" is not available in this edition yet`);
    const key = validKey(o.key) ? o.key : KZ.dayKey();
    const p = KZ.dailyParams(key);
    const rec = records();
    if (!rec.daily || rec.daily.key !== key) rec.daily = { key, ranked: false, best: 0, tries: 0 };
    const ranked = !rec.daily.ranked && !G.coop;
    if (ranked) rec.daily.ranked = true;
    rec.daily.tries++;
    writeRecords(rec);
    KZ.newGame('normal');
    G.noSave = true;
    G.seed = p.seed;
    G.diff = dayRow(p);
    G.load = { weapon: p.weapon, hull: 'epave', rocket: 'none', reload: 0, magnet: false, shield: false };
    G.owned = { weapons: [p.weapon], hulls: ['epave'], rockets: [] };
    modes.cur = { kind: 'daily', p, ranked, done: false, win: false, score: 0, stage: 0 };
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
    G.p.hp = G.p.maxHp;
    G.money = p.budget;
    KZ.enterPlanet(p.start);
    G.round = 0;
    G.state = 'shop';
    return modes.cur;
  };

  /** The daily's score now: round((bounty + 400 × stage) × multiplier). */
  modes.score = function (win) {
    const c = modes.cur;
    if (!c || c.kind !== 'daily') return 0;
    const stage = win ? 5 : ((G.planetIdx || 0) - c.p.start) * 5 + (G.round || 0);
    c.stage = stage;
    return Math.round(((G.bounty || 0) + 400 * stage) * c.p.mul);
  };

  modes.end = function (win) {
    const c = modes.cur;
    if (!c || c.done) return c;
    c.done = true;
    c.win = !!win;
    c.score = modes.score(win);
    const rec = records();
    if (rec.daily && rec.daily.key === c.p.key && c.score > (rec.daily.best || 0)) {
      rec.daily.best = c.score;
      writeRecords(rec);
    }
    window.__kzMode = { kind: c.kind, win: c.win, score: c.score, time: G.roundClock || 0, i: c.stage, n: 5 };
    return c;
  };

  /** The shop's refusal during the daily: the imposed gun only, no mechanical arm. */
  KZ.shopLock = function (row) {
    const c = modes.cur;
    if (!c || c.kind !== 'daily' || c.done || !row) return null;
    if (row.kind === 'weapon' && row.item && row.item.id !== c.p.weapon) {
      const g = (KZ.WEAPONS || []).find((w) => w.id === c.p.weapon);
      return `Défi du jour : arme imposée (${g ? g.name : c.p.weapon})`;
    }
    if (row.kind === 'mount2' || row.kind === 'mount3' || row.kind === 'armmod')
      return 'Défi du jour : pas de bras mécanique';
    return null;
  };

  // ---------------------------------------------------------------- wrappers
  const daily = () => running() && modes.cur.kind === 'daily';
  KZ.wrap(
    'applyLoadout',
    'modes',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (!daily() || !G.p) return r;
        for (const id of modes.cur.p.mods) {
          const s = KZ.MODS[id].ship || {};
          if (s.hull) {
            G.p.maxHp = Math.round(G.p.maxHp * s.hull);
            G.p.hp = Math.min(G.p.hp, G.p.maxHp);
          }
          if (s.dmgMul) G.dmgMul = (G.dmgMul || 1) * s.dmgMul;
          if (s.spd) G.p.spd *= s.spd;
        }
        return r;
      },
    'ready',
  );

  // During the wave director's step the round's seeded generator stands in for Math.random.
  let waveRng = null;
  KZ.wrap(
    'startRound',
    'modes',
    (prev) =>
      function (...a) {
        waveRng = daily() ? mulberry32(modes.waveSeed(modes.cur.p.seed, G.planetIdx || 0, G.round || 0)) : null;
        return withWaves(() => prev.apply(this, a));
      },
    'ready',
  );
  function withWaves(f) {
    if (!waveRng) return f();
    const real = Math.random;
    Math.random = waveRng;
    try {
      return f();
    } finally {
      Math.random = real;
    }
  }
  KZ.wrap(
    'updateWaves',
    'modes',
    (prev) =>
      function (...a) {
        return daily() ? withWaves(() => prev.apply(this, a)) : prev.apply(this, a);
      },
    'ready',
  );
  KZ.wrap(
    'roundComplete',
    'modes',
    (prev) =>
      function (...a) {
        const c = modes.cur;
        const bossRound = (G.round || 0) === (KZ.ROUNDS_PER_PLANET || 5) - 1;
        const win = daily() && bossRound && (G.planetIdx || 0) === c.p.last && !(G.p && G.p.dead);
        const r = prev.apply(this, a);
        if (win) modes.end(true);
        return r;
      },
    'ready',
  );
  // the normal run's save is never written, cleared or beaten while a mode runs
  for (const name of ['save.write', 'save.clear', 'save.setBest'])
    KZ.wrap(
      name,
      'modes',
      (prev) =>
        function (...a) {
          return modes.cur ? undefined : prev.apply(this, a);
        },
      'ready',
    );
  KZ.wrap(
    'toTitle',
    'modes',
    (prev) =>
      function (...a) {
        if (modes.cur && !modes.cur.done) modes.end(false);
        modes.cur = null;
        G.seed = undefined;
        return prev.apply(this, a);
      },
    'ready',
  );
  KZ.wrap(
    'ui.drawHud',
    'modes',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const c = modes.cur;
        if (!c || G.state !== 'play' || !KZ.TH) return r;
        const tag = c.ranked
          ? `DÉFI DU JOUR · CLASSÉ · ×${String(c.p.mul).replace('.', ',')} · score ${modes.score(false)}`
          : 'DÉFI DU JOUR · entraînement';
        KZ.TH.chip(tag, 18, 100, { size: 15, h: 26, col: KZ.TH.am });
        return r;
      },
    'ready',
  );
})();
