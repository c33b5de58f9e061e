// affixes, drawing: the marks of the traits on screen. Under the creatures: the RAPIDE
// after-images. Over them: the sphere that cracks as it wears, the pulsing cross of a
// healing monster, the magnetic field's rings, the vampire's drain beam, a round badge
// with a pictogram per trait above the elite's name, and the announced rings (dashes along
// the future paths, a green dot in the gap). On the HUD: the banner of a trait met for the
// first time ("NOUVEAU TRAIT : <name>", 2.4 s, with its description).
//
// Publishes nothing. Wraps: KZ.drawEnemies (parse), KZ.ui.drawHud (ready).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const TAU = Math.PI * 2;
  const TR = KZ.TRAITS;
  const A = KZ.affix;
  const INK = '#0d0605';
  const BANNER_S = 2.4;

  const onScreen = (e) => !e.dead && e.x > -40 && e.x < KZ.W + 40;
  const traited = (e) => Array.isArray(e.aff) && e.aff.length > 0;
  const height = (e) => e.h || e.w * 0.7;

  // ---------------------------------------------------------------- pictograms
  // Each draws in ink inside a badge of radius r centred on (x, y).
  const GLYPH = {
    shield(c, x, y, r) {
      c.beginPath();
      c.moveTo(x, y - r * 0.6);
      c.lineTo(x + r * 0.5, y - r * 0.35);
      c.lineTo(x + r * 0.4, y + r * 0.2);
      c.lineTo(x, y + r * 0.6);
      c.lineTo(x - r * 0.4, y + r * 0.2);
      c.lineTo(x - r * 0.5, y - r * 0.35);
      c.closePath();
      c.fill();
    },
    bomb(c, x, y, r) {
      c.beginPath();
      c.arc(x - r * 0.1, y + r * 0.12, r * 0.42, 0, TAU);
      c.fill();
      c.lineWidth = 1.4;
      c.beginPath();
      c.moveTo(x + r * 0.15, y - r * 0.2);
      c.quadraticCurveTo(x + r * 0.3, y - r * 0.6, x + r * 0.55, y - r * 0.55);
      c.stroke();
    },
    regen(c, x, y, r) {
      c.fillRect(x - r * 0.16, y - r * 0.55, r * 0.32, r * 1.1);
      c.fillRect(x - r * 0.55, y - r * 0.16, r * 1.1, r * 0.32);
    },
    split(c, x, y, r) {
      c.beginPath();
      c.arc(x - r * 0.3, y, r * 0.3, 0, TAU);
      c.arc(x + r * 0.3, y, r * 0.3, 0, TAU);
      c.fill();
    },
    fast(c, x, y, r) {
      c.lineWidth = 1.8;
      c.beginPath();
      for (const dx of [-0.35, 0.15]) {
        c.moveTo(x + dx * r - r * 0.15, y - r * 0.45);
        c.lineTo(x + dx * r + r * 0.25, y);
        c.lineTo(x + dx * r - r * 0.15, y + r * 0.45);
      }
      c.stroke();
    },
    magnet(c, x, y, r) {
      c.lineWidth = 2.2;
      c.beginPath();
      c.arc(x, y - r * 0.05, r * 0.38, Math.PI, 0, true);
      c.moveTo(x - r * 0.38, y - r * 0.05);
      c.lineTo(x - r * 0.38, y - r * 0.5);
      c.moveTo(x + r * 0.38, y - r * 0.05);
      c.lineTo(x + r * 0.38, y - r * 0.5);
      c.stroke();
    },
    vampire(c, x, y, r) {
      c.beginPath();
      c.moveTo(x - r * 0.45, y - r * 0.4);
      c.lineTo(x - r * 0.15, y + r * 0.5);
      c.lineTo(x, y - r * 0.15);
      c.lineTo(x + r * 0.15, y + r * 0.5);
      c.lineTo(x + r * 0.45, y - r * 0.4);
      c.closePath();
      c.fill();
    },
  };

  function badge(c, x, y, key) {
    const r = 8.5;
    c.beginPath();
    c.arc(x, y, r, 0, TAU);
    c.fillStyle = TR[key].col;
    c.fill();
    c.lineWidth = 1.6;
    c.strokeStyle = INK;
    c.stroke();
    c.fillStyle = INK;
    c.strokeStyle = INK;
    GLYPH[key](c, x, y, r);
  }

  // ---------------------------------------------------------------- marks
  function trail(c, e) {
    const tr = e.trail;
    if (!tr || !tr.length) return;
    c.fillStyle = TR.fast.col;
    tr.forEach((p, i) => {
      c.globalAlpha = 0.28 * (1 - i / tr.length);
      c.beginPath();
      c.ellipse(p.x + 6 * (i + 1), p.y, e.w * 0.42, height(e) * 0.38, 0, 0, TAU);
      c.fill();
    });
    c.globalAlpha = 1;
  }

  function sphere(c, e, t) {
    const R = 1.28 * (e.rad || e.w * 0.4) + 4;
    const k = e.sph / (e.sphMax || 1);
    const g = c.createRadialGradient(e.x, e.y, R * 0.55, e.x, e.y, R);
    g.addColorStop(0, 'rgba(127,220,255,0.05)');
    g.addColorStop(1, `rgba(127,220,255,${0.32 + 0.08 * Math.sin(t * 6)})`);
    c.fillStyle = g;
    c.beginPath();
    c.arc(e.x, e.y, R, 0, TAU);
    c.fill();
    c.lineWidth = 2;
    c.strokeStyle = `rgba(207,244,255,${0.55 + 0.25 * Math.sin(t * 9 + e.x * 0.01)})`;
    c.stroke();
    const cracks = k < 0.34 ? 3 : k < 0.67 ? 2 : k < 0.99 ? 1 : 0;
    c.strokeStyle = 'rgba(240,252,255,0.9)';
    c.lineWidth = 1.4;
    for (let i = 0; i < cracks; i++) {
      const a = 0.6 + i * 2.1;
      c.beginPath();
      c.moveTo(e.x + Math.cos(a) * R, e.y + Math.sin(a) * R);
      c.lineTo(e.x + Math.cos(a + 0.25) * R * 0.72, e.y + Math.sin(a + 0.25) * R * 0.72);
      c.lineTo(e.x + Math.cos(a - 0.1) * R * 0.5, e.y + Math.sin(a - 0.1) * R * 0.5);
      c.stroke();
    }
  }

  function magnetField(c, e, t) {
    c.strokeStyle = TR.magnet.col;
    c.lineWidth = 1.6;
    for (let i = 0; i < 2; i++) {
      const f = (t * 0.8 + i / 2) % 1;
      c.globalAlpha = 0.5 * (1 - f);
      c.beginPath();
      c.arc(e.x, e.y, 190 * (1 - f) + e.w * 0.3 * f, 0, TAU);
      c.stroke();
    }
    c.globalAlpha = 1;
  }

  function drain(c, e) {
    const to = e.drainTo;
    if (!to) return;
    c.globalAlpha = Math.min(1, e.drainT / 0.2);
    c.strokeStyle = TR.vampire.col;
    c.lineWidth = 3;
    c.beginPath();
    c.moveTo(to.x, to.y);
    c.quadraticCurveTo((to.x + e.x) / 2, Math.min(to.y, e.y) - 40, e.x, e.y);
    c.stroke();
    c.globalAlpha = 1;
  }

  function healCross(c, e, t) {
    const s = 1 + 0.25 * Math.sin(t * 8);
    c.fillStyle = TR.regen.col;
    c.globalAlpha = 0.85;
    c.fillRect(e.x + e.w * 0.35 - 2 * s, e.y - 7 * s, 4 * s, 14 * s);
    c.fillRect(e.x + e.w * 0.35 - 7 * s, e.y - 2 * s, 14 * s, 4 * s);
    c.globalAlpha = 1;
  }

  function marks(c, e, t) {
    if (e.sph > 0) sphere(c, e, t);
    if (e.healing) healCross(c, e, t);
    if (e.aff.includes('magnet')) magnetField(c, e, t);
    if (e.drainT > 0) drain(c, e);
    // badges above the elite's name (and above its kind's chevron or cross)
    const top = e.y - height(e) * 0.5 - (e.mod ? 37 : 14);
    const n = e.aff.length;
    e.aff.forEach((k, i) => {
      if (TR[k]) badge(c, e.x + (i - (n - 1) / 2) * 19, top, k);
    });
  }

  function rings(c) {
    for (const r of A.rings) {
      const f = Math.min(1, r.t / 0.65);
      c.strokeStyle = TR.bomb.col;
      c.lineWidth = 3;
      c.globalAlpha = 0.5 + 0.5 * f;
      c.beginPath();
      for (const a of A.ringAngles(r.gap)) {
        const cs = Math.cos(a),
          sn = Math.sin(a);
        c.moveTo(r.x + cs * 18, r.y + sn * 18);
        c.lineTo(r.x + cs * (18 + 70 * f), r.y + sn * (18 + 70 * f));
      }
      c.stroke();
      c.globalAlpha = 1;
      c.fillStyle = '#5aff7a';
      c.beginPath();
      c.arc(r.x + Math.cos(r.gap) * 60, r.y + Math.sin(r.gap) * 60, 5, 0, TAU);
      c.fill();
      c.lineWidth = 1.5;
      c.strokeStyle = INK;
      c.stroke();
    }
  }

  KZ.wrap(
    'drawEnemies',
    'affixes',
    (prev) =>
      function (...a) {
        const c = KZ.ctx;
        c.save();
        for (const e of G.enemies) if (onScreen(e) && e.trail && e.aff && e.aff.includes('fast')) trail(c, e);
        c.restore();
        const r = prev.apply(this, a);
        const t = G.clock || 0;
        c.save();
        for (const e of G.enemies) if (onScreen(e) && traited(e)) marks(c, e, t);
        rings(c);
        c.restore();
        return r;
      },
  );

  // ---------------------------------------------------------------- banner
  KZ.wrap(
    'ui.drawHud',
    'affixes',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (G.state !== 'play' || !A.banners.length) return r;
        const now = G.clock || 0;
        const b = A.banners[0];
        if (b.at === null || now < b.at) b.at = now;
        const age = now - b.at;
        if (age >= BANNER_S) {
          A.banners.shift();
          return r;
        }
        const def = TR[b.key];
        const c = KZ.ctx;
        const alpha = Math.min(1, age / 0.2, (BANNER_S - age) / 0.3);
        // under the round's own banners and the boss card while they show
        const box = KZ.ui && typeof KZ.ui.bannerBox === 'function' ? KZ.ui.bannerBox() : null;
        const y = box ? box.y1 + 40 : 128;
        c.save();
        c.globalAlpha = alpha;
        c.fillStyle = 'rgba(13,6,5,0.72)';
        c.fillRect(KZ.W / 2 - 250, y - 26, 500, 58);
        c.fillStyle = def.col;
        c.fillRect(KZ.W / 2 - 250, y - 26, 500, 3);
        badge(c, KZ.W / 2 - 226, y - 6, b.key);
        KZ.text('NOUVEAU TRAIT : ' + def.name, KZ.W / 2 + 10, y, {
          size: 20,
          color: def.col,
          align: 'center',
          lw: 4,
          stroke: INK,
        });
        KZ.text(def.desc, KZ.W / 2 + 10, y + 22, { size: 13, color: '#f3ead8', align: 'center', lw: 3, stroke: INK });
        c.restore();
        return r;
      },
    'ready',
  );
})();
