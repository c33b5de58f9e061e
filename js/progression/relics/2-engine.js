// relics, part 2 of 3: the engine — the run's relics and their effect object, the seeded
// offers and their queue, granting and choosing, the per-round state.
//
// Publishes on KZ.relics: list, listOf, count, has, grant, drop, offers, queue, pending,
// choose, jumpGrant, fxOf, gunFx, powerOf, real, hasShield, hasRocket, isElite, resetRound,
// state, stats, stat, rng (the seeded generator of the offers), clearCache, reapply, any;
// extraFx is set by the hunter's experience. Wraps nothing (the hooks are part 3).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const R = KZ.relics;
  const fn = (f) => typeof f === 'function';
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const SIDE_MODES = ['daily', 'rush', 'gallery'];

  // ---------------------------------------------------------------- who has relics
  // The side mode running (the modes module's current record), if any.
  const modeKey = () => {
    const M = KZ.modes;
    const m = (M && (fn(M.current) ? M.current() : M.cur)) || G.mode || null;
    return m && typeof m === 'object' ? m.kind || m.id || null : m;
  };
  /** Relics exist only in real play: not for the autopilot (unless forced), the side modes or a guest. */
  R.real = function () {
    if (G.netGuest) return false;
    const m = modeKey();
    if (m && SIDE_MODES.includes(m)) return false;
    if (G.bot && G.bot.active && !G.relicForced) return false;
    return true;
  };

  const clean = (ids) => {
    const out = [];
    if (Array.isArray(ids))
      for (const id of ids) if (typeof id === 'string' && R.BYID[id] && !out.includes(id)) out.push(id);
    return out;
  };
  R.listOf = (load) => clean(load && load.relics);
  R.list = () => R.listOf(G.load);
  R.count = () => R.list().length;
  R.has = (id) => R.list().includes(id);

  // ---------------------------------------------------------------- the effect object
  // Sum of the relics' keys (gun keys apart under `gun`) plus the hunter's levels and
  // talents, capped by the ceilings those give. Cached by the relic list.
  const cache = new Map();
  const CACHE_MAX = 80;
  R.clearCache = () => {
    cache.clear();
    if (KZ.gunfx && fn(KZ.gunfx.invalidate)) KZ.gunfx.invalidate();
  };
  function extra(load) {
    if (!fn(R.extraFx)) return null;
    try {
      return R.extraFx(load) || null;
    } catch (e) {
      console.warn('relics: extraFx', e);
      return null;
    }
  }
  function addInto(out, fx) {
    for (const [k, v] of Object.entries(fx || {})) {
      if (k === 'gun' && v && typeof v === 'object') {
        for (const [gk, gv] of Object.entries(v)) if (typeof gv === 'number') out.gun[gk] = num(out.gun[gk]) + gv;
      } else if (typeof v === 'number') out[k] = num(out[k]) + v;
    }
  }
  R.fxOf = function (load) {
    const ids = R.listOf(load);
    const x = extra(load);
    const key = ids.join(',') + (x ? '|' + (x.key || JSON.stringify(x)) : '');
    let fx = cache.get(key);
    if (fx) return fx;
    fx = { gun: {} };
    for (const id of ids) addInto(fx, R.BYID[id].fx);
    // These keys are counts or limits, not sums: the largest one holds.
    for (const k of ['healEvery', 'pari', 'rkHeal', 'mirrorShots', 'mirror', 'rushT']) {
      const vals = ids.map((id) => R.BYID[id].fx[k]).filter((v) => typeof v === 'number');
      if (vals.length)
        fx[k] = k === 'healEvery' || k === 'pari' || k === 'rkHeal' ? Math.min(...vals) : Math.max(...vals);
    }
    if (x) {
      addInto(fx, x.fx || x);
      const caps = x.caps || {};
      for (const [k, c] of Object.entries(caps)) if (typeof c === 'number' && fx[k] > c) fx[k] = c;
      for (const [k, c] of Object.entries(caps.gun || {})) if (typeof c === 'number' && fx.gun[k] > c) fx.gun[k] = c;
    }
    if (cache.size >= CACHE_MAX) cache.delete(cache.keys().next().value);
    cache.set(key, fx);
    return fx;
  };
  R.gunFx = (load) => R.fxOf(load).gun;
  /** The firepower factor of an effect object (the boss health rule reads it). */
  R.powerOf = function (fx) {
    fx = fx || R.fxOf(G.load);
    let p = (1 + num(fx.dmg)) * (1 + 0.5 * num(fx.hi)) * (1 + 0.1 * num(fx.lo)) * (1 + num(fx.boss));
    p *= (1 + 0.9 * num(fx.be)) * (1 + 0.3 * num(fx.exec)) * (1 + 1.2 * num(fx.crit));
    if (fx.rage) p *= 1 + 0.4 * num(fx.rageMax);
    p *= (1 + 0.25 * num(fx.rush)) * (fx.mirror ? 1.03 : 1);
    return p;
  };
  R.hasShield = () => !!(G.p && G.p.hsMax > 0);
  R.hasRocket = () => !!(G.load && G.load.rocket && G.load.rocket !== 'none');
  R.isElite = (e) =>
    !!(e && !e.boss && (e.elite || e.traits || e.affix || e.affixes || (e.d && (e.d.tank || e.d.elite || e.d.armor))));

  // ---------------------------------------------------------------- stats and round state
  R.stats = {};
  R.stat = (id) => R.stats[id] || 0;
  R.acted = (id, n = 1) => {
    R.stats[id] = (R.stats[id] || 0) + n;
  };
  R.state = {};
  R.resetRound = function () {
    Object.assign(R.state, {
      streak: 0,
      hits: 0,
      lastUsed: false,
      healed: 0,
      rkHealed: 0,
      kills: 0,
      rkHits: 0,
      mirror: 0,
      mirrorT: -1,
      dashAt: -9,
      rushUntil: -1,
      coins: G.stats ? G.stats.coins || 0 : 0,
      t0: G.roundClock || 0,
    });
  };
  R.resetRound();

  // ---------------------------------------------------------------- granting
  function saveRun() {
    if (fn(KZ.saveGame) && R.real() && G.state !== 'title') KZ.saveGame();
  }
  function changed() {
    R.reapply();
  }
  /** Something changed the effects in flight: the loadout is applied again, but the hull
   * pips, their timer and the ablative plate keep their state (new pips come full). */
  R.reapply = function () {
    R.clearCache();
    if (!fn(KZ.applyLoadout)) return;
    const p = G.p;
    const keep = p
      ? { hs: num(p.hs), hsMax: num(p.hsMax), hsT: num(p.hsT), on: !!p.shieldOn, sT: num(p.shieldT) }
      : null;
    KZ.applyLoadout();
    if (!p || !keep) return;
    p.hs = Math.max(0, Math.min(num(p.hsMax), keep.hs + Math.max(0, num(p.hsMax) - keep.hsMax)));
    p.hsT = keep.hsT;
    if (G.load && G.load.shield) {
      p.shieldOn = keep.on;
      p.shieldT = keep.sT;
    }
  };
  /** True when an effect object is worth reading: relics owned, or the hunter's profile. */
  R.any = () => (R.real() && R.count() > 0) || !!extra(G.load);
  R.grant = function (id, o = {}) {
    if (!G.load || !R.BYID[id]) return false;
    const ids = R.list();
    if (ids.includes(id)) return false;
    if (ids.length >= R.MAX && !o.force) return false;
    G.load.relics = ids.concat(id);
    changed();
    if (!o.silent && KZ.ui && fn(KZ.ui.banner)) {
      const rel = R.BYID[id];
      KZ.ui.banner('RELIQUE : ' + rel.n.toUpperCase(), R.RAR[rel.r].col, 2.6, rel.d);
    }
    return true;
  };
  R.drop = function (id) {
    const ids = R.list();
    if (!ids.includes(id)) return false;
    G.load.relics = ids.filter((x) => x !== id);
    changed();
    return true;
  };

  // ---------------------------------------------------------------- seeded offers
  const runSeed = () => (G.seed !== undefined && G.seed !== null ? G.seed : G.runId || 0);
  R.rng = (kind, world) => KZ.seeded(`${runSeed()}|relic|${kind}|${world}`);

  const locked = (id) => {
    try {
      return !!(KZ.route && fn(KZ.route.relicLocked) && KZ.route.relicLocked(id));
    } catch (e) {
      return false;
    }
  };
  const okNow = (rel) => {
    try {
      return !rel.ok || !!rel.ok();
    } catch (e) {
      return false;
    }
  };
  R.offers = function (kind, world, n = 3) {
    const legendOnly = kind === 'i' || kind === 'c';
    const owned = R.list();
    let pool = R.CAT.filter(
      (r) => !owned.includes(r.id) && okNow(r) && (!legendOnly || r.r === 'L') && (legendOnly || !locked(r.id)),
    );
    const rnd = R.rng(kind, world);
    const weights = { C: R.RAR.C.w, R: R.RAR.R.w, L: R.RAR.L.w };
    const out = [];
    while (out.length < n && pool.length) {
      const present = ['C', 'R', 'L'].filter((k) => weights[k] > 0 && pool.some((r) => r.r === k));
      if (!present.length) break;
      const chances = present.map((k) => weights[k]);
      const rar = present[KZ.pickWeighted(rnd, chances)];
      const within = pool.filter((r) => r.r === rar);
      const pick = KZ.pickIn(rnd, within);
      out.push(pick.id);
      pool = pool.filter((r) => r !== pick);
      if (rar === 'L' && kind === 'w') weights.L = 0;
    }
    return out;
  };

  // ---------------------------------------------------------------- the queue
  R.pending = () => {
    const p = G.load && G.load.rlp;
    if (!p || typeof p !== 'object' || !Array.isArray(p.o)) return null;
    const o = clean(p.o);
    return o.length ? { k: p.k, w: p.w, o } : null;
  };
  R.queue = function (kind, world) {
    if (!R.real() || !G.load) return false;
    if (R.count() >= R.MAX) return false;
    const rld = Array.isArray(G.load.rld) ? G.load.rld : [];
    if (kind === 'w' && rld.includes(world)) return false;
    const o = R.offers(kind, world, kind === 'j' ? 1 : 3);
    if (!o.length) return false; // nothing left to offer: nothing stored
    if (kind === 'w') G.load.rld = rld.concat(world);
    G.load.rlp = { k: kind, w: world, o };
    R.pickT = 0;
    saveRun();
    return true;
  };
  /** Takes card i of the pending offer; false when there is none. */
  R.choose = function (i) {
    const p = R.pending();
    if (!p || !(i >= 0 && i < p.o.length)) return false;
    const id = p.o[i];
    delete G.load.rlp;
    R.grant(id, { force: true });
    const rel = R.BYID[id];
    if (KZ.audio && fn(KZ.audio.play)) KZ.audio.play(rel.r === 'L' ? 'fanfare' : 'buy', 0.1);
    if (KZ.profile && fn(KZ.profile.bump) && (!fn(KZ.profile.live) || KZ.profile.live())) {
      try {
        KZ.profile.bump('relics', 1);
      } catch (e) {
        /* the profile is optional */
      }
    }
    saveRun();
    return id;
  };

  // A world-jump run: one relic per skipped world at its first round start (once).
  R.jumpGrant = function () {
    const J = G.jump;
    if (!J || J.relicsDone || !R.real()) return [];
    J.relicsDone = true;
    const n = Math.max(0, Math.min(Number(J.skipped || J.n || 0) || 0, R.MAX - R.count()));
    const got = [];
    for (let i = 0; i < n; i++) {
      const [id] = R.offers('j', 'jump' + i, 1);
      if (id && R.grant(id, { silent: true })) got.push(id);
    }
    if (got.length && KZ.ui && fn(KZ.ui.banner)) {
      const names = got.map((id) => R.BYID[id].n).join(' · ');
      KZ.ui.banner(`SAUT DE MONDE : ${got.length} RELIQUE${got.length > 1 ? 'S' : ''}`, '#ffb12e', 3, names);
    }
    return got;
  };
})();
