// rounds, part 5 of 5: the drawing of a scripted round. Hazard backgrounds go under the
// creatures; ground marks, hazard warnings, the wind-ups of the emitters and stage
// patterns (a warm glow at the mouth plus the pattern's preview), active laser rays, bomb
// fuses and the spikes of drifting mines go over the extras layer, in play and in pause.
// A drawing failure is reported once per kind and skipped.
//
// Publishes: KZ.rounds.drawRay(c, x0, y0, x1, y1), KZ.rounds.drawBack(),
// KZ.rounds.drawOver(). Wraps: KZ.drawEnemies, KZ.drawExtras (parse).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp } = KZ;
  const R = KZ.rounds;
  const TAU = Math.PI * 2;
  const floor = () => KZ.GROUND || KZ.H - 34;
  const reported = new Set();
  function safely(kind, f) {
    try {
      f();
    } catch (err) {
      if (!reported.has(kind)) {
        reported.add(kind);
        console.error('[rounds] draw', err);
      }
    }
  }
  const live = () => {
    const rd = G.rd;
    return rd && !rd.finished && (G.state === 'play' || G.state === 'pause') ? rd : null;
  };

  R.drawRay = function (c, x0, y0, x1, y1) {
    R.ink.layered(c, x0, y0, x1, y1, [
      ['#101a3a', 18],
      ['#ff3b6b', 14],
      ['#ffffff', 4],
    ]);
  };

  R.drawBack = function () {
    const rd = live();
    if (!rd) return;
    const c = KZ.ctx;
    for (const h of rd.hazards) if (typeof h.def.drawBack === 'function') safely(h.id, () => h.def.drawBack(c, h, rd));
  };

  function mark(c, m) {
    const u = clamp(m.t / m.max, 0, 1),
      y = floor();
    c.save();
    c.strokeStyle = 'rgba(40,14,8,0.9)';
    c.lineWidth = 3;
    c.beginPath();
    for (let i = -2; i <= 2; i++) {
      c.moveTo(m.x + i * 7, y);
      c.lineTo(m.x + i * 11 * (0.4 + u), y - 6 - 4 * Math.abs(Math.sin(i * 1.7)));
    }
    c.stroke();
    c.fillStyle = 'rgba(216,170,120,' + (0.25 + 0.3 * u) + ')';
    for (let i = 0; i < 5; i++) {
      const k = (G.clock * 1.6 + i / 5) % 1;
      c.beginPath();
      c.arc(m.x + (i - 2) * 10, y - 6 - 26 * k, 4 + 6 * k, 0, TAU);
      c.fill();
    }
    c.restore();
    R.ink.ring(c, m.x, y - 4, 28 - 8 * u, 0.8);
    R.ink.bang(c, m.x, y - 44);
  }
  function windGlow(c, ctx) {
    const [mx, my] = ctx.mouth();
    const u = clamp(ctx.u || 0, 0, 1),
      r = 9 + 20 * u;
    c.save();
    c.globalCompositeOperation = 'lighter';
    c.globalAlpha = 0.5 + 0.45 * u;
    const g = c.createRadialGradient(mx, my, 0, mx, my, r);
    g.addColorStop(0, 'rgba(255,246,200,1)');
    g.addColorStop(0.45, 'rgba(255,170,80,0.8)');
    g.addColorStop(1, 'rgba(255,120,40,0)');
    c.fillStyle = g;
    c.beginPath();
    c.arc(mx, my, r, 0, TAU);
    c.fill();
    c.restore();
  }
  function fuse(c, b) {
    const k = clamp(b.fuse, 0, 1),
      blink = Math.sin(G.clock * (8 + 30 * (1 - k))) > 0;
    R.ink.ring(c, b.x, b.y, b.r + 6 + 26 * k, blink ? 1 : 0.4);
  }
  function spikes(c, b) {
    c.save();
    c.translate(b.x, b.y);
    c.rotate(b.age * 2);
    c.strokeStyle = '#2a0e08';
    c.lineWidth = 3;
    c.beginPath();
    for (let i = 0; i < 8; i++) {
      const a = (i / 8) * TAU;
      c.moveTo(Math.cos(a) * b.r * 0.8, Math.sin(a) * b.r * 0.8);
      c.lineTo(Math.cos(a) * (b.r + 7), Math.sin(a) * (b.r + 7));
    }
    c.stroke();
    c.restore();
  }
  R.drawOver = function () {
    const rd = live();
    if (!rd) return;
    const c = KZ.ctx;
    safely('marks', () => {
      for (const m of rd.marks) mark(c, m);
    });
    for (const h of rd.hazards) if (typeof h.def.draw === 'function') safely(h.id, () => h.def.draw(c, h, rd));
    for (const w of R.windups(rd))
      safely('wind', () => {
        windGlow(c, w.ctx);
        if (w.pat && typeof w.pat.preview === 'function') w.pat.preview(c, w.ctx, clamp(w.ctx.u || 0, 0, 1));
      });
    safely('rays', () => {
      for (const r of rd.runs)
        if (r.beam) {
          const b = r.beam;
          R.drawRay(c, b.x, b.y, b.x + Math.cos(b.a) * b.len, b.y + Math.sin(b.a) * b.len);
        }
    });
    safely('bullets', () => {
      for (const b of rd.bullets) {
        if (b.dead) continue;
        if (b.fuse !== undefined && b.vx === 0 && b.vy === 0) fuse(c, b);
        if (b.mine) spikes(c, b);
      }
    });
  };

  KZ.wrap(
    'drawEnemies',
    'rounds',
    (prev) =>
      function () {
        R.drawBack();
        return prev.apply(this, arguments);
      },
  );
  KZ.wrap(
    'drawExtras',
    'rounds',
    (prev) =>
      function () {
        const r = prev.apply(this, arguments);
        R.drawOver();
        return r;
      },
  );
})();
