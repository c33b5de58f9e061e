// puppet: cut-out puppets. A character is a tree of bones, each carrying one painted part
// (head, jaw, thigh, cannon…); a pose is only a set of joint angles, and solving it gives the
// world matrix of every bone, so gameplay reads muzzles, soles and hit points off the real
// skeleton. Also breaks a puppet into tumbling debris, and records a head's path so that
// chains (worms, tentacles, hoses) can follow it.
//
// Matrices are [a, b, c, d, e, f] as the 2D canvas uses them (x' = a x + c y + e,
// y' = b x + d y + f). A spec is { parts: { name: { img, piv: [x, y], s } }, bones: [{ id,
// parent, at: [x, y], part, z, rest, dark }] }, compiled once and cached. A part may carry
// `vec(c, arg, look)`: its vector shape, drawn in the bone's frame when the picture is not
// loaded (a part without `img` is always drawn so); `look` is { flash, dark, rage }.
//
// Publishes: KZ.puppet { compile, solve, point, draw, part, variant, shatter, debris,
// updateDebris, drawDebris, trail, trailPush, trailAt, apply, angle, scaleOf, mul }.
// Wraps: KZ.updateFx (parse: the debris falls after the effects), KZ.drawEnemies (parse: the
// debris is drawn over the creatures).
(function () {
  'use strict';
  const KZ = window.KZ;
  const P = (KZ.puppet = KZ.puppet || {});

  // ---------------------------------------------------------------- matrices
  /** a × b (apply b first, then a), written into out (a fresh array when absent). */
  function mul(a, b, out) {
    const o = out || new Array(6);
    const a0 = a[0],
      a1 = a[1],
      a2 = a[2],
      a3 = a[3],
      a4 = a[4],
      a5 = a[5];
    const b0 = b[0],
      b1 = b[1],
      b2 = b[2],
      b3 = b[3],
      b4 = b[4],
      b5 = b[5];
    o[0] = a0 * b0 + a2 * b1;
    o[1] = a1 * b0 + a3 * b1;
    o[2] = a0 * b2 + a2 * b3;
    o[3] = a1 * b2 + a3 * b3;
    o[4] = a0 * b4 + a2 * b5 + a4;
    o[5] = a1 * b4 + a3 * b5 + a5;
    return o;
  }
  const apply = (M, x, y) => ({ x: M[0] * x + M[2] * y + M[4], y: M[1] * x + M[3] * y + M[5] });
  const angle = (M) => Math.atan2(M[1], M[0]);
  const scaleOf = (M) => Math.hypot(M[0], M[1]);
  P.mul = mul;
  P.apply = apply;
  P.angle = angle;
  P.scaleOf = scaleOf;

  // ---------------------------------------------------------------- compiling a spec
  const compiled = new WeakMap();
  /**
   * Checks a spec and caches { byId, order (parent first), list (bones with a part, by z) }.
   * A bone whose parent is unknown, a loop of parents, or a bone naming an unknown part is
   * an error that says which bone.
   */
  P.compile = function (spec) {
    if (!spec || typeof spec !== 'object' || !Array.isArray(spec.bones))
      throw new Error('puppet: a spec needs a list of bones');
    const hit = compiled.get(spec);
    if (hit) return hit;
    const parts = spec.parts || {};
    const byId = {};
    for (const b of spec.bones) {
      if (!b || typeof b.id !== 'string' || !b.id) throw new Error('puppet: a bone without an id');
      if (byId[b.id]) throw new Error(`puppet: bone ${b.id} listed twice`);
      if (b.part && !parts[b.part]) throw new Error(`puppet: bone ${b.id} names the unknown part ${b.part}`);
      byId[b.id] = b;
    }
    const order = [];
    const state = {};
    const visit = (b) => {
      if (state[b.id] === 2) return;
      if (state[b.id] === 1) throw new Error(`puppet: bone ${b.id} is its own ancestor`);
      state[b.id] = 1;
      if (b.parent) {
        const p = byId[b.parent];
        if (!p) throw new Error(`puppet: bone ${b.id} has the unknown parent ${b.parent}`);
        visit(p);
      }
      state[b.id] = 2;
      order.push(b);
    };
    spec.bones.forEach(visit);
    const list = spec.bones
      .map((b, i) => ({ b, i }))
      .filter((x) => x.b.part)
      .sort((x, y) => (x.b.z || 0) - (y.b.z || 0) || x.i - y.i)
      .map((x) => x.b);
    const c = { byId, order, list };
    compiled.set(spec, c);
    return c;
  };

  // ---------------------------------------------------------------- solving a pose
  const T = [1, 0, 0, 1, 0, 0];
  /**
   * World matrices by bone id for a pose ({ bone id: angle }) at (x, y); options face, k, off,
   * into (a map of matrices from an earlier solve, refilled in place: no allocation).
   */
  P.solve = function (spec, pose, x, y, o) {
    const C = P.compile(spec);
    o = o || {};
    const k = o.k === undefined ? 1 : o.k;
    const face = o.face < 0 ? -1 : 1;
    const root = [k * face, 0, 0, k, x || 0, y || 0];
    const parts = spec.parts || {};
    const W = o.into || {};
    for (const b of C.order) {
      const parent = b.parent ? C.byId[b.parent] : null;
      const pp = parent && parent.part ? parts[parent.part] : null;
      const ps = pp ? (pp.s === undefined ? 1 : pp.s) : 1;
      const at = b.at || [0, 0];
      let ox = (at[0] - (pp ? pp.piv[0] : 0)) * ps,
        oy = (at[1] - (pp ? pp.piv[1] : 0)) * ps;
      const off = o.off && o.off[b.id];
      if (off) {
        ox += off[0];
        oy += off[1];
      }
      const a = ((pose && pose[b.id]) || 0) + (b.rest || 0);
      const cs = Math.cos(a),
        sn = Math.sin(a);
      T[0] = cs;
      T[1] = sn;
      T[2] = -sn;
      T[3] = cs;
      T[4] = ox;
      T[5] = oy;
      W[b.id] = mul(parent ? W[parent.id] : root, T, W[b.id]);
    }
    return W;
  };

  /** The world position of (px, py), given in the pixels of bone id's part image (into out). */
  P.point = function (spec, W, id, px, py, out) {
    const M = W && W[id];
    if (!M) return null;
    const b = P.compile(spec).byId[id];
    const part = b && b.part ? spec.parts[b.part] : null;
    const s = part ? (part.s === undefined ? 1 : part.s) : 1;
    const lx = (px - (part ? part.piv[0] : 0)) * s,
      ly = (py - (part ? part.piv[1] : 0)) * s;
    if (!out) return apply(M, lx, ly);
    out.x = M[0] * lx + M[2] * ly + M[4];
    out.y = M[1] * lx + M[3] * ly + M[5];
    return out;
  };

  // ---------------------------------------------------------------- baked variants
  const FILLS = { dark: 'rgba(28,14,52,.42)', white: '#ffffff', rage: 'rgba(255,50,20,.32)' };
  const variants = new Map();
  const loaded = (im) => !!(im && (im.width || im.naturalWidth));
  // A silhouette of the image filled with one colour inside its own shape, drawn over the
  // painting: a cold shadow, a red wash of rage or a white hit flash.
  function bake(im, fill) {
    const w = im.width || im.naturalWidth,
      h = im.height || im.naturalHeight;
    const cv = document.createElement('canvas');
    cv.width = w;
    cv.height = h;
    const g = cv.getContext('2d');
    g.drawImage(im, 0, 0);
    g.globalCompositeOperation = 'source-in';
    g.fillStyle = fill;
    g.fillRect(0, 0, w, h);
    return cv;
  }
  /** A copy of image `key` ('dark', 'white' or 'rage'), baked once per image and kind. */
  P.variant = function (key, kind) {
    const im = typeof key === 'string' ? KZ.img[key] : key;
    if (!loaded(im) || !FILLS[kind]) return null;
    let byKind = variants.get(im);
    if (!byKind) variants.set(im, (byKind = {}));
    if (!byKind[kind]) byKind[kind] = bake(im, FILLS[kind]);
    return byKind[kind];
  };

  // ---------------------------------------------------------------- drawing
  function drawPartImage(c, im, part, o, dark, flash) {
    const s = part.s === undefined ? 1 : part.s;
    const w = (im.width || im.naturalWidth) * s,
      h = (im.height || im.naturalHeight) * s;
    const x = -part.piv[0] * s,
      y = -part.piv[1] * s;
    const a0 = c.globalAlpha;
    c.drawImage(im, x, y, w, h);
    if (dark) {
      const v = P.variant(im, 'dark');
      if (v) c.drawImage(v, x, y, w, h);
    }
    if (o.rim !== false && typeof KZ.rimLight === 'function') KZ.rimLight(c, im, x, y, w, h, o.rim);
    if (o.rage > 0) {
      const v = P.variant(im, 'rage');
      if (v) {
        c.globalAlpha = a0 * Math.min(1, o.rage);
        c.drawImage(v, x, y, w, h);
      }
    }
    if (flash > 0) {
      const v = P.variant(im, 'white');
      if (v) {
        c.globalAlpha = a0 * Math.min(1, flash) * 0.6;
        c.drawImage(v, x, y, w, h);
      }
    }
    c.globalAlpha = a0;
  }
  const has = (set, id) =>
    !!set && (set instanceof Set ? set.has(id) : Array.isArray(set) ? set.includes(id) : !!set[id]);

  const LOOK = { flash: 0, dark: false, rage: 0 };
  /**
   * Draws a pose at (x, y) (options: face, k, flash, flashBy, dark, rage, off, hide, alpha, rim,
   * W (an already solved pose: drawn as it is), arg (handed to vector parts)); returns W.
   */
  P.draw = function (c, spec, pose, x, y, o) {
    o = o || {};
    const W = o.W || P.solve(spec, pose, x, y, o);
    const C = P.compile(spec);
    const alpha = o.alpha === undefined ? 1 : o.alpha;
    if (alpha <= 0) return W;
    c.save();
    c.globalAlpha *= alpha;
    for (const b of C.list) {
      if (has(o.hide, b.id)) continue;
      const part = spec.parts[b.part];
      const im = part.img ? KZ.img[part.img] : null;
      const vec = !loaded(im) && typeof part.vec === 'function';
      if (!vec && !loaded(im)) continue;
      const M = W[b.id];
      c.save();
      c.transform(M[0], M[1], M[2], M[3], M[4], M[5]);
      const flash = o.flashBy && o.flashBy[b.id] !== undefined ? o.flashBy[b.id] : o.flash || 0;
      const dark = !!b.dark || has(o.dark, b.id);
      if (vec) {
        LOOK.flash = flash;
        LOOK.dark = dark;
        LOOK.rage = o.rage || 0;
        part.vec(c, o.arg, LOOK);
      } else drawPartImage(c, im, part, o, dark, flash);
      c.restore();
    }
    c.restore();
    if (KZ.rigBones && KZ.rigBones.on) KZ.rigBones.puppet(c, spec, W);
    return W;
  };

  /** One loose part centred on its pivot (options flipX, flipY, alpha, dark, rage, flash). */
  P.part = function (c, part, x, y, ang, k, o) {
    o = o || {};
    const im = part && (typeof part.img === 'string' ? KZ.img[part.img] : part.img);
    if (!loaded(im)) return false;
    c.save();
    c.globalAlpha *= o.alpha === undefined ? 1 : o.alpha;
    c.translate(x, y);
    if (ang) c.rotate(ang);
    const kk = k === undefined ? 1 : k;
    c.scale(o.flipX ? -kk : kk, o.flipY ? -kk : kk);
    drawPartImage(c, im, part, o, !!o.dark, o.flash || 0);
    c.restore();
    return true;
  };

  // ---------------------------------------------------------------- debris
  // One shared list of tumbling pieces: { part: { img, piv, s, a (atlas rectangle or
  // absent) }, scale, x, y, angle, mirrored, vx, vy, spin, t, dark, bounced }.
  const LIFE = 3.2,
    GRAVITY = 1300,
    CAP = 160;
  const debris = (P.debris = []);
  const rnd = (a, b) => a + Math.random() * (b - a);
  const groundY = () => (typeof KZ.GROUND === 'number' ? KZ.GROUND : 506);

  /** Adds one piece (the rig's break-up uses it too); false past the cap. */
  P.addDebris = function (d) {
    if (debris.length >= CAP) return false;
    debris.push(d);
    return true;
  };

  /**
   * Every drawn part of a solved puppet becomes debris (options k, hide, only (the bones to
   * throw), cx, cy, vx, arg (handed to vector parts)); returns how many pieces flew.
   */
  P.shatter = function (spec, W, o) {
    o = o || {};
    const C = P.compile(spec);
    let n = 0;
    for (const b of C.list) {
      if (has(o.hide, b.id) || !W[b.id] || (o.only && !has(o.only, b.id))) continue;
      const part = spec.parts[b.part];
      const im = part.img ? KZ.img[part.img] : null;
      if (!part.img && typeof part.vec !== 'function') continue;
      const s = part.s === undefined ? 1 : part.s;
      const w = im ? im.width || im.naturalWidth || 0 : 0,
        h = im ? im.height || im.naturalHeight || 0 : 0;
      const M = W[b.id];
      const ctr = apply(M, (w / 2 - part.piv[0]) * s, (h / 2 - part.piv[1]) * s);
      const mirrored = M[0] * M[3] - M[1] * M[2] < 0;
      const cx = o.cx === undefined ? ctr.x : o.cx,
        cy = o.cy === undefined ? ctr.y : o.cy;
      let ux = ctr.x - cx,
        uy = ctr.y - cy;
      const l = Math.hypot(ux, uy);
      if (l > 1e-6) {
        ux /= l;
        uy /= l;
      } else {
        const a = rnd(0, Math.PI * 2);
        ux = Math.cos(a);
        uy = Math.sin(a);
      }
      const ok = P.addDebris({
        part:
          loaded(im) || typeof part.vec !== 'function'
            ? { img: part.img, piv: [w / 2, h / 2], s }
            : { vec: part.vec, piv: [0, 0], s: 1 },
        arg: o.arg,
        scale: scaleOf(M),
        x: ctr.x,
        y: ctr.y,
        angle: mirrored ? Math.atan2(-M[1], -M[0]) : angle(M),
        mirrored,
        vx: ux * rnd(120, 320) + (o.vx || 0),
        vy: uy * rnd(60, 200) - rnd(260, 520),
        spin: rnd(-7, 7),
        t: 0,
        dark: !!b.dark,
        bounced: false,
      });
      if (ok) n++;
    }
    return n;
  };

  P.updateDebris = function (dt) {
    dt = Math.max(0, Math.min(0.1, +dt || 0));
    if (!dt) return;
    const gy = groundY() - 10;
    let j = 0;
    for (let i = 0; i < debris.length; i++) {
      const d = debris[i];
      d.t += dt;
      if (d.t >= LIFE) continue;
      if (d.rest) {
        d.vx *= 0.9;
        d.spin *= 0.8;
      } else d.vy += GRAVITY * dt;
      d.x += d.vx * dt;
      d.y += d.vy * dt;
      d.angle += d.spin * dt;
      // Nothing lies under the ground line, not even a piece thrown from a buried body.
      if (d.y >= gy) d.y = gy;
      if (d.y >= gy && d.vy >= 0) {
        if (!d.bounced) {
          d.bounced = true;
          d.vy *= -0.35;
          d.vx *= 0.5;
          d.spin *= 0.4;
          if (typeof KZ.pushFx === 'function')
            for (let k = 0; k < 3; k++)
              KZ.pushFx('smoke', d.x, gy, rnd(-40, 40), rnd(-50, -15), rnd(0.5, 0.8), rnd(6, 10));
        } else {
          d.rest = true;
          d.vy = 0;
        }
      }
      debris[j++] = d;
    }
    debris.length = j;
  };

  // A vector piece tumbling: its shape in its own frame, fading out at the end of its life.
  function drawVecDebris(c, d) {
    c.save();
    c.globalAlpha *= Math.min(1, (LIFE - d.t) * 1.5);
    c.translate(d.x, d.y);
    c.rotate(d.angle);
    c.scale(d.mirrored ? -d.scale : d.scale, d.scale);
    LOOK.flash = 0;
    LOOK.dark = !!d.dark;
    LOOK.rage = 0;
    d.part.vec(c, d.arg, LOOK);
    c.restore();
  }

  P.drawDebris = function (c) {
    c = c || KZ.ctx;
    if (!c || !debris.length) return;
    for (const d of debris) {
      const im = typeof d.part.img === 'string' ? KZ.img[d.part.img] : d.part.img;
      if (!loaded(im)) {
        if (typeof d.part.vec === 'function') drawVecDebris(c, d);
        continue;
      }
      const s = (d.part.s === undefined ? 1 : d.part.s) * d.scale;
      const a = d.part.a;
      const w = a ? a[2] : im.width || im.naturalWidth,
        h = a ? a[3] : im.height || im.naturalHeight;
      c.save();
      c.globalAlpha *= Math.min(1, (LIFE - d.t) * 1.5);
      c.translate(d.x, d.y);
      c.rotate(d.angle);
      c.scale(d.mirrored ? -s : s, s);
      const x = -d.part.piv[0],
        y = -d.part.piv[1];
      if (a) c.drawImage(im, a[0], a[1], w, h, x, y, w, h);
      else c.drawImage(im, x, y, w, h);
      if (d.dark && !a) {
        const v = P.variant(im, 'dark');
        if (v) c.drawImage(v, x, y, w, h);
      }
      c.restore();
    }
  };

  // ---------------------------------------------------------------- path trails
  const TRAIL_MAX = 900;
  P.trail = () => ({ pts: [], len: 0 });
  /** Records the head at (x, y): a new point once it moved 2 px, else the newest one moves. */
  P.trailPush = function (T, x, y) {
    const p = T.pts;
    if (!p.length) {
      p.push({ x, y, s: 0 });
      T.len = 0;
      return T;
    }
    const h = p[0];
    const d = Math.hypot(x - h.x, y - h.y);
    if (d >= 2) {
      const n = p.length >= TRAIL_MAX ? p.pop() : { x: 0, y: 0, s: 0 };
      n.x = x;
      n.y = y;
      n.s = h.s + d;
      p.unshift(n);
    } else {
      h.x = x;
      h.y = y;
      if (p.length > 1) h.s = p[1].s + Math.hypot(x - p[1].x, y - p[1].y);
    }
    T.len = p[0].s - p[p.length - 1].s;
    return T;
  };
  /** The point `back` px of path behind the head, with the direction toward the head there. */
  P.trailAt = function (T, back) {
    const p = T.pts;
    if (!p.length) return { x: 0, y: 0, a: 0 };
    const s = p[0].s - Math.max(0, back);
    for (let i = 1; i < p.length; i++) {
      const b = p[i];
      if (b.s <= s) {
        const a = p[i - 1];
        const u = a.s > b.s ? (s - b.s) / (a.s - b.s) : 0;
        return { x: b.x + (a.x - b.x) * u, y: b.y + (a.y - b.y) * u, a: Math.atan2(a.y - b.y, a.x - b.x) };
      }
    }
    const l = p[p.length - 1],
      m = p.length > 1 ? p[p.length - 2] : l;
    return { x: l.x, y: l.y, a: Math.atan2(m.y - l.y, m.x - l.x) };
  };

  // ---------------------------------------------------------------- in the game
  KZ.wrap(
    'updateFx',
    'puppet',
    (prev) =>
      function (dt) {
        const r = prev.apply(this, arguments);
        P.updateDebris(dt);
        return r;
      },
  );
  KZ.wrap(
    'drawEnemies',
    'puppet',
    (prev) =>
      function () {
        const r = prev.apply(this, arguments);
        P.drawDebris(KZ.ctx);
        return r;
      },
  );
})();
