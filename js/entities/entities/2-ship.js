// entities, part 2 of 7: the ship each step (steering by pointer, keys, pad or autopilot;
// banking, exhaust trail, plate and hull-shield recharge, the firing trigger and the
// rocket trigger) and a hit on a ship.
//
// Publishes: KZ.updatePlayer, KZ.updateShip (the co-op module runs it for ship 2),
// KZ.nozzle, KZ.hurtPlayer and KZ.hurtBase (the same function: the hit as defined here,
// under every later layer, for the shop's preview). The trigger calls KZ.shoot, the
// weapon engine's one shot (arsenal). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const sfx = (name, gap, pitch) => {
    if (KZ.audio && KZ.audio.play) KZ.audio.play(name, gap, pitch);
  };
  const shake = KZ.shakeAtLeast;

  const fireRate = (ship) => {
    const L = KZ.loadOf(ship);
    const gun = KZ.WEAPONS.find((w) => w.id === L.weapon) || KZ.WEAPONS[0];
    let r = gun.rate;
    if (L.surcharge) r *= 1.15;
    if (L.culasse) r *= 1.3;
    if (L.reactor === 'r3') r *= 1.08;
    if (G.diff && G.diff.evo && KZ.evoRate) r *= KZ.evoRate();
    return r;
  };

  function readKeys(ship, two) {
    const k = KZ.key;
    let dx, dy;
    if (two) {
      dx = (k('arrowright') ? 1 : 0) - (k('arrowleft') ? 1 : 0);
      dy = (k('arrowdown') ? 1 : 0) - (k('arrowup') ? 1 : 0);
      const pad = KZ.p2Pad ? KZ.p2Pad() : null;
      if (pad) {
        dx += pad.x || 0;
        dy += pad.y || 0;
      }
    } else {
      const coop = G.p2 && G.p2.on;
      dx = (k('d') ? 1 : 0) - (k('q') || k('a') ? 1 : 0);
      dy = (k('s') ? 1 : 0) - (k('z') || k('w') ? 1 : 0);
      if (!coop) {
        dx += (k('arrowright') ? 1 : 0) - (k('arrowleft') ? 1 : 0);
        dy += (k('arrowdown') ? 1 : 0) - (k('arrowup') ? 1 : 0);
      }
      const pad = KZ.p1Pad ? KZ.p1Pad() : null;
      if (pad) {
        dx += pad.x || 0;
        dy += pad.y || 0;
      }
      if (KZ.touchStick && KZ.touchStick.held) {
        dx = KZ.touchStick.x;
        dy = KZ.touchStick.y;
      }
    }
    const len = Math.hypot(dx, dy);
    if (len > 1) {
      dx /= len;
      dy /= len;
    }
    return [dx, dy];
  }

  function steerTarget(ship, two) {
    const I = KZ.input;
    if (!two && G.bot && G.bot.active) return [G.bot.tx, G.bot.ty];
    if (!two && KZ.touchTarget) {
      const t = KZ.touchTarget();
      if (t) return t;
    }
    if (ship.remote) return ship.remote.x !== undefined ? [ship.remote.x, ship.remote.y] : null;
    if (two) return null;
    const letters = G.p2 && G.p2.on && ['z', 'q', 's', 'd', 'w', 'a'].some((c) => KZ.key(c));
    if (I && I.usingMouse && !I.touch && !letters) return KZ.camToWorld ? KZ.camToWorld(I.mx, I.my) : [I.mx, I.my];
    return null;
  }

  const approach = (v, want, rate, dt) => v + (want - v) * (1 - Math.exp(-rate * dt));

  KZ.updatePlayer = function (dt) {
    updateShip(G.p, dt, false);
  };
  function updateShip(p, dt, two) {
    if (p.dead) return;
    const M = KZ.MOVE;
    const prec = KZ.key('control') ? 0.45 : 1;
    const tgt = steerTarget(p, two);
    if (tgt) {
      const dx = tgt[0] - p.x,
        dy = tgt[1] - p.y,
        d = Math.hypot(dx, dy);
      const sp = Math.min(M.ptrTop * p.spd * prec, d * M.ptrGain);
      const wx = d > 1e-6 ? (dx / d) * sp : 0,
        wy = d > 1e-6 ? (dy / d) * sp : 0;
      p.vx = approach(p.vx, wx, M.ptrRate, dt);
      p.vy = approach(p.vy, wy, M.ptrRate, dt);
    } else {
      const [ix, iy] = readKeys(p, two);
      const top = M.keyTop * p.spd * prec;
      const axis = (v, inp) => {
        const want = inp * top;
        const rate = Math.abs(inp) < 0.02 ? M.brake : want * v < 0 ? M.turn : M.accel;
        return approach(v, want, rate, dt);
      };
      p.vx = axis(p.vx, ix);
      p.vy = axis(p.vy, iy);
    }
    const slow = p.slow || 1;
    p.x = clamp(p.x + p.vx * dt * slow, 30, KZ.W - 60);
    p.y = clamp(p.y + p.vy * dt * slow, 40, KZ.H - 24);
    // banking
    const want = clamp(p.vy / M.tiltV, -M.tiltMax, M.tiltMax);
    p.tiltV += (M.tiltK * (want - p.tilt) - M.tiltC * p.tiltV) * dt;
    p.tilt = clamp(p.tilt + p.tiltV * dt, -0.45, 0.45);
    // exhaust trail: a ring of 12 points drifting left with the world
    const tr = p.trail,
      n0 = KZ.nozzle(p, 0);
    for (let i = 0; i < tr.n; i++) tr.x[i] -= 150 * dt;
    tr.i = (tr.i + 1) % 12;
    tr.x[tr.i] = n0.x;
    tr.y[tr.i] = n0.y;
    tr.v[tr.i] = Math.hypot(p.vx, p.vy);
    if (tr.n < 12) tr.n++;
    p.inv = Math.max(0, p.inv - dt);
    p.flame += dt;
    // gun arm spring
    const aimWant = clamp(-p.vy * 0.0007, -0.32, 0.32) + 0.02 * Math.sin(G.clock * 1.7);
    p.aimV += (140 * (aimWant - p.aim) - 13 * p.aimV) * dt;
    p.aim = clamp(p.aim + p.aimV * dt, -0.45, 0.45);
    p.recoil = Math.max(0, (p.recoil || 0) - dt * 8);
    if (KZ.life && KZ.life.shipPose) KZ.life.shipPose(p, dt);
    // ablative plate and hull shields
    const L = KZ.loadOf(p);
    if (L.shield && !p.shieldOn) {
      p.shieldT -= dt;
      if (p.shieldT <= 0) {
        p.shieldOn = true;
        p.shieldT = 0;
        sfx('shield');
      }
    }
    if (p.hs < p.hsMax) {
      p.hsT += dt;
      if (p.hsT >= KZ.HULL_SHIELD_T) {
        p.hs++;
        p.hsT = 0;
        sfx('shield');
        KZ.pushFx('spark', p.x, p.y - 20, 0, -60, 0.3, 4, '#dff8ff');
      }
    } else p.hsT = 0;
    // firing
    const I = KZ.input || {};
    const trigger =
      (G.bot && G.bot.active && !two) || two || I.mdown || KZ.key(' ') || KZ.key('j') || G.autofire || I.touch;
    p.fireT -= dt;
    if (trigger && p.fireT <= 0 && !(p._jamT > 0)) {
      p.fireT = 1 / fireRate(p);
      KZ.shoot(p);
      p.recoil = 1;
    }
    // rockets
    p.rocketT = Math.max(0, p.rocketT - dt);
    let want2 = false;
    if (two) want2 = KZ.key('enter') || KZ.key('l') || KZ.key('0') || (KZ.p2Pad && KZ.p2Pad().rocket);
    else {
      want2 =
        I.rdown ||
        KZ.key('r') ||
        KZ.key('k') ||
        KZ.key('e') ||
        (G.bot && G.bot.active && G.bot.rocket) ||
        (KZ.p1Pad && KZ.p1Pad().rocket);
    }
    if (!want2 && L.autoroq) {
      want2 =
        (G.boss && !G.boss.entering) ||
        G.enemies.some((e) => !e.dead && !e.buried && e.x > p.x + 60 && e.x < KZ.W - 10);
    }
    if (want2 && L.rocket && L.rocket !== 'none' && p.rocketT <= 0) {
      const rl = KZ.RELOAD[clamp(L.reload || 0, 0, 3)];
      p.rocketT = rl.t * (L.chargeur ? 0.8 : 1) * (G.diff && G.diff.evo && KZ.evoRl ? KZ.evoRl() : 1) * KZ.rlMul();
      KZ.launchRocket(p);
    }
  }
  KZ.updateShip = updateShip;

  // The i-th engine nozzle of a ship, turned with its tilt (the trail and the flames start there).
  KZ.nozzle = function (p, i) {
    const e = (p.eng && p.eng[i]) || [0.03, 0.5, 0.1];
    const aspect = KZ.spriteAspect(p.sprite, 0.5);
    const hgt = p.w * aspect;
    const lx = -p.w / 2 + e[0] * p.w,
      ly = -hgt / 2 + e[1] * hgt;
    const c = Math.cos(p.tilt),
      s = Math.sin(p.tilt);
    return { x: p.x + lx * c - ly * s, y: p.y + lx * s + ly * c, h: e[2] * hgt };
  };

  // ---------------------------------------------------------------- a hit on a ship
  function hurtPlayer(dmg, src, ship) {
    const p = G.p;
    ship = ship || p;
    if (!p || p.dead || ship.dead || ship.inv > 0 || G.godmode) return false;
    if (ship.shieldOn) {
      ship.shieldOn = false;
      ship.shieldT = 15;
      ship.inv = 0.6;
      if (KZ.eqPlatePop) KZ.eqPlatePop(ship);
      else
        for (let i = 0; i < 4; i++)
          KZ.pushFx('plate', ship.x + 20, ship.y + rand(-10, 10), rand(60, 220), rand(-220, 40), 0.7, 7, '#9aa7b4');
      KZ.fx.text(ship.x, ship.y - 30, 'PLAQUE !', '#dfe8f0', 18);
      sfx('shield');
      return true;
    }
    if (ship.hs > 0) {
      ship.hs--;
      ship.inv = 0.6;
      sfx('shield');
      KZ.fx.spark(ship.x, ship.y, '#9ff4ff');
      shake(5);
      const t = KZ.fx.text(ship.x, ship.y - 30, 'BOUCLIER !', '#9ff4ff', 22);
      t.life = 0.8;
      return true;
    }
    const L = KZ.loadOf(ship);
    const diff = G.diff || KZ.DIFF.normal;
    const lost =
      dmg *
      diff.dmg *
      KZ.worldDmg() *
      KZ.hullArmor(ship) *
      KZ.pressure().dmg *
      (G.p2 && G.p2.on ? 0.8 : 1) *
      (L.blind ? 0.85 : 1);
    p.hp -= lost;
    ship.inv = (src === 'beam' ? 1.0 : 0.4) * (diff.inv || 1);
    shake(9);
    KZ.hitFx(ship);
    G.flashRed = 0.35;
    if (KZ.comboReset) KZ.comboReset();
    KZ.hullK = clamp(0.7 + (3 * lost) / Math.max(30, p.maxHp), 0.7, 1.4);
    sfx('hull');
    G.stats.hits++;
    ship.lastHit = G.clock;
    if (KZ.camKick) KZ.camKick(-7, 3);
    if (lost >= 1) {
      const t = KZ.fx.text(ship.x, ship.y - 26, '−' + Math.round(lost), '#ff8a7a', 22);
      t.big = true;
      t.life = 0.8;
      t.vy = -55;
    }
    if (p.hp <= 0) {
      p.hp = 0;
      for (const s of KZ.ships())
        if (s && !s.dead) {
          s.dead = true;
          KZ.fx.boom(s.x, s.y, 2.2);
        }
      sfx('bigboom');
      G.deathT = 2.2;
    }
    return true;
  }
  // Later modules wrap KZ.hurtPlayer; KZ.hurtBase stays the hit as defined here.
  KZ.hurtPlayer = KZ.hurtBase = hurtPlayer;
})();
