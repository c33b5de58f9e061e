// gear, part 1 of 3: the rules every piece of equipment shares. Tuning tables, the per-ship
// gear record, the area blast every explosive item uses, the round start of the gear, the
// ablative plate's flight, the explosive armour and the hit chain of the survival items
// (shrapnel vest, second-hand armour, reserve tank), and the loadout passives that change
// the ship's record (stabiliser, hull condenser).
//
// Publishes: KZ.eqCfg, KZ.eqShadyCfg, KZ.GEAR_BLAST_SRC, KZ.gearOf(ship), KZ.gearBlast(x, y,
// R, dmg, o), KZ.gearNewRound() (wrapped by the other gear modules: called once when the
// round clock goes back), KZ.gearAnnounce(title, col, sub), KZ.eqPlatePop, KZ.eqArmorBlast,
// KZ.eqReservoir, KZ.eqOccasBreak, KZ.gearHit (the hit chain's record of the last hit).
// Wraps: KZ.hurtPlayer (parse: the survival items), KZ.applyLoadout (parse: stabiliser and
// hull condenser).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const { rand } = KZ;
  const TAU = Math.PI * 2;
  const sfx = KZ.playSound;
  const shake = KZ.shakeAtLeast;

  // Damage numbers are in the game unit, before KZ.DMG_SCALE and G.dmgMul.
  KZ.eqCfg = {
    MINE: { every: 2, first: 1.2, retry: 0.4, max: 4, life: 12, arm: 0.5, trigger: 56, boss: 34, R: 90, dmg: 60 },
    DECK: { every: 2.6, first: 1.4, retry: 0.25, range: 540, dmg: 80, speed: 1150, R: 50, life: 1.1 },
    ARMOR: { R: 260, dmg: 90, every: 10 },
    DRONE: { rx: 52, ry: 38, spin: 3.4, every: 0.2, speed: 900, dmg: 5 },
    RADAR: { max: 7, vx: 80, speed: 400, ahead: 1.6, pad: 12 },
    VEST: {
      k: 0.7,
      src: ['boom', 'fire', 'acid', 'pool', 'mortar', 'eruption', 'geyser', 'nova', 'mine', 'shellHit', 'rocket'],
    },
    TANK: { hull: 0.2, inv: 2.2 },
    JUMEAUX: { back: 3 },
    STABILO: { k: 0.85 },
    DREP: { back: 52, up: 42, ease: 7, bob: 5, every: 4, heal: 1, down: 6, r: 11 },
  };
  KZ.eqShadyCfg = {
    occas: { cut: 0.25, breakAt: 0.15, breakAtBad: 0.1 },
    culasse: { rate: 1.3, every: 12, everyBad: 9, jam: 1.2, jamBad: 1.8, warn: 0.6, demo: 3.6 },
    radar2: { drain: 0.5, drainBad: 0.8, mark: 1.3, mul: 1.3, floor: 0.3, textEvery: 2.2 },
  };
  KZ.HEAL = Object.assign(KZ.HEAL || {}, { balise: 4, drep: 1 });
  KZ.GEAR_BLAST_SRC = KZ.eqCfg.VEST.src;

  // ---------------------------------------------------------------- per-ship record
  // Kept on the ship, private to the gear modules: cooldowns, timers, drones, flags.
  KZ.gearOf = function (ship) {
    if (!ship) return null;
    if (!ship._gear)
      ship._gear = {
        cd: {},
        mineT: null,
        deckT: null,
        riposteT: -99,
        occasBroken: false,
        tankUsed: false,
        jam: null,
        drone: { a: 0, x: ship.x, y: ship.y, cd: 0, shot: ship.shot || 0 },
        drep: null,
        spare: { ok: true, t: 0 },
        plate: !!ship.shieldOn,
        oc: null,
        burn: 0,
      };
    return ship._gear;
  };
  const bad = (id, ship) => {
    const L = KZ.loadOf(ship);
    return !!(L.shadyBad && L.shadyBad[id]);
  };
  KZ.eqBad = bad;

  // An announcement through the announcer, or a short banner without it; hidden when the
  // option `announcer` is off.
  KZ.gearAnnounce = function (title, col, sub) {
    if (KZ.opts && fn(KZ.opts.get) && KZ.opts.get('announcer') === false) return;
    const ann = KZ.announcer && fn(KZ.announcer.say) ? KZ.announcer : null;
    if (ann) ann.say(title, col, sub);
    else if (KZ.ui && fn(KZ.ui.banner)) KZ.ui.banner(title, col, 1.2, sub);
  };

  // ---------------------------------------------------------------- the area blast
  // Every creature (not dead, ghost or buried) within R + its radius takes dmg, the boss
  // through its splash door. dmg is in the game unit: scaled here.
  KZ.gearBlast = function (x, y, R, dmg, o) {
    o = o || {};
    const d = dmg * (KZ.DMG_SCALE || 0.5) * (G.dmgMul || 1);
    let n = 0;
    for (const e of G.enemies) {
      if (e.dead || e.ghost || e.buried) continue;
      const rr = R + (e.rad || 0);
      if (KZ.dist2(x, y, e.x, e.y) < rr * rr) {
        KZ.damageEnemy(e, d, e.x, e.y);
        n++;
      }
    }
    if (G.boss && fn(KZ.bossSplash)) KZ.bossSplash(x, y, R, d);
    if (o.fx !== false && KZ.fx) {
      if (fn(KZ.fx.boom)) KZ.fx.boom(x, y, o.size || R / 90);
      if (fn(KZ.fx.ring)) KZ.fx.ring(x, y, R, o.col || '#ffd08a', 0.3);
    }
    if (o.shake) shake(o.shake);
    if (o.sfx) sfx(o.sfx, 0.05);
    return n;
  };

  // ---------------------------------------------------------------- round start
  // Called once when the round clock goes back; the other gear modules wrap it.
  KZ.gearNewRound = function () {
    for (const s of [G.p, G.p2]) {
      if (!s) continue;
      const g = KZ.gearOf(s);
      g.cd = {};
      g.occasBroken = false;
      g.tankUsed = false;
      g.jam = null;
      g.mineT = null;
      g.deckT = null;
      g.oc = null;
      g.burn = 0;
      g.spare = { ok: true, t: 0 };
    }
    G.gearOnce = {};
  };
  // "Once per round" banners.
  KZ.gearOnce = function (key) {
    G.gearOnce = G.gearOnce || {};
    if (G.gearOnce[key]) return false;
    G.gearOnce[key] = true;
    return true;
  };

  // ---------------------------------------------------------------- plate and armour
  KZ.eqPlatePop = function (ship) {
    for (let i = 0; i < 3; i++) {
      const f = KZ.pushFx('plate', ship.x + 18, ship.y + (i - 1) * 8, rand(80, 240), rand(-240, 20), 0.8, 8, '#9aa7b4');
      if (f) f.spin = rand(-12, 12);
    }
    for (let i = 0; i < 3; i++) KZ.fx.spark(ship.x + 20, ship.y + rand(-10, 10), '#ffe6a0');
  };
  KZ.eqArmorBlast = function (ship) {
    const A = KZ.eqCfg.ARMOR;
    KZ.gearBlast(ship.x, ship.y, A.R, A.dmg, { size: 1.6, col: '#ffb08a', shake: 10, sfx: 'bigboom' });
    for (let i = 0; i < 6; i++) {
      const a = (i / 6) * TAU;
      KZ.pushFx('plate', ship.x, ship.y, Math.cos(a) * 320, Math.sin(a) * 320, 0.6, 7, '#9aa7b4');
    }
    const t = KZ.fx.text(ship.x, ship.y - 44, 'PLAQUES !', '#ffb08a', 20);
    if (t) t.big = true;
  };
  KZ.eqOccasBreak = function (ship) {
    const g = KZ.gearOf(ship);
    g.occasBroken = true;
    for (let i = 0; i < 5; i++)
      KZ.pushFx('plate', ship.x, ship.y + rand(-12, 12), rand(-200, 200), rand(-260, 0), 0.9, 7, '#8a7a62');
    shake(7);
    sfx('shield');
    KZ.fx.text(ship.x, ship.y - 48, 'BLINDAGE HS !', '#ff8a7a', 20);
    if (KZ.gearOnce('occas'))
      KZ.gearAnnounce("BLINDAGE D'OCCASION PULVÉRISÉ", '#ff8a7a', "plus de blindage jusqu'à la manche suivante");
  };

  // The reserve tank cancels the death the hit just caused: the hull back to 20 %, both
  // ships invulnerable for 2.2 s, no countdown, the death explosion's effects removed.
  KZ.eqReservoir = function (hull, ship, fx0) {
    const T = KZ.eqCfg.TANK;
    hull.hp = Math.max(1, T.hull * hull.maxHp);
    for (const s of KZ.ships()) {
      if (!s) continue;
      s.dead = false;
      s.inv = Math.max(s.inv || 0, T.inv);
    }
    G.deathT = 0;
    if (typeof fx0 === 'number' && G.fx.length > fx0) G.fx.length = fx0;
    if (KZ.fx && fn(KZ.fx.ring)) KZ.fx.ring(ship.x, ship.y, 70, '#7dff5a', 0.5);
    for (let i = 0; i < 6; i++) KZ.fx.spark(ship.x + rand(-20, 20), ship.y + rand(-14, 14), '#7dff5a');
    sfx('buy');
    const t = KZ.fx.text(ship.x, ship.y - 50, 'RÉSERVOIR DE SECOURS !', '#7dff5a', 20);
    if (t) t.big = true;
    if (KZ.gearOnce('reservoir'))
      KZ.gearAnnounce('RÉSERVOIR DE SECOURS !', '#7dff5a', 'coque à 20 % — une seule fois par manche');
  };

  // ---------------------------------------------------------------- the hit chain
  // Under every later layer: the vest and the second-hand armour cut the hit, the reserve
  // tank undoes a fatal one once per round, the explosive armour answers a real hit.
  KZ.gearHit = null;
  KZ.wrap(
    'hurtPlayer',
    'gear',
    (prev) =>
      function (dmg, src, ship, ...rest) {
        const p = G.p;
        const s = ship || p;
        if (!p || p.dead || !s || s.dead || s.inv > 0 || G.godmode) return prev.call(this, dmg, src, ship, ...rest);
        const L = KZ.loadOf(s),
          g = KZ.gearOf(s);
        const guarded = !!(s.shieldOn || s.hs > 0);
        let k = 1;
        const vest = !guarded && L.gilet && KZ.eqCfg.VEST.src.includes(src);
        if (vest) k *= KZ.eqCfg.VEST.k;
        const occas = !guarded && L.occas && !g.occasBroken;
        if (occas) k *= 1 - KZ.eqShadyCfg.occas.cut;
        const hp0 = p.hp,
          fx0 = G.fx.length;
        const r = prev.call(this, dmg * k, src, ship, ...rest);
        const lost = hp0 - p.hp;
        KZ.gearHit = { ship: s, k, lost, src };
        if (vest && lost > 0 && (G.clock || 0) - (g.vestT || -9) >= 0.3) {
          g.vestT = G.clock || 0;
          KZ.fx.text(s.x + 30, s.y - 14, 'GILET −30 %', '#c4d4e6', 14);
        }
        if (occas && p.maxHp > 0) {
          const C = KZ.eqShadyCfg.occas;
          if (lost > (bad('occas', s) ? C.breakAtBad : C.breakAt) * p.maxHp) KZ.eqOccasBreak(s);
        }
        if (p.hp <= 0 && s.dead) {
          // The owner's tank first, else any living ship's.
          const owners = [s, ...KZ.ships().filter((q) => q && q !== s)];
          const tank = owners.find((q) => KZ.loadOf(q).reservoir && !KZ.gearOf(q).tankUsed);
          if (tank) {
            KZ.gearOf(tank).tankUsed = true;
            KZ.eqReservoir(p, s, fx0);
          }
        }
        if (L.riposte && !s.dead && s.inv > 0.15 && (G.clock || 0) - g.riposteT >= KZ.eqCfg.ARMOR.every) {
          g.riposteT = G.clock || 0;
          KZ.eqArmorBlast(s);
        }
        return r;
      },
  );

  // ---------------------------------------------------------------- loadout passives
  // After the loadout: the stabiliser shrinks the hit radius, the condenser adds a full pip.
  KZ.wrap(
    'applyLoadout',
    'gear',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const L = G.load || {},
          p = G.p;
        if (p) {
          if (L.stabilo) p.r *= KZ.eqCfg.STABILO.k;
          if (L.condo) {
            p.hsMax = (p.hsMax || 0) + 1;
            p.hs = p.hsMax;
          }
        }
        return r;
      },
  );
})();
