// Vector scenery of the eight worlds: a sky, three parallax planes painted once per world
// into offscreen tiles, the floor with its marks, flying streaks, drifting weather, and the
// boss arena fading in over it all.
// Publishes: KZ.SCENERY, KZ.makeBackdrop, KZ.updateBackdrop, KZ.drawBackdrop (the only backdrop:
// without this module the main loop fills the sky with the world's colour). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const TAU = Math.PI * 2;
  const TILE = 1280;

  // Per world: silhouette style and scroll speed of each plane, the weather, sky extras.
  KZ.SCENERY = {
    kessa: {
      planes: [
        ['mesas', 10],
        ['village', 26],
        ['rocks', 70],
      ],
      weather: 'air',
      night: true,
      moon: true,
      stars: 110,
      clouds: true,
    },
    ferraille: {
      planes: [
        ['scrap', 10],
        ['scrap', 28],
        ['girders', 72],
      ],
      weather: 'ash',
      stars: 0,
    },
    toxa: {
      planes: [
        ['mushrooms', 10],
        ['hills', 26],
        ['reeds', 70],
      ],
      weather: 'spores',
      stars: 0,
    },
    glacis: {
      planes: [
        ['ice', 10],
        ['ice', 26],
        ['floes', 70],
      ],
      weather: 'snow',
      stars: 30,
    },
    fournaise: {
      planes: [
        ['volcano', 10],
        ['spires', 26],
        ['rocks', 72],
      ],
      weather: 'embers',
      stars: 0,
      glow: '#ff6a1a',
    },
    abysse: {
      planes: [
        ['coral', 10],
        ['kelp', 26],
        ['kelp', 70],
      ],
      weather: 'bubbles',
      stars: 0,
      rays: true,
    },
    zephyr: {
      planes: [
        ['clouds', 8],
        ['islands', 24],
        ['clouds', 64],
      ],
      weather: 'rain',
      stars: 0,
    },
    nyx: {
      planes: [
        ['castle', 10],
        ['thorns', 26],
        ['thorns', 70],
      ],
      weather: 'ash',
      night: true,
      moon: true,
      stars: 70,
    },
  };
  KZ.ARENAS = KZ.ARENAS || {};

  // ---------------------------------------------------------------- colour helpers
  const hex = (c) => {
    if (c.startsWith('rgb'))
      return c
        .replace(/[^\d,.]/g, '')
        .split(',')
        .slice(0, 3)
        .map(Number);
    const n = parseInt(c.slice(1), 16);
    return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
  };
  const mix = (a, b, t) => {
    const x = hex(a),
      y = hex(b);
    return 'rgb(' + x.map((v, i) => Math.round(v + (y[i] - v) * t)).join(',') + ')';
  };
  const rgba = (c, a) => {
    const x = hex(c);
    return `rgba(${x[0]},${x[1]},${x[2]},${a})`;
  };
  const rng = KZ.rng32;
  const seedOf = KZ.hash32;

  // ---------------------------------------------------------------- silhouettes
  // Each painter fills one plane of a tile (TILE × H) that wraps seamlessly: shapes near
  // the right edge are drawn again one tile to the left.
  function wrapDraw(c, x, f) {
    f(x);
    if (x > TILE - 260) f(x - TILE);
    if (x < 260) f(x + TILE);
  }
  // A ridge line built from summed sines whose periods divide the tile; the path is left
  // closed along the bottom for filling; the returned function strokes only its top edge.
  function ridge(c, r, base, amp, n, jag) {
    const k = [1 + Math.floor(r() * 3), 3 + Math.floor(r() * 4), 7 + Math.floor(r() * 6)],
      ph = [r() * TAU, r() * TAU, r() * TAU];
    const pts = [];
    for (let x = 0; x <= TILE; x += jag ? 16 : 8) {
      let y = 0;
      for (let i = 0; i < 3; i++) y += Math.sin((x / TILE) * TAU * k[i] + ph[i]) / (i + 1);
      if (jag && x > 0 && x < TILE) y += (Math.sin(x * 0.7) * 0.5 + (r() - 0.5)) * 0.35;
      pts.push(x, base - amp * (0.5 + y * 0.35));
    }
    const rimLine = (col) => {
      c.beginPath();
      for (let i = 0; i < pts.length; i += 2) c.lineTo(pts[i], pts[i + 1]);
      c.strokeStyle = col;
      c.lineWidth = 2;
      c.stroke();
    };
    c.beginPath();
    c.moveTo(0, KZ.H);
    for (let i = 0; i < pts.length; i += 2) c.lineTo(pts[i], pts[i + 1]);
    c.lineTo(TILE, KZ.H);
    c.closePath();
    return rimLine;
  }
  const PAINT = {
    // Kessa at night: flat-topped mesas with a moonlit rim, far away
    mesas(c, r, col, rim) {
      const top = ridge(c, r, KZ.GROUND - 60, 50, 3, false);
      c.fillStyle = col;
      c.fill();
      top(rim);
      for (let i = 0; i < 6; i++) {
        const x = r() * TILE,
          w = 120 + r() * 200,
          h = 110 + r() * 120,
          cap = 0.55 + r() * 0.25;
        wrapDraw(c, x, (xx) => {
          c.beginPath();
          c.moveTo(xx - w / 2, KZ.GROUND);
          c.lineTo(xx - (w * cap) / 2, KZ.GROUND - h);
          c.lineTo(xx + (w * cap) / 2, KZ.GROUND - h);
          c.lineTo(xx + w / 2, KZ.GROUND);
          c.closePath();
          c.fillStyle = col;
          c.fill();
          c.strokeStyle = rim;
          c.lineWidth = 2.5;
          c.beginPath();
          c.moveTo(xx - (w * cap) / 2, KZ.GROUND - h);
          c.lineTo(xx + (w * cap) / 2, KZ.GROUND - h);
          c.stroke();
          c.strokeStyle = 'rgba(0,0,0,0.18)';
          c.lineWidth = 1.5;
          for (let k = 1; k < 4; k++) {
            c.beginPath();
            c.moveTo(xx - (w * (cap + ((1 - cap) * k) / 4)) / 2, KZ.GROUND - h * (1 - k / 4));
            c.lineTo(xx + (w * (cap + ((1 - cap) * k) / 4)) / 2, KZ.GROUND - h * (1 - k / 4));
            c.stroke();
          }
        });
      }
    },
    // dunes with a dry water tower, windmills and a few lit windows: the hunter's country
    village(c, r, col, rim) {
      const top = ridge(c, r, KZ.GROUND - 50, 60, 3, false);
      c.fillStyle = col;
      c.fill();
      top(rim);
      const ink = 'rgba(8,12,20,0.55)';
      for (let i = 0; i < 4; i++) {
        const x = 140 + i * 300 + r() * 120,
          base = KZ.GROUND - 40;
        const kind = i % 4;
        wrapDraw(c, x, (xx) => {
          c.fillStyle = col;
          c.strokeStyle = ink;
          c.lineWidth = 2;
          if (kind === 0) {
            // water tower on stilts
            c.beginPath();
            c.moveTo(xx - 22, base);
            c.lineTo(xx - 14, base - 90);
            c.moveTo(xx + 22, base);
            c.lineTo(xx + 14, base - 90);
            c.moveTo(xx - 18, base - 45);
            c.lineTo(xx + 18, base - 45);
            c.stroke();
            c.beginPath();
            c.ellipse(xx, base - 110, 30, 26, 0, 0, TAU);
            c.fill();
            c.stroke();
            c.beginPath();
            c.moveTo(xx - 32, base - 128);
            c.lineTo(xx, base - 146);
            c.lineTo(xx + 32, base - 128);
            c.closePath();
            c.fill();
            c.stroke();
          } else if (kind === 1 || kind === 3) {
            // windmill
            c.beginPath();
            c.moveTo(xx - 6, base);
            c.lineTo(xx - 2, base - 120);
            c.lineTo(xx + 2, base - 120);
            c.lineTo(xx + 6, base);
            c.closePath();
            c.fill();
            c.stroke();
            for (let k = 0; k < 4; k++) {
              const a = (k * TAU) / 4 + x;
              c.beginPath();
              c.moveTo(xx, base - 120);
              c.lineTo(xx + Math.cos(a) * 34, base - 120 + Math.sin(a) * 34);
              c.lineWidth = 4;
              c.strokeStyle = col;
              c.stroke();
            }
            c.lineWidth = 2;
            c.strokeStyle = ink;
          }
          // houses with warm windows
          for (let k = 0; k < 2 + (kind % 2); k++) {
            const hx = xx + 40 + k * 46,
              hw = 34 + (k % 2) * 10,
              hh = 26 + (k % 2) * 8;
            c.fillStyle = col;
            c.fillRect(hx - hw / 2, base - hh, hw, hh + 12);
            c.strokeRect(hx - hw / 2, base - hh, hw, hh + 12);
            c.beginPath();
            c.moveTo(hx - hw / 2 - 4, base - hh);
            c.lineTo(hx, base - hh - 16);
            c.lineTo(hx + hw / 2 + 4, base - hh);
            c.closePath();
            c.fill();
            c.stroke();
            if ((k + i) % 2 === 0) {
              c.fillStyle = '#ffcf6a';
              c.fillRect(hx - 5, base - hh + 8, 8, 7);
              c.fillStyle = 'rgba(255,190,90,0.18)';
              c.beginPath();
              c.arc(hx - 1, base - hh + 11, 14, 0, TAU);
              c.fill();
            }
          }
        });
      }
    },
    hills(c, r, col, rim, depth) {
      const top = ridge(c, r, KZ.GROUND - 40 - 80 * (1 - depth), 140 - 60 * depth, 3, false);
      c.fillStyle = col;
      c.fill();
      top(rim);
    },
    spires(c, r, col, rim, depth) {
      ridge(c, r, KZ.GROUND - 30, 90, 3, false);
      c.fillStyle = col;
      c.fill();
      for (let i = 0; i < 9; i++) {
        const x = r() * TILE,
          h = 120 + r() * 200 * (1.2 - depth),
          w = 18 + r() * 30;
        wrapDraw(c, x, (xx) => {
          c.beginPath();
          c.moveTo(xx - w, KZ.GROUND);
          c.lineTo(xx - w * 0.3, KZ.GROUND - h);
          c.lineTo(xx, KZ.GROUND - h - 26);
          c.lineTo(xx + w * 0.3, KZ.GROUND - h);
          c.lineTo(xx + w, KZ.GROUND);
          c.fill();
          c.strokeStyle = rim;
          c.lineWidth = 2;
          c.stroke();
        });
      }
    },
    rocks(c, r, col, rim) {
      for (let i = 0; i < 14; i++) {
        const x = r() * TILE,
          w = 30 + r() * 90,
          h = 20 + r() * 60;
        wrapDraw(c, x, (xx) => {
          c.beginPath();
          c.moveTo(xx - w / 2, KZ.GROUND + 4);
          c.quadraticCurveTo(xx - w * 0.45, KZ.GROUND - h, xx, KZ.GROUND - h);
          c.quadraticCurveTo(xx + w * 0.5, KZ.GROUND - h * 0.9, xx + w / 2, KZ.GROUND + 4);
          c.closePath();
          c.fillStyle = col;
          c.fill();
          c.strokeStyle = '#0a0d12';
          c.lineWidth = 3;
          c.stroke();
          c.strokeStyle = rim;
          c.lineWidth = 1.5;
          c.beginPath();
          c.moveTo(xx - w * 0.3, KZ.GROUND - h * 0.7);
          c.quadraticCurveTo(xx - w * 0.1, KZ.GROUND - h * 0.98, xx + w * 0.2, KZ.GROUND - h * 0.9);
          c.stroke();
        });
      }
      // dead trees of the night plain
      for (let i = 0; i < 5; i++) {
        const x = r() * TILE,
          h = 70 + r() * 80;
        wrapDraw(c, x, (xx) => {
          c.strokeStyle = '#0a0d12';
          c.lineCap = 'round';
          c.lineWidth = 7;
          c.beginPath();
          c.moveTo(xx, KZ.GROUND + 2);
          c.lineTo(xx + 4, KZ.GROUND - h);
          c.moveTo(xx + 2, KZ.GROUND - h * 0.6);
          c.lineTo(xx - 24, KZ.GROUND - h * 0.85);
          c.moveTo(xx + 3, KZ.GROUND - h * 0.75);
          c.lineTo(xx + 26, KZ.GROUND - h * 1.05);
          c.stroke();
          c.strokeStyle = col;
          c.lineWidth = 3;
          c.stroke();
        });
      }
    },
    scrap(c, r, col, rim, depth) {
      ridge(c, r, KZ.GROUND - 20, 60, 3, true);
      c.fillStyle = col;
      c.fill();
      for (let i = 0; i < 16; i++) {
        const x = r() * TILE,
          w = 30 + r() * 80,
          h = 30 + r() * 150 * (1.2 - depth),
          a = (r() - 0.5) * 0.5;
        wrapDraw(c, x, (xx) => {
          c.save();
          c.translate(xx, KZ.GROUND - h / 2);
          c.rotate(a);
          c.fillStyle = col;
          c.fillRect(-w / 2, -h / 2, w, h);
          c.strokeStyle = rim;
          c.lineWidth = 2;
          c.strokeRect(-w / 2, -h / 2, w, h);
          c.beginPath();
          c.moveTo(-w / 2, -h / 6);
          c.lineTo(w / 2, -h / 6);
          c.stroke();
          c.restore();
        });
      }
      for (let i = 0; i < 4; i++) {
        const x = r() * TILE,
          h = 160 + r() * 120;
        wrapDraw(c, x, (xx) => {
          c.strokeStyle = col;
          c.lineWidth = 4;
          c.beginPath();
          c.moveTo(xx, KZ.GROUND);
          c.lineTo(xx, KZ.GROUND - h);
          c.lineTo(xx + 40, KZ.GROUND - h + 30);
          c.stroke();
        });
      }
    },
    girders(c, r, col, rim) {
      for (let i = 0; i < 7; i++) {
        const x = r() * TILE,
          h = 60 + r() * 120,
          w = 30;
        wrapDraw(c, x, (xx) => {
          c.strokeStyle = '#0a0d12';
          c.lineWidth = 6;
          c.strokeRect(xx - w / 2, KZ.GROUND - h, w, h);
          c.strokeStyle = col;
          c.lineWidth = 3;
          c.strokeRect(xx - w / 2, KZ.GROUND - h, w, h);
          c.beginPath();
          for (let y = 0; y < h; y += 30) {
            c.moveTo(xx - w / 2, KZ.GROUND - y);
            c.lineTo(xx + w / 2, KZ.GROUND - y - 30);
          }
          c.stroke();
        });
      }
      PAINT.rocks(c, r, col, rim);
    },
    mushrooms(c, r, col, rim, depth) {
      ridge(c, r, KZ.GROUND - 30, 70, 3, false);
      c.fillStyle = col;
      c.fill();
      for (let i = 0; i < 10; i++) {
        const x = r() * TILE,
          h = 80 + r() * 200 * (1.2 - depth),
          cap = 40 + r() * 60;
        wrapDraw(c, x, (xx) => {
          c.fillStyle = col;
          c.fillRect(xx - 7, KZ.GROUND - h, 14, h);
          c.beginPath();
          c.ellipse(xx, KZ.GROUND - h, cap, cap * 0.45, 0, Math.PI, TAU);
          c.fill();
          c.strokeStyle = rim;
          c.lineWidth = 2;
          c.stroke();
        });
      }
    },
    reeds(c, r, col, rim) {
      c.strokeStyle = col;
      c.lineCap = 'round';
      for (let i = 0; i < 60; i++) {
        const x = r() * TILE,
          h = 30 + r() * 90,
          lean = (r() - 0.5) * 30;
        wrapDraw(c, x, (xx) => {
          c.lineWidth = 4;
          c.beginPath();
          c.moveTo(xx, KZ.GROUND + 2);
          c.quadraticCurveTo(xx + lean * 0.3, KZ.GROUND - h * 0.6, xx + lean, KZ.GROUND - h);
          c.stroke();
        });
      }
      PAINT.rocks(c, r, col, rim);
    },
    ice(c, r, col, rim, depth) {
      ridge(c, r, KZ.GROUND - 40, 80, 3, false);
      c.fillStyle = col;
      c.fill();
      for (let i = 0; i < 12; i++) {
        const x = r() * TILE,
          h = 80 + r() * 220 * (1.2 - depth),
          w = 20 + r() * 40;
        wrapDraw(c, x, (xx) => {
          c.beginPath();
          c.moveTo(xx - w, KZ.GROUND);
          c.lineTo(xx - w * 0.1, KZ.GROUND - h);
          c.lineTo(xx + w * 0.6, KZ.GROUND - h * 0.55);
          c.lineTo(xx + w, KZ.GROUND);
          c.fillStyle = col;
          c.fill();
          c.strokeStyle = rim;
          c.lineWidth = 2;
          c.stroke();
        });
      }
    },
    floes(c, r, col, rim) {
      for (let i = 0; i < 10; i++) {
        const x = r() * TILE,
          w = 60 + r() * 120,
          h = 14 + r() * 30;
        wrapDraw(c, x, (xx) => {
          c.beginPath();
          c.moveTo(xx - w / 2, KZ.GROUND + 2);
          c.lineTo(xx - w * 0.35, KZ.GROUND - h);
          c.lineTo(xx + w * 0.4, KZ.GROUND - h * 0.8);
          c.lineTo(xx + w / 2, KZ.GROUND + 2);
          c.closePath();
          c.fillStyle = col;
          c.fill();
          c.strokeStyle = rim;
          c.lineWidth = 2;
          c.stroke();
        });
      }
    },
    volcano(c, r, col, rim) {
      ridge(c, r, KZ.GROUND - 30, 60, 3, false);
      c.fillStyle = col;
      c.fill();
      for (let i = 0; i < 3; i++) {
        const x = r() * TILE,
          h = 220 + r() * 120,
          w = 200 + r() * 140;
        wrapDraw(c, x, (xx) => {
          c.beginPath();
          c.moveTo(xx - w, KZ.GROUND);
          c.lineTo(xx - 30, KZ.GROUND - h);
          c.lineTo(xx + 30, KZ.GROUND - h);
          c.lineTo(xx + w, KZ.GROUND);
          c.fillStyle = col;
          c.fill();
          c.strokeStyle = '#ff7a2a';
          c.lineWidth = 3;
          c.beginPath();
          c.moveTo(xx - 30, KZ.GROUND - h);
          c.lineTo(xx - 50, KZ.GROUND - h * 0.6);
          c.lineTo(xx - 40, KZ.GROUND - h * 0.3);
          c.stroke();
        });
      }
    },
    coral(c, r, col, rim, depth) {
      ridge(c, r, KZ.GROUND - 30, 70, 3, false);
      c.fillStyle = col;
      c.fill();
      c.strokeStyle = col;
      c.lineCap = 'round';
      for (let i = 0; i < 10; i++) {
        const x = r() * TILE,
          h = 60 + r() * 160 * (1.2 - depth);
        wrapDraw(c, x, (xx) => {
          c.lineWidth = 10;
          c.beginPath();
          c.moveTo(xx, KZ.GROUND);
          c.lineTo(xx, KZ.GROUND - h);
          c.moveTo(xx, KZ.GROUND - h * 0.5);
          c.lineTo(xx - 30, KZ.GROUND - h * 0.8);
          c.moveTo(xx, KZ.GROUND - h * 0.6);
          c.lineTo(xx + 26, KZ.GROUND - h * 0.95);
          c.stroke();
        });
      }
    },
    kelp(c, r, col) {
      c.strokeStyle = col;
      c.lineCap = 'round';
      for (let i = 0; i < 22; i++) {
        const x = r() * TILE,
          h = 80 + r() * 220;
        wrapDraw(c, x, (xx) => {
          c.lineWidth = 6;
          c.beginPath();
          c.moveTo(xx, KZ.GROUND + 2);
          for (let y = 0; y < h; y += 20) c.lineTo(xx + Math.sin(y * 0.05 + x) * 12, KZ.GROUND - y);
          c.stroke();
        });
      }
    },
    clouds(c, r, col, rim, depth) {
      for (let i = 0; i < 12; i++) {
        const x = r() * TILE,
          y = 80 + r() * 300 + depth * 120,
          s = 30 + r() * 50;
        wrapDraw(c, x, (xx) => {
          c.fillStyle = col;
          for (let k = 0; k < 5; k++) {
            c.beginPath();
            c.arc(xx + (k - 2) * s * 0.7, y - Math.sin(k) * s * 0.3, s * (0.7 + (k % 2) * 0.3), 0, TAU);
            c.fill();
          }
        });
      }
    },
    islands(c, r, col, rim) {
      for (let i = 0; i < 6; i++) {
        const x = r() * TILE,
          y = 140 + r() * 220,
          w = 70 + r() * 110;
        wrapDraw(c, x, (xx) => {
          c.beginPath();
          c.moveTo(xx - w, y);
          c.lineTo(xx + w, y);
          c.lineTo(xx + w * 0.2, y + w * 0.7);
          c.closePath();
          c.fillStyle = col;
          c.fill();
          c.strokeStyle = rim;
          c.lineWidth = 2;
          c.beginPath();
          c.moveTo(xx - w, y);
          c.lineTo(xx + w, y);
          c.stroke();
        });
      }
    },
    castle(c, r, col, rim) {
      ridge(c, r, KZ.GROUND - 40, 80, 3, false);
      c.fillStyle = col;
      c.fill();
      for (let i = 0; i < 7; i++) {
        const x = r() * TILE,
          h = 140 + r() * 220,
          w = 20 + r() * 26;
        wrapDraw(c, x, (xx) => {
          c.fillStyle = col;
          c.fillRect(xx - w / 2, KZ.GROUND - h, w, h);
          c.beginPath();
          c.moveTo(xx - w * 0.7, KZ.GROUND - h);
          c.lineTo(xx, KZ.GROUND - h - 50);
          c.lineTo(xx + w * 0.7, KZ.GROUND - h);
          c.fill();
          c.fillStyle = 'rgba(255,122,240,0.45)';
          c.fillRect(xx - 3, KZ.GROUND - h + 30, 6, 10);
        });
      }
    },
    thorns(c, r, col) {
      c.fillStyle = col;
      for (let i = 0; i < 18; i++) {
        const x = r() * TILE,
          h = 40 + r() * 140,
          w = 10 + r() * 20,
          lean = (r() - 0.5) * 60;
        wrapDraw(c, x, (xx) => {
          c.beginPath();
          c.moveTo(xx - w, KZ.GROUND + 2);
          c.quadraticCurveTo(xx, KZ.GROUND - h * 0.5, xx + lean, KZ.GROUND - h);
          c.quadraticCurveTo(xx + w * 0.2, KZ.GROUND - h * 0.4, xx + w, KZ.GROUND + 2);
          c.fill();
        });
      }
    },
  };

  // ---------------------------------------------------------------- planes, once per world
  const cache = {};
  function tile() {
    const cv = document.createElement('canvas');
    const k = Math.min(2, Math.max(1, KZ.pxScale || 1));
    cv.width = Math.ceil(TILE * k);
    cv.height = Math.ceil(KZ.H * k);
    const c = cv.getContext('2d');
    c.scale(k, k);
    return { cv, c, k };
  }
  // The first row of a plane that holds paint, so that drawing skips its empty sky.
  function contentTop(cv, k) {
    try {
      const data = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
      const rowLen = cv.width * 4;
      for (let y = 0; y < cv.height; y++)
        for (let i = y * rowLen + 3; i < (y + 1) * rowLen; i += 16)
          if (data[i]) return Math.max(0, Math.floor(y / k) - 2);
    } catch (err) {
      /* unreadable canvas: draw it whole */
    }
    return 0;
  }

  // The far plane carries the sky, its stars and moon and the haze, so it covers the
  // whole screen; the two nearer planes are drawn from their first painted row down.
  function paintSky(c, w, def, r, stars) {
    const g = c.createLinearGradient(0, 0, 0, KZ.GROUND);
    if (def.night) {
      g.addColorStop(0, mix(w.sky, '#000000', 0.55));
      g.addColorStop(0.6, w.sky);
      g.addColorStop(1, w.haze);
    } else {
      g.addColorStop(0, w.sky);
      g.addColorStop(1, w.haze);
    }
    c.fillStyle = g;
    c.fillRect(0, 0, TILE, KZ.H);
    c.fillStyle = '#e8f0ff';
    for (const [x, y, sz] of stars) {
      c.globalAlpha = 0.35 + 0.4 * r();
      c.fillRect(x, y, sz, sz);
    }
    c.globalAlpha = 1;
    if (def.moon) {
      const mx = TILE * (0.55 + r() * 0.3),
        my = 90 + r() * 40;
      const halo = c.createRadialGradient(mx, my, 10, mx, my, 150);
      halo.addColorStop(0, 'rgba(220,235,255,0.35)');
      halo.addColorStop(1, 'rgba(220,235,255,0)');
      c.fillStyle = halo;
      c.fillRect(mx - 150, my - 150, 300, 300);
      c.fillStyle = '#e9eef6';
      c.beginPath();
      c.arc(mx, my, 34, 0, TAU);
      c.fill();
      c.fillStyle = 'rgba(120,140,170,0.35)';
      c.beginPath();
      c.arc(mx - 10, my - 6, 7, 0, TAU);
      c.arc(mx + 12, my + 10, 5, 0, TAU);
      c.fill();
    }
    if (def.glow) {
      const gl = c.createLinearGradient(0, KZ.GROUND - 160, 0, KZ.GROUND);
      gl.addColorStop(0, 'rgba(255,106,26,0)');
      gl.addColorStop(1, 'rgba(255,106,26,0.35)');
      c.fillStyle = gl;
      c.fillRect(0, KZ.GROUND - 160, TILE, 160);
    }
  }

  function buildWorld(w) {
    if (cache[w.id]) return cache[w.id];
    const def = KZ.SCENERY[w.id] || KZ.SCENERY.kessa;
    const r = rng(seedOf(w.id));
    const stars = [];
    for (let i = 0; i < (def.stars || 0); i++)
      stars.push([r() * TILE, r() * (KZ.GROUND - 180), 0.5 + r() * 1.4, r() * TAU]);
    const planes = def.planes.map(([style, speed], i) => {
      const depth = i / 2;
      let col = i === 0 ? w.far : i === 1 ? mix(w.far, w.near, 0.55) : w.near;
      // at night the planes stand as silhouettes, darker the nearer they are
      if (def.night) col = mix(col, '#070b12', [0.25, 0.35, 0.5][i]);
      const rim = rgba(i === 0 ? w.haze : '#cfe3f5', 0.18 + 0.1 * i);
      const { cv, c, k } = tile();
      c.lineJoin = 'round';
      if (i === 0) paintSky(c, w, def, r, stars);
      (PAINT[style] || PAINT.hills)(c, r, col, rim, depth);
      if (i === 0) {
        c.fillStyle = rgba(w.haze, def.night ? 0.12 : 0.22);
        c.fillRect(0, 0, TILE, KZ.GROUND);
      }
      return { cv, speed, k, top: i === 0 ? 0 : contentTop(cv, k) };
    });
    // a few stars keep twinkling over the baked sky
    return (cache[w.id] = { def, planes, stars: stars.slice(0, 14) });
  }
  KZ.sceneryCache = cache;

  KZ.makeBackdrop = function (world) {
    const w = world || G.planet || KZ.PLANETS[0];
    const built = buildWorld(w);
    // The backdrop's own generator: its streaks never draw from the game's random numbers,
    // so a seeded round plays the same whatever the wall clock says.
    const r = rng(Date.now() >>> 0);
    const bd = { world: w, built, x: [0, 0, 0], floor: 0, streaks: [], marks: [], parts: [], t: 0, rnd: r };
    for (let i = 0; i < 8; i++)
      bd.streaks.push({ x: r() * KZ.W, y: 40 + r() * 380, len: 60 + r() * 140, v: 500 + r() * 500 });
    for (let i = 0; i < 16; i++)
      bd.marks.push({ x: r() * KZ.W, y: KZ.GROUND + 6 + r() * (KZ.H - KZ.GROUND - 10), w: 6 + r() * 30 });
    for (let i = 0; i < 26; i++)
      bd.parts.push({ x: r() * KZ.W, y: r() * KZ.H, s: 1 + r() * 2.5, p: r() * TAU, v: 0.5 + r() });
    return bd;
  };

  KZ.updateBackdrop = function (dt, speed) {
    const bd = G.bd;
    if (!bd) return;
    const sp = speed === undefined ? 1 : speed;
    bd.t += dt;
    const planes = bd.built ? bd.built.planes : [];
    for (let i = 0; i < planes.length; i++) bd.x[i] = (bd.x[i] + planes[i].speed * sp * dt) % TILE;
    bd.floor = (bd.floor + 60 * sp * dt) % 4000;
    for (const s of bd.streaks) {
      s.x -= s.v * sp * dt;
      if (s.x + s.len < 0) {
        const r = bd.rnd || Math.random;
        s.x = KZ.W + r() * 200;
        s.y = 40 + r() * 380;
      }
    }
    for (const m of bd.marks) {
      m.x -= 60 * sp * dt;
      if (m.x + m.w < 0) m.x += KZ.W + 60;
    }
    const weather = bd.built ? bd.built.def.weather : 'air';
    for (const p of bd.parts) {
      switch (weather) {
        case 'snow':
          p.x -= (40 + 30 * p.v) * sp * dt;
          p.y += 40 * p.v * dt;
          p.x += Math.sin(bd.t + p.p) * 10 * dt;
          break;
        case 'rain':
          p.x -= (160 + 60 * p.v) * sp * dt;
          p.y += 520 * p.v * dt;
          break;
        case 'embers':
          p.x -= 50 * sp * dt;
          p.y -= 50 * p.v * dt;
          p.x += Math.sin(bd.t * 2 + p.p) * 20 * dt;
          break;
        case 'spores':
          p.x -= 30 * sp * dt;
          p.y -= 12 * p.v * dt;
          p.y += Math.sin(bd.t + p.p) * 12 * dt;
          break;
        case 'bubbles':
          p.x -= 30 * sp * dt;
          p.y -= 60 * p.v * dt;
          p.x += Math.sin(bd.t * 3 + p.p) * 14 * dt;
          break;
        case 'ash':
          p.x -= 70 * sp * dt;
          p.y += 18 * p.v * dt;
          break;
        default:
          p.x -= 40 * sp * dt;
          p.y -= 22 * p.v * dt; // rising air pockets
      }
      if (p.x < -10) p.x += KZ.W + 20;
      if (p.y < -10) p.y += KZ.H + 20;
      if (p.y > KZ.H + 10) p.y -= KZ.H + 20;
    }
    // the boss arena fades in over the world while its boss fights
    const def = G.boss && KZ.BOSS_DEFS && KZ.BOSS_DEFS[G.boss.id];
    const live = G.boss && !G.boss.dead;
    bd.bossGone = live ? 0 : (bd.bossGone || 0) + dt;
    // the arena of the fighting boss, kept 1.2 s past its death
    const arena = def && def.arena && KZ.ARENAS[def.arena] ? def.arena : !live && bd.bossGone < 1.2 ? G.arenaId : null;
    if (arena && bd.bossGone < 1.2) {
      G.arenaId = arena;
      G.arenaK = Math.min(1, (G.arenaK || 0) + 0.6 * dt);
    } else if (G.arenaId) {
      G.arenaK = Math.max(0, (G.arenaK || 0) - 0.6 * dt);
      if (G.arenaK <= 0) G.arenaId = null;
    }
  };

  function drawWorld(c, bd) {
    const w = bd.world,
      B = bd.built,
      def = B.def,
      W = KZ.W,
      H = KZ.H;
    // the three planes, each a wrapping tile; the far one holds the sky
    for (let i = 0; i < B.planes.length; i++) {
      const pl = B.planes[i],
        off = bd.x[i],
        top = pl.top,
        hgt = H - top;
      if (hgt <= 0) continue;
      for (let x = -off; x < W; x += TILE) {
        const x0 = Math.max(0, -x),
          x1 = Math.min(TILE, W - x);
        c.drawImage(pl.cv, x0 * pl.k, top * pl.k, (x1 - x0) * pl.k, hgt * pl.k, x + x0, top, x1 - x0, hgt);
      }
      if (i === 0) {
        c.fillStyle = '#e8f0ff';
        for (const [sx, sy, s, ph] of B.stars) {
          const x = (((sx - off) % TILE) + TILE) % TILE;
          if (x > W) continue;
          c.globalAlpha = 0.5 + 0.45 * Math.sin(bd.t * 2 + ph);
          c.fillRect(x, sy, s + 0.6, s + 0.6);
        }
        c.globalAlpha = 1;
        if (def.clouds) {
          // long thin clouds drifting over the moon
          c.fillStyle = 'rgba(150,170,200,0.10)';
          for (let k = 0; k < 4; k++) {
            const cx = ((((k * 420 + 200 - bd.t * (6 + k * 2)) % (W + 500)) + W + 500) % (W + 500)) - 250,
              cy = 70 + k * 38;
            c.beginPath();
            c.ellipse(cx, cy, 170, 9, 0, 0, TAU);
            c.ellipse(cx + 60, cy - 7, 110, 7, 0, 0, TAU);
            c.fill();
          }
        }
        if (def.rays) {
          c.fillStyle = 'rgba(190,250,255,0.06)';
          for (let k = 0; k < 5; k++) {
            const x = ((((k * 260 - off * 2) % (W + 300)) + W + 300) % (W + 300)) - 150;
            c.beginPath();
            c.moveTo(x, 0);
            c.lineTo(x + 80, 0);
            c.lineTo(x - 120, KZ.GROUND);
            c.lineTo(x - 220, KZ.GROUND);
            c.fill();
          }
        }
      }
    }
    // streaks
    c.strokeStyle = w.streak;
    c.lineWidth = 2;
    c.beginPath();
    for (const s of bd.streaks) {
      c.moveTo(s.x, s.y);
      c.lineTo(s.x + s.len, s.y);
    }
    c.stroke();
    // floor
    c.fillStyle = w.ground;
    c.fillRect(0, KZ.GROUND, W, H - KZ.GROUND);
    c.fillStyle = rgba(w.haze, 0.5);
    c.fillRect(0, KZ.GROUND, W, 3);
    c.fillStyle = 'rgba(0,0,0,0.35)';
    c.fillRect(0, KZ.GROUND + 3, W, 3);
    c.fillStyle = rgba(w.haze, 0.22);
    for (const m of bd.marks) c.fillRect(m.x, m.y, m.w, 2);
    // weather
    const weather = def.weather;
    for (const p of bd.parts) {
      switch (weather) {
        case 'snow':
          c.fillStyle = 'rgba(240,250,255,0.8)';
          c.fillRect(p.x, p.y, p.s + 1, p.s + 1);
          break;
        case 'rain':
          c.strokeStyle = 'rgba(220,230,255,0.35)';
          c.lineWidth = 1;
          c.beginPath();
          c.moveTo(p.x, p.y);
          c.lineTo(p.x - 5, p.y + 14);
          c.stroke();
          break;
        case 'embers':
          c.fillStyle = `rgba(255,${140 + ((p.p * 15) | 0)},60,0.8)`;
          c.fillRect(p.x, p.y, p.s, p.s);
          break;
        case 'spores':
          c.fillStyle = 'rgba(220,255,120,0.45)';
          c.beginPath();
          c.arc(p.x, p.y, p.s + 1, 0, TAU);
          c.fill();
          break;
        case 'bubbles':
          c.strokeStyle = 'rgba(200,250,255,0.45)';
          c.lineWidth = 1;
          c.beginPath();
          c.arc(p.x, p.y, p.s + 1.5, 0, TAU);
          c.stroke();
          break;
        case 'ash':
          c.fillStyle = 'rgba(200,190,200,0.35)';
          c.fillRect(p.x, p.y, p.s, p.s);
          break;
        default:
          c.fillStyle = 'rgba(200,220,255,0.16)';
          c.beginPath();
          c.arc(p.x, p.y, p.s * 1.6, 0, TAU);
          c.fill();
      }
    }
    // deco of the world's ceiling
    if (w.deco === 'drip') {
      c.fillStyle = rgba(w.near, 0.9);
      for (let i = 0; i < 14; i++) {
        const x = ((((i * 97 - bd.x[2]) % (W + 100)) + W + 100) % (W + 100)) - 50,
          L = 12 + ((i * 37) % 40) + 6 * Math.sin(bd.t * 2 + i);
        c.beginPath();
        c.moveTo(x - 8, 0);
        c.quadraticCurveTo(x, L * 0.6, x, L);
        c.quadraticCurveTo(x, L * 0.6, x + 8, 0);
        c.fill();
      }
    } else if (w.deco === 'ice') {
      c.fillStyle = 'rgba(220,250,255,0.75)';
      for (let i = 0; i < 18; i++) {
        const x = ((((i * 71 - bd.x[2]) % (W + 100)) + W + 100) % (W + 100)) - 50,
          L = 14 + ((i * 29) % 36);
        c.beginPath();
        c.moveTo(x - 6, 0);
        c.lineTo(x, L);
        c.lineTo(x + 6, 0);
        c.fill();
      }
    }
  }

  KZ.drawBackdrop = function () {
    const c = KZ.ctx,
      bd = G.bd;
    const w = (bd && bd.world) || G.planet || KZ.PLANETS[0];
    if (!bd || !bd.built) {
      c.fillStyle = w.sky;
      c.fillRect(0, 0, KZ.W, KZ.H);
      return;
    }
    const k = G.arenaId ? G.arenaK || 0 : 0;
    c.save();
    if (k < 1) drawWorld(c, bd);
    if (k > 0 && KZ.ARENAS[G.arenaId] && KZ.ARENAS[G.arenaId].draw) {
      c.globalAlpha = k;
      KZ.ARENAS[G.arenaId].draw(c, bd);
    }
    c.restore();
  };
})();
