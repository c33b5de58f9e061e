// entities, part 7 of 7: how the entities are drawn: creatures (through their spring rig when
// KZ.rigDraw has one for them, else painted, or the vector stand-ins baked per loop frame), towers and telegraphs, projectiles of both sides, coins,
// the ship with its flames, gun mount and hull-shield tokens, effects and floating texts.
//
// Publishes: KZ.drawEnemies, KZ.drawBullets, KZ.drawMount, KZ.drawShip, KZ.drawPlayer,
// KZ.drawFx, KZ.drawFxTexts. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp } = KZ;
  const TAU = Math.PI * 2;

  // ---------------------------------------------------------------- drawing
  const INK = '#1a0d08';
  const img = (n) => {
    const im = n && KZ.img[n];
    return im && (im.width || im.naturalWidth) ? im : null;
  };
  const WARM = ['#c8552f', '#d9782b', '#b8442a', '#c9643a', '#a8502a', '#d08a3a', '#b5583c'];
  const hash = (s) => {
    let h = 7;
    for (let i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) | 0;
    return Math.abs(h);
  };

  function ellipse(c, x, y, rx, ry, fill, lw) {
    c.beginPath();
    c.ellipse(x, y, Math.max(0.1, rx), Math.max(0.1, ry), 0, 0, TAU);
    if (fill) {
      c.fillStyle = fill;
      c.fill();
    }
    if (lw) {
      c.lineWidth = lw;
      c.strokeStyle = INK;
      c.stroke();
    }
  }

  // Vector stand-in for a creature whose painting is absent: a warm inked body whose
  // shape follows its brain (bell, wasp, arrow, bat, beetle, toad, spiked ball, ray, eel…).
  function path(c, pts) {
    c.beginPath();
    c.moveTo(pts[0], pts[1]);
    for (let i = 2; i < pts.length; i += 2) c.lineTo(pts[i], pts[i + 1]);
    c.closePath();
  }
  function inkFill(c, fill, lw) {
    c.fillStyle = fill;
    c.fill();
    c.lineWidth = lw || 3;
    c.strokeStyle = INK;
    c.stroke();
  }
  function eye(c, x, y, r, red) {
    ellipse(c, x, y, r, r, '#fff3d6', 2);
    ellipse(c, x - r * 0.35, y + r * 0.05, r * 0.52, r * 0.52, red ? '#ff2a2a' : INK, 0);
    ellipse(c, x - r * 0.5, y - r * 0.2, r * 0.16, r * 0.16, '#ffffff', 0);
  }
  // u is the phase of a one-second loop (0..2π): every motion is a whole harmonic of it,
  // so a few baked frames loop seamlessly.
  function drawCreatureVector(c, e, w, h, u) {
    const d = e.d,
      col = WARM[hash(e.type) % WARM.length],
      dark = '#6a2418';
    const rx = w * 0.46,
      ry = Math.max(8, h * 0.42),
      er = Math.max(3, Math.min(rx, ry) * 0.3);
    c.lineJoin = 'round';
    c.lineCap = 'round';
    const ai = d.ai,
      robot = d.pose === 'robot' || e.type.startsWith('ferraille');
    const wing = (len, spread, beat) => {
      for (const sgn of [-1, 1]) {
        const f = Math.sin(u * beat) * 0.5 * sgn;
        path(c, [
          -rx * 0.1,
          0,
          rx * 0.25,
          sgn * ry * (spread + f),
          rx * len,
          sgn * ry * (spread * 0.6 + f),
          rx * 0.5,
          sgn * ry * 0.2,
        ]);
        inkFill(c, dark, 2.5);
      }
    };
    if (robot) {
      if (d.pose === 'hover' || ai === 'manta') {
        c.strokeStyle = 'rgba(255,200,120,0.5)';
        c.lineWidth = 3;
        c.beginPath();
        c.arc(0, ry * 0.9, rx * 0.5, 0.2, Math.PI - 0.2);
        c.stroke();
      }
      if (ai === 'spitter') {
        c.strokeStyle = INK;
        c.lineWidth = 3;
        c.beginPath();
        c.moveTo(-rx, -ry - 10);
        c.lineTo(rx, -ry - 10);
        c.stroke();
        c.beginPath();
        c.moveTo(0, -ry);
        c.lineTo(0, -ry - 10);
        c.stroke();
      }
      if (KZ.roundRect) KZ.roundRect(c, -rx, -ry, rx * 2, ry * 2, 9);
      else {
        c.beginPath();
        c.rect(-rx, -ry, rx * 2, ry * 2);
      }
      inkFill(c, '#8a5a3a');
      c.fillStyle = col;
      c.fillRect(-rx + 6, -ry + 6, rx * 2 - 12, ry * 0.55);
      c.fillStyle = INK;
      for (const [x, y] of [
        [-rx + 8, ry - 8],
        [rx - 8, ry - 8],
      ]) {
        c.beginPath();
        c.arc(x, y, 2.5, 0, TAU);
        c.fill();
      }
      c.fillStyle = '#ff3b2e';
      c.fillRect(-rx - 4, -ry * 0.15, 14, ry * 0.35);
      c.strokeStyle = INK;
      c.lineWidth = 2;
      c.strokeRect(-rx - 4, -ry * 0.15, 14, ry * 0.35);
      return;
    }
    switch (ai) {
      case 'drift':
      case 'wisp':
      case 'octo': {
        // a bell with trailing tentacles
        c.strokeStyle = col;
        c.lineWidth = 5;
        for (let i = 0; i < 5; i++) {
          const lx = -rx * 0.7 + i * rx * 0.35;
          c.beginPath();
          c.moveTo(lx, ry * 0.2);
          c.bezierCurveTo(
            lx + Math.sin(u + i) * 10,
            ry * 0.9,
            lx + Math.sin(u + i + 1) * 12,
            ry * 1.3,
            lx + Math.sin(u + i + 2) * 8,
            ry * 1.8,
          );
          c.stroke();
        }
        c.beginPath();
        c.moveTo(-rx, ry * 0.3);
        c.bezierCurveTo(-rx, -ry * 1.3, rx, -ry * 1.3, rx, ry * 0.3);
        c.quadraticCurveTo(0, ry * 0.05, -rx, ry * 0.3);
        inkFill(c, col);
        ellipse(c, -rx * 0.15, -ry * 0.45, rx * 0.45, ry * 0.22, 'rgba(255,230,190,0.35)', 0);
        eye(c, -rx * 0.35, -ry * 0.05, er, false);
        return;
      }
      case 'swarm': {
        // a wasp: buzzing wings, striped abdomen, stinger behind
        c.globalAlpha *= 0.6;
        wing(0.7, 1.2, 6);
        c.globalAlpha /= 0.6;
        ellipse(c, rx * 0.35, 0, rx * 0.55, ry * 0.6, '#3a1a10', 3);
        c.fillStyle = '#ffb12e';
        c.fillRect(rx * 0.15, -ry * 0.5, rx * 0.12, ry);
        c.fillRect(rx * 0.45, -ry * 0.45, rx * 0.12, ry * 0.9);
        ellipse(c, -rx * 0.35, 0, rx * 0.4, ry * 0.55, col, 3);
        eye(c, -rx * 0.5, -ry * 0.1, er * 0.9, false);
        return;
      }
      case 'dart': {
        // an arrow-shaped hunter pointing left
        path(c, [
          -rx * 1.05,
          0,
          -rx * 0.2,
          -ry * 0.75,
          rx * 0.7,
          -ry * 0.55,
          rx,
          -ry * 1.05,
          rx * 0.85,
          0,
          rx,
          ry * 1.05,
          rx * 0.7,
          ry * 0.55,
          -rx * 0.2,
          ry * 0.75,
        ]);
        inkFill(c, col);
        path(c, [-rx * 0.6, 0, 0, -ry * 0.25, rx * 0.6, 0, 0, ry * 0.25]);
        c.fillStyle = 'rgba(255,230,190,0.4)';
        c.fill();
        eye(c, -rx * 0.45, -ry * 0.2, er * 0.8, true);
        return;
      }
      case 'bat':
      case 'manta':
      case 'spinner': {
        if (ai === 'spinner') break;
        wing(ai === 'manta' ? 1.1 : 0.9, ai === 'manta' ? 1.5 : 2.0, ai === 'manta' ? 1 : 3);
        ellipse(c, 0, 0, rx * 0.55, ry * 0.7, col, 3);
        eye(c, -rx * 0.25, -ry * 0.15, er, false);
        return;
      }
      case 'eel': {
        // a long wavy body
        c.strokeStyle = INK;
        c.lineWidth = ry * 1.1 + 6;
        c.beginPath();
        for (let i = 0; i <= 8; i++) {
          const x = -rx + (i / 8) * rx * 2,
            y = Math.sin(u * 2 - i * 0.8) * ry * 0.5;
          i ? c.lineTo(x, y) : c.moveTo(x, y);
        }
        c.stroke();
        c.strokeStyle = col;
        c.lineWidth = ry * 1.1;
        c.stroke();
        eye(c, -rx * 0.85, Math.sin(u * 2) * ry * 0.5 - ry * 0.15, er * 0.8, false);
        return;
      }
      case 'walker':
      case 'hopper':
      case 'popper':
      case 'plant':
      case 'crab':
      case 'beetle': {
        c.strokeStyle = INK;
        c.lineWidth = 5;
        for (let i = 0; i < 3; i++) {
          const lx = -rx * 0.55 + i * rx * 0.55,
            sw = e.walking ? Math.sin(u * 2 + i * 2) * 7 : 0;
          c.beginPath();
          c.moveTo(lx, ry * 0.3);
          c.lineTo(lx + sw - 6, ry * 0.8);
          c.lineTo(lx + sw, h / 2);
          c.stroke();
        }
        if (ai === 'hopper') {
          ellipse(c, 0, ry * 0.15, rx * 1.0, ry * 0.85, col, 3);
          ellipse(c, 0, ry * 0.4, rx * 0.7, ry * 0.45, 'rgba(255,214,150,0.4)', 0);
          eye(c, -rx * 0.45, -ry * 0.55, er, false);
          eye(c, -rx * 0.05, -ry * 0.65, er, false);
          return;
        }
        if (ai === 'plant') {
          ellipse(c, 0, 0, rx * 0.6, ry, '#5a7a2a', 3);
          ellipse(c, 0, -ry * 0.8, rx * 0.8, ry * 0.45, col, 3);
          eye(c, -rx * 0.2, -ry * 0.8, er, false);
          return;
        }
        c.beginPath();
        c.ellipse(0, 0, rx, ry * 0.8, 0, Math.PI, TAU);
        c.lineTo(rx, ry * 0.25);
        c.lineTo(-rx, ry * 0.25);
        c.closePath();
        inkFill(c, col);
        c.strokeStyle = dark;
        c.lineWidth = 2;
        c.beginPath();
        c.moveTo(-rx * 0.2, -ry * 0.75);
        c.lineTo(-rx * 0.2, ry * 0.2);
        c.moveTo(rx * 0.3, -ry * 0.7);
        c.lineTo(rx * 0.3, ry * 0.2);
        c.stroke();
        ellipse(c, -rx * 0.95, -ry * 0.05, rx * 0.3, ry * 0.35, dark, 3);
        eye(c, -rx * 1.0, -ry * 0.15, er * 0.8, true);
        return;
      }
      default:
        break;
    }
    if (ai === 'mine' || ai === 'spinner') {
      c.fillStyle = INK;
      for (let i = 0; i < 8; i++) {
        const a = (i / 8) * TAU;
        c.beginPath();
        c.moveTo(Math.cos(a - 0.25) * rx * 0.75, Math.sin(a - 0.25) * rx * 0.75);
        c.lineTo(Math.cos(a) * rx * 1.3, Math.sin(a) * rx * 1.3);
        c.lineTo(Math.cos(a + 0.25) * rx * 0.75, Math.sin(a + 0.25) * rx * 0.75);
        c.fill();
      }
      ellipse(c, 0, 0, rx * 0.85, rx * 0.85, ai === 'spinner' ? '#9fd8e8' : col, 3);
      ellipse(c, 0, 0, rx * 0.3, rx * 0.3, e.state === 1 ? '#ffe14a' : '#ff3b2e', 2);
      return;
    }
    // spitters and anything else: a round body with a spout towards the hunter
    ellipse(c, -rx * 0.95, ry * 0.1, rx * 0.28, ry * 0.22, dark, 3);
    ellipse(c, 0, 0, rx, ry, col, 3);
    ellipse(c, rx * 0.05, ry * 0.35, rx * 0.6, ry * 0.35, 'rgba(255,214,150,0.35)', 0);
    eye(c, -rx * 0.4, -ry * 0.25, er, ai === 'drone' || ai === 'echo' || ai === 'skull');
  }

  // Baked frames of the vector creatures (eight per loop, at the catalogue width), so a
  // crowd costs one image draw per creature.
  const vecCache = new Map();
  const bakeScale = () => clamp(KZ.pxScale || 1, 1, 1.5);
  function bake(w, h, paint) {
    const k = bakeScale(),
      cv = document.createElement('canvas');
    cv.width = Math.max(1, Math.ceil(w * k));
    cv.height = Math.max(1, Math.ceil(h * k));
    const c = cv.getContext('2d');
    c.scale(k, k);
    paint(c);
    return cv;
  }
  const VFRAMES = 8;
  function vectorFrame(e) {
    const d = e.d;
    const f = Math.floor(((((e.t + e.ph / TAU) % 1) + 1) % 1) * VFRAMES) % VFRAMES;
    const key = e.type + '|' + f + '|' + (e.walking ? 1 : 0) + (d.ai === 'mine' && e.state === 1 ? 1 : 0);
    let cv = vecCache.get(key);
    if (!cv) {
      if (vecCache.size > 320) vecCache.clear();
      const w = d.w,
        h = (e.h * d.w) / e.w;
      const bw = w * 1.6 + 24,
        bh = Math.max(h * 2.8, w * 1.3) + 24;
      cv = bake(bw, bh, (c) => {
        c.translate(bw / 2, bh / 2);
        drawCreatureVector(c, e, w, h, (f / VFRAMES) * TAU);
      });
      cv.bw = bw;
      cv.bh = bh;
      vecCache.set(key, cv);
    }
    return cv;
  }

  function drawTowerVector(c, e) {
    const W2 = 1.85 * e.w,
      h = e.h,
      base = KZ.GROUND + 8;
    c.save();
    c.translate(e.x, base);
    c.fillStyle = '#1b1410';
    c.strokeStyle = INK;
    c.lineWidth = 3;
    c.beginPath();
    c.moveTo(-W2 / 2, 0);
    c.lineTo(-W2 * 0.38, -h * 0.55);
    c.lineTo(-W2 * 0.3, -h * 0.62);
    c.lineTo(-W2 * 0.22, -h);
    c.lineTo(-W2 * 0.08, -h * 0.7);
    c.lineTo(W2 * 0.05, -h * 0.92);
    c.lineTo(W2 * 0.18, -h * 0.6);
    c.lineTo(W2 * 0.34, -h * 0.7);
    c.lineTo(W2 * 0.4, -h * 0.35);
    c.lineTo(W2 / 2, 0);
    c.closePath();
    c.fill();
    c.stroke();
    const gx = -0.32 * W2,
      gy = -0.78 * h;
    ellipse(c, gx, gy, 6, 6, e.glow > 0 ? '#ffe14a' : '#ff3b2e', 2);
    if (e.lockT > 0) {
      c.strokeStyle = 'rgba(255,80,60,0.7)';
      c.setLineDash([8, 6]);
      c.lineWidth = 2;
      c.beginPath();
      c.moveTo(gx, gy);
      c.lineTo(gx + Math.cos(e.lockA) * 900, gy + Math.sin(e.lockA) * 900);
      c.stroke();
      c.setLineDash([]);
    }
    c.restore();
  }

  function dashedLine(c, x0, y0, x1, y1, col) {
    c.save();
    c.strokeStyle = col;
    c.lineWidth = 2;
    c.setLineDash([10, 8]);
    c.beginPath();
    c.moveTo(x0, y0);
    c.lineTo(x1, y1);
    c.stroke();
    c.restore();
  }

  KZ.drawEnemies = function () {
    const c = KZ.ctx,
      list = G.enemies;
    for (let i = 0; i < list.length; i++) {
      const e = list[i];
      if (e.dead || e.x > KZ.W + 140 || e.x < -170) continue;
      const d = e.d;
      if (d.ai === 'tower') {
        if (!(KZ.drawTower && KZ.drawTower(e))) drawTowerSprite(c, e);
        continue;
      }
      if (d.ai === 'egg') {
        c.save();
        c.translate(e.x, e.y);
        ellipse(c, 0, 0, e.w * 0.4, e.w * 0.5, '#7ad04a', 3);
        c.restore();
        continue;
      }
      if (d.ai === 'dart' && e.state === 1)
        dashedLine(c, e.x, e.y, e.x + Math.cos(e.aim) * 900, e.y + Math.sin(e.aim) * 900, 'rgba(255,60,40,0.75)');
      if ((d.ai === 'drone' || d.ai === 'echo') && (e.state === 1 || e.state === 2)) {
        if (e.state === 1) dashedLine(c, e.x, e.ly, 0, e.ly, 'rgba(255,60,40,0.8)');
        else {
          c.fillStyle = '#ff3b2e';
          c.fillRect(0, e.ly - 6, e.x, 12);
          c.fillStyle = '#fff';
          c.fillRect(0, e.ly - 2, e.x, 4);
        }
      }
      if (d.ground) {
        c.fillStyle = 'rgba(0,0,0,0.28)';
        c.beginPath();
        c.ellipse(e.x, KZ.GROUND + 2, e.w * 0.4, 6, 0, 0, TAU);
        c.fill();
      }
      if (KZ.life && KZ.life.drawEnemy && KZ.life.drawEnemy(e)) continue;
      drawCreature(c, e);
    }
    if (KZ.life && KZ.life.drawBits) KZ.life.drawBits();
  };

  function drawTowerSprite(c, e) {
    const im = img('t/' + (G.planet ? G.planet.id : 'kessa'));
    if (!im) {
      drawTowerVector(c, e);
      return;
    }
    const W2 = 1.85 * e.w;
    KZ.sprite('t/' + G.planet.id, e.x, KZ.GROUND + 8 - e.h / 2, W2, { flash: e.flash * 0.45 });
    const gp = KZ.towerGun(e);
    ellipse(c, gp.x, gp.y, 5, 5, e.glow > 0 ? '#ffe14a' : '#ff3b2e', 0);
  }

  function drawCreature(c, e) {
    const d = e.d;
    let rot = 0,
      sx = 1,
      sy = 1,
      oy = 0;
    const pose = KZ.bodyPose ? KZ.bodyPose(e) : null;
    if (pose) {
      rot = pose.rot || 0;
      sx = pose.sx || 1;
      sy = pose.sy || 1;
      oy = pose.oy || 0;
    } else {
      switch (d.pose) {
        case 'float':
          oy = Math.sin(e.t * 2 + e.ph) * 3;
          break;
        case 'buzz':
          oy = Math.sin(e.t * 30 + e.ph) * 1.5;
          break;
        case 'spin':
          rot = e.spin || e.t * 2;
          break;
        case 'hop':
          if (e.air) {
            sx = 0.9;
            sy = 1.12;
          } else if (e.hopT < 0.2 && e.hopT > 0) {
            sx = 1.12;
            sy = 0.88;
          }
          break;
        case 'flap':
          oy = Math.sin(e.t * 8 + e.ph) * 4;
          break;
        case 'hover':
        case 'robot':
          oy = Math.sin(e.t * 3 + e.ph) * 2;
          break;
        case 'walk':
          if (e.walking) oy = -Math.abs(Math.sin(e.t * 8)) * 3;
          break;
        default:
          break;
      }
      if (d.ai === 'dart' && e.state === 2) rot = e.aim + Math.PI;
      if (d.ai === 'mine' && e.state === 1 && Math.sin(e.t2 * e.t2 * 60) > 0) e.flash = Math.max(e.flash, 0.6);
    }
    c.save();
    c.globalAlpha = e.alpha === undefined ? 1 : Math.max(0, Math.min(1, e.alpha));
    if (e.buried || d.ai === 'popper') {
      c.beginPath();
      c.rect(e.x - e.w, -1000, e.w * 2, 1000 + KZ.GROUND + 4);
      c.clip();
    }
    c.translate(e.x, e.y + oy);
    if (rot) c.rotate(rot);
    c.scale(sx, sy);
    const name = d.sprite;
    // A creature with a spring rig is drawn through it (false: no rig or no atlas, drawn flat).
    const flash = e.flash * 0.45;
    if (
      KZ.rigDraw &&
      KZ.rigDraw(e, 0, 0, e.w, { wx: e.x, wy: e.y + oy, tints: flash > 0 ? [['#ffffff', flash]] : null })
    ) {
      /* drawn by the rig */
    } else if (img(name)) {
      if (KZ.drawDeformed) KZ.drawDeformed(e, name, 0, 0, e.w, e.flash * 0.45);
      else KZ.sprite(name, 0, 0, e.w, { flash: e.flash * 0.45 });
    } else {
      const cv = vectorFrame(e),
        k = e.w / d.w;
      c.drawImage(cv, (-cv.bw * k) / 2, (-cv.bh * k) / 2, cv.bw * k, cv.bh * k);
      if (e.flash > 0) {
        c.globalAlpha *= e.flash * 0.45;
        ellipse(c, 0, 0, e.w * 0.46, e.h * 0.42, '#ffffff', 0);
      }
    }
    if (e.shielded > 0) {
      c.globalAlpha = 0.5;
      c.strokeStyle = '#7dff5a';
      c.lineWidth = 3;
      c.beginPath();
      c.arc(0, 0, e.rad + 8, 0, TAU);
      c.stroke();
    }
    c.restore();
    if (e.buried || d.ai === 'popper') {
      const pl = G.planet || KZ.PLANETS[0];
      c.fillStyle = pl.ground;
      c.beginPath();
      c.ellipse(e.x, KZ.GROUND + 4, e.w * 0.5, 9, 0, 0, TAU);
      c.fill();
    }
  }

  // A warm blob baked once per colour and size: dark-red ink, body, pale hot ring, white core.
  const blobCache = new Map();
  function blobFrame(col, r) {
    const key = col + '|' + r;
    let cv = blobCache.get(key);
    if (!cv) {
      if (blobCache.size > 64) blobCache.clear();
      const R = r + 3;
      cv = bake(2 * R, 2 * R, (c) => {
        ellipse(c, R, R, r + 2, r + 2, '#5a0d08', 0);
        ellipse(c, R, R, r, r, col, 0);
        c.strokeStyle = 'rgba(255,236,200,0.8)';
        c.lineWidth = 1.5;
        c.beginPath();
        c.arc(R, R, r * 0.62, 0, TAU);
        c.stroke();
        ellipse(c, R, R, r * 0.32, r * 0.32, '#fff8ec', 0);
      });
      blobCache.set(key, cv);
    }
    return cv;
  }

  KZ.drawBullets = function () {
    const c = KZ.ctx;
    for (let i = 0; i < G.pb.length; i++) {
      const b = G.pb[i];
      if (b.dead || KZ.arsenalDraw(b)) continue;
      const sp = Math.hypot(b.vx, b.vy) || 1,
        a = Math.atan2(b.vy, b.vx);
      const L = clamp(sp / 40, 20, 36);
      c.save();
      c.translate(b.x, b.y);
      c.rotate(a);
      c.lineCap = 'round';
      c.strokeStyle = '#0a1424';
      c.lineWidth = b.r * 2 + 3;
      c.beginPath();
      c.moveTo(-L / 2, 0);
      c.lineTo(L / 2, 0);
      c.stroke();
      c.strokeStyle = '#7fe3ff';
      c.lineWidth = b.r * 2;
      c.stroke();
      c.strokeStyle = '#eafcff';
      c.lineWidth = Math.max(1, b.r * 0.8);
      c.beginPath();
      c.moveTo(-L / 4, 0);
      c.lineTo(L / 2 - 2, 0);
      c.stroke();
      c.restore();
    }
    for (let i = 0; i < G.rockets.length; i++) KZ.drawRocket(G.rockets[i]);
    for (let i = 0; i < G.eb.length; i++) {
      const b = G.eb[i];
      if (b.dead) continue;
      if (b.spr && img(b.spr)) {
        const w = b.big ? 64 : b.kind === 'missile' ? 40 : 3.4 * b.r;
        const turn = b.kind === 'missile' || b.spr === 'fx/spit'; // projectile paintings point right
        KZ.sprite(b.spr, b.x, b.y, w, { rot: turn ? Math.atan2(b.vy, b.vx) : b.t * 2 });
        continue;
      }
      if (b.kind === 'shard') {
        const a = Math.atan2(b.vy, b.vx),
          r = b.r * 1.6;
        c.save();
        c.translate(b.x, b.y);
        c.rotate(a);
        c.beginPath();
        c.moveTo(r, 0);
        c.lineTo(-r, -r * 0.55);
        c.lineTo(-r * 0.5, 0);
        c.lineTo(-r, r * 0.55);
        c.closePath();
        c.fillStyle = b.col;
        c.fill();
        c.lineWidth = 2;
        c.strokeStyle = '#3a0d08';
        c.stroke();
        c.restore();
        continue;
      }
      const r = b.big ? b.r * 1.6 : b.r,
        sp = Math.hypot(b.vx, b.vy) || 1;
      c.fillStyle = b.col;
      c.globalAlpha = 0.35;
      c.beginPath();
      c.arc(b.x - (b.vx / sp) * r * 1.2, b.y - (b.vy / sp) * r * 1.2, r * 0.7, 0, TAU);
      c.fill();
      c.globalAlpha = 1;
      const blob = blobFrame(b.col, r);
      c.drawImage(blob, b.x - r - 3, b.y - r - 3, 2 * r + 6, 2 * r + 6);
      if (KZ.opts && KZ.opts.get && KZ.opts.get('colorblind')) {
        c.strokeStyle = '#ff2aff';
        c.lineWidth = 2;
        c.beginPath();
        c.arc(b.x, b.y, r + 3, 0, TAU);
        c.stroke();
      }
    }
    for (let i = 0; i < G.coins.length; i++) {
      const o = G.coins[i];
      if (o.dead) continue;
      const grow = Math.min(1, o.t / 0.16),
        fade = o.t > 7.5 ? ((Math.sin(o.t * 30) > 0 ? 0.35 : 1) * (9 - o.t)) / 1.5 : 1;
      const cw = 7 * grow * Math.max(0.15, Math.abs(Math.cos(6 * o.t))),
        ch = 7 * grow;
      c.save();
      c.globalAlpha = Math.max(0, fade);
      c.translate(o.x, o.y);
      if (o.g > 0.2) c.rotate(Math.atan2(o.vy, o.vx) * 0.3);
      ellipse(c, 0, 0, cw + 1.5, ch + 1.5, '#5a3a08', 0);
      ellipse(c, 0, 0, cw, ch, '#ffcf3a', 0);
      ellipse(c, -cw * 0.25, -ch * 0.25, cw * 0.35, ch * 0.35, '#fff3b0', 0);
      c.restore();
    }
  };

  function drawFlames(c, p, fwd) {
    const re = p.reactor,
      col = re ? re.flame : ['#2ec4d9', '#7fe3ff', '#d6f6ff'],
      len = (re ? re.len : 1) * (1 + clamp(fwd / 500, -0.3, 0.8) + (p.dashT > 0 ? 0.8 : 0));
    for (let i = 0; i < (p.eng ? p.eng.length : 1); i++) {
      const n = KZ.nozzle(p, i),
        fl = 0.85 + 0.15 * Math.sin(p.flame * 40 + i);
      for (let k = 0; k < 3; k++) {
        const L = (26 - k * 7) * len * fl,
          hh = Math.max(2, n.h * (1 - k * 0.28));
        c.fillStyle = col[k];
        c.beginPath();
        c.moveTo(n.x + 2, n.y - hh);
        c.quadraticCurveTo(n.x - L * 0.5, n.y - hh * 0.8, n.x - L, n.y);
        c.quadraticCurveTo(n.x - L * 0.5, n.y + hh * 0.8, n.x + 2, n.y + hh);
        c.closePath();
        c.fill();
      }
    }
  }

  function drawHullVector(c, w, h, tint) {
    c.lineJoin = 'round';
    c.fillStyle = tint || '#4a8fc8';
    c.strokeStyle = '#0a1424';
    c.lineWidth = 3;
    c.beginPath();
    c.moveTo(w / 2, 0);
    c.lineTo(w * 0.1, -h * 0.3);
    c.lineTo(-w * 0.2, -h / 2);
    c.lineTo(-w / 2, -h * 0.2);
    c.lineTo(-w / 2, h * 0.25);
    c.lineTo(-w * 0.15, h / 2);
    c.lineTo(w * 0.15, h * 0.3);
    c.closePath();
    c.fill();
    c.stroke();
    c.fillStyle = '#bff4ff';
    c.beginPath();
    c.ellipse(w * 0.12, -h * 0.08, w * 0.12, h * 0.13, 0, 0, TAU);
    c.fill();
    c.stroke();
    c.fillStyle = '#d6f6ff';
    c.fillRect(-w * 0.3, h * 0.02, w * 0.4, 3);
  }

  // The generic gun mount: the arm under the hull and its muzzle flash (gun modules wrap it
  // to draw their own read-outs beside the muzzle).
  KZ.drawMount = function (p) {
    const c = KZ.ctx,
      m = KZ.muzzle(p),
      h = p.w * KZ.spriteAspect(p.sprite, 0.5);
    c.save();
    c.strokeStyle = '#0a1424';
    c.lineWidth = 6;
    c.lineCap = 'round';
    c.beginPath();
    c.moveTo(p.x + p.w * 0.05, p.y + h * 0.25);
    c.lineTo(m.x - 10, m.y + 2);
    c.lineTo(m.x, m.y);
    c.stroke();
    c.strokeStyle = '#7f9bbf';
    c.lineWidth = 3;
    c.stroke();
    if (p.recoil > 0.6) {
      c.fillStyle = '#eafcff';
      c.globalAlpha = p.recoil - 0.4;
      c.beginPath();
      c.arc(m.x + 6, m.y, 6 * p.recoil, 0, TAU);
      c.fill();
    }
    c.restore();
  };

  KZ.drawShip = function (p, tint) {
    if (!p || p.dead) return;
    const c = KZ.ctx;
    const tr = p.trail,
      moving = Math.hypot(p.vx, p.vy) > 40;
    if (tr.n > 3 && moving) {
      c.save();
      c.lineCap = 'round';
      for (let k = 1; k < tr.n; k++) {
        const a = (tr.i - k + 1 + 12) % 12,
          b = (tr.i - k + 12) % 12;
        c.globalAlpha = 0.25 * (1 - k / tr.n);
        c.strokeStyle = '#7fe3ff';
        c.lineWidth = 6 * (1 - k / tr.n) + 1;
        c.beginPath();
        c.moveTo(tr.x[a], tr.y[a]);
        c.lineTo(tr.x[b], tr.y[b]);
        c.stroke();
      }
      c.restore();
    }
    drawFlames(c, p, p.vx);
    const h = p.w * KZ.spriteAspect(p.sprite, 0.5);
    const rot = p.pose && p.pose.rot !== undefined ? p.pose.rot : p.tilt;
    const since = G.clock - p.lastHit;
    if (img(p.sprite)) {
      KZ.sprite(p.sprite, p.x, p.y, p.w, { rot });
      if (tint) KZ.sprite(p.sprite, p.x, p.y, p.w, { rot, flash: 0.3, flashColor: tint });
      if (since < 0.22) KZ.sprite(p.sprite, p.x, p.y, p.w, { rot, flash: 1 });
      else if (p.inv > 0 && since < 2.5)
        KZ.sprite(p.sprite, p.x, p.y, p.w, { rot, flash: 0.18 + 0.14 * Math.sin(G.clock * 20), flashColor: '#ff5a4a' });
    } else {
      c.save();
      c.translate(p.x, p.y);
      c.rotate(rot);
      drawHullVector(c, p.w, h, tint);
      if (since < 0.22 || (p.inv > 0 && since < 2.5 && Math.sin(G.clock * 20) > 0)) {
        c.globalAlpha = since < 0.22 ? 0.8 : 0.3;
        drawHullVector(c, p.w, h, since < 0.22 ? '#ffffff' : '#ff5a4a');
      }
      c.restore();
    }
    KZ.drawMount(p);
    // the plate and the hull-shield tokens
    if (p.shieldOn) {
      c.save();
      c.strokeStyle = '#c8d4e0';
      c.lineWidth = 4;
      c.beginPath();
      c.arc(p.x, p.y, p.w * 0.56, -0.6, 0.6);
      c.stroke();
      c.restore();
    }
    for (let i = 0; i < p.hsMax; i++) {
      const a = G.clock * 2 + (i / p.hsMax) * TAU,
        tx = p.x + Math.cos(a) * p.w * 0.55,
        ty = p.y + Math.sin(a) * h * 0.9;
      c.save();
      if (i < p.hs) ellipse(c, tx, ty, 5, 5, '#9ff4ff', 2);
      else {
        c.globalAlpha = 0.4;
        c.strokeStyle = '#9ff4ff';
        c.lineWidth = 1.5;
        c.beginPath();
        c.arc(tx, ty, 5, 0, TAU);
        c.stroke();
        c.globalAlpha = 0.5;
        c.fillStyle = '#9ff4ff';
        c.beginPath();
        c.moveTo(tx, ty);
        c.arc(tx, ty, 5, 0, (TAU * p.hsT) / KZ.HULL_SHIELD_T);
        c.fill();
      }
      c.restore();
    }
  };
  KZ.drawPlayer = function () {
    KZ.drawShip(G.p);
  };

  const FB = ['#fff6d6', '#ffd36b', '#ffb02e', '#ff7a2a', '#e8501f', '#b83a18'];
  KZ.drawFx = function () {
    const c = KZ.ctx,
      list = G.fx;
    c.save();
    for (let i = 0; i < list.length; i++) {
      const f = list[i];
      if (f.k !== 'smoke') continue;
      const u = 1 - f.life / f.max;
      c.globalAlpha = 0.5 * Math.min(1, u * 9) * Math.min(1, (1 - u) / 0.6);
      ellipse(c, f.x, f.y, f.sz * (0.7 + u * 0.6), f.sz * (0.7 + u * 0.6), '#3a4250', 0);
    }
    for (let i = 0; i < list.length; i++) {
      const f = list[i];
      if (f.k === 'smoke') continue;
      const u = 1 - f.life / f.max;
      c.globalAlpha = 1;
      switch (f.k) {
        case 'fb': {
          c.strokeStyle = 'rgba(50,40,40,0.45)';
          c.lineWidth = f.sz * 0.9;
          c.lineCap = 'round';
          c.beginPath();
          c.moveTo(f.x, f.y);
          for (let k = 0; k < 4; k++) c.lineTo(f.hx[k], f.hy[k]);
          c.stroke();
          const r = f.sz * (1 - u * 0.45);
          ellipse(c, f.x + r * 0.15, f.y + r * 0.15, r, r, '#b83a18', 0);
          ellipse(c, f.x, f.y, r * 0.9, r * 0.9, f.col || FB[Math.min(5, (u * 6) | 0)], 0);
          break;
        }
        case 'star': {
          const R = f.sz * (1 - u);
          c.fillStyle = '#ffe9a0';
          c.beginPath();
          for (let k = 0; k < 16; k++) {
            const a = (k / 16) * TAU,
              rr = k % 2 ? R * 0.25 : R;
            c.lineTo(f.x + Math.cos(a) * rr, f.y + Math.sin(a) * rr);
          }
          c.fill();
          ellipse(c, f.x, f.y, R * 0.25, R * 0.25, '#ffffff', 0);
          break;
        }
        case 'shard':
        case 'debris':
        case 'plate':
          c.save();
          c.translate(f.x, f.y);
          c.rotate(f.rot);
          c.globalAlpha = Math.min(1, f.life * 3);
          c.fillStyle = f.col || '#3a2a20';
          c.fillRect(-f.sz / 2, -f.sz / 3, f.sz, f.sz * 0.66);
          c.restore();
          break;
        case 'flash':
        case 'puff':
          c.globalAlpha = (f.life / f.max) * (f.k === 'puff' ? 0.6 : 0.9);
          ellipse(c, f.x, f.y, f.sz * (1 + u), f.sz * (1 + u), f.col || '#fff3b0', 0);
          break;
        case 'ring':
          c.globalAlpha = 1 - u;
          c.strokeStyle = f.col || '#fff';
          c.lineWidth = 3;
          c.beginPath();
          c.ellipse(f.x, f.y, f.sz * u + 2, (f.sz * u + 2) * 0.45, 0, 0, TAU);
          c.stroke();
          break;
        case 'spark': {
          const sp = Math.hypot(f.vx, f.vy) || 1;
          c.strokeStyle = f.col || '#dff8ff';
          c.lineWidth = 2;
          c.globalAlpha = 1 - u;
          c.beginPath();
          c.moveTo(f.x, f.y);
          c.lineTo(f.x - (f.vx / sp) * 9, f.y - (f.vy / sp) * 9);
          c.stroke();
          break;
        }
        case 'bolt': {
          const p = f.pts || [];
          c.lineJoin = 'round';
          for (const [col, lw] of [
            ['#0a1424', 6],
            [f.col, 3],
          ]) {
            c.strokeStyle = col;
            c.lineWidth = lw;
            c.beginPath();
            for (let k = 0; k + 1 < p.length; k += 2) c.lineTo(p[k], p[k + 1]);
            c.stroke();
          }
          break;
        }
        case 'beam':
          c.globalAlpha = 1 - u;
          c.fillStyle = f.col;
          c.fillRect(Math.min(f.x0, f.x1), f.y - f.w / 2, Math.abs(f.x1 - f.x0), f.w);
          c.fillStyle = '#ffffff';
          c.fillRect(Math.min(f.x0, f.x1), f.y - f.w / 6, Math.abs(f.x1 - f.x0), f.w / 3);
          break;
        default:
          break;
      }
    }
    c.restore();
  };

  KZ.drawFxTexts = function () {
    for (let i = 0; i < G.texts.length; i++) {
      const t = G.texts[i];
      const u = Math.min(1, t.age / 0.14);
      const k = 0.55 + 0.45 * (1 + 2.7 * Math.pow(u - 1, 3) + 1.7 * Math.pow(u - 1, 2));
      const size =
        (t.big ? Math.max(30, t.size) : t.size) * k * ((KZ.opts && KZ.opts.get && KZ.opts.get('textSize')) || 1);
      const o = { size, color: t.col, align: 'center' };
      if (t.big) {
        o.font = "'Baloo 2', 'Arial Black', sans-serif";
        o.weight = 800;
      }
      const c = KZ.ctx;
      c.save();
      c.globalAlpha = Math.max(0, Math.min(1, 3 * t.life));
      KZ.text(t.s, t.x, t.y, o);
      c.restore();
    }
  };
})();
