// rig: spring rigs. A creature whose sprite has rig data (window.KZ_RIGS, the skeleton data
// script; its pieces are cut out of the atlas image rig/<sprite>) is drawn as a body plus
// limb chains of one to three segments, each segment a damped spring chasing a target angle
// given by its limb's kind (legs walk, tails whip, arms aim at the ship…): motion with
// weight, overshoot and follow-through. At most 24 segments per creature, simulated once per
// frame however many times the creature is drawn (glow layer, tints).
//
// Rig data by sprite name: { W, H, manual, parts: [{ k, a: [x, y, w, h] (atlas), o: [x, y]
// (corner in sprite space), limb, seg, n, p: [x, y] (joint), dir: [dx, dy], len, front, prm:
// { amp, speed, open }, parent: [limb, seg], id }], pts: { name: [limb, seg, x, y] } }
// (limb -1: the body). Sprite space is the atlas's own pixels.
//
// Page switches: norig=1 draws every creature flat; bones=1 draws the bones and joints of
// every rig and puppet over it.
//
// Publishes: KZ.rigDraw(e, cx, cy, width, o), KZ.rigDrawBoss(boss, sprite, cx, cy, width,
// tints), KZ.rigInfo(e), KZ.hasRig(e), KZ.rigPoint(e, name), KZ.rigBreak(e, o),
// KZ.rigBones, KZ.RIG_SPRITES, KZ.RIG_KINDS.
// Wraps: KZ.killEnemy (parse: a rigged creature breaks into its own pieces).
(function () {
  'use strict';
  const KZ = window.KZ;
  const MAX_SEG = 24;
  const TAU = Math.PI * 2;
  const params = KZ.params || new URLSearchParams('');
  const NORIG = params.get('norig') === '1';
  const BONES = params.get('bones') === '1';

  // [stiffness, damping, maximum bend per segment]
  const KINDS = Object.freeze({
    leg: [230, 22, 0.9],
    dangle: [42, 4.2, 0.8],
    tail: [70, 5.5, 0.7],
    antenna: [95, 3.6, 0.55],
    wing: [420, 30, 0.9],
    arm: [170, 15, 0.95],
    head: [110, 11, 0.35],
    jaw: [300, 20, 0.7],
    swing: [80, 8, 0.9],
    turret: [150, 14, 0.6],
  });
  KZ.RIG_KINDS = KINDS;
  // Hand corrections: a limb's kind forced for a named sprite ({ sprite: { limb: kind } }).
  const FORCE = {};

  const rigs = () => window.KZ_RIGS || {};
  const loaded = (im) => !!(im && (im.width || im.naturalWidth));
  const clamp = (v, lo, hi) => (v < lo ? lo : v > hi ? hi : v);
  const sign = (v) => (v > 0 ? 1 : v < 0 ? -1 : 0);
  const spriteOf = (e) => (e && e.d && e.d.sprite) || null;

  /** The atlas keys to preload: rig/<sprite> for every sprite with rig data. */
  KZ.RIG_SPRITES = Object.keys(rigs()).map((n) => 'rig/' + n);

  // ---------------------------------------------------------------- preparing a rig
  const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
  const pair = (v) => Array.isArray(v) && v.length === 2 && v.every(isNum);
  /** Checks one table entry; returns a message for the first fault, or ''. */
  function fault(R) {
    if (!R || typeof R !== 'object') return 'not an object';
    if (!(R.W > 0) || !(R.H > 0)) return 'W and H must be positive';
    if (!Array.isArray(R.parts) || !R.parts.length) return 'no parts';
    for (const [i, p] of R.parts.entries()) {
      if (!p || typeof p.k !== 'string') return `part ${i}: no kind`;
      if (!Array.isArray(p.a) || p.a.length !== 4 || !p.a.every(isNum)) return `part ${i}: a must be [x, y, w, h]`;
      if (!pair(p.o)) return `part ${i}: o must be [x, y]`;
      if (p.k !== 'body' && (!pair(p.p) || !isNum(p.limb) || !isNum(p.seg)))
        return `part ${i}: a limb piece needs limb, seg and its joint p`;
    }
    return '';
  }

  const prepared = new Map();
  const bad = new Set();
  /** The prepared rig of a sprite for a catalogue card (walker / flyer), or null. */
  const byCard = new WeakMap(); // card → { name, P }: no key string made per frame
  function prepare(name, card) {
    if (card && typeof card === 'object') {
      const hit = byCard.get(card);
      if (hit && hit.name === name && hit.rigs === rigs() && hit.pose === card.pose && hit.ground === card.ground)
        return hit.P;
      const P = prepareFor(name, card);
      byCard.set(card, { name, P, rigs: rigs(), pose: card.pose, ground: card.ground });
      return P;
    }
    return prepareFor(name, {});
  }
  function prepareFor(name, card) {
    const R = rigs()[name];
    if (!R) return null;
    const key = name + '|' + (card.pose || '') + '|' + (card.ground ? 1 : 0);
    const hit = prepared.get(key);
    if (hit !== undefined) return hit;
    const why = fault(R);
    if (why) {
      if (!bad.has(name)) {
        bad.add(name);
        console.warn(`rig ${name}: ${why}; drawn flat`);
      }
      prepared.set(key, null);
      return null;
    }
    const pose = card.pose || '';
    const walker = !!card.ground || pose === 'walk' || pose === 'robot' || pose === 'hop';
    const flyer = !card.ground && (pose === 'flap' || pose === 'buzz' || pose === 'hover');
    const body = R.parts.filter((p) => p.k === 'body');
    const byLimb = new Map();
    for (const p of R.parts) {
      if (p.k === 'body') continue;
      if (!byLimb.has(p.limb)) byLimb.set(p.limb, []);
      byLimb.get(p.limb).push(p);
    }
    const big = Math.max(R.W, R.H);
    const chains = [];
    for (const [limb, segs] of [...byLimb.entries()].sort((a, b) => a[0] - b[0])) {
      segs.sort((a, b) => a.seg - b.seg);
      const first = segs[0];
      let kind;
      if (R.manual) kind = KINDS[first.k] ? first.k : 'swing';
      else if (first.k === 'down') kind = walker ? 'leg' : 'dangle';
      else if (first.k === 'front') kind = 'arm';
      else if (first.k === 'back') kind = 'tail';
      else {
        const len = segs.reduce((s, p) => s + (p.len || 0), 0);
        kind = flyer && len > 0.26 * big ? 'wing' : 'antenna';
      }
      if (FORCE[name] && FORCE[name][limb] && KINDS[FORCE[name][limb]]) kind = FORCE[name][limb];
      const prm = (R.manual && first.prm) || {};
      const dir = pair(first.dir) ? first.dir : [1, 0];
      chains.push({
        limb,
        kind,
        segs,
        n: segs.length,
        front: R.manual ? !!first.front : kind === 'arm',
        parent: R.manual && pair(first.parent) ? first.parent : null,
        amp: isNum(prm.amp) ? prm.amp : null,
        speed: isNum(prm.speed) ? prm.speed : 1,
        open: isNum(prm.open) ? prm.open : null,
        sdx: sign(dir[0]),
        sdy: sign(dir[1]),
        dir,
        base: -1,
        phase: 0,
        kids: [],
      });
    }
    // Legs, front (left) to back, alternate in pairs; the others spread their phases.
    const legs = chains.filter((c) => c.kind === 'leg').sort((a, b) => a.segs[0].p[0] - b.segs[0].p[0]);
    legs.forEach((c, i) => (c.phase = (i % 2) * Math.PI + Math.floor(i / 2) * 0.7));
    chains.filter((c) => c.kind !== 'leg').forEach((c, i) => (c.phase = i * 1.37));
    // Springs: at most 24 segments, in limb order; a chain past the cap stays at rest.
    let slot = 0;
    for (const c of chains) {
      if (slot + c.n > MAX_SEG) continue;
      c.base = slot;
      slot += c.n;
    }
    const top = [];
    for (const c of chains) {
      const par = c.parent && chains.find((x) => x.limb === c.parent[0]);
      if (par && par !== c && c.parent[1] < par.n) par.kids.push(c);
      else {
        c.parent = null;
        top.push(c);
      }
    }
    const P = {
      name,
      R,
      W: R.W,
      H: R.H,
      body,
      chains,
      segments: slot,
      back: top.filter((c) => !c.front),
      fore: top.filter((c) => c.front),
      hop: pose === 'hop',
      buzz: pose === 'buzz',
      flap: pose === 'flap',
      manual: !!R.manual,
    };
    prepared.set(key, P);
    return P;
  }

  const atlasOf = (P) => {
    const im = KZ.img['rig/' + P.name];
    return loaded(im) ? im : null;
  };
  /** Whether the creature has rig data whose atlas is loaded (and rigs are on). */
  KZ.hasRig = function (e) {
    if (NORIG) return false;
    const P = prepare(spriteOf(e), e && e.d);
    return !!(P && atlasOf(P));
  };
  /** [[kind, limbs, segments], …] of the creature's rig (empty without one). */
  KZ.rigInfo = function (e) {
    const P = prepare(spriteOf(e), e && e.d);
    if (!P) return [];
    const by = {};
    for (const c of P.chains) {
      const r = by[c.kind] || (by[c.kind] = [c.kind, 0, 0]);
      r[1]++;
      r[2] += c.n;
    }
    return Object.values(by);
  };

  // ---------------------------------------------------------------- one simulation step
  const rnd = (a, b) => a + Math.random() * (b - a);
  function stateOf(e) {
    let s = e.rg;
    if (!s) {
      s = e.rg = {
        a: new Float32Array(MAX_SEG),
        v: new Float32Array(MAX_SEG),
        g: rnd(0, TAU),
        flash: 0,
        frame: -1,
        rec: 0,
        lx: NaN,
        ly: NaN,
        svx: 0,
        svy: 0,
        // the placement of the last drawing, for points and the break-up
        px: 0,
        py: 0,
        k: 1,
        rot: 0,
        sx: 1,
        sy: 1,
        drawn: false,
        name: '',
      };
    }
    return s;
  }
  // The game clock (frozen by KZ.fixedT for captures): one simulation step per clock value.
  const clockNow = () => (isNum(KZ.fixedT) ? KZ.fixedT : KZ.G && isNum(KZ.G.clock) ? KZ.G.clock : 0);

  // The aim angle: the turn bringing the piece's rest direction onto the ship, or null.
  function aimAt(seg, P, S, wx, wy) {
    if (typeof KZ.nearestShip !== 'function') return null;
    const ship = KZ.nearestShip(wx, wy);
    if (!ship || ship.dead) return null;
    const jx = wx + (seg.p[0] - P.W / 2) * S.k * S.sx,
      jy = wy + (seg.p[1] - P.H / 2) * S.k * S.sy;
    if (!(ship.x < jx + 40)) return null;
    const d = seg.dir && pair(seg.dir) ? seg.dir : [-1, 0];
    let a = Math.atan2(ship.y - jy, ship.x - jx) - Math.atan2(d[1], d[0]);
    a = Math.atan2(Math.sin(a), Math.cos(a));
    return a;
  }

  function step(e, P, S, dt, wx, wy) {
    const L = e.L || {};
    // Without the secondary-animation layer the rig smooths the creature's velocity itself.
    if (isNum(L.svx)) {
      S.svx = L.svx;
      S.svy = L.svy || 0;
    } else if (dt > 0 && isNum(S.lx)) {
      const r = 1 - Math.exp(-9 * dt);
      S.svx += (clamp((e.x - S.lx) / dt, -900, 900) - S.svx) * r;
      S.svy += (clamp((e.y - S.ly) / dt, -900, 900) - S.svy) * r;
    }
    S.lx = e.x;
    S.ly = e.y;
    const svx = S.svx,
      svy = S.svy;
    const kick = clamp(L.kick || 0, 0, 1),
      ant = L.ant || 0,
      roar = L.roar || 0,
      bite = e.bite || 0;
    const k2 = kick * kick;
    S.g += dt * (3.2 + Math.abs(svx) / 22);
    const fl = e.flash || 0;
    const hit = fl - S.flash > 0.2;
    S.flash = fl;
    const T0 = (e.t || 0) + (e.ph || 0);
    let aim = null,
      aimDone = false;
    for (const c of P.chains) {
      if (c.base < 0) continue;
      const [stiff, damp, bend] = KINDS[c.kind];
      const t = T0 + c.phase,
        sp = c.speed,
        A = c.amp;
      for (let j = 0; j < c.n; j++) {
        let tg = 0;
        switch (c.kind) {
          case 'leg': {
            const hopAir = P.hop && ((e.t || 0) % (1 / 1.3)) * 1.3 < 0.45;
            if (e.air || hopAir) tg = j > 0 ? -0.6 : 0.35;
            else {
              const a = A === null ? 0.42 : A;
              tg = j === 0 ? Math.sin(S.g + c.phase) * a : -Math.max(0, Math.sin(S.g + c.phase + 1.3)) * a * 1.4;
            }
            break;
          }
          case 'dangle':
            tg =
              Math.sin(2.3 * sp * t - 0.9 * j + c.phase) * (A === null ? 0.2 : A) +
              clamp(0.0011 * svx, -0.45, 0.45) * (1 + 0.5 * j) -
              clamp(0.0006 * svy, -0.3, 0.3) * c.sdx;
            break;
          case 'tail':
            tg =
              Math.sin(3.1 * sp * t - 1.15 * j + c.phase) * (A === null ? 0.24 : A) -
              clamp(0.001 * svy, -0.4, 0.4) * c.sdx +
              c.sdy * k2 * (j === 0 ? 0.6 : 0.35);
            break;
          case 'antenna':
            tg = Math.sin(2.4 * sp * t + c.phase) * (A === null ? 0.08 : A) - clamp(0.0009 * svx, -0.4, 0.4) * -c.sdy;
            break;
          case 'wing': {
            const f = A !== null ? 2.2 * sp : P.buzz ? 30 : P.flap ? 14 : 5;
            const amp = A !== null ? A : P.buzz ? 0.3 : P.flap ? 0.55 : 0.2;
            tg = Math.sin(t * f - 0.9 * j + c.phase) * amp * (j > 0 ? 0.7 : 1);
            break;
          }
          case 'arm':
            if (j === 0) {
              const a = aimAt(c.segs[0], P, S, wx, wy);
              tg = a !== null ? clamp(a, -0.75, 0.75) : Math.sin(1.6 * t + c.phase) * 0.12;
              tg += -0.1 * ant * c.sdx + k2 * 0.5 * -c.sdx;
            } else tg = Math.sin(5 * t + c.phase) * 0.18 + 0.25 * kick;
            break;
          case 'head': {
            const a0 = A === null ? 0.06 : A;
            if (!aimDone) {
              aim = aimAt(c.segs[0], P, S, wx, wy);
              aimDone = true;
            }
            tg =
              0.6 * (aim === null ? 0 : clamp(aim, -2.2 * a0, 2.2 * a0)) +
              Math.sin(1.3 * t + c.phase) * 0.6 * a0 +
              (0.8 * k2 + roar) * 2 * a0 * -c.sdx;
            break;
          }
          case 'jaw': {
            const open =
              (c.open !== null ? c.open : j === 0 ? 0.35 : 0.4) * (c.segs[j].dir && c.segs[j].dir[0] < 0 ? -1 : 1);
            tg = open * Math.max(kick, roar, bite, 0.12 + 0.1 * Math.sin(3.4 * t));
            break;
          }
          case 'swing': {
            const a0 = A === null ? 0.15 : A;
            tg =
              Math.sin(1.5 * sp * t + c.phase - 0.7 * j) * a0 * (j > 0 ? 0.8 : 1) + k2 * 2.2 * a0 * (j > 0 ? 0.6 : 1);
            break;
          }
          case 'turret': {
            const a0 = A === null ? 0.06 : A;
            const a = aimAt(c.segs[0], P, S, wx, wy);
            tg = (a !== null ? clamp(a, -5 * a0, 5 * a0) : Math.sin(0.9 * t + c.phase) * a0) - 0.15 * k2;
            break;
          }
          default:
            break;
        }
        const i = c.base + j;
        let v = S.v[i] + (stiff * (tg - S.a[i]) - damp * S.v[i]) * dt;
        if (hit) {
          const soft = c.kind === 'leg' || c.kind === 'wing' || c.kind === 'jaw' ? 0.35 : 1;
          v += (rnd(-5, 5) / (1 + j)) * soft * (P.manual ? 0.4 : 1);
        }
        v = clamp(v, -30, 30);
        S.v[i] = v;
        S.a[i] = clamp(S.a[i] + v * dt, -bend, bend);
      }
    }
    S.rec = k2;
  }

  /** Steps the creature's springs once for this clock value. */
  function simulate(e, P, S, wx, wy) {
    const now = clockNow();
    if (S.frame === now && S.name === P.name) return;
    const dt = S.frame < 0 || S.name !== P.name ? 0 : clamp(now - S.frame, 0, 0.05);
    if (S.name !== P.name) {
      S.a.fill(0);
      S.v.fill(0);
      S.name = P.name;
    }
    S.frame = now;
    step(e, P, S, dt, wx, wy);
  }

  // ---------------------------------------------------------------- drawing
  const tinted = new Map();
  function tintAtlas(im, colour) {
    let by = tinted.get(im);
    if (!by) tinted.set(im, (by = new Map()));
    let cv = by.get(colour);
    if (!cv) {
      if (KZ.fluid && typeof KZ.fluid.tintOf === 'function') cv = KZ.fluid.tintOf(im, colour);
      else {
        cv = document.createElement('canvas');
        cv.width = im.width || im.naturalWidth;
        cv.height = im.height || im.naturalHeight;
        const g = cv.getContext('2d');
        g.drawImage(im, 0, 0);
        g.globalCompositeOperation = 'source-in';
        g.fillStyle = colour;
        g.fillRect(0, 0, cv.width, cv.height);
      }
      by.set(colour, cv);
    }
    return cv;
  }

  function piece(c, im, p) {
    const a = p.a;
    c.drawImage(im, a[0], a[1], a[2], a[3], p.o[0], p.o[1], a[2], a[3]);
  }

  // The main pass draws from pieces cut out of the atlas once: each limb piece its own small
  // canvas, the body pieces merged into one (one drawImage for the whole body). Drawing a
  // small whole canvas is cheaper than a sub-rectangle of the big atlas. Tint and glow passes
  // (short and rare) keep drawing from their atlases.
  const cuts = new WeakMap(); // atlas → Map(prepared rig → cut)
  const CUT = params.get('rigcut') !== '0';
  function canvasOf(w, h) {
    if (typeof document === 'undefined' || !document.createElement) return null;
    const cv = document.createElement('canvas');
    cv.width = Math.max(1, Math.ceil(w));
    cv.height = Math.max(1, Math.ceil(h));
    const g = cv.getContext && cv.getContext('2d');
    return g ? [cv, g] : null;
  }
  function cutOf(im, P) {
    if (!CUT) return null;
    let by = cuts.get(im);
    if (!by) cuts.set(im, (by = new Map()));
    let cut = by.get(P);
    if (cut !== undefined) return cut;
    cut = null;
    try {
      let x0 = Infinity,
        y0 = Infinity,
        x1 = -Infinity,
        y1 = -Infinity;
      for (const p of P.body) {
        x0 = Math.min(x0, p.o[0]);
        y0 = Math.min(y0, p.o[1]);
        x1 = Math.max(x1, p.o[0] + p.a[2]);
        y1 = Math.max(y1, p.o[1] + p.a[3]);
      }
      const segs = new Map();
      let ok = true;
      for (const ch of P.chains)
        for (const p of ch.segs) {
          const made = canvasOf(p.a[2], p.a[3]);
          if (!made) ok = false;
          else {
            made[1].drawImage(im, p.a[0], p.a[1], p.a[2], p.a[3], 0, 0, p.a[2], p.a[3]);
            segs.set(p, made[0]);
          }
        }
      let body = null;
      if (P.body.length && ok) {
        const made = canvasOf(x1 - x0, y1 - y0);
        if (!made) ok = false;
        else {
          for (const p of P.body)
            made[1].drawImage(im, p.a[0], p.a[1], p.a[2], p.a[3], p.o[0] - x0, p.o[1] - y0, p.a[2], p.a[3]);
          body = { cv: made[0], x: x0, y: y0 };
        }
      }
      if (ok) cut = { segs, body };
    } catch (err) {
      console.warn(`rig ${P.name}: pieces not cut (${err.message}); drawn from the atlas`);
    }
    by.set(P, cut);
    return cut;
  }
  function cutPiece(c, im, p, cut) {
    const cv = cut && cut.segs.get(p);
    if (cv) c.drawImage(cv, p.o[0], p.o[1]);
    else piece(c, im, p);
  }
  // A chain, segment by segment in nested frames (the joint of segment j is in sprite space;
  // the frame of segment j is the parent frame translated to that joint and turned).
  function drawChain(c, im, P, S, ch, bones, cut) {
    c.save();
    let px = 0,
      py = 0;
    for (let j = 0; j < ch.n; j++) {
      const p = ch.segs[j];
      c.translate(p.p[0] - px, p.p[1] - py);
      px = p.p[0];
      py = p.p[1];
      const ang = ch.base >= 0 ? S.a[ch.base + j] : 0;
      if (j === 0 && S.rec > 0 && (ch.kind === 'arm' || ch.kind === 'turret')) {
        const d = pair(p.dir) ? p.dir : [1, 0];
        c.translate(-d[0] * S.rec * 9, -d[1] * S.rec * 9);
      }
      c.rotate(ang);
      c.translate(-px, -py);
      cutPiece(c, im, p, cut);
      for (const kid of ch.kids) if (kid.parent[1] === j) drawChain(c, im, P, S, kid, bones, cut);
      if (bones) boneMark(c, p);
      c.translate(px, py);
    }
    c.restore();
  }
  function pass(c, im, P, S, bones, cut) {
    for (const ch of P.back) drawChain(c, im, P, S, ch, bones, cut);
    if (cut && cut.body) c.drawImage(cut.body.cv, cut.body.x, cut.body.y);
    else for (const p of P.body) piece(c, im, p);
    for (const ch of P.fore) drawChain(c, im, P, S, ch, bones, cut);
  }

  // The x-ray: the rectangle of each piece, its joint and its rest direction.
  function boneMark(c, p) {
    c.save();
    c.lineWidth = 1.5;
    c.strokeStyle = 'rgba(125,255,90,0.9)';
    c.beginPath();
    const d = pair(p.dir) ? p.dir : [1, 0],
      len = p.len || 10;
    c.moveTo(p.p[0], p.p[1]);
    c.lineTo(p.p[0] + d[0] * len, p.p[1] + d[1] * len);
    c.stroke();
    c.fillStyle = '#ffe14a';
    c.beginPath();
    c.arc(p.p[0], p.p[1], 3, 0, TAU);
    c.fill();
    c.restore();
  }
  const rigBones = (KZ.rigBones = {
    on: BONES,
    puppet(c, spec, W) {
      const C = KZ.puppet && KZ.puppet.compile(spec);
      if (!C) return;
      c.save();
      c.lineWidth = 2;
      c.strokeStyle = 'rgba(125,255,90,0.9)';
      c.fillStyle = '#ffe14a';
      for (const b of C.order) {
        const M = W[b.id];
        if (!M) continue;
        if (b.parent && W[b.parent]) {
          const q = W[b.parent];
          c.beginPath();
          c.moveTo(q[4], q[5]);
          c.lineTo(M[4], M[5]);
          c.stroke();
        }
        c.beginPath();
        c.arc(M[4], M[5], 3.5, 0, TAU);
        c.fill();
      }
      c.restore();
    },
  });

  /**
   * Draws the creature through its rig at (cx, cy), `width` wide (options rot, sx, sy, alpha,
   * tints = [[colour, alpha], …], wx, wy = the world position used for aiming, glow = the
   * opacity of the emissive layer rig/<sprite>_glow, added over it). False when the creature
   * has no rig or its atlas is missing: the caller then draws it flat.
   */
  KZ.rigDraw = function (e, cx, cy, width, o) {
    if (NORIG || !e) return false;
    const P = prepare(spriteOf(e), e.d);
    if (!P) return false;
    const im = atlasOf(P);
    if (!im) return false;
    o = o || {};
    const S = stateOf(e);
    const k = (width > 0 ? width : e.w || P.W) / P.W;
    S.k = k;
    S.rot = o.rot || 0;
    S.sx = o.sx === undefined ? 1 : o.sx;
    S.sy = o.sy === undefined ? 1 : o.sy;
    S.px = o.wx === undefined ? cx : o.wx;
    S.py = o.wy === undefined ? cy : o.wy;
    S.drawn = true;
    simulate(e, P, S, S.px, S.py);
    const c = KZ.ctx;
    c.save();
    c.globalAlpha *= o.alpha === undefined ? 1 : clamp(o.alpha, 0, 1);
    c.translate(cx, cy);
    if (S.rot) c.rotate(S.rot);
    c.scale(S.sx * k, S.sy * k);
    c.translate(-P.W / 2, -P.H / 2);
    pass(c, im, P, S, false, cutOf(im, P));
    const a0 = c.globalAlpha;
    if (o.tints)
      for (const t of o.tints) {
        if (!t || !(t[1] > 0.004)) continue;
        c.globalAlpha = a0 * Math.min(1, t[1]);
        pass(c, tintAtlas(im, t[0]), P, S, false);
      }
    if (o.glow > 0) {
      const gl = KZ.img['rig/' + P.name + '_glow'];
      if (loaded(gl)) {
        const op = c.globalCompositeOperation;
        c.globalCompositeOperation = 'lighter';
        for (let a = Math.min(1.9, o.glow); a > 0.02; a -= 1) {
          c.globalAlpha = a0 * Math.min(1, a);
          pass(c, gl, P, S, false);
        }
        c.globalCompositeOperation = op;
      }
    }
    c.globalAlpha = a0;
    if (rigBones.on) pass(c, im, P, S, true);
    c.restore();
    return true;
  };

  // ---------------------------------------------------------------- points and pieces
  // The world matrix of a chain segment as last drawn (sprite space → world).
  function placement(S, P) {
    const cs = Math.cos(S.rot),
      sn = Math.sin(S.rot);
    const a = cs * S.sx * S.k,
      b = sn * S.sx * S.k,
      c = -sn * S.sy * S.k,
      d = cs * S.sy * S.k;
    return [a, b, c, d, S.px - a * (P.W / 2) - c * (P.H / 2), S.py - b * (P.W / 2) - d * (P.H / 2)];
  }
  // The same nesting as drawChain: T(p0) R(a0) T(p1 − p0) R(a1) … T(−pj), inside the
  // parent segment's frame for a chain that rides on another.
  function segMatrix(P, S, ch, j, M) {
    const mul = KZ.puppet.mul;
    if (ch.parent) {
      const par = P.chains.find((x) => x.limb === ch.parent[0]);
      if (par && par !== ch) M = segMatrix(P, S, par, ch.parent[1], M);
    }
    let px = 0,
      py = 0;
    for (let i = 0; i <= j; i++) {
      const p = ch.segs[i];
      let tx = p.p[0] - px,
        ty = p.p[1] - py;
      if (i === 0 && S.rec > 0 && (ch.kind === 'arm' || ch.kind === 'turret')) {
        const d = pair(p.dir) ? p.dir : [1, 0];
        tx -= d[0] * S.rec * 9;
        ty -= d[1] * S.rec * 9;
      }
      const ang = ch.base >= 0 ? S.a[ch.base + i] : 0;
      const cs = Math.cos(ang),
        sn = Math.sin(ang);
      M = mul(M, [cs, sn, -sn, cs, tx, ty]);
      px = p.p[0];
      py = p.p[1];
    }
    return mul(M, [1, 0, 0, 1, -px, -py]);
  }
  /** A named point of the rig (muzzle, eyes, soles) in world space as last drawn, or null. */
  KZ.rigPoint = function (e, name) {
    if (NORIG || !e || !e.rg || !e.rg.drawn || !KZ.puppet) return null;
    const P = prepare(spriteOf(e), e.d);
    const pt = P && P.R.pts && P.R.pts[name];
    if (!pt) return null;
    let M = placement(e.rg, P);
    const ch = pt[0] >= 0 ? P.chains.find((c) => c.limb === pt[0]) : null;
    if (ch) M = segMatrix(P, e.rg, ch, Math.min(pt[1], ch.n - 1), M);
    return KZ.puppet.apply(M, pt[2], pt[3]);
  };

  /**
   * Breaks a creature drawn through its rig into its pieces (body and every segment, each
   * from where it was last drawn): they tumble as the puppets' debris. Options: speed (the
   * burst speed factor, 1). Returns how many pieces flew.
   */
  KZ.rigBreak = function (e, o) {
    if (NORIG || !e || !e.rg || !e.rg.drawn || !KZ.puppet || !KZ.puppet.addDebris) return 0;
    const P = prepare(spriteOf(e), e.d);
    const im = P && atlasOf(P);
    if (!im) return 0;
    o = o || {};
    const S = e.rg;
    const speed = o.speed === undefined ? 1 : o.speed;
    const base = placement(S, P);
    const mirrored = S.sx * S.sy < 0;
    const list = [];
    for (const p of P.body) list.push([p, base]);
    const add = (ch) => {
      for (let j = 0; j < ch.n; j++) list.push([ch.segs[j], segMatrix(P, S, ch, j, base)]);
    };
    P.chains.forEach(add);
    let n = 0;
    for (const [p, M] of list) {
      const ctr = KZ.puppet.apply(M, p.o[0] + p.a[2] / 2, p.o[1] + p.a[3] / 2);
      let ux = ctr.x - S.px,
        uy = ctr.y - S.py;
      const l = Math.hypot(ux, uy);
      if (l > 1e-6) {
        ux /= l;
        uy /= l;
      } else {
        ux = 0;
        uy = -1;
      }
      const ok = KZ.puppet.addDebris({
        part: { img: im, a: p.a, piv: [p.a[2] / 2, p.a[3] / 2], s: 1 },
        scale: S.k,
        x: ctr.x,
        y: ctr.y,
        angle: mirrored ? Math.atan2(-M[1], -M[0]) : Math.atan2(M[1], M[0]),
        mirrored,
        vx: (ux * rnd(120, 320) + 0.5 * (S.svx || 0)) * speed,
        vy: (uy * rnd(60, 200) - rnd(260, 520) + 0.25 * (S.svy || 0)) * speed,
        spin: rnd(-7, 7),
        t: 0,
        dark: false,
        bounced: false,
      });
      if (ok) n++;
    }
    S.drawn = false;
    return n;
  };

  KZ.wrap(
    'killEnemy',
    'rig',
    (prev) =>
      function (e) {
        const was = !!(e && e.dead);
        const r = prev.apply(this, arguments);
        if (!was && e && e.dead) KZ.rigBreak(e);
        return r;
      },
  );

  // ---------------------------------------------------------------- bosses on rigs
  const proxies = new WeakMap();
  /** A boss drawn through the rig of `sprite`, its springs driven by a proxy of its state. */
  KZ.rigDrawBoss = function (boss, sprite, cx, cy, width, tints) {
    if (NORIG || !boss || !rigs()[sprite]) return false;
    let q = proxies.get(boss);
    const G = KZ.G || {};
    const now = clockNow();
    if (!q) {
      q = {
        d: { sprite, pose: boss.ground ? 'walk' : 'hover', ground: !!boss.ground },
        x: boss.x,
        y: boss.y,
        w: width,
        t: 0,
        ph: rnd(0, TAU),
        flash: 0,
        air: false,
        bite: 0,
        L: { svx: 0, svy: 0, kick: 0, ant: 0, roar: 0 },
        last: now,
        lx: boss.x,
        ly: boss.y,
        shots: G.eb ? G.eb.length : 0,
      };
      proxies.set(boss, q);
    }
    q.d.sprite = sprite;
    const dt = clamp(now - q.last, 0, 0.05);
    if (dt > 0) {
      q.last = now;
      q.t += dt;
      const r = 1 - Math.exp(-9 * dt);
      q.L.svx += (clamp((boss.x - q.lx) / dt, -900, 900) - q.L.svx) * r;
      q.L.svy += (clamp((boss.y - q.ly) / dt, -900, 900) - q.L.svy) * r;
      q.lx = boss.x;
      q.ly = boss.y;
      const shots = G.eb ? G.eb.length : 0;
      if (shots > q.shots && !boss.entering) q.L.kick = 1;
      else q.L.kick = Math.max(0, q.L.kick - 2.4 * dt);
      q.shots = shots;
      const roar = KZ.music && isNum(KZ.music.roar) ? KZ.music.roar : 0;
      q.L.roar = clamp(roar, 0, 1);
      q.bite = boss.mode === 'bite' ? 1 : 0;
    }
    q.x = boss.x;
    q.y = boss.y;
    q.flash = boss.flash || 0;
    return KZ.rigDraw(q, cx, cy, width, { tints, wx: boss.x, wy: boss.y });
  };
})();
