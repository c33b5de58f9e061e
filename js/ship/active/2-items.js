// active, part 2 of 4: using an active item and what each one does in the world: the
// portable turret (the gadget layer's turret for the first ship, its own for the second),
// the depth charge, the healing beacon, the decoy, the overclock and the afterburner's wall
// of flames. The decoy changes who creatures aim at: KZ.nearestShip answers the decoy while
// it lives (coins and everything that must find the real ship use KZ.nearestShipReal).
//
// Publishes: KZ.actUse(ship, slot), KZ.actWorld() (the round's record: charges, beacons,
// decoy, flames, turret2), KZ.decoyOf(), KZ.nearestShipReal, KZ.actCd(ship, id) (seconds left).
// Wraps: KZ.nearestShip (parse: the decoy), KZ.gearNewRound (parse: a fresh world record,
// cooldowns reset), KZ.updateGear (parse: the items' world), KZ.updatePlayer (parse:
// overclock and afterburner around the ships' update), KZ.updateShip (parse: the second
// ship's afterburner speed).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const { clamp, rand } = KZ;
  const K = KZ.act.K;
  const sfx = KZ.playSound;
  const ground = () => KZ.GROUND || KZ.H - 34;

  // ---------------------------------------------------------------- the round's world
  const fresh = () => ({ charges: [], beacons: [], decoy: null, flames: [], turret2: null, bossBurnT: 0 });
  let W = fresh();
  KZ.actWorld = () => W;
  KZ.wrap(
    'gearNewRound',
    'active',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        W = fresh();
        return r;
      },
  );
  KZ.decoyOf = () => (W.decoy && (G.state === 'play' || KZ.pvOn) ? W.decoy : null);
  KZ.nearestShipReal = KZ.nearestShip;
  KZ.wrap('nearestShip', 'active', (prev) => {
    KZ.nearestShipReal = prev;
    return function (...a) {
      return KZ.decoyOf() || prev.apply(this, a);
    };
  });

  // ---------------------------------------------------------------- using an item
  KZ.actCd = function (ship, id) {
    const g = KZ.gearOf(ship);
    let t = Math.max(0, g.cd[id] || 0);
    if (id === 'tourelle' && ship === G.p) t = Math.max(t, G.gcd || 0);
    return t;
  };
  KZ.actUse = function (ship, slot) {
    ship = ship || G.p;
    if (G.netGuest || ship.remote || ship.dead) return false;
    if (G.state !== 'play' && !KZ.pvOn) return false;
    KZ.gearSync();
    const id = KZ.actSlots(KZ.loadOf(ship))[slot === 1 || slot === 'F' ? 1 : 0];
    if (!id || !USE[id]) return false;
    if (KZ.actCd(ship, id) > 0) {
      sfx('nope', 0.15);
      return false;
    }
    USE[id](ship);
    KZ.gearOf(ship).cd[id] = K[id].cd;
    if (id === 'tourelle' && ship === G.p) G.gcd = K[id].cd;
    return true;
  };

  const USE = {
    tourelle(s) {
      const t = { x: clamp(s.x + 70, 80, KZ.W - 100), y: s.y, life: K.tourelle.life, cd: 0 };
      if (s === G.p) G.turret = t;
      else W.turret2 = t;
      KZ.fx.text(t.x, t.y - 30, 'TOURELLE !', KZ.ACT_COL.tourelle, 18);
      sfx('click');
    },
    charge(s) {
      W.charges.push({ owner: s, age: 0, tick: 0 });
      KZ.gearAnnounce('CHARGE DE PROFONDEUR', KZ.ACT_COL.charge, 'elle explose dans 0,6 s');
      sfx('warn');
    },
    balise(s) {
      W.beacons.push({
        x: clamp(s.x, 110, KZ.W - 110),
        y: clamp(s.y, 90, ground() - 24),
        age: 0,
        life: K.balise.life,
        R: K.balise.R,
      });
      KZ.gearAnnounce('BALISE DE SOIN', KZ.ACT_COL.balise, 'reste dans la zone : +4 PV par seconde');
      sfx('shield');
    },
    leurre(s) {
      const up = s.y < KZ.H / 2;
      const d = Object.assign({}, s, {
        x: clamp(s.x + 200, 150, KZ.W - 130),
        y: clamp(s.y + (up ? 105 : -105), 70, ground() - 40),
        vx: 0,
        vy: 0,
        dead: false,
        decoy: true,
        owner: s,
        age: 0,
        life: K.leurre.life,
        sparked: new Set(),
      });
      d.by = d.y;
      W.decoy = d;
      KZ.gearAnnounce('LEURRE !', KZ.ACT_COL.leurre, 'les tirs visés et les missiles le prennent pour cible');
      sfx('zap');
    },
    overclock(s) {
      KZ.gearOf(s).oc = { phase: 'on', t: K.overclock.on };
      KZ.gearAnnounce('OVERCLOCK !', KZ.ACT_COL.overclock, 'cadence +40 % pendant 4 s, puis surchauffe');
      sfx('shield');
    },
    sillage(s) {
      const g = KZ.gearOf(s);
      g.burn = K.sillage.life;
      g.lastFlame = null;
      KZ.gearAnnounce('BOOSTER À SILLAGE', KZ.ACT_COL.sillage, 'un mur de flammes derrière toi');
      sfx('rocket');
    },
  };

  // ---------------------------------------------------------------- each update
  function tracer(x, y, tx, ty, dmg, speed) {
    const a = Math.atan2(ty - y, tx - x);
    const b = KZ.newShot(x, y, Math.cos(a) * speed, Math.sin(a) * speed, dmg, 'tracer');
    b.r = 3;
    b.life = b.max = 1;
    return b;
  }
  function turret2(dt) {
    const t = W.turret2,
      T = K.tourelle;
    if (!t) return;
    t.life -= dt;
    t.x -= T.drift * dt;
    t.cd -= dt;
    if (t.life <= 0 || t.x < -30) {
      W.turret2 = null;
      return;
    }
    if (t.cd > 0) return;
    let best = null,
      bd = T.range * T.range;
    for (const e of G.enemies) {
      if (e.dead || e.ghost || e.buried) continue;
      const d = KZ.dist2(t.x, t.y, e.x, e.y);
      if (d < bd) {
        bd = d;
        best = e;
      }
    }
    if (!best && G.boss && fn(KZ.bossNearestPart)) best = KZ.bossNearestPart(t.x, t.y, T.bossRange);
    if (!best) return;
    t.cd = T.every;
    tracer(t.x + 12, t.y - 6, best.x, best.y, T.dmg, T.speed);
  }
  function charges(dt) {
    const C = K.charge;
    for (const c of W.charges) {
      if (c.done) continue;
      if (!c.owner || c.owner.dead) {
        c.done = true; // dropped with its owner
        continue;
      }
      c.age += dt;
      c.tick += dt;
      if (c.tick >= 0.1) {
        c.tick -= 0.1;
        sfx('click', 0.02, 1.4);
      }
      if (c.age < C.fuse) continue;
      c.done = true;
      const s = c.owner;
      KZ.gearBlast(s.x, s.y, C.R, C.dmg, { size: 2, col: KZ.ACT_COL.charge, shake: 13, sfx: 'bigboom' });
      if (KZ.fx && fn(KZ.fx.ring)) KZ.fx.ring(s.x, s.y, C.R * 0.6, '#fff3c4', 0.4);
      const t = KZ.fx.text(s.x, s.y - 50, 'BOUM !', KZ.ACT_COL.charge, 24);
      if (t) t.big = true;
    }
    W.charges = W.charges.filter((c) => !c.done);
  }
  function beacons(dt) {
    for (const b of W.beacons) b.age += dt;
    W.beacons = W.beacons.filter((b) => b.age < b.life);
    if (!W.beacons.length) return;
    const hull = G.p;
    if (!hull || hull.dead || hull.hp >= hull.maxHp) return;
    // One heal per update, however many beacons or ships overlap.
    const inside = KZ.ships().some(
      (s) => s && !s.dead && W.beacons.some((b) => KZ.dist2(s.x, s.y, b.x, b.y) < b.R * b.R),
    );
    if (!inside) return;
    hull.hp = Math.min(hull.maxHp, hull.hp + KZ.HEAL.balise * dt);
    W.healTxt = (W.healTxt || 0) + dt;
    if (W.healTxt >= 1) {
      W.healTxt = 0;
      KZ.fx.text(hull.x, hull.y - 30, '+' + KZ.HEAL.balise + ' PV', '#7dff5a', 14);
    }
  }
  function decoy(dt) {
    const d = W.decoy;
    if (!d) return;
    d.age += dt;
    if (d.age >= d.life) {
      KZ.fx.spark(d.x, d.y, KZ.ACT_COL.leurre);
      W.decoy = null;
      return;
    }
    d.y = d.by + Math.sin(d.age * 3) * 6;
    // Never hit-tested: a shot passing through it shows a small spark once.
    for (const b of G.eb) {
      if (b.dead || d.sparked.has(b)) continue;
      const rr = d.r + (b.r || 0);
      if (KZ.dist2(b.x, b.y, d.x, d.y) < rr * rr) {
        d.sparked.add(b);
        KZ.fx.spark(b.x, b.y, KZ.ACT_COL.leurre);
      }
    }
  }
  function flames(dt) {
    const S = K.sillage;
    for (const f of W.flames) f.age += dt;
    W.flames = W.flames.filter((f) => f.age < S.flame);
    for (const s of KZ.gearShips()) {
      const g = KZ.gearOf(s);
      if (!(g.burn > 0) || s.dead) continue;
      g.burn -= dt;
      const x = s.x - 0.38 * s.w,
        y = s.y + 4;
      const lf = g.lastFlame;
      const moved = !lf || Math.hypot(x - lf.x, y - lf.y) >= S.gap;
      const still = lf && (G.clock || 0) - lf.t >= S.still;
      if ((moved || still) && W.flames.length < S.max) {
        W.flames.push({ x, y, age: 0, owner: s, size: rand(0.85, 1.15) });
        g.lastFlame = { x, y, t: G.clock || 0 };
      }
    }
    if (!W.flames.length) return;
    const dmg = S.dmg * (KZ.DMG_SCALE || 0.5) * (G.dmgMul || 1);
    const now = G.clock || 0;
    for (const e of G.enemies) {
      if (e.dead || e.ghost || e.buried || now - (e.burnT === undefined ? -9 : e.burnT) < S.tick) continue;
      const rr = S.R + (e.rad || 0);
      if (W.flames.some((f) => KZ.dist2(f.x, f.y, e.x, e.y) < rr * rr)) {
        e.burnT = now;
        KZ.damageEnemy(e, dmg, e.x, e.y);
      }
    }
    if (G.boss && fn(KZ.bossPointHit) && fn(KZ.bossSplash) && now - W.bossBurnT >= S.tick) {
      const f = W.flames.find((q) => KZ.bossPointHit(q.x, q.y, S.R));
      if (f) {
        W.bossBurnT = now;
        KZ.bossSplash(f.x, f.y, S.R, dmg);
      }
    }
  }
  function overclock(dt) {
    for (const s of KZ.gearShips()) {
      const g = KZ.gearOf(s),
        o = g.oc;
      if (!o) continue;
      o.t -= dt;
      if (o.phase === 'on') {
        if (Math.random() < 18 * dt) KZ.fx.spark(s.x + s.w * 0.4, s.y + s.w * 0.1, KZ.ACT_COL.overclock);
        if (o.t <= 0) {
          o.phase = 'hot';
          o.t = K.overclock.hot;
          KZ.fx.text(s.x, s.y - 40, 'SURCHAUFFE !', '#ff6b4a', 18);
          sfx('warn', 0.1);
        }
      } else {
        if (Math.random() < 10 * dt) KZ.pushFx('smoke', s.x + s.w * 0.35, s.y, rand(-10, 20), rand(-60, -30), 0.6, 6);
        if (o.t <= 0) {
          g.oc = null;
          KZ.fx.text(s.x, s.y - 40, 'REFROIDI', '#c4d4e6', 14);
        }
      }
    }
  }
  KZ.wrap(
    'updateGear',
    'active',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        for (const s of KZ.gearShips()) {
          const cd = KZ.gearOf(s).cd;
          for (const id in cd) if (cd[id] > 0) cd[id] = Math.max(0, cd[id] - dt);
        }
        turret2(dt);
        charges(dt);
        beacons(dt);
        decoy(dt);
        flames(dt);
        overclock(dt);
        return r;
      },
  );

  // ---------------------------------------------------------------- around the ships' update
  // The afterburner multiplies the speed during the update; the overclock divides the new
  // firing interval of a ship that fired during it.
  const ocK = (s) => {
    const o = s && s._gear && s._gear.oc;
    return !o ? 1 : o.phase === 'on' ? K.overclock.fast : K.overclock.slow;
  };
  const burning = (s) => !!(s && s._gear && s._gear.burn > 0 && !s.dead);
  KZ.wrap(
    'updatePlayer',
    'active',
    (prev) =>
      function (...a) {
        const p = G.p,
          q = G.p2 && G.p2.on ? G.p2 : null;
        const shots = [p && p.shot, q && q.shot];
        const boost = burning(p);
        if (boost) {
          p._spd0 = p.spd;
          p.spd *= K.sillage.spd;
        }
        let r;
        try {
          r = prev.apply(this, a);
        } finally {
          if (boost) {
            p.spd = p._spd0;
            delete p._spd0;
          }
        }
        [p, q].forEach((s, i) => {
          if (s && s.shot !== shots[i] && ocK(s) !== 1) s.fireT /= ocK(s);
        });
        return r;
      },
  );
  KZ.wrap(
    'updateShip',
    'active',
    (prev) =>
      function (s, ...a) {
        if (!s || s === G.p) return prev.call(this, s, ...a);
        const base = G.p && G.p._spd0 !== undefined && s.spd === G.p.spd ? G.p._spd0 : s.spd;
        const keep = s.spd;
        s.spd = base * (burning(s) ? K.sillage.spd : 1);
        try {
          return prev.call(this, s, ...a);
        } finally {
          s.spd = keep;
        }
      },
  );
})();
