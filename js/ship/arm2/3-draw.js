// arm2, part 3 of 3: drawing the arms and their HUD marks. Each arm is a shoulder bracket, an
// upper arm, an elbow with its piston, a forearm and a clamp round what it carries (the
// gun's picture, the rocket cannon or the turret dome), following the arm's spring and
// recoiling with its shots; a destroyed turret smokes. HUD: the turret's hit points beside
// the hull shields, the rocket cannon's reload under the rocket gauge.
//
// Publishes: KZ.armHud(x, y), KZ.armHudRk(x, y, w), KZ.drawArms(ship); KZ.arms.hudHp.
// Wraps: KZ.drawGear (parse: the arms of every ship), KZ.ui.drawHud (ready: the cannon's
// reload).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const INK = '#0d0605';

  function limb(c, x0, y0, x1, y1, w, col) {
    c.strokeStyle = INK;
    c.lineWidth = w + 4;
    c.lineCap = 'round';
    c.beginPath();
    c.moveTo(x0, y0);
    c.lineTo(x1, y1);
    c.stroke();
    c.strokeStyle = col;
    c.lineWidth = w;
    c.beginPath();
    c.moveTo(x0, y0);
    c.lineTo(x1, y1);
    c.stroke();
  }
  function dot(c, x, y, r, col) {
    c.fillStyle = col;
    c.strokeStyle = INK;
    c.lineWidth = 2;
    c.beginPath();
    c.arc(x, y, r, 0, TAU);
    c.fill();
    c.stroke();
  }
  function carriedPic(c, ship, n, m) {
    const L = KZ.loadOf(ship);
    const gun = KZ.armGun(L, n),
      mod = KZ.armMod(L, n);
    if (gun) {
      const name = 'g/' + gun;
      if (KZ.img && KZ.img[name]) KZ.sprite(name, m.x - 4, m.y, 40, { rot: m.a });
      else {
        c.fillStyle = '#4a6283';
        c.strokeStyle = INK;
        c.lineWidth = 2;
        c.fillRect(m.x - 18, m.y - 4, 24, 8);
        c.strokeRect(m.x - 18, m.y - 4, 24, 8);
      }
    } else if (mod === 'canon') {
      const cn = KZ.armOf(ship).can;
      c.fillStyle = '#7d97b8';
      c.strokeStyle = INK;
      c.lineWidth = 2.5;
      c.beginPath();
      c.rect(m.x - 22, m.y - 6, 28, 12);
      c.fill();
      c.stroke();
      c.fillStyle = cn.rl > 0 ? '#6e1d1f' : '#ffb12e';
      c.fillRect(m.x - 2, m.y - 3, 6, 6);
    } else if (mod === 'tourelle') {
      const t = KZ.armOf(ship).tur;
      c.save();
      c.translate(t.x, t.y);
      c.fillStyle = t.dead ? '#3a2a20' : '#4a6283';
      c.strokeStyle = INK;
      c.lineWidth = 2.5;
      c.beginPath();
      c.arc(0, 0, 10, Math.PI, 0);
      c.lineTo(10, 3);
      c.lineTo(-10, 3);
      c.closePath();
      c.fill();
      c.stroke();
      if (!t.dead) {
        c.rotate(t.a);
        c.fillStyle = '#7d97b8';
        c.fillRect(2, -2.5, 13, 5);
        c.strokeRect(2, -2.5, 13, 5);
        c.rotate(-t.a);
        c.fillStyle = '#4fe6e6';
        c.beginPath();
        c.arc(0, -3, 3, 0, TAU);
        c.fill();
      }
      c.restore();
    }
  }
  KZ.drawArms = function (ship) {
    const c = KZ.ctx,
      L = KZ.loadOf(ship);
    if (!c || !ship || ship.dead) return;
    for (const n of [2, 3]) {
      if (!L['mount' + n]) continue;
      const sx = ship.x + ship.w * (n === 2 ? 0.02 : -0.06),
        sy = ship.y + ship.w * (n === 2 ? 0.14 : -0.16);
      const m = KZ.armMuzzle(ship, n);
      const hx = m.x - 14,
        hy = m.y;
      // elbow: bent away from the hull
      const ex = (sx + hx) / 2 - 6,
        ey = (sy + hy) / 2 + (n === 2 ? 8 : -8);
      c.save();
      dot(c, sx, sy, 6, '#2c3d58');
      limb(c, sx, sy, ex, ey, 6, '#7d97b8');
      limb(c, ex, ey, hx, hy, 5, '#c4d4e6');
      // the piston beside the upper arm
      c.strokeStyle = '#ffb12e';
      c.lineWidth = 2;
      c.beginPath();
      c.moveTo(sx + 3, sy + (n === 2 ? -2 : 2));
      c.lineTo((sx + ex) / 2 + 6, (sy + ey) / 2);
      c.stroke();
      dot(c, ex, ey, 4.5, '#4a6283');
      carriedPic(c, ship, n, m);
      // the clamp
      c.fillStyle = '#2c3d58';
      c.strokeStyle = INK;
      c.lineWidth = 2;
      c.fillRect(hx - 4, hy - 6, 8, 12);
      c.strokeRect(hx - 4, hy - 6, 8, 12);
      c.restore();
    }
  };
  KZ.wrap(
    'drawGear',
    'arm2',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (!G.netGuest) for (const s of KZ.ships()) if (s && !s.dead) KZ.drawArms(s);
        return r;
      },
  );

  // ---------------------------------------------------------------- HUD
  KZ.armHud = function (x, y) {
    const L = G.load || {},
      p = G.p;
    if (!p || !(KZ.armMod(L, 2) === 'tourelle' || KZ.armMod(L, 3) === 'tourelle')) return 0;
    const t = KZ.armOf(p).tur,
      c = KZ.ctx;
    for (let i = 0; i < KZ.armCfg.TUR.hp; i++) {
      c.save();
      c.fillStyle = i < t.hp ? '#9ff4ff' : '#2c3d58';
      c.strokeStyle = INK;
      c.lineWidth = 2;
      c.beginPath();
      c.arc(x + 6 + i * 14, y, 5, Math.PI, 0);
      c.lineTo(x + 11 + i * 14, y + 3);
      c.lineTo(x + 1 + i * 14, y + 3);
      c.closePath();
      c.fill();
      c.stroke();
      c.restore();
    }
    return 3 * 14;
  };
  KZ.arms = Object.assign(KZ.arms || {}, { hudHp: KZ.armHud });
  KZ.armHudRk = function (x, y, w) {
    const L = G.load || {},
      p = G.p;
    if (!p || !(KZ.armMod(L, 2) === 'canon' || KZ.armMod(L, 3) === 'canon')) return;
    const cn = KZ.armOf(p).can,
      f = cn.max > 0 ? 1 - cn.rl / cn.max : 1,
      c = KZ.ctx;
    c.save();
    c.fillStyle = 'rgba(13,6,5,0.6)';
    c.fillRect(x, y, w, 6);
    c.fillStyle = f >= 1 ? '#ffb12e' : '#8a4a0a';
    c.fillRect(x + 1, y + 1, (w - 2) * Math.max(0, Math.min(1, f)), 4);
    c.restore();
  };
  KZ.wrap(
    'ui.drawHud',
    'arm2',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const touch = KZ.TH && fn(KZ.TH.touch) && KZ.TH.touch();
        if (G.state === 'play' && !touch && G.load && G.load.rocket && G.load.rocket !== 'none')
          KZ.armHudRk((KZ.W || 960) - 8 - 176 + 54, 540 - 8 - 52 + 34, 72);
        return r;
      },
    'ready',
  );
})();
