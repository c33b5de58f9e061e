// p_enemies, fourth part: drawing the chapter-1 creatures — contact shadows and shell rings
// under them, each creature through the rig when one answers for it (KZ.rigDraw) or as its
// own cut-out puppet, with its entrance stretch, squash, smooth nose, hit swell and shudder;
// then its danger glow in additive light (eyes, muzzle, exhaust), and the thrown pieces,
// steam and flares above all creatures.
//
// Publishes: KZ.P1.draw(c, e), KZ.P1.drawGlow(c, e). Installs KZ.life.drawEnemy when no
// module gave one (the engine's per-creature drawing hook) and wraps it (parse: the seven
// types are drawn here, every other creature is passed on). Wraps KZ.updateEnemies (parse:
// after the engine's step, the glow state, shell landings and effect pools) and
// KZ.drawEnemies (parse: shadows, shell rings and puffs before; pieces and flares after).
(function () {
  'use strict';
  const KZ = window.KZ;
  const P1 = KZ.P1;
  if (!P1 || !P1.anim) return;
  const G = KZ.G;
  const FX = KZ.p1fx;
  const RIM = KZ.p1rim;
  const TAU = Math.PI * 2;
  const pt = { x: 0, y: 0 };
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const backOut = (u) => {
    const s = 1.4;
    u -= 1;
    return 1 + u * u * ((s + 1) * u + s);
  };
  const angTo = (from, to) => {
    let d = (to - from) % TAU;
    if (d > Math.PI) d -= TAU;
    if (d < -Math.PI) d += TAU;
    return d;
  };
  const rigOpts = { rot: 0, sx: 1, sy: 1, alpha: 1, wx: 0, wy: 0, tints: null };

  function animate(e, art, a) {
    const clock = G.clock || 0;
    if (a.tick === clock) return;
    const dt = a.tick < 0 ? 1 / 60 : clamp(clock - a.tick, 0, 0.1);
    a.tick = clock;
    if (art && typeof art.animate === 'function') art.animate(e, dt, a);
    // the dart turns its nose smoothly onto its line
    if (e.type === 'p1_skimmer') {
      const head = e.aim !== null && e.aim !== undefined && e.state === 2 ? e.aim : e.nose;
      const want = head === null || head === undefined ? 0 : head + Math.PI;
      a.rot += angTo(a.rot, want) * Math.min(1, (e.state === 2 ? 14 : 7) * dt);
    } else if (e.type === 'p1_plongeur' && e.sb && e.sb.phase === 'dive') {
      const want = clamp(Math.atan2(a.vy, -Math.abs(a.vx) - 1) * -0.5, -0.6, 0.6);
      a.rot += angTo(a.rot, want) * Math.min(1, 8 * dt);
    } else {
      const want = clamp(-a.vx * 0.0004 + a.vy * 0.0006, -0.25, 0.25);
      a.rot += angTo(a.rot, want) * Math.min(1, 6 * dt);
    }
  }

  function draw(c, e) {
    const art = KZ.P1_ART && KZ.P1_ART[e.type];
    const a = P1.anim(e);
    animate(e, art, a);
    let sx = 1,
      sy = 1,
      k = 1 + 0.06 * Math.min(1, e.flash || 0);
    if (e.p1drop) {
      const u = clamp(e.t / 0.4, 0, 1);
      k *= 0.55 + 0.45 * backOut(u);
    } else if (e.t < 0.62) {
      const u = clamp(e.t / 0.6, 0, 1),
        s = 1 + 0.3 * (1 - u) * (1 - u);
      sx *= s;
      sy /= s;
    }
    if (a.stretch) {
      sx *= 1 + a.stretch;
      sy /= 1 + a.stretch;
    }
    const sh = a.shudder ? (Math.random() - 0.5) * 4 * a.shudder : 0;
    const x = e.x + sh,
      y = e.y;
    const alpha = e.alpha === undefined ? 1 : clamp(e.alpha, 0, 1);
    c.save();
    if (e.p1clip) {
      c.beginPath();
      c.rect(e.x - 2 * e.w, -1000, 4 * e.w, 1000 + KZ.GROUND + 2);
      c.clip();
    }
    c.globalAlpha = alpha;
    rigOpts.rot = a.rot;
    rigOpts.sx = sx * k;
    rigOpts.sy = sy * k;
    rigOpts.alpha = alpha;
    rigOpts.wx = e.x;
    rigOpts.wy = e.y;
    let done = false;
    if (typeof KZ.rigDraw === 'function') {
      try {
        done = KZ.rigDraw(e, x, y, e.w, rigOpts) === true;
      } catch (err) {
        console.error('p_enemies: rigDraw failed for', e.type, err);
      }
    }
    if (!done && art && art.P) {
      const kk = e.w / art.P.vb[0];
      RIM.solve(e, art.P, a.pose, a.off, x, y, a.rot, kk, sx * k, sy * k);
      RIM.drawPuppet(c, e, art.P, P1.bakeScale(e), null);
      if (e.flash > 0.05 && RIM.canPaint()) {
        c.globalCompositeOperation = 'lighter';
        c.globalAlpha = alpha * Math.min(1, e.flash) * 0.45;
        RIM.drawPuppet(c, e, art.P, P1.bakeScale(e), null);
        c.globalCompositeOperation = 'source-over';
      }
    }
    c.restore();
    drawGlow(c, e, a, alpha);
    return true;
  }
  P1.draw = draw;

  // ---------------------------------------------------------------- the danger glow
  function glowAt(c, col, x, y, r, al) {
    if (!(r > 0) || !(al > 0)) return;
    const im = RIM.flareImage(col);
    c.globalAlpha = Math.min(1, al);
    if (im) c.drawImage(im, x - r, y - r, 2 * r, 2 * r);
  }
  function drawGlow(c, e, a, alpha) {
    if (e.ghost && e.p1clip) return;
    const P = P1.POINTS[e.type];
    const t = (G.clock || 0) + e.ph;
    const u = a.heat,
      rel = a.release,
      f = e.hp / e.maxHp;
    const stut = a.stut > 0 && f < 0.34;
    let I =
      (P.heavy ? 0.5 + 0.2 * Math.sin(1.9 * t) : 0.55 + 0.22 * Math.sin(3.1 * t)) +
      0.95 * u +
      0.8 * rel +
      0.55 * (e.flash || 0) +
      (f < 0.5 ? 0.9 * (0.5 - f) : 0) +
      0.9 * ((e.sb && e.sb.over) || 0);
    if (stut) I *= 0.2;
    I *= alpha;
    const full = !P1.low();
    I = Math.min(I, full && (u > 0 || rel > 0 || e.flash > 0.3) ? 1.9 : 1);
    if (I <= 0.02) return;
    c.save();
    c.globalCompositeOperation = 'lighter';
    const w = e.w;
    const names = P.eyes.length > 1 ? EYE2 : EYE1;
    for (let i = 0; i < P.eyes.length; i++) {
      const [fx, , size] = P.eyes[i];
      const q = P1.point(e, names[i], pt);
      const r = 0.085 * w * size * (1 + 1.3 * u + 0.8 * rel) * (stut ? 0.4 : 1);
      const op = (0.34 + 0.12 * Math.sin(5 * t + 9 * fx) + 0.55 * u + 0.5 * rel) * Math.min(1, I);
      glowAt(c, '#ffb25a', q.x, q.y, 1.5 * r, op);
      if (full && u > 0.45) {
        const kk = (u - 0.45) / 0.55;
        const hl = w * (0.3 + 0.65 * kk) * size,
          hh = 0.028 * w * size;
        const im = RIM.flareImage('#ff7a4a');
        c.globalAlpha = 0.85 * kk;
        if (im) c.drawImage(im, q.x - hl, q.y - 3 * hh, 2 * hl, 6 * hh);
      }
    }
    if (u > 0 || rel > 0) {
      const q = P1.point(e, (e.sb && e.sb.mz) || 'mz', pt);
      glowAt(c, '#ff7a4a', q.x, q.y, w * (0.06 + 0.26 * u + 0.35 * rel), (0.25 + 0.75 * u) * Math.min(1, I));
      if (u > 0.7) glowAt(c, '#ffe6c8', q.x, q.y, 0.1 * w * (0.8 + 0.2 * Math.sin(50 * t)), 0.9);
    }
    if (e.type === 'p1_skimmer') {
      const q = P1.point(e, 'exhaust', pt);
      glowAt(
        c,
        '#ff7a4a',
        q.x,
        q.y,
        1.4 * w * (0.08 + (e.state === 2 ? 0.1 : 0) + 0.03 * Math.sin(40 * t)),
        0.8 * alpha,
      );
    }
    if (I > 1) {
      // a second additive pass for the hottest moments
      const q = P1.point(e, 'mz', pt);
      glowAt(c, '#ffb25a', q.x, q.y, 0.2 * w, I - 1);
    }
    c.restore();
  }
  const EYE1 = ['eyeA'],
    EYE2 = ['eyeA', 'eyeB'];
  P1.drawGlow = (c, e) => drawGlow(c, e, P1.anim(e), 1);

  // ---------------------------------------------------------------- hooks
  if (!KZ.life) KZ.life = {};
  if (typeof KZ.life.drawEnemy !== 'function') KZ.life.drawEnemy = () => false;
  KZ.wrap(
    'life.drawEnemy',
    'p_enemies',
    (prev) =>
      function (e, ...r) {
        if (P1.isP1(e)) {
          try {
            return draw(KZ.ctx, e);
          } catch (err) {
            console.error('p_enemies: drawing', e.type, err);
            return false;
          }
        }
        return prev.call(this, e, ...r);
      },
  );

  KZ.wrap(
    'updateEnemies',
    'p_enemies',
    (prev) =>
      function (dt, ...r) {
        const out = prev.call(this, dt, ...r);
        P1.step(dt);
        KZ.p1shell.update();
        FX.update(dt);
        return out;
      },
  );

  function shadows(c) {
    for (const e of G.enemies) {
      if (e.dead || !P1.isP1(e) || !e.d.ground || e.x > KZ.W + 140) continue;
      const sunk = e.p1clip ? 0.4 : 1;
      c.globalAlpha = 0.7 * sunk * (e.alpha === undefined ? 1 : e.alpha);
      c.fillStyle = 'rgba(0,0,0,0.45)';
      c.beginPath();
      c.ellipse(e.x, KZ.GROUND + 2, 0.625 * e.w, 11, 0, 0, TAU);
      c.fill();
    }
    c.globalAlpha = 1;
  }
  KZ.wrap(
    'drawEnemies',
    'p_enemies',
    (prev) =>
      function (...r) {
        const c = KZ.ctx;
        shadows(c);
        KZ.p1shell.drawRings(c);
        FX.drawBack(c);
        const out = prev.apply(this, r);
        FX.drawFront(c);
        return out;
      },
  );
})();
