// The gadget layer: delayed calls, combo and repair packs, the unusual creatures (parasite,
// echo, guardian, mastodon), the repair kit, the combat drone, the deployed turret, and the
// wave director's extras (unusual arrivals and the once-per-round repair parcel).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const TAU = Math.PI * 2;
  const sfx = KZ.playSound;
  const banner = (t, col, s) => {
    if (KZ.ui && KZ.ui.banner) KZ.ui.banner(t, col, s);
  };
  const alive = (o) => !o.dead;

  // ---------------------------------------------------------------- delayed calls
  KZ.later = function (t, fn) {
    G.later.push({ t, fn, dead: false });
  };
  function runLater(dt) {
    const L = G.later;
    for (let i = 0; i < L.length; i++) {
      const l = L[i];
      if (l.dead) continue;
      l.t -= dt;
      if (l.t <= 0) {
        l.dead = true;
        try {
          l.fn();
        } catch (err) {
          console.error(err);
        }
      }
    }
    KZ.compact(L, alive);
  }

  // ---------------------------------------------------------------- combo and repair packs
  KZ.onKill = function (e) {
    G.combo++;
    G.comboT = 3.2;
    if (G.combo % 10 === 0) {
      KZ.fx.text(e.x, e.y - 40, 'COMBO ×' + G.combo + ' !', '#ffe14a', 18);
      sfx('buy');
    }
    const p = G.p,
      diff = G.diff || KZ.DIFF.normal;
    const low = p.hp < 0.35 * p.maxHp;
    const chance = diff.heal * (low ? 0.11 : 0.028) * (e.d.hp > 100 ? 2 : 1);
    if (Math.random() < chance) KZ.dropHeal(e.x, e.y, -40);
  };
  KZ.comboReset = function () {
    if (G.combo >= 5) KZ.fx.text(G.p.x, G.p.y - 44, 'COMBO PERDU', '#ff6b4a', 14);
    G.combo = 0;
    G.comboT = 0;
  };
  KZ.dropHeal = function (x, y, vx) {
    const h = {
      x,
      y,
      vx: vx === undefined ? -40 : vx,
      vy: 0,
      t: 0,
      m: G.boss ? KZ.HEAL.bossMul : 1,
      g: 0,
      by: y,
      dead: false,
    };
    G.heals.push(h);
    return h;
  };
  function updateHeals(dt) {
    const p = G.p,
      magnet = G.load && G.load.magnet;
    for (let i = 0; i < G.heals.length; i++) {
      const h = G.heals[i];
      if (h.dead) continue;
      h.t += dt;
      h.vx += (-50 - h.vx) * Math.min(1, 1.5 * dt);
      const dx = p.x - h.x,
        dy = p.y - h.y,
        d = Math.hypot(dx, dy);
      if (!p.dead && d < (magnet ? 190 : 46)) {
        h.g = Math.min(1, h.g + dt / 0.22);
        const s = h.g * h.g * (3 - 2 * h.g),
          sp = 420 * s;
        h.x += (dx / (d || 1)) * sp * dt;
        h.y += (dy / (d || 1)) * sp * dt;
      } else {
        h.x += h.vx * dt;
        h.y += Math.sin(h.t * 3) * 18 * dt;
      }
      if (!p.dead && d < p.r + 20) {
        h.dead = true;
        const amt = Math.min(p.maxHp - p.hp, KZ.HEAL.pack * h.m);
        p.hp += amt;
        sfx('shield');
        KZ.fx.text(p.x, p.y - 30, '+' + Math.round(KZ.HEAL.pack * h.m) + ' PV', '#7dff5a', 18);
        for (let k = 0; k < 3; k++) KZ.fx.spark(p.x, p.y, '#7dff5a');
        continue;
      }
      if (h.x < -30 || h.t > 14) h.dead = true;
    }
    KZ.compact(G.heals, alive);
  }

  // ---------------------------------------------------------------- unusual creatures
  const AI = KZ.AI;
  AI.parasite = (e, dt) => {
    const p = G.p;
    if (e.latched) {
      if (p.dead) {
        e.latched = false;
        return;
      }
      e.x = p.x - 8 + Math.sin(e.t * 20) * 2;
      e.y = p.y - 14;
      if (!G.godmode && !p.shieldOn) {
        const diff = G.diff || KZ.DIFF.normal;
        p.hp -= 5 * diff.dmg * dt;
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
      }
      return;
    }
    const s = KZ.nearestShip(e.x, e.y);
    const sp = 150 + Math.min(80, 25 * e.t),
      a = Math.atan2(s.y - e.y, s.x - e.x) + Math.sin(e.t * 5) * 0.5;
    e.x += Math.cos(a) * sp * dt;
    e.y += Math.sin(a) * sp * dt;
    if (!s.dead && s === G.p && Math.hypot(s.x - e.x, s.y - e.y) < e.rad + s.r) {
      e.latched = true;
      KZ.fx.text(s.x, s.y - 40, 'PARASITE !', '#ff6b4a', 18);
      sfx('warn');
    }
  };
  AI.echo = (e, dt) => {
    const s = KZ.nearestShip(e.x, e.y);
    if (e.t > 14) {
      e.x -= 220 * dt;
      e.state = 0;
      return;
    }
    if (!e.tx) e.tx = rand(640, 840);
    e.x += (e.tx - e.x) * Math.min(1, 2 * dt);
    const row = clamp(KZ.H - s.y, 80, KZ.GROUND - 20);
    e.t2 += dt;
    if (e.state === 0) {
      e.y += (row - e.y) * Math.min(1, 2 * dt);
      if (e.t2 > 1.2) {
        e.state = 1;
        e.t2 = 0;
        e.ly = e.y;
        sfx('warn', 0.2);
      }
    } else if (e.state === 1) {
      if (e.t2 > 0.9) {
        e.state = 2;
        e.t2 = 0;
        sfx('laser', 0.2);
      }
    } else {
      for (const q of KZ.ships())
        if (q && !q.dead && q.x < e.x && Math.abs(q.y - e.ly) < 12 + 0.6 * q.r) KZ.hurtPlayer(20, 'beam', q);
      if (e.t2 > 0.45) {
        e.state = 0;
        e.t2 = 0;
      }
    }
  };
  AI.gardien = (e, dt) => {
    if (!e.tx) e.tx = rand(600, 800);
    if (e.t > 16) e.x -= 120 * dt;
    else e.x += (e.tx - e.x) * Math.min(1, 2 * dt);
    e.y = e.by + 40 * Math.sin(1.3 * e.t + e.ph);
    e.t2 -= dt;
    if (e.t2 <= 0) {
      e.t2 = 0.15;
      for (const o of G.enemies) if (o !== e && !o.dead && Math.hypot(o.x - e.x, o.y - e.y) < 190) o.shielded = 0.35;
    }
  };
  AI.tank = (e, dt) => {
    const g = e.gen || 0,
      s = KZ.nearestShip(e.x, e.y);
    e.x -= [42, 70, 105][g] * dt;
    e.y += clamp(s.y - e.y, -30 * dt, 30 * dt);
    if (e.x > 120 && e.x < KZ.W - 40) {
      e.fireT -= dt;
      if (e.fireT <= 0) {
        e.fireT = [3.2, 2.4, 1.8][g] / (G.diff || KZ.DIFF.normal).dens;
        KZ.aimedLead(e, 190 + 40 * g, [0.3, 0.22, 0][g], [4, 2, 1][g], { r: 11 - 2 * g, dmg: 14 });
      }
    }
  };

  // ---------------------------------------------------------------- each update
  KZ.updateExtras = function (dt) {
    runLater(dt);
    for (const e of G.enemies) if (e.shielded > 0) e.shielded = Math.max(0, e.shielded - dt);
    if (typeof KZ.actKeys === 'function') KZ.actKeys(); // the active items' keys
    if (G.gcd > 0) G.gcd -= dt;
    if (G.comboT > 0) {
      G.comboT -= dt;
      if (G.comboT <= 0) {
        G.combo = 0;
        G.comboT = 0;
      }
    }
    const latched = G.enemies.some((e) => !e.dead && e.latched);
    G.p.slow = latched ? 0.55 : 1;
    const p = G.p,
      L = G.load || {},
      L2 = G.p2 && G.p2.on ? KZ.loadOf(G.p2) : null;
    if ((L.nano || (L2 && L2.nano)) && !p.dead) {
      G.nanoT = (G.nanoT || 0) + dt;
      if (G.nanoT >= 4.5) {
        G.nanoT = 0;
        if (p.hp < p.maxHp) {
          p.hp = Math.min(p.maxHp, p.hp + KZ.HEAL.nano);
          KZ.fx.text(p.x, p.y - 30, '+2 PV', '#7dff5a', 14);
        }
      }
    }
    updateDrone(dt, L);
    updateTurret(dt);
    updateHeals(dt);
    KZ.compact(G.xfx, (f) => (f.life -= dt) > 0);
  };

  const drone = { a: 0, x: 0, y: 0, cd: 0, shot: 0 };
  function tracer(x, y, tx, ty, dmg, speed) {
    const a = Math.atan2(ty - y, tx - x);
    const b = KZ.newShot(x, y, Math.cos(a) * speed, Math.sin(a) * speed, dmg, 'tracer');
    b.r = 3;
    b.life = b.max = 1;
  }
  function nearestEnemy(x, y, R) {
    let best = null,
      bd = R * R;
    for (const e of G.enemies) {
      if (e.dead || e.ghost || e.buried) continue;
      const d = KZ.dist2(x, y, e.x, e.y);
      if (d < bd) {
        bd = d;
        best = e;
      }
    }
    return best;
  }
  function updateDrone(dt, L) {
    const p = G.p;
    if (!L.drone || p.dead) return;
    drone.a += 3.4 * dt;
    drone.x = p.x + Math.cos(drone.a) * 52;
    drone.y = p.y + Math.sin(drone.a) * 38;
    drone.cd -= dt;
    if (p.shot !== drone.shot) {
      drone.shot = p.shot;
      if (drone.cd <= 0) {
        drone.cd = 0.2;
        const e = nearestEnemy(drone.x, drone.y, 900);
        tracer(drone.x, drone.y, e ? e.x : drone.x + 100, e ? e.y : drone.y, 5, 900);
      }
    }
  }
  function updateTurret(dt) {
    const t = G.turret;
    if (!t) return;
    t.life -= dt;
    t.x -= 14 * dt;
    t.cd -= dt;
    if (t.life <= 0) {
      G.turret = null;
      return;
    }
    if (t.cd <= 0) {
      const e = nearestEnemy(t.x, t.y, 520);
      let tx = null,
        ty = null;
      if (e) {
        tx = e.x;
        ty = e.y;
      } else if (G.boss && KZ.bossNearestPart) {
        const bp = KZ.bossNearestPart(t.x, t.y, 600);
        if (bp) {
          tx = bp.x;
          ty = bp.y;
        }
      }
      if (tx !== null) {
        t.cd = 0.18;
        tracer(t.x + 12, t.y - 6, tx, ty, 8, 860);
      }
    }
  }

  KZ.drawExtras = function () {
    const c = KZ.ctx;
    for (const h of G.heals) {
      if (h.dead) continue;
      c.save();
      c.translate(h.x, h.y);
      c.fillStyle = '#0d2a10';
      c.fillRect(-11, -11, 22, 22);
      c.fillStyle = '#3fd26a';
      c.fillRect(-9, -9, 18, 18);
      c.fillStyle = '#f4fff4';
      c.fillRect(-2.5, -7, 5, 14);
      c.fillRect(-7, -2.5, 14, 5);
      c.restore();
    }
    if (G.load && G.load.drone && !G.p.dead) {
      c.save();
      c.fillStyle = '#4aa3e8';
      c.strokeStyle = '#0a1424';
      c.lineWidth = 2;
      c.beginPath();
      c.arc(drone.x, drone.y, 7, 0, TAU);
      c.fill();
      c.stroke();
      c.restore();
    }
    if (G.turret) {
      const t = G.turret;
      c.save();
      c.strokeStyle = '#0a1424';
      c.lineWidth = 3;
      c.beginPath();
      c.moveTo(t.x - 12, t.y + 14);
      c.lineTo(t.x, t.y);
      c.lineTo(t.x + 12, t.y + 14);
      c.stroke();
      c.fillStyle = '#7f9bbf';
      c.fillRect(t.x - 8, t.y - 10, 26, 8);
      c.restore();
    }
  };

  // ---------------------------------------------------------------- the director's extras
  const UNUSUAL = ['x_parasite', 'x_echo', 'x_gardien', 'x_mastodonte'];
  KZ.waveExtras = function (W, dt) {
    if (!W || W.boss || W.mini) return;
    const dens = (G.diff || KZ.DIFF.normal).dens;
    if (W.spawning && !W.scripted) {
      if (W.xt === undefined || W.xt === null) W.xt = 14;
      W.xt -= dt;
      if (W.xt <= 0) {
        W.xt = rand(20, 30) / Math.max(0.8, dens);
        if (G.round >= 2 && Math.random() < 0.6) {
          const id = KZ.pick(UNUSUAL),
            y = rand(100, 400);
          KZ.spawn(id, KZ.W + 60, y);
          if (id === 'x_gardien') {
            const pool = (G.planet || KZ.PLANETS[0]).pool;
            KZ.spawn(KZ.pick(pool)[0], KZ.W + 120, y - 60);
            KZ.spawn(KZ.pick(pool)[0], KZ.W + 180, y + 60);
          }
        }
      }
    }
    if ((W.spawning || W.scripted) && !W.healSent && W.t > 15 && G.p.hp < 0.85 * G.p.maxHp) {
      W.healSent = true;
      KZ.dropHeal(KZ.W + 30, rand(120, 380), -90);
      banner('COLIS DE RÉPARATION', '#7dff5a', 1.1);
    }
  };
})();
