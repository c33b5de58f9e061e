// life, third part: drawing a creature with its secondary animation — its catalogue pose
// (float, buzz, spin, hop, flap, hover, walk) with a breathing swell, the squash and lean of
// its motion, the recoil, turn and squash of the last blow, the wind-up and the shot's kick,
// the pop of its arrival and a ripple through the picture after a hit. The creature is drawn
// through its rig when it has one, else from its picture. A creature with neither (drawn in
// code), a buried one, or any creature while KZ.lifeOff is set, is left to the engine.
//
// Publishes: KZ.life.drawEnemy(e) → true when drawn, KZ.life.pose(e, out) → the drawn
//   transform { x, y, rot, sx, sy }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const L = KZ.life;
  const TAU = Math.PI * 2;
  const STRIPS = 12;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const backOut = (u) => {
    u -= 1;
    return 1 + u * u * (2.7 * u + 1.7);
  };
  const POSE = { x: 0, y: 0, rot: 0, sx: 1, sy: 1 };
  const RIG = { wx: 0, wy: 0, tints: null };
  const FLASH = [['#ffffff', 0]];
  const TINTS = [FLASH];
  const SPRITE = { flash: 0 }; // options reused: nothing made per drawn creature

  /** The creature's drawn transform, written on `out` (a shared record when omitted). */
  L.pose = (e, out) => {
    out = out || POSE;
    const d = e.d || {};
    const r = L.rec(e);
    const t = e.t || 0,
      ph = e.ph || 0;
    let oy = 0,
      rot = 0,
      sx = 1,
      sy = 1;
    switch (d.pose) {
      case 'float':
        oy = 3.5 * r.breath;
        sy = 1 + 0.035 * r.breath;
        break;
      case 'buzz':
        oy = Math.sin(t * 30 + ph) * 1.5;
        break;
      case 'spin':
        rot = e.spin || t * 2;
        break;
      case 'hop':
        if (e.air) {
          sx = 0.92;
          sy = 1.1;
        }
        break;
      case 'flap':
        oy = Math.sin(t * 8 + ph) * 4;
        sy = 1 + 0.02 * Math.sin(t * 8 + ph + 1.2);
        break;
      case 'hover':
      case 'robot':
        oy = Math.sin(t * 3 + ph) * 2 + r.breath;
        break;
      case 'walk':
        if (e.walking) oy = -Math.abs(Math.sin(t * 8)) * 3;
        sy = 1 + 0.02 * r.breath;
        break;
      default:
        oy = r.breath;
        break;
    }
    if (d.ai === 'dart' && e.state === 2) rot = e.aim + Math.PI;
    const q = r.sq,
      re = r.re;
    // the wind-up draws the body back and down; the shot throws it back the other way
    const ant = r.ant,
      kick = r.kick * r.kick;
    const pop = r.pop < 1 ? backOut(r.pop) : 1;
    out.x = e.x + re.rx + 5 * ant + 7 * kick;
    out.y = e.y + oy + re.ry + (d.ground ? 0 : 2 * ant);
    out.rot = rot + (d.pose === 'spin' ? 0 : q.rot) + re.rrot;
    out.sx = sx * q.sx * re.rsx * (1 + 0.08 * ant - 0.1 * kick) * pop;
    out.sy = sy * q.sy * re.rsy * (1 - 0.07 * ant + 0.12 * kick) * pop;
    if (d.ground) out.y += (1 - out.sy) * (e.h || e.w || 0) * 0.5;
    return out;
  };

  // The picture in horizontal strips, each pushed sideways by a wave running from the blow.
  function ripple(c, im, w, h, amt, from, t) {
    const sh = im.height / STRIPS,
      dh = h / STRIPS;
    for (let i = 0; i < STRIPS; i++) {
      const v = (i + 0.5) / STRIPS - 0.5;
      const off = amt * 4 * Math.sin(18 * (v - from) - 40 * t) * (1 - Math.abs(v - from));
      c.drawImage(im, 0, i * sh, im.width, sh, -w / 2 + off, -h / 2 + i * dh, w, dh + 0.5);
    }
  }

  L.drawEnemy = (e) => {
    if (KZ.lifeOff || !e || !e.d || e.buried || e.d.ai === 'popper' || e.d.ai === 'egg') return false;
    if (!KZ.fluid || typeof KZ.fluid.react !== 'function') return false;
    const name = e.d.sprite;
    const rigged = !!(KZ.rigDraw && KZ.hasRig && KZ.hasRig(e));
    const im = name && KZ.img ? KZ.img[name] : null;
    if (!rigged && !(im && im.width > 0)) return false;
    const c = KZ.ctx;
    const r = L.rec(e);
    const P = L.pose(e, POSE);
    const flash = clamp((e.flash || 0) * 0.45 + 0.25 * (r.re.rk || 0) * (e.flash > 0 ? 1 : 0), 0, 1);
    c.save();
    if (e.alpha !== undefined) c.globalAlpha = clamp(e.alpha, 0, 1);
    c.translate(P.x, P.y);
    if (P.rot) c.rotate(P.rot);
    c.scale(P.sx, P.sy);
    let drawn = false;
    if (rigged) {
      RIG.wx = P.x;
      RIG.wy = P.y;
      FLASH[1] = flash;
      RIG.tints = flash > 0 ? TINTS : null;
      drawn = !!KZ.rigDraw(e, 0, 0, e.w, RIG);
    }
    if (!drawn && im && im.width > 0) {
      const w = e.w,
        h = (w * im.height) / im.width;
      if (r.rip > 0.03 && !KZ.lowFx) {
        const tt = (G && G.clock) || 0;
        ripple(c, im, w, h, r.rip, r.ripY, tt);
        const ti = flash > 0 && KZ.tinted ? KZ.tinted(name, '#ffffff') : null;
        if (ti) {
          c.globalAlpha *= flash;
          ripple(c, ti, w, h, r.rip, r.ripY, tt);
        }
      } else {
        SPRITE.flash = flash;
        KZ.sprite(name, 0, 0, w, SPRITE);
      }
      drawn = true;
    }
    if (drawn && e.shielded > 0) {
      c.globalAlpha = 0.5;
      c.strokeStyle = '#7dff5a';
      c.lineWidth = 3;
      c.beginPath();
      c.arc(0, 0, e.rad + 8, 0, TAU);
      c.stroke();
    }
    c.restore();
    return drawn;
  };
})();
