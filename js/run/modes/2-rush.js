// modes, part 2 of 4: the boss rush (« ENCHAÎNEMENT DE BOSS ») and the gallery (« GALERIE »).
// The rush chains every boss of the playable worlds (each world's Lieutenant first when asked
// and when it exists) with a ready kit or a shop budget, against the clock: each fight is the
// boss round with its waves cut, the boss coming at once; between two fights the window
// « Entre deux boss » (state 'rushShop') sells repairs. The gallery replays one boss already
// beaten in a campaign, with the gun chosen and the training kit of its world, for the best
// time. Any boss of KZ.BOSS_DEFS takes part: the list is read from the registry each time.
//
// Publishes on KZ.modes: KITS, kitOf(v), rushList(lt), ltOffered(), galleryBosses(),
// galleryKit(w), worldOf(id), beaten(id), nextFight(), repairQuote(kind), repair(kind),
// rushBest(n), galleryBest(id); registers the kinds 'rush' and 'gallery' (KZ.modes.kinds).
// Wraps nothing (the shared wrappers of part 1 call these kinds' hooks).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const M = KZ.modes;
  const fn = (f) => typeof f === 'function';
  const rpp = () => KZ.ROUNDS_PER_PLANET || 5;
  const list = (t) => (Array.isArray(t) ? t : t ? Object.values(t) : []);
  const byId = (table, id) => list(table).find((x) => x && x.id === id) || null;
  const defOf = (id) =>
    KZ.BOSS_DEFS && Object.prototype.hasOwnProperty.call(KZ.BOSS_DEFS, id) ? KZ.BOSS_DEFS[id] : null;
  const menuDiff = () => {
    const k = fn(KZ.menuDiff) ? KZ.menuDiff() : 'normal';
    return KZ.DIFF && KZ.DIFF[k] && !KZ.DIFF[k].evo ? k : 'normal';
  };

  // ---------------------------------------------------------------- kits
  const K = (o) => Object.freeze(o);
  M.KITS = Object.freeze([
    K({
      id: 'tireur',
      name: 'TIREUR',
      gun: 'p_pulse',
      hull: 'forteresse',
      rocket: 'chercheuse',
      reload: 2,
      gear: ['shield'],
    }),
    K({
      id: 'artilleur',
      name: 'ARTILLEUR',
      gun: 'p_flak',
      hull: 'cuirassee',
      rocket: 'grappe',
      reload: 1,
      gear: ['nano'],
      arm: 'p_vent',
    }),
    K({
      id: 'colosse',
      name: 'COLOSSE',
      gun: 'p_gauss',
      hull: 'behemoth',
      rocket: 'rapace',
      reload: 1,
      gear: ['blind'],
    }),
    K({
      id: 'budget',
      name: 'BUDGET',
      budget: 16000,
      line: '16 000 $ · à dépenser en boutique · avant le premier boss',
    }),
  ]);
  /** A kit by index or id, or null. */
  M.kitOf = function (v) {
    if (typeof v === 'number' || (typeof v === 'string' && /^\d+$/.test(v))) return M.KITS[Number(v)] || null;
    return M.KITS.find((k) => k.id === v) || null;
  };

  const starter = () => {
    G.load = { weapon: 'petoire', hull: 'epave', rocket: 'none', reload: 0, magnet: false, shield: false };
    G.owned = { weapons: ['petoire'], hulls: ['epave'], rockets: [] };
  };
  const own = (kind, id) => {
    if (!G.owned[kind].includes(id)) G.owned[kind].push(id);
  };
  // A loadout from a kit-like record: gun, hull, rocket, reload, gear, an arm's gun.
  function equip(k) {
    starter();
    const L = G.load;
    if (k.gun && byId(KZ.WEAPONS, k.gun)) {
      L.weapon = k.gun;
      own('weapons', k.gun);
    }
    if (k.hull && byId(KZ.HULLS, k.hull)) {
      L.hull = k.hull;
      own('hulls', k.hull);
    }
    if (k.rocket && byId(KZ.ROCKETS, k.rocket)) {
      L.rocket = k.rocket;
      own('rockets', k.rocket);
    }
    L.reload = Math.max(0, Math.min((KZ.RELOAD || [0]).length - 1, k.reload || 0));
    for (const g of k.gear || [])
      if (byId(KZ.EQUIP, g)) {
        L[g] = true;
        if (fn(KZ.eqOnBuy)) KZ.eqOnBuy(g);
      }
    if (k.arm && byId(KZ.WEAPONS, k.arm)) {
      own('weapons', k.arm);
      L.mount2 = true;
      L.w2 = k.arm;
    }
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
    if (G.p) G.p.hp = G.p.maxHp;
  }

  // ---------------------------------------------------------------- the bosses
  /** The world a boss belongs to: the world whose boss or Lieutenant it is, else its own `world`, else 0. */
  M.worldOf = function (id) {
    const w = list(KZ.PLANETS).findIndex((p) => p && (p.boss === id || p.mini === id));
    if (w >= 0) return w;
    const d = defOf(id);
    return d && Number.isInteger(d.world) ? d.world : 0;
  };
  const playable = (w) => (KZ.chapters && fn(KZ.chapters.playable) ? !!KZ.chapters.playable(w) : w === 0);
  const isMini = (id) => list(KZ.PLANETS).some((p) => p && p.mini === id) || !!(defOf(id) && defOf(id).lieutenant);

  /** The rush's fights: per playable world, its Lieutenant (when asked and known) then its boss. */
  M.rushList = function (lt) {
    const out = [];
    list(KZ.PLANETS).forEach((p, w) => {
      if (!p || !playable(w)) return;
      if (lt && p.mini && defOf(p.mini)) out.push({ w, id: p.mini, mini: true });
      if (p.boss && defOf(p.boss)) out.push({ w, id: p.boss, mini: false });
    });
    return out;
  };
  /** Whether the Lieutenant option means anything: a playable world has a known Lieutenant. */
  M.ltOffered = () => M.rushList(true).some((f) => f.mini);

  /** Whether a boss was beaten in a campaign (the profile's record). */
  M.beaten = function (id) {
    const b = KZ.profile && fn(KZ.profile.get) ? KZ.profile.get('bosses') : null;
    return Array.isArray(b) && b.includes(id);
  };
  /**
   * Every boss and Lieutenant the gallery shows, in world order then the registry's others:
   * { id, w, mini, name, known (in the registry), beaten, open (may be fought) }.
   */
  M.galleryBosses = function () {
    const seen = new Set(),
      out = [];
    const add = (id, w, mini) => {
      if (!id || seen.has(id)) return;
      seen.add(id);
      const d = defOf(id);
      const beaten = M.beaten(id);
      out.push({ id, w, mini, name: (d && d.name) || id.toUpperCase(), known: !!d, beaten, open: !!d && beaten });
    };
    list(KZ.PLANETS).forEach((p, w) => {
      if (!p) return;
      add(p.mini, w, true);
      add(p.boss, w, false);
    });
    for (const id of Object.keys(KZ.BOSS_DEFS || {})) add(id, M.worldOf(id), isMini(id));
    return out;
  };
  const HULL_BY_W = [
    'rafistolee',
    'cuirassee',
    'forteresse',
    'behemoth',
    'carapace',
    'croiseur',
    'bastion',
    'dreadnought',
  ];
  const ROCKET_BY_W = ['frelon', 'frelon', 'chercheuse', 'chercheuse', 'rapace', 'rapace', 'grappe', 'tonnerre'];
  // The entry of a by-world list for world w, or the nearest earlier one the catalogue has.
  const known = (ids, w, table) => {
    for (let i = Math.min(7, w); i >= 0; i--) if (byId(table, ids[i])) return ids[i];
    return null;
  };
  /** The training kit of world w (the gun is the player's choice). */
  M.galleryKit = (w) => ({
    hull: known(HULL_BY_W, w, KZ.HULLS),
    rocket: known(ROCKET_BY_W, w, KZ.ROCKETS),
    reload: Math.min(3, Math.floor(w / 2)),
    gear: w >= 2 ? ['shield'] : [],
  });

  // ---------------------------------------------------------------- fights
  function beginFight(c) {
    const f = c.list[c.i];
    if ((G.planetIdx || 0) !== f.w || !G.planet) KZ.enterPlanet(f.w);
    G.round = f.mini ? rpp() - 2 : rpp() - 1;
    KZ.beginRound();
  }
  /** The next fight of the rush, from the window between two bosses. */
  M.nextFight = function () {
    const c = M.cur;
    if (!c || c.done || c.kind !== 'rush' || G.state === 'play') return false;
    beginFight(c);
    return true;
  };
  // The round under way is this fight: the waves cut, the boss called at once.
  function fightRound(c) {
    const W = G.wave,
      f = c.list[c.i];
    if (!W || !f) return;
    W.spawning = false;
    W.queue.length = 0;
    W.scripted = false;
    W.grace = 0;
    W.boss = !f.mini;
    W.mini = f.mini ? f.id : null;
    if (f.mini) W.miniCalled = true;
    else W.bossCalled = true;
    const d = defOf(f.id);
    if (fn(KZ.startBoss)) KZ.startBoss(f.id, f.mini && !(d && d.lieutenant) ? { mini: true } : {});
    // a boss that cannot start leaves nothing to fight: the round closes on its own
    if (!G.boss) G.bossDown = true;
  }
  // the fight won: its time counts, the next one waits behind the repair window
  function fightWon(c) {
    c.time += G.roundClock || 0;
    c.i++;
    if (c.i >= c.list.length) {
      M.end(true);
      return;
    }
    // the next fight's world, cleared of this fight's leftovers
    for (const k of ['pb', 'eb', 'enemies', 'rockets', 'coins', 'fx', 'texts', 'heals', 'xfx', 'later'])
      if (Array.isArray(G[k])) G[k].length = 0;
    G.boss = null;
    const f = c.list[c.i];
    if ((G.planetIdx || 0) !== f.w) KZ.enterPlanet(f.w);
    G.state = 'rushShop';
  }
  const round1 = (t) => Math.round(t * 10) / 10;
  const fightRecord = (c) => ({ score: 0, time: round1(c.time || 0), i: c.i, n: c.list.length });

  // The round hooks shared by the modes made of boss fights (the rush and the gallery).
  const FIGHTS = {
    roundStart: fightRound,
    roundWon: (c) => !(G.p && G.p.dead) && !!c.list[c.i],
    won: fightWon,
  };

  M.kinds.rush = {
    start(o) {
      const kit = M.kitOf(o.kit === undefined ? 0 : o.kit);
      if (!kit) throw new RangeError(`modes.start: no rush kit ${JSON.stringify(o.kit)} (0 to ${M.KITS.length - 1})`);
      const lt = !!o.lt && M.ltOffered();
      const fights = M.rushList(lt);
      if (!fights.length) throw new RangeError('modes.start: no boss to fight in the playable worlds');
      KZ.newGame('normal');
      G.noSave = true;
      if (kit.budget) starter();
      else equip(kit);
      if (G.p) G.p.hp = G.p.maxHp;
      G.money = kit.budget || 0;
      M.cur = { kind: 'rush', kit: kit.id, lt, list: fights, i: 0, time: 0, done: false, win: false, score: 0 };
      if (kit.budget) {
        KZ.enterPlanet(fights[0].w);
        G.round = fights[0].mini ? rpp() - 2 : rpp() - 1;
        G.state = 'shop';
      } else beginFight(M.cur);
      return M.cur;
    },
    ...FIGHTS,
    finish(c, win) {
      if (win) {
        const rec = M.records();
        const key = 'rush' + c.list.length;
        const best = Array.isArray(rec[key]) ? rec[key].filter((r) => r && Number.isFinite(r.time)) : [];
        best.push({ time: round1(c.time), kit: c.kit, d: KZ.dayKey() });
        best.sort((a, b) => a.time - b.time);
        rec[key] = best.slice(0, 5);
        M.writeRecords(rec);
      }
      return fightRecord(c);
    },
  };

  M.kinds.gallery = {
    start(o) {
      const b = M.galleryBosses().find((x) => x.id === o.id);
      if (!b || !b.known) throw new RangeError(`modes.start: no boss "${o.id}" in the registry`);
      if (!b.open) throw new RangeError(`modes.start: "${o.id}" has not been beaten in a campaign yet`);
      const weapon = o.weapon === undefined ? 'petoire' : o.weapon;
      if (!byId(KZ.WEAPONS, weapon)) throw new RangeError(`modes.start: no gun "${weapon}"`);
      o.weapon = weapon;
      KZ.newGame(menuDiff());
      G.noSave = true;
      equip(Object.assign({ gun: weapon }, M.galleryKit(b.w)));
      G.money = 0;
      M.cur = {
        kind: 'gallery',
        id: b.id,
        weapon,
        list: [{ w: b.w, id: b.id, mini: b.mini }],
        i: 0,
        time: 0,
        done: false,
        win: false,
        score: 0,
      };
      beginFight(M.cur);
      return M.cur;
    },
    ...FIGHTS,
    finish(c, win) {
      if (win) {
        const rec = M.records();
        const g = rec.gallery && typeof rec.gallery === 'object' && !Array.isArray(rec.gallery) ? rec.gallery : {};
        const t = round1(c.time);
        if (!(Number(g[c.id]) > 0) || t < g[c.id]) g[c.id] = t;
        rec.gallery = g;
        M.writeRecords(rec);
      }
      return fightRecord(c);
    },
  };

  /** The five best winning times of a rush of n fights. */
  M.rushBest = (n) => {
    const r = M.records()['rush' + n];
    return Array.isArray(r) ? r.filter((x) => x && Number.isFinite(x.time)) : [];
  };
  /** The best gallery time of a boss, or null. */
  M.galleryBest = (id) => {
    const g = M.records().gallery;
    const t = g && typeof g === 'object' ? Number(g[id]) : NaN;
    return t > 0 ? t : null;
  };

  // ---------------------------------------------------------------- the window between bosses
  /**
   * A repair between two bosses: 'half' mends half the missing hull (at most half the
   * maximum), 'all' all of it, at the shop's repair price; each pays at most the money held.
   * → { hp (to mend), cost (of that), pay (what the money covers) }.
   */
  M.repairQuote = function (kind) {
    const p = G.p;
    if (!p) return { hp: 0, cost: 0, pay: 0 };
    const missing = Math.max(0, (p.maxHp || 0) - (p.hp || 0));
    const hp = kind === 'half' ? Math.min(missing / 2, (p.maxHp || 0) / 2) : missing;
    const per = Number(KZ.REPAIR_PRICE) || 1.5;
    const cost = Math.ceil(hp * per);
    return { hp, cost, per, pay: Math.max(0, Math.min(cost, Math.floor(G.money || 0))) };
  };
  M.repair = function (kind) {
    const q = M.repairQuote(kind);
    if (!(q.hp > 0) || !(q.pay > 0)) return false;
    G.money -= q.pay;
    G.p.hp = Math.min(G.p.maxHp, G.p.hp + (q.pay >= q.cost ? q.hp : q.pay / q.per));
    return true;
  };
})();
