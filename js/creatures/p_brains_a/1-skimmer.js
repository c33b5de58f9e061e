// p_brains_a, first part: the Écumeur — it circles the ship's row, feints twice with short
// jabs, then charges on a curved path whose preview is the path it will really fly while the
// ship holds still. Brain record e.sb (phase, preview buffers), telegraph e.tg (kind arc).
//
// Publishes: KZ.AI.p1_skimmer (entered as the movement override of p1_skimmer),
// KZ.SKIMMER (tuning), KZ.skimmerCharge { step(st, tx, ty, shipX, dt), preview(e, ship) }.
// Wraps: KZ.AI.dart through KZ.overrideMove (parse).
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.P1 || typeof KZ.overrideMove !== 'function') {
    console.error('p_brains_a: the shared creature module (p_enemies) or bestiary2 is missing; brains not installed');
    return;
  }
  const G = KZ.G;
  const { rand, clamp } = KZ;
  const sfx = KZ.playSound;
  const T = (KZ.SKIMMER = Object.freeze({
    ax: 150,
    ay: 160,
    rate: 1.25,
    feints: 2,
    approach: 0.7,
    stalkBetween: 0.35,
    windFeint: 0.3,
    jab: 0.13,
    recover: 0.28,
    jabSpeed: 520,
    windCharge: 0.62,
    turn: 2.5,
    v0: 140,
    acc: 1000,
    vmax: 740,
    lock: 0.42,
    side: 0.95,
    steps: 28,
    stepT: 0.045,
    busyMax: 3,
    waitMax: 1.4,
  }));
  const NOOP = () => {};

  // One charge step: steer (until locked), accelerate, move. The preview runs the same code.
  function step(st, tx, ty, shipX, dt) {
    if (!st.locked) {
      const d = Math.hypot(tx - st.x, ty - st.y);
      if (d / Math.max(st.sp, 200) < T.lock || st.x < shipX + 40) st.locked = true;
      else {
        let da = Math.atan2(ty - st.y, tx - st.x) - st.h;
        while (da > Math.PI) da -= 2 * Math.PI;
        while (da < -Math.PI) da += 2 * Math.PI;
        st.h += clamp(da, -T.turn * dt, T.turn * dt);
      }
    }
    st.sp = Math.min(T.vmax, st.sp + T.acc * dt);
    st.x += Math.cos(st.h) * st.sp * dt;
    st.y += Math.sin(st.h) * st.sp * dt;
  }
  // The preview: the charge state copied and flown toward the ship's present position for
  // 28 × 0.045 s, at the creature's own step so that its points lie on the real path.
  function preview(e, s) {
    const sb = e.sb,
      c = sb.charge,
      q = sb.sim;
    q.x = c.x;
    q.y = c.y;
    q.h = c.h;
    q.sp = c.sp;
    q.locked = c.locked;
    const dt = clamp(sb.lastDt || 1 / 60, 1 / 240, 0.05);
    sb.px[0] = q.x;
    sb.py[0] = q.y;
    sb.lockIdx = q.locked ? 0 : T.steps;
    let t = 0;
    for (let i = 1; i <= T.steps; i++) {
      const until = i * T.stepT;
      let guard = 0;
      while (t < until - 1e-9 && guard++ < 400) {
        step(q, s.x, s.y, s.x, dt);
        t += dt;
      }
      sb.px[i] = q.x;
      sb.py[i] = q.y;
      if (q.locked && sb.lockIdx === T.steps && i < T.steps) sb.lockIdx = i;
    }
    const tg = e.tg;
    tg.kind = 'arc';
    tg.n = T.steps + 1;
    tg.xs = sb.px;
    tg.ys = sb.py;
    tg.lock = sb.lockIdx;
  }
  KZ.skimmerCharge = { step, preview };

  // How many skimmers are winding up or charging, counted once per frame.
  let busyClock = -1,
    busy = 0;
  function busyCount() {
    if (busyClock !== G.clock) {
      busyClock = G.clock;
      busy = 0;
      for (const o of G.enemies)
        if (!o.dead && o.type === 'p1_skimmer' && o.sb && (o.sb.phase === 'wind' || o.sb.phase === 'charge')) busy++;
    }
    return busy;
  }

  function init(e) {
    e.sb = {
      phase: 'approach',
      pt: 0,
      stalk: 0,
      feints: T.feints,
      dir: e.idx % 2 === 0 ? 1 : -1,
      th: e.idx * 1.3 + rand(-0.5, 0.5),
      jx: 0,
      jy: 0,
      jv: 0,
      waited: 0,
      hp: e.hp,
      cx: 0,
      cy: 0,
      charge: { x: 0, y: 0, h: 0, sp: 0, locked: false },
      sim: { x: 0, y: 0, h: 0, sp: 0, locked: false },
      px: new Float64Array(T.steps + 1),
      py: new Float64Array(T.steps + 1),
      lockIdx: 0,
      lastDt: 1 / 60,
      wasLocked: false,
      u: 0,
    };
    e.tg = { kind: 'none', n: 0, xs: null, ys: null, lock: 0, u: 0, show: false };
    e.state = 0;
    e.aim = null;
    e.nose = null;
  }
  const flare = (x, y, r, life, streak) => KZ.p1fx && KZ.p1fx.flare(x, y, r, life, streak);
  function go(sb, phase) {
    sb.phase = phase;
    sb.pt = 0;
  }

  function brain(e, dt) {
    if (!e.sb) init(e);
    const sb = e.sb;
    e.fireT = 99;
    sb.lastDt = dt > 0 ? dt : sb.lastDt;
    sb.pt += dt;
    const s = KZ.P1.ship(e);
    // hurt: the feints are off and the charge follows at once
    if (
      e.hp < sb.hp &&
      (sb.phase === 'approach' ||
        sb.phase === 'stalk' ||
        sb.phase === 'fwind' ||
        sb.phase === 'jab' ||
        sb.phase === 'recover')
    ) {
      sb.feints = 0;
      if (sb.phase === 'approach') {
        go(sb, 'stalk');
        sb.stalk = 0.12;
      } else if (sb.phase === 'stalk') sb.stalk = Math.min(sb.stalk, sb.pt - dt + 0.12);
    }
    sb.hp = e.hp;
    if (sb.phase === 'charge') {
      const c = sb.charge;
      step(c, s.x, s.y, s.x, dt);
      e.x = c.x;
      e.y = c.y;
      e.aim = c.h;
      e.state = 2;
      if (c.locked && !sb.wasLocked) {
        sb.wasLocked = true;
        flare(e.x, e.y, 0.4 * e.w, 0.12, false);
      }
      preview(e, s);
      e.tg.u = 1;
      e.tg.show = e.x > s.x - 90;
      return;
    }
    if (sb.phase !== 'wind') sb.th += sb.dir * T.rate * dt;
    const cx = clamp(s.x + 400, 440, KZ.W - 90),
      cy = clamp(s.y, 140, KZ.GROUND - 110);
    let ox = cx + T.ax * Math.cos(sb.th),
      oy = clamp(cy + T.ay * Math.sin(sb.th), 80, KZ.GROUND - 70);
    if (sb.phase === 'wind') {
      sb.cx += 16 * dt;
      ox = sb.cx;
      oy = sb.cy;
    }
    // jab offset: its speed eases toward 520 px/s during the jab, else toward 0
    sb.jv += ((sb.phase === 'jab' ? T.jabSpeed : 0) - sb.jv) * Math.min(1, 26 * dt);
    if (sb.jv > 1) {
      const a = Math.atan2(s.y - e.y, s.x - e.x);
      sb.jx += Math.cos(a) * sb.jv * dt;
      sb.jy += Math.sin(a) * sb.jv * dt;
    }
    if (sb.phase !== 'jab') {
      const k = Math.exp(-7 * dt);
      sb.jx *= k;
      sb.jy *= k;
    }
    const rate = sb.phase === 'approach' ? 3.2 : sb.phase === 'wind' ? 3 : 7;
    e.x += (ox + sb.jx - e.x) * Math.min(1, rate * dt);
    e.y += (oy + sb.jy - e.y) * Math.min(1, rate * dt);
    e.nose = Math.atan2(s.y - e.y, s.x - e.x);
    switch (sb.phase) {
      case 'approach':
        if (sb.pt >= T.approach) {
          go(sb, 'stalk');
          sb.stalk = rand(0.7, 1);
        }
        break;
      case 'stalk':
        if (sb.pt >= sb.stalk) {
          if (sb.feints > 0) {
            go(sb, 'fwind');
            e.ch = { t: T.windFeint, max: T.windFeint, fn: NOOP, col: '#ffb25a' };
          } else if (busyCount() >= T.busyMax && sb.waited < T.waitMax) {
            sb.waited += dt;
          } else {
            go(sb, 'wind');
            sb.cx = e.x;
            sb.cy = e.y;
            e.ch = { t: T.windCharge, max: T.windCharge, fn: NOOP, col: '#ff7a4a' };
            busy++;
            sfx('warn', 0.4);
          }
        }
        break;
      case 'fwind':
        if (sb.pt >= T.windFeint) {
          go(sb, 'jab');
          e.state = 2;
          e.aim = Math.atan2(s.y - e.y, s.x - e.x);
          flare(e.x - 0.3 * e.w, e.y, 0.4 * e.w, 0.14, false);
        }
        break;
      case 'jab':
        if (sb.pt >= T.jab) {
          go(sb, 'recover');
          e.state = 0;
          e.aim = null;
        }
        break;
      case 'recover':
        if (sb.pt >= T.recover) {
          sb.feints = Math.max(0, sb.feints - 1);
          go(sb, 'stalk');
          sb.stalk = T.stalkBetween;
        }
        break;
      case 'wind': {
        const c = sb.charge;
        c.x = e.x;
        c.y = e.y;
        c.h = Math.atan2(s.y - e.y, s.x - e.x) + sb.dir * T.side;
        c.sp = T.v0;
        c.locked = false;
        preview(e, s);
        e.tg.u = Math.min(1, sb.pt / T.windCharge);
        e.tg.show = true;
        if (sb.pt >= T.windCharge) {
          go(sb, 'charge');
          e.state = 2;
          e.aim = c.h;
          sfx('rocket', 0.08);
          flare(e.x + 0.3 * e.w, e.y, 0.55 * e.w, 0.18, true);
        }
        break;
      }
      default:
        break;
    }
  }
  KZ.AI.p1_skimmer = brain;
  KZ.overrideMove('p1_skimmer', brain);
})();
