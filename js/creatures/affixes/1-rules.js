// affixes, rules: the traits an elite carries on top of its kind. Every elite that has no
// traits yet gets them at its spawn (never while a boss is alive): one, two from the fifth
// world on or from ascension 5, drawn by weight among the traits open in this world, not
// already taken and not excluded by its kind. Each trait raises the bounty by a quarter.
// The page parameter `affix=<key,key>` forces a list of traits on every elite (still never
// one its kind excludes); unknown keys are named in the console and left out.
//
// Publishes: KZ.TRAITS (key → { name, col, w, from, not, desc }), KZ.traitCount(),
// KZ.traitsFor(e), KZ.giveTraits(e, list), KZ.affixForced (the forced list or
// null), KZ.affix (state shared with the drawing part: rings, banners, ringAngles(gap)).
// Wraps (parse): KZ.spawn (gives traits), KZ.arsenalDt (RAPIDE), KZ.smart (regeneration,
// trail, magnetism), KZ.damageEnemy (sphere, split), KZ.killEnemy (announced ring, trait
// kills), KZ.hurtPlayer (vampires), KZ.updateEnemies (announced rings);
// KZ.beginRound (ready: pending rings cleared), KZ.newGame, KZ.loadGame (ready: rings and
// banners cleared).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const sfx = KZ.playSound;
  const shake = KZ.shakeAtLeast;
  const text = (x, y, s, col, size) => (KZ.fx && fn(KZ.fx.text) ? KZ.fx.text(x, y, s, col, size) : null);

  // Table order is the order of the descriptions and of the badges.
  const T = (name, col, w, from, not, desc) => Object.freeze({ name, col, w, from, not, desc });
  KZ.TRAITS = Object.freeze({
    shield: T('BOUCLIER', '#7fdcff', 3, 0, 'blinde', 'Une bulle encaisse les premiers dégâts, puis éclate.'),
    bomb: T(
      'EXPLOSIF',
      '#ff8a3b',
      3,
      0,
      'explosif',
      'À sa mort : un anneau de tirs annoncé, avec une brèche vers toi.',
    ),
    regen: T('RÉGÉNÈRE', '#5aff7a', 2, 0, 'regen', "Se soigne s'il n'est pas touché pendant 2 s."),
    split: T('DÉDOUBLEUR', '#ffd24a', 2, 1, 'scindeur', 'À mi-vie, il se dédouble en deux petites copies.'),
    fast: T('RAPIDE', '#9ff4ff', 3, 0, 'furie', 'Se déplace 1,5× plus vite.'),
    magnet: T('MAGNÉTIQUE', '#ff5a7a', 2, 2, null, 'Attire tes tirs : il protège les autres monstres.'),
    vampire: T('VAMPIRE', '#e0204a', 2, 2, null, 'Se soigne chaque fois que ton vaisseau est touché.'),
  });
  const TR = KZ.TRAITS;
  const has = (e, k) => Array.isArray(e.aff) && e.aff.includes(k);

  // ---------------------------------------------------------------- the forced list
  // Read once: `affix=shield,bomb`. Returns the valid keys in the order given (no
  // repeats) and warns once about the others; null when the parameter is absent or empty.
  function readForced() {
    const raw = KZ.params && fn(KZ.params.get) ? KZ.params.get('affix') : null;
    if (raw === null || raw === undefined || raw.trim() === '') return null;
    const keys = [],
      bad = [];
    for (const part of raw.split(',')) {
      const k = part.trim().toLowerCase();
      if (!k) continue;
      if (!Object.prototype.hasOwnProperty.call(TR, k)) bad.push(part.trim());
      else if (!keys.includes(k)) keys.push(k);
    }
    if (bad.length)
      console.warn(
        `affix: unknown trait ${bad.map((b) => `"${b}"`).join(', ')} ignored; known: ${Object.keys(TR).join(', ')}`,
      );
    return Object.freeze(keys);
  }
  KZ.affixForced = readForced();

  const bossAlive = () => !!(G.boss && !G.boss.dead);
  const ascension = () => Math.max(0, Number(G.load && G.load.asc) || 0);
  /** How many traits an elite gets here: 1, or 2 from the fifth world on or ascension 5. */
  KZ.traitCount = () => ((G.planetIdx || 0) >= 4 || ascension() >= 5 ? 2 : 1);

  /** The traits an elite would get now (forced list, or drawn by weight). */
  KZ.traitsFor = function (e) {
    const allowed = (k) => TR[k].not !== e.mod;
    if (KZ.affixForced) return KZ.affixForced.filter(allowed);
    const world = G.planetIdx || 0;
    const out = [];
    for (let n = KZ.traitCount(); n > 0; n--) {
      const pool = Object.keys(TR).filter((k) => !out.includes(k) && allowed(k) && TR[k].from <= world);
      let sum = 0;
      for (const k of pool) sum += TR[k].w;
      if (sum <= 0) break;
      let r = Math.random() * sum;
      let pick = pool[pool.length - 1];
      for (const k of pool)
        if ((r -= TR[k].w) < 0) {
          pick = k;
          break;
        }
      out.push(pick);
    }
    return out;
  };

  /** Gives a monster its traits (once): bounty, sphere, and the first meeting's banner. */
  KZ.giveTraits = function (e, list) {
    if (!e || (Array.isArray(e.aff) && e.aff.length)) return e;
    const keys = (list || []).filter((k) => TR[k] && TR[k].not !== e.mod);
    if (!keys.length) return e;
    e.aff = keys.slice();
    e.bounty *= 1 + 0.25 * keys.length;
    e.calmT = 1e9; // seconds of its own time since it was last hit
    if (keys.includes('shield')) e.sph = e.sphMax = 0.5 * e.maxHp;
    const P = KZ.profile;
    if (P && fn(P.live) && P.live())
      for (const k of keys) if (P.add('traitsSeen', k)) A.banners.push({ key: k, at: null });
    return e;
  };

  // State the drawing part reads: announced rings, banners waiting or showing.
  const A = (KZ.affix = { rings: [], banners: [] });

  KZ.wrap(
    'spawn',
    'affixes',
    (prev) =>
      function (...a) {
        const e = prev.apply(this, a);
        if (e && e.mod && !G.netGuest && !bossAlive()) KZ.giveTraits(e, KZ.traitsFor(e));
        return e;
      },
  );

  KZ.wrap(
    'arsenalDt',
    'affixes',
    (prev) =>
      function (e, dt, ...a) {
        const r = prev.call(this, e, dt, ...a);
        return e && has(e, 'fast') ? r * 1.5 : r;
      },
  );

  // ---------------------------------------------------------------- every frame
  function magnet(e, dt) {
    const turn = 5 * dt;
    for (const b of G.pb) {
      if (b.dead || b.noHit) continue;
      const dx = e.x - b.x,
        dy = e.y - b.y;
      if (dx < -20 || dx * dx + dy * dy > 190 * 190) continue;
      const sp = Math.hypot(b.vx, b.vy);
      if (!(sp > 0)) continue;
      const cur = Math.atan2(b.vy, b.vx);
      let d = Math.atan2(dy, dx) - cur;
      d = Math.atan2(Math.sin(d), Math.cos(d));
      const a = cur + Math.max(-turn, Math.min(turn, d));
      b.vx = Math.cos(a) * sp;
      b.vy = Math.sin(a) * sp;
    }
  }
  KZ.wrap(
    'smart',
    'affixes',
    (prev) =>
      function (e, dt, ...a) {
        const r = prev.call(this, e, dt, ...a);
        if (!e || e.dead || !Array.isArray(e.aff) || !e.aff.length) return r;
        e.healing = false;
        e.calmT = (e.calmT || 0) + dt;
        if (has(e, 'regen') && e.hp < e.maxHp && e.calmT >= 2) {
          e.hp = Math.min(e.maxHp, e.hp + 0.12 * e.maxHp * dt);
          e.healing = true;
        }
        if (has(e, 'fast')) {
          const tr = e.trail || (e.trail = []);
          e.trailT = (e.trailT || 0) - dt;
          if (e.trailT <= 0) {
            e.trailT = 0.045;
            tr.unshift({ x: e.x, y: e.y });
            if (tr.length > 5) tr.length = 5;
          }
        }
        if (has(e, 'magnet') && dt > 0) magnet(e, dt);
        if (e.drainT > 0) e.drainT = Math.max(0, e.drainT - dt);
        return r;
      },
  );

  // ---------------------------------------------------------------- damage and death
  function split(e) {
    e.splitDone = true;
    for (const s of [-1, 1]) {
      const c = KZ.spawn(e.type, e.x, e.y + 12 * s, { scale: 0.6 * (e.scale || 1), small: true, hpMul: 0.3 });
      if (c) {
        c.vy = 240 * s;
        c.by = c.y;
      }
    }
    text(e.x, e.y - 34, 'DÉDOUBLÉ !', TR.split.col, 15);
  }
  KZ.wrap(
    'damageEnemy',
    'affixes',
    (prev) =>
      function (e, dmg, hx, hy, ...a) {
        if (!e || e.dead || !Array.isArray(e.aff) || !e.aff.length) return prev.call(this, e, dmg, hx, hy, ...a);
        e.calmT = 0;
        if (e.sph > 0 && dmg > 0) {
          const soak = Math.min(e.sph, dmg);
          e.sph -= soak;
          dmg -= soak;
          if (Math.random() < 0.35 && KZ.fx && fn(KZ.fx.spark))
            KZ.fx.spark(hx === undefined ? e.x : hx, hy === undefined ? e.y : hy, '#cff4ff');
          if (e.sph <= 0) {
            e.sph = 0;
            text(e.x, e.y - 30, 'BOUCLIER BRISÉ', TR.shield.col, 15);
            sfx('shield', 0.05);
            shake(4);
          }
          if (dmg <= 0) {
            e.flash = 1;
            return undefined;
          }
        }
        const r = prev.call(this, e, dmg, hx, hy, ...a);
        if (!e.dead && has(e, 'split') && !e.splitDone && !G.netGuest && e.hp <= e.maxHp / 2) split(e);
        return r;
      },
  );

  /** Announces the ring of a monster with the explosive trait that has just died. */
  function announceRing(e) {
    const ship = fn(KZ.nearestShip) ? KZ.nearestShip(e.x, e.y) : G.p;
    const toward = ship ? Math.atan2(ship.y - e.y, ship.x - e.x) : Math.PI;
    A.rings.push({ x: e.x, y: e.y, gap: toward + (Math.random() * 2 - 1) * 0.35, t: 0 });
    sfx('warn', 0.1);
  }
  /** The sixteen angles of a ring: three empty slots of nineteen, centred on the gap. */
  KZ.affix.ringAngles = (gap) => Array.from({ length: 16 }, (_, i) => gap + ((i + 1.5) * TAU) / 19);
  function fireRing(r) {
    if (KZ.fx && fn(KZ.fx.boom)) KZ.fx.boom(r.x, r.y, 1.2);
    sfx('boom', 0.05);
    shake(6);
    for (const a of KZ.affix.ringAngles(r.gap))
      KZ.eb(r.x, r.y, Math.cos(a) * 175, Math.sin(a) * 175, { r: 8, dmg: 12, life: 4, keep: true, col: TR.bomb.col });
  }
  KZ.wrap(
    'updateEnemies',
    'affixes',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        for (const ring of A.rings) {
          ring.t += dt;
          if (ring.t >= 0.65 && !ring.done) {
            ring.done = true;
            fireRing(ring);
          }
        }
        if (A.rings.some((x) => x.done)) A.rings = A.rings.filter((x) => !x.done);
        return r;
      },
  );

  KZ.wrap(
    'killEnemy',
    'affixes',
    (prev) =>
      function (e, silent, ...a) {
        const was = !!(e && !e.dead);
        const r = prev.call(this, e, silent, ...a);
        if (!was || !e.dead || silent || !Array.isArray(e.aff) || !e.aff.length) return r;
        const P = KZ.profile;
        if (P && fn(P.live) && P.live()) P.bump('traitKills');
        if (has(e, 'bomb') && !G.netGuest) announceRing(e);
        return r;
      },
  );

  // A vampire heals when a ship really loses hull: shields, plates and misses do not count.
  KZ.wrap(
    'hurtPlayer',
    'affixes',
    (prev) =>
      function (dmg, src, ship, ...a) {
        const before = G.p ? G.p.hp : 0;
        const r = prev.call(this, dmg, src, ship, ...a);
        if (!G.p || !(G.p.hp < before)) return r;
        const target = ship || G.p;
        for (const e of G.enemies) {
          if (e.dead || !has(e, 'vampire') || !(e.hp < e.maxHp) || e.x < 0 || e.x > KZ.W) continue;
          e.hp = Math.min(e.maxHp, e.hp + 0.25 * e.maxHp);
          e.drainT = 0.45;
          e.drainTo = { x: target.x, y: target.y };
          text(e.x, e.y - 30, '+VIE', TR.vampire.col, 15);
        }
        return r;
      },
  );

  for (const name of ['beginRound', 'newGame', 'loadGame'])
    KZ.wrap(
      name,
      'affixes',
      (prev) =>
        function (...a) {
          const r = prev.apply(this, a);
          A.rings.length = 0;
          if (name !== 'beginRound') A.banners.length = 0;
          return r;
        },
      'ready',
    );
})();
