// gear, part 3 of 3: drawing the hardware. Mines and deck shells among the ship's
// projectiles, the deck gun on the hull, the second ship's drone, the radar's warning lines.
//
// Publishes: KZ.drawGear() (the main loop draws it behind the ships; the other gear modules
// wrap it), KZ.gearInk (the ink colour of the gear drawings).
// Wraps: KZ.arsenalDraw (parse: mines and deck shells draw themselves).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const TAU = Math.PI * 2;
  const INK = (KZ.gearInk = '#0d0605');

  function mine(c, b) {
    const armed = b.age >= KZ.eqCfg.MINE.arm;
    const blink = armed && Math.sin((G.clock || 0) * 10 + b.x * 0.05) > 0;
    c.save();
    c.translate(b.x, b.y);
    c.rotate(b.age * 1.4);
    c.strokeStyle = INK;
    c.lineWidth = 2.5;
    for (let i = 0; i < 6; i++) {
      const a = (i / 6) * TAU;
      c.beginPath();
      c.moveTo(Math.cos(a) * 8, Math.sin(a) * 8);
      c.lineTo(Math.cos(a) * 13, Math.sin(a) * 13);
      c.stroke();
    }
    c.fillStyle = '#7d97b8';
    c.beginPath();
    c.arc(0, 0, 9, 0, TAU);
    c.fill();
    c.stroke();
    c.fillStyle = '#4a6283';
    c.beginPath();
    c.arc(2, 2, 5.5, 0, TAU);
    c.fill();
    c.fillStyle = blink ? '#4fe6e6' : '#1ba3c2';
    c.beginPath();
    c.arc(0, 0, 3.5, 0, TAU);
    c.fill();
    c.restore();
  }
  function shell(c, b) {
    const a = Math.atan2(b.vy, b.vx);
    c.save();
    c.translate(b.x, b.y);
    c.rotate(a);
    c.fillStyle = 'rgba(255,208,138,0.45)';
    c.fillRect(-26, -2, 20, 4);
    c.fillStyle = '#ffb12e';
    c.strokeStyle = INK;
    c.lineWidth = 2;
    c.beginPath();
    c.moveTo(-7, -4);
    c.lineTo(4, -4);
    c.quadraticCurveTo(10, 0, 4, 4);
    c.lineTo(-7, 4);
    c.closePath();
    c.fill();
    c.stroke();
    c.restore();
  }
  KZ.wrap(
    'arsenalDraw',
    'gear',
    (prev) =>
      function (b, ...a) {
        if (b && b.kind === 'mine') {
          mine(KZ.ctx, b);
          return true;
        }
        if (b && b.kind === 'deckshell') {
          shell(KZ.ctx, b);
          return true;
        }
        return prev.call(this, b, ...a);
      },
  );

  // The deck gun: a short barrel on top of the hull, aimed where it last fired.
  function deckGun(c, s) {
    const g = KZ.gearOf(s);
    g.deckKick = Math.max(0, (g.deckKick || 0) - (G.dt || 1 / 60) * 5);
    const x = s.x + s.w * 0.05,
      y = s.y - s.w * 0.2;
    const a = Math.max(-1.2, Math.min(0.6, g.deckA || 0));
    c.save();
    c.translate(x, y);
    c.strokeStyle = INK;
    c.lineWidth = 2.5;
    c.fillStyle = '#4a6283';
    c.beginPath();
    c.arc(0, 2, 7, Math.PI, 0);
    c.closePath();
    c.fill();
    c.stroke();
    c.rotate(a);
    c.fillStyle = '#7d97b8';
    c.fillRect(-2 - 4 * g.deckKick, -3, 18, 6);
    c.strokeRect(-2 - 4 * g.deckKick, -3, 18, 6);
    c.restore();
  }
  function droneAt(c, x, y) {
    c.save();
    c.fillStyle = '#7d97b8';
    c.strokeStyle = INK;
    c.lineWidth = 2;
    c.beginPath();
    c.arc(x, y, 7, 0, TAU);
    c.fill();
    c.stroke();
    c.fillStyle = '#7fe3ff';
    c.beginPath();
    c.arc(x + 1.5, y - 1, 2.6, 0, TAU);
    c.fill();
    c.restore();
  }
  function radarLines(c) {
    const list = KZ.radarMarks;
    if (!list.length) return;
    c.save();
    c.lineWidth = 2;
    c.setLineDash([7, 6]);
    for (const m of list) {
      const a = 0.25 + 0.65 * Math.max(0, Math.min(1, m.k));
      c.strokeStyle = `rgba(255,70,58,${a})`;
      c.beginPath();
      c.moveTo(m.x, m.y);
      c.lineTo(m.cx, m.cy);
      c.stroke();
    }
    c.setLineDash([]);
    for (const m of list) {
      const a = 0.25 + 0.65 * Math.max(0, Math.min(1, m.k));
      const ang = Math.atan2(m.cy - m.y, m.cx - m.x);
      c.fillStyle = `rgba(255,70,58,${a})`;
      c.beginPath();
      c.moveTo(m.cx, m.cy);
      c.lineTo(m.cx - Math.cos(ang - 0.45) * 9, m.cy - Math.sin(ang - 0.45) * 9);
      c.lineTo(m.cx - Math.cos(ang + 0.45) * 9, m.cy - Math.sin(ang + 0.45) * 9);
      c.closePath();
      c.fill();
    }
    c.restore();
  }
  KZ.drawGear = function () {
    const c = KZ.ctx;
    if (!c || G.netGuest) return;
    for (const s of KZ.ships()) {
      if (!s || s.dead) continue;
      const L = KZ.loadOf(s);
      if (L.bobine) deckGun(c, s);
      if (L.drone && s !== G.p) {
        const d = KZ.gearOf(s).drone;
        droneAt(c, d.x, d.y);
      }
    }
    radarLines(c);
  };
})();
