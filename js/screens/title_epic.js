// title_epic: the title's logo and its start screen — the logo kit (assets/logo.json: where
// the separate ship image sits in the logo, its exhaust, heading and engine light), the logo
// whose ship flies in and docks, the light sweeps, the « press a key » prompt, the cinema
// bars, and the synthesised title sounds (gong, drone, chime, whoosh).
// Publishes: KZ.logoKit (the parsed kit or null), KZ.titleEpic { DOCK, sweepAt(),
// promptAt(), drawLogo(c, L), drawStart(c, W, H, st), shake(st), prompt(c, W, H, a),
// bars(c, W, H, a), sfx: { gong(v), drone(), chime(), whoosh() } }. Starts loading the logo
// pictures and the kit at parse time. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const LOGO_W = 1300,
    LOGO_H = 562;
  const FADE_AT = 0.6,
    FADE = 0.9,
    FLY_AT = 1.75,
    FLY = 1.15,
    DOCK = 2.9;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const smooth = (k) => {
    k = clamp(k, 0, 1);
    return k * k * (3 - 2 * k);
  };
  const P = KZ.params;
  const param = (k) => (P && P.get ? P.get(k) : null);
  const img = (n) => {
    const im = KZ.img && KZ.img[n];
    return im && im.width ? im : null;
  };
  const calm = () => !!(KZ.opts && KZ.opts.get('calm'));

  // ---------------------------------------------------------------- the logo kit
  KZ.logoKit = null;
  function readKit(o) {
    const num = (v) => typeof v === 'number' && Number.isFinite(v);
    const pt = (p) => p && num(p.x) && num(p.y);
    if (!o || typeof o !== 'object' || !o.rocket || !pt(o.rocket) || !num(o.rocket.w) || !num(o.rocket.h))
      throw new Error('logo.json: no rocket box');
    if (!pt(o.flame)) throw new Error('logo.json: no flame point');
    const rot = num(o.rocket.rot) ? o.rocket.rot : 0;
    return {
      w: num(o.w) ? o.w : LOGO_W,
      h: num(o.h) ? o.h : LOGO_H,
      rocket: {
        x: o.rocket.x,
        y: o.rocket.y,
        w: o.rocket.w,
        h: o.rocket.h,
        rot: Math.abs(rot) > 6.3 ? (rot * Math.PI) / 180 : rot,
      },
      flame: { x: o.flame.x, y: o.flame.y },
      trailEnd: pt(o.trail_end) ? o.trail_end : o.flame,
      nose: pt(o.nose) ? o.nose : null,
      heading: ((num(o.heading) ? o.heading : -20) * Math.PI) / 180,
      glow: o.glow && pt(o.glow) ? { x: o.glow.x, y: o.glow.y, r: num(o.glow.r) ? o.glow.r : 40 } : null,
    };
  }
  const kitOff = param('logokit') === '0';
  if (!kitOff && typeof fetch === 'function') {
    try {
      fetch('assets/logo.json')
        .then((r) => (r.ok ? r.json() : null))
        .then((o) => {
          if (o) KZ.logoKit = readKit(o);
        })
        .catch((e) => console.warn('logo kit:', e.message));
    } catch (e) {
      /* no kit: the whole logo fades in */
    }
  }
  if (KZ.loadAssets) KZ.loadAssets(kitOff ? ['logo'] : ['logo', 'logo_norocket', 'logo_rocket']);
  // The kit works only with its two pictures.
  const kit = () => (KZ.logoKit && img('logo_norocket') && img('logo_rocket') ? KZ.logoKit : null);

  // ---------------------------------------------------------------- sounds
  function audio() {
    try {
      const A = KZ.audio,
        io = A && A.internals ? A.internals() : null;
      if (!io || !io.ctx || io.muted || io.ctx.state !== 'running') return null;
      return io;
    } catch (e) {
      return null;
    }
  }
  function env(ac, g, t0, peak, attack, decay) {
    g.gain.setValueAtTime(0.0001, t0);
    g.gain.linearRampToValueAtTime(peak, t0 + attack);
    g.gain.exponentialRampToValueAtTime(0.0001, t0 + attack + decay);
  }
  function osc(io, type, f, t0, peak, attack, decay, dest) {
    const ac = io.ctx,
      o = ac.createOscillator(),
      g = ac.createGain();
    o.type = type;
    o.frequency.setValueAtTime(f, t0);
    env(ac, g, t0, peak, attack, decay);
    o.connect(g);
    g.connect(dest || io.sfxGain || ac.destination);
    o.start(t0);
    o.stop(t0 + attack + decay + 0.05);
  }
  const sfx = {
    // A cold bell: six sine partials over 110 Hz.
    gong(v = 1) {
      const io = audio();
      if (!io) return false;
      const t0 = io.ctx.currentTime;
      const R = [1, 2.32, 3.17, 4.95, 6.8, 9.3],
        Gn = [1, 0.5, 0.36, 0.2, 0.12, 0.05],
        D = [4.6, 3.6, 2.8, 2.1, 1.4, 0.9];
      R.forEach((r, i) => osc(io, 'sine', 110 * r, t0, 0.22 * v * Gn[i], 0.005, D[i] * 0.55));
      return true;
    },
    drone() {
      const io = audio();
      if (!io) return false;
      const ac = io.ctx,
        t0 = ac.currentTime;
      const lp = ac.createBiquadFilter(),
        g = ac.createGain();
      lp.type = 'lowpass';
      lp.frequency.setValueAtTime(190, t0);
      g.gain.setValueAtTime(0.0001, t0);
      g.gain.linearRampToValueAtTime(0.14, t0 + 2.6);
      g.gain.linearRampToValueAtTime(0.0001, t0 + 6.5);
      lp.connect(g);
      g.connect(io.sfxGain || ac.destination);
      [
        [55, 'sawtooth'],
        [55.3, 'sawtooth'],
        [82.4, 'triangle'],
        [110.2, 'triangle'],
      ].forEach(([f, type]) => {
        const o = ac.createOscillator();
        o.type = type;
        o.frequency.setValueAtTime(f, t0);
        o.connect(lp);
        o.start(t0);
        o.stop(t0 + 6.6);
      });
      return true;
    },
    chime() {
      const io = audio();
      if (!io) return false;
      const t0 = io.ctx.currentTime;
      [1568, 2093, 3136].forEach((f, i) => osc(io, 'sine', f, t0 + i * 0.055, 0.08, 0.004, 1.3));
      return true;
    },
    whoosh() {
      const io = audio();
      if (!io) return false;
      const ac = io.ctx,
        t0 = ac.currentTime,
        n = Math.floor(ac.sampleRate * 1.2);
      const buf = ac.createBuffer(1, n, ac.sampleRate),
        d = buf.getChannelData(0);
      for (let i = 0; i < n; i++) d[i] = (Math.random() * 2 - 1) * Math.sin((i / n) * Math.PI);
      const src = ac.createBufferSource(),
        bp = ac.createBiquadFilter(),
        g = ac.createGain();
      src.buffer = buf;
      bp.type = 'bandpass';
      bp.frequency.setValueAtTime(300, t0);
      bp.frequency.exponentialRampToValueAtTime(2600, t0 + 1.2);
      g.gain.setValueAtTime(0.35, t0);
      src.connect(bp);
      bp.connect(g);
      g.connect(io.sfxGain || ac.destination);
      src.start(t0);
      src.stop(t0 + 1.25);
      return true;
    },
  };

  // ---------------------------------------------------------------- timeline
  const sweepAt = () => (kit() ? DOCK + 0.1 : 2.2);
  const promptAt = () => sweepAt() + 0.35;
  // Start-screen sweeps: once after docking (1.1 s), then every 7 s from 5 s later.
  function startSweep(st) {
    const a = sweepAt();
    if (st >= a && st < a + 1.1) return (st - a) / 1.1;
    const r = st - a - 5;
    if (r >= 0 && r % 7 < 1.1) return (r % 7) / 1.1;
    return -1;
  }
  function shake(st) {
    if (!kit() || calm()) return { x: 0, y: 0 };
    const k = (st - DOCK) / 0.4;
    if (k < 0 || k > 1) return { x: 0, y: 0 };
    const a = 6 * (1 - k);
    return { x: Math.sin(st * 90) * a, y: Math.cos(st * 77) * a };
  }

  // ---------------------------------------------------------------- drawing the logo
  let scratch = null;
  function scratchOf(w, h) {
    w = Math.ceil(w);
    h = Math.ceil(h);
    if (!scratch || scratch.width < w || scratch.height < h) {
      scratch = KZ.TH && KZ.TH.newCanvas ? KZ.TH.newCanvas(w, h) : document.createElement('canvas');
      scratch.width = Math.max(w, scratch.width || 0);
      scratch.height = Math.max(h, scratch.height || 0);
    }
    return scratch;
  }
  // A cold band crossing the letters only (clipped to the logo's own pixels).
  function drawSweep(c, im, x, y, w, h, k, a) {
    if (!(a > 0) || k < 0 || k > 1) return;
    const ps = Math.min(2, KZ.pxScale || 1),
      sw = w * ps,
      sh = h * ps;
    const cv = scratchOf(sw, sh),
      g = cv.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.globalCompositeOperation = 'source-over';
    g.clearRect(0, 0, sw + 2, sh + 2);
    g.drawImage(im, 0, 0, sw, sh);
    g.globalCompositeOperation = 'source-in';
    const bx = -sw * 0.25 + k * sw * 1.5;
    const grad = g.createLinearGradient(bx - sw * 0.08, 0, bx + sw * 0.08, sh * 0.35);
    grad.addColorStop(0, 'rgba(214,246,255,0)');
    grad.addColorStop(0.5, 'rgba(233,248,255,0.9)');
    grad.addColorStop(1, 'rgba(214,246,255,0)');
    g.fillStyle = grad;
    g.fillRect(0, 0, sw, sh);
    g.globalCompositeOperation = 'source-over';
    c.save();
    c.globalAlpha *= a;
    c.globalCompositeOperation = 'lighter';
    c.drawImage(cv, 0, 0, sw, sh, x, y, w, h);
    c.restore();
  }
  function textLogo(c, cx, cy, w, a) {
    const TH = KZ.TH;
    if (!TH || !TH.txt) return;
    const s = w / 480;
    TH.txt('CORVEXA', cx, cy - 20 * s, { size: Math.round(44 * s * 1.6), align: 'center', base: 'middle', alpha: a });
    TH.txt('PRIMARA', cx, cy + 34 * s, {
      size: Math.round(44 * s),
      align: 'center',
      base: 'middle',
      color: TH.am,
      alpha: a,
    });
  }
  // The flying ship: where it is at fly progress k (0..1) in logo pixels, its scale.
  function flight(K, k, W, H, s) {
    const e = 1 - Math.pow(1 - k, 2.6);
    const R = K.rocket,
      tx = R.x + R.w / 2,
      ty = R.y + R.h / 2;
    const dist = (1.2 * Math.max(W, H)) / s;
    const dx = Math.cos(K.heading),
      dy = Math.sin(K.heading);
    const side = Math.sin(k * Math.PI) * 40 * (1 - 0.3 * k);
    return {
      x: tx - dx * dist * (1 - e) - dy * side,
      y: ty - dy * dist * (1 - e) + dx * side,
      scale: 0.5 + 0.5 * e,
    };
  }
  const trail = [];
  function drawFlyer(c, K, x0, y0, s, k, W, H) {
    const R = K.rocket,
      f = flight(K, k, W, H, s);
    const rk = img('logo_rocket');
    const px = x0 + f.x * s,
      py = y0 + f.y * s;
    const fx = px + (K.flame.x - (R.x + R.w / 2)) * s * f.scale,
      fy = py + (K.flame.y - (R.y + R.h / 2)) * s * f.scale;
    // exhaust particles and a tapering streak, cold
    if (!calm()) {
      trail.push({ x: fx, y: fy, t: 0 });
      if (trail.length > 28) trail.shift();
    }
    c.save();
    c.globalCompositeOperation = 'lighter';
    for (let i = 0; i < trail.length; i++) {
      const p = trail[i],
        a = i / trail.length;
      c.globalAlpha = a * 0.55;
      c.fillStyle = '#7fe3ff';
      const r = (2 + a * 6) * s * 2;
      c.beginPath();
      c.arc(p.x, p.y, r, 0, Math.PI * 2);
      c.fill();
    }
    const back = 260 * s;
    const grad = c.createLinearGradient(fx, fy, fx - Math.cos(K.heading) * back, fy - Math.sin(K.heading) * back);
    grad.addColorStop(0, 'rgba(214,246,255,0.8)');
    grad.addColorStop(1, 'rgba(127,227,255,0)');
    c.strokeStyle = grad;
    c.lineWidth = 10 * s * f.scale;
    c.lineCap = 'round';
    c.globalAlpha = 0.9;
    c.beginPath();
    c.moveTo(fx, fy);
    c.lineTo(fx - Math.cos(K.heading) * back, fy - Math.sin(K.heading) * back);
    c.stroke();
    const hot = c.createRadialGradient(fx, fy, 0, fx, fy, 46 * s * f.scale);
    hot.addColorStop(0, 'rgba(255,255,255,0.95)');
    hot.addColorStop(0.4, 'rgba(127,227,255,0.6)');
    hot.addColorStop(1, 'rgba(127,227,255,0)');
    c.fillStyle = hot;
    c.fillRect(fx - 50 * s, fy - 50 * s, 100 * s, 100 * s);
    c.restore();
    if (rk) {
      const w = R.w * s * f.scale,
        h = R.h * s * f.scale;
      c.save();
      c.translate(px, py);
      if (R.rot) c.rotate(R.rot);
      c.drawImage(rk, -w / 2, -h / 2, w, h);
      c.restore();
    }
  }
  function engineGlow(c, K, x0, y0, s, a) {
    if (!K.glow || !(a > 0)) return;
    const gx = x0 + K.glow.x * s,
      gy = y0 + K.glow.y * s,
      r = K.glow.r * s;
    const g = c.createRadialGradient(gx, gy, 0, gx, gy, r);
    g.addColorStop(0, 'rgba(214,246,255,0.9)');
    g.addColorStop(0.5, 'rgba(127,227,255,0.35)');
    g.addColorStop(1, 'rgba(127,227,255,0)');
    c.save();
    c.globalAlpha *= a;
    c.globalCompositeOperation = 'lighter';
    c.fillStyle = g;
    c.fillRect(gx - r, gy - r, r * 2, r * 2);
    c.restore();
  }

  // L: { cx, cy, w, st (start-screen time, large once past), menu (0..1 blend to the
  // menu layout), t (time in the menu), W, H }.
  function drawLogo(c, L) {
    const full = img('logo'),
      K = kit();
    const s = L.w / LOGO_W,
      h = LOGO_H * s;
    const st = L.st;
    // The blue glow breathing behind the logo.
    const breath = 0.55 + 0.2 * Math.sin((L.t || st) * 1.3);
    const appear = clamp((st - FADE_AT) / FADE, 0, 1);
    c.save();
    const bg = c.createRadialGradient(L.cx, L.cy, 10, L.cx, L.cy, L.w * 0.6);
    bg.addColorStop(0, `rgba(74,163,232,${(0.3 * breath * appear).toFixed(3)})`);
    bg.addColorStop(1, 'rgba(74,163,232,0)');
    c.fillStyle = bg;
    c.fillRect(L.cx - L.w * 0.6, L.cy - L.w * 0.6, L.w * 1.2, L.w * 1.2);
    c.restore();
    if (!full) {
      textLogo(c, L.cx, L.cy, L.w, appear);
      return;
    }
    // 6 % zoom settling over 2.4 s from the fade-in.
    const z = 1 + 0.06 * (1 - smooth((st - FADE_AT) / 2.4));
    const zw = L.w * z,
      zh = h * z,
      zx = L.cx - zw / 2,
      zy = L.cy - zh / 2,
      zs = s * z;
    if (K && st < DOCK) {
      const k = (st - FLY_AT) / FLY;
      if (k > 0 && k < 1) drawFlyer(c, K, zx, zy, zs, k, L.W, L.H);
      c.save();
      c.globalAlpha *= smooth(appear);
      c.drawImage(img('logo_norocket'), zx, zy, zw, zh);
      c.restore();
      return;
    }
    trail.length = 0;
    c.save();
    c.globalAlpha *= smooth(appear);
    c.drawImage(full, zx, zy, zw, zh);
    c.restore();
    if (K) {
      const breathe = L.menu > 0 ? 0.6 + 0.4 * Math.sin((L.t || 0) * 2.4) : clamp((st - DOCK) / 0.5, 0, 1);
      engineGlow(c, K, zx, zy, zs, breathe);
      // the docking: a cold flash and a shock ring from the ship
      const d = st - DOCK;
      if (d >= 0 && d < 0.7 && !calm()) {
        const R = K.rocket,
          rx = zx + (R.x + R.w / 2) * zs,
          ry = zy + (R.y + R.h / 2) * zs;
        c.save();
        c.strokeStyle = '#d6f6ff';
        c.globalAlpha = 1 - d / 0.7;
        c.lineWidth = 6 * (1 - d / 0.7) + 1;
        c.beginPath();
        c.arc(rx, ry, 20 + d * 420 * zs * 2, 0, Math.PI * 2);
        c.stroke();
        c.restore();
      }
    }
    // The light sweep: on the start screen its own timing; in the menu every 8 s (1.2 s).
    let k = -1,
      a = 1;
    if (L.menu >= 1) {
      const u = (L.t || 0) % 8;
      if (u < 1.2) {
        k = u / 1.2;
        a = 0.7;
      }
    } else k = startSweep(st);
    if (k >= 0 && !calm()) drawSweep(c, full, zx, zy, zw, zh, k, a * Math.sin(k * Math.PI));
  }

  // The start screen's overlays over the scene and the logo: the dock flash, the prompt and
  // the cinema bars.
  function prompt(c, W, H, a) {
    const TH = KZ.TH;
    if (!(a > 0) || !TH) return;
    const touch = KZ.input && KZ.input.touch;
    const s = touch ? "TOUCHE L'ÉCRAN" : 'APPUYEZ SUR UNE TOUCHE';
    const breath = calm() ? 1 : 0.8 + 0.2 * Math.sin(TH.time() * 3.2);
    const w = TH.tw(s, 22) + 120,
      h = 50,
      x = W / 2 - w / 2,
      y = H * 0.8 - h / 2;
    c.save();
    c.globalAlpha *= a * breath;
    TH.well(x, y, w, h, { r: h / 2, col: 'rgba(7,10,16,0.78)', edge: TH.rgba(TH.c2, 0.6) });
    TH.txt(s, W / 2, y + h / 2 + 1, { size: 22, align: 'center', base: 'middle', color: TH.c3 });
    const off = (calm() ? 0 : Math.sin(TH.time() * 3.2) * 4) + w / 2 - 26;
    for (const dir of [-1, 1]) {
      const ax = W / 2 + dir * off,
        ay = y + h / 2;
      c.fillStyle = TH.am;
      c.beginPath();
      c.moveTo(ax + dir * 8, ay);
      c.lineTo(ax - dir * 4, ay - 8);
      c.lineTo(ax - dir * 4, ay + 8);
      c.closePath();
      c.fill();
    }
    c.restore();
  }
  function bars(c, W, H, a) {
    if (!(a > 0)) return;
    c.save();
    c.globalAlpha *= a;
    c.fillStyle = '#03050a';
    c.fillRect(0, 0, W, 28);
    c.fillRect(0, H - 28, W, 28);
    c.restore();
  }
  function drawStart(c, W, H, st) {
    const d = st - DOCK;
    if (kit() && d >= 0 && d < 0.35 && !calm()) {
      c.save();
      c.globalAlpha = 0.35 * (1 - d / 0.35);
      c.fillStyle = '#d6f6ff';
      c.fillRect(0, 0, W, H);
      c.restore();
    }
    prompt(c, W, H, clamp((st - promptAt()) / 0.5, 0, 1));
  }

  KZ.titleEpic = {
    DOCK,
    FLY_AT,
    FADE_AT,
    readKit,
    kit,
    sweepAt,
    promptAt,
    shake,
    drawLogo,
    drawStart,
    prompt,
    bars,
    sfx,
  };
})();
