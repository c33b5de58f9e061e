// entities, part 1 of 7: the game state and the rules of the ship's record. The entities
// module is the combat engine of a round: the ship, projectiles of both sides, creatures
// with their standard brains, contact and ramming, the damage chain, kills and their money,
// coins, effect particles and floating texts, and how all of these are drawn.
//
// Publishes: KZ.G (created here, never replaced, with the defaults of a fresh page),
// KZ.MOVE, KZ.HEAL, KZ.compact, KZ.fxQuiet, KZ.ships, KZ.nearestShip, KZ.loadOf, KZ.newPlayer, KZ.applyLoadout, KZ.worldDmg,
// KZ.hullArmor, KZ.shieldCount, KZ.muzzle, KZ.newShot.
// Installs, only where the name is still empty, the base of hooks other modules wrap or
// replace: smart, arsenalDt, arsenalBullet, arsenalOnHit, arsenalDraw, onShoot,
// launchRocket, updateRockets, drawRocket, bossBulletHit, earn, rlMul, ramDmg, hitFx.
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = (KZ.G = KZ.G || {});
  const { rand } = KZ;

  // ---------------------------------------------------------------- game state
  const lists = ['pb', 'eb', 'enemies', 'rockets', 'coins', 'fx', 'texts', 'later', 'holes', 'heals', 'xfx'];
  for (const k of lists) if (!Array.isArray(G[k])) G[k] = [];
  Object.assign(
    G,
    Object.assign(
      {
        state: 'loading',
        speed: 1,
        dt: 1 / 60,
        clock: 0,
        roundClock: 0,
        combo: 0,
        comboT: 0,
        boss: null,
        shake: 0,
        freeze: 0,
        flashRed: 0,
        deathT: 0,
        diffKey: 'normal',
        diff: KZ.DIFF.normal,
        money: 0,
        bounty: 0,
        roundCash: 0,
        stats: { kills: 0, hits: 0, dmg: 0, coins: 0 },
        planetIdx: 0,
        planet: KZ.PLANETS[0],
        round: 0,
        dmgMul: 1,
        hpScale: 1,
        autofire: true,
        godmode: false,
        coop: false,
        bot: { active: false, tx: 160, ty: 270 },
        load: { weapon: 'petoire', hull: 'epave', rocket: 'none', reload: 0, magnet: false, shield: false },
        owned: { weapons: ['petoire'], hulls: ['epave'], rockets: [] },
        snipe: null,
        turret: null,
        gcd: 0,
        camZ: 1,
      },
      G,
    ),
  );

  KZ.MOVE = {
    ptrTop: 1450,
    ptrGain: 14,
    ptrRate: 38,
    keyTop: 575,
    accel: 27,
    brake: 30,
    turn: 38,
    tiltV: 1500,
    tiltMax: 0.2,
    tiltK: 300,
    tiltC: 27,
  };
  KZ.HEAL = Object.assign({ pack: 20, heart: 50, nano: 2, bossMul: 4 }, KZ.HEAL || {});
  // Monster knobs of the fairness layer; defaults until it loads.
  if (KZ.MONSTER_HP === undefined) KZ.MONSTER_HP = 0.8;
  if (!KZ.MONSTER_HP_W) KZ.MONSTER_HP_W = [0.88, 0.88, 0.88, 0.79, 0.69, 0.55, 0.53, 0.53];

  // ---------------------------------------------------------------- hooks other modules supply
  const def = (name, f) => {
    if (typeof KZ[name] !== 'function') KZ[name] = f;
  };
  KZ.WEAPON_IMPL = KZ.WEAPON_IMPL || {};
  KZ.AI = KZ.AI || {};
  def('smart', () => {});
  def('arsenalDt', (e, dt) => {
    if (e.stunT > 0) {
      e.stunT -= dt;
      return dt * 0.05;
    }
    if (e.slowT > 0) {
      e.slowT -= dt;
      return dt * 0.45;
    }
    return dt;
  });
  def('arsenalBullet', () => {});
  def('arsenalOnHit', () => {});
  def('arsenalDraw', () => false);
  def('onShoot', () => {});
  def('launchRocket', () => {});
  def('updateRockets', () => {});
  def('drawRocket', () => {});
  def('bossBulletHit', () => false);
  def('earn', (v) => {
    G.money += v;
  });
  def('rlMul', () => 1); // rocket reload factor; relics wrap it
  def('ramDmg', (ship) => (KZ.loadOf(ship).epine ? 150 : 60) * KZ.DMG_SCALE);
  def('hitFx', (ship) => {
    for (let i = 0; i < 5; i++)
      KZ.pushFx(
        'shard',
        ship.x + rand(-10, 10),
        ship.y + rand(-8, 8),
        rand(-160, 160),
        rand(-200, 60),
        rand(0.3, 0.5),
        rand(3, 6),
        '#ffb08a',
      );
  });
  KZ.fxQuiet = () => !!(KZ.opts && KZ.opts.get && (KZ.opts.get('quality') === 'low' || KZ.opts.get('calm')));

  // In-place filter: keeps list order, allocates nothing.
  KZ.compact = function (list, keep) {
    let j = 0;
    for (let i = 0; i < list.length; i++) {
      const v = list[i];
      if (keep(v)) list[j++] = v;
    }
    list.length = j;
    return list;
  };

  // ---------------------------------------------------------------- ships
  KZ.ships = () => (G.p2 && G.p2.on ? [G.p, G.p2] : [G.p]);
  KZ.nearestShip = function (x, y) {
    const p = G.p,
      q = G.p2;
    if (!q || !q.on || q.dead) return p;
    if (p.dead) return q;
    return KZ.dist2(x, y, q.x, q.y) < KZ.dist2(x, y, p.x, p.y) ? q : p;
  };

  const hullOf = (id) => KZ.HULLS.find((h) => h.id === id);
  // The loadout a ship flies with: the online partner flies with its own, a local second
  // ship shares the run's; before any run, an empty one.
  KZ.loadOf = function (ship) {
    const online = KZ.net && KZ.net.role && KZ.net.role !== 'off';
    if (ship && ship === G.p2 && online && ship.load) return ship.load;
    return G.load || {};
  };

  KZ.newPlayer = function () {
    return {
      x: 160,
      y: 270,
      vx: 0,
      vy: 0,
      hp: 120,
      maxHp: 120,
      inv: 2,
      fireT: 0,
      rocketT: 0,
      shieldOn: false,
      shieldT: 0,
      hs: 0,
      hsMax: 0,
      hsT: 0,
      tilt: 0,
      tiltV: 0,
      shot: 0,
      flame: 0,
      dead: false,
      w: 98,
      r: 13,
      spd: 1,
      sprite: 'hull/kell',
      eng: [[0.03, 0.56, 0.1]],
      slow: 1,
      lastHit: -9,
      aim: 0,
      aimV: 0,
      recoil: 0,
      trail: { x: new Float32Array(12), y: new Float32Array(12), v: new Float32Array(12), n: 0, i: 0 },
      guns: {},
    };
  };
  if (!G.p) G.p = KZ.newPlayer();

  KZ.applyLoadout = function () {
    const L = G.load,
      p = G.p;
    const fix = (id) =>
      hullOf(id) ? id : KZ.HULL_ALIAS[id] && hullOf(KZ.HULL_ALIAS[id]) ? KZ.HULL_ALIAS[id] : KZ.HULLS[0].id;
    L.hull = fix(L.hull);
    G.owned = G.owned || {};
    const owned = [];
    for (const id of G.owned.hulls || []) {
      const f = fix(id);
      if (!owned.includes(f)) owned.push(f);
    }
    if (!owned.includes(L.hull)) owned.push(L.hull);
    G.owned.hulls = owned;
    const h = hullOf(L.hull);
    const oldMax = p.maxHp || 0;
    p.maxHp = h.hp;
    p.hp = Math.min(p.maxHp, (p.hp || 0) + Math.max(0, p.maxHp - oldMax));
    if (!(p.hp > 0)) p.hp = p.maxHp;
    p.w = h.w;
    p.r = h.r;
    p.sprite = h.sprite;
    p.eng = h.eng;
    const re = KZ.REACTORS.find((r) => r.id === L.reactor);
    p.spd = Math.min(1.6, h.spd * (1 + (re ? re.spd : 0)));
    p.reactor = re || null;
    p.shieldOn = !!L.shield;
    p.shieldT = 0;
    p.hsMax = h.sh || 0;
    p.hs = p.hsMax;
    p.hsT = 0;
    G.dmgMul = L.cible ? 1.12 : 1;
  };

  KZ.worldDmg = () => 1 + 0.1 * (G.planetIdx || 0);
  KZ.hullArmor = (ship) => Math.pow(Math.max(1, (G.p.maxHp || 100) / 100), 0.6);
  KZ.shieldCount = (ship) => {
    ship = ship || G.p;
    return (ship.shieldOn ? 1 : 0) + (ship.hs || 0);
  };

  // Arm of the main gun: a spring towards the ship's vertical motion, kicked by each shot.
  KZ.muzzle = function (ship) {
    ship = ship || G.p;
    const a = ship.aim || 0;
    const mx = ship.x + ship.w * 0.36 - (ship.recoil || 0) * 4,
      my = ship.y + ship.w * 0.1;
    return { x: mx + Math.cos(a) * 14, y: my + Math.sin(a) * 14, a };
  };

  KZ.newShot = function (x, y, vx, vy, dmg, kind) {
    const b = {
      x,
      y,
      vx,
      vy,
      dmg: dmg * (G.dmgMul || 1),
      k0: dmg,
      r: 5,
      kind: kind || 'bolt',
      pierce: 1,
      hit: null,
      life: 1.4,
      max: 1.4,
      bounce: 0,
      rot: 0,
      age: 0,
      near: false,
      fx: null,
      noHit: false,
      grav: 0,
      dead: false,
    };
    G.pb.push(b);
    return b;
  };
})();
