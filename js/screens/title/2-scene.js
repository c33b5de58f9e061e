// title, part 2 of 7: the night over Kessa behind the title — three painted planes (the
// sky, moon, far dunes and oasis-city `title`; the aqueduct `title_aqueduct`; the near dunes
// with palms and the well `title_near`) drifting slowly under a camera that follows the
// pointer lightly and moves aside for the menu, each plane by its own share of the move;
// each plane drawn from a copy of its picture scaled once per size (or of its vector
// stand-in while the picture is missing). Between
// and over them: haze bands, a shooting star now and then, far away the player's own ship
// crossing with a cyan exhaust, the moonlight gliding along the aqueduct's channel and
// drifting sand motes.
//
// Publishes: KZ.titleScene { draw(t, dt, blend), camera, PLANES (name, y, h of each plane's
// band in the 1260 × 540 frame, back to front) }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const calm = () => !!(KZ.opts && KZ.opts.get('calm'));
  const LANTERN = '#e8c27a';
  const cam = { x: 0, y: 0, px: 0, py: 0 };
  let rnd = 11;
  const r = () => (rnd = (rnd * 16807) % 2147483647) / 2147483647;

  // ---------------------------------------------------------------- the planes
  // The backdrop is three planes, back to front, in one 1260 × 540 frame: the sky with the
  // moon, the far dunes and the oasis-city (the picture `title`); the aqueduct on its arches
  // (`title_aqueduct`, the band y 356–484); the near dunes with palms and the well
  // (`title_near`, the band y 250–540). Each follows a share `f` of the camera's move, so the
  // nearer ones slide more. A plane whose picture is not loaded (yet, or at all) draws its
  // vector stand-in instead.
  const FW = 1260,
    FH = 540;
  const PLANES = [
    { name: 'title', y: 0, h: FH, f: 0.45, bake: bakeBack },
    { name: 'title_aqueduct', y: 356, h: 128, f: 0.75, bake: bakeAqueduct },
    { name: 'title_near', y: 250, h: 290, f: 1, bake: bakeNear },
  ];
  const CHANNEL_Y = 365.5; // the aqueduct's channel, where the moonlight glides
  // Each plane is drawn from a copy made once per size: its picture, 2520 px wide, scaled down
  // to the frame's size on the screen (scaling the large picture every frame is the frame's
  // main cost), or its vector stand-in while the picture is missing. The copy is made afresh
  // when the size or what it shows changes (the picture arriving, or replaced).
  const baked = new Map(); // plane name → { k, from, cv }
  function copyOf(pl, k) {
    const im = KZ.img && KZ.img[pl.name];
    const from = im && im.width ? im : null;
    const old = baked.get(pl.name);
    if (old && old.k === k && old.from === from && (!from || old.w === from.width)) return old.cv;
    const cv = KZ.TH && KZ.TH.newCanvas ? KZ.TH.newCanvas(Math.ceil(FW * k), Math.ceil(pl.h * k)) : null;
    if (cv) {
      const c = cv.getContext('2d');
      if (from) c.drawImage(from, 0, 0, from.width, from.height, 0, 0, FW * k, pl.h * k);
      else {
        c.scale(k, k);
        c.translate(0, -pl.y);
        rnd = 11;
        pl.bake(c);
      }
    }
    baked.set(pl.name, { k, from, w: from ? from.width : 0, cv });
    return cv;
  }
  const dune = (c, base, amp, freq, ph, col) => {
    c.beginPath();
    c.moveTo(0, FH);
    for (let x = 0; x <= FW + 16; x += 16)
      c.lineTo(x, base + Math.sin(x * freq + ph) * amp + Math.sin(x * freq * 2.7 + ph) * amp * 0.35);
    c.lineTo(FW, FH);
    c.closePath();
    c.fillStyle = col;
    c.fill();
  };
  // The sky in four blues, stars, the moon and its ring, the far dunes and the oasis-city.
  function bakeBack(c) {
    const bands = [
      [0, '#17243a'],
      [0.22, '#1b2a43'],
      [0.4, '#21314a'],
      [0.54, '#283c5a'],
    ];
    for (const [y, col] of bands) {
      c.fillStyle = col;
      c.fillRect(0, FH * y, FW, FH);
    }
    c.fillStyle = '#dfe8ff';
    for (let i = 0; i < 140; i++) {
      c.globalAlpha = 0.3 + r() * 0.6;
      const s = r() * 1.8 + 0.6;
      c.fillRect(r() * FW, r() * FH * 0.55, s, s);
    }
    c.globalAlpha = 1;
    const mx = 1070,
      my = 96;
    c.strokeStyle = 'rgba(214,228,255,0.22)';
    c.lineWidth = 3;
    c.beginPath();
    c.arc(mx, my, 72, 0, Math.PI * 2);
    c.stroke();
    c.fillStyle = '#e9eefb';
    c.beginPath();
    c.arc(mx, my, 46, 0, Math.PI * 2);
    c.fill();
    c.fillStyle = 'rgba(160,178,212,0.45)';
    c.beginPath();
    c.arc(mx + 14, my - 12, 9, 0, Math.PI * 2);
    c.arc(mx - 8, my + 14, 6, 0, Math.PI * 2);
    c.fill();
    dune(c, 340, 12, 0.006, 0.4, '#2b3e57');
    const base = 340,
      x0 = 300;
    c.fillStyle = '#1d2b41';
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
  }
  // The aqueduct: its deck and channel on round arches, the piers running down to the band's foot.
  function bakeAqueduct(c) {
    c.fillStyle = '#22334d';
    c.fillRect(0, 364, FW, 22);
    for (let x = -18; x < FW; x += 96) {
      c.fillRect(x, 384, 30, 100);
      c.beginPath();
      c.moveTo(x + 30, 384);
      c.lineTo(x + 96, 384);
      c.lineTo(x + 96, 422);
      c.arc(x + 63, 422, 33, 0, Math.PI, true);
      c.closePath();
      c.fill();
    }
    c.fillStyle = 'rgba(214,228,255,0.35)';
    c.fillRect(0, 364, FW, 2);
  }
  // The near dunes, palms and the well.
  function bakeNear(c) {
    dune(c, 440, 16, 0.004, 1.3, '#213248');
    c.fillStyle = '#0e151f';
    c.strokeStyle = '#0e151f';
    c.lineWidth = 4;
    for (const [px, ph] of [
      [70, 90],
      [120, 66],
      [1180, 80],
    ]) {
      const by = 470;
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
    const wx = 950,
      wy = 470;
    c.fillRect(wx, wy, 30, 16);
    c.fillRect(wx - 4, wy - 22, 4, 24);
    c.fillRect(wx + 30, wy - 22, 4, 24);
    c.fillRect(wx - 4, wy - 24, 38, 4);
    dune(c, 505, 10, 0.009, 2.1, '#0e151f');
  }
  // Where the frame lands on the screen this frame for a plane following `f` of the camera.
  const place = { s: 1, x: 0, y: 0 };
  function frameAt(W, H, f) {
    place.s = Math.max((W + 80) / FW, (H + 40) / FH);
    place.x = (W - FW * place.s) / 2 - cam.x * f;
    place.y = (H - FH * place.s) / 2 - cam.y * f;
    return place;
  }
  function drawPlane(c, W, H, pl) {
    const P = frameAt(W, H, pl.f),
      k = P.s * Math.min(2, KZ.pxScale || 1),
      cv = copyOf(pl, k);
    if (!cv) return false;
    c.drawImage(cv, 0, 0, FW * k, pl.h * k, P.x, P.y + pl.y * P.s, FW * P.s, pl.h * P.s);
    return true;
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
  // Haze bands drifting between the far dunes and the aqueduct.
  function drawHaze(c, W, H, t) {
    const P = frameAt(W, H, 0.6);
    for (let i = 0; i < 3; i++) {
      const y = P.y + (296 + i * 34 + Math.sin(t * 0.2 + i) * 6) * P.s;
      c.fillStyle = `rgba(127,155,191,${0.05 + i * 0.015})`;
      c.fillRect(0, y, W, (14 + i * 6) * P.s);
    }
  }
  // The moonlight gliding along the aqueduct's channel: a tapering glint crossing it every 9 s.
  function drawGlint(c, W, H, t) {
    const P = frameAt(W, H, 0.75);
    const u = ((t / 9) % 1) * 1.4 - 0.2,
      x = P.x + u * FW * P.s,
      y = P.y + CHANNEL_Y * P.s;
    c.fillStyle = '#eef5ff';
    for (const [len, a] of [
      [150, 0.12],
      [80, 0.22],
      [28, 0.5],
    ]) {
      c.globalAlpha = a;
      c.fillRect(x - (len / 2) * P.s, y - 1.2 * P.s, len * P.s, 2.4 * P.s);
    }
    c.globalAlpha = 1;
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
    if (!drawPlane(c, W, H, PLANES[0])) {
      c.fillStyle = '#21314a';
      c.fillRect(0, 0, W, H);
    }
    drawHaze(c, W, H, t);
    drawStar(c, W, H, dt);
    drawShip(c, W, H, dt);
    if (drawPlane(c, W, H, PLANES[1])) drawGlint(c, W, H, t);
    drawPlane(c, W, H, PLANES[2]);
    drawMotes(c, W, H, dt);
  }

  KZ.titleScene = { draw, camera: cam, PLANES: PLANES.map(({ name, y, h }) => ({ name, y, h })) };
})();
