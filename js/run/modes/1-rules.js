// modes, part 1 of 4: side modes that never touch the normal run — the rules they share
// and the daily challenge (« DÉFI DU JOUR »): one seed per UTC day, the same for every
// player, one ranked attempt a day; its world, two modifiers, budget and imposed gun come
// from a generator seeded by the day, and its waves from a generator seeded by the day, the
// world and the round. Records stay in the browser (`primara_modes_v1`), never in the run
// save; the desktop edition has no shared board. While a mode runs the run save is never
// written, cleared or beaten; a death or the mode's end opens the mode's own panel (state
// 'modeEnd'); the title ends the mode.
//
// Publishes: KZ.MODS, KZ.modsApply(d, ids), KZ.modsShip(p, ship), KZ.dayKey(date), KZ.dayLabel(key), KZ.dailyParams(key), KZ.shopLock(row),
// KZ.modes (cur, active, kinds (each mode's hooks: start, roundStart, roundWon, finish),
// start(kind, o), retry(), end(win), records(), writeRecords(o), score(), time(), waveSeed(seed,
// w, r), playable(), fresh(), hash, mulberry32, mmss(t)); window.__kzMode at the end of a mode.
// Wraps (ready): KZ.applyLoadout (the day's ship modifiers), KZ.startRound (the round's wave
// generator; a mode's own round set-up), KZ.updateWaves, KZ.roundComplete (a mode's won round),
// KZ.flow.gameOver (a death ends the mode on its panel), KZ.save.write, KZ.save.clear,
// KZ.save.setBest (skipped while a mode runs), KZ.toTitle (ends the mode).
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

  /**
   * Applies modifiers to a difficulty row d, in place: their difficulty factors and elite
   * floor. Returns what they do to the ship: { hpMul, dmgMul, spdMul }. Unknown ids are skipped.
   */
  KZ.modsApply = function (d, ids) {
    const ship = { hpMul: 1, dmgMul: 1, spdMul: 1 };
    for (const id of ids) {
      const m = KZ.MODS[id];
      if (!m) continue;
      for (const k in m.diff || {}) if (typeof d[k] === 'number') d[k] *= m.diff[k];
      if (m.eliteMin) d.elite = Math.max(Number(d.elite) || 0, m.eliteMin);
      const s = m.ship || {};
      if (s.hull) ship.hpMul *= s.hull;
      if (s.dmgMul) ship.dmgMul *= s.dmgMul;
      if (s.spd) ship.spdMul *= s.spd;
    }
    return ship;
  };
  /** Puts modifiers' effect on the ship ({ hpMul, dmgMul, spdMul } of modsApply) on the player p. */
  KZ.modsShip = function (p, ship) {
    if (ship.hpMul !== 1) {
      p.maxHp = Math.round(p.maxHp * ship.hpMul);
      p.hp = Math.min(p.hp, p.maxHp);
    }
    if (ship.dmgMul !== 1) G.dmgMul = (G.dmgMul || 1) * ship.dmgMul;
    if (ship.spdMul !== 1) p.spd = (p.spd || 1) * ship.spdMul;
  };

  // Seeded numbers are the core's (KZ.hash32, KZ.rng32): the same day, the same contract everywhere.
  const hash = KZ.hash32;
  const mulberry32 = KZ.rng32;
  const pickIn = KZ.pickIn;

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
  modes.mulberry32 = mulberry32;
  modes.records = records;
  modes.writeRecords = writeRecords;
  modes.playable = playableWorlds;
  Object.defineProperty(modes, 'active', { get: () => !!modes.cur, configurable: true });
  const running = () => !!modes.cur && !modes.cur.done;
  let waveRng = null; // the daily round's wave generator, while the director runs

  /** The wave generator's seed of a round of the day. */
  modes.waveSeed = (seed, w, r) => (seed ^ Math.imul(w + 1, 2654435761) ^ Math.imul(r + 1, 40503)) >>> 0;

  function dayRow(p) {
    const d = Object.assign({}, KZ.DIFF.normal, { name: 'DÉFI DU JOUR', color: '#ffe14a', key: 'normal' });
    KZ.modsApply(d, p.mods);
    return Object.freeze(d);
  }

  // Each mode registers its hooks here: start(o) → the new cur record; roundStart(c) after
  // the round's set-up; roundWon(c) before the round closes → true when the round ends the
  // mode or a fight; won(c) after it closed; finish(c, win) keeps the records.
  const kinds = (modes.kinds = modes.kinds || {});
  const online = () => !!(KZ.net && KZ.net.role && KZ.net.role !== 'off');

  modes.start = function (kind, o = {}) {
    const k = kinds[kind];
    if (!k) throw new RangeError(`modes.start: no mode "${kind}" (daily, rush or gallery)`);
    if (online()) throw new Error('modes.start: not during an online session');
    const opts = Object.assign({}, o);
    const c = k.start(opts);
    c.kind = kind;
    c.o = opts;
    c.done = false;
    c.win = false;
    c.score = 0;
    return c;
  };
  /** Starts the last mode again with the same options (a daily retry is training). */
  modes.retry = function () {
    const c = modes.cur;
    if (!c) return null;
    modes.cur = null;
    G.seed = undefined;
    return modes.start(c.kind, c.o);
  };

  kinds.daily = {
    start(o) {
      const key = validKey(o.key) ? o.key : KZ.dayKey();
      o.key = key;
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
    },
    beforeRound(c) {
      waveRng = mulberry32(modes.waveSeed(c.p.seed, G.planetIdx || 0, G.round || 0));
    },
    // the day's boss round cleared is the win
    roundWon: (c) =>
      (G.round || 0) === (KZ.ROUNDS_PER_PLANET || 5) - 1 && (G.planetIdx || 0) === c.p.last && !(G.p && G.p.dead),
    won() {
      modes.end(true);
    },
    finish(c) {
      c.score = modes.score(c.win);
      const rec = records();
      if (rec.daily && rec.daily.key === c.p.key && c.score > (rec.daily.best || 0)) {
        rec.daily.best = c.score;
        writeRecords(rec);
      }
      return { score: c.score, time: G.roundClock || 0, i: c.stage, n: 5 };
    },
  };

  /** True while today's ranked attempt is still to be played (the title's « Nouveau »). */
  modes.fresh = function () {
    const d = records().daily;
    return !(d && d.key === KZ.dayKey() && d.ranked);
  };
  /** m:ss of a time in seconds. */
  modes.mmss = function (t) {
    const s = Math.max(0, Math.floor(Number(t) || 0));
    return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
  };
  /** The fight time of the rush or the gallery so far: the won fights and the one under way. */
  modes.time = function () {
    const c = modes.cur;
    if (!c) return 0;
    return (c.time || 0) + (G.state === 'play' || G.state === 'pause' ? G.roundClock || 0 : 0);
  };

  /** The daily's score now: round((bounty + 400 × stage) × multiplier). */
  modes.score = function (win) {
    const c = modes.cur;
    if (!c || c.kind !== 'daily') return 0;
    const stage = win ? 5 : ((G.planetIdx || 0) - c.p.start) * 5 + (G.round || 0);
    c.stage = stage;
    return Math.round(((G.bounty || 0) + 400 * stage) * c.p.mul);
  };

  /** Ends the mode (a win or not): its records, window.__kzMode; the mode stays in cur. */
  modes.end = function (win) {
    const c = modes.cur;
    if (!c || c.done) return c;
    c.done = true;
    c.win = !!win;
    const k = kinds[c.kind];
    const r = (k && k.finish && k.finish(c, c.win)) || {};
    window.__kzMode = {
      kind: c.kind,
      win: c.win,
      score: r.score || 0,
      time: r.time || 0,
      i: r.i || 0,
      n: r.n || 0,
    };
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
        KZ.modsShip(G.p, KZ.modsApply({}, modes.cur.p.mods));
        return r;
      },
    'ready',
  );

  // During the wave director's step the round's seeded generator stands in for Math.random.
  KZ.wrap(
    'startRound',
    'modes',
    (prev) =>
      function (...a) {
        const c = running() ? modes.cur : null;
        const k = c && kinds[c.kind];
        waveRng = null;
        if (k && k.beforeRound) k.beforeRound(c);
        const r = withWaves(() => prev.apply(this, a));
        if (k && k.roundStart) k.roundStart(c);
        return r;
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
        return daily() && waveRng ? withWaves(() => prev.apply(this, a)) : prev.apply(this, a);
      },
    'ready',
  );
  // A round that ends the mode (or one fight of it) leaves the normal round flow: the mode's
  // own screen follows instead of the round-end screen, the chapter card or the shop.
  KZ.wrap(
    'roundComplete',
    'modes',
    (prev) =>
      function (...a) {
        const c = running() ? modes.cur : null;
        const k = c && kinds[c.kind];
        const won = !!(k && k.roundWon && k.roundWon(c));
        const r = prev.apply(this, a);
        if (won && G.state === 'roundEnd') {
          G.chapterDone = false;
          G.victoryPending = false;
          k.won(c);
          if (c.done) G.state = 'modeEnd';
        }
        return r;
      },
    'ready',
  );
  // A death during a mode opens the mode's panel instead of the game-over screen.
  KZ.wrap(
    'flow.gameOver',
    'modes',
    (prev) =>
      function (...a) {
        if (!running()) return prev.apply(this, a);
        modes.end(false);
        G.state = 'modeEnd';
        if (KZ.audio && fn(KZ.audio.play)) KZ.audio.play('gameover', 0.5);
        if (window.__kz) window.__kz.deaths++;
        if (fn(KZ.logLine)) KZ.logLine('mode', modes.cur.kind, 'lost');
        return undefined;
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
})();
