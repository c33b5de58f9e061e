// title, part 2 of 7: the night over Kessa behind the title — the painted backdrop (the
// picture `title`) drifting slowly under a camera that follows the pointer lightly and moves
// aside for the menu; while it loads, a vector night baked once per screen size (four blues
// of sky, the moon and its ring, far dunes with the oasis-city and its pale-gold lanterns,
// the aqueduct catching the moonlight, near dunes with palms and a well). Over either: haze
// bands, drifting sand motes, a shooting star now and then and, far away, the player's own
// ship crossing with a cyan exhaust.
//
// Publishes: KZ.titleScene { draw(t, dt, blend), camera }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const calm = () => !!(KZ.opts && KZ.opts.get('calm'));
  const LANTERN = '#e8c27a';
  const cam = { x: 0, y: 0, px: 0, py: 0 };
  let rnd = 11;
  const r = () => (rnd = (rnd * 16807) % 2147483647) / 2147483647;

  // ---------------------------------------------------------------- the vector night
  let baked = null;
  function bakeNight(W, H) {
    const ps = Math.min(2, KZ.pxScale || 1);
    const cv = KZ.TH && KZ.TH.newCanvas ? KZ.TH.newCanvas(Math.ceil(W * ps), Math.ceil(H * ps)) : null;
    if (!cv) return null;
    const c = cv.getContext('2d');
    c.scale(ps, ps);
    const bands = [
      [0, '#17243a'],
      [0.22, '#1b2a43'],
      [0.4, '#21314a'],
      [0.54, '#283c5a'],
    ];
    for (const [y, col] of bands) {
      c.fillStyle = col;
      c.fillRect(0, H * y, W, H);
    }
    rnd = 11;
    c.fillStyle = '#dfe8ff';
    for (let i = 0; i < 120; i++) {
      c.globalAlpha = 0.3 + r() * 0.6;
      const s = r() * 1.8 + 0.6;
      c.fillRect(r() * W, r() * H * 0.55, s, s);
    }
    c.globalAlpha = 1;
    // the moon and its ring
    const mx = W * 0.5,
      my = H * 0.16;
    c.strokeStyle = 'rgba(214,228,255,0.22)';
    c.lineWidth = 3;
    c.beginPath();
    c.arc(mx, my, 58, 0, Math.PI * 2);
    c.stroke();
    c.fillStyle = '#e9eefb';
    c.beginPath();
    c.arc(mx, my, 32, 0, Math.PI * 2);
    c.fill();
    c.fillStyle = 'rgba(160,178,212,0.45)';
    c.beginPath();
    c.arc(mx + 9, my - 5, 8, 0, Math.PI * 2);
    c.arc(mx - 10, my + 9, 5, 0, Math.PI * 2);
    c.fill();
    const dune = (base, amp, freq, ph, col) => {
      c.beginPath();
      c.moveTo(0, H);
      for (let x = 0; x <= W + 16; x += 16)
        c.lineTo(x, base + Math.sin(x * freq + ph) * amp + Math.sin(x * freq * 2.7 + ph) * amp * 0.35);
      c.lineTo(W, H);
      c.closePath();
      c.fillStyle = col;
      c.fill();
    };
    dune(H * 0.68, 12, 0.006, 0.4, '#2b3e57');
    // the oasis-city on the far dunes, under the logo
    const base = H * 0.69,
      x0 = W * 0.04;
    c.fillStyle = '#1d2b41';
    c.strokeStyle = '#0d1420';
    c.lineWidth = 2;
    for (let i = 0; i < 12; i++) {
      const bx = x0 + i * 33,
        bw = 24 + (i % 3) * 9,
        bh = 24 + ((i * 37) % 58);
      c.fillRect(bx, base - bh, bw, bh + 30);
      if (i % 3 === 1) {
        c.beginPath();
        c.arc(bx + bw / 2, base - bh, bw / 2, Math.PI, 0);
        c.fill();
      }
      if (i === 6) c.fillRect(bx + bw / 2 - 4, base - bh - 46, 8, 46);
    }
    c.fillStyle = LANTERN;
    for (let i = 0; i < 18; i++) c.fillRect(x0 + 8 + ((i * 53) % 380), base - 10 - ((i * 17) % 44), 3, 4);
    // the aqueduct on its arches, its channel catching the moon
    const ay = H * 0.62,
      ax0 = W * 0.46,
      ax1 = W * 0.98;
    c.fillStyle = '#22334d';
    c.fillRect(ax0, ay, ax1 - ax0, 12);
    for (let x = ax0 + 8; x < ax1 - 20; x += 46) {
      c.fillRect(x, ay + 12, 10, H * 0.1);
      c.beginPath();
      c.arc(x + 28, ay + 12, 18, Math.PI, 0);
      c.lineTo(x + 46, ay + 12);
      c.fill();
    }
    c.fillStyle = 'rgba(214,228,255,0.35)';
    c.fillRect(ax0, ay, ax1 - ax0, 2);
    dune(H * 0.8, 16, 0.004, 1.3, '#213248');
    // palms and a well on the near dune
    c.fillStyle = '#0e151f';
    c.strokeStyle = '#0e151f';
    c.lineWidth = 4;
    for (const [px, ph] of [
      [W * 0.05, 70],
      [W * 0.09, 52],
      [W * 0.42, 60],
    ]) {
      const by = H * 0.86;
      c.beginPath();
      c.moveTo(px, by);
      c.quadraticCurveTo(px + 8, by - ph / 2, px + 4, by - ph);
      c.stroke();
      for (let k = 0; k < 5; k++) {
        const a = -Math.PI / 2 + (k - 2) * 0.6;
        c.beginPath();
        c.ellipse(px + 4 + Math.cos(a) * 16, by - ph + Math.sin(a) * 10 + 6, 18, 4, a, 0, Math.PI * 2);
        c.fill();
      }
    }
    c.fillRect(W * 0.3, H * 0.84, 30, 16);
    c.fillRect(W * 0.3 - 4, H * 0.84 - 22, 4, 24);
    c.fillRect(W * 0.3 + 30, H * 0.84 - 22, 4, 24);
    c.fillRect(W * 0.3 - 4, H * 0.84 - 24, 38, 4);
    dune(H * 0.9, 10, 0.009, 2.1, '#0e151f');
    return { W, H, ps, cv };
  }

  // ---------------------------------------------------------------- living pieces
  const motes = [];
  const star = { t: -1, next: 9 + Math.random() * 9, x: 0, y: 0 };
  const ship = { t: -1, next: 20 + Math.random() * 14, y: 0, dir: 1 };
  function moteCount() {
    return calm() ? 14 : 34;
  }
  function drawMotes(c, W, H, dt) {
    const n = moteCount();
    while (motes.length < n)
      motes.push({
        x: Math.random() * W,
        y: H * (0.45 + Math.random() * 0.55),
        v: 8 + Math.random() * 22,
        s: 1 + Math.random() * 2,
        ph: Math.random() * 6,
      });
    motes.length = n;
    c.fillStyle = 'rgba(232,214,170,0.5)';
    for (const m of motes) {
      m.x -= m.v * dt;
      m.ph += dt;
      if (m.x < -4) {
        m.x = W + 4;
        m.y = H * (0.45 + Math.random() * 0.55);
      }
      c.fillRect(m.x, m.y + Math.sin(m.ph) * 3, m.s, m.s);
    }
  }
  function drawStar(c, W, H, dt) {
    if (calm()) return;
    star.next -= dt;
    if (star.t < 0 && star.next <= 0) {
      star.t = 0;
      star.x = W * (0.2 + Math.random() * 0.6);
      star.y = H * (0.05 + Math.random() * 0.2);
      star.next = 9 + Math.random() * 9;
    }
    if (star.t < 0) return;
    star.t += dt;
    const k = star.t / 0.9;
    if (k >= 1) {
      star.t = -1;
      return;
    }
    const x = star.x + k * 220,
      y = star.y + k * 80;
    const g = c.createLinearGradient(x, y, x - 90, y - 33);
    g.addColorStop(0, `rgba(233,248,255,${(1 - k).toFixed(3)})`);
    g.addColorStop(1, 'rgba(233,248,255,0)');
    c.strokeStyle = g;
    c.lineWidth = 2;
    c.beginPath();
    c.moveTo(x, y);
    c.lineTo(x - 90, y - 33);
    c.stroke();
  }
  // The player's ship: the hull of the save, or of the last start.
  function hullSprite() {
    let hull = null;
    try {
      const s = KZ.save && KZ.save.load ? KZ.save.load() : null;
      hull = (s && s.load && s.load.hull) || null;
      if (!hull && KZ.meta && KZ.profile) hull = KZ.meta.shipOf(KZ.profile.get('lastShip')).hull;
    } catch (e) {
      hull = null;
    }
    const h = KZ.meta && KZ.meta.hullOf ? KZ.meta.hullOf(hull) : null;
    const name = h && (h.sprite || h.img);
    return name && KZ.img && KZ.img[name] ? KZ.img[name] : KZ.img && KZ.img.ship1;
  }
  function drawShip(c, W, H, dt) {
    ship.next -= dt;
    if (ship.t < 0 && ship.next <= 0) {
      ship.t = 0;
      ship.y = H * (0.2 + Math.random() * 0.18);
      ship.dir = Math.random() < 0.5 ? 1 : -1;
      ship.next = 20 + Math.random() * 14;
      ship.im = hullSprite();
    }
    if (ship.t < 0) return;
    ship.t += dt;
    const k = ship.t / 9;
    if (k >= 1) {
      ship.t = -1;
      return;
    }
    const x = ship.dir > 0 ? -40 + k * (W + 80) : W + 40 - k * (W + 80),
      y = ship.y + Math.sin(k * 6) * 6;
    c.save();
    c.globalAlpha = 0.75;
    c.fillStyle = 'rgba(127,227,255,0.7)';
    for (let i = 1; i < 6; i++) c.fillRect(x - ship.dir * (8 + i * 6), y - 1, 3, 2);
    if (ship.im && ship.im.width) {
      const w = 26,
        h = (w * ship.im.height) / ship.im.width;
      c.translate(x, y);
      if (ship.dir < 0) c.scale(-1, 1);
      c.drawImage(ship.im, -w / 2, -h / 2, w, h);
    } else {
      c.fillStyle = '#9fb0c8';
      c.fillRect(x - 8, y - 2, 16, 4);
    }
    c.restore();
  }
  function drawHaze(c, W, H, t) {
    c.save();
    for (let i = 0; i < 3; i++) {
      const y = H * (0.62 + i * 0.09) + Math.sin(t * 0.2 + i) * 6;
      c.fillStyle = `rgba(127,155,191,${0.05 + i * 0.015})`;
      c.fillRect(0, y, W, 14 + i * 6);
    }
    c.restore();
  }

  // ---------------------------------------------------------------- one frame
  // blend 0..1 moves the camera aside for the menu.
  function draw(t, dt, blend) {
    const c = KZ.ctx,
      W = KZ.W,
      H = 540,
      I = KZ.input || {};
    // The camera drifts, follows the pointer lightly (up to 0.7 of its offset, eased at
    // 2.2 per second) and moves aside for the menu.
    const reduce = calm();
    const tx = reduce ? 0 : clamp(((I.mx || W / 2) - W / 2) / W, -0.5, 0.5) * 0.7 * 24,
      ty = reduce ? 0 : clamp(((I.my || H / 2) - H / 2) / H, -0.5, 0.5) * 0.7 * 14;
    const ease = 1 - Math.exp(-2.2 * dt);
    cam.px += (tx - cam.px) * ease;
    cam.py += (ty - cam.py) * ease;
    cam.x = cam.px + Math.sin(t * 0.05) * 10 + blend * 18;
    cam.y = cam.py + Math.sin(t * 0.07) * 4;
    const im = KZ.img && KZ.img.title;
    if (im && im.width) {
      const k = Math.max((W + 80) / im.width, (H + 40) / im.height);
      const w = im.width * k,
        h = im.height * k;
      c.drawImage(im, (W - w) / 2 - cam.x, (H - h) / 2 - cam.y, w, h);
    } else {
      if (!baked || baked.W !== W || baked.H !== H || baked.ps !== Math.min(2, KZ.pxScale || 1))
        baked = bakeNight(W, H);
      if (baked)
        c.drawImage(baked.cv, 0, 0, baked.cv.width, baked.cv.height, -cam.x * 0.5 - 20, -cam.y * 0.5, W + 40, H);
      else {
        c.fillStyle = '#21314a';
        c.fillRect(0, 0, W, H);
      }
      drawHaze(c, W, H, t);
    }
    drawStar(c, W, H, dt);
    drawShip(c, W, H, dt);
    drawMotes(c, W, H, dt);
  }

  KZ.titleScene = { draw, camera: cam };
})();
