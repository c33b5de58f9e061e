// bosses, part 1 of 3: the boss framework's rules. A boss is one live record, G.boss, built
// from a definition of KZ.BOSS_DEFS when the wave director calls it: its entrance, the fight
// frame (its own script, the shared extras, contact damage, script timers), its death, its
// reward and its removal, after which the round learns that the boss is down.
//
// Publishes: KZ.BOSS_DEFS (the registry each boss module fills), KZ.BOSS_HP_MUL,
// KZ.startBoss(id, options), KZ.updateBoss(dt), KZ.bossExtra(b, dt), KZ.bossTimer(b, name,
// period, dt), KZ.bossLive(), KZ.bossPartsFollow(b), KZ.bossKill(b), KZ.bossRemove(b),
// KZ.bossPay(v, x, y), KZ.bossDanger(x, y, r) (0 here; a boss module answers for itself);
// sets KZ.BOSS_ZOOM (the camera's pull-back) from the definition's
// `zoom` (0.8 by default) at each entrance. Reads, when present, the fairness hooks KZ.bossFairMul and
// KZ.bossFloorLine (bossfair) and the boss card UI.bossIntro. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { rand, clamp } = KZ;
  const fn = (f) => typeof f === 'function';
  const sfx = KZ.playSound;
  const shake = KZ.shakeAtLeast;

  KZ.BOSS_DEFS = KZ.BOSS_DEFS || {};
  KZ.BOSS_HP_MUL = 1.3;

  const valueOf = (v, b, dflt) => (fn(v) ? v(b) : typeof v === 'number' ? v : dflt);
  const live = (b) => !!(b && !b.dead);
  KZ.bossLive = () => (live(G.boss) && !G.boss.entering ? G.boss : null);

  // Where a boss rests: its x, and its height (the floor for a ground boss, its rising
  // height, else 270).
  function restOf(b) {
    const d = b.def;
    const x = valueOf(d.x, b, KZ.W - 200);
    let y = 270;
    if (d.ground) y = KZ.GROUND - (d.foot || 0);
    else if (fn(d.enterY)) y = d.enterY(b);
    return { x, y };
  }

  KZ.startBoss = function (id, options) {
    const o = options && typeof options === 'object' ? options : {};
    const def = KZ.BOSS_DEFS[id];
    if (!def) {
      console.warn(`startBoss: no boss "${id}" in KZ.BOSS_DEFS; the round goes on without it`);
      return null;
    }
    const diff = G.diff || KZ.DIFF.normal;
    const press = fn(KZ.pressure) ? KZ.pressure() : { hp: 1 };
    const hp = def.hp * KZ.BOSS_HP_MUL * (diff.hp || 1) * (1 + 0.6 * ((press.hp || 1) - 1));
    const b = {
      id,
      def,
      x: KZ.W + 320,
      y: 270,
      t: 0,
      hp,
      maxHp: hp,
      phase: 1,
      timers: {},
      flash: 0,
      entering: true,
      dead: false,
      deathT: 0,
      shield: false,
      parts: [],
      mini: !!o.mini,
      opts: o,
      fair: { k: 1, f: 1, rate: 0, last: hp, active: 0, hold: 0 },
      seenPhase: 0,
      debrisT: 0,
      weakT: 0,
      boomT: 0,
    };
    const rest = restOf(b);
    b.rest = rest;
    if (def.ground) b.y = rest.y;
    else if (fn(def.enterY)) b.y = KZ.H + 200;
    const list = fn(def.parts) ? def.parts(b) || [] : [];
    b.parts = list.map((p) => {
      const q = Object.assign({ dx: 0, dy: 0, r: 30, mult: 1, name: '' }, p);
      q.alive = true;
      q.flash = 0;
      if (q.hp !== undefined) q.maxHp = q.hp;
      q.x = b.x + q.dx;
      q.y = b.y + q.dy;
      return q;
    });
    G.boss = b;
    G.bossDown = false;
    KZ.BOSS_ZOOM = def.zoom || 0.8;
    sfx('roar');
    if (KZ.audio && fn(KZ.audio.music)) KZ.audio.music('boss');
    if (KZ.ui && fn(KZ.ui.bossIntro)) KZ.ui.bossIntro(def.name || 'BOSS', def.sub || '');
    if (fn(def.start)) def.start(b);
    if (fn(KZ.logLine)) KZ.logLine('boss', id, 'hp', Math.round(b.hp));
    return b;
  };

  KZ.bossPartsFollow = function (b) {
    for (const q of b.parts) {
      q.x = b.x + q.dx;
      q.y = b.y + q.dy;
      if (q.flash > 0) q.flash = Math.max(0, q.flash - 4 * G.dt);
    }
    if (b.flash > 0) b.flash = Math.max(0, b.flash - 4 * G.dt);
  };

  // A boss script's repeated attack: true on the frames it fires. The first firing comes
  // after 0.6 × period; each next one after period, shortened on denser levels and as the
  // boss is worn down.
  KZ.bossTimer = function (b, name, period, dt) {
    const T = b.timers;
    if (T[name] === undefined) T[name] = 0.6 * period;
    T[name] -= dt;
    if (T[name] > 0) return false;
    const dens = (G.diff && G.diff.dens) || 1;
    const worn = 1 - clamp(b.hp / (b.maxHp || 1), 0, 1);
    T[name] += period / Math.max(0.6, 0.9 * dens + 0.1) / (1 + 0.5 * worn);
    return true;
  };

  // Contact hurts a ship touching any live part; a phase change drops two repair packs.
  KZ.bossExtra = function (b, dt) {
    if (b.seenPhase && b.phase !== b.seenPhase && fn(KZ.dropHeal)) {
      // around its centre (a ground boss's record stands on its feet: its module says
      // where its body is in b.cy)
      const cy = typeof b.cy === 'number' ? b.cy : b.y;
      KZ.dropHeal(b.x - 60, cy - 40, -30);
      KZ.dropHeal(b.x - 80, cy + 40, -30);
    }
    b.seenPhase = b.phase;
    if (b.entering || b.dead || b.noContact) return;
    for (const s of KZ.ships()) {
      if (!s || s.dead) continue;
      const sr = 0.7 * (s.r || 13);
      for (const q of b.parts) {
        if (!q.alive || q.noContact) continue;
        const rr = 0.8 * q.r + sr;
        if (KZ.dist2(s.x, s.y, q.x, q.y) < rr * rr) {
          KZ.hurtPlayer(25, 'beam', s);
          break;
        }
      }
    }
  };

  function enter(b, dt) {
    const k = Math.min(1, 1.6 * dt);
    b.x += (b.rest.x - b.x) * k;
    b.y += (b.rest.y - b.y) * k;
    if (b.def.ground) shake(4);
    if (Math.abs(b.x - b.rest.x) < 8 && Math.abs(b.y - b.rest.y) < 8) b.entering = false;
  }

  // The framework's death: it sinks while explosions run over its body, then a last blast.
  function dying(b, dt) {
    b.deathT += dt;
    b.y += 30 * dt;
    b.boomT -= dt;
    while (b.boomT <= 0) {
      b.boomT += 1 / 14;
      const w = b.def.w || 200;
      KZ.fx.boom(b.x + rand(-w / 2, w / 2), b.y + rand(-w / 3, w / 3), rand(0.8, 1.4));
      shake(10);
    }
    if (b.deathT >= 2.6) {
      KZ.fx.boom(b.x, b.y, 2.6);
      sfx('bigboom');
      if (b.def.eyes && fn(KZ.hitstop)) KZ.hitstop(0.12);
      KZ.bossRemove(b);
    }
  }

  KZ.updateBoss = function (dt) {
    const b = G.boss;
    if (!b) return;
    // a record made elsewhere (a host's boss mirrored on a guest, a stand-in) may come bare
    if (!Array.isArray(b.parts)) b.parts = [];
    if (!b.def) b.def = KZ.BOSS_DEFS[b.id] || {};
    if (!b.rest) b.rest = { x: b.x, y: b.y };
    b.t += dt;
    KZ.bossPartsFollow(b);
    if (b.dead) return dying(b, dt);
    if (b.entering) {
      enter(b, dt);
      KZ.bossPartsFollow(b);
      return;
    }
    if (fn(b.def.update)) b.def.update(b, dt);
    KZ.bossExtra(b, dt);
  };

  // Money to both ships at once (one payment), to the round's cash, with its floating text.
  KZ.bossPay = function (v, x, y) {
    v = Math.round(v);
    if (!(v > 0)) return 0;
    KZ.earn(v, 'both');
    G.roundCash = (G.roundCash || 0) + v;
    const t = KZ.fx.text(x, y, '+' + v + ' $', '#ffe14a', 22);
    t.big = true;
    return v;
  };

  // The boss is beaten: the reward, every enemy bullet gone, its spawn killed.
  KZ.bossKill = function (b) {
    b = b || G.boss;
    if (!b || b.dead) return;
    b.dead = true;
    b.hp = 0;
    b.deathT = 0;
    sfx('roar');
    const diff = G.diff || KZ.DIFF.normal;
    const cash = fn(KZ.worldCash) ? KZ.worldCash() : 1;
    KZ.bossPay((b.def.reward || 0) * (diff.cash || 1) * cash, b.x, b.y - 80);
    G.eb.length = 0;
    for (const e of G.enemies) if (!e.dead && e.boss) KZ.killEnemy(e, true);
    if (fn(KZ.logLine)) KZ.logLine('boss down', b.id, 'in', b.t.toFixed(1) + 's');
  };

  // A boss module's danger score at a point, for the autopilot (none by default).
  KZ.bossDanger = () => 0;

  // The record leaves; the wave director then closes the round.
  KZ.bossRemove = function (b) {
    if (b && G.boss !== b) return;
    G.boss = null;
    G.bossDown = true;
  };
})();
