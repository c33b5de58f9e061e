// bossfair: the fairness layer that keeps a boss a real fight whatever gun the ship brings.
// At the entrance the boss's hit points follow the ship's firepower, the world's softness
// and the difficulty's boss line; during the fight a ceiling on the damage rate (the factor
// every door applies), a floor line under the hit points that only reaches 0 after the
// minimum fight length, and the boss's tempo and hit strength by world and difficulty.
//
// Publishes: the knobs KZ.BOSS_SOFT, KZ.LT_HP, KZ.LT_TMIN, KZ.BOSS_EASE, KZ.TEMPO_MAX,
// KZ.BOSS_FINE, KZ.DIFF_BOSS, KZ.BOSS_GUN_POWER, KZ.MONSTER_HP, KZ.MONSTER_HURT,
// KZ.MONSTER_HP_W; KZ.firepower(), KZ.bossFairMul(), KZ.bossTempo(), KZ.bossResist(),
// KZ.bossFloorLine(b), KZ.bossTmin(b), KZ.bossEase(b) → { tempo, hurt }, KZ.bossHurtMul().
// Wraps: startBoss (parse: the entrance scaling, not on an online guest); updateBoss (parse:
// the rate ceiling before the boss's frame, the floor line after it); hurtPlayer at 'outer'
// (the outermost layer of all, whatever loads later: every hit on a ship is weighed here).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';

  KZ.BOSS_SOFT = [1 / 2.3, 1 / 2, 1 / 1.75, 1 / 1.8, 1 / 1.5, 1 / 1.35, 1 / 1.2, 1 / 1.25];
  KZ.LT_HP = 0.75;
  KZ.LT_TMIN = 45;
  KZ.BOSS_EASE = {
    world: {
      tempo: [1.05, 1.09, 1.13, 1.17, 1.21, 1.25, 1.28, 1.3],
      hurt: [1, 1.04, 1.08, 1.12, 1.17, 1.21, 1.26, 1.3],
    },
    lieutenant: {
      tempo: [1, 1.03, 1.06, 1.09, 1.12, 1.15, 1.18, 1.2],
      hurt: [1, 1.03, 1.06, 1.09, 1.12, 1.15, 1.18, 1.2],
    },
  };
  KZ.TEMPO_MAX = 1.75;
  const lt = (tempo, hit) => ({ tempo, hit });
  KZ.BOSS_FINE = {
    sourcier: { hp: 2.1 },
    hive: { hit: 0.99 },
    broyeur: { tempo: 1.165, hit: 1.37 },
    leviathan: { tempo: 0.974, hit: 0.926 },
    crab: { tempo: 0.93, hit: 0.93 },
    forge: { tempo: 0.99, hit: 1.21 },
    amiral: { hit: 0.89 },
    pillard: lt(1.17, 1.18),
    borgne: lt(0.87, 0.663),
    crapaud: lt(0.887, 0.78),
    patineuse: lt(0.917, 0.72),
    salamandre: lt(0.804, 0.52),
    ermite: lt(1.13, 1.33),
    oiseau: lt(0.847, 0.88),
    marionnettiste: lt(1.167, 1.27),
    collector: lt(1.2, 1.3),
  };
  KZ.DIFF_BOSS = {
    facile: { hp: 0.5, tempo: 0.75, hurt: 0.3, press: 0 },
    normal: { hp: 1, tempo: 1, hurt: 1, press: 1 },
    hard: { hp: 1.3, tempo: 1.1, hurt: 1.4, press: 1 },
    insane: { hp: 1.6, tempo: 1.2, hurt: 1.95, press: 0.85 },
    cauchemar: { hp: 2, tempo: 1.3, hurt: 3, press: 0.7 },
    impossible: { hp: 2.4, tempo: 1.45, hurt: 4.5, press: 0.5 },
  };
  KZ.BOSS_GUN_POWER = {
    petoire: 1,
    p_pulse: 1.27,
    p_vent: 1.35,
    p_arc: 0.95,
    p_flak: 1.75,
    p_mine: 1.25,
    p_gauss: 2.27,
    p_mark: 3.17,
  };
  KZ.MONSTER_HP = 0.8;
  KZ.MONSTER_HURT = 0.8;
  KZ.MONSTER_HP_W = [0.88, 0.88, 0.88, 0.79, 0.69, 0.55, 0.53, 0.53];

  const list = (t) => (Array.isArray(t) ? t : t ? Object.values(t) : []);
  const fine = (b, k) => {
    const f = b && KZ.BOSS_FINE[b.id];
    return f && typeof f[k] === 'number' ? f[k] : 1;
  };
  const diffRow = () => G.diff || KZ.DIFF.normal;
  // The difficulty's boss line; none on ÉVOLUTIF (and on an unknown key).
  const bossLine = () => (diffRow().evo ? null : KZ.DIFF_BOSS[G.diffKey] || null);
  const worldIdx = () => Math.max(0, Math.min(7, G.planetIdx || 0));
  const flags = (b) => b.def || {};
  const isLt = (b) => !!flags(b).lieutenant;
  // A world boss: the boss of a world's boss round (not a Lieutenant, nor a special fight).
  const isWorld = (b) => !isLt(b) && !flags(b).fake && !flags(b).giant && !flags(b).trial && !b.mini;

  // ---------------------------------------------------------------- firepower
  const priceOf = (id) => {
    const w = list(KZ.WEAPONS).find((x) => x && x.id === id);
    return (w && w.price) || 0;
  };
  function gun(id) {
    if (!id) return 0;
    const price = priceOf(id);
    const power = KZ.BOSS_GUN_POWER[id] !== undefined ? KZ.BOSS_GUN_POWER[id] : (55 + 0.021 * price) / 55;
    return (power * (55 + 0.011 * price)) / (55 + 0.021 * price);
  }
  // The workshop parts' effects on the main gun, as one power factor (the relics module
  // multiplies the whole by its own effects' power: it wraps KZ.firepower).
  function effects(load, id) {
    const fx = {};
    const add = (r) => {
      const o = r && r.fx ? r.fx : r;
      if (!o || typeof o !== 'object') return;
      for (const k of Object.keys(o)) if (typeof o[k] === 'number') fx[k] = (fx[k] || 0) + o[k];
    };
    try {
      if (KZ.atelier && fn(KZ.atelier.gunFx)) add(KZ.atelier.gunFx(load, id));
    } catch (e) {
      console.warn('firepower: gun effects', e);
    }
    const v = (k) => fx[k] || 0;
    return (
      (1 + v('dmg')) *
      (1 + v('rate')) *
      (1 + 1.2 * v('crit')) *
      (1 + 0.8 * v('burn')) *
      (1 + 0.9 * v('mark')) *
      (1 + 0.3 * v('exec')) *
      (1 + v('boss')) *
      (1 + 0.85 * v('cresc')) *
      (1 + 0.1 * v('size'))
    );
  }
  function shipPower(ship) {
    const L = KZ.loadOf(ship);
    const main = gun(L.weapon || 'petoire');
    let p = main;
    if (L.w2) p += 0.5 * gun(L.w2);
    if (L.w3) p += 0.3 * gun(L.w3);
    if (L.m2 === 'turret' || L.m3 === 'turret') p += 0.25 * main;
    return p * effects(L, L.weapon || 'petoire');
  }
  KZ.firepower = function () {
    const ships = fn(KZ.ships) ? KZ.ships().filter(Boolean) : [G.p];
    if (!ships.length) return 1;
    let sum = 0;
    for (const s of ships) sum += shipPower(s);
    return sum / ships.length;
  };

  // ---------------------------------------------------------------- tempo, hurt, TMIN
  KZ.bossEase = function (b) {
    const line = bossLine();
    const press = line ? line.press : 1;
    const w = worldIdx();
    let t = 1,
      h = 1;
    if (isLt(b)) {
      t = KZ.BOSS_EASE.lieutenant.tempo[w];
      h = KZ.BOSS_EASE.lieutenant.hurt[w];
    } else if (isWorld(b)) {
      t = KZ.BOSS_EASE.world.tempo[w];
      h = KZ.BOSS_EASE.world.hurt[w];
    }
    return { tempo: Math.pow(t, press), hurt: Math.pow(h, press) };
  };
  KZ.bossTmin = function (b) {
    const d = flags(b);
    let base = 135;
    if (isLt(b)) base = KZ.LT_TMIN;
    else if (d.giant) base = 100;
    else if (d.trial) base = 80;
    else if (d.fake) base = 3;
    else if (b.id === 'reine' || b.id === 'collector') base = 150;
    const world = isWorld(b);
    const line = bossLine();
    const asc = fn(KZ.bossTimeMul) ? Number(KZ.bossTimeMul()) || 1 : 1;
    return (
      (world ? KZ.BOSS_SOFT[worldIdx()] : 1) *
      base *
      asc *
      (world ? 1.18 : 1) *
      Math.min(1, line ? line.hp : 1) *
      fine(b, 'hp') *
      KZ.bossEase(b).tempo *
      fine(b, 'tempo')
    );
  };
  KZ.bossTempo = function () {
    const b = G.boss;
    if (!b || b.dead || flags(b).fake) return 1;
    const line = bossLine();
    return Math.min(KZ.TEMPO_MAX, KZ.bossEase(b).tempo * (line ? line.tempo : 1) * fine(b, 'tempo'));
  };
  // The factor on a hit on a ship: the boss rules while a boss fights, the monster knob
  // without one (or after its death), 1 while it enters.
  KZ.bossHurtMul = function () {
    const b = G.boss;
    if (!b || b.dead) return KZ.MONSTER_HURT;
    if (b.entering || flags(b).fake) return 1;
    const line = bossLine();
    const d = diffRow();
    const rel = line ? line.hurt / ((d.dmg || 1) / (KZ.DIFF.normal.dmg || 1)) : 1;
    return KZ.bossEase(b).hurt * rel * fine(b, 'hit');
  };

  // ---------------------------------------------------------------- entrance scaling
  KZ.wrap(
    'startBoss',
    'bossfair',
    (prev) =>
      function (...a) {
        const b = prev.apply(this, a);
        if (!b || G.netGuest) return b;
        const line = bossLine();
        const d = diffRow();
        const k = Math.min(4, Math.pow(Math.max(1, KZ.firepower()), 0.7));
        const m =
          k *
          KZ.HP_SCALE *
          (isLt(b) ? KZ.LT_HP : 1) *
          (isWorld(b) ? KZ.BOSS_SOFT[worldIdx()] : 1) *
          (line ? line.hp / (d.hp || 1) : 1) *
          fine(b, 'hp');
        b.hp *= m;
        b.maxHp *= m;
        for (const q of b.parts)
          if (q.hp !== undefined) {
            q.hp *= m;
            q.maxHp = q.hp;
          }
        b.fair = { k, f: 1, rate: 0, last: b.hp, active: 0, hold: 0 };
        return b;
      },
  );

  // ---------------------------------------------------------------- during the fight
  const fighting = (b) => b && !b.dead && !b.entering && b.fair && !G.netGuest;
  KZ.bossFairMul = () => {
    const b = G.boss;
    return fighting(b) ? b.fair.f : 1;
  };
  KZ.bossResist = () => {
    const b = G.boss;
    if (!fighting(b)) return 0;
    return Math.max(1 - b.fair.f, b.fair.hold > 0 ? 0.85 : 0);
  };
  KZ.bossFloorLine = function (b) {
    b = b || G.boss;
    if (!fighting(b)) return 0;
    const tmin = KZ.bossTmin(b);
    return b.maxHp * (1 - Math.min(1, (b.fair.active + 6) / (0.95 * tmin)));
  };
  function ceiling(b, dt) {
    const F = b.fair;
    const loss = Math.max(0, F.last - b.hp);
    const raw = loss / dt / Math.max(0.03, F.f);
    F.rate += (raw - F.rate) * (1 - Math.exp(-dt / 4));
    const cap = b.maxHp / KZ.bossTmin(b);
    const want = F.rate > cap ? Math.max(0.04, Math.pow(cap / F.rate, 0.95)) : 1;
    F.f += (want - F.f) * Math.min(1, 1.5 * dt);
  }
  KZ.wrap(
    'updateBoss',
    'bossfair',
    (prev) =>
      function (dt, ...a) {
        const b = G.boss;
        const on = fighting(b) && dt > 0;
        if (on) ceiling(b, dt);
        const r = prev.call(this, dt, ...a);
        if (on && G.boss === b && fighting(b)) {
          const F = b.fair;
          F.active += dt;
          F.hold = Math.max(0, F.hold - dt);
          const line = KZ.bossFloorLine(b);
          if (b.hp < line) {
            b.hp = line;
            F.hold = 0.6;
          }
          F.last = b.hp;
        } else if (b && b.fair) b.fair.last = b.hp;
        return r;
      },
  );

  // Outermost of every layer on a hit: wrapped after all the page's load wraps.
  KZ.wrap(
    'hurtPlayer',
    'bossfair',
    (prev) =>
      function (dmg, ...a) {
        return prev.call(this, dmg * KZ.bossHurtMul(), ...a);
      },
    'outer',
  );
})();
