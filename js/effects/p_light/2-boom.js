// p_light, the cartoon explosions: crisp flat shapes with tinted inks (a spiky starburst,
// outlined fireballs that merge into one blob, black cartoon smoke, inked metal plates that
// tumble and bounce, inked shock rings, embers and sparks) from one fixed pool of particles.
// Every random value comes from this part's own generator, so effects never shift the game's
// random sequence; nothing is allocated per frame.
//
// Publishes: KZ.boomfx { explode, impact, update, count, room, drawUnder, drawOver }.
// Wraps: KZ.updateFx (parse: particles update after the game's effects), KZ.drawBullets
// (parse: the explosion layer is drawn just before the bullets), KZ.damageEnemy (parse: an
// impact on a creature that took damage, at most once per 0.07 s per creature).
// The game's explosion effect KZ.fx.boom hands every explosion to explode().
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.light) return; // the light pass was left out (light=0)
  const G = KZ.G;
  const L = KZ.light;
  const fn = (f) => typeof f === 'function';
  const opt = (k) => (KZ.opts && fn(KZ.opts.get) ? KZ.opts.get(k) : undefined);
  const low = () => !!(KZ.lowFx || opt('quality') === 'low');
  const calm = () => !!opt('calm');
  const quiet = () => (fn(KZ.fxQuiet) ? KZ.fxQuiet() : low() || calm());
  const glint = () => !!(KZ.glint && KZ.glint.on);
  const glintCall = (name, ...a) => {
    const g = KZ.glint;
    if (g && g.on && fn(g[name])) g[name](...a);
  };
  const TAU = Math.PI * 2;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);

  // ---------------------------------------------------------------- private random stream
  let seed = 0x6d2b79f5;
  function rnd() {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return (seed >>> 0) / 4294967296;
  }
  const rr = (a, b) => a + rnd() * (b - a);

  // ---------------------------------------------------------------- colour ramps
  function ramp(stops) {
    const out = new Array(32);
    const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
    for (let i = 0; i < 32; i++) {
      const u = i / 31;
      let j = 0;
      while (j < stops.length - 2 && u > stops[j + 1][1]) j++;
      const [c0, u0] = stops[j],
        [c1, u1] = stops[j + 1];
      const f = clamp((u - u0) / (u1 - u0 || 1), 0, 1);
      const a = hex(c0),
        b = hex(c1);
      out[i] = `rgb(${a.map((v, k) => Math.round(v + (b[k] - v) * f)).join(',')})`;
    }
    return out;
  }
  const BODY = ramp([
    ['#ffd36b', 0],
    ['#ffb02e', 0.22],
    ['#ff7a2a', 0.48],
    ['#d8481c', 0.74],
    ['#6a2414', 1],
  ]);
  const SHADE = ramp([
    ['#ff9a2e', 0],
    ['#f06a22', 0.3],
    ['#b83a18', 0.62],
    ['#3a1810', 1],
  ]);
  const HIGH = ramp([
    ['#fff6d6', 0],
    ['#ffe39a', 0.25],
    ['#ffc04a', 0.5],
    ['#ff8a3a', 0.78],
    ['#8a3418', 1],
  ]);
  const INK = ramp([
    ['#8a2e0c', 0],
    ['#5a1a0c', 0.5],
    ['#1c0e0b', 1],
  ]);
  const EMBER = ramp([
    ['#fff1b0', 0],
    ['#ffb347', 0.3],
    ['#ff6a2a', 0.68],
    ['#7a2410', 1],
  ]);
  const METAL = ramp([
    ['#ffe08a', 0],
    ['#ff8a3a', 0.4],
    ['#3d4f6b', 1],
  ]);
  const at = (r, u) => r[clamp(Math.floor(u * 31), 0, 31)];

  // ---------------------------------------------------------------- the pool
  const STAR = 0,
    FIRE = 1,
    SMOKE = 2,
    PLATE = 3,
    SPARK = 4,
    EMB = 5,
    RING = 6,
    SHARD = 7;
  const CAPS = [5, 32, 30, 18, 28, 26, 6, 10];
  const N = 160;
  const pool = [];
  for (let i = 0; i < N; i++)
    pool.push({
      k: 0,
      x: 0,
      y: 0,
      vx: 0,
      vy: 0,
      t: 0,
      life: 1,
      s: 1,
      a: 0,
      spin: 0,
      c: 0,
      b: 1,
      ph: 0,
      amb: false,
      n: 6,
      rad: new Float32Array(14),
      cold: false,
      hit: 0,
    });
  let live = 0;
  const counts = new Int16Array(8);
  let room = 120;

  function others() {
    const f = KZ.feel;
    return (
      ((G.eb && G.eb.length) || 0) +
      ((G.pb && G.pb.length) || 0) +
      ((G.fx && G.fx.length) || 0) +
      (f ? ((f.cases && f.cases.length) || 0) + ((f.flashes && f.flashes.length) || 0) : 0)
    );
  }
  function recomputeRoom() {
    room = clamp(218 - others(), 24, 120);
    if (low()) room = Math.min(room, 60);
  }

  function spawn(kind, x, y, vx, vy, life, s) {
    if (live >= N || live >= room) return null;
    const cap = low() ? CAPS[kind] >> 1 : CAPS[kind];
    if (counts[kind] >= cap) return null;
    const p = pool[live++];
    counts[kind]++;
    p.k = kind;
    p.x = x;
    p.y = y;
    p.vx = vx;
    p.vy = vy;
    p.t = 0;
    p.life = life;
    p.s = s;
    p.a = rr(0, TAU);
    p.spin = 0;
    p.c = 0;
    p.b = 1;
    p.ph = rr(0, TAU);
    p.amb = false;
    p.cold = false;
    p.hit = 0;
    return p;
  }

  // ---------------------------------------------------------------- pending blasts
  const PN = 8;
  const pend = [];
  for (let i = 0; i < PN; i++) pend.push({ on: false, t: 0, x: 0, y: 0, k: 1, metal: false, fin: false });
  function schedule(t, x, y, k, metal, fin) {
    for (let i = 0; i < PN; i++) {
      const b = pend[i];
      if (b.on) continue;
      b.on = true;
      b.t = t;
      b.x = x;
      b.y = y;
      b.k = k;
      b.metal = metal;
      b.fin = fin;
      return true;
    }
    return false;
  }

  const ground = () => KZ.GROUND || 480;
  const hitstop = (s) => {
    if (fn(KZ.hitstop)) KZ.hitstop(s);
    else if (opt('hitstop') !== false && !(G.freeze >= s)) G.freeze = s;
  };

  // ---------------------------------------------------------------- explode
  function explode(x, y, k = 1, o = {}) {
    if (!Number.isFinite(x) || !Number.isFinite(y)) return;
    k = Number(k);
    k = clamp(Number.isFinite(k) ? k : 1, 0.4, 4.5);
    const metal = !!o.metal;
    const onGround = o.ground !== undefined ? !!o.ground : y > ground() - 46;
    recomputeRoom();
    if (k >= 2.2 && !o.sub) {
      // A boss-sized blast: a chain of up to four, then a last big one at 0.86 s.
      for (let i = 0; i < 4; i++)
        schedule(
          0.17 * (i + 1) + rr(-0.04, 0.04),
          x + rr(-1, 1) * 70 * 0.45 * k,
          y + rr(-1, 1) * 55 * 0.4 * k,
          rr(1.1, 1.6),
          metal,
          false,
        );
      schedule(0.86, x, y, Math.min(2.15, 0.72 * k), metal, true);
      explode(x, y, 1.7, { metal, ground: onGround, sub: true });
      hitstop(0.05);
      return;
    }
    const sk = Math.sqrt(k);
    // The starburst and the shock rings.
    const st = spawn(STAR, x, y, 0, 0, 0.2 + 0.06 * k, 22 + 22 * k);
    if (st) {
      st.n = rnd() < 0.5 ? 6 : 7;
      for (let i = 0; i < 14; i++) st.rad[i] = i % 2 === 0 ? rr(0.82, 1.08) : rr(0.38, 0.55);
    }
    const ring = spawn(RING, x, y, 0, 0, 0.32 + 0.08 * k, 46 + 42 * k);
    if (ring) {
      ring.b = 0.9;
      ring.t = -0.05;
    }
    if (onGround) {
      const g = spawn(RING, x, ground(), 0, 0, 0.44 + 0.08 * k, 70 + 60 * k);
      if (g) g.b = 0.24;
    }
    // Fireballs in a ring; the first two are slow, larger cores.
    const nf = Math.min(16, Math.round(4 + 3.6 * k));
    for (let i = 0; i < nf; i++) {
      const a = (i / nf) * TAU + rr(-0.2, 0.2);
      const core = i < 2;
      const sp = (core ? rr(10, 40) : rr(55, 165)) * sk;
      const f = spawn(
        FIRE,
        x,
        y,
        Math.cos(a) * sp,
        Math.sin(a) * sp - 20,
        rr(0.5, 0.74) + 0.14 * k,
        rr(9, 14) * Math.pow(k, 0.75) * (core ? 1.5 : 1),
      );
      if (f) f.c = i;
    }
    // Metal plates thrown upward.
    const np = Math.min(9, Math.round(1 + 1.5 * k) + (metal ? 2 : 0));
    for (let i = 0; i < np; i++) {
      const a = -Math.PI / 2 + rr(-1.35, 1.35);
      const sp = rr(170, 380) * Math.sqrt(sk);
      const p = spawn(
        PLATE,
        x,
        y,
        Math.cos(a) * sp,
        Math.sin(a) * sp,
        rr(1.1, 1.8),
        rr(4.5, 8) * sk * (metal && i < 2 ? 1.3 : 1),
      );
      if (p) {
        p.spin = rr(-13, 13);
        p.c = Math.floor(rnd() * 4);
      }
    }
    // Smoke, born a little late; big blasts leave a lingering column.
    const ns = Math.min(12, Math.round(3 + 3 * k));
    const smoke = (late, life) => {
      const p = spawn(
        SMOKE,
        x + rr(-8, 8),
        y + rr(-8, 8),
        rr(-32, 32) * sk,
        -rr(35, 85) * sk,
        life,
        rr(13, 21) * Math.pow(k, 0.75),
      );
      if (p) p.t = -late;
    };
    for (let i = 0; i < ns; i++) smoke(rr(0.08, 0.25), rr(1.3, 2) + 0.35 * k);
    if (k >= 1.3) for (let i = 0; i < Math.round(2 * k); i++) smoke(rr(0.3, 0.6), rr(2.6, 3.6));
    // Sparks and embers.
    if (!quiet()) {
      const nsp = Math.min(16, Math.round((3 + 3.5 * k) * (metal ? 1.5 : 1)));
      for (let i = 0; i < nsp; i++) {
        const a = rr(0, TAU),
          sp = rr(220, 560) * sk;
        const p = spawn(SPARK, x, y, Math.cos(a) * sp, Math.sin(a) * sp - 60, rr(0.18, 0.4), 1);
        if (p) p.cold = metal && rnd() < 0.35;
      }
    }
    if (!low()) {
      const ne = Math.min(12, Math.round(2 + 3 * k));
      for (let i = 0; i < ne; i++) {
        const a = -Math.PI / 2 + rr(-1, 1),
          sp = rr(50, 190) * sk;
        spawn(EMB, x, y, Math.cos(a) * sp, Math.sin(a) * sp, rr(0.9, 1.8), rr(1.8, 3.3));
      }
    }
    // Lights and shake.
    const gl = glint();
    L.add(x, y, 90 + 105 * k, 'fire', calm() ? 0.32 : gl ? 0.86 : 0.78, (gl ? 0.42 : 0.34) + 0.18 * k, 1);
    if (!calm()) L.add(x, y, 26 + 26 * k, 'flash', 0.7, 0.1, 0.9);
    if (gl) {
      L.add(x, y, Math.min(130, 70 + 40 * k), 'flash', calm() ? 0.4 : 0.95, 0.2 + 0.05 * k, 1, 0);
      glintCall('wave', x, y, k);
      glintCall('flare', x, y, 0, 'flash', k);
    }
    KZ.shakeAtLeast(1.5 + 2 * k);
  }

  // ---------------------------------------------------------------- impact
  function impact(x, y, cold) {
    if (!Number.isFinite(x) || !Number.isFinite(y)) return;
    recomputeRoom();
    if (glint()) {
      L.add(x, y, 54, 'cyanw', 0.9, 0.13);
      glintCall('flare', x, y, 0, 'white', 0.5);
    } else L.add(x, y, 32, 'cyanw', 0.5, 0.08);
    if (!quiet()) {
      for (let i = 0; i < 2; i++) {
        const a = Math.PI + rr(-1.1, 1.1),
          sp = rr(180, 380);
        const p = spawn(SPARK, x, y, Math.cos(a) * sp, Math.sin(a) * sp - 40, rr(0.12, 0.24), 1);
        if (p) p.cold = cold ? true : i === 0;
      }
    }
    if (rnd() < 0.5) {
      const p = spawn(SHARD, x, y, rr(-60, 120), -rr(80, 220), rr(0.3, 0.5), rr(2.6, 4));
      if (p) p.spin = rr(-14, 14);
    }
  }

  // ---------------------------------------------------------------- update
  let emberAcc = 0;
  function update(dt) {
    if (!(dt > 0)) return;
    L.tick(dt);
    recomputeRoom();
    for (let i = 0; i < PN; i++) {
      const b = pend[i];
      if (!b.on) continue;
      b.t -= dt;
      if (b.t <= 0) {
        b.on = false;
        explode(b.x, b.y, b.k, { metal: b.metal, sub: true });
        if (b.fin) {
          KZ.shakeAtLeast(9);
          hitstop(0.07);
        }
      }
    }
    const W = KZ.W || 960,
      gy = ground();
    // Ambient embers of the fight.
    const fighting = G.state === 'play' && ((G.enemies && G.enemies.length) || G.boss) && !low();
    if (fighting) {
      emberAcc += dt * (calm() ? 2.5 : 4.5);
      let amb = 0;
      for (let i = 0; i < live; i++) if (pool[i].k === EMB && pool[i].amb) amb++;
      while (emberAcc >= 1) {
        emberAcc -= 1;
        if (amb >= 16) continue;
        const fromGround = rnd() < 0.6;
        const x = fromGround ? rr(0.15 * W, W + 20) : W + 20;
        const y = fromGround ? gy - rr(0, 50) : rr(0.2, 0.8) * gy;
        const p = spawn(EMB, x, y, rr(-80, -30), rr(-46, -14), rr(2.6, 4.6), rr(1.8, 3.3));
        if (p) {
          p.amb = true;
          amb++;
        }
      }
    } else emberAcc = 0;
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      p.t += dt;
      if (p.t < 0) continue;
      switch (p.k) {
        case FIRE: {
          const f = Math.exp(-3.2 * dt);
          p.vx *= f;
          p.vy = p.vy * f - 55 * dt;
          break;
        }
        case SMOKE: {
          const f = Math.exp(-2 * dt);
          p.vx = -34 + (p.vx + 34) * f;
          p.vy = p.vy * f - 26 * dt;
          break;
        }
        case PLATE:
        case SHARD: {
          p.vy += (p.k === PLATE ? 980 : 900) * dt;
          p.a += p.spin * dt;
          if (p.y >= gy - 3 && p.vy > 0) {
            p.y = gy - 3;
            if (p.vy > 70) {
              p.vy *= -0.32;
              p.vx *= 0.55;
              p.spin *= 0.5;
            } else {
              p.vy = 0;
              p.vx *= 0.86;
              p.spin *= 0.8;
            }
          }
          if (p.y >= gy - 3.5) p.x -= 30 * dt;
          break;
        }
        case SPARK: {
          const f = Math.exp(-1.4 * dt);
          p.vx *= f;
          p.vy = p.vy * f + 700 * dt;
          if (p.y >= gy && !p.hit) {
            p.hit = 1;
            p.life = Math.min(p.life, p.t + 0.03);
          }
          break;
        }
        case EMB: {
          const sway = 18 * Math.sin(3 * p.t + p.ph);
          if (p.amb) {
            p.vx += (-55 + sway - p.vx) * Math.min(1, 2 * dt);
            p.vy += (-26 - p.vy) * Math.min(1, 2 * dt);
          } else {
            p.vx += (-40 + sway - p.vx) * Math.min(1, 1.5 * dt);
            p.vy = Math.min(55, p.vy + 120 * dt);
          }
          break;
        }
        default:
          break;
      }
      p.x += p.vx * dt;
      p.y += p.vy * dt;
    }
    // Compaction in place: live particles move to the front.
    let w = 0;
    counts.fill(0);
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      if (p.t >= p.life || p.x < -120 || p.x > W + 160) continue;
      if (w !== i) {
        pool[i] = pool[w];
        pool[w] = p;
      }
      counts[p.k]++;
      w++;
    }
    live = w;
  }

  // ---------------------------------------------------------------- drawing
  const PLATES = [
    [-1, -0.6, 1, -0.7, 0.8, 0.6, -0.9, 0.5],
    [-1, -0.3, 0.2, -0.8, 1, 0.1, -0.1, 0.7],
    [-0.8, -0.8, 0.9, -0.4, 0.6, 0.8, -1, 0.3],
    [-1, 0, 0, -0.9, 1, 0, 0, 0.6],
  ];
  function disc(c, x, y, r) {
    c.moveTo(x + r, y);
    c.arc(x, y, r, 0, TAU);
  }
  const INKS = ['#5a1708', '#ff8a2a', '#ffd36b', '#fff6d6'],
    SIZES = [1, 0.86, 0.66, 0.36];
  const fade = (u, from) => (u < from ? 1 : Math.max(0, 1 - (u - from) / (1 - from)));

  function smokeR(p, u) {
    const grow = Math.min(1, u / 0.5);
    let r = p.s * (0.6 + 0.7 * grow);
    if (u > 0.6) r *= 1 - 0.75 * ((u - 0.6) / 0.4);
    return r;
  }
  function fireR(p, u) {
    let r = p.s * (u < 0.18 ? 0.35 + 0.65 * (u / 0.18) : 1);
    if (u > 0.5) r *= 1 - (u - 0.5) / 0.5;
    return r;
  }

  /** The layer under the bullets: smoke, plates and chips, fireballs, starbursts. */
  function drawUnder(c) {
    if (!live) return;
    c.save();
    // Smoke inks, then bodies.
    // The ink is 2.4 px wider than the body and fades with it, so no dark disc outlives a
    // puff; puffs are batched in four steps of opacity (four fills, not one per puff).
    c.fillStyle = '#05070c';
    for (let step = 1; step <= 4; step++) {
      let any = false;
      c.beginPath();
      for (let i = 0; i < live; i++) {
        const p = pool[i];
        if (p.k !== SMOKE || p.t < 0) continue;
        const u = p.t / p.life;
        const o = Math.min(1, p.t / 0.08) * fade(u, 0.55);
        if (Math.min(4, Math.ceil(o * 4)) !== step) continue;
        disc(c, p.x, p.y, smokeR(p, u) + 2.4);
        any = true;
      }
      if (!any) continue;
      c.globalAlpha = 0.9 * (step / 4);
      c.fill();
    }
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      if (p.k !== SMOKE || p.t < 0) continue;
      const u = p.t / p.life;
      const r = smokeR(p, u);
      c.globalAlpha = Math.min(1, p.t / 0.08) * fade(u, 0.55) * 0.9;
      c.fillStyle = '#1a202b';
      c.beginPath();
      disc(c, p.x, p.y, r);
      c.fill();
      if (u < 0.33) {
        c.globalAlpha *= 1 - u / 0.33;
        c.fillStyle = '#8a3a16';
        c.beginPath();
        disc(c, p.x, p.y + 0.3 * r, 0.7 * r);
        c.fill();
      }
      c.globalAlpha = Math.min(1, p.t / 0.08) * fade(u, 0.55) * 0.7;
      c.fillStyle = '#2b3442';
      c.beginPath();
      disc(c, p.x - 0.3 * r, p.y - 0.35 * r, 0.45 * r);
      c.fill();
    }
    // Plates and chips.
    c.globalAlpha = 1;
    c.lineWidth = 2;
    c.strokeStyle = '#0d0605';
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      if ((p.k !== PLATE && p.k !== SHARD) || p.t < 0) continue;
      c.save();
      c.translate(p.x, p.y);
      c.rotate(p.a);
      if (p.k === SHARD) {
        c.fillStyle = '#566f91';
        c.fillRect(-p.s, -p.s * 0.3, 2 * p.s, 0.6 * p.s);
      } else {
        const o = PLATES[p.c & 3];
        c.beginPath();
        c.moveTo(o[0] * p.s, o[1] * p.s);
        for (let j = 2; j < 8; j += 2) c.lineTo(o[j] * p.s, o[j + 1] * p.s);
        c.closePath();
        c.fillStyle = at(METAL, p.t / 0.55);
        c.fill();
        c.stroke();
        c.strokeStyle = p.t < 0.3 ? '#fff1b0' : '#7f9bbf';
        c.beginPath();
        c.moveTo(o[0] * p.s, o[1] * p.s);
        c.lineTo(o[2] * p.s, o[3] * p.s);
        c.stroke();
        c.strokeStyle = '#0d0605';
      }
      c.restore();
    }
    // Fireballs: every ink first, so the bodies merge into one blob.
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      if (p.k !== FIRE || p.t < 0) continue;
      const u = p.t / p.life;
      const r = fireR(p, u);
      if (r <= 0.3) continue;
      c.fillStyle = at(INK, u);
      c.beginPath();
      disc(c, p.x, p.y, r * 1.1 + 1.8);
      c.fill();
    }
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      if (p.k !== FIRE || p.t < 0) continue;
      const u = p.t / p.life;
      const r = fireR(p, u);
      if (r <= 0.3) continue;
      c.fillStyle = at(SHADE, u);
      c.beginPath();
      disc(c, p.x, p.y, r);
      c.fill();
      c.fillStyle = at(BODY, u);
      c.beginPath();
      disc(c, p.x - 0.12 * r, p.y - 0.12 * r, 0.84 * r);
      c.fill();
      c.fillStyle = at(HIGH, u);
      c.beginPath();
      disc(c, p.x - 0.25 * r, p.y - 0.28 * r, 0.4 * r);
      c.fill();
      if (u < 0.3) {
        c.globalAlpha = 1 - u / 0.3;
        c.fillStyle = '#fffaf0';
        c.beginPath();
        disc(c, p.x - 0.2 * r, p.y - 0.22 * r, 0.25 * r);
        c.fill();
        c.globalAlpha = 1;
      }
    }
    // Starbursts last.
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      if (p.k !== STAR || p.t < 0) continue;
      const u = p.t / p.life;
      const pop = u < 0.28 ? 1.15 * Math.sin((u / 0.28) * (Math.PI / 2)) : 1.15 - 0.55 * ((u - 0.28) / 0.72);
      c.globalAlpha = fade(u, 0.55);
      for (let l = 0; l < 4; l++) {
        const R = p.s * pop * SIZES[l];
        c.fillStyle = INKS[l];
        c.beginPath();
        const n = 2 * p.n;
        for (let j = 0; j < n; j++) {
          const a = p.a + (j / n) * TAU;
          const rr2 = R * p.rad[j % 14];
          if (j === 0) c.moveTo(p.x + Math.cos(a) * rr2, p.y + Math.sin(a) * rr2);
          else c.lineTo(p.x + Math.cos(a) * rr2, p.y + Math.sin(a) * rr2);
        }
        c.closePath();
        c.fill();
      }
    }
    c.restore();
  }

  /** Over the night grade: shock rings, sparks in four batched strokes, embers. */
  function drawOver(c) {
    if (!live) return;
    c.save();
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      if (p.k !== RING || p.t < 0) continue;
      const u = p.t / p.life;
      const e = 1 - (1 - u) * (1 - u) * (1 - u);
      const R = p.s * e;
      c.globalAlpha = 1 - u;
      c.lineWidth = Math.max(1, 7 * (1 - u));
      c.strokeStyle = '#5a1a0c';
      c.beginPath();
      c.ellipse(p.x, p.y, R, R * p.b, 0, 0, TAU);
      c.stroke();
      c.lineWidth = Math.max(0.5, 3.5 * (1 - u));
      c.strokeStyle = '#ffd9a0';
      c.stroke();
    }
    c.globalAlpha = 1;
    c.lineCap = 'round';
    for (let pass = 0; pass < 4; pass++) {
      const cold = pass >= 2,
        young = pass % 2 === 0;
      c.strokeStyle = cold ? '#c8f6ff' : '#ffe9a8';
      c.globalAlpha = young ? 1 : 0.55;
      c.lineWidth = young ? 2.2 : 1.4;
      c.beginPath();
      let any = false;
      for (let i = 0; i < live; i++) {
        const p = pool[i];
        if (p.k !== SPARK || p.t < 0 || p.cold !== cold) continue;
        const u = p.t / p.life;
        if (u < 0.5 !== young) continue;
        const k = 0.03 * (1 - 0.6 * u);
        c.moveTo(p.x, p.y);
        c.lineTo(p.x - p.vx * k, p.y - p.vy * k);
        any = true;
      }
      if (any) c.stroke();
    }
    for (let i = 0; i < live; i++) {
      const p = pool[i];
      if (p.k !== EMB || p.t < 0) continue;
      const u = p.t / p.life;
      c.globalAlpha = p.amb ? Math.min(1, p.t / 0.4) * fade(u, 0.7) : 1;
      c.fillStyle = at(EMBER, u);
      const s = p.s * (0.8 + 0.3 * Math.sin(9 * p.t + p.ph));
      c.fillRect(p.x - s / 2, p.y - s / 2, s, s);
    }
    c.restore();
  }

  KZ.boomfx = {
    explode,
    impact,
    update,
    drawUnder,
    drawOver,
    count: () => live,
    room: () => room,
    /** Read-only view for tools and tests. */
    state: () => ({
      live,
      counts: Array.from(counts),
      ambient: pool.slice(0, live).filter((p) => p.amb).length,
      pending: pend.filter((b) => b.on).map((b) => ({ t: b.t, k: b.k, fin: b.fin })),
    }),
  };

  // ---------------------------------------------------------------- wraps
  KZ.wrap(
    'updateFx',
    'p_light',
    (prev) =>
      function (dt) {
        // arguments, not a rest array: nothing is allocated on this per-frame path
        const r = prev.apply(this, arguments);
        update(dt);
        return r;
      },
  );
  KZ.wrap(
    'drawBullets',
    'p_light',
    (prev) =>
      function () {
        drawUnder(KZ.ctx);
        return prev.apply(this, arguments);
      },
  );
  KZ.wrap(
    'damageEnemy',
    'p_light',
    (prev) =>
      function (e, dmg, hx, hy, ...a) {
        const hp0 = e && !e.dead ? e.hp : null;
        const r = prev.call(this, e, dmg, hx, hy, ...a);
        if (hp0 !== null && e.hp < hp0 && !KZ.pvOn) {
          const now = L.now;
          if (!(e._impactAt !== undefined && now - e._impactAt < 0.07 && now >= e._impactAt)) {
            e._impactAt = now;
            impact(hx === undefined ? e.x : hx, hy === undefined ? e.y : hy, false);
          }
        }
        return r;
      },
  );
})();
