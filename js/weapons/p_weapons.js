// p_weapons: the guild arsenal — eight guns, each with its own firing, projectiles,
// per-frame behaviour, drawing, on-hit reaction, per-slot state, mount read-out,
// synthesised sounds and pictures — plus the autopilot's gun purchases.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const IMPL = (KZ.WEAPON_IMPL = KZ.WEAPON_IMPL || {});

  const C = {
    navy: '#0a1424',
    cyan: '#2ec4d9',
    ice: '#7fe3ff',
    white: '#d6f6ff',
    blue: '#4aa3e8',
    deep: '#1f4f8f',
    steel: 'rgb(127,155,191)',
    pale: '#eafcff',
    violet: 'rgb(160,132,255)',
    gold: 'rgb(255,206,96)',
    puff: '#9fb4cc',
  };
  const GUILD = ['petoire', 'p_pulse', 'p_vent', 'p_arc', 'p_flak', 'p_mine', 'p_gauss', 'p_mark'];
  KZ.P_READY = GUILD.slice(1);

  // The listed catalogue holds only guild guns, by price; anything else appended by an
  // older gun family joins the retired arsenal.
  if (Array.isArray(KZ.WEAPONS) && !Object.isFrozen(KZ.WEAPONS)) {
    const old = Array.isArray(KZ.OLD_WEAPONS) && !Object.isFrozen(KZ.OLD_WEAPONS) ? KZ.OLD_WEAPONS : null;
    for (let i = KZ.WEAPONS.length - 1; i >= 0; i--) {
      const w = KZ.WEAPONS[i];
      if (w && GUILD.includes(w.id)) continue;
      KZ.WEAPONS.splice(i, 1);
      if (old && w && !old.some((o) => o.id === w.id)) old.push(w);
    }
    KZ.WEAPONS.sort((a, b) => a.price - b.price);
  }

  KZ.P_CAPTIONS = {
    petoire: 'RAFALE DE 3 · LA 3e TRAVERSE',
    p_pulse: 'CHAQUE TOUCHE ACCÉLÈRE · CHAQUE RATÉ RALENTIT',
    p_vent: '3,6 s DE TIR → PURGE GLACÉE DEVANT TOI',
    p_arc: 'SAUTE DE MONSTRE EN MONSTRE · PORTÉE 330 px',
    p_flak: "ÉCLATE À 250 px · TROP PRÈS : NE S'OUVRE PAS",
    p_mine: 'LES MINES SAUTENT QUAND UN MONSTRE PASSE',
    p_gauss: "NE TIRE QUE DANS L'AXE · TRAVERSE LA FILE",
    p_mark: "3 REPÈRES → 3 RAILS, OÙ QU'ILS SOIENT",
  };

  // ---------------------------------------------------------------- shared kit
  const pv = () => !!KZ.pvOn;
  const low = () => !!(KZ.lowFx || (KZ.opts && KZ.opts.get && KZ.opts.get('quality') === 'low'));
  const calm = () => !!(KZ.opts && KZ.opts.get && KZ.opts.get('calm'));
  const alive = (e) => e && !e.dead && !e.ghost && !e.buried;
  const bossLive = () => {
    const b = G.boss;
    return b && !b.dead && !(b.hp <= 0) && !b.entering ? b : null;
  };
  const W = () => KZ.W;
  const HGT = () => KZ.H || 540;

  function sound(name, gap, pitch) {
    if (pv() || !KZ.audio || !fn(KZ.audio.play)) return;
    KZ.audio.play('pw_' + name, gap || 0.03, pitch === undefined ? 1 : pitch);
  }
  function light(x, y, r, col, k, life) {
    if (pv() || !KZ.light || !fn(KZ.light.add)) return;
    try {
      KZ.light.add(x, y, r, col, k === undefined ? 1 : k, life === undefined ? 0.12 : life);
    } catch (e) {
      /* lights are optional */
    }
  }
  function shake(v) {
    if (pv()) return;
    if (low()) v *= 0.5;
    if (calm()) v *= 0.4;
    if (G.shake < v) G.shake = v;
  }
  function hitstop(s) {
    if (!pv() && !calm() && fn(KZ.hitstop)) KZ.hitstop(s);
  }
  function kick(p, v) {
    p.vx = (p.vx || 0) - 10 * v;
    if (KZ.feel) KZ.feel.kick = Math.min(9, Math.max(KZ.feel.kick || 0, v));
  }

  // Own effects live in G.fx under the kind 'pw', capped; rails and arcs are never refused.
  let fxCount = 0;
  const fxCap = () => (low() ? 40 : 110);
  function eff(t, x, y, o) {
    if (t !== 'line' && t !== 'arc' && fxCount >= fxCap()) return null;
    fxCount++;
    const f = { k: 'pw', t, x, y, vx: 0, vy: 0, life: 0.2, max: 0.2, sz: 6, rot: 0, col: C.ice, dead: false };
    Object.assign(f, o);
    f.max = f.life;
    G.fx.push(f);
    return f;
  }
  const sparkN = (n) => (low() || calm() ? Math.ceil(n / 2) : n);
  function sparks(x, y, n, a0, spread, sp, col) {
    for (let i = 0; i < sparkN(n); i++) {
      const a = a0 + rand(-spread, spread),
        s = sp * rand(0.7, 1.2);
      eff('spark', x, y, { vx: Math.cos(a) * s, vy: Math.sin(a) * s, life: rand(0.12, 0.26), col: col || C.pale });
    }
  }
  function star(x, y, s, col) {
    return eff('star', x, y, { sz: s, life: 0.09 + 0.002 * s, col: col || C.pale });
  }
  function ring(x, y, R, life, col) {
    return eff('ring', x, y, { sz: R, life: life || 0.14, col: col || C.ice });
  }
  function puff(x, y, r0, r1, life, col, vx, vy) {
    return eff('puff', x, y, { r0, r1, sz: r1, life: life || 0.3, col: col || C.puff, vx: vx || 0, vy: vy || 0 });
  }
  function steam(x, y, r0, r1, life, vx, vy) {
    return eff('steam', x, y, { r0, r1, sz: r1, life: life || 0.45, col: C.white, vx: vx || 0, vy: vy || 0 });
  }
  function glow(x, y, r, col, life) {
    return eff('glow', x, y, { sz: r, life: life || 0.12, col });
  }
  function line(x0, y0, x1, y1, w, life, col) {
    return eff('line', x0, y0, { x1, y1, sz: w, life, col: col || C.ice });
  }
  function boltPts(x0, y0, x1, y1, segs) {
    const len = Math.hypot(x1 - x0, y1 - y0) || 1,
      nx = -(y1 - y0) / len,
      ny = (x1 - x0) / len,
      dev = Math.min(16, 0.13 * len);
    const pts = [x0, y0];
    for (let i = 1; i < segs; i++) {
      const u = i / segs,
        d = rand(-dev, dev);
      pts.push(x0 + (x1 - x0) * u + nx * d, y0 + (y1 - y0) * u + ny * d);
    }
    pts.push(x1, y1);
    return pts;
  }
  function arc(pts, life) {
    return eff('arc', pts[0], pts[1], { pts, life: life || 0.11 });
  }
  function flash(x, y, size) {
    return eff('mf', x + 2, y, { sz: size, life: 0.075 + 0.0013 * size, col: C.pale });
  }

  // What the generic shot left: the brown puff and the shot-feel flash; then a cold muzzle.
  function clearGeneric() {
    const fx = G.fx;
    for (let i = fx.length - 1; i >= Math.max(0, fx.length - 4); i--) {
      const f = fx[i];
      if (f.k === 'puff' && f.col === '#8a6a52' && f.life === f.max) {
        fx.splice(i, 1);
        break;
      }
    }
    if (KZ.feel) KZ.feel.mf = null;
  }
  function muzzle(x, y, size, puffs) {
    flash(x, y, size);
    glow(x + 4, y, size * 0.9, C.ice, 0.08);
    for (let i = 0; i < (puffs || 0); i++)
      puff(x + 4 + i * 3, y + rand(-2, 2), 2 + 0.05 * size, 6 + 0.25 * size, 0.28, C.puff, rand(20, 50), rand(-14, 6));
  }
  function impact(x, y, s, col) {
    star(x, y, s);
    ring(x, y, 6 + s / 2, 0.14, C.ice);
    sparks(x, y, s > 20 ? 5 : 2, Math.PI, 1.1, 160 + 4 * s, C.pale);
    light(x, y, 40 + 2 * s, col || 'ice', 0.8, 0.1);
  }
  function bossSplash(x, y, R, dmg) {
    if (fn(KZ.bossSplash)) KZ.bossSplash(x, y, R, dmg);
  }
  function bossPoint(x, y, r) {
    return fn(KZ.bossPointHit) ? !!KZ.bossPointHit(x, y, r) : false;
  }
  const state = (p, id, init) => KZ.gunState(p, id, init);
  const cadence = (p, w, frames) => KZ.frameCadence(p, w, frames);
  const srcScale = (b) => (b && b.k0 ? b.dmg / b.k0 : 1);
  // A bullet a gun spawns from another copies the gun-effect tags of its parent.
  function child(parent, o) {
    const b = Object.assign(
      {
        r: 4,
        kind: 'bolt',
        pierce: 1,
        hit: null,
        life: 1.4,
        bounce: 0,
        rot: 0,
        age: 0,
        near: false,
        fx: null,
        noHit: false,
        grav: 0,
        dead: false,
      },
      o,
    );
    b.max = b.life;
    b.k0 = b.dmg;
    for (const k of ['wid', 'wown', 'am', 'arm2', 'arm3']) if (parent[k] !== undefined) b[k] = parent[k];
    G.pb.push(b);
    return b;
  }
  function shot(x, y, vx, vy, dmg, kind, o) {
    const b = KZ.newShot(x, y, vx, vy, dmg, kind);
    b.r = 4;
    if (o) Object.assign(b, o);
    if (o && o.life) b.max = o.life;
    return b;
  }

  // ---------------------------------------------------------------- per-kind hooks
  const BULLET = {},
    DRAW = {},
    HIT = {},
    BOSSHIT = {},
    TICK = {},
    READOUT = {};

  // ================================================================= Carabine K-1
  IMPL.petoire = function (p, w, x, y) {
    clearGeneric();
    const st = state(p, 'petoire', () => ({ k: 0, last: -9, heavy: 0 }));
    if (st.T - st.last > 0.45) st.k = 0;
    const heavy = st.k === 2;
    shot(x + 6, y, heavy ? 1250 : 1100, heavy ? 0 : rand(-12, 12), w.dmg * (heavy ? 1.5 : 1), heavy ? 'k1h' : 'k1', {
      r: heavy ? 5 : 4,
      pierce: heavy ? 2 : 1,
      life: 1.1,
      fx: heavy ? 'k1h' : 'k1',
    });
    muzzle(x, y, heavy ? 26 : 17, heavy ? 2 : 1);
    if (heavy) sparks(x + 6, y, 3, 0, 0.5, 260, C.pale);
    kick(p, heavy ? 1.6 : 0.8);
    shake(heavy ? 1.4 : 0.4);
    if (heavy) sound('k1h', 0.045);
    else sound('k1', 0.045, 1 + 0.06 * st.k);
    light(x + 8, y, heavy ? 70 : 48, 'ice', heavy ? 0.9 : 0.6, 0.07);
    cadence(p, w, heavy ? 18 : 6);
    st.last = st.T;
    st.heavy = heavy ? 1 : 0;
    st.k = (st.k + 1) % 3;
  };
  HIT.k1 = HIT.k1h = (b) => impact(b.x, b.y, b.kind === 'k1h' ? 22 : 13);
  BOSSHIT.k1 = BOSSHIT.k1h = HIT.k1;
  DRAW.k1 = (c, b) => slug(c, b, 15, 5, C.ice, C.pale, C.ice);
  DRAW.k1h = (c, b) => {
    glowAt(c, b.x, b.y, 12, C.ice);
    slug(c, b, 22, 7, C.cyan, C.pale, C.white);
  };
  READOUT.petoire = (c, p, st, m) => {
    const left = st.T - st.last > 0.45 ? 3 : 3 - st.k;
    pips(c, m.x - 8, m.y - 12, 3, left, C.ice, 4);
  };

  // ================================================================= Fusil Métronome
  const PULSE_FRAMES = [12, 10, 9, 8, 7, 6];
  IMPL.p_pulse = function (p, w, x, y) {
    clearGeneric();
    const st = state(p, 'p_pulse', () => ({ s: 0, glow: 0 }));
    const u = st.s / 5;
    shot(x + 6, y, 1300, 0, w.dmg, 'pulse', { r: 4.5, life: 1, st, u, fx: 'pulse', counted: false });
    muzzle(x, y, 14 + 8 * u, 1);
    kick(p, 0.5);
    sound('pulse', 0.03, 1 + 0.45 * u);
    light(x + 8, y, 50 + 30 * u, u > 0.6 ? 'cyanw' : 'cyan', 0.7, 0.07);
    cadence(p, w, PULSE_FRAMES[clamp(st.s, 0, 5)]);
  };
  function pulseCount(b) {
    if (b.counted) return;
    b.counted = true;
    b.st.s = Math.min(5, b.st.s + 1);
    b.st.glow = 1;
  }
  HIT.pulse = (b) => {
    pulseCount(b);
    impact(b.x, b.y, 12 + 6 * b.u);
  };
  BOSSHIT.pulse = HIT.pulse;
  BULLET.pulse = (b) => {
    if (b.counted) return;
    if (b.x > W() + 6 || b.y < -10 || b.y > HGT() + 10 || b.life <= 0.02) {
      b.counted = true;
      b.dead = true;
      b.st.s = Math.max(0, b.st.s - 1);
      sound('pulseMiss', 0.1);
    }
  };
  DRAW.pulse = (c, b) => {
    const u = b.u,
      col = u <= 0.3 ? C.blue : u <= 0.7 ? C.ice : C.pale;
    if (u > 0.6) glowAt(c, b.x, b.y, 14, C.ice);
    slug(c, b, 17 + 6 * u, 5.2, col, C.pale, C.ice);
  };
  READOUT.p_pulse = (c, p, st, m) => {
    if (st.s >= 5) glowAt(c, m.x - 14, m.y - 12, 14, C.pale);
    pips(c, m.x - 24, m.y - 12, 6, st.s + 1, st.s >= 5 ? C.pale : C.ice, 3.2);
  };
  TICK.p_pulse = (p, st, dt) => {
    st.glow = Math.max(0, st.glow - 4 * dt);
  };

  // ================================================================= Mitrailleuse à ailettes
  const VENT = { heat: 1 / 36, purgeFrames: 54, R: 260, half: 0.56, dmg: 45, shove: 70 };
  IMPL.p_vent = function (p, w, x, y) {
    clearGeneric();
    const st = state(p, 'p_vent', () => ({ h: 0, purge: 0, hold: 0, n: 0 }));
    if (st.purge > 0) {
      cadence(p, w, 2);
      return;
    }
    st.n++;
    shot(x + 6, y + rand(-2, 2), 1050, rand(-40, 40), w.dmg, 'vent', { r: 4, life: 1.1, fx: 'vent' });
    if (st.n % 2) muzzle(x, y, 13, 1);
    else flash(x, y, 11);
    kick(p, 0.35);
    sound('fin', 0.03, 1 + 0.25 * st.h);
    light(x + 8, y, 46, 'ice', 0.55, 0.06);
    st.h = Math.min(1, st.h + VENT.heat);
    st.hold = 0.12;
    if (st.h >= 1 - 1e-9) {
      st.h = 1;
      st.purge = VENT.purgeFrames / 60;
      cadence(p, w, VENT.purgeFrames);
      purge(p, x, y);
    } else cadence(p, w, 6);
  };
  function purge(p, x, y) {
    const dmg = VENT.dmg * (G.dmgMul || 1);
    const list = G.enemies;
    for (let i = 0; i < list.length; i++) {
      const e = list[i];
      if (!alive(e)) continue;
      const rad = e.rad || 0,
        dx = e.x - x,
        dy = e.y - y,
        d = Math.hypot(dx, dy);
      if (d > VENT.R + rad || dx < -rad) continue;
      if (Math.abs(Math.atan2(dy, Math.max(1, dx))) > VENT.half + Math.atan(rad / Math.max(20, d))) continue;
      KZ.damageEnemy(e, dmg, e.x - rad * 0.5, e.y, true);
      sparks(e.x - rad * 0.5, e.y, 3, 0, 0.8, 200, C.pale);
      if (!e.dead && !e.boss && !(e.d && e.d.ground) && e.w < 130) e.x += VENT.shove * (1 - (0.5 * d) / (VENT.R + rad));
    }
    if (bossLive()) {
      for (const [dist, r] of [
        [91, 61],
        [182, 82],
        [260, 100],
      ]) {
        if (bossPoint(x + dist, y, r)) {
          bossSplash(x + dist, y, r, dmg);
          break;
        }
      }
    }
    const n = low() ? 7 : 15;
    for (let i = 0; i < n; i++) {
      const a = rand(-VENT.half, VENT.half),
        s = rand(260, 520);
      steam(x + 6, y, 6, rand(18, 30), rand(0.35, 0.6), Math.cos(a) * s, Math.sin(a) * s);
    }
    ring(x + 10, y, 60, 0.22, C.pale);
    flash(x, y, 40);
    light(x + 120, y, 220, 'ice', 1, 0.3);
    kick(p, 3);
    shake(4);
    hitstop(0.02);
    sound('purge', 0.3);
  }
  TICK.p_vent = (p, st, dt, m) => {
    if (st.purge > 0) {
      st.purge -= dt;
      if (!low() && m && Math.random() < 22 * dt) steam(m.x - 10, m.y - 6, 3, 12, 0.5, rand(-30, 10), rand(-60, -20));
      // (a hair of float error must not cost the gun two more frames)
      if (st.purge <= 1e-6) {
        st.purge = 0;
        st.h = 0;
        sound('purgeOver', 0.1);
      }
      return;
    }
    if (st.hold > 0) st.hold -= dt;
    else st.h = Math.max(0, st.h - 0.5 * dt);
  };
  HIT.vent = (b) => {
    impact(b.x, b.y, 10);
    steam(b.x, b.y, 2, 8, 0.3, rand(-20, 20), rand(-40, -10));
  };
  BOSSHIT.vent = HIT.vent;
  DRAW.vent = (c, b) => {
    const sp = Math.hypot(b.vx, b.vy) || 1,
      ux = b.vx / sp,
      uy = b.vy / sp;
    c.lineCap = 'round';
    c.globalAlpha = 0.35;
    strokeLine(c, b.x - ux * 22, b.y - uy * 22, b.x, b.y, 3, C.ice);
    c.globalAlpha = 1;
    strokeLine(c, b.x - ux * 10, b.y - uy * 10, b.x + ux * 2, b.y + uy * 2, 6, C.navy);
    strokeLine(c, b.x - ux * 10, b.y - uy * 10, b.x + ux * 2, b.y + uy * 2, 4, C.ice);
    strokeLine(c, b.x - ux * 7, b.y - uy * 7, b.x + ux * 1, b.y + uy * 1, 1.6, C.pale);
  };
  READOUT.p_vent = (c, p, st, m) => {
    const v = st.purge > 0 ? st.purge / (VENT.purgeFrames / 60) : st.h;
    const x0 = m.x - 52,
      y0 = m.y - 15;
    if (v > 0.55 || st.purge > 0) glowAt(c, x0 + 23, y0 + 2, 18 + 10 * v, st.purge > 0 ? C.pale : C.ice);
    const blink = v > 0.8 && Math.sin((G.clock || 0) * 30) > 0;
    c.fillStyle = C.navy;
    KZ.roundRect(c, x0 - 1.5, y0 - 1.5, 49, 7, 3);
    c.fill();
    c.fillStyle = st.purge > 0 ? '#ffffff' : blink ? C.pale : C.ice;
    c.fillRect(x0, y0, 46 * clamp(v, 0, 1), 4);
  };

  // ================================================================= Bobine à arc
  const ARC = { reach0: 330, reach: 170, strikes: 4, fall: 0.85 };
  IMPL.p_arc = function (p, w, x, y) {
    clearGeneric();
    state(p, 'p_arc', () => ({ glow: 0 }));
    let dmg = w.dmg * (G.dmgMul || 1);
    let cx = x + 4,
      cy = y;
    const struck = [];
    for (let i = 0; i < ARC.strikes; i++) {
      const reach = i ? ARC.reach : ARC.reach0;
      let best = null,
        bd = Infinity;
      for (const e of G.enemies) {
        if (!alive(e) || struck.includes(e) || e.x - cx < -40) continue;
        const d = Math.hypot(e.x - cx, e.y - cy);
        if (d < reach + (e.rad || 0) && d < bd) {
          bd = d;
          best = e;
        }
      }
      if (best) {
        arc(boltPts(cx, cy, best.x, best.y, i ? 5 : 7));
        if (!low()) arc(boltPts(cx, cy, best.x, best.y, i ? 5 : 7), 0.06);
        KZ.damageEnemy(best, dmg, best.x, best.y, true);
        impact(best.x, best.y, 16 - 2 * i, 'violet');
        glow(best.x, best.y, 26, C.violet, 0.14);
        struck.push(best);
        cx = best.x;
        cy = best.y;
        dmg *= ARC.fall;
        continue;
      }
      const boss = bossLive();
      const part = boss && fn(KZ.bossNearestPart) ? KZ.bossNearestPart(cx, cy, reach) : null;
      if (part) {
        arc(boltPts(cx, cy, part.x, part.y, 7));
        if (fn(KZ.bossDamagePart)) KZ.bossDamagePart(part, dmg, part.x, part.y);
        impact(part.x, part.y, 18, 'violet');
        struck.push(part);
      }
      break;
    }
    if (!struck.length) {
      const ex = x + rand(60, 90),
        ey = y + rand(-18, 18);
      arc(boltPts(x + 4, y, ex, ey, 4), 0.08);
      sound('arcFizzle', 0.05);
    } else sound('arc', 0.05, rand(0.95, 1.05));
    flash(x, y, 14);
    light(x + 6, y, 70, 'violet', 0.9, 0.1);
    kick(p, 0.4);
    shake(0.5);
    cadence(p, w, 15);
  };
  READOUT.p_arc = (c, p, st, m) => {
    const t = p[st.a3 ? 'fireT3' : st.a2 ? 'fireT2' : 'fireT'];
    if (t < 0.07) glowAt(c, m.x - 6, m.y, 8 + 14 * (1 - Math.max(0, t) / 0.07), C.violet);
  };

  // ================================================================= Lance-flak
  const FLAK = { speed: 760, fuse: 250, n: 7, half: 0.32, fspeed: 900, flife: 0.3, mul: 1.8 };
  IMPL.p_flak = function (p, w, x, y) {
    clearGeneric();
    state(p, 'p_flak', () => ({}));
    shot(x + 8, y, FLAK.speed, 0, w.dmg * FLAK.mul, 'flak', {
      r: 6,
      life: 1.2,
      x0: x + 8,
      fd: w.dmg * (G.dmgMul || 1),
      fx: 'flak',
    });
    muzzle(x, y, 24, 2);
    sparks(x + 8, y, 3, 0, 0.4, 240, C.pale);
    kick(p, 2);
    shake(1.4);
    sound('flakShot', 0.05, rand(0.96, 1.04));
    light(x + 10, y, 80, 'gold', 0.8, 0.08);
    cadence(p, w, 38);
  };
  BULLET.flak = (b) => {
    if (b.x - b.x0 < FLAK.fuse) return;
    b.dead = true;
    const fd = b.fd * srcScale(b);
    for (let i = 0; i < FLAK.n; i++) {
      const a = -FLAK.half + (2 * FLAK.half * i) / (FLAK.n - 1) + rand(-0.04, 0.04),
        s = FLAK.fspeed * rand(0.94, 1.06);
      child(b, {
        x: b.x,
        y: b.y,
        vx: Math.cos(a) * s,
        vy: Math.sin(a) * s,
        dmg: fd,
        r: 3.5,
        pierce: 2,
        life: FLAK.flife * rand(0.92, 1.08),
        kind: 'flakf',
        fx: 'flakf',
      });
    }
    star(b.x, b.y, 30, C.pale);
    ring(b.x, b.y, 44, 0.2, C.ice);
    sparks(b.x, b.y, 6, 0, Math.PI, 260, C.pale);
    puff(b.x, b.y, 6, 22, 0.35);
    light(b.x, b.y, 130, 'gold', 1, 0.16);
    shake(1.6);
    sound('flakBurst', 0.04);
  };
  HIT.flak = (b) => {
    impact(b.x, b.y, 12, 'gold');
    sound('flakDud', 0.05);
  };
  BOSSHIT.flak = HIT.flak;
  HIT.flakf = (b) => {
    star(b.x, b.y, 10);
    puff(b.x, b.y, 2, 8, 0.2);
    light(b.x, b.y, 36, 'gold', 0.6, 0.08);
  };
  BOSSHIT.flakf = HIT.flakf;
  DRAW.flak = (c, b) => {
    c.save();
    c.translate(b.x, b.y);
    c.rotate(Math.atan2(b.vy, b.vx));
    c.globalAlpha = 0.5;
    strokeLine(c, -30, 0, -6, 0, 3, C.white);
    c.globalAlpha = 1;
    capsule(c, 18, 10, C.steel);
    c.fillStyle = C.ice;
    c.fillRect(-2, -5, 3, 10);
    c.fillStyle = C.pale;
    c.beginPath();
    c.arc(6, 0, 3.2, 0, TAU);
    c.fill();
    c.restore();
  };
  DRAW.flakf = (c, b) => {
    const sp = Math.hypot(b.vx, b.vy) || 1,
      k = clamp(b.life / b.max, 0, 1);
    c.globalAlpha = k;
    strokeLine(c, b.x - (b.vx / sp) * 10, b.y - (b.vy / sp) * 10, b.x, b.y, 2.4, C.pale);
    c.globalAlpha = 1;
  };
  READOUT.p_flak = (c, p, st, m) => {
    if (pv()) return;
    const x = m.x + FLAK.fuse,
      y = m.y;
    c.globalAlpha = 0.3;
    c.strokeStyle = C.ice;
    c.lineWidth = 2;
    c.beginPath();
    c.moveTo(x - 6, y - 7);
    c.lineTo(x, y);
    c.lineTo(x - 6, y + 7);
    c.stroke();
    c.globalAlpha = 1;
  };

  // ================================================================= Lance-sentinelles
  const MINE = { stop: 250, arm: 0.2, trig: 60, R: 95, life: 7, max: 6, drift: 30 };
  IMPL.p_mine = function (p, w, x, y) {
    clearGeneric();
    const st = state(p, 'p_mine', () => ({ list: [] }));
    const b = shot(x + 6, y, 0, 0, w.dmg, 'mine', {
      r: 8,
      noHit: true,
      life: 99,
      tx: x + 6 + MINE.stop,
      st,
      stopped: false,
      armed: false,
      sT: 0,
      ph: rand(0, TAU),
      spin: 0,
    });
    b.vx = 7 * (b.tx - b.x);
    st.list.push(b);
    KZ.compact(st.list, (m) => !m.dead);
    while (st.list.length > MINE.max) mineBurst(st.list.shift());
    muzzle(x, y, 16, 2);
    kick(p, 1.2);
    shake(0.6);
    sound('mineLaid', 0.05);
    cadence(p, w, 36);
  };
  function mineBurst(b) {
    if (!b || b.dead) return;
    b.dead = true;
    const R = MINE.R * clamp(b.r / 8, 0.8, 1.6);
    for (const e of G.enemies.slice()) {
      if (!alive(e)) continue;
      if (Math.hypot(e.x - b.x, e.y - b.y) < R + (e.rad || 0)) KZ.damageEnemy(e, b.dmg, b.x, b.y, true);
    }
    if (bossLive() && bossPoint(b.x, b.y, R)) bossSplash(b.x, b.y, R, b.dmg);
    star(b.x, b.y, 34, C.pale);
    ring(b.x, b.y, R, 0.24, C.ice);
    ring(b.x, b.y, R * 0.55, 0.18, C.pale);
    sparks(b.x, b.y, 8, 0, Math.PI, 300, C.pale);
    glow(b.x, b.y, R * 0.7, C.ice, 0.2);
    for (let i = 0; i < (low() ? 2 : 4); i++) puff(b.x + rand(-14, 14), b.y + rand(-10, 10), 8, 26, 0.45);
    light(b.x, b.y, R * 1.6, 'ice', 1, 0.22);
    shake(2.4);
    hitstop(0.012);
    sound('mineBurst', 0.05);
  }
  BULLET.mine = (b, dt) => {
    if (!b.stopped) {
      b.spin += 14 * dt;
      let hit = false;
      for (const e of G.enemies)
        if (alive(e) && Math.hypot(e.x - b.x, e.y - b.y) < (e.rad || 0) + 10) {
          hit = true;
          break;
        }
      if (hit || (bossLive() && bossPoint(b.x, b.y, 8))) {
        mineBurst(b);
        return;
      }
      if (Math.abs(b.tx - b.x) <= 3) {
        b.stopped = true;
        b.sT = 0;
      } else {
        b.vx = Math.max(0, 7 * (b.tx - b.x));
        b.vy = 0;
      }
    }
    if (b.stopped) {
      b.sT += dt;
      b.vx = -MINE.drift;
      b.vy = 6 * Math.sin(3 * b.sT + b.ph);
      b.spin += (Math.round(b.spin / (Math.PI / 2)) * (Math.PI / 2) - b.spin) * Math.min(1, 8 * dt);
      if (!b.armed && b.sT >= MINE.arm) {
        b.armed = true;
        ring(b.x, b.y, 14, 0.16, C.ice);
        sound('mineArmed', 0.05);
      }
      if (b.armed) {
        for (const e of G.enemies)
          if (alive(e) && Math.hypot(e.x - b.x, e.y - b.y) < MINE.trig + (e.rad || 0)) {
            mineBurst(b);
            return;
          }
        if (bossLive() && bossPoint(b.x, b.y, 42)) {
          mineBurst(b);
          return;
        }
      }
      if (b.sT >= MINE.life || b.x < -20) mineBurst(b);
    }
    b.life = 99;
  };
  DRAW.mine = (c, b) => {
    const pop = Math.min(1, b.age / 0.07);
    const swell = b.armed ? 1 + 0.22 * Math.max(0, 1 - (b.sT - MINE.arm) / 0.15) : 1;
    const s = (b.r / 8) * pop * swell;
    const sway = b.stopped ? 0.12 * Math.sin(2 * b.sT + b.ph) : 0;
    const blink = Math.sin((b.age || 0) * TAU * (b.armed ? 6 : 2.5)) > 0;
    c.save();
    c.translate(b.x, b.y);
    c.rotate(b.spin + sway);
    c.scale(s, s);
    c.strokeStyle = C.navy;
    c.lineWidth = 3;
    c.lineCap = 'round';
    for (let i = 0; i < 4; i++) {
      const a = (i * Math.PI) / 2;
      c.beginPath();
      c.moveTo(Math.cos(a) * 7, Math.sin(a) * 7);
      c.lineTo(Math.cos(a) * 12, Math.sin(a) * 12);
      c.stroke();
    }
    c.fillStyle = C.deep;
    c.beginPath();
    c.arc(0, 0, 8, 0, TAU);
    c.fill();
    c.lineWidth = 2;
    c.stroke();
    c.restore();
    if (blink) {
      if (b.armed) glowAt(c, b.x, b.y, 14, C.ice);
      c.fillStyle = b.armed ? C.pale : C.ice;
      c.beginPath();
      c.arc(b.x, b.y, 3 * s, 0, TAU);
      c.fill();
    }
  };
  READOUT.p_mine = (c, p, st, m) => {
    let live = 0;
    for (const b of st.list) if (!b.dead) live++;
    pips(c, m.x - 26, m.y - 13, 6, MINE.max - live, C.ice, 3);
    const t = p[st.a3 ? 'fireT3' : st.a2 ? 'fireT2' : 'fireT'];
    if (t < 0.16) {
      c.fillStyle = C.ice;
      c.beginPath();
      c.arc(m.x - 6, m.y, 3 + 3 * (1 - Math.max(0, t) / 0.16), 0, TAU);
      c.fill();
    }
  };

  // ================================================================= Canon Gauss
  const GAUSS = { full: 48, over: 60, k: 0.6, fall: 0.15, floor: 0.4 };
  IMPL.p_gauss = function (p, w, x, y) {
    clearGeneric();
    const st = state(p, 'p_gauss', () => ({ u: 0, over: 0, last: -9, coil: null, ck: 'fireT' }));
    const key = KZ.gunTimerKey();
    const mods = KZ.gunMods(p, w, key);
    st.ck = KZ.gunHomeTimer();
    st.coil = shot(x, y, 0, 0, w.dmg, 'coil', {
      noHit: true,
      life: 99,
      ship: p,
      mz: KZ.muzzle,
      mods,
      st,
      fr: 0,
      full: false,
    });
    p[key] = 30;
    st.noRecoil = true;
    if (KZ.feel) KZ.feel.kick = Math.max(0, (KZ.feel.kick || 0) - 1.6);
  };
  BULLET.coil = (b, dt) => {
    const p = b.ship,
      st = b.st;
    if (!p || p.dead) {
      b.dead = true;
      return;
    }
    const m = b.mz(p);
    b.x = m.x;
    b.y = m.y;
    b.vx = 0;
    b.vy = 0;
    b.life = 99;
    b.fr += 60 * dt * b.mods;
    st.u = Math.min(1, b.fr / GAUSS.full);
    st.over = clamp((b.fr - GAUSS.full) / GAUSS.over, 0, 1);
    if (st.u < 1) return;
    if (!b.full) {
      b.full = true;
      sound('coilCharged', 0.05);
      ring(m.x + 4, m.y, 12, 0.16, C.pale);
    }
    let fire = st.over >= 1;
    if (!fire) {
      for (const e of G.enemies) {
        if (alive(e) && e.x - m.x > 8 && e.x < W() + 20 && Math.abs(e.y - m.y) <= 0.85 * (e.rad || 0) + 4) {
          fire = true;
          break;
        }
      }
    }
    if (!fire && bossLive()) {
      for (let x = m.x + 40; x <= W(); x += 36)
        if (bossPoint(x, m.y, 4)) {
          fire = true;
          break;
        }
    }
    if (fire) gaussFire(b, m);
  };
  function gaussFire(b, m) {
    const p = b.ship,
      st = b.st;
    const factor = 1 + GAUSS.k * st.over,
      dmg = b.dmg * factor;
    const line = G.enemies
      .filter((e) => alive(e) && e.x - m.x > -10 && Math.abs(e.y - m.y) <= (e.rad || 0) + 5)
      .sort((a, c) => a.x - c.x);
    line.forEach((e, n) => {
      const hx = e.x - 0.4 * (e.rad || 0);
      KZ.damageEnemy(e, dmg * Math.max(GAUSS.floor, 1 - GAUSS.fall * n), hx, e.y, true);
      impact(hx, e.y, 20, 'blue');
    });
    if (bossLive() && fn(KZ.bossRayHit))
      KZ.bossRayHit(m.x, m.y, 8, dmg * Math.max(GAUSS.floor, 1 - GAUSS.fall * line.length));
    beam(m.x, m.y, W(), m.y, 7 + 4 * factor, 0.2, C.pale);
    beam(m.x, m.y, W(), m.y, 2.5, 0.32, C.ice);
    flash(m.x, m.y, 34 + 14 * factor);
    ring(m.x + 6, m.y, 30, 0.18, C.pale);
    sparks(m.x + 6, m.y, 5, 0, 0.6, 320, C.pale);
    puff(m.x, m.y - 4, 4, 14, 0.35);
    puff(m.x, m.y + 4, 4, 14, 0.35);
    light(m.x + 200, m.y, 260, 'blue', 1, 0.18);
    b.dead = true;
    st.coil = null;
    st.u = 0;
    st.over = 0;
    st.last = st.T;
    p[st.ck] = 0;
    if (st.ck === 'fireT') {
      p.recoil = 1;
      p.aimV = (p.aimV || 0) - 3;
    }
    kick(p, 2.6 + factor);
    shake(2.6 + factor);
    hitstop(0.022 + 0.012 * factor);
    sound('gauss', 0.05, 1.1 - 0.3 * (factor - 1));
  }
  function beam(x0, y0, x1, y1, w, life, col) {
    return line(x0, y0, x1, y1, w, life, col);
  }
  TICK.p_gauss = (p, st) => {
    if (st.noRecoil) {
      st.noRecoil = false;
      if (st.ck === 'fireT') p.recoil = 0;
    }
    if (st.coil && (st.coil.dead || !G.pb.includes(st.coil))) st.coil = null;
    if (!st.coil) {
      st.u = 0;
      st.over = 0;
      if (p[st.ck] > 2) p[st.ck] = 0;
    }
  };
  DRAW.coil = (c, b) => {
    const st = b.st,
      g = st.u + 0.6 * st.over;
    glowAt(c, b.x + 4, b.y, 6 + 16 * g, C.blue);
    if (st.u >= 1) {
      const pulse = 0.6 + 0.4 * Math.sin((G.clock || 0) * 24);
      c.fillStyle = C.pale;
      c.globalAlpha = pulse;
      c.beginPath();
      c.arc(b.x + 4, b.y, 2.5 + 1.5 * st.over, 0, TAU);
      c.fill();
      c.globalAlpha = 1;
    }
    return true;
  };
  READOUT.p_gauss = (c, p, st, m) => {
    pips(c, m.x - 16, m.y - 13, 3, Math.floor(st.u * 3 + 1e-6), C.ice, 3.5);
    if (st.over > 0) {
      c.fillStyle = C.navy;
      c.fillRect(m.x - 19, m.y - 21, 30, 5);
      c.fillStyle = C.pale;
      c.fillRect(m.x - 18, m.y - 20, 28 * st.over, 3);
    }
  };

  // ================================================================= Triangulateur
  const MARK = { dart: 0.22, t: 2.5, n: 3, big: 1.35 };
  const MARK_COL = [C.ice, C.violet, C.gold];
  IMPL.p_mark = function (p, w, x, y) {
    clearGeneric();
    const st = state(p, 'p_mark', () => ({ marks: [] }));
    shot(x + 6, y, 1400, rand(-8, 8), MARK.dart * w.dmg, 'dart', {
      r: 4,
      life: 1,
      sd: w.dmg * (G.dmgMul || 1),
      ship: p,
      mz: KZ.muzzle,
      st,
      fx: 'mark',
    });
    flash(x, y, 10);
    kick(p, 0.3);
    sound('dart', 0.03);
    light(x + 6, y, 40, 'cyan', 0.5, 0.06);
    cadence(p, w, 12);
  };
  function plant(b, mk) {
    const st = b.st;
    st.marks.push(mk);
    sound('mark', 0.02, 1 + 0.26 * (st.marks.length - 1));
    light(b.x, b.y, 40, ['ice', 'violet', 'gold'][Math.min(2, st.marks.length - 1)], 0.7, 0.12);
    if (st.marks.length >= MARK.n) salvo(b);
  }
  const bigTarget = (e) => !!(KZ.isElite(e) || e.shielded > 0 || (e.d && (e.d.tank || e.d.elite)));
  function salvo(b) {
    const st = b.st,
      p = b.ship;
    const m = b.mz(p);
    const k = srcScale(b);
    for (const mk of st.marks) {
      let tx, ty;
      if (mk.e) {
        if (!alive(mk.e)) continue;
        tx = mk.e.x;
        ty = mk.e.y;
        KZ.damageEnemy(mk.e, b.sd * k * (bigTarget(mk.e) ? MARK.big : 1), tx, ty, true);
      } else {
        const boss = bossLive();
        if (!boss || boss !== mk.boss) continue;
        tx = boss.x + mk.dx;
        ty = boss.y + mk.dy;
        bossSplash(tx, ty, 16, b.sd * k * MARK.big);
      }
      line(m.x, m.y, tx, ty, 6, 0.18, C.ice);
      star(tx, ty, 28, C.pale);
      ring(tx, ty, 26, 0.16, C.ice);
      sparks(tx, ty, 4, Math.PI, 1, 240, C.pale);
    }
    st.marks.length = 0;
    flash(m.x, m.y, 36);
    ring(m.x + 6, m.y, 34, 0.18, C.pale);
    light(m.x, m.y, 120, 'cyan', 1, 0.14);
    kick(p, 2.6);
    shake(2.6);
    hitstop(0.02);
    sound('salvo', 0.05);
  }
  HIT.mark = (b, e) => {
    impact(b.x, b.y, 10, 'cyan');
    if (alive(e)) plant(b, { e, dx: 0, dy: 0, t: MARK.t, boss: null });
  };
  BOSSHIT.mark = (b) => {
    impact(b.x, b.y, 10, 'cyan');
    const boss = bossLive();
    if (boss) plant(b, { e: null, dx: b.x - boss.x, dy: b.y - boss.y, t: MARK.t, boss });
  };
  TICK.p_mark = (p, st, dt) => {
    for (const mk of st.marks) mk.t -= dt;
    KZ.compact(st.marks, (mk) => mk.t > 0 && (mk.e ? alive(mk.e) : mk.boss && mk.boss === G.boss && !mk.boss.dead));
  };
  DRAW.dart = (c, b) => {
    c.save();
    c.translate(b.x, b.y);
    c.rotate(Math.atan2(b.vy, b.vx));
    c.fillStyle = C.cyan;
    c.strokeStyle = C.navy;
    c.lineWidth = 1.4;
    c.beginPath();
    c.moveTo(8, 0);
    c.lineTo(-5, -3.5);
    c.lineTo(-2, 0);
    c.lineTo(-5, 3.5);
    c.closePath();
    c.fill();
    c.stroke();
    c.restore();
  };
  function drawMarks() {
    const c = KZ.ctx;
    for (const s of [G.p, G.p2]) {
      if (!s || !s.guns) continue;
      for (const key in s.guns) {
        const st = s.guns[key];
        if (st.id !== 'p_mark' || !st.marks.length) continue;
        st.marks.forEach((mk, i) => {
          let x, y, R;
          if (mk.e) {
            x = mk.e.x;
            y = mk.e.y;
            R = 0.55 * (mk.e.rad || 20) + 8;
          } else if (mk.boss) {
            x = mk.boss.x + mk.dx;
            y = mk.boss.y + mk.dy;
            R = 24;
          } else return;
          c.globalAlpha = Math.min(1, mk.t / 0.4);
          tri(c, x, y, R, (G.clock || 0) * 3 + i * 2.1, MARK_COL[i % 3]);
        });
        c.globalAlpha = 1;
      }
    }
  }
  READOUT.p_mark = (c, p, st, m) => {
    const n = st.marks.length;
    if (n) glowAt(c, m.x - 12, m.y - 12, 8 + 6 * n, MARK_COL[n - 1]);
    for (let i = 0; i < 3; i++) {
      c.globalAlpha = i < n ? 1 : 0.35;
      tri(c, m.x - 20 + i * 9, m.y - 13, 3.6, -Math.PI / 2, i < n ? MARK_COL[i] : C.steel, true);
    }
    c.globalAlpha = 1;
  };

  // ---------------------------------------------------------------- drawing helpers
  function strokeLine(c, x0, y0, x1, y1, w, col) {
    c.strokeStyle = col;
    c.lineWidth = w;
    c.beginPath();
    c.moveTo(x0, y0);
    c.lineTo(x1, y1);
    c.stroke();
  }
  function capsule(c, L, Wd, col) {
    c.fillStyle = col;
    c.strokeStyle = C.navy;
    c.lineWidth = 1.4;
    KZ.roundRect(c, -L / 2, -Wd / 2, L, Wd, Wd / 2);
    c.fill();
    c.stroke();
  }
  // A capsule along the velocity with a lighter core and a trail growing with its age.
  function slug(c, b, L, Wd, body, core, trail) {
    const g = Math.min(1, b.age / 0.04);
    const l = L * (0.45 + 0.55 * g),
      w = Wd * (0.6 + 0.4 * g);
    c.save();
    c.translate(b.x, b.y);
    c.rotate(Math.atan2(b.vy, b.vx));
    const tl = Math.min(34, 240 * b.age);
    if (tl > 1) {
      c.globalAlpha = 0.45;
      c.lineCap = 'round';
      strokeLine(c, -l / 2 - tl, 0, -l / 2, 0, Math.max(1, w * 0.4), trail);
      c.globalAlpha = 1;
    }
    capsule(c, l, w, body);
    c.fillStyle = core;
    KZ.roundRect(c, -l * 0.15, -w * 0.22, l * 0.55, w * 0.44, w * 0.22);
    c.fill();
    c.restore();
  }
  function pips(c, x, y, n, lit, col, r) {
    for (let i = 0; i < n; i++) {
      c.fillStyle = C.navy;
      c.beginPath();
      c.arc(x + i * (2 * r + 2), y, r + 1.2, 0, TAU);
      c.fill();
      c.fillStyle = i < lit ? col : '#24344d';
      c.beginPath();
      c.arc(x + i * (2 * r + 2), y, r, 0, TAU);
      c.fill();
    }
  }
  function tri(c, x, y, R, a, col, solid) {
    c.beginPath();
    for (let i = 0; i < 3; i++) {
      const t = a + (i * TAU) / 3;
      c.lineTo(x + Math.cos(t) * R, y + Math.sin(t) * R);
    }
    c.closePath();
    if (solid) {
      c.fillStyle = col;
      c.fill();
      c.lineWidth = 1;
      c.strokeStyle = C.navy;
      c.stroke();
    } else {
      c.lineWidth = 2.5;
      c.strokeStyle = col;
      c.stroke();
    }
  }
  // Glows are a radial-gradient sprite baked once per colour, drawn additively.
  const glowCache = {};
  function glowSprite(col) {
    if (glowCache[col] !== undefined) return glowCache[col];
    let cv = null;
    try {
      cv = document.createElement('canvas');
      cv.width = cv.height = 128;
      const x = cv.getContext('2d');
      const g = x.createRadialGradient(64, 64, 0, 64, 64, 64);
      g.addColorStop(0, col);
      g.addColorStop(0.35, col);
      g.addColorStop(1, 'rgba(0,0,0,0)');
      x.globalAlpha = 0.55;
      x.fillStyle = g;
      x.fillRect(0, 0, 128, 128);
    } catch (e) {
      cv = null;
    }
    glowCache[col] = cv;
    return cv;
  }
  function glowAt(c, x, y, r, col) {
    const sp = glowSprite(col);
    if (!sp || !(r > 0)) return;
    c.save();
    c.globalCompositeOperation = 'lighter';
    c.drawImage(sp, x - r, y - r, 2 * r, 2 * r);
    c.restore();
  }

  // ---------------------------------------------------------------- own effects
  KZ.wrap(
    'updateFx',
    'p_weapons',
    (updateFx) =>
      function (dt, ...a) {
        const k60 = dt * 60;
        let n = 0;
        for (const f of G.fx) {
          if (f.k !== 'pw') continue;
          n++;
          if (f.vx || f.vy) {
            const d = Math.pow((f.t === 'steam' ? 0.9 : 0.94) / 0.96, k60);
            f.vx *= d;
            f.vy *= d;
          }
        }
        fxCount = n;
        return updateFx.call(this, dt, ...a);
      },
  );
  KZ.wrap(
    'drawFx',
    'p_weapons',
    (drawFx) =>
      function (...a) {
        const r = drawFx.apply(this, a);
        const c = KZ.ctx;
        c.save();
        for (const f of G.fx) if (f.k === 'pw' && !f.dead) drawEff(c, f);
        c.globalAlpha = 1;
        drawMarks();
        c.restore();
        return r;
      },
  );
  function drawEff(c, f) {
    const u = 1 - f.life / f.max;
    c.globalAlpha = 1;
    switch (f.t) {
      case 'spark': {
        const sp = Math.hypot(f.vx, f.vy) || 1;
        c.globalAlpha = 1 - u;
        c.lineCap = 'round';
        strokeLine(c, f.x, f.y, f.x - (f.vx / sp) * 8, f.y - (f.vy / sp) * 8, 2, f.col);
        break;
      }
      case 'star': {
        const pop = u < 0.3 ? 1 + 0.35 * (u / 0.3) : 1.35 * (1 - (u - 0.3) / 0.7);
        const R = f.sz * 0.5 * pop;
        c.fillStyle = f.col;
        c.beginPath();
        for (let i = 0; i < 16; i++) {
          const a = (i / 16) * TAU,
            rr = i % 2 ? R * 0.3 : R;
          c.lineTo(f.x + Math.cos(a) * rr, f.y + Math.sin(a) * rr);
        }
        c.closePath();
        c.fill();
        c.fillStyle = '#ffffff';
        c.beginPath();
        c.arc(f.x, f.y, R * 0.22, 0, TAU);
        c.fill();
        break;
      }
      case 'ring':
        c.globalAlpha = 1 - u;
        c.strokeStyle = f.col;
        c.lineWidth = 2.5;
        c.beginPath();
        c.arc(f.x, f.y, Math.max(0.5, f.sz * (0.25 + 0.75 * u)), 0, TAU);
        c.stroke();
        break;
      case 'puff':
      case 'steam': {
        const r = f.r0 + (f.r1 - f.r0) * u;
        c.globalAlpha = 0.55 * (1 - u);
        c.fillStyle = f.t === 'steam' ? '#cfe6f2' : f.col;
        c.beginPath();
        c.arc(f.x, f.y, r, 0, TAU);
        c.fill();
        if (f.t === 'steam') {
          c.fillStyle = '#ffffff';
          c.beginPath();
          c.arc(f.x - r * 0.3, f.y - r * 0.3, r * 0.35, 0, TAU);
          c.fill();
        }
        break;
      }
      case 'mf': {
        const s = f.sz * (1 - 0.4 * u);
        glowAt(c, f.x, f.y, s * 1.2, C.ice);
        c.globalAlpha = 1 - u;
        c.fillStyle = C.pale;
        c.strokeStyle = C.navy;
        c.lineWidth = 1.4;
        c.beginPath();
        c.moveTo(f.x - s * 0.2, f.y);
        c.lineTo(f.x + s * 0.2, f.y - s * 0.28);
        c.lineTo(f.x + s, f.y);
        c.lineTo(f.x + s * 0.2, f.y + s * 0.28);
        c.closePath();
        c.fill();
        c.stroke();
        break;
      }
      case 'line': {
        c.globalAlpha = 1 - u;
        c.lineCap = 'round';
        c.globalAlpha = 0.3 * (1 - u);
        strokeLine(c, f.x, f.y, f.x1, f.y1, f.sz * 2.2, C.cyan);
        c.globalAlpha = 1 - u;
        strokeLine(c, f.x, f.y, f.x1, f.y1, f.sz, f.col);
        strokeLine(c, f.x, f.y, f.x1, f.y1, Math.max(1, f.sz * 0.3), '#ffffff');
        break;
      }
      case 'arc': {
        const p = f.pts;
        c.lineJoin = 'round';
        c.lineCap = 'round';
        c.globalAlpha = 1 - 0.5 * u;
        for (const [col, w] of [
          [C.navy, 6.6],
          [C.cyan, 4.4],
          [C.pale, 1.8],
        ]) {
          c.strokeStyle = col;
          c.lineWidth = w;
          c.beginPath();
          for (let i = 0; i + 1 < p.length; i += 2) c.lineTo(p[i], p[i + 1]);
          c.stroke();
        }
        break;
      }
      case 'glow':
        c.globalAlpha = 1 - u;
        glowAt(c, f.x, f.y, f.sz, f.col);
        break;
      default:
        break;
    }
  }

  // ---------------------------------------------------------------- hook chains
  const kindOf = (b) => b && b.kind;
  KZ.wrap(
    'arsenalBullet',
    'p_weapons',
    (arsenalBullet) =>
      function (b, dt, ...a) {
        const f = BULLET[kindOf(b)];
        if (f) return f(b, dt);
        return arsenalBullet.call(this, b, dt, ...a);
      },
  );
  KZ.wrap(
    'arsenalDraw',
    'p_weapons',
    (arsenalDraw) =>
      function (b, ...a) {
        const f = DRAW[kindOf(b)];
        if (f) {
          const c = KZ.ctx;
          c.save();
          f(c, b);
          c.restore();
          return true;
        }
        return arsenalDraw.call(this, b, ...a);
      },
  );
  KZ.wrap(
    'arsenalOnHit',
    'p_weapons',
    (arsenalOnHit) =>
      function (b, e, ...a) {
        const f = b && HIT[b.fx];
        if (f) return f(b, e);
        return arsenalOnHit.call(this, b, e, ...a);
      },
  );
  KZ.wrap(
    'arsenalOnBoss',
    'p_weapons',
    (arsenalOnBoss) =>
      function (b, ...a) {
        const f = b && BOSSHIT[b.fx];
        if (f) return f(b);
        return fn(arsenalOnBoss) ? arsenalOnBoss.call(this, b, ...a) : undefined;
      },
  );

  // Gun states age and tick every frame before the bullets move.
  function muzzleOf(p, st) {
    return st.a3 ? KZ.muzzle3(p) : st.a2 ? KZ.muzzle2(p) : KZ.muzzle(p);
  }
  KZ.wrap(
    'updateBullets',
    'p_weapons',
    (updateBullets) =>
      function (dt, ...a) {
        for (const p of [G.p, G.p2]) {
          if (!p || !p.guns) continue;
          for (const key in p.guns) {
            const st = p.guns[key];
            st.T += dt;
            const t = TICK[st.id];
            if (t) t(p, st, dt, p.dead ? null : muzzleOf(p, st));
          }
        }
        return updateBullets.call(this, dt, ...a);
      },
  );

  // ---------------------------------------------------------------- mount and read-outs
  // The main gun's picture sits on the arm's end, pushed back by the shot feel's recoil.
  function drawGun(p) {
    const L = KZ.loadOf(p);
    const name = 'm/' + L.weapon,
      im = KZ.img[name];
    if (!im || !(im.width || im.naturalWidth)) return;
    const m = KZ.muzzle(p),
      w = p.w * 0.42,
      kick = p === G.p && KZ.feel ? KZ.feel.kick || 0 : 0;
    const a = m.a || 0;
    KZ.sprite(name, m.x - w * 0.42 - kick * Math.cos(a), m.y + 2 - kick * Math.sin(a), w, { rot: a });
  }
  KZ.wrap(
    'drawMount',
    'p_weapons',
    (drawMount) =>
      function (p, ...a) {
        const r = fn(drawMount) ? drawMount.call(this, p, ...a) : undefined;
        if (p && !p.dead) drawGun(p);
        if (p && !p.dead && p.guns) {
          const L = KZ.loadOf(p);
          const c = KZ.ctx;
          for (const key in p.guns) {
            const st = p.guns[key];
            const carried = st.a3 ? L.w3 : st.a2 ? L.w2 : L.weapon;
            const ro = READOUT[st.id];
            if (!ro || carried !== st.id) continue;
            c.save();
            try {
              ro(c, p, st, muzzleOf(p, st));
            } finally {
              c.restore();
            }
          }
        }
        return r;
      },
  );

  // ---------------------------------------------------------------- sounds
  // Layers: "tone <wave> f0 f1 dur vol [d=delay]" or "noise <filter> f0 f1 dur vol [q=Q] [a=attack] [d=delay]";
  // a frequency marked p follows the pitch; "-" as the end keeps the start frequency.
  const SOUNDS = {
    k1: ['noise lowpass 2600p 500 .06 .22', 'tone sine 150p 62 .07 .26', 'tone square 1250p 900 .012 .03'],
    k1h: [
      'noise lowpass 2000p 260 .11 .3',
      'tone sine 118p 44 .12 .36',
      'tone triangle 2300p 1700 .03 .05 d=.004',
      'noise highpass 5200 - .02 .06 d=.01',
    ],
    pulse: ['tone sine 980p 620p .06 .12', 'tone square 1960p - .015 .025', 'noise bandpass 3800p 2400 .03 .06 q=2'],
    pulseMiss: ['tone triangle 520 300 .08 .07'],
    fin: ['noise bandpass 2300p 1100 .045 .16 q=1.4', 'tone square 260p 120 .03 .05'],
    purge: [
      'noise highpass 900 5200 .85 .2 q=.7 a=.03',
      'noise lowpass 1400 300 .5 .2',
      'tone sine 90 40 .3 .3',
      'tone triangle 1800 600 .25 .04 d=.05',
    ],
    purgeOver: ['tone square 880 - .03 .05', 'tone square 1320 - .04 .05 d=.05'],
    arc: [
      'tone sawtooth 2600p 320 .09 .05',
      'noise highpass 5200 2400 .08 .1 q=.9',
      'tone square 180p 90 .05 .06',
      'noise bandpass 6000 - .012 .06 q=3 d=.015',
      'noise bandpass 6000 - .012 .06 q=3 d=.037',
      'noise bandpass 6000 - .012 .06 q=3 d=.059',
    ],
    arcFizzle: ['noise highpass 4200 - .05 .05'],
    flakShot: ['tone sine 130p 48 .16 .34', 'noise lowpass 1600 200 .14 .2', 'tone triangle 700p 320 .05 .05'],
    flakBurst: [
      'noise bandpass 3000p 900 .12 .24 q=1.2',
      'tone square 1400p 500 .03 .05',
      'noise highpass 6000 - .03 .1',
    ],
    flakDud: ['tone sine 300 120 .08 .16', 'noise lowpass 900 300 .06 .12'],
    mineLaid: ['tone triangle 340p 150 .1 .2', 'noise lowpass 1200 300 .07 .12'],
    mineArmed: ['tone square 1900 - .025 .035'],
    mineBurst: [
      'tone sine 140p 40 .3 .38',
      'noise lowpass 2400 160 .32 .3',
      'noise highpass 5000 2000 .06 .12',
      'tone triangle 900p 300 .08 .05',
    ],
    coilCharged: ['tone sine 2300 - .05 .05', 'tone sine 3450 - .07 .03 d=.03'],
    gauss: [
      'tone sine 1700p 180 .22 .2',
      'noise highpass 7000 1600 .16 .2 q=.8',
      'tone sine 70 34 .3 .42',
      'tone triangle 3400p 2600 .14 .04 d=.01',
      'noise bandpass 1200 400 .3 .12 d=.02 q=2',
    ],
    dart: ['tone triangle 2400p 1800 .03 .05', 'noise highpass 6500 - .015 .04'],
    mark: ['tone sine 1320p - .07 .07', 'tone sine 2640p - .05 .025'],
    salvo: [0, 1, 2]
      .flatMap((i) => [
        `tone sawtooth ${2200 - 300 * i} 260 .14 .05 d=${0.035 * i}`,
        `noise highpass 5200 2400 .08 .1 q=.8 d=${0.035 * i}`,
      ])
      .concat(['tone sine 90 40 .22 .3']),
  };
  function parseLayer(s) {
    const [kind, type, f0, f1, dur, vol, ...opts] = s.split(' ');
    const fr = (v) => ({ f: parseFloat(v), p: /p$/.test(v) });
    const L = {
      noise: kind === 'noise',
      type,
      a: fr(f0),
      b: f1 === '-' ? fr(f0) : fr(f1),
      dur: +dur,
      vol: +vol,
      q: 1,
      at: kind === 'noise' ? 0.002 : 0.003,
      d: 0,
    };
    for (const o of opts) {
      const [k, v] = o.split('=');
      if (k === 'q') L.q = +v;
      if (k === 'a') L.at = +v;
      if (k === 'd') L.d = +v;
    }
    return L;
  }
  const RECIPES = {};
  for (const name in SOUNDS) RECIPES['pw_' + name] = SOUNDS[name].map(parseLayer);
  KZ.P_SOUNDS = RECIPES;
  const noiseBufs = {};
  function noiseBuf(ac) {
    const sr = ac.sampleRate;
    if (noiseBufs[sr]) return noiseBufs[sr];
    const n = Math.floor(sr * 0.7),
      buf = ac.createBuffer(1, n, sr),
      d = buf.getChannelData(0);
    for (let i = 0; i < n; i++) d[i] = Math.random() * 2 - 1;
    return (noiseBufs[sr] = buf);
  }
  function playLayer(ac, out, L, pitch) {
    const t = ac.currentTime + L.d,
      end = t + L.dur;
    const f0 = L.a.f * (L.a.p ? pitch : 1),
      f1 = L.b.f * (L.b.p ? pitch : 1);
    const g = ac.createGain();
    g.gain.setValueAtTime(0.0001, t);
    g.gain.linearRampToValueAtTime(L.vol, t + Math.max(0.002, L.at));
    g.gain.exponentialRampToValueAtTime(0.0005, end);
    g.connect(out);
    if (L.noise) {
      const s = ac.createBufferSource(),
        fl = ac.createBiquadFilter();
      s.buffer = noiseBuf(ac);
      s.loop = true;
      fl.type = L.type;
      fl.Q.value = L.q;
      fl.frequency.setValueAtTime(Math.max(40, f0), t);
      if (f1 !== f0) fl.frequency.exponentialRampToValueAtTime(Math.max(40, f1), end);
      s.connect(fl);
      fl.connect(g);
      s.start(t, Math.random() * 0.3);
      s.stop(end + 0.02);
    } else {
      const o = ac.createOscillator();
      o.type = L.type;
      o.frequency.setValueAtTime(Math.max(20, f0), t);
      if (f1 !== f0) o.frequency.exponentialRampToValueAtTime(Math.max(20, f1), end);
      o.connect(g);
      o.start(t);
      o.stop(end + 0.02);
    }
  }
  if (KZ.audio) {
    KZ.wrap(
      'audio.sample',
      'p_weapons',
      (sample) =>
        function (name, pitch, ...a) {
          const layers = RECIPES[name];
          if (!layers) return fn(sample) ? sample.call(this, name, pitch, ...a) : false;
          const io = fn(KZ.audio.internals) ? KZ.audio.internals() : null;
          if (!io || !io.ctx || !io.sfxGain) return true;
          for (const L of layers) {
            try {
              playLayer(io.ctx, io.sfxGain, L, pitch || 1);
            } catch (e) {
              /* one layer may fail alone */
            }
          }
          return true;
        },
    );
  }

  // ---------------------------------------------------------------- pictures
  // The sixteen pictures travel in the page; the loader decodes them instead of fetching.
  const ART = KZ.pArt || {};
  KZ.wrap(
    'loadAssets',
    'p_weapons',
    (loadAssets) =>
      function (names, ...a) {
        const mine = [],
          rest = [];
        for (const n of names || []) (typeof n === 'string' && ART[n] ? mine : rest).push(n);
        const decode = mine.map(
          (n) =>
            new Promise((resolve) => {
              const im = new Image();
              im.onload = () => {
                const done = () => {
                  KZ.img[n] = im;
                  resolve();
                };
                if (fn(im.decode)) im.decode().then(done, done);
                else done();
              };
              im.onerror = () => {
                console.warn('missing', n);
                resolve();
              };
              im.src = ART[n];
            }),
        );
        return Promise.all([loadAssets.call(this, rest, ...a)].concat(decode)).then(() => undefined);
      },
  );

  // ---------------------------------------------------------------- autopilot purchases
  const BOT_EQUIP = ['p_mark', 'p_gauss', 'p_flak', 'p_vent', 'p_pulse', 'petoire'];
  // Bought and equipped through the shop's rows and big button, like the rest of the
  // autopilot's shopping; the reserve keeps a quarter of the hull repairable.
  KZ.botGuns = function () {
    const api = KZ.ui && KZ.ui.shopApi;
    if (!api || !fn(api.find) || !G.load || !G.owned) return;
    const hull = (G.p && G.p.maxHp) || 100;
    const reserve = 0.25 * hull * (Number(KZ.REPAIR_PRICE) || 1.5);
    for (const w of KZ.WEAPONS) {
      if (!w || !(w.id === 'petoire' || KZ.P_READY.includes(w.id))) continue;
      const row = api.find('weapon', w.id);
      if (!row || row.status !== 'afford' || G.money - (row.item.price || 0) < reserve) continue;
      if (api.press(row) && fn(KZ.logLine)) KZ.logLine('buy', w.id);
    }
    const gun = BOT_EQUIP.map((id) => api.find('weapon', id)).find((r) => r && r.owned);
    if (gun && !gun.equipped) api.press(gun);
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
  };
  KZ.wrap(
    'beginRound',
    'p_weapons',
    (beginRound) =>
      function (...a) {
        const evo = G.diff && G.diff.evo;
        const mode = KZ.modes && KZ.modes.active;
        if (G.bot && G.bot.active && G.state === 'shop' && !evo && !mode) {
          try {
            KZ.botGuns();
          } catch (e) {
            console.warn('autopilot guns', e);
          }
        }
        return beginRound.apply(this, a);
      },
    'load',
  );
})();
