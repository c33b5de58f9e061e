// meta, rules: achievements and their check, what a win opens, the run's ship and ascension
// applied to a new run, to the difficulty and to the shop's prices.
//
// Publishes on KZ.meta: check(), toasts (the achievement toasts waiting or showing), sync(),
// applyStart({ ship, asc }), price(base), armPrice(base), panel (choices a launch panel hands
// over: panel.go = { ship, asc }), skipPanel. Publishes KZ.bossTimeMul(), and KZ.shopPrice(item,
// kind), the run's price of a shop row's item (the shop asks for it when present).
// Wraps (load, the final chains): KZ.startNew, KZ.newGame, KZ.startBoss, KZ.hurtPlayer,
// KZ.roundComplete.
//
// The difficulty row of a run is the table's own row while nothing changes it; otherwise a
// copy scaled by the ascension (and the Chasseur's cash) and changed by the campaign's
// mutators (KZ.route.mutApplyDiff), derived again only when the key (difficulty, ascension,
// ship, mutators) changes; a new run's start lets the hunter's road pick its mutators. Prices: the catalogue price is the base; a priced
// copy of an item is made again only when the price factor or the ship changes.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const M = KZ.meta;
  const PR = () => KZ.profile;
  const fn = (f) => typeof f === 'function';
  const run = () => (G.load && typeof G.load === 'object' ? G.load : {});
  const runAsc = () => M.clampAsc(run().asc);
  const runShip = () => M.shipOf(run().ship);

  // ---------------------------------------------------------------- achievements
  M.toasts = [];
  M.panel = M.panel || { go: null };
  M.skipPanel = false;

  M.check = function () {
    if (!PR().ranked()) return [];
    const fresh = [];
    for (const a of M.ACH) {
      if (M.done(a)) continue;
      let v = 0;
      try {
        v = Number(a.val()) || 0;
      } catch (e) {
        continue;
      }
      if (v >= a.goal && PR().add('ach', a.id)) fresh.push(a);
    }
    if (!fresh.length) return fresh;
    for (const a of fresh) PR().emit('ach', a);
    if (fresh.length > 2)
      M.toasts.push({
        name: fresh.length + ' succès débloqués',
        desc: 'Ouvre COLLECTION au menu pour les voir',
        group: true,
      });
    else for (const a of fresh) M.toasts.push({ name: a.name, desc: a.desc, unlock: a.unlock });
    try {
      KZ.audio.play('fanfare', 0.4);
    } catch (e) {
      /* silent */
    }
    return fresh;
  };
  setInterval(() => {
    try {
      M.check();
    } catch (e) {
      console.warn('achievements', e);
    }
  }, 500);

  // ---------------------------------------------------------------- winning
  PR().on('win', (diffKey) => {
    if (!PR().ranked()) return;
    if (diffKey) PR().add('winDiff', diffKey);
    const asc = runAsc();
    if (asc > (Number(PR().get('ascWon')) || 0)) PR().set('ascWon', asc);
    const open = Math.max(M.ascMax(), Math.min(M.ASC_TOP, asc + 1));
    if (open !== PR().get('ascMax')) PR().set('ascMax', open);
  });

  // ---------------------------------------------------------------- difficulty and prices
  let diffKeyUsed = null;
  // The campaign's mutators (the hunter's road), when that module is there.
  const runMut = () =>
    KZ.route && fn(KZ.route.mutApplyDiff) && G.load && Array.isArray(G.load.mut)
      ? G.load.mut.filter((id) => typeof id === 'string')
      : [];
  function syncDiff() {
    const base = KZ.DIFF && KZ.DIFF[G.diffKey];
    if (!base) return;
    const asc = runAsc(),
      ship = runShip().id,
      muts = runMut();
    const key = G.diffKey + '|' + asc + '|' + ship + '|' + muts.join(',');
    if (key === diffKeyUsed && G.diff) return;
    diffKeyUsed = key;
    if (asc === 0 && ship !== 'chasseur' && !muts.length) {
      G.diff = base;
      return;
    }
    const m = M.ascMods(asc),
      d = Object.assign({}, base);
    for (const k of ['hp', 'heal', 'dmg', 'cash', 'bspd', 'dens']) if (typeof d[k] === 'number') d[k] *= m[k];
    d.elite = (Number(d.elite) || 0) + m.elite;
    if (ship === 'chasseur') d.cash = (Number(d.cash) || 0) * 1.15;
    if (muts.length) KZ.route.mutApplyDiff(d, muts);
    G.diff = d;
  }

  // The catalogue is read-only: the shop asks for the run's price of each row it builds, and
  // gets the item itself, or a priced copy kept while (factor, ship) stays the same.
  const ARM_KINDS = new Set(['mount2', 'mount3', 'armmod']);
  const round10 = (base, m) => (m === 1 ? base : Math.round((base * m) / 10) * 10);
  M.price = (base) => round10(base, M.ascMods(runAsc()).price);
  /** The price of an arm mount or module: the ascension's factor, and the Mécano's discount. */
  M.armPrice = (base) => round10(base, M.ascMods(runAsc()).price * (runShip().id === 'mecano' ? 0.6 : 1));
  let priceKey = null;
  let copies = new WeakMap();
  function syncPrices() {
    const key = M.ascMods(runAsc()).price + '|' + runShip().id;
    if (key === priceKey) return;
    priceKey = key;
    copies = new WeakMap();
  }
  KZ.shopPrice = function (item, kind) {
    if (!item || typeof item !== 'object' || typeof item.price !== 'number' || !item.price) return item;
    syncPrices();
    const price = ARM_KINDS.has(kind) ? M.armPrice(item.price) : M.price(item.price);
    if (price === item.price) return item;
    let c = copies.get(item);
    if (!c || c.price !== price) copies.set(item, (c = Object.assign({}, item, { price })));
    return c;
  };
  M.sync = function () {
    syncDiff();
    syncPrices();
  };
  KZ.bossTimeMul = () => M.ascMods(runAsc()).boss;

  // ---------------------------------------------------------------- starting a run
  const ownIn = (kind, id) => {
    if (!G.owned) G.owned = {};
    if (!Array.isArray(G.owned[kind])) G.owned[kind] = [];
    if (!G.owned[kind].includes(id)) G.owned[kind].push(id);
  };
  M.applyStart = function ({ ship, asc } = {}) {
    let s = M.shipOf(ship);
    if (!M.shipOpen(s)) s = M.SHIPS[0];
    const L = G.load;
    if (!L) return;
    L.ship = s.id;
    L.asc = Math.max(0, Math.min(M.ascMax(), M.clampAsc(asc)));
    if (KZ.route && fn(KZ.route.applyStart)) KZ.route.applyStart(L);
    const hull = M.hullId(s.hull);
    ownIn('hulls', hull);
    L.hull = hull;
    if (s.id === 'herisson') L.epine = L.blind = true;
    if (s.id === 'comete') {
      ownIn('reactors', 'r2');
      L.reactor = 'r2';
    }
    if (s.id === 'mecano' && (KZ.WEAPONS || []).some((w) => w.id === 'p_vent')) {
      ownIn('weapons', 'p_vent');
      L.weapon = 'p_vent';
    }
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
    if (G.p) G.p.hp = G.p.maxHp;
    M.sync();
    if (fn(KZ.saveGame)) KZ.saveGame();
    PR().set('lastShip', s.id);
    PR().set('lastAsc', L.asc);
  };

  // The choices for a new run: those a launch panel handed over, else the last ones when they
  // change anything (an open ship other than the Épave, an ascension, or mutators picked).
  function choices(handed) {
    if (handed) return handed;
    const ship = PR().get('lastShip'),
      asc = Math.min(M.ascMax(), M.clampAsc(PR().get('lastAsc')));
    const shipCounts = ship && ship !== 'epave' && M.shipOpen(ship);
    const muts = KZ.route && fn(KZ.route.mutPick) ? KZ.route.mutPick().length > 0 : false;
    return shipCounts || asc > 0 || muts ? { ship: shipCounts ? ship : 'epave', asc } : null;
  }
  KZ.wrap(
    'startNew',
    'meta',
    (prev) =>
      function (...a) {
        const handed = M.panel && M.panel.go;
        if (M.panel) M.panel.go = null;
        const r = prev.apply(this, a);
        const card = !!(G.diff && G.diff.evo);
        if (!card && !G.netGuest && PR().live()) {
          const c = choices(handed);
          if (c) M.applyStart(c);
        }
        return r;
      },
    'load',
  );
  KZ.wrap(
    'newGame',
    'meta',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        diffKeyUsed = null;
        M.sync();
        return r;
      },
    'load',
  );

  // ---------------------------------------------------------------- bosses and rounds
  let touched = false;
  KZ.wrap(
    'startBoss',
    'meta',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        touched = false;
        const b = G.boss,
          f = KZ.bossTimeMul();
        if (b && f !== 1 && !G.netGuest) {
          if (typeof b.hp === 'number') b.hp *= f;
          if (typeof b.maxHp === 'number') b.maxHp *= f;
        }
        return r;
      },
    'load',
  );
  KZ.wrap(
    'hurtPlayer',
    'meta',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (r && G.boss && !G.boss.dead) touched = true;
        return r;
      },
    'load',
  );
  PR().on('boss', (b) => {
    if (!touched && !(b && b.returning) && PR().live()) PR().bump('flawless');
  });
  KZ.wrap(
    'roundComplete',
    'meta',
    (prev) =>
      function (...a) {
        const before = G.state;
        const r = prev.apply(this, a);
        if (before !== 'roundEnd' && G.state === 'roundEnd' && run().w2 && PR().live()) PR().bump('arm2Rounds');
        return r;
      },
    'load',
  );

  // ---------------------------------------------------------------- each frame
  let lastBoss = null;
  function watch() {
    if (G.boss !== lastBoss) {
      lastBoss = G.boss;
      if (G.boss) touched = false;
    }
    const st = G.state;
    if (st === 'play' || st === 'shop') M.sync();
    if (!PR().ranked() || !G.load) return;
    if (st === 'play' && (G.combo || 0) > (Number(PR().get('bestCombo')) || 0)) PR().set('bestCombo', G.combo);
    const guns = G.owned && Array.isArray(G.owned.weapons) ? G.owned.weapons.length : 0;
    if (guns > (Number(PR().get('maxWeapons')) || 0)) PR().set('maxWeapons', guns);
  }
  function frame() {
    try {
      watch();
    } catch (e) {
      console.warn('meta watcher', e);
    }
    window.requestAnimationFrame(frame);
  }
  window.requestAnimationFrame(frame);
})();
