// entities, part 4 of 7: the standard creature brains (KZ.AI by name) and the towers'
// per-world attacks.
//
// Publishes: the brains on KZ.AI, KZ.TOWER_ATTACKS, KZ.towerGun. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const sfx = (name, gap, pitch) => {
    if (KZ.audio && KZ.audio.play) KZ.audio.play(name, gap, pitch);
  };
  const shake = KZ.shakeAtLeast;

  // ---------------------------------------------------------------- standard brains
  const dens = () => (G.diff || KZ.DIFF.normal).dens;
  const onScreen = (e) => e.x < KZ.W - 40;
  const fireEvery = (e, dt, T) => {
    e.fireT -= dt;
    if (e.fireT <= 0) {
      e.fireT = T / dens();
      return true;
    }
    return false;
  };
  const bob = (e, A, f) => {
    e.y = e.by + A * Math.sin(f * e.t + e.ph);
  };
  const ship = (e) => KZ.nearestShip(e.x, e.y);
  // Stop-and-fire family: ease to a stop x, bob, leave after a while.
  function hoverStop(e, dt, lo, hi, ease, A, f, stay, leave) {
    if (!e.state) {
      e.state = 1;
      e.tx = rand(lo, hi);
    }
    if (e.t > stay) {
      e.x -= leave * dt;
      e.state = 3;
    } else {
      e.x += (e.tx - e.x) * Math.min(1, ease * dt);
      if (Math.abs(e.x - e.tx) < 12) e.state = 2;
    }
    bob(e, A, f);
    return e.state === 2;
  }
  const AI = KZ.AI;
  AI.drift = (e, dt) => {
    if (!e.vx) e.vx = -rand(70, 115);
    e.x += e.vx * dt;
    bob(e, 42, 1.7);
  };
  AI.swarm = (e, dt) => {
    e.x -= 175 * dt;
    e.y = e.by + 55 * Math.sin(3.2 * e.t + 0.7 * e.idx);
  };
  AI.spitter = (e, dt) => {
    if (hoverStop(e, dt, 620, 860, 2.2, 30, 1.3, 10, 160) && onScreen(e) && fireEvery(e, dt, 2.3))
      KZ.aimed(e, 240, 0.18, dens() > 1.2 ? 3 : 1);
  };
  AI.dart = (e, dt) => {
    if (e.state === 0) {
      e.x += (840 - e.x) * Math.min(1, 3 * dt);
      if (e.t > 0.7) {
        e.state = 1;
        e.t2 = 0;
      }
    } else if (e.state === 1) {
      const s = ship(e);
      e.aim = Math.atan2(s.y - e.y, s.x - e.x);
      e.t2 += dt;
      if (e.t2 > 0.75) {
        e.state = 2;
        sfx('dash', 0.1);
      }
    } else {
      e.x += Math.cos(e.aim) * 720 * dt;
      e.y += Math.sin(e.aim) * 720 * dt;
    }
  };
  AI.mine = (e, dt) => {
    e.spin += dt * 2;
    if (e.state === 1) {
      e.t2 += dt;
      e.x -= 25 * dt;
      const k = 1 + 0.35 * Math.min(1, e.t2 / 0.6);
      e.w = e.baseW * k;
      e.rad = e.baseR * k;
      if (e.t2 >= 0.6) KZ.killEnemy(e, true);
      return;
    }
    e.x -= 62 * dt;
    bob(e, 20, 1.1);
    if (e.x > 40 && e.x < KZ.W - 30) {
      for (const s of KZ.ships())
        if (s && !s.dead && Math.hypot(s.x - e.x, s.y - e.y) < 110) {
          e.state = 1;
          e.t2 = 0;
          e.baseW = e.w;
          e.baseR = e.rad;
          sfx('warn', 0.1);
          break;
        }
    }
  };
  AI.manta = (e, dt) => {
    e.x -= 150 * dt;
    e.y = e.by + 120 * Math.sin(1.2 * e.t + e.ph);
    if (onScreen(e) && fireEvery(e, dt, 2.7)) KZ.aimed(e, 260, 0.2, 5, { kind: 'shard', col: '#bff8ff', r: 6 });
  };
  AI.beetle = (e, dt) => {
    e.x -= 70 * dt;
    const s = ship(e);
    e.y += clamp(s.y - e.y, -60 * dt, 60 * dt);
    if (onScreen(e) && fireEvery(e, dt, 2.1)) KZ.aimed(e, 200, 0.25, 3);
  };
  AI.crab = (e, dt) => {
    e.x -= 48 * dt;
    bob(e, 25, 0.8);
    if (onScreen(e) && fireEvery(e, dt, 2.6)) KZ.aimed(e, 180, 0.3, 3, { r: 11, dmg: 14 });
  };
  AI.slime = (e, dt) => {
    e.x -= (e.small ? 120 : 85) * dt;
    e.vy += 520 * dt;
    e.y += e.vy * dt;
    if (e.y > KZ.H - 40 && e.vy > 0) {
      e.y = KZ.H - 40;
      e.vy = -rand(420, 560);
      if (KZ.life && KZ.life.squash) KZ.life.squash(e);
    }
    if (e.y < 60 && e.vy < 0) {
      e.y = 60;
      e.vy = -e.vy;
    }
  };
  AI.eel = (e, dt) => {
    e.x -= 230 * dt;
    e.y = e.by + 70 * Math.sin(4 * e.t + e.ph);
  };
  AI.bat = (e, dt) => {
    if (e.t > 9) {
      e.x -= 260 * dt;
      return;
    }
    e.t2 -= dt;
    if (e.t2 <= 0) {
      e.t2 = rand(0.7, 1.3);
      const s = ship(e);
      if (Math.random() < 0.3) {
        e.tx = s.x + 40;
        e.ly = s.y;
      } else {
        e.tx = rand(380, 880);
        e.ly = rand(80, KZ.H - 60);
      }
      if (!e.state) {
        e.state = 1;
      }
    }
    e.x += (e.tx - e.x) * Math.min(1, 1.8 * dt) - 20 * dt;
    e.y += (e.ly - e.y) * Math.min(1, 1.8 * dt);
  };
  AI.skull = (e, dt) => {
    if (hoverStop(e, dt, 660, 860, 2, 40, 1.1, 11, 150) && onScreen(e) && fireEvery(e, dt, 2.4))
      KZ.ring(e.x, e.y, 10, 170, e.t, { col: '#ff7af0' });
  };
  AI.octo = (e, dt) => {
    e.x -= 40 * dt;
    e.y = e.by + 50 * Math.sin(0.7 * e.t);
    if (onScreen(e) && fireEvery(e, dt, 3)) {
      KZ.ring(e.x, e.y, 14, 150, e.t, { col: '#3a1d4f', r: 8 });
      KZ.aimed(e, 260);
    }
  };
  AI.drone = (e, dt) => {
    const s = ship(e);
    if (e.t > 12) {
      e.x -= 200 * dt;
      e.state = 0;
      return;
    }
    if (!e.tx) e.tx = rand(700, 880);
    e.x += (e.tx - e.x) * Math.min(1, 2 * dt);
    e.t2 += dt;
    if (e.state === 0) {
      e.y += (s.y - e.y) * Math.min(1, 0.8 * dt);
      if (e.t2 > 1.6) {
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
    } else if (e.state === 2) {
      const p = G.p;
      if (!p.dead && p.x < e.x && Math.abs(p.y - e.ly) < 12 + 0.6 * p.r) KZ.hurtPlayer(18, 'beam');
      // back to following: 1.4 s until the next lock
      if (e.t2 > 0.5) {
        e.state = 0;
        e.t2 = 0.2;
      }
    }
  };
  AI.egg = (e, dt) => {
    e.x -= 25 * dt;
    e.y = e.by + Math.sin(e.t * 40) * 1.2;
    if (e.t > 2.8) {
      const kind = G.planet && G.planet.id === 'nyx' ? 'nyx_wasp' : 'kessa_beetle';
      for (let i = -1; i <= 1; i++) KZ.spawn(kind, e.x + i * 22, e.y + i * 10, { idx: i + 1 });
      e.dead = true;
    }
  };
  AI.walker = (e, dt) => {
    const moving = e.t % 4 < 3;
    e.walking = moving;
    e.x -= (moving ? 75 : 60) * dt;
    if (onScreen(e) && fireEvery(e, dt, 2.3)) KZ.aimed(e, 240, 0.14, 2, { fx: e.x - 0.35 * e.w, fy: e.y - 0.2 * e.h });
  };
  AI.hopper = (e, dt) => {
    const floor = KZ.GROUND - e.h / 2;
    e.x += (e.air ? e.vx : -60) * dt;
    if (e.air) {
      e.vy += 900 * dt;
      e.y += e.vy * dt;
      if (e.y >= floor) {
        e.y = floor;
        e.air = false;
        e.vy = 0;
        e.hopT = rand(1.2, 2.2);
        shake(2);
        if (onScreen(e)) KZ.aimed(e, 220, 0.3, 3, { fx: e.x - 0.3 * e.w, fy: e.y - 0.3 * e.h });
      }
    } else {
      if (!e.state) {
        e.state = 1;
        e.hopT = rand(0.5, 1.5);
      }
      e.hopT -= dt;
      if (e.hopT <= 0) {
        const s = ship(e);
        e.air = true;
        e.vy = -rand(420, 520);
        e.vx = clamp(0.6 * (s.x - e.x), -260, 80);
      }
    }
  };
  AI.popper = (e, dt) => {
    e.x -= 60 * dt;
    const c = (e.t + (e.ph / 6.28) * 4.2) % 4.2;
    const floor = KZ.GROUND - e.h / 2;
    const up = c < 0.6 ? c / 0.6 : c < 2.6 ? 1 : c < 3.2 ? 1 - (c - 2.6) / 0.6 : 0;
    e.y = floor + (1 - up) * e.h;
    e.buried = up < 0.7;
    if (c >= 1.1 && e.state !== 2 && c < 2.6) {
      e.state = 2;
      if (onScreen(e)) KZ.aimed(e, 230, 0.2, 4);
    }
    if (c < 1.1) e.state = 1;
  };
  AI.plant = (e, dt) => {
    e.x -= 60 * dt;
    if (onScreen(e) && fireEvery(e, dt, 2.6)) {
      for (let i = 0; i < 3; i++) KZ.eb(e.x, e.y - e.h * 0.45, -rand(120, 300), -rand(280, 420), { grav: 420, r: 8 });
      sfx('enemyShot', 0.05);
    }
  };
  AI.missiler = (e, dt) => {
    if (hoverStop(e, dt, 640, 860, 2.2, 30, 1.3, 11, 150) && onScreen(e) && fireEvery(e, dt, 3)) {
      KZ.eb(e.x - 0.3 * e.w, e.y, -160, rand(-40, 40), {
        r: 8,
        dmg: 16,
        home: 2.2,
        life: 6,
        kind: 'missile',
        spr: 'fx/rocket_seek',
      });
      sfx('rocket', 0.1);
    }
  };
  AI.wisp = (e, dt) => {
    e.x -= 40 * dt;
    const c = (e.t + e.ph) % 3.4;
    e.alpha = c < 0.4 ? c / 0.4 : c < 2.4 ? 1 : c < 2.8 ? 1 - (c - 2.4) / 0.4 : 0;
    if (c >= 2.8 && e.state !== 3) {
      e.state = 3;
      e.x = clamp(e.x + rand(-160, 60), 420, KZ.W - 60);
      e.by = e.y = rand(90, 420);
    }
    if (c < 2.8) e.state = 1;
    e.ghost = e.alpha < 0.35;
    if (e.alpha >= 1 && onScreen(e) && fireEvery(e, dt, 1.8))
      KZ.aimed(e, 260, 0, 1, { kind: 'shard', col: '#d8fbff', r: 6 });
  };
  AI.spinner = (e, dt) => {
    e.x -= 90 * dt;
    bob(e, 50, 1.4);
    e.spin += 5 * dt;
    if (onScreen(e) && fireEvery(e, dt, 2.4)) KZ.ring(e.x, e.y, 8, 190, e.spin, { kind: 'shard' });
  };

  // Towers: the world's building on the floor, each world with its own attack.
  const TOWER = {
    kessa: [
      2.8,
      (e, g) => {
        aimFrom(g, 250, {
          spr: 'fx/cannonball',
          r: 11,
          dmg: 14,
          col: '#e8b060',
          burst: 6,
          burstAt: 7 - 1.05,
          keep: true,
        });
      },
    ],
    ferraille: [
      2.6,
      (e, g) => {
        for (let i = 0; i < 5; i++)
          KZ.later(i * 0.08, () => {
            if (!e.dead)
              aimFrom(gunPt(e), 360, { r: 6, dmg: 8, col: '#b8ff7a', kind: 'shard', keep: true }, rand(-0.07, 0.07));
          });
      },
    ],
    toxa: [
      3.2,
      (e, g) => {
        const s = ship(e),
          T = 1.15,
          diff = G.diff || KZ.DIFF.normal;
        for (const dx of [-90, 0, 90]) {
          const tx = s.x + dx,
            ty = KZ.GROUND - 16,
            b = diff.bspd;
          // lands after T seconds under gravity 620, at the difficulty's speed
          KZ.eb(g.x, g.y, (tx - g.x) / T / b, (ty - g.y - 0.5 * 620 * T * T) / T / b, {
            grav: 620,
            r: 10,
            dmg: 12,
            col: '#9dff3c',
            keep: true,
          });
        }
      },
    ],
    glacis: [
      3.6,
      (e, g) => {
        const s = ship(e),
          a = Math.atan2(s.y - g.y, s.x - g.x);
        e.lockA = a;
        e.lockT = 0.75;
        KZ.later(0.75, () => {
          if (e.dead) return;
          for (let i = 0; i < 6; i++)
            KZ.later(i * 0.05, () => {
              if (!e.dead) {
                const p = gunPt(e);
                KZ.eb(p.x, p.y, Math.cos(a) * 640, Math.sin(a) * 640, {
                  r: 6,
                  dmg: 10,
                  col: '#e8ffff',
                  kind: 'shard',
                  keep: true,
                });
              }
            });
        });
      },
    ],
    fournaise: [
      3.1,
      (e, g) => {
        shake(3);
        for (let i = 0; i < 6; i++)
          KZ.eb(g.x, g.y, -rand(40, 300), -rand(320, 500), {
            grav: 540,
            r: 9,
            dmg: 12,
            spr: 'fx/cannonball',
            keep: true,
          });
      },
    ],
    abysse: [
      3.8,
      (e, g) => {
        for (const vy of [-60, -20])
          KZ.eb(g.x, g.y, -140, vy, {
            home: 1.3,
            r: 9,
            dmg: 13,
            col: '#4fe6e6',
            kind: 'missile',
            spr: 'fx/rocket_seek',
            keep: true,
          });
      },
    ],
    zephyr: [
      3.3,
      (e, g) => {
        aimFrom(g, 230, { spr: 'pj/e_zephyr', r: 9, dmg: 11, keep: true }, 0, 3, 0.2);
        KZ.later(0.25, () => {
          for (const s of KZ.ships()) if (s && !s.dead && Math.abs(s.y - g.y) < 140) s.x = Math.max(40, s.x - 26);
        });
      },
    ],
    nyx: [
      3.4,
      (e, g) => {
        KZ.ring(g.x, g.y, 10, 160, e.t, { r: 7, dmg: 11, col: '#e06bff', keep: true });
      },
    ],
  };
  // Where a tower's gun sits (its brains fire from it; its drawing shows the sight there).
  const gunPt = (KZ.towerGun = function (e) {
    return { x: e.x - 0.32 * 1.85 * e.w, y: KZ.GROUND + 8 - 0.78 * e.h };
  });
  function aimFrom(g, speed, o, jitter = 0, n = 1, spread = 0) {
    const s = KZ.nearestShip(g.x, g.y);
    const a = Math.atan2(s.y - g.y, s.x - g.x) + jitter;
    for (let i = 0; i < n; i++) {
      const ang = a + (i - (n - 1) / 2) * spread;
      KZ.eb(g.x, g.y, Math.cos(ang) * speed, Math.sin(ang) * speed, o);
    }
    sfx('enemyShot', 0.05);
  }
  AI.tower = (e, dt) => {
    e.x -= 60 * dt;
    const id = G.planet ? G.planet.id : 'kessa';
    const [period, attack] = TOWER[id] || TOWER.ferraille;
    if (!e.state) {
      e.state = 1;
      e.t2 = period * rand(0.5, 0.9);
    }
    e.glow = Math.max(0, (e.glow || 0) - dt);
    if (e.lockT > 0) e.lockT -= dt;
    if (e.x > 70 && e.x < KZ.W - 40) {
      e.t2 -= dt / Math.sqrt(dens());
      if (e.t2 <= 0) {
        e.t2 = period * rand(0.9, 1.15);
        e.glow = 0.15;
        attack(e, gunPt(e));
      }
    }
  };
  KZ.TOWER_ATTACKS = TOWER;
})();
