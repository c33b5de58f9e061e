// bosses, part 3 of 3: the framework's drawing of a boss (each boss module may draw its own).
// Its rig when the rig kit knows the sprite, else its picture, else — the picture missing —
// a vector body built from its parts, so that a boss is never invisible.
//
// Publishes: KZ.drawBoss, KZ.drawBossVector(b) (the vector stand-in). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const TAU = Math.PI * 2;
  const fn = (f) => typeof f === 'function';
  const INK = '#0d0605';

  KZ.drawBossVector = function (b) {
    const c = KZ.ctx;
    const w = (b.def && b.def.w) || 200;
    c.save();
    c.lineJoin = 'round';
    c.lineWidth = 5;
    c.strokeStyle = INK;
    c.fillStyle = '#5a3a2e';
    c.beginPath();
    c.ellipse(b.x, b.y, w / 2, w / 3, 0, 0, TAU);
    c.fill();
    c.stroke();
    for (const q of b.parts) {
      if (!q.alive) continue;
      c.fillStyle = q.weak ? '#ff5a3a' : q.hp !== undefined ? '#c98a12' : '#7a5040';
      c.beginPath();
      c.arc(q.x, q.y, q.r * 0.8, 0, TAU);
      c.fill();
      c.stroke();
    }
    if (b.flash > 0) {
      c.globalAlpha = 0.5 * b.flash;
      c.fillStyle = '#ffffff';
      c.beginPath();
      c.ellipse(b.x, b.y, w / 2, w / 3, 0, 0, TAU);
      c.fill();
    }
    c.restore();
  };

  KZ.drawBoss = function () {
    const b = G.boss;
    if (!b) return;
    const def = b.def || {};
    const w = def.w || 200;
    const tints = b.flash > 0 ? [['#ffffff', 0.6 * b.flash]] : [];
    if (def.sprite && fn(KZ.rigDrawBoss) && KZ.rigDrawBoss(b, def.sprite, b.x, b.y, w, tints)) return;
    const im = def.sprite && KZ.img && KZ.img[def.sprite];
    if (im && (im.width || im.naturalWidth)) {
      KZ.sprite(def.sprite, b.x, b.y, w);
      return;
    }
    KZ.drawBossVector(b);
  };
})();
