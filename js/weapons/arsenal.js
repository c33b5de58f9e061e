// arsenal: the weapon engine. One shot of the current gun slot (main arm or an arm),
// per-slot gun state, whole-frame cadence, the fallback of unknown gun ids, stun and
// slow tints, the boss on-hit door for gun effects, and the shop's live preview, which
// runs the real guns in a swapped-in copy of the game state.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const def = (name, f) => {
    if (!fn(KZ[name])) KZ[name] = f;
  };
  const quiet = () => (fn(KZ.fxQuiet) ? KZ.fxQuiet() : false);

  // ---------------------------------------------------------------- hooks
  // onShoot, arsenalBullet, arsenalOnHit and arsenalDraw are entities' hooks (it calls them);
  // the boss on-hit door is this engine's own.
  def('arsenalOnBoss', () => {});
  KZ.WEAPON_IMPL = KZ.WEAPON_IMPL || {};
  // Arms put their own muzzles here; until then they sit under and on top of the hull.
  def('muzzle2', (ship) => {
    ship = ship || G.p;
    return { x: ship.x + ship.w * 0.22, y: ship.y + ship.w * 0.3, a: ship.aim || 0 };
  });
  def('muzzle3', (ship) => {
    ship = ship || G.p;
    return { x: ship.x + ship.w * 0.12, y: ship.y - ship.w * 0.3, a: 0 };
  });

  // ---------------------------------------------------------------- the listed catalogue
  const STARTER = 'petoire';
  KZ.gunCard = (id) => (KZ.WEAPONS || []).find((w) => w && w.id === id) || null;
  KZ.isListedGun = (id) => !!KZ.gunCard(id);

  // Unknown ids (old saves, modes naming a retired gun) never reach the firing step.
  KZ.fixLoadout = function (load, owned) {
    if (load && typeof load === 'object') {
      if (!KZ.isListedGun(load.weapon)) load.weapon = STARTER;
      for (const k of ['w2', 'w3']) if (load[k] && !KZ.isListedGun(load[k])) load[k] = null;
    }
    if (owned && typeof owned === 'object') {
      const list = Array.isArray(owned.weapons) ? owned.weapons : [];
      const keep = [];
      for (const id of list) if (KZ.isListedGun(id) && !keep.includes(id)) keep.push(id);
      if (!keep.includes(STARTER)) keep.unshift(STARTER);
      owned.weapons = keep;
    }
  };
  KZ.wrap(
    'applyLoadout',
    'arsenal',
    (applyLoadout) =>
      function (...a) {
        KZ.fixLoadout(G.load, G.owned);
        return applyLoadout.apply(this, a);
      },
  );
  KZ.wrap(
    'updatePlayer',
    'arsenal',
    (updatePlayer) =>
      function (...a) {
        KZ.fixLoadout(G.load, null);
        return updatePlayer.apply(this, a);
      },
  );

  // ---------------------------------------------------------------- slots and state
  // '' on the main arm, '2' or '3' while an arm fires (arm 3 is known by its muzzle).
  KZ.gunSlot = () => (G.arm2Firing ? (KZ.muzzle === KZ.muzzle3 ? '3' : '2') : '');
  KZ.gunTimerKey = () => (G.arm2Firing ? 'fireT2' : 'fireT');
  // The timer that holds the current slot once the shot is over (arm 3 keeps its own).
  KZ.gunHomeTimer = () => (G.arm2Firing ? (KZ.gunSlot() === '3' ? 'fireT3' : 'fireT2') : 'fireT');

  KZ.gunState = function (ship, id, init) {
    const slot = KZ.gunSlot();
    const guns = ship.guns || (ship.guns = {});
    let st = guns[id + slot];
    if (!st) {
      st = guns[id + slot] = Object.assign(init ? init() : {}, { T: 0, id, a2: slot === '2', a3: slot === '3' });
    }
    return st;
  };

  // Whole-frame cadence: the gun states its period in frames; the rate modifiers the
  // firing step put into the timer carry over, and the next shot comes exactly n frames on.
  KZ.gunMods = function (ship, gun, key) {
    const t = ship[key || KZ.gunTimerKey()];
    return t > 0 && gun.rate > 0 ? 1 / (t * gun.rate) : 1;
  };
  KZ.frameCadence = function (ship, gun, frames, key) {
    key = key || KZ.gunTimerKey();
    const n = Math.max(1, Math.round(frames / KZ.gunMods(ship, gun, key)));
    ship[key] = (n - 0.5) / 60;
    return n;
  };

  // ---------------------------------------------------------------- one shot
  KZ.shoot = function (ship) {
    ship = ship || G.p;
    if (G.netGuest) return;
    KZ.onShoot(ship);
    const L = KZ.loadOf(ship);
    const gun = KZ.gunCard(L.weapon) || KZ.gunCard(STARTER) || KZ.WEAPONS[0];
    const m = KZ.muzzle(ship);
    ship.shot = (ship.shot || 0) + 1;
    if ((ship.shot % 3 === 0 || gun.rate < 6) && !quiet() && fn(KZ.pushFx))
      KZ.pushFx('puff', m.x + 4, m.y, 30, -10, 0.3, 5, '#8a6a52');
    ship.aimV = (ship.aimV || 0) - 2.2;
    const impl = KZ.WEAPON_IMPL[gun.id] || KZ.WEAPON_IMPL[STARTER];
    if (impl) impl(ship, gun, m.x, m.y);
  };

  // An arm fires its gun through the normal shot: the loadout's weapon, the muzzle, the
  // damage multiplier, the timer and the shot counter are swapped in for the call and
  // always restored, so a throwing gun can never leave the arm's gun in the saved loadout.
  const ARM_SHARE = { 2: 0.5, 3: 0.35 };
  KZ.armShot = function (ship, n, gunId) {
    ship = ship || G.p;
    n = n === 3 ? 3 : 2;
    const L = KZ.loadOf(ship);
    const keep = { w: L.weapon, m: KZ.muzzle, mul: G.dmgMul, flag: G.arm2Firing, t2: ship.fireT2, shot: ship.shot };
    L.weapon = gunId;
    KZ.muzzle = n === 3 ? KZ.muzzle3 : KZ.muzzle2;
    G.dmgMul = (keep.mul || 1) * ARM_SHARE[n];
    G.arm2Firing = true;
    if (n === 3) ship.fireT2 = ship.fireT3 || 0;
    ship.shot = ship['shot' + n] || 0;
    const n0 = G.pb.length;
    try {
      KZ.shoot(ship);
      // What the arm fired is tagged with its arm (the third with its gun too).
      for (let i = n0; i < G.pb.length; i++) {
        G.pb[i].arm2 = true;
        if (n === 3) G.pb[i].arm3 = gunId;
      }
    } finally {
      ship['shot' + n] = ship.shot;
      ship.shot = keep.shot;
      if (n === 3) {
        ship.fireT3 = ship.fireT2;
        ship.fireT2 = keep.t2;
      }
      L.weapon = keep.w;
      KZ.muzzle = keep.m;
      G.dmgMul = keep.mul;
      G.arm2Firing = keep.flag;
    }
  };

  // ---------------------------------------------------------------- round start
  // Gun states live one round; a charge cut by the round end must not keep a gun locked.
  KZ.resetGuns = function () {
    for (const s of [G.p, G.p2]) {
      if (!s) continue;
      s.guns = {};
      for (const k of ['fireT', 'fireT2', 'fireT3']) if (s[k] > 2) s[k] = 0;
    }
  };

  // ---------------------------------------------------------------- status tints
  KZ.wrap(
    'drawEnemies',
    'arsenal',
    (drawEnemies) =>
      function (...a) {
        const r = drawEnemies.apply(this, a);
        drawStatus();
        return r;
      },
  );
  function drawStatus() {
    const c = KZ.ctx,
      list = G.enemies;
    let open = false;
    for (let i = 0; i < list.length; i++) {
      const e = list[i];
      if (e.dead || !(e.stunT > 0 || e.slowT > 0)) continue;
      if (!open) {
        c.save();
        open = true;
      }
      const stun = e.stunT > 0;
      c.globalAlpha = stun ? 0.25 + 0.15 * Math.sin(40 * (G.clock || 0)) : 0.38;
      c.fillStyle = stun ? '#8fb4ff' : '#8fe6ff';
      c.beginPath();
      c.ellipse(e.x, e.y, Math.max(4, e.w * 0.46), Math.max(4, (e.h || e.w) * 0.42), 0, 0, Math.PI * 2);
      c.fill();
    }
    if (open) c.restore();
  }

  // ---------------------------------------------------------------- live preview
  // A sandbox of the game state for one shop item: its own ship, loadout, lists, stats and
  // shot feel, swapped into G for one step and one drawing, then always swapped back.
  const PV_LISTS = ['pb', 'eb', 'enemies', 'rockets', 'coins', 'fx', 'texts', 'later', 'holes', 'heals', 'xfx'];
  const PV_FIELDS = ['p', 'p2', 'load', 'boss', 'snipe', 'turret', 'stats', 'combo', 'comboT'];
  const PV_SAVED = [
    'money',
    'roundCash',
    'combo',
    'comboT',
    'flashRed',
    'shake',
    'dmgMul',
    'godmode',
    'freeze',
    'arm2Firing',
  ];
  const PV_W = 520,
    PV_GROUND = 205,
    PV_H = 230;
  const DUMMIES = [
    ['kessa_jelly', 410, 55],
    ['kessa_squid', 470, 110],
    ['kessa_eye', 400, 165],
  ];
  let sb = null;
  let failed = null;

  function newSandbox(kind, id) {
    const L0 = G.load || {};
    const hull = (KZ.HULLS || []).find((h) => h.id === L0.hull) || (KZ.HULLS || [])[0] || {};
    const p = fn(KZ.newPlayer) ? KZ.newPlayer() : { x: 0, y: 0, vx: 0, vy: 0, guns: {} };
    Object.assign(p, { x: 70, y: 100, w: 78, r: 12, inv: 0, fireT: 0, dead: false, guns: {} });
    if (hull.sprite) {
      p.sprite = hull.sprite;
      p.eng = hull.eng;
    }
    const gun = kind === 'weapon' && KZ.isListedGun(id) ? id : STARTER;
    const rocket = kind === 'rocket' && (KZ.ROCKETS || []).some((r) => r.id === id) ? id : 'none';
    const load = { weapon: gun, rocket, hull: hull.id, reload: 3 };
    if (kind === 'weapon' && fn(KZ.previewParts)) {
      try {
        Object.assign(load, KZ.previewParts(gun) || {});
      } catch (e) {
        /* trial parts are optional */
      }
    }
    const s = {
      kind,
      id,
      t: 0,
      p,
      load,
      fireT: 0,
      feel: fn(KZ.newFeel) ? KZ.newFeel() : KZ.feel,
      lists: {},
      fields: {},
      dummies: [],
    };
    for (const k of PV_LISTS) s.lists[k] = [];
    Object.assign(s.fields, {
      p,
      p2: null,
      load,
      boss: null,
      snipe: null,
      turret: null,
      stats: { kills: 0, hits: 0, dmg: 0, coins: 0 },
      combo: 0,
      comboT: 0,
    });
    return s;
  }

  function swap(s) {
    for (const k of PV_LISTS) {
      const v = G[k];
      G[k] = s.lists[k];
      s.lists[k] = v;
    }
    for (const k of PV_FIELDS) {
      const v = G[k];
      G[k] = s.fields[k];
      s.fields[k] = v;
    }
    const f = KZ.feel;
    KZ.feel = s.feel;
    s.feel = f;
  }

  function keepDummies(s) {
    for (let i = 0; i < DUMMIES.length; i++) {
      let e = s.dummies[i];
      if (!e || e.dead || !G.enemies.includes(e)) {
        e = fn(KZ.spawn) ? KZ.spawn(DUMMIES[i][0], DUMMIES[i][1], DUMMIES[i][2]) : null;
        if (!e) continue;
        e.ph = i * 2.1;
        s.dummies[i] = e;
      }
      const [, bx, by] = DUMMIES[i];
      e.y = e.by = by + 24 * Math.sin(1.4 * s.t + e.ph);
      e.x = bx + 14 * Math.sin(0.9 * s.t + e.ph);
      e.hp = e.maxHp = 1e9;
      e.fireT = 99;
      e.flash = Math.max(0, (e.flash || 0) - 6 / 60);
    }
  }

  function stepSandbox(s, dt) {
    s.t += dt;
    const p = G.p;
    keepDummies(s);
    G.eb.length = 0;
    if (s.kind === 'hull') {
      p.x = 120;
      p.y = 100 + 22 * Math.sin(1.1 * s.t);
    } else {
      p.x = 70;
      p.y = 100 + 22 * Math.sin(1.1 * s.t);
    }
    p.flame = (p.flame || 0) + dt;
    p.recoil = Math.max(0, (p.recoil || 0) - dt * 8);
    if (s.kind === 'weapon') {
      p.fireT -= dt;
      if (p.fireT <= 0) {
        const gun = KZ.gunCard(G.load.weapon) || KZ.gunCard(STARTER);
        p.fireT = 1 / ((gun && gun.rate) || 6);
        KZ.shoot(p);
        p.recoil = 1;
      }
    } else if (s.kind === 'rocket' && G.load.rocket !== 'none') {
      // The rockets module runs its demonstrations (launch rhythm, targets' behaviour).
      if (fn(KZ.rkPvStep)) KZ.rkPvStep(s, dt, G.load.rocket);
    } else if ((s.kind === 'equip' || s.kind === 'arm') && fn(KZ.previewDemo)) KZ.previewDemo(s.kind, s.id, p, dt);
    KZ.updateBullets(dt);
    if (fn(KZ.updateRockets)) KZ.updateRockets(dt);
    if (fn(KZ.updateExtras)) KZ.updateExtras(dt);
    KZ.updateFx(dt); // the shot feel ages with the effects
    G.eb.length = 0;
  }

  function drawSandbox(s, x, y, w, h) {
    const c = KZ.ctx,
      pl = G.planet || (KZ.PLANETS || [])[0] || {};
    const k = w / PV_W,
      sceneH = PV_H * k;
    c.save();
    KZ.roundRect(c, x, y, w, h, 8);
    c.clip();
    c.translate(x, y - Math.max(0, (sceneH - h) / 2));
    c.scale(k, k);
    c.fillStyle = pl.sky || '#21314a';
    c.fillRect(0, 0, PV_W, PV_H);
    c.globalAlpha = 0.6;
    c.fillStyle = pl.near || '#213248';
    c.beginPath();
    c.moveTo(0, PV_GROUND);
    for (let i = 0; i <= 26; i++) c.lineTo(i * 20, PV_GROUND - 40 - 14 * Math.sin(i * 0.9 + s.t * 0.3));
    c.lineTo(PV_W, PV_GROUND);
    c.fill();
    c.globalAlpha = 1;
    c.fillStyle = pl.ground || '#0e151f';
    c.fillRect(0, PV_GROUND, PV_W, PV_H - PV_GROUND);
    if (fn(KZ.drawEnemies)) KZ.drawEnemies();
    if (fn(KZ.drawBullets)) KZ.drawBullets();
    if (fn(KZ.drawExtras)) KZ.drawExtras();
    if (fn(KZ.drawShip)) KZ.drawShip(G.p);
    if (fn(KZ.drawFx)) KZ.drawFx();
    if (s.kind === 'rocket' && fn(KZ.rkPvDraw)) KZ.rkPvDraw(s, G.load.rocket, Math.max(0, (sceneH - h) / 2) / k);
    c.restore();
    const cap = s.kind === 'weapon' && KZ.P_CAPTIONS ? KZ.P_CAPTIONS[G.load.weapon] : null;
    if (cap) {
      // Inside the box: a narrow box gets a smaller caption rather than a spill.
      c.save();
      KZ.roundRect(c, x, y, w, h, 8);
      c.clip();
      c.font = "400 14px 'Russo One', 'Arial Black', sans-serif";
      const tw = c.measureText(cap).width || 1;
      const size = Math.max(7, Math.min(14, (14 * (w - 14)) / tw));
      KZ.text(cap, x + w / 2, y + h - 11, {
        size,
        color: '#eafcff',
        align: 'center',
        lw: (4 * size) / 14,
        stroke: '#0a1424',
      });
      c.restore();
    }
    c.save();
    KZ.roundRect(c, x, y, w, h, 8);
    c.lineWidth = 3;
    c.strokeStyle = '#0d0605';
    c.stroke();
    c.restore();
  }

  const NOOP = () => {};
  // Sets values on target and returns what puts back those fields and the ones named in keep.
  function setFor(target, values, keep = []) {
    const old = {};
    for (const k of [...Object.keys(values), ...keep]) old[k] = target[k];
    Object.assign(target, values);
    return () => {
      Object.assign(target, old);
    };
  }
  KZ.pvOn = false;
  KZ.preview = function (kind, id, x, y, w, h) {
    if (!sb || sb.kind !== kind || sb.id !== id) sb = newSandbox(kind, id);
    const s = sb;
    const restoreG = setFor(G, {}, PV_SAVED); // the run's own values, put back after the swap back
    swap(s);
    const restoreKZ = setFor(KZ, { pvOn: true, W: PV_W, GROUND: PV_GROUND, camKick: NOOP, hitstop: NOOP }, ['muzzle']);
    const restoreAudio = KZ.audio ? setFor(KZ.audio, { play: NOOP }) : NOOP;
    try {
      Object.assign(G, { godmode: true, dmgMul: 1, arm2Firing: false, money: 0, roundCash: 0 });
      try {
        stepSandbox(s, 1 / 60);
      } catch (e) {
        // A failing gun must not take the shop down: say it once per item.
        if (failed !== kind + ':' + id) {
          failed = kind + ':' + id;
          console.warn('preview', kind, id, e);
        }
      }
      drawSandbox(s, x, y, w, h);
    } finally {
      restoreAudio();
      restoreKZ();
      swap(s);
      restoreG();
    }
  };
  KZ.previewReset = function () {
    sb = null;
    failed = null;
  };

  // ---------------------------------------------------------------- wraps on the final chain
  KZ.wrap(
    'startRound',
    'arsenal',
    (startRound) =>
      function (...a) {
        KZ.resetGuns();
        return startRound.apply(this, a);
      },
    'load',
  );
  // After a successful boss hit, the bullet's gun effect reacts.
  KZ.wrap(
    'bossBulletHit',
    'arsenal',
    (bossHit) =>
      function (b, ...a) {
        const r = bossHit.call(this, b, ...a);
        if (r && b && b.fx) KZ.arsenalOnBoss(b);
        return r;
      },
    'load',
  );
})();
