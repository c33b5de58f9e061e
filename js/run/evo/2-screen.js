// evo, screen: the card table of the ÉVOLUTIF level ('cards' state). Three cards pop in,
// the selected one stands higher; arrows, D / Q / A, the digits 1 to 3, Enter or Space, or
// the pointer choose. Input waits 0.35 s (a click 0.3 s on the card) so that a key held from
// flight never takes a card by accident. The autopilot takes the selected card.
//
// Publishes: KZ.evo.update(dt), KZ.evo.draw(), KZ.evo.cardRect(i). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const I = KZ.input;
  const E = KZ.evo;
  const TAU = Math.PI * 2;
  const CW = 232,
    CH = 300,
    GAP = 22,
    TOP = 118;
  const INK = '#0d0605';

  E.cardRect = function (i, n = 3) {
    const total = n * CW + (n - 1) * GAP;
    return { x: (960 - total) / 2 + i * (CW + GAP), y: TOP, w: CW, h: CH };
  };
  const wrapText = (s, n) => {
    const out = [];
    let line = '';
    for (const w of String(s).split(/\s+/)) {
      if (line && (line + ' ' + w).length > n) {
        out.push(line);
        line = w;
      } else line = line ? line + ' ' + w : w;
    }
    if (line) out.push(line);
    return out;
  };
  function round(c, x, y, w, h, r) {
    c.beginPath();
    if (typeof c.roundRect === 'function') c.roundRect(x, y, w, h, r);
    else c.rect(x, y, w, h);
  }

  // ---------------------------------------------------------------- input
  const realDt = () => {
    const s = typeof KZ.loopStats === 'function' ? KZ.loopStats() : null;
    return s && s.real > 0 ? s.real : 1 / 60;
  };
  const pointer = () => ({ x: (I.mx || 0) - (KZ.ui.ox || 0), y: I.my || 0 });
  const inside = (p, r) => p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;

  E.update = function (dt) {
    const s = G.evo;
    if (!s || !s.offer || G.state !== 'cards') return;
    s.tCard += dt === undefined ? realDt() : dt;
    const n = s.offer.length;
    if (G.bot && G.bot.active) {
      if (s.tCard >= 0.5) E.choose(Math.min(s.sel, n - 1));
      return;
    }
    if (s.tCard < 0.35) return;
    if (KZ.hit('arrowright') || KZ.hit('d')) s.sel = (s.sel + 1) % n;
    if (KZ.hit('arrowleft') || KZ.hit('q') || KZ.hit('a')) s.sel = (s.sel + n - 1) % n;
    for (let i = 0; i < n; i++) if (KZ.hit(String(i + 1))) return void E.choose(i);
    if (KZ.hit('enter') || KZ.hit(' ')) return void E.choose(s.sel);
    const p = pointer();
    for (let i = 0; i < n; i++) {
      if (!inside(p, E.cardRect(i, n))) continue;
      if (I.usingMouse !== false) s.sel = i;
      if (I.clicked && s.tCard >= 0.3) return void E.choose(i);
    }
  };

  // ---------------------------------------------------------------- glyphs
  const STAT_GLYPH = {
    proj(c, x, y, col) {
      for (const a of [-0.35, 0, 0.35]) {
        c.beginPath();
        c.moveTo(x - 22, y);
        c.lineTo(x + 26 * Math.cos(a), y + 26 * Math.sin(a));
        c.stroke();
      }
      c.fillStyle = col;
      c.beginPath();
      c.arc(x - 22, y, 6, 0, TAU);
      c.fill();
    },
    rate(c, x, y) {
      for (let i = 0; i < 3; i++) {
        c.beginPath();
        c.moveTo(x - 24 + i * 16, y - 14);
        c.lineTo(x - 10 + i * 16, y);
        c.lineTo(x - 24 + i * 16, y + 14);
        c.stroke();
      }
    },
    dmg(c, x, y) {
      c.beginPath();
      for (let i = 0; i < 10; i++) {
        const r = i % 2 ? 10 : 24,
          a = (i / 10) * TAU - Math.PI / 2;
        c.lineTo(x + r * Math.cos(a), y + r * Math.sin(a));
      }
      c.closePath();
      c.stroke();
    },
    pierce(c, x, y) {
      c.beginPath();
      c.moveTo(x - 30, y);
      c.lineTo(x + 30, y);
      c.moveTo(x + 20, y - 8);
      c.lineTo(x + 30, y);
      c.lineTo(x + 20, y + 8);
      c.stroke();
      for (const dx of [-10, 8]) {
        c.beginPath();
        c.arc(x + dx, y, 9, 0, TAU);
        c.stroke();
      }
    },
    spd(c, x, y) {
      c.beginPath();
      c.moveTo(x + 24, y);
      c.lineTo(x - 8, y - 14);
      c.lineTo(x - 8, y + 14);
      c.closePath();
      c.stroke();
      for (const dy of [-8, 0, 8]) {
        c.beginPath();
        c.moveTo(x - 14, y + dy);
        c.lineTo(x - 30, y + dy);
        c.stroke();
      }
    },
    hull(c, x, y) {
      c.beginPath();
      c.moveTo(x, y - 24);
      c.lineTo(x + 20, y - 14);
      c.lineTo(x + 16, y + 10);
      c.lineTo(x, y + 24);
      c.lineTo(x - 16, y + 10);
      c.lineTo(x - 20, y - 14);
      c.closePath();
      c.stroke();
    },
    heal(c, x, y, col) {
      c.fillStyle = col;
      c.fillRect(x - 6, y - 22, 12, 44);
      c.fillRect(x - 22, y - 6, 44, 12);
    },
    rl(c, x, y) {
      c.beginPath();
      c.arc(x, y, 20, -Math.PI * 0.9, Math.PI * 0.6);
      c.stroke();
      c.beginPath();
      c.moveTo(x - 26, y - 14);
      c.lineTo(x - 16, y - 8);
      c.lineTo(x - 14, y - 20);
      c.stroke();
    },
    cash(c, x, y, col) {
      c.fillStyle = col;
      c.beginPath();
      c.arc(x, y, 20, 0, TAU);
      c.fill();
      c.stroke();
      KZ.text('$', x, y + 8, { size: 22, color: INK, align: 'center', stroke: false });
    },
  };
  function glyph(c, card, x, y, col, t) {
    y += 2 * Math.sin(t * 3);
    c.save();
    c.strokeStyle = col;
    c.lineWidth = 4;
    c.lineJoin = 'round';
    const f = STAT_GLYPH[card.id];
    const im = KZ.img && KZ.img['g/' + card.id];
    if (f) f(c, x, y, col);
    else if (im) {
      const w = im.naturalWidth || im.width,
        h = im.naturalHeight || im.height;
      const k = Math.min(84 / w, 84 / h);
      c.drawImage(im, x - (w * k) / 2, y - (h * k) / 2, w * k, h * k);
    } else {
      c.fillStyle = col;
      round(c, x - 50, y - 8, 100, 16, 8);
      c.fill();
    }
    c.restore();
  }

  // ---------------------------------------------------------------- drawing
  function drawCard(c, card, i, n, s) {
    const R = E.RARITY[card.r];
    const p = Math.max(0, Math.min(1, 5 * s.tCard - 0.15 * i));
    if (p <= 0) return;
    const r = E.cardRect(i, n);
    const sel = s.sel === i;
    const x = r.x,
      y = r.y + 40 * (1 - p) - (sel ? 8 : 0);
    c.save();
    c.globalAlpha = p;
    c.fillStyle = INK;
    round(c, x - 4, y - 4, CW + 8, CH + 8, 16);
    c.fill();
    c.fillStyle = sel ? '#2a1a10' : '#1d110a';
    round(c, x, y, CW, CH, 13);
    c.fill();
    c.save();
    round(c, x, y, CW, CH, 13);
    c.clip();
    c.globalAlpha = p * 0.22;
    c.fillStyle = R.col;
    c.fillRect(x, y, CW, 118);
    c.restore();
    c.lineWidth = sel ? 5 : 3;
    c.strokeStyle = R.col;
    round(c, x + 2, y + 2, CW - 4, CH - 4, 12);
    c.stroke();
    glyph(c, card, x + CW / 2, y + 59, R.col, s.tCard + i);
    KZ.text(R.name, x + CW / 2, y + 136, { size: 11, color: R.col, align: 'center', lw: 3, stroke: INK });
    KZ.text(card.name, x + CW / 2, y + 164, {
      size: card.name.length > 14 ? 17 : 20,
      color: '#fff3d6',
      align: 'center',
      lw: 4,
      stroke: INK,
    });
    wrapText(card.text, 28).forEach((line, k) =>
      KZ.text(line, x + CW / 2, y + 208 + 20 * k, { size: 13, color: '#e8dcc8', align: 'center', stroke: false }),
    );
    c.globalAlpha = p * 0.5;
    KZ.text(String(i + 1), x + CW - 16, y + CH - 12, { size: 14, color: '#e8dcc8', align: 'center', stroke: false });
    c.restore();
  }

  E.draw = function () {
    const s = G.evo;
    if (!s || !s.offer) return;
    E.update();
    if (!s.offer || G.state !== 'cards') return;
    const c = KZ.ctx;
    c.save();
    c.fillStyle = 'rgba(8,4,3,0.62)';
    c.fillRect(-(KZ.ui.ox || 0), 0, KZ.W + 2 * (KZ.ui.ox || 0), KZ.H);
    KZ.text('CHOISIS UNE AMÉLIORATION', 480, 78, { size: 32, color: '#ffe14a', align: 'center', lw: 8, stroke: INK });
    const k = Math.min(2, s.draws + 1);
    KZ.text(`tirage ${k} / 2 de la manche · 1 · 2 · 3 ou clique`, 480, 104, {
      size: 13,
      color: '#e8dcc8',
      align: 'center',
      lw: 3,
      stroke: INK,
    });
    s.offer.forEach((card, i) => drawCard(c, card, i, s.offer.length, s));
    c.restore();
  };
})();
