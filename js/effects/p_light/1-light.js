// p_light, the night light pass: the world is darkened a little by a vignette in which every
// light cuts a hole (computed at a quarter of the screen's resolution, in screen space), then
// soft lights are added (shots, flashes, the ship's reactor, hits, explosions), and the painted
// decor behind the fight is lit. Floating texts are drawn by the main loop after this pass, so
// they are never darkened.
//
// Publishes: KZ.light { ambient, add, draw, decor, combat, count, ms, T, colour }.
// Wraps: KZ.onShoot (parse: a muzzle light), KZ.hurtPlayer (parse: a red light when the hull or
// a shield drops), KZ.drawWorldTint (load: the decor lights right after the backdrop).
// Page parameter light=0 leaves the pass out (the game then draws without it).
(function () {
  'use strict';
  const KZ = window.KZ;
  if (KZ.params && KZ.params.get('light') === '0') return;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const opt = (k) => (KZ.opts && fn(KZ.opts.get) ? KZ.opts.get(k) : undefined);
  const low = () => !!(KZ.lowFx || opt('quality') === 'low');
  const calm = () => !!opt('calm');
  // The optional glint layer (more lights per gun, flares, waves of light) switches the
  // values marked for it on while it is there and on.
  const glint = () => !!(KZ.glint && KZ.glint.on);
  const glintCall = (name, ...a) => {
    const g = KZ.glint;
    if (g && g.on && fn(g[name])) g[name](...a);
  };

  // ---------------------------------------------------------------- colours and sprites
  const NAMED = {
    moon: [150, 186, 230],
    cyan: [96, 206, 255],
    cyanw: [186, 238, 255],
    hot: [255, 92, 44],
    core: [255, 222, 160],
    fire: [255, 136, 52],
    flash: [255, 226, 170],
    red: [255, 48, 32],
    gold: [255, 190, 80],
    white: [255, 255, 255],
    ice: [127, 227, 255],
    violet: [172, 140, 255],
    blue: [172, 202, 255],
    amber: [255, 176, 72],
  };
  // Rim channel for the creatures' edge light: 1 amber, 2 hot, 3 cyan, 4 violet.
  const RIM = { fire: 1, flash: 1, gold: 1, core: 1, amber: 1, hot: 2, red: 2 };
  for (const k of ['cyan', 'cyanw', 'ice', 'white', 'blue', 'moon']) RIM[k] = 3;
  RIM.violet = 4;

  /** A colour name, "#rrggbb", "#rgb" or "r,g,b" → [r, g, b]; anything else is 'hot'. */
  function colour(c) {
    if (typeof c === 'string') {
      if (NAMED[c]) return NAMED[c];
      let m = /^#([0-9a-f]{6})$/i.exec(c);
      if (m) {
        const v = parseInt(m[1], 16);
        return [(v >> 16) & 255, (v >> 8) & 255, v & 255];
      }
      m = /^#([0-9a-f]{3})$/i.exec(c);
      if (m) return [...m[1]].map((h) => parseInt(h + h, 16));
      m = /^\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*$/.exec(c);
      if (m) return [Math.min(255, +m[1]), Math.min(255, +m[2]), Math.min(255, +m[3])];
    }
    return NAMED.hot;
  }

  // One 64 × 64 radial sprite per colour, baked once; the cache is emptied past 64 colours.
  const sprites = new Map();
  function bakeSprite(rgb) {
    const cv = document.createElement('canvas');
    cv.width = cv.height = 64;
    const x = cv.getContext('2d');
    if (x && fn(x.createRadialGradient)) {
      const g = x.createRadialGradient(32, 32, 0, 32, 32, 32);
      const s = `${rgb[0]},${rgb[1]},${rgb[2]}`;
      g.addColorStop(0, `rgba(${s},1)`);
      g.addColorStop(0.16, `rgba(${s},0.62)`);
      g.addColorStop(0.4, `rgba(${s},0.25)`);
      g.addColorStop(0.7, `rgba(${s},0.07)`);
      g.addColorStop(1, `rgba(${s},0)`);
      x.fillStyle = g;
      x.fillRect(0, 0, 64, 64);
    }
    return cv;
  }
  function spriteOf(c) {
    const key = typeof c === 'string' ? c : 'hot';
    let s = sprites.get(key);
    if (!s) {
      if (sprites.size >= 64) sprites.clear();
      s = { cv: bakeSprite(colour(key)), rim: RIM[key] || 1 };
      sprites.set(key, s);
    }
    return s;
  }
  const WHITE = () => spriteOf('white');

  // ---------------------------------------------------------------- timed lights
  const TN = 72;
  const T = {
    n: 0,
    x: new Float32Array(TN),
    y: new Float32Array(TN),
    r: new Float32Array(TN),
    k: new Float32Array(TN),
    t0: new Float64Array(TN),
    life: new Float32Array(TN),
    cut: new Float32Array(TN),
    ease: new Float32Array(TN),
    rim: new Uint8Array(TN),
    spill: new Uint8Array(TN),
    spr: new Array(TN).fill(null),
  };
  let now = 0; // the pass's own clock: seconds of effects updates, frozen with the game

  function add(x, y, r, col = 'fire', k = 1, life = 0.15, cut = 1, spill = 1) {
    r = Number(r);
    k = Number(k);
    if (!(r > 0) || !(k > 0) || !Number.isFinite(x) || !Number.isFinite(y)) return -1;
    if (calm()) {
      k = Math.min(k, 0.45);
      r = Math.min(r, 190);
    }
    if (low()) {
      k *= 0.7;
      r *= 0.8;
    }
    life = Number(life);
    life = Number.isFinite(life) ? Math.max(0.02, life) : 0.15;
    let i = T.n;
    if (i >= TN) {
      // Full: the most spent light gives its place.
      let worst = -1;
      for (let j = 0; j < TN; j++) {
        const u = (now - T.t0[j]) / T.life[j];
        if (u > worst) {
          worst = u;
          i = j;
        }
      }
    } else T.n++;
    const s = spriteOf(col);
    T.x[i] = x;
    T.y[i] = y;
    T.r[i] = r;
    T.k[i] = k;
    T.t0[i] = now;
    T.life[i] = life;
    T.cut[i] = Math.max(0, Math.min(1, Number(cut)));
    T.ease[i] = Math.min(0.06, Math.max(0.03, 0.35 * life));
    T.rim[i] = s.rim;
    T.spill[i] = spill ? 1 : 0;
    T.spr[i] = s;
    return i;
  }

  // ---------------------------------------------------------------- the frame's lights
  const FN = 120;
  const F = {
    n: 0,
    x: new Float32Array(FN),
    y: new Float32Array(FN),
    r: new Float32Array(FN),
    k: new Float32Array(FN),
    cr: new Float32Array(FN),
    ck: new Float32Array(FN),
    spr: new Array(FN).fill(null),
  };
  let cap = FN;
  function push(x, y, r, k, spr, cr, ck) {
    if (F.n >= cap) return false;
    const i = F.n++;
    F.x[i] = x;
    F.y[i] = y;
    F.r[i] = r;
    F.k[i] = k;
    F.spr[i] = spr;
    F.cr[i] = cr;
    F.ck[i] = ck;
    return true;
  }
  const NONE = [];
  // The i-th engine nozzle of a ship, turned with its tilt, written into NZ (no allocation).
  const NZ = { x: 0, y: 0, h: 6 };
  function nozzle(p, i) {
    const e = p.eng && p.eng[i];
    const w = p.w || 60;
    const hgt = w * (fn(KZ.spriteAspect) ? KZ.spriteAspect(p.sprite, 0.5) : 0.5);
    const lx = -w / 2 + (e ? e[0] : 0.03) * w,
      ly = -hgt / 2 + (e ? e[1] : 0.5) * hgt;
    const c = Math.cos(p.tilt || 0),
      s = Math.sin(p.tilt || 0);
    NZ.x = p.x + lx * c - ly * s;
    NZ.y = p.y + lx * s + ly * c;
    NZ.h = (e ? e[2] : 0.1) * hgt;
  }
  const smooth = (u) => (u <= 0 ? 0 : u >= 1 ? 1 : u * u * (3 - 2 * u));
  const easeOut = (u) => 1 - (1 - u) * (1 - u);

  // Enemy muzzle flashes fire once per volley: not again within 40 px in the same frame.
  const flashX = new Float32Array(8),
    flashY = new Float32Array(8);
  let flashN = 0;

  function collect() {
    F.n = 0;
    flashN = 0;
    cap = low() ? 48 : FN;
    const gl = glint();
    const lod = gl && KZ.glint.lod > 0 ? Math.min(1, KZ.glint.lod) : 1;
    const eb = G.eb || NONE;
    // 1. Enemy shots first, every one, even with low effects.
    for (let i = 0; i < eb.length; i++) {
      const b = eb[i];
      if (b.dead) continue;
      const r = b.r || 7;
      push(b.x, b.y, Math.max(24, 3.6 * r), gl ? 0.68 : 0.62, spriteOf(b.col || 'hot'), Math.max(34, 5 * r), 0.9);
      if (!b._lit) {
        b._lit = 1;
        let near = false;
        for (let j = 0; j < flashN; j++)
          if (Math.abs(flashX[j] - b.x) < 40 && Math.abs(flashY[j] - b.y) < 40) near = true;
        if (!near) {
          if (gl) add(b.x, b.y, 62 + 2.6 * r, 'hot', 0.8, 0.13);
          else add(b.x, b.y, 44 + 2 * r, 'hot', 0.6, 0.1);
          if (flashN < 8) {
            flashX[flashN] = b.x;
            flashY[flashN++] = b.y;
          }
        }
      }
    }
    // 2. Timed lights, compacted in place.
    let w = 0;
    for (let i = 0; i < T.n; i++) {
      const age = now - T.t0[i];
      const u = age / T.life[i];
      if (u >= 1) continue;
      if (w !== i) {
        T.x[w] = T.x[i];
        T.y[w] = T.y[i];
        T.r[w] = T.r[i];
        T.k[w] = T.k[i];
        T.t0[w] = T.t0[i];
        T.life[w] = T.life[i];
        T.cut[w] = T.cut[i];
        T.ease[w] = T.ease[i];
        T.rim[w] = T.rim[i];
        T.spill[w] = T.spill[i];
        T.spr[w] = T.spr[i];
      }
      const env = smooth(age / T.ease[w]) * (1 - u) * (1 - u);
      let r = T.r[w] * (0.85 + 0.15 * easeOut(Math.min(1, 2 * u)));
      if (r > 120) r *= lod;
      push(T.x[w], T.y[w], r, T.k[w] * env, T.spr[w], 1.05 * r, Math.min(1, T.cut[w] * env * 1.3));
      w++;
    }
    for (let i = w; i < T.n; i++) T.spr[i] = null;
    T.n = w;
    // 3. A clear core on each enemy shot while there is room.
    if (!gl && !low()) {
      const core = spriteOf('core');
      for (let i = 0; i < eb.length && F.n < cap; i++) {
        const b = eb[i];
        if (!b.dead) push(b.x, b.y, Math.max(7, 1.25 * (b.r || 7)), 0.55, core, 0, 0);
      }
    }
    // 4. The ships: a hole around each and the reactor's flicker at its nozzles.
    const cyan = spriteOf('cyan');
    const t = G.clock || 0;
    const flick = 0.5 + 0.06 * Math.sin(13 * t) + 0.04 * Math.sin(31 * t);
    for (let s = 0; s < 2; s++) {
      const p = s === 0 ? G.p : G.p2;
      if (!p || p.dead || p.on === false) continue;
      push(p.x, p.y, 0, 0, null, 1.25 * (p.w || 60), 0.8);
      const n = Math.min(3, (p.eng && p.eng.length) || 1);
      for (let i = 0; i < n; i++) {
        nozzle(p, i);
        push(NZ.x, NZ.y, 26 + 2.4 * NZ.h, flick, cyan, 0, 0);
      }
    }
    // 5. The decor's light points open the night a little.
    const pts = decorPoints();
    for (let i = 0; pts && i < pts.length && i < 40 && F.n < cap; i++) {
      const d = pts[i];
      push(d.x, d.y, 0, 0, null, d.cut > 0 ? d.cut : 3 * (d.r || 6), 0.45);
    }
    // 6. Player shots, rockets and coins (the glint layer collects them itself when on).
    if (gl) {
      glintCall('collect', push, cap);
      return;
    }
    if (!low()) {
      const pb = G.pb || NONE;
      for (let i = 0; i < pb.length && F.n < cap; i++) {
        const b = pb[i];
        if (!b.dead) push(b.x, b.y, 22 + Math.min(14, 1.6 * (b.r || 4)), 0.3, cyan, 40, 0.65);
      }
      const cyanw = spriteOf('cyanw');
      const rk = G.rockets || NONE;
      for (let i = 0; i < rk.length && F.n < cap; i++) {
        const b = rk[i];
        if (!b.dead) push(b.x, b.y, 34, 0.4, cyanw, 46, 0.7);
      }
    }
    const gold = spriteOf('gold');
    const coins = G.coins || NONE;
    for (let i = 0; i < coins.length && F.n < cap; i++) {
      const o = coins[i];
      if (!o.dead) push(o.x, o.y, 16, 0.14, gold, 24, 0.6);
    }
  }

  // ---------------------------------------------------------------- the night grade
  let q = null,
    qx = null,
    vig = null,
    vigKey = '';
  function quarter(w, h) {
    if (!q) {
      q = document.createElement('canvas');
      qx = q.getContext('2d');
    }
    if (q.width !== w || q.height !== h) {
      q.width = w;
      q.height = h;
    }
    const key = w + 'x' + h;
    if (vigKey !== key) {
      vigKey = key;
      vig = document.createElement('canvas');
      vig.width = w;
      vig.height = h;
      const v = vig.getContext('2d');
      if (v && fn(v.createRadialGradient)) {
        // An elliptical vignette centred at half the width, 44 % of the height.
        const R = 0.8 * h,
          sx = 0.92 * (w / h);
        v.save();
        v.translate(w / 2, 0.44 * h);
        v.scale(sx, 1);
        const g = v.createRadialGradient(0, 0, 0, 0, 0, R);
        g.addColorStop(0.2, 'rgba(3,6,13,0.08)');
        g.addColorStop(0.5, 'rgba(3,6,13,0.17)');
        g.addColorStop(0.82, 'rgba(3,6,13,0.36)');
        g.addColorStop(1, 'rgba(3,6,13,0.54)');
        v.fillStyle = g;
        v.fillRect(-w / sx, -h, (2 * w) / sx, 3 * h);
        v.restore();
        const l = v.createLinearGradient(0, 0.7 * h, 0, h);
        l.addColorStop(0, 'rgba(3,6,13,0)');
        l.addColorStop(1, 'rgba(3,6,13,0.22)');
        v.fillStyle = l;
        v.fillRect(0, 0.7 * h, w, 0.3 * h);
      }
    }
    return qx;
  }

  function grade(c) {
    if (low() || !(api.ambient > 0.01)) return;
    const cv = KZ.canvas;
    if (!cv || !cv.width) return;
    const w = Math.max(1, Math.ceil(cv.width / 4)),
      h = Math.max(1, Math.ceil(cv.height / 4));
    const x = quarter(w, h);
    if (!x) return;
    // The pass runs inside the camera transform: every hole goes to screen pixels through it.
    const m = fn(c.getTransform) ? c.getTransform() : null;
    const a = m ? m.a : KZ.pxScale || 1,
      b = m ? m.b : 0,
      cc = m ? m.c : 0,
      d = m ? m.d : KZ.pxScale || 1,
      e = m ? m.e : 0,
      f = m ? m.f : 0;
    const scale = Math.sqrt(Math.abs(a * d - b * cc)) / 4;
    x.globalCompositeOperation = 'source-over';
    x.globalAlpha = 1;
    x.clearRect(0, 0, w, h);
    x.globalAlpha = Math.min(1, api.ambient);
    x.drawImage(vig, 0, 0);
    x.globalCompositeOperation = 'destination-out';
    const white = WHITE().cv;
    for (let i = 0; i < F.n; i++) {
      const cr = F.cr[i] * scale;
      if (!(cr >= 0.5) || !(F.ck[i] > 0)) continue;
      const sx = (a * F.x[i] + cc * F.y[i] + e) / 4,
        sy = (b * F.x[i] + d * F.y[i] + f) / 4;
      x.globalAlpha = Math.min(1, F.ck[i]);
      x.drawImage(white, sx - cr, sy - cr, 2 * cr, 2 * cr);
    }
    x.globalCompositeOperation = 'source-over';
    x.globalAlpha = 1;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.imageSmoothingEnabled = true;
    c.drawImage(q, 0, 0, cv.width, cv.height);
    c.restore();
  }

  function additive(c) {
    c.save();
    c.globalCompositeOperation = 'lighter';
    let drawn = 0;
    for (let i = 0; i < F.n; i++) {
      const r = F.r[i];
      if (r < 1 || !(F.k[i] > 0) || !F.spr[i]) continue;
      c.globalAlpha = Math.min(1, F.k[i]);
      c.drawImage(F.spr[i].cv, F.x[i] - r, F.y[i] - r, 2 * r, 2 * r);
      drawn++;
    }
    c.restore();
    return drawn;
  }

  // ---------------------------------------------------------------- decor lights
  const MOTES = 18;
  const mote = { u: new Float32Array(MOTES), v: new Float32Array(MOTES), s: new Float32Array(MOTES) };
  const moteP = new Float32Array(MOTES),
    moteSp = new Float32Array(MOTES),
    moteTw = new Float32Array(MOTES);
  for (let i = 0; i < MOTES; i++) {
    // A fixed low-discrepancy spread: the same motes every run, no random stream needed.
    const g = (i * 0.618034) % 1,
      h = (i * 0.754878 + 0.31) % 1;
    mote.u[i] = g;
    mote.v[i] = 0.12 + 0.66 * h;
    mote.s[i] = 2.2 + 2.4 * ((i * 0.56984) % 1);
    moteP[i] = i * 2.39996;
    moteSp[i] = 0.004 + 0.01 * ((i * 0.43) % 1);
    moteTw[i] = 0.7 + 0.9 * ((i * 0.37) % 1);
  }
  const PATCHES = [
    [0.12, 0.44, 0.36, 0.15, 0.006, 0.05],
    [0.55, 0.6, 0.3, 0.11, 0.009, 0.042],
    [0.86, 0.34, 0.42, 0.17, 0.0045, 0.038],
  ];
  const CN = 16;
  const combatL = {
    n: 0,
    x: new Float32Array(CN),
    y: new Float32Array(CN),
    r: new Float32Array(CN),
    k: new Float32Array(CN),
  };
  function decorPoints() {
    const bd = G.bd;
    const pts = bd && (fn(bd.lights) ? bd.lights() : bd.lights);
    return Array.isArray(pts) ? pts : null;
  }
  function flicker(d, t) {
    const ph = (d.x * 0.0137 + d.y * 0.0291) % 6.283;
    switch (d.kind) {
      case 'torch':
      case 'fire':
        return 0.82 + 0.1 * Math.sin(6.1 * t + ph) + 0.08 * Math.sin(10.7 * t + 1.9 * ph);
      case 'window':
        return 0.93 + 0.05 * Math.sin(0.8 * t + ph);
      case 'moon':
        return 1;
      default:
        return 0.88 + 0.08 * Math.sin(1.7 * t + ph) + 0.04 * Math.sin(4.3 * t + 2.1 * ph);
    }
  }

  function decor() {
    if (G.state === 'title' || G.state === 'loading') return;
    const c = KZ.ctx;
    const W = KZ.W,
      H = KZ.H || 540;
    const still = low();
    const t = still ? 0 : now;
    combatL.n = 0;
    c.save();
    c.globalCompositeOperation = 'lighter';
    const moon = spriteOf('moon').cv;
    // Moonlight patches glide left and breathe.
    for (let i = 0; i < PATCHES.length; i++) {
      const P = PATCHES[i];
      const w = P[2] * W,
        h = P[3] * H;
      const px = ((((P[0] - P[4] * t) % 1.4) + 1.4) % 1.4) - 0.2;
      c.globalAlpha = P[5] * (0.85 + 0.15 * Math.sin(0.5 * t + i * 2.1));
      c.drawImage(moon, px * W - w / 2, P[1] * H - h / 2, w, h);
    }
    // Motes drift and twinkle.
    c.fillStyle = 'rgb(200,220,255)';
    for (let i = 0; i < MOTES; i++) {
      const x = ((((mote.u[i] - moteSp[i] * t) % 1) + 1) % 1) * W;
      const y = mote.v[i] * H + 6 * Math.sin(0.4 * t + moteP[i]);
      const tw = 0.5 + 0.5 * Math.sin(moteTw[i] * t + moteP[i]);
      c.globalAlpha = 0.38 * tw * tw;
      const s = mote.s[i];
      c.fillRect(x - s / 2, y - s / 2, s, s);
    }
    // The backdrop's own light points bloom.
    const pts = decorPoints();
    if (pts) {
      for (let i = 0; i < pts.length && i < 40; i++) {
        const d = pts[i];
        const fl = still ? 1 : flicker(d, t);
        const s = spriteOf(d.col || 'amber').cv;
        const r = d.r || 6;
        c.globalAlpha = 0.4 * fl;
        c.drawImage(s, d.x - 3 * r, d.y - 3 * r, 6 * r, 6 * r);
        c.globalAlpha = 0.55 * fl;
        c.drawImage(s, d.x - r, d.y - r, 2 * r, 2 * r);
        const ground = KZ.GROUND || H - 60;
        if (d.y > ground - 60 && d.y < ground) {
          c.globalAlpha = 0.12 * fl;
          c.drawImage(s, d.x - 2 * r, 2 * ground - d.y - r, 4 * r, 2 * r);
        }
      }
    }
    // Combat spill: wide lights that spill, while they live, and big enemy shots.
    const fire = spriteOf('fire').cv;
    for (let i = 0; i < T.n && combatL.n < CN; i++) {
      if (!T.spill[i] || T.r[i] <= 70) continue;
      const u = (now - T.t0[i]) / T.life[i];
      if (u >= 1) continue;
      const env = (1 - u) * (1 - u);
      const j = combatL.n++;
      combatL.x[j] = T.x[i];
      combatL.y[j] = T.y[i];
      combatL.r[j] = T.r[i] * 1.7;
      combatL.k[j] = T.k[i] * env;
      if (!calm()) {
        c.globalAlpha = Math.min(0.5, 0.45 * T.k[i] * env);
        const R = T.r[i] * 1.7;
        c.drawImage(fire, T.x[i] - R, T.y[i] - R, 2 * R, 2 * R);
      }
    }
    const eb = G.eb || NONE;
    for (let i = 0; i < eb.length && combatL.n < CN; i++) {
      const b = eb[i];
      if (b.dead || !b.big) continue;
      const j = combatL.n++;
      combatL.x[j] = b.x;
      combatL.y[j] = b.y;
      combatL.r[j] = 90;
      combatL.k[j] = 0.16;
      if (!calm()) {
        c.globalAlpha = 0.16;
        c.drawImage(fire, b.x - 90, b.y - 90, 180, 180);
      }
    }
    c.restore();
  }

  // ---------------------------------------------------------------- the pass
  let lastCount = 0;
  const perf = () => (window.performance && fn(window.performance.now) ? window.performance.now() : Date.now());
  function draw() {
    const t0 = perf();
    const c = KZ.ctx;
    collect();
    grade(c);
    lastCount = additive(c);
    glintCall('draw', c);
    if (KZ.boomfx && fn(KZ.boomfx.drawOver)) KZ.boomfx.drawOver(c);
    api.ms = perf() - t0;
  }

  const api = {
    ambient: 1,
    add,
    draw,
    decor,
    combat: () => combatL,
    count: () => lastCount,
    ms: 0,
    T,
    colour,
    /** The frame's list, for the glint layer: push(x, y, r, k, sprite, cutR, cutK). */
    push,
    sprite: spriteOf,
    /** Advances the pass's clock; called by the explosion layer's update. */
    tick(dt) {
      if (dt > 0) now += dt;
    },
    get now() {
      return now;
    },
    /** Read-only view for tools and tests: the frame's list and the quarter canvas. */
    state: () => ({ frame: F.n, timed: T.n, quarter: q }),
  };
  KZ.light = api;

  // ---------------------------------------------------------------- wraps
  // Each gun's own light colour, with the glint layer.
  const GUN_COL = {
    p_pulse: 'cyan',
    p_vent: 'ice',
    p_arc: 'violet',
    p_flak: 'gold',
    p_mine: 'ice',
    p_gauss: 'blue',
    p_mark: 'cyan',
  };
  KZ.wrap(
    'onShoot',
    'p_light',
    (prev) =>
      function (ship, ...a) {
        const r = prev.call(this, ship, ...a);
        if (ship && ship === G.p && !KZ.pvOn && fn(KZ.muzzle)) {
          const m = KZ.muzzle(ship);
          if (m && glint()) {
            const L = KZ.loadOf(ship);
            const col = (L && GUN_COL[L.weapon]) || 'cyanw';
            add(m.x + 8, m.y, 70, col, 1, 0.11, 0.85);
            glintCall('flare', m.x + 8, m.y, m.a || 0, col);
          } else if (m) add(m.x + 8, m.y, 54, 'cyanw', 0.75, 0.075, 0.8);
        }
        return r;
      },
  );
  KZ.wrap(
    'hurtPlayer',
    'p_light',
    (prev) =>
      function (dmg, src, ship, ...a) {
        // The hull is shared and lives on the first ship; the shields are each ship's own.
        const s = ship || G.p;
        const guard = () => (s ? (s.hs || 0) + (s.shieldOn ? 1 : 0) : 0);
        const hull = () => (G.p ? G.p.hp : 0);
        const hp0 = hull(),
          hs0 = guard();
        const r = prev.call(this, dmg, src, ship, ...a);
        if (s && (hull() < hp0 || guard() < hs0)) add(s.x, s.y, 130, 'red', 0.6, 0.3);
        return r;
      },
  );
  if (!fn(KZ.drawWorldTint)) KZ.drawWorldTint = () => {};
  KZ.wrap(
    'drawWorldTint',
    'p_light',
    (prev) =>
      function () {
        const r = prev.apply(this, arguments);
        decor();
        return r;
      },
    'load',
  );
})();
