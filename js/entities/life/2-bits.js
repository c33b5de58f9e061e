// life, second part: the break-up on death — a creature drawn flat from its picture bursts
// into the cut-out pieces of that picture, which are thrown out, spin, fall under gravity,
// skip once on the floor and fade. A fixed pool of pieces made once: nothing is allocated
// while they fly. A creature drawn through its rig breaks into its rig's own pieces (rig), a
// chapter-1 creature into its puppet's pieces (its module wraps KZ.life.burst).
//
// Publishes: KZ.life.breakUp(e), KZ.life.burst(e) → pieces thrown, KZ.life.updateBits(dt),
//   KZ.life.drawBits(), KZ.life.bits() → live pieces, KZ.life.clearBits().
// Wraps: KZ.beginRound (ready: a new round starts with no pieces in the air).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const L = KZ.life;
  const POOL = 48;
  const GRAV = 1100;
  const rnd = (a, b) => a + Math.random() * (b - a);

  const pool = [];
  for (let i = 0; i < POOL; i++)
    pool.push({
      on: false,
      im: null,
      sx: 0,
      sy: 0,
      sw: 0,
      sh: 0,
      w: 0,
      h: 0,
      x: 0,
      y: 0,
      vx: 0,
      vy: 0,
      a: 0,
      spin: 0,
      t: 0,
      life: 1,
      hops: 0,
    });
  let live = 0;

  function free() {
    for (let i = 0; i < POOL; i++) if (!pool[i].on) return pool[i];
    return null;
  }

  /** The creature's picture, when it has one that is loaded. */
  function pictureOf(e) {
    const name = e && e.d && e.d.sprite;
    const im = name && KZ.img ? KZ.img[name] : null;
    return im && im.width > 0 && im.height > 0 ? im : null;
  }

  L.burst = (e) => {
    const im = pictureOf(e);
    if (!im) return 0;
    const low = !!KZ.lowFx;
    const w = e.w || im.width,
      h = (w * im.height) / im.width;
    const cols = w > 100 && !low ? 3 : 2,
      rows = h > 70 && !low ? 3 : 2;
    const r = e.L || { svx: 0, svy: 0 };
    const cw = im.width / cols,
      ch = im.height / rows;
    let n = 0;
    for (let j = 0; j < rows; j++) {
      for (let i = 0; i < cols; i++) {
        const b = free();
        if (!b) return n;
        // the piece's centre, relative to the creature's centre, in world units
        const ox = ((i + 0.5) / cols - 0.5) * w,
          oy = ((j + 0.5) / rows - 0.5) * h;
        const l = Math.hypot(ox, oy) || 1;
        const out = rnd(140, 300);
        b.on = true;
        b.im = im;
        b.sx = i * cw;
        b.sy = j * ch;
        b.sw = cw;
        b.sh = ch;
        b.w = w / cols;
        b.h = h / rows;
        b.x = e.x + ox;
        b.y = e.y + oy;
        b.vx = (ox / l) * out + 0.5 * r.svx;
        b.vy = (oy / l) * out - rnd(180, 380) + 0.3 * r.svy;
        b.a = 0;
        b.spin = rnd(-8, 8);
        b.t = 0;
        b.life = rnd(0.8, 1.25);
        b.hops = 1;
        live++;
        n++;
      }
    }
    return n;
  };

  /** Called by the engine as a creature dies (before the rig breaks its own pieces). */
  L.breakUp = (e) => {
    if (!e || KZ.lifeOff) return 0;
    // a creature last drawn through its rig flies apart as the rig's pieces
    if (e.rg && e.rg.drawn && KZ.hasRig && KZ.hasRig(e)) return 0;
    if (e.buried) return 0;
    return L.burst(e);
  };

  L.updateBits = (dt) => {
    if (!live || !(dt > 0)) return;
    dt = Math.min(dt, 0.1);
    const floor = KZ.GROUND || KZ.H || 540;
    for (let i = 0; i < POOL; i++) {
      const b = pool[i];
      if (!b.on) continue;
      b.t += dt;
      b.vy += GRAV * dt;
      b.vx *= 1 - 0.6 * dt;
      b.x += b.vx * dt;
      b.y += b.vy * dt;
      b.a += b.spin * dt;
      if (b.y > floor - b.h * 0.3 && b.vy > 0) {
        if (b.hops > 0) {
          b.hops--;
          b.y = floor - b.h * 0.3;
          b.vy *= -0.35;
          b.vx *= 0.6;
          b.spin *= 0.5;
        } else b.t = Math.max(b.t, b.life - 0.15);
      }
      if (b.t >= b.life || b.x < -200 || b.x > (KZ.W || 960) + 200 || b.y > floor + 200) {
        b.on = false;
        b.im = null;
        live--;
      }
    }
  };

  L.drawBits = () => {
    if (!live) return;
    const c = KZ.ctx;
    if (!c) return;
    const a0 = c.globalAlpha;
    for (let i = 0; i < POOL; i++) {
      const b = pool[i];
      if (!b.on) continue;
      const u = b.t / b.life;
      const k = u < 0.6 ? 1 : 1 - (u - 0.6) / 0.4;
      if (k <= 0) continue;
      const cs = Math.cos(b.a),
        sn = Math.sin(b.a);
      c.save();
      c.globalAlpha = a0 * k;
      c.transform(cs, sn, -sn, cs, b.x, b.y);
      c.drawImage(b.im, b.sx, b.sy, b.sw, b.sh, -b.w / 2, -b.h / 2, b.w, b.h);
      c.restore();
    }
  };

  L.bits = () => live;
  L.clearBits = () => {
    for (const b of pool) {
      b.on = false;
      b.im = null;
    }
    live = 0;
  };
  if (G) {
    KZ.wrap(
      'beginRound',
      'life',
      (prev) =>
        function (...a) {
          L.clearBits();
          return prev.apply(this, a);
        },
      'ready',
    );
  }
})();
