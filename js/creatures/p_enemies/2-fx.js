// p_enemies, second part: the effect pools of the chapter-1 creatures (steam and smoke, flares,
// sparks and grains, thrown pieces) and the mortar shells. Every pool is a fixed array made
// once; past its cap new particles are skipped, never older ones evicted.
//
// Publishes: KZ.p1fx { steam, smoke, flare, spark, sparks, grains, embers, piece, pieces,
// count, update(dt), drawBack(c), drawFront(c), clear() }, KZ.p1shell { launch(x0, y0, tx, T),
// list, update(dt), drawRings(c) }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.P1) return;
  const G = KZ.G;
  const P1 = KZ.P1;
  const rand = (a, b) => a + Math.random() * (b - a);
  const TAU = Math.PI * 2;

  function pool(n, make) {
    const a = new Array(n);
    for (let i = 0; i < n; i++) a[i] = make();
    return a;
  }
  function free(list) {
    for (let i = 0; i < list.length; i++) if (!list[i].on) return list[i];
    return null;
  }
  const CAP = { puff: 50, flare: 16, spark: 400, piece: 45 };
  const puffs = pool(CAP.puff, () => ({ on: false, x: 0, y: 0, vx: 0, vy: 0, t: 0, life: 1, r: 8, dark: false }));
  const flares = pool(CAP.flare, () => ({
    on: false,
    x: 0,
    y: 0,
    r: 10,
    t: 0,
    life: 0.2,
    streak: false,
    col: '#ffb25a',
  }));
  const sparks = pool(CAP.spark, () => ({
    on: false,
    x: 0,
    y: 0,
    vx: 0,
    vy: 0,
    g: 0,
    t: 0,
    life: 0.3,
    col: '#fff',
    sz: 2,
    tx: 0,
    ty: 0,
    mode: 0,
  }));
  const pieces = pool(CAP.piece, () => ({
    on: false,
    img: null,
    ox: 0,
    oy: 0,
    iw: 0,
    ih: 0,
    k: 1,
    x: 0,
    y: 0,
    vx: 0,
    vy: 0,
    a: 0,
    va: 0,
    g: 900,
    drag: 0.995,
    t: 0,
    life: 1.3,
    bounced: false,
    wedge: false,
    a0: 0,
    a1: 0,
    R: 0,
    smoke: 0,
    glow: 1,
  }));

  function steam(x, y, vx, vy, r) {
    if (P1.quiet()) return null;
    return puff(x, y, vx, vy, r, false);
  }
  function smoke(x, y, vx, vy, r) {
    return puff(x, y, vx, vy, r, true);
  }
  function puff(x, y, vx, vy, r, dark) {
    const p = free(puffs);
    if (!p) return null;
    p.on = true;
    p.x = x;
    p.y = y;
    p.vx = vx || 0;
    p.vy = vy === undefined ? -40 : vy;
    p.r = r || 8;
    p.t = 0;
    p.life = dark ? rand(0.6, 0.9) : rand(0.4, 0.7);
    p.dark = dark;
    return p;
  }
  function flare(x, y, r, life, streak, col) {
    const f = free(flares);
    if (!f) return null;
    f.on = true;
    f.x = x;
    f.y = y;
    f.r = r;
    f.life = life || 0.18;
    f.t = 0;
    f.streak = !!streak && !P1.quiet();
    f.col = col || '#ffb25a';
    return f;
  }
  function spark(x, y, vx, vy, g, life, col, sz) {
    const s = free(sparks);
    if (!s) return null;
    s.on = true;
    s.x = x;
    s.y = y;
    s.vx = vx;
    s.vy = vy;
    s.g = g;
    s.t = 0;
    s.life = life;
    s.col = col;
    s.sz = sz || 2;
    s.mode = 0;
    return s;
  }
  /** n sparks thrown round (x, y); one in three amber, the rest white-hot. None with low effects. */
  function sparksAt(x, y, n, speed, ang, spread) {
    if (P1.low()) return;
    for (let i = 0; i < n; i++) {
      const a = ang === undefined ? rand(0, TAU) : ang + rand(-spread, spread);
      const v = rand(140, 360) * (speed || 1);
      spark(x, y, Math.cos(a) * v, Math.sin(a) * v, 420, rand(0.25, 0.5), i % 3 === 0 ? '#ffb25a' : '#ffe6c8', 2.2);
    }
  }
  /** Sand grains kicked up from the floor. */
  function grains(x, y, n, spread) {
    for (let i = 0; i < n; i++)
      spark(
        x + rand(-spread, spread),
        y,
        rand(-90, 90),
        -rand(120, 300),
        900,
        rand(0.35, 0.6),
        i & 1 ? '#d9a45b' : '#9c6a34',
        2.6,
      );
  }
  /** An ember drawn into (x, y) from a point r away over 0.22 s. */
  function ember(x, y, r) {
    if (P1.low()) return;
    const a = rand(0, TAU);
    const s = spark(
      x + Math.cos(a) * r,
      y + Math.sin(a) * r,
      0,
      0,
      0,
      0.22,
      Math.random() < 0.5 ? '#ffb25a' : '#ffe6c8',
      2,
    );
    if (s) {
      s.mode = 1;
      s.tx = x;
      s.ty = y;
    }
  }
  /** One thrown piece; returns it (or null past the cap) for the caller to fill in. */
  function piece() {
    const p = free(pieces);
    if (!p) return null;
    p.on = true;
    p.t = 0;
    p.bounced = false;
    p.wedge = false;
    p.smoke = 0;
    p.glow = 1;
    p.life = rand(1.1, 1.6);
    return p;
  }
  const count = () => {
    let n = 0;
    for (const p of pieces) if (p.on) n++;
    return n;
  };

  function update(dt) {
    for (const p of puffs) {
      if (!p.on) continue;
      p.t += dt;
      if (p.t >= p.life) {
        p.on = false;
        continue;
      }
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      p.vx *= 0.96;
      p.r += 14 * dt;
    }
    for (const f of flares) if (f.on && (f.t += dt) >= f.life) f.on = false;
    for (const s of sparks) {
      if (!s.on) continue;
      s.t += dt;
      if (s.t >= s.life) {
        s.on = false;
        continue;
      }
      if (s.mode === 1) {
        const u = dt / Math.max(dt, s.life - s.t + dt);
        s.x += (s.tx - s.x) * u;
        s.y += (s.ty - s.y) * u;
        continue;
      }
      s.vy += s.g * dt;
      s.x += s.vx * dt;
      s.y += s.vy * dt;
    }
    const floor = KZ.GROUND;
    for (const p of pieces) {
      if (!p.on) continue;
      p.t += dt;
      if (p.t >= p.life) {
        p.on = false;
        continue;
      }
      p.vy += p.g * (p.wedge ? 1.1 : 1) * dt;
      p.vx *= p.drag;
      if (p.g < 600) p.vy *= p.drag;
      p.x += p.vx * dt;
      p.y += p.vy * dt;
      p.a += p.va * dt;
      p.glow = Math.max(0, 1 - p.t / 0.9);
      if (p.y > floor - 4) {
        p.y = floor - 4;
        if (!p.bounced) {
          p.bounced = true;
          p.vy *= -0.32;
          p.vx *= 0.6;
          p.va *= 0.5;
        } else {
          p.vy = 0;
          p.vx *= 0.85;
          p.va *= 0.8;
        }
      }
      if (p.smoke > 0) {
        p.smoke -= dt;
        if (Math.random() < 18 * dt) smoke(p.x, p.y, 0, -30, 5);
      }
    }
  }

  function drawBack(c) {
    for (const p of puffs) {
      if (!p.on) continue;
      const u = p.t / p.life;
      c.globalAlpha = (p.dark ? 0.55 : 0.35) * (1 - u);
      c.fillStyle = p.dark ? '#1a1414' : '#e8e4dc';
      c.beginPath();
      c.arc(p.x, p.y, p.r, 0, TAU);
      c.fill();
    }
    c.globalAlpha = 1;
  }

  function drawPieces(c) {
    for (const p of pieces) {
      if (!p.on || !p.img) continue;
      const fade = Math.min(1, (p.life - p.t) / 0.35);
      c.save();
      c.globalAlpha = Math.max(0, fade);
      c.translate(p.x, p.y);
      c.rotate(p.a);
      c.scale(p.k, p.k);
      if (p.wedge) {
        c.beginPath();
        c.moveTo(0, 0);
        c.arc(0, 0, p.R, p.a0, p.a1);
        c.closePath();
        c.clip();
      }
      c.drawImage(p.img, -p.ox, -p.oy, p.iw, p.ih);
      c.restore();
    }
  }

  function drawFront(c) {
    drawPieces(c);
    c.save();
    c.globalCompositeOperation = 'lighter';
    for (const f of flares) {
      if (!f.on) continue;
      const u = f.t / f.life,
        a = 1 - u,
        r = f.r * (0.6 + 0.6 * u);
      const im = KZ.p1rim && KZ.p1rim.flareImage(f.col);
      c.globalAlpha = a;
      if (im) c.drawImage(im, f.x - r, f.y - r, 2 * r, 2 * r);
      else {
        c.fillStyle = f.col;
        c.beginPath();
        c.arc(f.x, f.y, r * 0.5, 0, TAU);
        c.fill();
      }
      if (f.streak && im) c.drawImage(im, f.x - 2.2 * r, f.y - 0.12 * r, 4.4 * r, 0.24 * r);
    }
    for (const s of sparks) {
      if (!s.on) continue;
      c.globalAlpha = 1 - s.t / s.life;
      c.fillStyle = s.col;
      c.fillRect(s.x - s.sz / 2, s.y - s.sz / 2, s.sz, s.sz);
    }
    c.restore();
  }

  function clear() {
    for (const l of [puffs, flares, sparks, pieces]) for (const p of l) p.on = false;
    shells.length = 0;
  }

  // ---------------------------------------------------------------- mortar shells
  const shells = [];
  const sfx = KZ.playSound;
  /** Lobs a shell from (x0, y0) to land at (tx, GROUND − 14) after T seconds. */
  function launch(x0, y0, tx, T) {
    T = Math.max(0.2, +T || 1);
    const bspd = (G.diff || KZ.DIFF.normal).bspd || 1;
    const yL = KZ.GROUND - 14;
    const vx = (tx - x0) / T,
      vy = (yL - y0) / T - 320 * T;
    // KZ.eb multiplies by the difficulty's speed: hand it the speed it will multiply back.
    const b = KZ.eb(x0, y0, vx / bspd, vy / bspd, {
      r: 9,
      dmg: 14,
      col: '#ff7a4a',
      grav: 640,
      life: T + 1,
      keep: true,
      spr: null,
    });
    if (!b) return null;
    b.vx = vx;
    b.vy = vy;
    b.p1shell = { tx, T, x0, y0 };
    shells.push(b);
    sfx('enemyShot', 0.06);
    return b;
  }
  function updateShells() {
    for (let i = shells.length - 1; i >= 0; i--) {
      const b = shells[i];
      if (!b.dead && b.vy > 0 && b.y > KZ.GROUND - 16) {
        b.dead = true;
        burst(b.x);
      }
      if (b.dead) shells.splice(i, 1);
    }
  }
  function burst(x) {
    const y = KZ.GROUND - 12;
    for (const dir of [1, -1])
      KZ.eb(x, y, 200 * dir, 0, { r: 7, dmg: 12, life: 1.6, col: '#ff7a4a', keep: true, spr: null });
    flare(x, y, 70, 0.22, true, '#ffb25a');
    grains(x, KZ.GROUND - 2, 10, 14);
    steam(x, y - 6, 0, -50, 10);
    if (G.shake < 3) G.shake = 3;
    sfx('boom', 0.04);
  }
  function drawRings(c) {
    const t = G.clock || 0;
    c.save();
    c.setLineDash([11, 8]);
    for (const b of shells) {
      if (b.dead) continue;
      const s = b.p1shell,
        u = Math.min(1, b.t / s.T);
      const R = 30 - 10 * u;
      c.globalAlpha = Math.min(1, 0.45 + 0.45 * u * (0.6 + 0.4 * Math.sin(30 * t)));
      c.strokeStyle = 'rgb(255,70,45)';
      c.lineWidth = 3;
      c.beginPath();
      c.ellipse(s.tx, KZ.GROUND - 14, R, 0.32 * R, 0, 0, TAU);
      c.stroke();
      c.beginPath();
      c.moveTo(s.tx, KZ.GROUND - 8);
      c.lineTo(s.tx, KZ.GROUND - 30 - 10 * u);
      c.stroke();
    }
    c.restore();
  }

  KZ.p1fx = {
    steam,
    smoke,
    flare,
    spark,
    sparks: sparksAt,
    grains,
    ember,
    piece,
    pieces,
    count,
    update,
    drawBack,
    drawFront,
    clear,
    CAP,
  };
  KZ.p1shell = { launch, list: shells, update: updateShells, drawRings, burst };
})();
