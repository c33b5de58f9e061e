// gunfx: the gun-effect layer. Every shot of a gun is tagged (gun id, owner, arm,
// ammunition) and tuned by the effects that relics, the workshop and the ammunition gear
// give that gun: damage, size, speed, life, extra pierce, homing, fire rate; and every hit
// of a tagged projectile (or of a gun's instant damage during its shot) gets the hit-time
// effects: critical hits, burn, marks, frost, execution, boss and elite bonus, crescendo,
// ricochets and exploding kills. Keeps per-gun records (damage, kills, hits) for the end
// screens. The one roll of the critical hit lives here: relics add their chance to it.
//
// Publishes: KZ.gunfx (fxFor(ship, gunId), critChance(ship, fx), settle(), inner(f), gunHit(),
//   isInner(), invalidate(), stats, resetRound(), clearStats(), ctx()). Wraps: shoot, newShot, updatePlayer, updateBullets,
//   arsenalBullet, damageEnemy, killEnemy, updateEnemies (parse); the boss bullet door
//   bossBulletHit, beginRound and newGame (ready).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

  const CRIT_MUL = 2.2;
  const BURN_TIME = 2;
  const MARK_TIME = 3;
  const FROST_TIME = 2;
  const FROST_BONUS = 0.12;
  const EXEC_LINE = 0.4;
  const BOOM_RADIUS = 80;
  const BOOM_DAMAGE = 110;
  const TRACE_RANGE = 380;
  const TRACE_COS = 0.82;
  const TRACE_EVERY = 0.1;
  const THERMO_CRIT = 0.08;
  const TAGS = ['wid', 'wown', 'am', 'arm2', 'arm3', 'wfx', 'wship'];
  const PERFOR = 'perfor';
  const PERFOR_HALVINGS = 3;

  /** The share of a perforating round's damage left on its next creature. */
  function perforShare(b) {
    if (!b || b.pOwn === undefined) return 1;
    const before = b.hit ? b.hit.size : 0; // creatures already pierced
    const n = Math.max(0, Math.min(PERFOR_HALVINGS, before - b.pOwn + 1));
    return Math.pow(0.5, n);
  }

  // ---------------------------------------------------------------- effects of a gun
  // The workshop's answer already merges the relics' gun keys (it caps the sum); without
  // the workshop (or in a game mode, where it answers null) the relics' keys stand alone.
  // The ammunition gear adds its pierce; the critical chance is gathered in critChance.
  function merged(ship, gunId) {
    const load = KZ.loadOf(ship);
    let fx = null,
      am = null;
    if (KZ.atelier && fn(KZ.atelier.gunFx)) {
      try {
        const r = KZ.atelier.gunFx(load, gunId);
        if (r && r.fx) {
          fx = r.fx;
          am = r.am || r.fx.am || null;
        }
      } catch (e) {
        note(e);
      }
    }
    if (!fx && KZ.relics && fn(KZ.relics.gunFx)) {
      try {
        fx = KZ.relics.gunFx(load) || null;
      } catch (e) {
        note(e);
      }
    }
    const out = {};
    if (fx && typeof fx === 'object') for (const k of Object.keys(fx)) if (typeof fx[k] === 'number') out[k] = fx[k];
    if (load.perfor) out.pierce = num(out.pierce) + 1;
    if (am) out.am = am;
    return out;
  }
  // One object per (ship, gun) and frame at most: shots and hits of the same frame share it.
  const cache = new Map();
  let cacheFrame = -1;
  function fxFor(ship, gunId) {
    const frame = G.frame || G.clock || 0;
    if (frame !== cacheFrame) {
      cache.clear();
      cacheFrame = frame;
    }
    const key = (ship === G.p2 ? '2:' : '1:') + gunId;
    let fx = cache.get(key);
    if (!fx) {
      fx = merged(ship, gunId);
      cache.set(key, fx);
    }
    return fx;
  }
  let lastError = '';
  function note(e) {
    const m = String((e && e.message) || e);
    if (m !== lastError) {
      lastError = m;
      console.warn('gunfx:', m);
    }
  }

  // The chance of a critical hit: the gun's own key, the relics' and hunter's chance and
  // the thermal sight, rolled once per hit.
  function critChance(ship, fx) {
    let c = num(fx && fx.crit);
    if (KZ.relics && fn(KZ.relics.fxOf)) {
      try {
        c += num((KZ.relics.fxOf(KZ.loadOf(ship)) || {}).crit);
      } catch (e) {
        note(e);
      }
    }
    if (KZ.loadOf(ship).thermo) c += THERMO_CRIT;
    return Math.max(0, Math.min(1, c));
  }

  // ---------------------------------------------------------------- per-gun records
  const stats = {};
  function rec(id) {
    return stats[id] || (stats[id] = { dmg: 0, hits: 0, kills: 0, shots: 0 });
  }
  // The third arm's shots count apart: its records never add to its gun's own.
  const recId = (b) => (b.arm3 ? '3:' + b.wid : b.wid);

  // ---------------------------------------------------------------- the shot context
  let ctx = null; // { ship, id, slot, n0, fx, owner }: open from a shot until it is settled
  let firing = 0; // inside the gun's firing call: its instant damage belongs to the shot
  function open(ship) {
    settle();
    const L = KZ.loadOf(ship);
    const gun = KZ.gunCard && KZ.gunCard(L.weapon);
    const id = gun ? gun.id : L.weapon;
    const slot = fn(KZ.gunSlot) ? KZ.gunSlot() : '';
    ctx = {
      ship,
      id,
      slot,
      n0: G.pb.length,
      fx: fxFor(ship, id),
      owner: ship === G.p2 && G.online ? 'friend' : 'me',
    };
    if (!KZ.pvOn) rec(slot === '3' ? '3:' + id : id).shots++;
  }
  // Tags and tunes every projectile pushed since the shot began, once.
  function settle() {
    const c = ctx;
    if (!c) return;
    ctx = null;
    const pb = G.pb;
    const fx = c.fx;
    for (let i = c.n0; i < pb.length; i++) {
      const b = pb[i];
      if (!b || b.wid !== undefined) continue;
      b.wid = c.id;
      b.wown = c.owner;
      b.wship = c.ship;
      b.wfx = fx;
      if (c.slot === '2' || c.slot === '3') b.arm2 = true;
      if (c.slot === '3') b.arm3 = c.id;
      if (fx.am) b.am = fx.am;
      tune(b, fx);
    }
  }
  function tune(b, fx) {
    if (fx.dmg) b.dmg *= Math.max(0, 1 + fx.dmg);
    if (fx.size) b.r *= Math.max(0.2, 1 + fx.size);
    if (fx.speed) {
      const k = Math.max(0.2, 1 + fx.speed);
      b.vx *= k;
      b.vy *= k;
    }
    if (fx.life) {
      const k = Math.max(0.2, 1 + fx.life);
      b.life *= k;
      b.max = (b.max || b.life) * k;
    }
    const extra = Math.floor(num(fx.pierce) + 1e-9);
    // Perforating rounds lose half their force at each creature beyond the gun's own pierce.
    if (fx.am === PERFOR && b.pOwn === undefined) b.pOwn = b.pierce || 1;
    if (extra > 0 && !b.noHit) {
      b.pierce = (b.pierce || 1) + extra;
      if (!b.hit) b.hit = new Set();
    }
    if (fx.trace > 0) {
      b.trace = fx.trace;
      b.traceT = 0;
    }
  }

  // The rate bonus divides the slot's timer once the gun has set its own interval.
  KZ.wrap(
    'shoot',
    'gunfx',
    (shoot) =>
      function (ship, ...a) {
        ship = ship || G.p;
        if (G.netGuest) return shoot.call(this, ship, ...a);
        open(ship);
        const c = ctx;
        firing++;
        let r;
        try {
          r = shoot.call(this, ship, ...a);
        } finally {
          firing--;
        }
        const rate = c && c.fx.rate;
        if (rate && rate > -0.9) {
          const key = fn(KZ.gunTimerKey) ? KZ.gunTimerKey() : 'fireT';
          if (ship[key] > 0) ship[key] /= 1 + rate;
        }
        return r;
      },
  );
  // Fragments and later projectiles a bullet spawns inherit its tags (and its effects).
  KZ.wrap(
    'newShot',
    'gunfx',
    (newShot) =>
      function (...a) {
        const b = newShot.apply(this, a);
        const src = G._srcB;
        // (the gun carries the parent's multipliers over itself, through dmg / k0)
        if (b && src && src !== b && src.wid !== undefined && !firing)
          for (const k of TAGS) if (src[k] !== undefined) b[k] = src[k];
        return b;
      },
  );
  for (const name of ['updatePlayer', 'updateBullets'])
    KZ.wrap(
      name,
      'gunfx',
      (prev) =>
        function (...a) {
          if (name === 'updateBullets') settle();
          const r = prev.apply(this, a);
          if (name === 'updatePlayer') settle();
          return r;
        },
    );

  // ---------------------------------------------------------------- homing
  function retarget(b) {
    const sp = Math.hypot(b.vx, b.vy) || 1;
    const ux = b.vx / sp,
      uy = b.vy / sp;
    let best = null,
      bd = TRACE_RANGE * TRACE_RANGE;
    for (const e of G.enemies) {
      if (e.dead || e.ghost || e.buried || (b.hit && b.hit.has(e))) continue;
      const dx = e.x - b.x,
        dy = e.y - b.y,
        d2 = dx * dx + dy * dy;
      if (d2 >= bd || d2 < 1) continue;
      if ((dx * ux + dy * uy) / Math.sqrt(d2) < TRACE_COS) continue;
      bd = d2;
      best = e;
    }
    b.traceE = best;
  }
  KZ.wrap(
    'arsenalBullet',
    'gunfx',
    (prev) =>
      function (b, dt, ...a) {
        if (b.trace > 0 && !b.dead && dt > 0) {
          b.traceT -= dt;
          if (b.traceT <= 0) {
            b.traceT = TRACE_EVERY;
            retarget(b);
          }
          const e = b.traceE;
          if (e && !e.dead) {
            const sp = Math.hypot(b.vx, b.vy);
            let ang = Math.atan2(b.vy, b.vx);
            let d = Math.atan2(e.y - b.y, e.x - b.x) - ang;
            while (d > Math.PI) d -= 2 * Math.PI;
            while (d < -Math.PI) d += 2 * Math.PI;
            const turn = 3.2 * b.trace * dt;
            ang += Math.max(-turn, Math.min(turn, d));
            b.vx = Math.cos(ang) * sp;
            b.vy = Math.sin(ang) * sp;
          }
        }
        return prev.call(this, b, dt, ...a);
      },
  );

  // ---------------------------------------------------------------- hits
  // Damage from an inner effect (burn tick, ricochet, exploding kill) is never tuned again.
  let innerDepth = 0;
  function inner(f) {
    innerDepth++;
    try {
      return f();
    } finally {
      innerDepth--;
    }
  }
  const isElite = (e) =>
    !!(e && (e.elite || e.traits || e.affix || e.affixes || (e.d && (e.d.tank || e.d.elite || e.d.armor))));
  const rand = () => Math.random();

  // The source of a hit: the bullet being updated, else the open shot's gun (instant damage).
  function source() {
    const b = G._srcB;
    if (b && b.wid !== undefined && b.wfx) return { b, id: b.wid, fx: b.wfx, ship: b.wship || G.p, key: recId(b) };
    if (ctx && firing) {
      const key = ctx.slot === '3' ? '3:' + ctx.id : ctx.id;
      return { b: null, id: ctx.id, fx: ctx.fx, ship: ctx.ship, key };
    }
    return null;
  }

  function crescendo(src, e, v) {
    const gun = KZ.gunCard && KZ.gunCard(src.id);
    const rate = (gun && gun.rate) || 3;
    const step = rate >= 6 ? v / 6 : rate >= 2.5 ? v / 4 : v / 2.5;
    const st = src.ship && (src.ship.gunfxCresc || (src.ship.gunfxCresc = {}));
    if (!st) return 0;
    const c = st[src.key];
    if (c && c.e === e) c.n++;
    else st[src.key] = { e, n: 1 };
    return Math.min(v, step * (st[src.key].n - 1));
  }

  function multiplier(src, e) {
    const fx = src.fx;
    let m = 1;
    const now = G.clock || 0;
    if (e.gfxMarkT > now) m *= 1 + e.gfxMarkV;
    if (e.slowT > 0 && e.gfxFrost) m *= 1 + FROST_BONUS;
    if (fx.exec && e.maxHp > 0 && e.hp < EXEC_LINE * e.maxHp) m *= 1 + fx.exec;
    if (fx.elite && isElite(e)) m *= 1 + fx.elite;
    if (fx.cresc) m *= 1 + crescendo(src, e, fx.cresc);
    return m;
  }

  function afterHit(src, e, dealt, hx, hy) {
    const fx = src.fx;
    const now = G.clock || 0;
    if (fx.mark > 0) {
      e.gfxMarkV = Math.max(e.gfxMarkT > now ? e.gfxMarkV || 0 : 0, fx.mark);
      e.gfxMarkT = now + MARK_TIME;
    }
    if (fx.frost > 0) {
      e.slowT = Math.max(e.slowT || 0, FROST_TIME);
      e.gfxFrost = true;
    }
    if (fx.burn > 0 && dealt > 0) {
      e.gfxBurn = (e.gfxBurn || 0) + fx.burn * dealt;
      e.gfxBurnT = BURN_TIME;
      e.gfxBurnBy = src.key;
    }
    if (fx.ric > 0 && dealt > 0 && (!src.b || !src.b.gfxRic)) {
      if (src.b) src.b.gfxRic = true;
      ricochet(src, e, fx.ric * dealt, hx, hy);
    }
  }

  function ricochet(src, from, dmg, hx, hy) {
    let best = null,
      bd = Infinity;
    for (const e of G.enemies) {
      if (e === from || e.dead || e.ghost || e.buried) continue;
      const d = KZ.dist2(from.x, from.y, e.x, e.y);
      if (d < bd) {
        bd = d;
        best = e;
      }
    }
    if (!best) return;
    if (!KZ.pvOn && fn(KZ.pushFx))
      KZ.pushFx(
        'ric',
        hx === undefined ? from.x : hx,
        hy === undefined ? from.y : hy,
        best.x,
        best.y,
        0.12,
        2,
        '#ffe9a8',
      );
    inner(() => hitAs(src.key, () => KZ.damageEnemy(best, dmg, best.x, best.y, false)));
  }

  // Records damage and kills for a gun while f runs (used by the inner effects).
  let recKey = null;
  function hitAs(key, f) {
    const keep = recKey;
    recKey = key;
    try {
      return f();
    } finally {
      recKey = keep;
    }
  }

  KZ.wrap(
    'damageEnemy',
    'gunfx',
    (prev) =>
      function (e, dmg, hx, hy, fromLeft, ...a) {
        if (!e || e.dead || !(dmg > 0)) return prev.call(this, e, dmg, hx, hy, fromLeft, ...a);
        const src = innerDepth ? null : source();
        let key = recKey;
        let crit = false;
        if (src) {
          key = src.key;
          dmg *= multiplier(src, e) * perforShare(src.b);
          if (rand() < critChance(src.ship, src.fx)) {
            crit = true;
            dmg *= CRIT_MUL;
          }
        }
        const hp0 = e.hp;
        // the kill inside the door reads this to burst
        if (src && src.fx.boom > 0) e.gfxBoom = src.key;
        const r = prev.call(this, e, dmg, hx, hy, fromLeft, ...a);
        if (!e.dead && e.gfxBoom) e.gfxBoom = null;
        const dealt = Math.max(0, Math.min(hp0, hp0 - e.hp)) || 0;
        if (key && !KZ.pvOn) {
          const s = rec(key);
          s.dmg += dealt;
          s.hits++;
          if (e.dead && !e.gfxCounted) {
            e.gfxCounted = true;
            s.kills++;
          }
        }
        if (src) {
          if (crit && !KZ.pvOn && rand() < 0.5 && KZ.fx && fn(KZ.fx.text))
            KZ.fx.text(hx === undefined ? e.x : hx, (hy === undefined ? e.y : hy) - 16, 'CRIT !', '#ffd34a', 13);
          if (!e.dead) afterHit(src, e, dealt, hx, hy);
          else if (src.fx.ric > 0 && dealt > 0 && (!src.b || !src.b.gfxRic)) {
            if (src.b) src.b.gfxRic = true;
            ricochet(src, e, src.fx.ric * dealt, hx, hy);
          }
        }
        return r;
      },
  );

  // A monster killed by a gun with the exploding key bursts: 80 px, up to 110 damage.
  KZ.wrap(
    'killEnemy',
    'gunfx',
    (prev) =>
      function (e, silent, ...a) {
        const alive = e && !e.dead;
        const r = prev.call(this, e, silent, ...a);
        if (alive && e.dead && e.gfxBoom && !silent && !KZ.pvOn) {
          const key = e.gfxBoom;
          e.gfxBoom = null;
          burst(e.x, e.y, key);
        }
        return r;
      },
  );
  function burst(x, y, key) {
    if (KZ.fx && fn(KZ.fx.boom)) KZ.fx.boom(x, y, 0.9);
    const hits = [];
    for (const o of G.enemies) {
      if (o.dead || o.ghost || o.buried) continue;
      const d = Math.sqrt(KZ.dist2(x, y, o.x, o.y));
      if (d <= BOOM_RADIUS + (o.rad || 0)) hits.push([o, d]);
    }
    inner(() =>
      hitAs(key, () => {
        for (const [o, d] of hits) {
          const fall = Math.max(0.35, 1 - d / (BOOM_RADIUS + (o.rad || 0)));
          KZ.damageEnemy(o, BOOM_DAMAGE * fall * (G.dmgMul || 1), o.x, o.y, false);
        }
        if (G.boss && fn(KZ.bossSplash)) KZ.bossSplash(x, y, BOOM_RADIUS, BOOM_DAMAGE * 0.5 * (G.dmgMul || 1));
      }),
    );
  }

  // Burn pools tick down over two seconds, through the damage door, untuned.
  KZ.wrap(
    'updateEnemies',
    'gunfx',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        if (dt > 0) {
          for (const e of G.enemies) {
            if (e.dead || !(e.gfxBurn > 0)) continue;
            const t = Math.max(dt, e.gfxBurnT || dt);
            const tick = (e.gfxBurn * dt) / t;
            e.gfxBurn -= tick;
            e.gfxBurnT = Math.max(0, (e.gfxBurnT || 0) - dt);
            if (e.gfxBurnT <= 0) e.gfxBurn = 0;
            const by = e.gfxBurnBy;
            inner(() => hitAs(by, () => KZ.damageEnemy(e, tick, e.x, e.y, false)));
          }
        }
        return r;
      },
  );

  // On a boss, only the hit-time bonus of the boss key and the critical roll apply to the
  // bullet door (the boss framework multiplies nothing else).
  KZ.wrap(
    'bossBulletHit',
    'gunfx',
    (prev) =>
      function (b, ...a) {
        if (!b || innerDepth || b.wid === undefined || !b.wfx) return prev.call(this, b, ...a);
        const keep = b.dmg;
        const src = { b, id: b.wid, fx: b.wfx, ship: b.wship || G.p, key: recId(b) };
        let m = perforShare(b);
        if (src.fx.boss) m *= 1 + src.fx.boss;
        if (rand() < critChance(src.ship, src.fx)) m *= CRIT_MUL;
        b.dmg = keep * m;
        try {
          const r = prev.call(this, b, ...a);
          if (r && !KZ.pvOn) {
            const s = rec(src.key);
            s.dmg += b.dmg;
            s.hits++;
          }
          return r;
        } finally {
          b.dmg = keep;
        }
      },
    'ready',
  );

  function resetRound() {
    ctx = null;
    for (const s of [G.p, G.p2]) if (s) s.gunfxCresc = {};
  }
  function clearStats() {
    for (const k of Object.keys(stats)) delete stats[k];
  }
  KZ.wrap(
    'beginRound',
    'gunfx',
    (prev) =>
      function (...a) {
        resetRound();
        return prev.apply(this, a);
      },
    'ready',
  );
  KZ.wrap(
    'newGame',
    'gunfx',
    (prev) =>
      function (...a) {
        clearStats();
        resetRound();
        return prev.apply(this, a);
      },
    'ready',
  );
  KZ.gunfx = {
    fxFor,
    critChance,
    settle,
    inner,
    resetRound,
    stats,
    isElite,
    ctx: () => ctx,
    /** Drops the effects cached for this frame (a fitting or a relic changed). */
    invalidate() {
      cache.clear();
    },
    /** True while the hit being dealt comes from a gun (its crit is rolled here). */
    gunHit: () => !innerDepth && !!source(),
    /** True while an inner effect (burn tick, ricochet, burst) deals its damage. */
    isInner: () => innerDepth > 0,
    /** Forgets the per-gun records (a new run). */
    clearStats,
  };
})();
