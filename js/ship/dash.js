// dash: the feel of dodging, per ship (the main ship, the local second ship and the online
// partner's). A short invulnerable burst of speed with an eased end and a cool-down, asked
// for by Shift (right Shift for the second local ship), a gamepad shoulder or the autopilot,
// with a request that stays valid for 0.15 s; near misses (grazes) and dodged hits fill a
// gauge that fires a six-second overdrive ("SURRÉGIME") of faster shooting. Every timer here
// runs on the game step given to the ship update, never on the boss tempo. The online
// partner's dash is checked on the host against the same cool-down as a local one.
//
// Publishes: KZ.dash { DUR, INV, CD, SPEED, EXIT, AB_DUR, AB_CD, OD_T, OD_RATE, GRAZE, DODGE,
// BAND, BUFFER, overdrive(ship), gain(ship, v), request(who), req, now() }, KZ.dashStart,
// KZ.dashGo, KZ.dashMove, KZ.dashK, KZ.dashRemote.
// Wraps: KZ.newPlayer (parse: the dash fields), KZ.updatePlayer (parse: requests, motion,
// overdrive, grazes), KZ.hurtPlayer (parse: a dashing ship dodges), KZ.drawShip (parse:
// afterimages, sheen, aura), KZ.drawBullets (parse: overdrive halo), KZ.audio.play (parse:
// overdrive pitch), KZ.audio.music (parse: the drone stops), KZ.ui.drawHud (ready: the
// gauge through KZ.ui.hudGauge).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const low = () => (fn(KZ.fxQuiet) ? KZ.fxQuiet() : false);
  const sfx = KZ.playSound;
  const realPlay = () => !(G.bot && G.bot.active) && !G.netGuest && !G.stepping;
  const bump = (k) => {
    if (KZ.profile && fn(KZ.profile.bump)) KZ.profile.bump(k);
  };

  let now = 0; // the dash's own clock: seconds of play steps
  const D = (KZ.dash = {
    DUR: 0.14,
    INV: 0.24,
    CD: 1.0,
    SPEED: 1650,
    EXIT: 320,
    AB_DUR: 1.5,
    AB_CD: 0.65,
    OD_T: 6,
    OD_RATE: 1.5,
    GRAZE: 0.035,
    DODGE: 0.1,
    BAND: 24,
    BUFFER: 0.15,
    req: { p1: -1e9, p2: -1e9 },
    now: () => now,
  });
  const GHOSTS = 7;

  function fields(p) {
    Object.assign(p, {
      dashT: 0,
      dashT0: 0,
      dashInv: 0,
      dashCD: 0,
      dashCD0: 0,
      dashU: { x: 0, y: -1 },
      dashN: 0,
      od: 0,
      odT: 0,
    });
    p.ghosts = [];
    for (let i = 0; i < GHOSTS; i++) p.ghosts.push({ x: 0, y: 0, a: 0, o: 0, t: 0 });
    p.ghostI = 0;
    p.dashStep = 0;
    return p;
  }
  KZ.wrap(
    'newPlayer',
    'dash',
    (prev) =>
      function (...a) {
        return fields(prev.apply(this, a));
      },
  );
  for (const s of [G.p, G.p2]) if (s && s.dashCD === undefined) fields(s);

  KZ.dashK = function (ship) {
    const ab = !!KZ.loadOf(ship).aura;
    return { dur: ab ? D.AB_DUR : 1, cd: ab ? D.AB_CD : 1 };
  };
  const shipsOf = () => [G.p, G.p2].filter((s) => s && (s === G.p || s.on));

  // ---------------------------------------------------------------- starting a dash
  function direction(ship, who) {
    let dx = ship.vx || 0,
      dy = ship.vy || 0;
    const I = KZ.input || {};
    if (who === 'p1') {
      if (G.bot && G.bot.active) {
        dx = G.bot.tx - ship.x;
        dy = G.bot.ty - ship.y;
      } else if (fn(KZ.touchTarget) && KZ.touchTarget()) {
        const t = KZ.touchTarget();
        dx = t[0] - ship.x;
        dy = t[1] - ship.y;
      } else if (I.usingMouse && !I.touch) {
        const m = fn(KZ.camToWorld) ? KZ.camToWorld(I.mx, I.my) : [I.mx, I.my];
        if (Math.hypot(m[0] - ship.x, m[1] - ship.y) > 30) {
          dx = m[0] - ship.x;
          dy = m[1] - ship.y;
        }
      }
    }
    const len = Math.hypot(dx, dy);
    return len < 20 ? { x: 0, y: -1 } : { x: dx / len, y: dy / len };
  }
  KZ.dashGo = function (ship, ux, uy) {
    if (ship.dashCD === undefined) fields(ship);
    const k = KZ.dashK(ship);
    ship.dashT = ship.dashT0 = D.DUR * k.dur;
    ship.dashInv = D.INV;
    ship.dashCD = ship.dashCD0 = D.CD * k.cd;
    ship.dashU = { x: ux, y: uy };
    ship.dashV0 = { x: ship.vx || 0, y: ship.vy || 0 };
    ship.dashN = (ship.dashN || 0) + 1;
    ship.dashStep = 0;
    for (const g of ship.ghosts) g.o = 0;
  };
  KZ.dashStart = function (ship, who, remote) {
    if (!ship || ship.dead) return false;
    if (ship.dashCD === undefined) fields(ship);
    if (ship.dashCD > 0) return false;
    const u = remote ? { x: 1, y: 0 } : direction(ship, who);
    KZ.dashGo(ship, u.x, u.y);
    if (G.shake < 2.2) G.shake = 2.2;
    sfx('dash', 0.05);
    if (KZ.fx && fn(KZ.fx.ring)) KZ.fx.ring(ship.x - 10 * u.x, ship.y - 10 * u.y, 26, '#7fe3ff', 0.22);
    if (fn(KZ.camKick) && !KZ.pvOn) KZ.camKick(4 * u.x, 3 * u.y);
    if (ship === G.p && realPlay()) bump('dashes');
    return true;
  };
  // The partner dashed on their own screen: the host applies it only when this ship's
  // cool-down allows it (a request may wait 0.15 s for it to end), with the invulnerability
  // and a shortened trail, never as a free invulnerability per message.
  KZ.dashRemote = function (ship) {
    if (!ship || ship.dead) return false;
    if (ship.dashCD === undefined) fields(ship);
    if (ship.dashCD > 0) {
      if (ship.dashCD <= D.BUFFER) ship.dashAsk = now;
      return false;
    }
    ship.dashAsk = -1e9;
    const k = KZ.dashK(ship);
    ship.dashInv = D.INV;
    ship.dashCD = ship.dashCD0 = D.CD * k.cd;
    ship.dashTrail = 0.8 * D.DUR * k.dur;
    ship.dashN = (ship.dashN || 0) + 1;
    sfx('dash', 0.05, 0.9);
    return true;
  };

  // ---------------------------------------------------------------- requests
  D.request = function (who) {
    if (G.state !== 'play') return;
    D.req[who] = now;
  };
  const fresh = (t) => now - t <= D.BUFFER + 1e-9;
  function serve() {
    if (fresh(D.req.p1) && KZ.dashStart(G.p, 'p1')) D.req.p1 = -1e9;
    const q = G.p2;
    if (q && q.on && !q.remote && fresh(D.req.p2) && KZ.dashStart(q, 'p2')) D.req.p2 = -1e9;
    if (q && q.on && q.remote && fresh(q.dashAsk === undefined ? -1e9 : q.dashAsk)) KZ.dashRemote(q);
  }
  if (typeof window.addEventListener === 'function')
    window.addEventListener('keydown', (e) => {
      if (e.repeat || String(e.key || '').toLowerCase() !== 'shift' || G.state !== 'play') return;
      const two = G.p2 && G.p2.on && !G.p2.remote && (e.code === 'ShiftRight' || e.location === 2);
      D.request(two ? 'p2' : 'p1');
    });
  let padPrev = false;
  function readPad() {
    let on = false;
    try {
      const list = navigator.getGamepads ? navigator.getGamepads() : [];
      for (const p of list || [])
        if (p && p.connected !== false) {
          on = !!((p.buttons[4] && p.buttons[4].pressed) || (p.buttons[5] && p.buttons[5].pressed));
          break;
        }
    } catch (e) {
      on = false;
    }
    if (on && !padPrev) D.request('p1');
    padPrev = on;
  }

  // The autopilot dashes out of a projectile's way when one is about to touch its ship.
  function botDash(p) {
    if (!(G.bot && G.bot.active) || p.dead || p.dashCD > 0 || p.inv > 0) return;
    for (const b of G.eb) {
      if (b.dead) continue;
      const fx = b.x + b.vx * 0.1,
        fy = b.y + b.vy * 0.1;
      if (Math.hypot(fx - p.x, fy - p.y) < 0.5 * p.r + (b.r || 6) + 4) {
        const len = Math.hypot(b.vx, b.vy) || 1;
        let nx = -b.vy / len,
          ny = b.vx / len;
        if (nx * (p.x - b.x) + ny * (p.y - b.y) < 0) {
          nx = -nx;
          ny = -ny;
        }
        G.bot.tx = clamp(p.x + 140 * nx, 40, KZ.W - 80);
        G.bot.ty = clamp(p.y + 140 * ny, 50, KZ.H - 40);
        KZ.dashStart(p, 'p1');
        return;
      }
    }
  }

  // ---------------------------------------------------------------- each step
  KZ.dashMove = function (ship, dt) {
    if (ship.dashCD === undefined) fields(ship);
    ship.dashCD = Math.max(0, ship.dashCD - dt);
    ship.dashInv = Math.max(0, ship.dashInv - dt);
    if (ship.dashTrail > 0) ship.dashTrail = Math.max(0, ship.dashTrail - dt);
    for (const g of ship.ghosts) if (g.o > 0) g.o = Math.max(0, g.o - 2.4 * dt);
    for (const g of ship.ghosts) g.t += dt;
    if (!(ship.dashT > 0)) return;
    const k = ship.dashT / ship.dashT0;
    const v = D.SPEED * (0.3 + 0.7 * k * Math.sqrt(k));
    ship.x = clamp(ship.x + ship.dashU.x * v * dt, 30, KZ.W - 60);
    ship.y = clamp(ship.y + ship.dashU.y * v * dt, 40, KZ.H - 24);
    if (ship.dashStep++ % 2 === 0) {
      const g = ship.ghosts[ship.ghostI++ % GHOSTS];
      Object.assign(g, { x: ship.x, y: ship.y, a: ship.tilt || 0, o: 0.5, t: 0 });
    }
    ship.dashT -= dt;
    if (ship.dashT <= 0) {
      ship.dashT = 0;
      const v0 = ship.dashV0 || { x: 0, y: 0 };
      ship.vx = D.EXIT * ship.dashU.x + 0.3 * v0.x;
      ship.vy = D.EXIT * ship.dashU.y + 0.3 * v0.y;
    }
  };

  D.overdrive = function (ship) {
    ship.od = 0;
    ship.odT = D.OD_T;
    drone(true);
    if (G.shake < 8) G.shake = 8;
    const ann = KZ.announcer && fn(KZ.announcer.say) ? KZ.announcer : null;
    if (ann) ann.say('SURRÉGIME !', '#7fe3ff', 'cadence × 1,5 pendant 6 s');
    else if (KZ.ui && fn(KZ.ui.banner)) KZ.ui.banner('SURRÉGIME !', '#7fe3ff', 1.8, 'cadence × 1,5 pendant 6 s');
    if (ship === G.p && realPlay()) bump('overdrives');
  };
  D.gain = function (ship, v) {
    if (!ship || ship.odT > 0) return;
    ship.od = Math.min(1, (ship.od || 0) + v);
    if (ship.od >= 1) D.overdrive(ship);
  };

  let grazeTxt = -9;
  function grazes(ship, bit) {
    const touch = !!(KZ.input && KZ.input.touch);
    const hr = ship.r * 0.5 * (touch ? 0.42 : 1);
    for (const b of G.eb) {
      if (b.dead || (b.gz & bit) !== 0) continue;
      const near = hr + (b.r || 6);
      const d = Math.hypot(b.x - ship.x, b.y - ship.y);
      if (d <= near || d > near + D.BAND) continue;
      b.gz = (b.gz || 0) | bit;
      D.gain(ship, D.GRAZE);
      if (fn(KZ.pushFx)) KZ.pushFx('spark', (b.x + ship.x) / 2, (b.y + ship.y) / 2, 0, -40, 0.25, 3, '#d6f6ff');
      sfx('graze', 0.03, 1 + 0.12 * Math.random());
      if (now - grazeTxt >= 0.45) {
        grazeTxt = now;
        const t = KZ.fx.text(ship.x, ship.y - 30, 'FRÔLÉ', '#d6f6ff', 13);
        if (t) t.life = 0.5;
      }
      if (ship === G.p && realPlay()) bump('grazes');
    }
  }

  KZ.wrap(
    'updatePlayer',
    'dash',
    (prev) =>
      function (dt, ...a) {
        const play = G.state === 'play';
        const ships = shipsOf();
        if (play) {
          now += dt;
          readPad();
          serve();
          botDash(G.p);
        }
        const before = ships.map((s) => [s.fireT, s.fireT2]);
        const r = prev.call(this, dt, ...a);
        ships.forEach((s, i) => {
          KZ.dashMove(s, dt);
          if (s.odT > 0) {
            // A shot fired in this step while in overdrive: its reload is divided by 1.5.
            if (s.fireT > before[i][0]) s.fireT /= D.OD_RATE;
            if (s.fireT2 > before[i][1]) s.fireT2 /= D.OD_RATE;
            s.odT = Math.max(0, s.odT - dt);
          }
        });
        if (!ships.some((s) => s.odT > 0)) drone(false);
        if (play && !G.netGuest) ships.forEach((s, i) => !s.dead && grazes(s, 1 << i));
        return r;
      },
  );

  let dodgeTxt = -9;
  KZ.wrap(
    'hurtPlayer',
    'dash',
    (prev) =>
      function (dmg, src, ship, ...a) {
        const s = ship || G.p;
        if (s && !s.dead && s.dashInv > 0) {
          if (now - dodgeTxt >= 0.12) {
            dodgeTxt = now;
            const t = KZ.fx.text(s.x, s.y - 34, 'ESQUIVÉ', '#7fe3ff', 20);
            if (t) {
              t.big = true;
              t.life = 0.7;
            }
            sfx('graze', 0.05, 1.4);
          }
          if (!G.netGuest) D.gain(s, D.DODGE);
          return false;
        }
        return prev.call(this, dmg, src, ship, ...a);
      },
  );

  // ---------------------------------------------------------------- drawing
  function silhouette(c, p, col, alpha, scale) {
    const w = p.w * scale,
      h = w * 0.42;
    c.globalAlpha = alpha;
    c.fillStyle = col;
    c.beginPath();
    c.moveTo(w * 0.5, 0);
    c.quadraticCurveTo(w * 0.1, -h * 0.55, -w * 0.5, -h * 0.4);
    c.lineTo(-w * 0.42, 0);
    c.lineTo(-w * 0.5, h * 0.4);
    c.quadraticCurveTo(w * 0.1, h * 0.55, w * 0.5, 0);
    c.fill();
  }
  KZ.wrap(
    'drawShip',
    'dash',
    (prev) =>
      function (p, ...a) {
        if (!p || p.dead || p.dashCD === undefined) return prev.call(this, p, ...a);
        const c = KZ.ctx;
        c.save();
        for (const g of p.ghosts) {
          if (!(g.o > 0)) continue;
          c.save();
          c.translate(g.x, g.y);
          c.rotate(g.a);
          silhouette(c, p, '#2ec4d9', g.o * Math.min(1, g.t / 0.045), 0.9 + 0.2 * g.o);
          c.restore();
        }
        if (p.dashT > 0 || p.dashTrail > 0) {
          c.globalAlpha = 0.7;
          c.strokeStyle = '#d6f6ff';
          c.lineWidth = 2;
          const u = p.dashT > 0 ? p.dashU : { x: 1, y: 0 };
          for (let i = -1; i <= 1; i++) {
            const ox = -u.y * i * 9,
              oy = u.x * i * 9;
            c.beginPath();
            c.moveTo(p.x - u.x * 30 + ox, p.y - u.y * 30 + oy);
            c.lineTo(p.x - u.x * (70 + 12 * (1 - Math.abs(i))) + ox, p.y - u.y * (70 + 12 * (1 - Math.abs(i))) + oy);
            c.stroke();
          }
        }
        if (p.odT > 0 && !low()) {
          c.globalCompositeOperation = 'lighter';
          const r = 0.85 * p.w * (1 + 0.06 * Math.sin((G.clock || 0) * 10));
          const g = c.createRadialGradient(p.x, p.y, 0, p.x, p.y, r);
          g.addColorStop(0, 'rgba(127,227,255,0.35)');
          g.addColorStop(1, 'rgba(127,227,255,0)');
          c.globalAlpha = 1;
          c.fillStyle = g;
          c.beginPath();
          c.arc(p.x, p.y, r, 0, TAU);
          c.fill();
        }
        c.restore();
        const r = prev.call(this, p, ...a);
        if (p.dashInv > 0) {
          c.save();
          c.translate(p.x, p.y);
          c.rotate(p.tilt || 0);
          silhouette(c, p, '#d6f6ff', 0.3 * Math.min(1, p.dashInv / 0.12), 1);
          c.restore();
        }
        return r;
      },
  );
  KZ.wrap(
    'drawBullets',
    'dash',
    (prev) =>
      function (...a) {
        if (!low() && shipsOf().some((s) => s.odT > 0)) {
          const c = KZ.ctx;
          c.save();
          c.globalCompositeOperation = 'lighter';
          c.globalAlpha = 0.3;
          c.fillStyle = '#7fe3ff';
          for (const b of G.pb) {
            if (b.dead) continue;
            c.beginPath();
            c.arc(b.x, b.y, (b.r || 4) + 4, 0, TAU);
            c.fill();
          }
          c.restore();
        }
        return prev.apply(this, a);
      },
  );

  // ---------------------------------------------------------------- HUD
  const gaugeState = (s) => ({
    on: s.odT > 0,
    f: s.odT > 0 ? s.odT / D.OD_T : s.od || 0,
    ready: !(s.dashCD > 0),
    k: s.dashCD0 > 0 ? 1 - s.dashCD / s.dashCD0 : 1,
  });
  KZ.wrap(
    'ui.drawHud',
    'dash',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (G.state === 'play' && KZ.ui && fn(KZ.ui.hudGauge) && G.p && G.p.dashCD !== undefined) {
          const coop = !!(G.p2 && G.p2.on);
          KZ.ui.hudGauge(G.p, 18, coop ? 64 : 62, 150, true, gaugeState(G.p));
          if (coop && G.p2.dashCD !== undefined) KZ.ui.hudGauge(G.p2, 18, 124, 130, false, gaugeState(G.p2));
        }
        return r;
      },
    'ready',
  );

  // ---------------------------------------------------------------- sounds
  const OD_SOUNDS = new Set(['shoot', 'heavy', 'zap', 'rail']);
  if (KZ.audio)
    KZ.wrap(
      'audio.play',
      'dash',
      (prev) =>
        function (name, gap, pitch, ...a) {
          if (OD_SOUNDS.has(name) && G.p && G.p.odT > 0) pitch = 1.14 + (Math.random() * 2 - 1) * 0.04;
          return prev.call(this, name, gap, pitch, ...a);
        },
    );
  if (KZ.audio)
    KZ.wrap(
      'audio.music',
      'dash',
      (prev) =>
        function (name, ...a) {
          if (name !== 'boss' && !(G.p && G.p.odT > 0)) drone(false);
          return prev.call(this, name, ...a);
        },
    );
  let bus = null,
    held = null;
  function out() {
    const A = KZ.audio && fn(KZ.audio.internals) ? KZ.audio.internals() : null;
    if (!A || !A.ctx || !A.master) return null;
    if (!bus || bus.context !== A.ctx) {
      bus = A.ctx.createGain();
      bus.connect(A.master);
    }
    const v = KZ.opts && fn(KZ.opts.get) ? KZ.opts.get('sfx') : 1;
    bus.gain.value = 0.9 * (typeof v === 'number' ? clamp(v, 0, 1) : 1);
    return A.ctx;
  }
  function drone(on) {
    if (KZ.pvOn) return;
    try {
      const ac = out();
      if (!ac) return;
      if (on && !held) {
        if (KZ.audio.sample) KZ.audio.sample('overdrive', 1);
        const t = ac.currentTime;
        const g = ac.createGain(),
          lp = ac.createBiquadFilter();
        lp.type = 'lowpass';
        lp.Q.value = 6;
        lp.frequency.setValueAtTime(220, t);
        lp.frequency.exponentialRampToValueAtTime(1500, t + 4.8);
        g.gain.setValueAtTime(0.0001, t);
        g.gain.linearRampToValueAtTime(0.09, t + 0.25);
        const o1 = ac.createOscillator(),
          o2 = ac.createOscillator();
        o1.type = 'sawtooth';
        o1.frequency.value = 55;
        o2.type = 'square';
        o2.frequency.value = 82.4;
        o1.connect(lp);
        o2.connect(lp);
        lp.connect(g);
        g.connect(bus);
        o1.start(t);
        o2.start(t);
        held = { g, o: [o1, o2] };
      } else if (!on && held) {
        const t = ac.currentTime;
        held.g.gain.cancelScheduledValues(t);
        held.g.gain.setValueAtTime(held.g.gain.value || 0.09, t);
        held.g.gain.linearRampToValueAtTime(0.0001, t + 0.5);
        for (const o of held.o) o.stop(t + 0.55);
        held = null;
      }
    } catch (e) {
      held = null;
    }
  }
  if (KZ.audio && KZ.audio.RECIPES) {
    const R = KZ.audio.RECIPES;
    const layer = (f) => () => {
      try {
        const ac = out();
        if (ac) f(ac);
      } catch (e) {
        /* a sound never breaks a frame */
      }
    };
    R.dash = layer((ac) => {
      const t = ac.currentTime,
        s = ac.createBufferSource(),
        fl = ac.createBiquadFilter(),
        g = ac.createGain();
      const n = Math.floor(ac.sampleRate * 0.3);
      const buf = ac.createBuffer(1, n, ac.sampleRate);
      const d = buf.getChannelData(0);
      for (let i = 0; i < n; i++) d[i] = Math.random() * 2 - 1;
      s.buffer = buf;
      fl.type = 'bandpass';
      fl.Q.value = 1.4;
      fl.frequency.setValueAtTime(700, t);
      fl.frequency.exponentialRampToValueAtTime(3800, t + 0.16);
      g.gain.setValueAtTime(0.0001, t);
      g.gain.linearRampToValueAtTime(0.32, t + 0.03);
      g.gain.exponentialRampToValueAtTime(0.001, t + 0.24);
      s.connect(fl);
      fl.connect(g);
      g.connect(bus);
      s.start(t);
      s.stop(t + 0.26);
    });
    R.graze = layer((ac) => {
      const t = ac.currentTime,
        k = Math.random(),
        o = ac.createOscillator(),
        g = ac.createGain();
      o.type = 'triangle';
      o.frequency.setValueAtTime(1500 + 700 * k, t);
      o.frequency.exponentialRampToValueAtTime(2600 + 900 * k, t + 0.05);
      g.gain.setValueAtTime(0.07, t);
      g.gain.exponentialRampToValueAtTime(0.001, t + 0.05);
      o.connect(g);
      g.connect(bus);
      o.start(t);
      o.stop(t + 0.07);
    });
  }
})();
