// th_relief: the relief style of the theme kit (TH.R: sheet-metal faces on their lip, bold
// outlined type) and the controls and ornaments every screen composes from the primitives.
// Controls are written once against TH.surface / TH.well / TH.txt, so they look right in
// both styles and keep the same footprint in each.
// Publishes: the relief implementations on TH.R (surface, well, paper, hudPlate, glassPanel,
//   plate, cross, barTrack, barFill), to which the theme's dispatching primitives forward in
//   the relief style; and on KZ.TH the controls and ornaments (btn, button, chip, bar, frame,
//   glow, vignette, sticker, tile, coin, currency, sparks, windowShine, rays, ribbon, dots,
//   brackets, lock, bolt, rivets, hang, skull, diamond, title, tabs, row, slider, toggle,
//   stat, kpi, sect, hints, s4, screen, drawIcon, …), each defined here only.
// Wraps: nothing.
(function () {
  'use strict';
  const KZ = window.KZ,
    TH = KZ.TH,
    R = TH.R;
  const RC = TH.relief.col;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const rrect = TH.rrect;
  const face = TH.face;
  const ctx = () => KZ.ctx;

  // ---------------------------------------------------------------- relief faces
  function tone(col, paper) {
    if (paper) return ['#ffffff', col, TH.dk(col, 0.05)];
    const l = TH.luma(col);
    if (l > 0.6) return [TH.lt(col, 0.18), col, TH.dk(col, 0.08)];
    if (l > 0.36) return [TH.lt(col, 0.22), col, TH.dk(col, 0.12)];
    return [TH.lt(col, 0.14), col, TH.dk(col, 0.14)];
  }
  // The face (h high) with its outline, gradient, inner light edge, grain, shine and half-tone.
  function drawFace(c, w, h, P) {
    const ew = P.ew,
      r = Math.max(2, P.r - ew * 0.5);
    rrect(c, ew / 2, ew / 2, w - ew, h - ew, r, P.cut);
    c.fillStyle = P.ink;
    c.fill();
    rrect(c, ew, ew, w - 2 * ew, h - 2 * ew, r - ew * 0.5, P.cut);
    const [t0, t1, t2] = tone(P.col, P.paper);
    const g = c.createLinearGradient(0, 0, 0, h);
    g.addColorStop(0, t0);
    g.addColorStop(0.45, t1);
    g.addColorStop(1, t2);
    c.fillStyle = g;
    c.fill();
    c.save();
    c.clip();
    if (P.grain) {
      const pat = c.createPattern(TH.grainTile(), 'repeat');
      c.globalAlpha = P.paper ? 0.05 : 0.08;
      c.fillStyle = pat;
      c.fillRect(0, 0, w, h);
      c.globalAlpha = 1;
    }
    if (P.trame) drawTrame(c, w, h, P.trame, P.trameA);
    if (P.shine > 0) {
      c.fillStyle = `rgba(255,255,255,${(0.08 * P.shine).toFixed(3)})`;
      const sl = h / Math.tan((65 * Math.PI) / 180);
      for (const [x0, bw] of [
        [w * 0.12, Math.max(10, w * 0.09)],
        [w * 0.12 + Math.max(10, w * 0.09) + 8, Math.max(4, w * 0.03)],
      ]) {
        c.beginPath();
        c.moveTo(x0 + sl, 0);
        c.lineTo(x0 + sl + bw, 0);
        c.lineTo(x0 + bw, h);
        c.lineTo(x0, h);
        c.closePath();
        c.fill();
      }
    }
    if (P.mark === 'ring') {
      c.strokeStyle = TH.rgba(P.paper ? TH.paperInk : '#ffffff', 0.07);
      c.lineWidth = h * 0.08;
      c.beginPath();
      c.arc(w - h * 0.3, h * 0.7, h * 0.45, 0, Math.PI * 2);
      c.stroke();
    }
    c.restore();
    // inner light edge along the top, and the contour
    rrect(c, ew + 1.5, ew + 1.5, w - 2 * ew - 3, h - 2 * ew - 3, r - ew - 1, P.cut);
    c.strokeStyle = TH.rgba(P.paper ? '#ffffff' : RC.hlc, P.hl);
    c.lineWidth = 1.5;
    c.stroke();
    if (P.edge) {
      rrect(c, ew, ew, w - 2 * ew, h - 2 * ew, r - ew * 0.5, P.cut);
      c.strokeStyle = P.edge;
      c.lineWidth = P.sel ? 2.5 : 2;
      c.stroke();
    }
    if (P.corner) {
      const s = Math.min(22, h * 0.3);
      c.fillStyle = TH.dk(P.col, 0.18);
      c.beginPath();
      c.moveTo(w - ew - s, ew);
      c.lineTo(w - ew, ew + s);
      c.lineTo(w - ew - s, ew + s);
      c.closePath();
      c.fill();
    }
  }
  // Half-tone of white dots (pitch 4.5) faded out from one side.
  function drawTrame(c, w, h, side, a = 0.18) {
    c.fillStyle = '#ffffff';
    for (let y = 2; y < h; y += 4.5) {
      for (let x = 2 + ((y / 4.5) % 2) * 2.25; x < w; x += 4.5) {
        let k;
        const u = x / w,
          v = y / h;
        switch (side) {
          case 'br':
            k = (u + v) / 2;
            break;
          case 'bl':
            k = (1 - u + v) / 2;
            break;
          case 'tr':
            k = (u + 1 - v) / 2;
            break;
          case 'tl':
            k = (2 - u - v) / 2;
            break;
          case 'r':
            k = u;
            break;
          case 'l':
            k = 1 - u;
            break;
          case 'b':
            k = v;
            break;
          case 't':
            k = 1 - v;
            break;
          default:
            k = 0.7;
        }
        const rr = 1.3 * k * k;
        if (rr < 0.25) continue;
        c.globalAlpha = a;
        c.beginPath();
        c.arc(x, y, rr, 0, Math.PI * 2);
        c.fill();
      }
    }
    c.globalAlpha = 1;
  }
  // The lip: the whole silhouette in the lip colour, outlined.
  function drawLip(c, w, h, P) {
    const ew = P.ew;
    rrect(c, ew / 2, ew / 2, w - ew, h - ew, Math.max(2, P.r - ew * 0.5), P.cut);
    c.fillStyle = P.ink;
    c.fill();
    rrect(c, ew, ew + P.lip * 0.4, w - 2 * ew, h - 2 * ew - P.lip * 0.4, Math.max(2, P.r - ew), P.cut);
    c.fillStyle = P.lipCol;
    c.fill();
  }
  function params(h, o) {
    const sp = TH.surfParams(h, o),
      paper = o.kind === 'paper';
    const prim = o.primary;
    return {
      col: sp.col,
      lip: sp.lip,
      r: sp.r,
      ew: sp.ew,
      cut: o.cut || 0,
      paper,
      lipCol: o.lipCol || (prim ? RC.primary.lip : paper ? '#b6bde8' : TH.lipOf(sp.col)),
      ink: prim ? RC.primary.edge : o.kind === 'panel' ? RC.ink : RC.ol,
      edge: o.edge || (o.sel ? RC.edge : null),
      sel: !!o.sel,
      shine: o.shine !== undefined ? o.shine : sp.K.shine,
      grain: o.grain !== false,
      hl: o.hl !== undefined ? o.hl : 0.35,
      trame: o.trame || null,
      trameA: o.trameA || 0.16,
      mark: o.mark || null,
      corner: !!o.corner,
    };
  }
  function pkey(P) {
    return [
      P.col,
      P.lipCol,
      P.ink,
      P.edge,
      P.r,
      P.ew,
      P.cut,
      P.shine,
      P.grain ? 1 : 0,
      P.hl,
      P.trame,
      P.trameA,
      P.mark,
      P.corner ? 1 : 0,
      P.paper ? 1 : 0,
    ].join('|');
  }
  // A surface at rest is one merged image; hovered or pressed, lip and face are drawn
  // apart (the face moves down, the lip stays).
  R.surface = function (x, y, w, h, o = {}) {
    const P = params(h, o),
      lip = P.lip,
      sink = clamp(o.sink || 0, 0, 1) * lip * 0.75,
      hv = o.hv || 0;
    if (o.sel) P.col = TH.lt(P.col, 0.1);
    const k = pkey(P),
      fh = h - lip;
    if (sink < 0.05 && hv < 0.01) {
      TH.baked('rs|' + k + '|' + lip, x, y, w, h, (c, ww, hh) => {
        drawLip(c, ww, hh, P);
        drawFace(c, ww, hh - lip, P);
      });
    } else {
      TH.baked('rl|' + k + '|' + lip, x, y, w, h, (c, ww, hh) => drawLip(c, ww, hh, P));
      TH.baked('rf|' + k, x, y + sink, w, fh, (c, ww, hh) => drawFace(c, ww, hh, P));
      if (hv > 0.01) {
        const c = ctx();
        c.save();
        c.globalAlpha *= clamp(hv, 0, 1);
        const Q = Object.assign({}, P, { col: TH.lt(P.col, 0.16) });
        TH.baked('rf|' + pkey(Q), x, y + sink, w, fh, (cc, ww, hh) => drawFace(cc, ww, hh, Q));
        c.restore();
      }
    }
    face.x = x;
    face.y = y + sink;
    face.w = w;
    face.h = fh;
    return face;
  };
  R.well = function (x, y, w, h, o = {}) {
    const col = o.col || RC.well,
      r = o.r !== undefined ? o.r : Math.min(10, h / 2),
      skew = o.skew || 0;
    TH.baked(
      'rw|' + col + '|' + r + '|' + (o.edge || '') + '|' + (o.grain ? 1 : 0) + '|' + skew,
      x,
      y,
      w,
      h,
      (c, ww, hh) => {
        const path = () => {
          if (!skew) {
            rrect(c, 1, 1, ww - 2, hh - 2, r);
            return;
          }
          const s = hh * skew;
          c.beginPath();
          c.moveTo(1 + s, 1);
          c.lineTo(ww - 1, 1);
          c.lineTo(ww - 1 - s, hh - 1);
          c.lineTo(1, hh - 1);
          c.closePath();
        };
        path();
        c.fillStyle = col;
        c.fill();
        c.save();
        c.clip();
        c.fillStyle = 'rgba(0,0,0,0.45)';
        c.fillRect(0, 0, ww, Math.max(3, hh * 0.22));
        if (o.grain) {
          c.globalAlpha = 0.08;
          c.fillStyle = c.createPattern(TH.grainTile(), 'repeat');
          c.fillRect(0, 0, ww, hh);
        }
        c.restore();
        path();
        c.strokeStyle = o.edge || TH.rgba(RC.edge, 0.35);
        c.lineWidth = 1.5;
        c.stroke();
        c.strokeStyle = TH.rgba(RC.hlc, 0.22);
        c.beginPath();
        c.moveTo(r + 1, hh - 1);
        c.lineTo(ww - r - 1, hh - 1);
        c.stroke();
      },
    );
  };
  R.paper = (x, y, w, h, o = {}) => R.surface(x, y, w, h, Object.assign({}, o, { kind: 'paper' }));
  // HUD plate: one chamfered corner, lip 5, the HUD colour.
  R.hudPlate = function (x, y, w, h, o = {}) {
    const side = o.side || 'left',
      cut = side === 'left' ? 4 : side === 'right' ? 8 : 12;
    return R.surface(x, y, w, h, {
      kind: 'card',
      col: o.col || RC.hud,
      lip: 5,
      r: 12,
      cut,
      edge: o.edge,
      shine: 0.5,
      hl: 0.25,
    });
  };
  R.glassPanel = function (x, y, w, h, o = {}) {
    const big = w >= 260 && h >= 170;
    return R.surface(x, y, w, h, {
      kind: big ? 'panel' : 'card',
      col: o.col,
      edge: o.focus ? TH.am : o.edge,
      sel: o.sel,
    });
  };
  R.plate = function (label, x, y, o = {}) {
    const size = o.size || 28,
      icon = o.icon,
      h = Math.round(size * 1.55) + 8;
    const w = Math.round(TH.tw(label, size) + 40 + (icon ? h * 0.55 : 0));
    const px = x + (icon ? 0 : 0);
    R.surface(px, y - h / 2, w, h, { kind: 'btn', col: o.col || RC.vivid, lip: 6, r: 12, trame: 'br' });
    const tx = px + 20 + (icon ? h * 0.55 : 0);
    TH.txt(label, tx, y - 3 + size * 0.05, { size, base: 'middle' });
    if (icon)
      TH.sticker(
        'plate:' + label,
        px - h * 0.15 + h * 0.35,
        y - 4,
        h * 0.9,
        typeof icon === 'function' ? { draw: icon } : { icon },
      );
    return { w, h };
  };
  R.cross = function (cx, cy) {
    const s = TH.touch() ? 62 : 48,
      x = cx - s / 2,
      y = cy - s / 2,
      hov = TH.hov(x, y, s, s),
      id = 'x' + Math.round(cx) + ',' + Math.round(cy);
    TH.hoverEnter(id, hov);
    const pr = TH.motion.press(id, hov, hov && KZ.input.mdown);
    R.surface(x, y, s, s, { kind: 'btn', col: '#f0485e', r: 14, sink: pr.pr, hv: pr.hv });
    const c = ctx(),
      k = s * 0.17,
      fy = face.y + face.h / 2;
    c.save();
    c.lineCap = 'round';
    c.strokeStyle = RC.ol;
    c.lineWidth = 8;
    c.beginPath();
    c.moveTo(cx - k, fy - k);
    c.lineTo(cx + k, fy + k);
    c.moveTo(cx + k, fy - k);
    c.lineTo(cx - k, fy + k);
    c.stroke();
    c.strokeStyle = '#ffffff';
    c.lineWidth = 4.5;
    c.stroke();
    c.restore();
    return hov && TH.clicked();
  };
  R.barTrack = (x, y, w, h) => R.well(x, y, w, h, { col: RC.track, r: h / 2 });
  R.barFill = function (x, y, w, h, col, o = {}) {
    if (w <= 0.5) return;
    const pw = Math.max(h * 3, 24);
    TH.pill3('rf|' + col + '|' + (o.glow ? 1 : 0), x, y, w, h, pw, (c, ww, hh) => {
      rrect(c, 0.5, 0.5, ww - 1, hh - 1, hh / 2);
      const g = c.createLinearGradient(0, 0, 0, hh);
      g.addColorStop(0, TH.lt(col, 0.35));
      g.addColorStop(0.5, col);
      g.addColorStop(1, TH.dk(col, 0.2));
      c.fillStyle = g;
      c.fill();
      c.strokeStyle = TH.rgba(RC.ol, 0.8);
      c.lineWidth = 1;
      c.stroke();
      c.fillStyle = 'rgba(255,255,255,0.35)';
      rrect(c, hh * 0.35, hh * 0.16, ww - hh * 0.7, Math.max(1.5, hh * 0.18), hh * 0.09);
      c.fill();
    });
  };

  // ---------------------------------------------------------------- buttons
  const KINDS = {
    primary: () => ({ col: TH.am, primary: true, txt: RC.ink, stroke: false }),
    go: () => ({ col: TH.c1, txt: RC.ink, stroke: false }),
    danger: () => ({ col: '#b52a44' }),
    good: () => ({ col: RC.lime, txt: RC.ink, stroke: false }),
    alt: () => ({ col: RC.alt }),
    ghost: () => ({ col: RC.card, lip: 0, ghost: true }),
  };
  const kindCache = {};
  const kindOf = (k) => kindCache[k] || (kindCache[k] = (KINDS[k] || KINDS.alt)());
  TH.btn = function (label, x, y, w, h, o = {}) {
    label = String(label);
    const K = kindOf(o.kind),
      off = o.disabled || o.locked;
    const id = o.id || label + '@' + Math.round(x) + ',' + Math.round(y);
    const hov = !TH.blocked && TH.hov(x, y, w, h);
    if (!off) TH.hoverEnter(id, hov);
    const I = KZ.input;
    const pr = TH.motion.press(id, hov && !off, hov && !off && (I.mdown || I.touches > 0));
    const sx = o.shake ? Math.sin(TH.time() * 60) * 6 * o.shake : 0;
    let pulse = 0;
    if (o.pulse && TH.fx()) pulse = 0.5 + 0.5 * Math.sin(TH.time() * 5);
    const col = off ? RC.off : K.col;
    const f = TH.surface(x + sx, y, w, h, {
      kind: 'btn',
      col,
      primary: K.primary && !off,
      lip: K.lip,
      sel: o.sel,
      edge: o.sel ? RC.edge : undefined,
      sink: pr.pr,
      hv: Math.max(pr.hv * 0.9, pulse * 0.5),
      trame: K.primary && !off ? 'br' : undefined,
    });
    const fx = f.x,
      fy = f.y,
      fw = f.w,
      fh = f.h;
    const c = ctx();
    // the light band sweeping across the one primary button
    if (K.primary && !off && TH.fx()) {
      const u = (TH.time() * 0.45) % 1.6;
      if (u < 1) {
        c.save();
        rrect(c, fx + 3, fy + 3, fw - 6, fh - 6, 9);
        c.clip();
        const bx = fx - 40 + u * (fw + 80);
        c.fillStyle = 'rgba(255,255,255,0.28)';
        c.beginPath();
        c.moveTo(bx, fy);
        c.lineTo(bx + 18, fy);
        c.lineTo(bx + 8, fy + fh);
        c.lineTo(bx - 10, fy + fh);
        c.closePath();
        c.fill();
        c.restore();
      }
    }
    const relief = TH.isRelief();
    const tcol = off ? RC.offText : o.tcol || K.txt || TH.cream;
    const stroke = K.stroke === false ? false : undefined;
    const iconW = o.icon ? Math.min(fh * 0.8, 40) : 0,
      lockW = o.locked ? 26 : 0;
    const room = fw - 24 - iconW - lockW - (iconW ? 8 : 0);
    const base = o.size || clamp(Math.round(fh * 0.5), 18, 32);
    const hasSub = !!o.sub;
    const L = TH.fitLabel(
      label,
      room,
      hasSub ? Math.min(base, Math.max(18, Math.round(fh * 0.42))) : base,
      o.minSize || 16,
      o.wrap !== false && !hasSub,
    );
    const cx = fx + sx + (iconW ? (iconW + 8) / 2 : 0) - lockW / 2 + fw / 2;
    if (iconW) drawIcon(o.icon, cx - TH.tw(L.lines[0], L.size) / 2 - iconW / 2 - 6, fy + fh / 2, iconW);
    const lh = L.size * (hasSub ? 0.96 : 1.02);
    const subSize = fh >= 46 ? 18 : Math.max(11, Math.round(fh * 0.34)); // no relief text under 18 where it fits
    const total = L.lines.length * lh + (hasSub ? subSize * 1.05 : 0);
    let ty = fy + fh / 2 - total / 2 + lh / 2 + (relief ? 1 : 0);
    for (const line of L.lines) {
      TH.txt(line, cx, ty, {
        size: L.size,
        align: 'center',
        base: 'middle',
        color: tcol,
        stroke,
        plain: stroke === false || !relief,
      });
      ty += lh;
    }
    if (hasSub)
      TH.txt(TH.fit(o.sub, room, subSize), cx, ty - lh / 2 + subSize * 0.6, {
        size: subSize,
        align: 'center',
        base: 'middle',
        color: off ? RC.offText : K.txt ? TH.rgba(RC.ink, 0.75) : TH.dim,
        stroke: false,
      });
    if (o.locked) TH.lock(fx + sx + fw - 22, fy + fh / 2, 16, RC.offText);
    if (o.focus) TH.focus(x + sx, y, w, h - (K.lip === 0 ? 0 : 0), 14);
    return !!(hov && !off && TH.clicked());
  };
  function drawIcon(icon, cx, cy, s) {
    if (typeof icon === 'function') {
      icon(ctx(), cx, cy, s);
      return;
    }
    if (KZ.img && KZ.img[icon]) KZ.sprite(icon, cx, cy, s);
    else if (typeof icon === 'string' && icon.length <= 2)
      TH.txt(icon, cx, cy, { size: s * 0.7, align: 'center', base: 'middle' });
  }
  TH.drawIcon = drawIcon;
  // TH.btn with an entrance and the click sound.
  TH.button = function (label, x, y, w, h, o = {}) {
    let e = null;
    if (o.t !== undefined) {
      e = TH.enter(o.t, o.delay || 0);
      if (e.a <= 0) return false;
      ctx().save();
      ctx().globalAlpha *= e.a;
      ctx().translate(0, e.dy);
    }
    let hit;
    try {
      hit = TH.btn(label, x, y, w, h, o);
    } finally {
      if (e) ctx().restore();
    }
    if (hit) TH.sfx('click');
    return hit;
  };
  TH.chip = function (s, x, y, o = {}) {
    s = String(s);
    const size = o.size || 18,
      h = o.h || Math.round(size * 1.5) + 6,
      padX = o.padX !== undefined ? o.padX : 12;
    const iconW = o.icon ? h * 0.7 : 0;
    const w = Math.round(TH.tw(s, size) + padX * 2 + iconW);
    const x0 = o.align === 'center' ? x - w / 2 : o.align === 'right' ? x - w : x;
    const col = o.col || RC.alt;
    if (o.solid === false) {
      TH.well(x0, y, w, h, { r: h / 2, edge: TH.rgba(col, 0.8) });
    } else TH.surface(x0, y, w, h, { kind: 'chip', col, r: Math.min(h / 2, 10) });
    const fh = o.solid === false ? h : h - TH.surfParams(h, { kind: 'chip' }).lip;
    if (iconW) drawIcon(o.icon, x0 + padX + iconW / 2 - 2, y + fh / 2, iconW);
    const tcol = o.tcol || (o.solid === false ? col : TH.on(HEX(col) ? col : RC.alt));
    TH.txt(s, x0 + padX + iconW, y + fh / 2 + 1, {
      size,
      base: 'middle',
      color: tcol,
      stroke: tcol === TH.paperInk ? false : undefined,
      plain: true,
      bake: true,
    });
    return w;
  };
  const HEX = (c) => typeof c === 'string' && /^#[0-9a-fA-F]{6}$/.test(c);

  // ---------------------------------------------------------------- bars
  // o.key animates the fill: rising with a small overshoot, falling quickly, and the
  // ghost keeps the old value so the loss is seen.
  const barGhosts = new Map();
  TH.bar = function (x, y, w, h, f, ghost, o = {}) {
    f = clamp(f || 0, 0, 1);
    let shown = f;
    if (o.key) {
      const k = 'bar:' + o.key,
        prev = TH.motion.peek(k);
      const falling = prev !== undefined && f < prev;
      shown = clamp(TH.motion.val(k, f, falling ? [760, 52] : [190, 14], f), 0, 1);
      let g = barGhosts.get(o.key);
      if (!g) {
        g = { v: f };
        barGhosts.set(o.key, g);
      }
      if (f < g.v) {
        if (ghost === undefined || ghost === null) ghost = g.v;
        g.v = Math.max(f, g.v - TH.dt * 0.6);
      } else g.v = f;
    }
    TH.barTrack(x, y, w, h);
    const col = o.col || TH.c1,
      ins = 2,
      iw = w - ins * 2,
      ih = h - ins * 2;
    if (ghost !== undefined && ghost !== null && ghost > shown)
      TH.barFill(x + ins, y + ins, iw * clamp(ghost, 0, 1), ih, o.ghostCol || '#f4f0ff', o);
    TH.barFill(
      x + ins,
      y + ins,
      iw * shown,
      ih,
      o.flash ? TH.mix(col, '#ffffff', Math.round(clamp(o.flash, 0, 1) * 6) / 6) : col,
      o,
    ); // a few flash steps, each baked once
    const c = ctx();
    if (o.glow && TH.fx()) {
      const gi = TH.glow(col, Math.max(16, h * 1.4));
      c.save();
      c.globalAlpha *= 0.55 * o.glow;
      c.globalCompositeOperation = 'lighter';
      c.drawImage(gi, x + ins + iw * shown - gi.lw / 2, y + h / 2 - gi.lw / 2, gi.lw, gi.lw);
      c.restore();
    }
    if (o.segs > 1) {
      c.save();
      c.fillStyle = TH.rgba(RC.track, 0.7);
      for (let i = 1; i < o.segs; i++) c.fillRect(Math.round(x + ins + (iw * i) / o.segs) - 1, y + ins, 2, ih);
      c.restore();
    }
    if (o.tick !== undefined) {
      c.save();
      c.fillStyle = '#ffffff';
      c.strokeStyle = RC.ol;
      c.lineWidth = 1.5;
      const tx = x + ins + iw * clamp(o.tick, 0, 1);
      c.fillRect(tx - 1.5, y - 3, 3, h + 6);
      c.strokeRect(tx - 1.5, y - 3, 3, h + 6);
      c.restore();
    }
  };
  TH.frame = function (x, y, s, o = {}) {
    TH.well(x, y, s, s, { r: o.r !== undefined ? o.r : 10, col: o.col, edge: o.edge });
  };

  // ---------------------------------------------------------------- glows and ornaments
  const glows = new Map();
  // A radial glow image (baked once per colour and radius; it is drawn centred).
  TH.glow = function (col, R0) {
    R0 = Math.round(R0);
    const k = col + '|' + R0;
    let g = glows.get(k);
    if (!g) {
      const ps = Math.min(2, TH.ps()),
        n = Math.ceil(R0 * 2 * ps);
      g = TH.newCanvas(n, n);
      const c = g.getContext('2d'),
        gr = c.createRadialGradient(n / 2, n / 2, 0, n / 2, n / 2, n / 2);
      gr.addColorStop(0, TH.rgba(col, 0.85));
      gr.addColorStop(0.35, TH.rgba(col, 0.35));
      gr.addColorStop(1, TH.rgba(col, 0));
      c.fillStyle = gr;
      c.fillRect(0, 0, n, n);
      g.lw = R0 * 2;
      if (glows.size > 120) glows.clear();
      glows.set(k, g);
    }
    return g;
  };
  let vig = null,
    vigCol = null;
  // The red edge vignette of a hurt hull: baked once at 320 × 180, stretched over the
  // screen. Its middle half is clear, so only the four bands around it are blended.
  TH.vignette = function (a, col = TH.red) {
    if (!(a > 0.003)) return;
    if (!vig || vigCol !== col) {
      vig = TH.newCanvas(320, 180);
      vigCol = col;
      const c = vig.getContext('2d');
      c.save();
      c.translate(160, 90);
      c.scale(1, 180 / 320);
      const g = c.createRadialGradient(0, 0, 0, 0, 0, 226);
      g.addColorStop(0, TH.rgba(col, 0));
      g.addColorStop(0.5, TH.rgba(col, 0));
      g.addColorStop(0.7, TH.rgba(col, 0.5));
      g.addColorStop(0.86, TH.rgba(col, 0.85));
      g.addColorStop(1, TH.rgba(col, 1));
      c.fillStyle = g;
      c.fillRect(-160, -160, 320, 320);
      c.restore();
    }
    const c = ctx(),
      W = KZ.W || 960,
      sx = W / 320,
      sy = 540 / 180;
    c.save();
    c.globalAlpha *= clamp(a, 0, 1);
    const band = (x, y, w, h) => c.drawImage(vig, x, y, w, h, x * sx, y * sy, w * sx, h * sy);
    band(0, 0, 320, 45);
    band(0, 135, 320, 45);
    band(0, 45, 80, 90);
    band(240, 45, 80, 90);
    c.restore();
  };
  TH.sticker = function (id, x, y, size, o = {}) {
    const rot = o.rot !== undefined ? o.rot : -0.09,
      pad = size * 0.2;
    TH.baked(
      'st|' + id + '|' + Math.round(size),
      x - size / 2,
      y - size / 2,
      size,
      size,
      (c, w) => {
        const s = w,
          cx = s / 2,
          cy = s / 2;
        c.translate(cx, cy);
        c.rotate(rot);
        c.translate(-cx, -cy);
        const paint = (dx, dy, col, grow) => {
          c.save();
          c.translate(dx, dy);
          c.shadowColor = 'transparent';
          if (o.draw) {
            c.save();
            o.draw(c, cx, cy, s * 0.72 + grow, col);
            c.restore();
          } else if (o.sprite && KZ.img && KZ.img[o.sprite]) {
            const im = KZ.img[o.sprite],
              iw = s * 0.72 + grow,
              ih = (iw * im.height) / (im.width || 1);
            if (col) {
              const t = KZ.tinted ? KZ.tinted(o.sprite, col) : null;
              if (t) c.drawImage(t, cx - iw / 2, cy - ih / 2, iw, ih);
            } else c.drawImage(im, cx - iw / 2, cy - ih / 2, iw, ih);
          } else {
            c.fillStyle = col || TH.am;
            c.beginPath();
            c.arc(cx, cy, s * 0.36 + grow / 2, 0, Math.PI * 2);
            c.fill();
            if (!col && o.icon) {
              c.fillStyle = RC.ink;
              c.font = TH.font(Math.round(s * 0.42));
              c.textAlign = 'center';
              c.textBaseline = 'middle';
              c.fillText(o.icon, cx, cy + 1);
            }
          }
          c.restore();
        };
        paint(s * 0.05, s * 0.07, RC.ol, 8); // hard navy shadow
        paint(0, 0, RC.stick, 8); // thick pale outline
        paint(0, 0, null, 0);
      },
      pad,
    );
  };
  // o.key names the icon: the tile and its icon are then baked as one upright image.
  TH.tile = function (x, y, s, o = {}) {
    const col = o.col || RC.vivid;
    const draw = (c) => {
      c.save();
      c.translate(x + s / 2, y + s / 2);
      c.rotate(-0.07);
      TH.surface(-s / 2, -s / 2, s, s, { kind: 'btn', col, r: Math.round(s * 0.24), trame: 'br' });
      if (o.icon) drawIcon(o.icon, 0, -TH.surfParams(s, { kind: 'btn' }).lip / 2, s * 0.62);
      c.restore();
    };
    if (!o.key) {
      draw(ctx());
      return;
    }
    const pad = Math.ceil(s * 0.06) + 1;
    TH.baked(
      'tl|' + o.key + '|' + col + '|' + TH.styleName,
      x,
      y,
      s,
      s,
      (g) => {
        const prev = KZ.ctx;
        KZ.ctx = g;
        try {
          g.translate(-x, -y);
          draw(g);
        } finally {
          KZ.ctx = prev;
        }
      },
      pad,
    );
  };
  // Coin sticker used by the money pill.
  TH.coin = function (c, cx, cy, s, col) {
    c.fillStyle = col || '#ffc636';
    c.beginPath();
    c.arc(cx, cy, s / 2, 0, Math.PI * 2);
    c.fill();
    if (col) return;
    c.fillStyle = '#e08a12';
    c.beginPath();
    c.arc(cx, cy, s * 0.36, 0, Math.PI * 2);
    c.fill();
    c.fillStyle = '#ffe27a';
    c.beginPath();
    c.arc(cx - s * 0.04, cy - s * 0.05, s * 0.3, 0, Math.PI * 2);
    c.fill();
    c.fillStyle = '#b0630a';
    c.font = TH.font(Math.round(s * 0.42));
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.fillText('$', cx, cy + s * 0.03);
  };
  // Money pill: slanted recess, big right-aligned number, coin sticker on the left.
  TH.currency = function (x, y, w, h, value, o = {}) {
    TH.well(x + h * 0.35, y, w - h * 0.35, h, { skew: 0.25, col: RC.track, r: 8 });
    const size = o.size || Math.round(h * 0.62),
      plusW = o.plus ? h * 0.9 : 0;
    const str = typeof value === 'number' ? (KZ.fmt ? KZ.fmt(value) : String(Math.floor(value))) : String(value);
    const c = ctx(),
      sc = o.scale || 1,
      tx = x + w - 14 - plusW,
      ty = y + h / 2 + 2;
    if (sc !== 1) {
      c.save();
      c.translate(tx, ty);
      c.scale(sc, sc);
      c.translate(-tx, -ty);
    }
    TH.txt(str, tx, ty, { size, align: 'right', base: 'middle', color: o.col || TH.cream, bake: o.bake });
    if (sc !== 1) c.restore();
    TH.sticker('coin', x + h * 0.42, y + h / 2, h * 1.08, {
      draw: (cc, cx, cy, s, col) => TH.coin(cc, cx, cy, s, col),
    });
    if (o.plus) return TH.btn('+', x + w - plusW - 2, y + 3, plusW, h - 6, { kind: 'primary', size: 24, id: 'cur+' });
    return false;
  };
  TH.sparks = function (x, y) {
    if (!TH.fx()) return;
    const c = ctx(),
      t = TH.time();
    c.save();
    c.fillStyle = '#ffffff';
    for (const [dx, dy, s, ph] of [
      [-10, -12, 11, 0],
      [8, -24, 7, 1.7],
    ]) {
      const k = s * (0.75 + 0.25 * Math.sin(t * 3 + ph));
      c.beginPath();
      c.moveTo(x + dx, y + dy - k);
      c.quadraticCurveTo(x + dx, y + dy, x + dx + k, y + dy);
      c.quadraticCurveTo(x + dx, y + dy, x + dx, y + dy + k);
      c.quadraticCurveTo(x + dx, y + dy, x + dx - k, y + dy);
      c.quadraticCurveTo(x + dx, y + dy, x + dx, y + dy - k);
      c.fill();
    }
    c.restore();
  };
  TH.windowShine = function (x, y, w, h, o = {}) {
    const c = ctx();
    c.save();
    c.beginPath();
    c.rect(x, y, w, h);
    for (const s of o.skip || []) {
      c.moveTo(s[0], s[1]);
      c.lineTo(s[0], s[1] + s[3]);
      c.lineTo(s[0] + s[2], s[1] + s[3]);
      c.lineTo(s[0] + s[2], s[1]);
      c.closePath();
    }
    c.clip('evenodd');
    c.fillStyle = 'rgba(255,255,255,0.035)';
    const sl = h / Math.tan((65 * Math.PI) / 180);
    for (const [x0, bw] of [
      [x + w * 0.18, w * 0.16],
      [x + w * 0.42, w * 0.05],
    ]) {
      c.beginPath();
      c.moveTo(x0 + sl, y);
      c.lineTo(x0 + sl + bw, y);
      c.lineTo(x0 + bw, y + h);
      c.lineTo(x0, y + h);
      c.closePath();
      c.fill();
    }
    c.restore();
  };
  TH.rays = function (cx, cy, R0, col = TH.am2, a = 0.18) {
    const c = ctx(),
      sp = TH.fx() ? TH.time() * 0.06 : 0;
    c.save();
    c.globalAlpha *= a;
    c.fillStyle = col;
    for (let i = 0; i < 12; i++) {
      const a0 = sp + (i * Math.PI) / 6;
      c.beginPath();
      c.moveTo(cx, cy);
      c.arc(cx, cy, R0, a0, a0 + Math.PI / 14);
      c.closePath();
      c.fill();
    }
    c.restore();
  };
  TH.ribbon = function (label, x, y, o = {}) {
    const size = o.size || 18,
      w = TH.tw(label, size) + 34,
      h = size + 14,
      c = ctx();
    c.save();
    c.translate(x, y);
    c.rotate(-0.14);
    TH.surface(-w / 2, -h / 2, w, h, { kind: 'chip', col: o.col || TH.am, primary: !o.col });
    TH.txt(label, 0, -1, { size, align: 'center', base: 'middle', color: RC.ink, stroke: false });
    c.restore();
    return w;
  };
  TH.dots = function (x, y, w, col) {
    TH.baked('dots|' + (col || ''), x, y - 2, w, 4, (c, ww) => {
      c.fillStyle = col || TH.rgba(TH.paperInk, 0.35);
      for (let px = 2; px < ww; px += 10) {
        c.beginPath();
        c.arc(px, 2, 1.4, 0, Math.PI * 2);
        c.fill();
      }
    });
  };
  TH.brackets = function (x, y, w, h, col = TH.c2, s = 12) {
    const c = ctx();
    c.save();
    c.strokeStyle = col;
    c.lineWidth = 2.5;
    c.beginPath();
    c.moveTo(x, y + s);
    c.lineTo(x, y);
    c.lineTo(x + s, y);
    c.moveTo(x + w - s, y);
    c.lineTo(x + w, y);
    c.lineTo(x + w, y + s);
    c.moveTo(x + w, y + h - s);
    c.lineTo(x + w, y + h);
    c.lineTo(x + w - s, y + h);
    c.moveTo(x + s, y + h);
    c.lineTo(x, y + h);
    c.lineTo(x, y + h - s);
    c.stroke();
    c.restore();
  };
  TH.lock = function (cx, cy, s = 16, col = TH.cream) {
    const c = ctx();
    c.save();
    c.lineJoin = 'round';
    c.strokeStyle = RC.ol;
    c.lineWidth = s * 0.34;
    c.beginPath();
    c.arc(cx, cy - s * 0.12, s * 0.28, Math.PI, 0);
    c.stroke();
    c.strokeStyle = col;
    c.lineWidth = s * 0.15;
    c.stroke();
    c.fillStyle = col;
    c.strokeStyle = RC.ol;
    c.lineWidth = 2;
    rrect(c, cx - s * 0.42, cy - s * 0.1, s * 0.84, s * 0.62, s * 0.12);
    c.fill();
    c.stroke();
    c.restore();
  };
  TH.bolt = function (cx, cy, r = 6) {
    TH.baked('bolt|' + r, cx - r - 1, cy - r - 1, 2 * r + 2, 2 * r + 2, (c) => {
      c.translate(r + 1, r + 1);
      c.beginPath();
      for (let i = 0; i < 6; i++) {
        const a = Math.PI / 6 + (i * Math.PI) / 3;
        c.lineTo(Math.cos(a) * r, Math.sin(a) * r);
      }
      c.closePath();
      c.fillStyle = '#8d9ad0';
      c.fill();
      c.strokeStyle = RC.ol;
      c.lineWidth = 1.5;
      c.stroke();
      c.fillStyle = RC.hlc;
      c.beginPath();
      c.arc(-r * 0.2, -r * 0.2, r * 0.32, 0, Math.PI * 2);
      c.fill();
    });
  };
  TH.rivets = function (x, y, w, h, r = 4) {
    TH.bolt(x + 12, y + 12, r);
    TH.bolt(x + w - 12, y + 12, r);
    TH.bolt(x + 12, y + h - 12, r);
    TH.bolt(x + w - 12, y + h - 12, r);
  };
  TH.hang = function (x0, y0, x1, y1) {
    const c = ctx(),
      n = Math.max(3, Math.round(Math.hypot(x1 - x0, y1 - y0) / 7));
    c.save();
    c.fillStyle = RC.edge;
    c.strokeStyle = RC.ol;
    c.lineWidth = 1.2;
    for (let i = 0; i <= n; i++) {
      const u = i / n;
      c.beginPath();
      c.arc(x0 + (x1 - x0) * u, y0 + (y1 - y0) * u + Math.sin(u * Math.PI) * 4, 2.4, 0, Math.PI * 2);
      c.fill();
      c.stroke();
    }
    c.restore();
    TH.bolt(x1, y1, 6);
  };
  // A small glyph filled with col under the ink outline; more(c) draws its inner marks.
  function inked(col, shape, more) {
    const c = ctx();
    c.save();
    c.fillStyle = col;
    c.strokeStyle = RC.ol;
    c.lineWidth = 2;
    c.beginPath();
    shape(c);
    c.closePath();
    c.stroke();
    c.fill();
    if (more) more(c);
    c.restore();
  }
  TH.skull = function (cx, cy, s = 16, col = TH.cream) {
    inked(
      col,
      (c) => {
        c.arc(cx, cy - s * 0.1, s * 0.42, Math.PI * 0.9, Math.PI * 2.1);
        c.lineTo(cx + s * 0.28, cy + s * 0.42);
        c.lineTo(cx - s * 0.28, cy + s * 0.42);
      },
      (c) => {
        c.fillStyle = RC.ol;
        c.beginPath();
        c.arc(cx - s * 0.16, cy - s * 0.06, s * 0.11, 0, Math.PI * 2);
        c.arc(cx + s * 0.16, cy - s * 0.06, s * 0.11, 0, Math.PI * 2);
        c.fill();
        c.fillRect(cx - s * 0.03, cy + s * 0.18, s * 0.06, s * 0.2);
      },
    );
  };
  TH.diamond = function (cx, cy, s = 12, col = TH.am2) {
    inked(col, (c) => {
      c.moveTo(cx, cy - s / 2);
      c.lineTo(cx + s / 2, cy);
      c.lineTo(cx, cy + s / 2);
      c.lineTo(cx - s / 2, cy);
    });
  };
  // Screen title, baked per string, with an underline that grows in with o.k.
  TH.title = function (s, x, y, size = 40, o = {}) {
    const w = TH.tw(s, size),
      pad = size * 0.3,
      align = o.align || 'left';
    const x0 = align === 'center' ? x - w / 2 : align === 'right' ? x - w : x;
    TH.baked(
      'ti|' + s + '|' + size + '|' + (o.color || '') + '|' + TH.styleName,
      x0,
      y - size,
      w,
      size * 1.3,
      (c) => {
        const prev = KZ.ctx;
        KZ.ctx = c;
        try {
          TH.txt(s, 0, size, { size, color: o.color });
        } finally {
          KZ.ctx = prev;
        }
      },
      pad,
    );
    const k = o.k === undefined ? 1 : clamp(o.k, 0, 1);
    if (k > 0) {
      const c = ctx();
      c.fillStyle = o.line || TH.c1;
      c.fillRect(x0, y + size * 0.22, w * 0.5 * k, 4);
    }
  };

  // ---------------------------------------------------------------- lists and rows
  TH.tabs = function (items, x, y, w, h, sel, o = {}) {
    const n = items.length,
      gap = 6,
      tw = (w - gap * (n - 1)) / n;
    let chosen = -1;
    for (let i = 0; i < n; i++) {
      const it = typeof items[i] === 'string' ? { label: items[i] } : items[i];
      const tx = x + i * (tw + gap),
        on = i === sel;
      const id = (o.id || 'tabs') + i,
        hov = TH.hov(tx, y, tw, h);
      TH.hoverEnter(id, hov && !on);
      const pr = TH.motion.press(id, hov && !on, false);
      TH.surface(tx, y, tw, h, {
        kind: 'btn',
        col: on ? TH.paperCol : RC.card,
        hv: pr.hv,
        sel: false,
        lipCol: on ? '#b6bde8' : undefined,
      });
      const fh = face.h,
        col = on ? TH.paperTxt : TH.cream;
      const size = TH.fitLabel(
        it.label,
        tw - 20 - (it.badge ? 24 : 0),
        o.size || clamp(Math.round(fh * 0.48), 18, 26),
        14,
        false,
      ).size;
      TH.txt(it.label, tx + tw / 2, y + fh / 2 + 1, {
        size,
        align: 'center',
        base: 'middle',
        color: on && TH.isRelief() ? TH.paperInk : col,
        stroke: on && TH.isRelief() ? false : undefined,
        plain: true,
      });
      if (it.badge !== undefined)
        TH.chip(it.badge, tx + tw - 6, y - 8, { size: 16, h: 22, col: it.badgeCol || TH.red, align: 'right', padX: 7 });
      if (it.dot) {
        const c = ctx();
        c.fillStyle = it.dot === true ? TH.am : it.dot;
        c.beginPath();
        c.arc(tx + tw - 10, y + 10, 5, 0, Math.PI * 2);
        c.fill();
      }
      if (hov && TH.clicked() && !on) chosen = i;
    }
    if (o.keys !== false && n > 1) {
      if (TH.anyHit('arrowright')) chosen = (sel + 1) % n;
      if (TH.anyHit('arrowleft')) chosen = (sel - 1 + n) % n;
    }
    if (chosen >= 0) TH.sfx('click');
    return chosen;
  };
  // A pressable card (a menu row, a progress card): the hover sound, the press motion and
  // its surface, greyed when off, vivid when selected. True while the pointer is over it.
  function pressCard(id, x, y, w, h, off, sel) {
    const hov = !off && TH.hov(x, y, w, h);
    TH.hoverEnter(id, hov);
    const pr = TH.motion.press(id, hov, hov && KZ.input.mdown);
    TH.surface(x, y, w, h, {
      kind: 'card',
      col: off ? RC.off : sel ? RC.vivid : RC.card,
      sel,
      hv: pr.hv,
      sink: pr.pr * 0.5,
    });
    return hov;
  }
  const rowOut = { hov: false, click: false };
  TH.row = function (x, y, w, h, o = {}) {
    const id = o.id || 'row' + Math.round(x) + ',' + Math.round(y),
      off = o.disabled;
    const hov = pressCard(id, x, y, w, h, off, o.sel);
    const fy = face.y,
      fh = face.h;
    let tx = x + 14;
    if (o.icon) {
      drawIcon(o.icon, x + 14 + fh * 0.4, fy + fh / 2, fh * 0.75);
      tx += fh * 0.8 + 6;
    }
    let right = x + w - 14;
    if (o.chevron !== false) {
      TH.txt('›', right - 4, fy + fh / 2 + 1, { size: 26, align: 'right', base: 'middle', color: TH.dim, plain: true });
      right -= 22;
    }
    if (o.value !== undefined) {
      TH.txt(o.value, right, fy + fh / 2 + 1, {
        size: 22,
        align: 'right',
        base: 'middle',
        color: o.valueCol || TH.am2,
      });
      right -= TH.tw(String(o.value), 22) + 12;
    }
    if (o.badge !== undefined)
      right -=
        TH.chip(o.badge, right, fy + fh / 2 - 13, { size: 16, h: 26, align: 'right', col: o.badgeCol || RC.vivid }) + 8;
    const room = right - tx;
    if (o.title !== undefined)
      TH.txt(TH.fit(o.title, room, 22), tx, fy + (o.sub ? fh * 0.42 : fh / 2) + 1, {
        size: 22,
        base: 'middle',
        color: off ? RC.offText : TH.cream,
      });
    if (o.sub)
      TH.txt(TH.fit(o.sub, room, 18), tx, fy + fh * 0.74, { size: 18, base: 'middle', color: TH.dim, plain: true });
    if (o.focus) TH.focus(x, y, w, h, 14);
    rowOut.hov = hov;
    rowOut.click = hov && TH.clicked();
    return rowOut;
  };
  const sliderDrag = { id: null };
  TH.slider = function (id, label, x, y, w, v, min, max, step, show, o = {}) {
    const h = TH.isRelief() ? 74 : 62,
      b = 62;
    TH.surface(x, y, w, h, { kind: 'card' });
    const fy = face.y,
      fh = face.h;
    TH.txt(label, x + 16, fy + fh * 0.36, { size: 20, base: 'middle' });
    TH.txt(show !== undefined ? show : String(v), x + 16, fy + fh * 0.72, {
      size: 20,
      base: 'middle',
      color: TH.am2,
      plain: true,
    });
    const snap = (u) => Math.round(clamp(Math.round((u - min) / step) * step + min, min, max) * 1000) / 1000;
    let nv = null;
    const bx1 = x + w * 0.42,
      by = y + (h - b) / 2 - 2,
      bx2 = x + w - b - 8;
    if (TH.btn('−', bx1, by + 4, b, b - 4, { id: id + '-', size: 28 })) nv = snap(v - step);
    if (TH.btn('+', bx2, by + 4, b, b - 4, { id: id + '+', size: 28 })) nv = snap(v + step);
    const tx = bx1 + b + 14,
      tw = bx2 - 14 - tx,
      ty = fy + fh / 2 - 7;
    TH.bar(tx, ty, tw, 14, (v - min) / (max - min || 1), null, { col: TH.c1 });
    const I = KZ.input;
    if (TH.hov(tx - 8, ty - 18, tw + 16, 50) && I.clicked) sliderDrag.id = id;
    if (sliderDrag.id === id) {
      if (I.mdown || I.touches) nv = snap(min + clamp((I.mx - TH.ox() - tx) / tw, 0, 1) * (max - min));
      else sliderDrag.id = null;
    }
    if (o.focus) {
      TH.focus(x, y, w, h, 14);
      if (TH.anyHit('arrowleft', 'q', 'a')) nv = snap(v - step);
      if (TH.anyHit('arrowright', 'd')) nv = snap(v + step);
    }
    return nv !== null && nv !== v ? nv : null;
  };
  TH.toggle = function (id, label, sub, x, y, w, h, on, o = {}) {
    const hov = TH.hov(x, y, w, h);
    TH.hoverEnter(id, hov);
    TH.surface(x, y, w, h, { kind: 'card', hv: hov ? 0.6 : 0 });
    const fy = face.y,
      fh = face.h;
    TH.txt(TH.fit(label, w - 150, 22), x + 16, fy + (sub ? fh * 0.4 : fh / 2) + 1, { size: 22, base: 'middle' });
    if (sub)
      TH.txt(TH.fit(sub, w - 150, 18), x + 16, fy + fh * 0.74, {
        size: 18,
        base: 'middle',
        color: TH.dim,
        plain: true,
      });
    const k = TH.motion.val('tg:' + id, on ? 1 : 0, 'snap', on ? 1 : 0),
      sw = 96,
      sh = 38,
      sx = x + w - sw - 16,
      sy = fy + (fh - sh) / 2;
    TH.well(sx, sy, sw, sh, { r: sh / 2, col: on ? TH.dk(RC.lime, 0.45) : RC.track });
    TH.surface(sx + 3 + k * (sw - sh), sy + 3, sh - 6 + 0, sh - 6, {
      kind: 'chip',
      col: on ? RC.lime : RC.alt,
      r: (sh - 6) / 2,
    });
    TH.txt(on ? 'Oui' : 'Non', on ? sx + 14 : sx + sw - 14, sy + sh / 2 + 1, {
      size: 18,
      base: 'middle',
      align: on ? 'left' : 'right',
      color: on ? RC.lime : TH.dim,
      plain: true,
    });
    if (o.focus) TH.focus(x, y, w, h, 14);
    const hit = (hov && TH.clicked()) || (o.focus && TH.anyHit('enter', ' '));
    if (hit) TH.sfx('click');
    return hit;
  };
  // Ledger line: label, dotted leader, big value.
  TH.stat = function (label, val, x, y, w, o = {}) {
    const size = o.size || 20,
      vs = o.vsize || 24,
      col = o.col || TH.paperTxt;
    TH.txt(label, x, y, {
      size,
      color: o.lcol || col,
      base: 'middle',
      stroke: TH.isRelief() && !o.dark ? false : undefined,
      plain: true,
    });
    const vw = TH.tw(String(val), vs),
      lw = TH.tw(label, size);
    if (w - lw - vw > 30)
      TH.dots(
        x + lw + 10,
        y + size * 0.25,
        w - lw - vw - 20,
        o.dark || !TH.isRelief() ? 'rgba(238,243,248,0.28)' : undefined,
      );
    TH.txt(val, x + w, y, {
      size: vs,
      align: 'right',
      base: 'middle',
      color: o.vcol || col,
      stroke: TH.isRelief() && !o.dark ? false : undefined,
      plain: true,
    });
  };
  TH.kpi = function (x, y, w, h, label, val, o = {}) {
    TH.surface(x, y, w, h, { kind: 'card', col: o.col || RC.card, trame: 'tr' });
    TH.txt(TH.fit(label, w - 20, 18), x + 12, face.y + 22, { size: 18, color: TH.dim, plain: true });
    TH.txt(TH.fit(String(val), w - 20, o.size || 30), x + 12, face.y + face.h - 14, {
      size: o.size || 30,
      color: o.vcol || TH.cream,
    });
  };
  TH.sect = function (s, x, y, w) {
    TH.txt(s, x, y, { size: 22 });
    const c = ctx();
    c.fillStyle = TH.c1;
    c.fillRect(x, y + 8, 28, 4);
    c.fillStyle = TH.lineDim;
    c.fillRect(x + 34, y + 9, Math.max(0, w - 34), 1.5);
  };
  // The key caps and their words are one image.
  TH.hints = function (list, x, y, o = {}) {
    if (TH.touch() && !o.always) return 0;
    let cx = x;
    const size = o.size || 18,
      col = o.col || TH.dim;
    const widths = list.map(([k, word]) => TH.tw(k, size) + 20 + 8 + TH.tw(word, size) + 18);
    const total = widths.reduce((a, b) => a + b, 0) - 18;
    if (o.align === 'center') cx = x - total / 2;
    else if (o.align === 'right') cx = x - total;
    const x0 = cx;
    TH.group(
      'hints|' + list.join(';') + '|' + size + '|' + col + '|' + TH.styleName,
      x0,
      y - 15,
      total,
      32,
      () => {
        let kx = x0;
        for (const [k, word] of list) {
          const kw = TH.tw(k, size) + 20;
          TH.surface(kx, y - 15, kw, 32, { kind: 'chip', col: RC.alt });
          TH.txt(k, kx + kw / 2, y - 15 + 14, { size, align: 'center', base: 'middle', plain: true, bake: true });
          TH.txt(word, kx + kw + 8, y + 0, { size, base: 'middle', color: col, plain: true, bake: true });
          kx += kw + 8 + TH.tw(word, size) + 18;
        }
      },
      8,
    );
    return total;
  };

  // ---------------------------------------------------------------- list-card composition
  const s4Out = { hov: false, click: false };
  TH.s4 = {
    // ALL-CAPS label of the game data in sentence case.
    sc(s) {
      s = String(s);
      if (s !== s.toUpperCase()) return s;
      const low = s.toLocaleLowerCase('fr');
      return low.charAt(0).toLocaleUpperCase('fr') + low.slice(1);
    },
    txt(s, x, y, o = {}) {
      TH.txt(s, x, y, Object.assign({ size: 20, plain: true }, o));
    },
    head(s, x, y, w) {
      TH.sect(s, x, y, w);
    },
    para(s, x, y, w, o = {}) {
      return TH.para(s, x, y, w, Object.assign({ size: 18, max: 3, color: TH.dim }, o));
    },
    check(x, y, s = 22) {
      const c = ctx();
      c.save();
      c.lineCap = 'round';
      c.lineJoin = 'round';
      c.strokeStyle = RC.ol;
      c.lineWidth = 7;
      c.beginPath();
      c.moveTo(x - s * 0.35, y);
      c.lineTo(x - s * 0.08, y + s * 0.28);
      c.lineTo(x + s * 0.4, y - s * 0.3);
      c.stroke();
      c.strokeStyle = RC.lime;
      c.lineWidth = 4;
      c.stroke();
      c.restore();
    },
    // A card: sticker, title, line, progress bar with fraction, chip, and its states.
    card(x, y, w, h, o = {}) {
      const id = o.id || 's4' + Math.round(x) + ',' + Math.round(y),
        off = o.disabled || o.locked;
      const hov = pressCard(id, x, y, w, h, off, o.sel);
      const fy = face.y,
        fh = face.h,
        ss = Math.min(fh * 0.8, 64);
      if (o.icon || o.draw || o.sprite) TH.sticker(o.stickerId || id, x + 10 + ss / 2, fy + fh / 2, ss, o);
      const tx = x + (o.icon || o.draw || o.sprite ? ss + 22 : 16),
        room = x + w - tx - 14 - (o.chip ? 70 : 0);
      if (o.title)
        TH.txt(TH.fit(TH.s4.sc(o.title), room, 22), tx, fy + 28, { size: 22, color: off ? RC.offText : TH.cream });
      if (o.line) TH.txt(TH.fit(o.line, room, 18), tx, fy + 52, { size: 18, color: TH.dim, plain: true });
      if (o.prog !== undefined) {
        const f = clamp(o.prog, 0, 1);
        TH.bar(tx, fy + fh - 22, room - 60, 12, f, null, { col: f >= 1 ? RC.lime : TH.c1 });
        if (o.frac) TH.txt(o.frac, x + w - 16, fy + fh - 14, { size: 18, align: 'right', color: TH.dim, plain: true });
      }
      if (o.chip) TH.chip(o.chip, x + w - 12, fy + 10, { size: 16, h: 24, align: 'right', col: o.chipCol || RC.vivid });
      if (o.done) TH.s4.check(x + w - 26, fy + fh / 2);
      if (o.locked) {
        TH.lock(x + w - 26, fy + fh / 2 - 6, 20, RC.offText);
        if (o.reason)
          TH.txt(TH.fit(o.reason, room, 18), tx, fy + fh - 12, { size: 18, color: RC.offText, plain: true });
      }
      if (o.focus) TH.focus(x, y, w, h, 14);
      s4Out.hov = hov;
      s4Out.click = hov && TH.clicked();
      return s4Out;
    },
    tabrow(items, x, y, w, sel, o) {
      return TH.tabs(items, x, y, w, 52, sel, o);
    },
    sub(s, x, y, o = {}) {
      TH.txt(s, x, y, Object.assign({ size: 18, color: TH.dim, plain: true }, o));
    },
  };

  // ---------------------------------------------------------------- full-screen window
  const screens = new Map();
  TH.screen = function (id, o = {}) {
    let s = screens.get(id);
    const now = TH.time();
    if (!s || now - s.seen > 0.5) {
      s = s || { id };
      s.t0 = now;
      screens.set(id, s);
    }
    s.seen = now;
    const t = now - s.t0,
      W = KZ.W || 960;
    TH.veil(o.veil !== undefined ? o.veil : 0.8);
    const w = o.w || Math.min(1180, W - 28),
      h = o.h || 540 - 64,
      x = (W - w) / 2,
      y = o.y !== undefined ? o.y : 40;
    const dy = TH.panelIn(t);
    const c = ctx();
    c.save();
    c.translate(0, dy);
    TH.surface(x, y, w, h, { kind: 'panel', col: o.col, edge: o.edge });
    TH.sparks(x, y);
    const pl = o.title
      ? TH.plate(o.title, x + 24, y, { size: o.size || 28, col: o.plateCol, icon: o.icon })
      : { w: 0, h: 0 };
    if (o.sub && !TH.touch())
      TH.txt(TH.fit(o.sub, w - pl.w - 140, 18), x + 24 + pl.w + 16, y + 6, {
        size: 18,
        color: TH.dim,
        base: 'middle',
        plain: true,
      });
    let back = false;
    if (o.cross !== false && TH.cross(x + w - 8, y + 6)) back = true;
    if (!o.noEsc && TH.hit('escape')) back = true;
    c.restore();
    const lip = TH.surfParams(h, { kind: 'panel' }).lip;
    const out = {
      t,
      x,
      y: y + dy,
      w,
      h,
      cx: x + 24,
      cy: y + dy + 44,
      cw: w - 48,
      ch: h - lip - 64,
      hx: x + 24 + pl.w,
      back,
      wide: w >= 1000,
    };
    out.end = () => {
      TH.windowShine(x, y + dy, w, h - lip, o.skip ? { skip: o.skip } : undefined);
      TH.bolt(x + 16, y + dy + h - lip - 16, 6);
      TH.bolt(x + w - 16, y + dy + h - lip - 16, 6);
    };
    return out;
  };
})();
