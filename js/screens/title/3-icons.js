// title, part 3 of 7: the title's icons, drawn in ink-outlined flat shapes so they bake with
// the tiles and stickers that carry them: play, online, touch (a tapping hand), route,
// collection, modes, help, options (gear), full screen, sound (and muted), ship, ascension,
// mutators, back, lock.
//
// Publishes: KZ.titleIcons { draw(name, c, cx, cy, s, o), of(name, o) → a drawing function
// for TH.tile / TH.sticker / TH.drawIcon }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const INK = '#0a0f2a';
  const PAPER = '#eef3f8';

  function stroked(c, lw, col, path) {
    c.lineJoin = 'round';
    c.lineCap = 'round';
    path();
    c.strokeStyle = INK;
    c.lineWidth = lw + 4;
    c.stroke();
    c.strokeStyle = col;
    c.lineWidth = lw;
    c.stroke();
  }
  function filled(c, col, path) {
    path();
    c.fillStyle = col;
    c.fill();
    c.strokeStyle = INK;
    c.lineWidth = 3;
    c.stroke();
  }
  const ICONS = {
    play(c, s, col) {
      filled(c, col, () => {
        c.beginPath();
        c.moveTo(-s * 0.26, -s * 0.34);
        c.lineTo(s * 0.36, 0);
        c.lineTo(-s * 0.26, s * 0.34);
        c.closePath();
      });
    },
    online(c, s, col) {
      for (const dx of [-0.2, 0.2])
        filled(c, col, () => {
          c.beginPath();
          c.arc(dx * s, -s * 0.12, s * 0.14, 0, Math.PI * 2);
        });
      stroked(c, s * 0.08, col, () => {
        c.beginPath();
        c.arc(-0.2 * s, s * 0.34, s * 0.22, Math.PI * 1.1, Math.PI * 1.9);
        c.moveTo(0.2 * s + s * 0.2, s * 0.3);
        c.arc(0.2 * s, s * 0.34, s * 0.22, Math.PI * 1.9, Math.PI * 1.1, true);
      });
    },
    // A hand whose raised finger taps, two ripples where the tip lands.
    touch(c, s, col) {
      const fx = -s * 0.06,
        fy = -s * 0.22,
        f = s * 0.1;
      stroked(c, s * 0.055, col, () => {
        c.beginPath();
        for (const [r, a0, a1] of [
          [0.2, 1.12, 1.88],
          [0.33, 1.18, 1.82],
        ]) {
          c.moveTo(fx + Math.cos(Math.PI * a0) * r * s, fy - f + Math.sin(Math.PI * a0) * r * s);
          c.arc(fx, fy - f, r * s, Math.PI * a0, Math.PI * a1);
        }
      });
      filled(c, col, () => {
        c.beginPath();
        c.moveTo(fx - f, s * 0.08);
        c.lineTo(fx - f, fy);
        c.arc(fx, fy, f, Math.PI, 0);
        c.lineTo(fx + f, -s * 0.02);
        c.quadraticCurveTo(s * 0.32, -s * 0.06, s * 0.32, s * 0.16);
        c.quadraticCurveTo(s * 0.32, s * 0.44, s * 0.04, s * 0.44);
        c.quadraticCurveTo(-s * 0.28, s * 0.44, -s * 0.28, s * 0.2);
        c.quadraticCurveTo(-s * 0.28, s * 0.08, fx - f, s * 0.08);
        c.closePath();
      });
      c.beginPath();
      c.moveTo(fx + f, s * 0.1);
      c.lineTo(s * 0.26, s * 0.12);
      c.moveTo(fx + f, s * 0.24);
      c.lineTo(s * 0.26, s * 0.26);
      c.strokeStyle = INK;
      c.lineWidth = 2;
      c.stroke();
    },
    route(c, s, col) {
      stroked(c, s * 0.09, col, () => {
        c.beginPath();
        c.moveTo(-s * 0.34, s * 0.34);
        c.quadraticCurveTo(-s * 0.3, -s * 0.05, 0, 0);
        c.quadraticCurveTo(s * 0.3, s * 0.05, s * 0.2, -s * 0.3);
      });
      filled(c, '#ff6b4a', () => {
        c.beginPath();
        c.moveTo(s * 0.2, -s * 0.42);
        c.lineTo(s * 0.42, -s * 0.34);
        c.lineTo(s * 0.2, -s * 0.24);
        c.closePath();
      });
    },
    collection(c, s, col) {
      filled(c, col, () => {
        c.beginPath();
        c.moveTo(-s * 0.3, -s * 0.34);
        c.lineTo(s * 0.3, -s * 0.34);
        c.quadraticCurveTo(s * 0.28, s * 0.08, 0, s * 0.12);
        c.quadraticCurveTo(-s * 0.28, s * 0.08, -s * 0.3, -s * 0.34);
        c.closePath();
      });
      filled(c, col, () => {
        c.beginPath();
        c.rect(-s * 0.2, s * 0.24, s * 0.4, s * 0.1);
      });
    },
    modes(c, s, col) {
      for (const [dx, rot, cc] of [
        [-0.12, -0.25, '#7fe3ff'],
        [0.12, 0.2, col],
      ])
        filled(c, cc, () => {
          c.save();
          c.rotate(rot);
          c.beginPath();
          c.rect(dx * s - s * 0.17, -s * 0.28, s * 0.34, s * 0.5);
          c.restore();
        });
    },
    help(c, s, col) {
      c.font = `800 ${Math.round(s * 0.8)}px 'Baloo 2', sans-serif`;
      c.textAlign = 'center';
      c.textBaseline = 'middle';
      c.lineWidth = 5;
      c.strokeStyle = INK;
      c.strokeText('?', 0, s * 0.04);
      c.fillStyle = col;
      c.fillText('?', 0, s * 0.04);
    },
    options(c, s, col) {
      filled(c, col, () => {
        c.beginPath();
        const n = 8;
        for (let i = 0; i < n * 2; i++) {
          const a = (i / (n * 2)) * Math.PI * 2,
            r = i % 2 ? s * 0.3 : s * 0.4;
          c.lineTo(Math.cos(a) * r, Math.sin(a) * r);
        }
        c.closePath();
      });
      filled(c, INK, () => {
        c.beginPath();
        c.arc(0, 0, s * 0.12, 0, Math.PI * 2);
      });
    },
    full(c, s, col) {
      stroked(c, s * 0.09, col, () => {
        c.beginPath();
        const a = s * 0.32,
          b = s * 0.14;
        for (const [sx, sy] of [
          [-1, -1],
          [1, -1],
          [1, 1],
          [-1, 1],
        ]) {
          c.moveTo(sx * a, sy * (a - b));
          c.lineTo(sx * a, sy * a);
          c.lineTo(sx * (a - b), sy * a);
        }
      });
    },
    sound(c, s, col, o) {
      filled(c, col, () => {
        c.beginPath();
        c.moveTo(-s * 0.34, -s * 0.12);
        c.lineTo(-s * 0.16, -s * 0.12);
        c.lineTo(s * 0.04, -s * 0.3);
        c.lineTo(s * 0.04, s * 0.3);
        c.lineTo(-s * 0.16, s * 0.12);
        c.lineTo(-s * 0.34, s * 0.12);
        c.closePath();
      });
      if (o && o.muted)
        stroked(c, s * 0.07, '#ff6b5e', () => {
          c.beginPath();
          c.moveTo(s * 0.16, -s * 0.14);
          c.lineTo(s * 0.38, s * 0.14);
          c.moveTo(s * 0.38, -s * 0.14);
          c.lineTo(s * 0.16, s * 0.14);
        });
      else
        stroked(c, s * 0.06, col, () => {
          c.beginPath();
          c.arc(s * 0.06, 0, s * 0.18, -0.8, 0.8);
          c.moveTo(s * 0.06 + Math.cos(-0.8) * s * 0.32, Math.sin(-0.8) * s * 0.32);
          c.arc(s * 0.06, 0, s * 0.32, -0.8, 0.8);
        });
    },
    ship(c, s, col) {
      filled(c, col, () => {
        c.beginPath();
        c.moveTo(s * 0.42, 0);
        c.lineTo(-s * 0.2, -s * 0.26);
        c.lineTo(-s * 0.34, -s * 0.1);
        c.lineTo(-s * 0.34, s * 0.1);
        c.lineTo(-s * 0.2, s * 0.26);
        c.closePath();
      });
    },
    ascension(c, s, col) {
      for (const dy of [0.14, -0.12])
        stroked(c, s * 0.1, col, () => {
          c.beginPath();
          c.moveTo(-s * 0.28, dy * s + s * 0.14);
          c.lineTo(0, dy * s - s * 0.12);
          c.lineTo(s * 0.28, dy * s + s * 0.14);
        });
    },
    mutators(c, s, col) {
      filled(c, col, () => {
        c.beginPath();
        c.arc(0, -s * 0.04, s * 0.3, 0, Math.PI * 2);
      });
      filled(c, INK, () => {
        c.beginPath();
        c.arc(-s * 0.11, -s * 0.06, s * 0.07, 0, Math.PI * 2);
        c.arc(s * 0.11, -s * 0.06, s * 0.07, 0, Math.PI * 2);
      });
    },
    back(c, s, col) {
      stroked(c, s * 0.1, col, () => {
        c.beginPath();
        c.moveTo(s * 0.1, -s * 0.26);
        c.lineTo(-s * 0.16, 0);
        c.lineTo(s * 0.1, s * 0.26);
      });
    },
  };
  function draw(name, c, cx, cy, s, o = {}) {
    const f = ICONS[name] || ICONS.play;
    c.save();
    c.translate(cx, cy);
    try {
      f(c, s, o.col || PAPER, o);
    } finally {
      c.restore();
    }
  }
  const made = new Map();
  KZ.titleIcons = {
    names: Object.keys(ICONS),
    draw,
    of(name, o = {}) {
      const key = name + '|' + (o.col || '') + '|' + (o.muted ? 1 : 0);
      if (!made.has(key)) made.set(key, (c, cx, cy, s) => draw(name, c, cx, cy, s, o));
      return made.get(key);
    },
  };
})();
