// arm2, part 1 of 3: the rules both mechanical arms share. What an arm carries (a gun, a
// module or nothing), the fire window that lets an arm's gun fire only while the main gun
// does, the arm's shot through the weapon engine, the rocket cannon module and the killable
// arm turret. The third arm's own rules (its gun must differ from the second arm's; a module
// counts only when the second arm does not carry it) are added by the arm3 module.
//
// Publishes: KZ.ARM2_PRICE, KZ.ARM3_PRICE, KZ.ARM_MODS, KZ.ARM_NO_GUN, KZ.ARM_SHARE,
// KZ.arm2Ok(load), KZ.armGun(load, n),
// KZ.armMod(load, n), KZ.armOwned(id), KZ.armOf(ship) (the per-ship arm record),
// KZ.armsTick(p, dt, fired, rk), KZ.armMuzzle(ship, n), KZ.armTurretPower(load).
// Wraps: KZ.muzzle2 (parse: the arm's own muzzle replaces the engine's placeholder),
// KZ.updatePlayer (parse: the main ship's arms tick after its update), KZ.updateShip
// (parse: the second ship's arms tick).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const { clamp, rand } = KZ;
  const sfx = KZ.playSound;
  const gunOf = (id) => (KZ.WEAPONS || []).find((w) => w && w.id === id) || null;

  KZ.ARM2_PRICE = 6500;
  KZ.ARM3_PRICE = 2 * KZ.ARM2_PRICE;
  KZ.ARM_MODS = [
    {
      id: 'canon',
      name: 'Canon de roquette',
      price: 4200,
      desc: 'Une 2e roquette part du bras 0,25 s après la tienne : même modèle, 60 % des dégâts. Recharge propre : ×1,6.',
      stat: '60 % de la roquette · recharge ×1,6',
    },
    {
      id: 'tourelle',
      name: 'Tourelle de bras',
      price: 5200,
      desc: 'Vise seule le monstre le plus proche (boss compris) à 28 % de ta cadence. 3 PV : détruite, elle revient à la manche suivante.',
      stat: '28 % de ta cadence · 3 PV',
    },
  ];
  KZ.ARM_NO_GUN = ['sniper', 'naval305', 'gustav', 'poing'];
  KZ.ARM_SHARE = { 2: 0.5, 3: 0.35 };
  const CANON = { delay: 0.25, dmg: 0.6, reload: 1.6 };
  const TUR = {
    share: 0.28,
    hp: 3,
    retarget: 0.12,
    range: 540,
    bossRange: 1400,
    turn: 9,
    aim: 0.3,
    speed: 900,
    r: 4,
    life: 1.1,
    dome: 12,
    touchEvery: 0.8,
  };
  KZ.armCfg = { CANON, TUR, WINDOW: 0.35, SLOW: 1.6 };

  KZ.armOwned = (id) => !!(G.owned && Array.isArray(G.owned.mods) && G.owned.mods.includes(id));
  // The gun arm 2 carries, when it carries one.
  KZ.arm2Ok = function (load) {
    const L = load || G.load || {};
    return !!(L.mount2 && !L.m2 && L.w2 && gunOf(L.w2) && L.w2 !== L.weapon && !KZ.ARM_NO_GUN.includes(L.w2));
  };
  // The third arm's rules come with its module; without it there is no third arm.
  const arm3Ok = (L) => (fn(KZ.arm3Ok) ? KZ.arm3Ok(L) : false);
  KZ.armGun = (load, n) => (n === 3 ? (arm3Ok(load) ? load.w3 : null) : KZ.arm2Ok(load) ? load.w2 : null);
  KZ.armMod = function (load, n) {
    const L = load || G.load || {};
    const ok = (m) => !!m && KZ.ARM_MODS.some((x) => x.id === m);
    if (n === 3) return L.mount3 && ok(L.m3) && !(L.mount2 && L.m2 === L.m3) ? L.m3 : null;
    return L.mount2 && ok(L.m2) ? L.m2 : null;
  };

  // ---------------------------------------------------------------- per-ship record
  KZ.armOf = function (ship) {
    if (!ship._arm)
      ship._arm = {
        win: 0,
        can: { rl: 0, max: 0, q: 0 },
        tur: {
          hp: TUR.hp,
          dead: false,
          a: 0,
          cd: 0,
          tg: null,
          rt: 0,
          seen: -1,
          touchT: 0,
          smokeT: 0,
          x: ship.x,
          y: ship.y,
        },
        sp: { 2: { ox: 0, oy: 0, vx: 0, vy: 0, kick: 0 }, 3: { ox: 0, oy: 0, vx: 0, vy: 0, kick: 0 } },
      };
    return ship._arm;
  };

  // ---------------------------------------------------------------- muzzles
  // The clamp at the end of each arm: a rest point under (arm 2) or on the back of (arm 3)
  // the hull, moved by the arm's spring.
  const REST = { 2: [0.26, 0.34], 3: [0.14, -0.34] };
  function muzzleN(ship, n) {
    ship = ship || G.p;
    const sp = ship._arm ? ship._arm.sp[n] : { ox: 0, oy: 0 };
    const [fx, fy] = REST[n];
    return {
      x: ship.x + ship.w * fx + sp.ox + 14,
      y: ship.y + ship.w * fy + sp.oy,
      a: n === 2 ? (ship.aim || 0) * 0.6 : 0,
    };
  }
  KZ.wrap('muzzle2', 'arm2', () => (ship) => muzzleN(ship, 2));
  KZ.armMuzzle = muzzleN;
  KZ.armRest = REST;
  function springs(ship, dt) {
    const A = KZ.armOf(ship);
    for (const n of [2, 3]) {
      const s = A.sp[n];
      const wantX = -clamp((ship.vx || 0) * 0.012, -9, 9) - s.kick * 7,
        wantY = -clamp((ship.vy || 0) * 0.014, -10, 10);
      s.vx += (160 * (wantX - s.ox) - 14 * s.vx) * dt;
      s.vy += (160 * (wantY - s.oy) - 14 * s.vy) * dt;
      s.ox += s.vx * dt;
      s.oy += s.vy * dt;
      s.kick = Math.max(0, s.kick - 8 * dt);
    }
  }

  // ---------------------------------------------------------------- the fire window
  function triggerHeld(ship) {
    if (ship !== G.p) return true; // the second ship always fires
    const I = KZ.input || {};
    return !!((G.bot && G.bot.active) || I.mdown || KZ.key(' ') || KZ.key('j') || G.autofire || I.touch);
  }
  function rateOf(L, id) {
    const g = gunOf(id);
    let r = (g && g.rate) || 1;
    if (L.surcharge) r *= 1.15;
    if (L.culasse) r *= 1.3;
    return r;
  }
  function armGun(ship, n, id, dt) {
    const key = 'fireT' + n,
      A = KZ.armOf(ship);
    ship[key] = (ship[key] || 0) - dt;
    if (!(A.win > 0) || ship[key] > 0 || ship._jamT > 0) return;
    ship[key] = 1 / rateOf(KZ.loadOf(ship), id);
    KZ.armShot(ship, n, id);
    A.sp[n].kick = 1;
  }

  // ---------------------------------------------------------------- rocket cannon
  function canon(ship, n, dt, rk) {
    const L = KZ.loadOf(ship),
      c = KZ.armOf(ship).can;
    const lvl = (KZ.RELOAD && KZ.RELOAD[clamp(L.reload || 0, 0, KZ.RELOAD.length - 1)]) || { t: 2.5 };
    c.max = lvl.t * (L.chargeur ? 0.8 : 1) * (fn(KZ.rlMul) ? KZ.rlMul() : 1) * CANON.reload;
    if (c.q > 0) {
      c.q -= dt;
      if (c.q <= 0) {
        c.q = 0;
        fire(ship, n);
      }
    } else c.rl = Math.max(0, c.rl - dt);
    if (rk && L.rocket && L.rocket !== 'none' && c.rl <= 0 && c.q <= 0) {
      c.q = CANON.delay;
      c.rl = c.max;
    }
  }
  function fire(ship, n) {
    if (ship.dead) return;
    const m = muzzleN(ship, n);
    const n0 = G.rockets.length;
    KZ.launchRocket(ship);
    // The launch starts 10 ahead and 14 below the ship's centre: move it to the muzzle.
    const dx = m.x - (ship.x + 10),
      dy = m.y - (ship.y + 14);
    for (let i = n0; i < G.rockets.length; i++) {
      const r = G.rockets[i];
      if (!r || r.zone) continue;
      r.x += dx;
      r.y += dy;
      if (typeof r.dmg === 'number') r.dmg *= CANON.dmg;
      r.armCanon = n;
    }
    KZ.armOf(ship).sp[n].kick = 1.4;
  }

  // ---------------------------------------------------------------- arm turret
  // Power from the main gun: 28 % of its damage rate, 2..8 shots a second of at most 10.
  KZ.armTurretPower = function (load) {
    const L = load || G.load || {};
    const g = gunOf(L.weapon) || (KZ.WEAPONS || [])[0] || { dmg: 1, rate: 1 };
    const st = (KZ.WSTATS && KZ.WSTATS[g.id]) || {};
    const tdps = (g.dmg || 0) * (st.n || 1) * (g.rate || 0) * TUR.share;
    const rate = clamp(Math.ceil(tdps / 10), 2, 8);
    return { tdps, rate, dmg: Math.min(10, tdps / rate) };
  };
  function turTarget(t) {
    let best = null,
      bs = Infinity;
    for (const e of G.enemies) {
      if (e.dead || e.buried || e.ghost || e.x < 0 || e.x > KZ.W || e.y < 0 || e.y > KZ.H) continue;
      const d2 = KZ.dist2(t.x, t.y, e.x, e.y);
      if (d2 > TUR.range * TUR.range) continue;
      const score = d2 - 0.6 * (e.rad || 0) * (e.rad || 0);
      if (score < bs) {
        bs = score;
        best = e;
      }
    }
    if (!best && G.boss && fn(KZ.bossNearestPart)) best = KZ.bossNearestPart(t.x, t.y, TUR.bossRange) || null;
    return best;
  }
  KZ.armTurretHurt = function (ship, n) {
    const t = KZ.armOf(ship).tur;
    if (t.dead) return;
    t.hp -= n || 1;
    KZ.fx.spark(t.x, t.y, '#ffb08a');
    if (t.hp > 0) return;
    t.hp = 0;
    t.dead = true;
    KZ.fx.boom(t.x, t.y, 0.6);
    for (let i = 0; i < 4; i++) KZ.fx.spark(t.x, t.y, '#ffe6a0');
    KZ.fx.text(t.x, t.y - 24, 'TOURELLE DÉTRUITE', '#ff8a7a', 15);
    sfx('boom', 0.05);
  };
  function turret(ship, n, dt) {
    const A = KZ.armOf(ship),
      t = A.tur;
    if ((G.roundClock || 0) < t.seen) {
      t.hp = TUR.hp;
      t.dead = false;
    }
    t.seen = G.roundClock || 0;
    const m = muzzleN(ship, n);
    const px = t.x,
      py = t.y;
    t.x = m.x - 6;
    t.y = m.y + (n === 2 ? 4 : -6);
    if (t.dead) {
      t.smokeT -= dt;
      if (t.smokeT <= 0) {
        t.smokeT = 0.12;
        KZ.pushFx('smoke', t.x, t.y - 6, rand(-20, 10), rand(-60, -30), 0.7, 6);
      }
      return;
    }
    // hurt by enemy shots crossing the dome (each shot once) and by creatures touching it
    const move = Math.hypot(t.x - px, t.y - py);
    for (const b of G.eb) {
      if (b.dead || (b.turHit && b.turHit.has(ship))) continue;
      const half = (Math.hypot(b.vx || 0, b.vy || 0) * dt) / 2;
      const rr = TUR.dome + (b.r || 0) + half + move / 2;
      if (KZ.dist2(b.x, b.y, t.x, t.y) < rr * rr) {
        (b.turHit || (b.turHit = new Set())).add(ship);
        KZ.armTurretHurt(ship, 1);
        if (t.dead) return;
      }
    }
    t.touchT -= dt;
    if (t.touchT <= 0)
      for (const e of G.enemies) {
        if (e.dead || e.ghost || e.buried) continue;
        const rr = TUR.dome + (e.rad || 0);
        if (KZ.dist2(e.x, e.y, t.x, t.y) < rr * rr) {
          t.touchT = TUR.touchEvery;
          KZ.armTurretHurt(ship, 1);
          if (t.dead) return;
          break;
        }
      }
    t.rt -= dt;
    if (t.rt <= 0) {
      t.rt = TUR.retarget;
      t.tg = turTarget(t);
    }
    let want;
    if (t.tg && !t.tg.dead && t.tg.alive !== false) want = Math.atan2(t.tg.y - t.y, t.tg.x - t.x);
    else {
      t.tg = null;
      want = 0.25 * Math.sin(0.9 * (G.clock || 0));
    }
    let da = want - t.a;
    while (da > Math.PI) da -= 2 * Math.PI;
    while (da < -Math.PI) da += 2 * Math.PI;
    t.a += clamp(da, -TUR.turn * dt, TUR.turn * dt);
    t.cd -= dt;
    if (!t.tg || t.cd > 0 || Math.abs(want - t.a) >= TUR.aim) return;
    const pw = KZ.armTurretPower(KZ.loadOf(ship));
    t.cd = 1 / pw.rate;
    const b = KZ.newShot(
      t.x + Math.cos(t.a) * 12,
      t.y + Math.sin(t.a) * 12,
      Math.cos(t.a) * TUR.speed,
      Math.sin(t.a) * TUR.speed,
      pw.dmg,
      'tracer',
    );
    Object.assign(b, { r: TUR.r, life: TUR.life, max: TUR.life, armTur: true, wid: KZ.loadOf(ship).weapon });
    sfx('shoot', 0.06, 1.5);
  }

  // ---------------------------------------------------------------- one tick
  KZ.armsTick = function (p, dt, fired, rk) {
    if (!p || p.dead) return;
    const L = KZ.loadOf(p),
      A = KZ.armOf(p);
    springs(p, dt);
    if (!L.mount2 && !L.mount3) return;
    if (fired) A.win = KZ.armCfg.WINDOW;
    else A.win = Math.max(0, A.win - dt);
    const main = gunOf(L.weapon);
    if (main && main.rate <= KZ.armCfg.SLOW && triggerHeld(p)) A.win = Math.max(A.win, KZ.armCfg.WINDOW);
    for (const n of [2, 3]) {
      const gun = KZ.armGun(L, n);
      if (gun) armGun(p, n, gun, dt);
      const mod = KZ.armMod(L, n);
      if (mod === 'canon') canon(p, n, dt, rk);
      else if (mod === 'tourelle') turret(p, n, dt);
    }
  };
  KZ.wrap(
    'updatePlayer',
    'arm2',
    (prev) =>
      function (dt, ...a) {
        const p = G.p;
        const s0 = p ? p.shot : 0,
          r0 = p ? p.rocketT : 0;
        const r = prev.call(this, dt, ...a);
        if (p && !G.netGuest) KZ.armsTick(p, dt, p.shot !== s0, p.rocketT > r0 + 1e-9);
        return r;
      },
  );
  // The second ship's update (the co-op module runs it through KZ.updateShip).
  KZ.wrap(
    'updateShip',
    'arm2',
    (prev) =>
      function (s, dt, ...a) {
        if (!s || s === G.p || G.netGuest) return prev.call(this, s, dt, ...a);
        const s0 = s.shot,
          r0 = s.rocketT;
        const r = prev.call(this, s, dt, ...a);
        KZ.armsTick(s, dt, s.shot !== s0, s.rocketT > r0 + 1e-9);
        return r;
      },
  );
})();
