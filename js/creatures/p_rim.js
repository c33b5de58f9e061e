// p_rim: the hand-cut look of the chapter-1 creatures drawn in vector — pieces cut from the
// same outlines as their paintings, baked once into images with the house treatment: a thick
// ink outline, flat colour, a shade crescent toward the lower right and a rim light on the
// upper left. The creature modules (p_m1, p_m2) pose these pieces on springs; the death
// break-up throws the same images.
//
// Publishes: KZ.p1rim { PAL (the creatures' palette), piece(def, scale) → baked piece,
// drawPiece, shadeOf, lightOf, flareImage(colour), compile, solve (pose → world places and
// anchors), drawPuppet, partImage, and the motion helpers spring(a, key, preset), limp(e,
// amount), phase(e) }. Wraps nothing.
//
// A piece definition: { box: [x0, y0, x1, y1] (in the painting's own units), piv: [x, y],
// cels: [{ d, c, s, r }] (cel-shaded shapes, outlined together), marks: [{ d, fill, stroke,
// lw, alpha, cap }] (details drawn on top, unoutlined), eyes: [[x, y, size, kind]] }.
// Without Path2D (tests in Node) nothing is baked and drawPiece draws nothing.
(function () {
  'use strict';
  const KZ = window.KZ;

  const PAL = Object.freeze({
    ink: '#0d0605',
    orange: '#ff8a3b',
    ember: '#ff6b4a',
    amber: '#ffb12e',
    blood: '#c8322b',
    maroon: '#6e1d1f',
    bone: '#f0dcb0',
    sand: '#d9a45b',
    chitin: '#8a3a24',
    rust: '#b4532a',
    venom: '#ffd23f',
    wingGlass: '#ffe0a8',
    carapace: '#7a2f25',
  });

  // ---- colours: the same shade and light rules as the painting pipeline
  const hex = (c) => {
    const h = c.length === 4 ? c.replace(/[0-9a-f]/gi, '$&$&').slice(1) : c.slice(1);
    return [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16) / 255);
  };
  const toHex = (rgb) =>
    '#' +
    rgb
      .map((v) =>
        Math.round(Math.max(0, Math.min(1, v)) * 255)
          .toString(16)
          .padStart(2, '0'),
      )
      .join('');
  function rgbToHsl([r, g, b]) {
    const mx = Math.max(r, g, b),
      mn = Math.min(r, g, b),
      l = (mx + mn) / 2;
    if (mx === mn) return [0, 0, l];
    const d = mx - mn,
      s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    const h = mx === r ? (g - b) / d + (g < b ? 6 : 0) : mx === g ? (b - r) / d + 2 : (r - g) / d + 4;
    return [h * 60, s, l];
  }
  function hslToRgb([h, s, l]) {
    const f = (n) => {
      const k = (n + h / 30) % 12,
        a = s * Math.min(l, 1 - l);
      return l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1));
    };
    return [f(0), f(8), f(4)];
  }
  const shadeOf = (c, amount = 0.38) => {
    const [h, s, l] = rgbToHsl(hex(c));
    const dh = ((250 - h + 540) % 360) - 180;
    return toHex(hslToRgb([(h + dh * 0.12 + 360) % 360, Math.min(1, s * 1.05), l * (1 - amount)]));
  };
  const lightOf = (c, amount = 0.45) => {
    const [h, s, l] = rgbToHsl(hex(c));
    return toHex(hslToRgb([h, s * 0.9, l + (1 - l) * amount]));
  };

  const canPaint = () => typeof Path2D === 'function' && typeof document !== 'undefined';
  const K = Math.SQRT1_2;
  const INK_R = 4; // the outline's width beyond the shape, in painting units

  // A path shifted by (dx, dy) inside a huge rectangle: filled even-odd, it covers everything
  // but the shifted shape (the crescents of the cel treatment).
  function crescent(path, dx, dy) {
    const p = new Path2D();
    p.rect(-1e4, -1e4, 2e4, 2e4);
    p.addPath(path, new DOMMatrix().translate(dx, dy));
    return p;
  }

  const EYES = {
    mean(c, s) {
      c.fillStyle = 'rgba(255,177,46,0.25)';
      c.beginPath();
      c.arc(0, 0, 13, 0, 7);
      c.fill();
      c.fillStyle = PAL.venom;
      c.strokeStyle = PAL.ink;
      c.lineWidth = 2.4;
      c.lineJoin = 'round';
      const p = new Path2D('M-11 1 Q-3 -9 11 -5 Q8 8 -11 1Z');
      c.fill(p);
      c.stroke(p);
      c.fillStyle = PAL.ink;
      c.beginPath();
      c.ellipse(0, -0.5, 2.3, 5.2, 0, 0, 7);
      c.fill();
      c.fillStyle = '#fff';
      c.beginPath();
      c.arc(-4, -3, 1.7, 0, 7);
      c.fill();
      c.lineWidth = 4.4;
      c.lineCap = 'round';
      c.stroke(new Path2D('M-14 -1 Q-2 -15 15 -9'));
      return s;
    },
    bug(c) {
      c.fillStyle = PAL.ember;
      c.strokeStyle = PAL.ink;
      c.lineWidth = 2.2;
      c.beginPath();
      c.arc(0, 0, 7, 0, 7);
      c.fill();
      c.stroke();
      c.fillStyle = PAL.amber;
      c.beginPath();
      c.arc(-1.5, 0.5, 4, 0, 7);
      c.fill();
      c.fillStyle = '#fff';
      c.beginPath();
      c.arc(-3, -2.5, 1.8, 0, 7);
      c.fill();
    },
  };

  function paintPiece(c, def) {
    const cels = (def.cels || []).map((x) => ({ ...x, p: new Path2D(x.d) }));
    c.lineJoin = 'round';
    c.lineCap = 'round';
    c.strokeStyle = PAL.ink;
    c.fillStyle = PAL.ink;
    c.lineWidth = 2 * (def.ink || INK_R);
    for (const x of cels) {
      c.stroke(x.p);
      c.fill(x.p);
    }
    for (const x of cels) {
      const s = x.s === undefined ? 9 : x.s,
        r = x.r === undefined ? 3 : x.r;
      c.fillStyle = x.c;
      c.fill(x.p);
      c.save();
      c.clip(x.p);
      c.fillStyle = x.shade || shadeOf(x.c);
      c.fill(crescent(x.p, -s * K, -s * K), 'evenodd');
      if (r > 0) {
        c.fillStyle = x.light || lightOf(x.c);
        c.fill(crescent(x.p, r * K, r * K), 'evenodd');
      }
      c.restore();
    }
    for (const m of def.marks || []) {
      const p = new Path2D(m.d);
      c.globalAlpha = m.alpha === undefined ? 1 : m.alpha;
      if (m.fill) {
        c.fillStyle = m.fill;
        c.fill(p);
      }
      if (m.stroke) {
        c.strokeStyle = m.stroke;
        c.lineWidth = m.lw || 2;
        c.lineCap = m.cap || 'round';
        c.stroke(p);
      }
      c.globalAlpha = 1;
    }
    for (const [x, y, s, kind] of def.eyes || []) {
      c.save();
      c.translate(x, y);
      c.scale(s, s);
      EYES[kind || 'mean'](c);
      c.restore();
    }
  }

  /**
   * Bakes a piece at `scale` image pixels per painting unit (once per definition and scale).
   * The result: { img, ox, oy (the pivot inside the image, in painting units), w, h (units),
   * scale } or null without a canvas.
   */
  function piece(def, scale) {
    if (!def || !canPaint()) return null;
    const cache = def._baked || (def._baked = new Map());
    const key = Math.round(scale * 100);
    let b = cache.get(key);
    if (b) return b;
    const m = INK_R + 3;
    const [x0, y0, x1, y1] = def.box;
    const w = x1 - x0 + 2 * m,
      h = y1 - y0 + 2 * m;
    const cv = document.createElement('canvas');
    cv.width = Math.max(1, Math.ceil(w * scale));
    cv.height = Math.max(1, Math.ceil(h * scale));
    const c = cv.getContext('2d');
    if (!c) return null;
    c.scale(scale, scale);
    c.translate(m - x0, m - y0);
    try {
      paintPiece(c, def);
    } catch (err) {
      console.error('p_rim: piece not painted:', err);
    }
    const piv = def.piv || [(x0 + x1) / 2, (y0 + y1) / 2];
    b = { img: cv, ox: piv[0] - x0 + m, oy: piv[1] - y0 + m, w, h, scale };
    cache.set(key, b);
    return b;
  }

  /** Draws a baked piece with its pivot at (x, y), turned and scaled (k: px per painting unit). */
  function drawPiece(c, b, x, y, ang, k, sx = 1, sy = 1) {
    if (!b) return;
    c.save();
    c.translate(x, y);
    if (ang) c.rotate(ang);
    c.scale(k * sx, k * sy);
    c.drawImage(b.img, -b.ox, -b.oy, b.w, b.h);
    c.restore();
  }

  // Soft round glows, baked once per colour: white-hot centre fading to nothing.
  const flares = new Map();
  function flareImage(col) {
    if (!canPaint()) return null;
    let cv = flares.get(col);
    if (cv) return cv;
    cv = document.createElement('canvas');
    cv.width = cv.height = 64;
    const c = cv.getContext('2d');
    if (!c) return null;
    const g = c.createRadialGradient(32, 32, 0, 32, 32, 32);
    g.addColorStop(0, '#ffffff');
    g.addColorStop(0.18, col);
    g.addColorStop(0.55, col.length === 7 ? col + '55' : col);
    g.addColorStop(1, col.length === 7 ? col + '00' : 'rgba(0,0,0,0)');
    c.fillStyle = g;
    c.fillRect(0, 0, 64, 64);
    flares.set(col, cv);
    return cv;
  }

  // ---------------------------------------------------------------- cut-out puppets
  // A puppet: { vb: [w, h] (the painting's box), parts: { name: piece def + parent (a part
  // name or none) + at: [x, y] (the pivot, in the painting's units) }, order: [names, back to
  // front], anchors: { name: [part, x, y] } }. A pose is { name: angle } plus optional offsets
  // { name: [dx, dy] }. Drawing records every part's world place (for the break-up) and every
  // anchor's world point on the creature (e.p1pts, stamped with the frame's clock).
  function compile(P) {
    if (P._c) return P._c;
    const names = Object.keys(P.parts);
    const idx = {};
    names.forEach((n, i) => (idx[n] = i));
    const parent = names.map((n) => (P.parts[n].parent ? idx[P.parts[n].parent] : -1));
    const depth = (i) => (parent[i] < 0 ? 0 : 1 + depth(parent[i]));
    const solveOrder = names.map((n, i) => i).sort((a, b) => depth(a) - depth(b));
    const drawOrder = (P.order || names).map((n) => idx[n]);
    P._c = { names, idx, parent, solveOrder, drawOrder };
    return P._c;
  }
  // Per-creature scratch: matrices of every part, made once.
  function scratch(e, P) {
    const C = compile(P);
    let s = e.p1rig;
    if (!s || s.P !== P) {
      s = e.p1rig = {
        P,
        M: new Float64Array(C.names.length * 6),
        place: C.names.map((n) => ({
          name: n,
          x: 0,
          y: 0,
          a: 0,
          k: 1,
          limb: !!P.parts[n].parent || !!P.parts[n].limb,
        })),
      };
      e.p1pts = e.p1pts || {};
      for (const a in P.anchors || {}) e.p1pts[a] = { x: e.x, y: e.y, t: -1 };
    }
    return s;
  }
  const ZERO = [0, 0];
  /**
   * Solves the pose into world matrices (body centred at (x, y), turned by rot, k px per
   * painting unit, sx/sy squash); records places and anchors. Returns the scratch record.
   */
  function solve(e, P, pose, off, x, y, rot, k, sx, sy) {
    const C = compile(P);
    const s = scratch(e, P);
    const M = s.M;
    const cs = Math.cos(rot || 0),
      sn = Math.sin(rot || 0);
    // root: world = T(x,y) R(rot) S(k sx, k sy) T(-w/2, -h/2)
    const ra = cs * k * sx,
      rb = sn * k * sx,
      rc = -sn * k * sy,
      rd = cs * k * sy;
    const re = x - (ra * P.vb[0]) / 2 - (rc * P.vb[1]) / 2,
      rf = y - (rb * P.vb[0]) / 2 - (rd * P.vb[1]) / 2;
    for (const i of C.solveOrder) {
      const n = C.names[i],
        part = P.parts[n];
      const at = part.at || part.piv || ZERO;
      const o = (off && off[n]) || ZERO;
      const ang = (pose && pose[n]) || 0;
      const p = C.parent[i];
      let a, b, c2, d, ee, f;
      if (p < 0) {
        a = ra;
        b = rb;
        c2 = rc;
        d = rd;
        ee = re;
        f = rf;
      } else {
        const j = p * 6;
        a = M[j];
        b = M[j + 1];
        c2 = M[j + 2];
        d = M[j + 3];
        ee = M[j + 4];
        f = M[j + 5];
      }
      // local: T(at + off) R(ang) T(-at)  (in the parent's painting units)
      const px = at[0] + o[0],
        py = at[1] + o[1];
      const lc = Math.cos(ang),
        ls = Math.sin(ang);
      const la = lc,
        lb = ls,
        lcc = -ls,
        ld = lc,
        le = px - lc * at[0] + ls * at[1],
        lf = py - ls * at[0] - lc * at[1];
      const j = i * 6;
      M[j] = a * la + c2 * lb;
      M[j + 1] = b * la + d * lb;
      M[j + 2] = a * lcc + c2 * ld;
      M[j + 3] = b * lcc + d * ld;
      M[j + 4] = a * le + c2 * lf + ee;
      M[j + 5] = b * le + d * lf + f;
      const pl = s.place[i];
      const pv = part.piv || at;
      pl.x = M[j] * pv[0] + M[j + 2] * pv[1] + M[j + 4];
      pl.y = M[j + 1] * pv[0] + M[j + 3] * pv[1] + M[j + 5];
      pl.a = Math.atan2(M[j + 1], M[j]);
      pl.k = Math.hypot(M[j], M[j + 1]);
    }
    const stamp = (KZ.G && KZ.G.clock) || 0;
    e.p1drawn = stamp;
    for (const nm in P.anchors || {}) {
      const [pn, ax, ay] = P.anchors[nm];
      const j = C.idx[pn] * 6;
      const r = e.p1pts[nm];
      r.x = M[j] * ax + M[j + 2] * ay + M[j + 4];
      r.y = M[j + 1] * ax + M[j + 3] * ay + M[j + 5];
      r.t = stamp;
    }
    return s;
  }
  /** Draws the solved puppet (scale: image pixels per painting unit of the bake). */
  function drawPuppet(c, e, P, scale, hide) {
    const C = compile(P);
    const s = e.p1rig;
    if (!s || !canPaint()) return;
    for (const i of C.drawOrder) {
      const n = C.names[i];
      if (hide && hide[n]) continue;
      const b = piece(P.parts[n], scale);
      if (!b) continue;
      const j = i * 6,
        M = s.M;
      c.save();
      c.transform(M[j], M[j + 1], M[j + 2], M[j + 3], M[j + 4], M[j + 5]);
      const [x0, y0] = P.parts[n].box;
      const m = INK_R + 3;
      c.drawImage(b.img, x0 - m, y0 - m, b.w, b.h);
      c.restore();
    }
  }
  /** The baked image of a part with its pivot inside it (for thrown pieces). */
  function partImage(P, name, scale) {
    return piece(P.parts[name], scale);
  }

  // ---------------------------------------------------------------- motion helpers
  // Shared by the creatures' motion parts (p_m1, p_m2); `a` is a creature's animation record.
  /** The spring of one joint, made on first use from a preset of the motion kit. */
  const spring = (a, key, preset) => a.sp[key] || (a.sp[key] = KZ.fluid.spring({ preset }));
  /** The droop of a creature under half its life (0 above). */
  const limp = (e, amount) => (e.hp / e.maxHp < 0.5 ? amount : 0);
  /** The phase its brain publishes ('' before the first). */
  const phase = (e) => (e.sb && e.sb.phase) || '';

  KZ.p1rim = {
    PAL,
    piece,
    drawPiece,
    shadeOf,
    lightOf,
    flareImage,
    canPaint,
    compile,
    solve,
    drawPuppet,
    partImage,
    spring,
    limp,
    phase,
  };
})();
