// boss_sourcier, part 2 of 6: his puppet — the bone tree of the machine (a water tower on
// four legs, a crane neck of four vertebrae, a drill-head with its jaw, fork and bit, two
// back cisterns, the pump heart behind its grille, the smoke pipe and the giant drill
// boring the square), posed every frame by joint angles worked out from the fight state
// (legs by two-bone IK to their feet, the neck along its crane curve to where the fight
// puts the head), with spring follow-through on his loose parts (cisterns, pipe, fork, jaw,
// head and tank). Gameplay reads every point it needs off the solved skeleton.
//
// The puppet's parts carry the pictures of the part atlas (tank, head, cisterns) and a vector
// shape for every part: the shape stands in when a picture is missing. The shapes are set
// by the drawing part (S.SHAPES); until then a part draws nothing.
//
// Publishes: KZ.sourcier.SPEC (the puppet: bone tree and parts), .SHAPES (vector shapes by
// part name), .rig(b) (his rig record: pose angles, springs, solved matrices), .step(b, dt) (the
// springs, once per frame), .bones(b) (the solved points: body, hips, knees, feet, root,
// neck, head, mouth, fork, heart, cisA, cisB, pipe, drill — one record per boss, refilled
// in place). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const S = KZ.sourcier;
  const FL = KZ.fluid;
  const P = KZ.puppet;
  const { clamp } = KZ;

  // ---------------------------------------------------------------- the bone tree
  const LEG = [118, 112]; // thigh, shin
  const SHAPES = (S.SHAPES = {});
  // A part whose vector shape is looked up when drawn (the drawing part fills SHAPES).
  const part = (name, extra) =>
    Object.assign(
      {
        piv: [0, 0],
        s: 1,
        vec: (c, arg, look) => {
          const f = SHAPES[name];
          if (f) f(c, arg, look);
        },
      },
      extra,
    );
  // A picture part: drawn `size` px wide whatever the pixels of its picture, its pivot at the
  // fraction `at` of the picture (where its drawing's origin is).
  const pic = (name, img, size, fx, fy, h) =>
    part(name, { img, piv: [fx * size, fy * h], s: 1, fit: { size, fx, fy, w: size } });
  const parts = {
    body: pic('body', 'pp/sourcier_body', 230, 0.5, 0.5, 230),
    head: pic('head', 'pp/sourcier_head', 124, 68 / 124, 66 / 124, 124),
    cisternA: pic('cisternA', 'pp/sourcier_cistern', 78, 0.5, 0.5, 92 * (78 / 80)),
    cisternB: pic('cisternB', 'pp/sourcier_cistern', 72.8, 0.5, 0.5, 92 * (72.8 / 80)),
    thighF: part('thighF'),
    shinF: part('shinF'),
    thighB: part('thighB'),
    shinB: part('shinB'),
    thighFar: part('thighFar'),
    shinFar: part('shinFar'),
    foot: part('foot'),
    drill: part('drill'),
    pipe: part('pipe'),
    heart: part('heart'),
    grille: part('grille'),
    neck0: part('neck0'),
    neck1: part('neck1'),
    neck2: part('neck2'),
    neck3: part('neck3'),
    neck4: part('neck4'),
    vertebra: part('vertebra'),
    collar: part('collar'),
    jaw: part('jaw'),
    fork: part('fork'),
    eye: part('eye'),
    bit: part('bit'),
  };
  // `at` is given from the parent's pivot (the puppet wants it in the parent picture's pixels).
  const on = (parent, dx, dy) => {
    const pp = parent && parts[parent];
    return pp ? [pp.piv[0] + dx / pp.s, pp.piv[1] + dy / pp.s] : [dx, dy];
  };
  const bone = (id, parent, pname, dx, dy, z, extra) =>
    Object.assign({ id, parent, part: pname, at: on(parentPart[parent], dx, dy), d: [dx, dy], z }, extra);
  const parentPart = {};
  const BONES = [];
  const add = (id, parent, pname, dx, dy, z, extra) => {
    BONES.push(bone(id, parent, pname, dx, dy, z, extra));
    parentPart[id] = pname;
  };
  // The root stands on the ground under his middle.
  add('base', null, null, 0, 0, 0);
  add('body', 'base', 'body', 0, -250, 40);
  // far legs in shadow, behind everything
  add('thighFF', 'body', 'thighFar', -34, 62, 1, { dark: true });
  add('shinFF', 'thighFF', 'shinFar', LEG[0], 0, 2, { dark: true });
  add('footFF', 'shinFF', 'foot', LEG[1], 0, 3, { dark: true });
  add('thighFB', 'body', 'thighFar', 82, 62, 1, { dark: true });
  add('shinFB', 'thighFB', 'shinFar', LEG[0], 0, 2, { dark: true });
  add('footFB', 'shinFB', 'foot', LEG[1], 0, 3, { dark: true });
  add('drill', 'base', 'drill', -150, 0, 10);
  add('thighB', 'body', 'thighB', 58, 62, 20);
  add('shinB', 'thighB', 'shinB', LEG[0], 0, 21);
  add('footB', 'shinB', 'foot', LEG[1], 0, 22);
  add('pipe', 'body', 'pipe', 24, -104, 30);
  add('cisternA', 'body', 'cisternA', 98, -62, 50);
  add('cisternB', 'body', 'cisternB', 104, 16, 50);
  add('heart', 'body', 'heart', -30, 6, 60);
  add('grille', 'body', 'grille', -30, 6, 61);
  add('thighF', 'body', 'thighF', -58, 62, 70);
  add('shinF', 'thighF', 'shinF', LEG[0], 0, 71);
  add('footF', 'shinF', 'foot', LEG[1], 0, 72);
  // the crane neck: five segments from the collar to the head, stretched by the pose
  add('neck0', 'body', 'neck0', -72, -58, 80);
  for (let i = 1; i <= 4; i++) add('neck' + i, 'neck' + (i - 1), 'neck' + i, 0, 0, 80);
  add('collar', 'neck0', 'collar', 0, 0, 82);
  for (let i = 1; i <= 4; i++) add('vert' + i, 'neck' + i, 'vertebra', 0, 0, 83);
  add('head', 'neck4', 'head', 0, 0, 92);
  add('fork', 'head', 'fork', 4, -40, 90);
  add('jaw', 'head', 'jaw', 0, 0, 91);
  add('bit', 'head', 'bit', -60, 4, 93);
  add('eye', 'head', 'eye', -26, -12, 94);
  const SPEC = (S.SPEC = { parts, bones: BONES });
  P.compile(SPEC);
  // The pictures come at the atlas's own resolution: once one is loaded (or changes), its
  // scale and pivot follow its pixels, and so do the sockets of the bones it carries.
  function fit() {
    let moved = false;
    for (const k in parts) {
      const q = parts[k];
      const im = q.fit && KZ.img && KZ.img[q.img];
      const w = im ? im.width || im.naturalWidth || 0 : 0;
      if (!(w > 0) || w === q.fit.w) continue;
      const h = im.height || im.naturalHeight || w;
      q.fit.w = w;
      q.s = q.fit.size / w;
      q.piv[0] = q.fit.fx * w;
      q.piv[1] = q.fit.fy * h;
      moved = true;
    }
    if (!moved) return false;
    for (const b of BONES) {
      const at = on(parentPart[b.parent], b.d[0], b.d[1]);
      b.at[0] = at[0];
      b.at[1] = at[1];
    }
    return true;
  }
  const NECK = ['neck0', 'neck1', 'neck2', 'neck3', 'neck4'];

  // ---------------------------------------------------------------- the rig record
  const pt = () => ({ x: 0, y: 0 });
  function makeRig() {
    const pose = {};
    for (const b of BONES) pose[b.id] = 0;
    const pts = {};
    for (const k of ['body', 'hipF', 'hipB', 'kneeF', 'kneeB', 'footF', 'footB', 'root', 'head', 'mouth'])
      pts[k] = pt();
    for (const k of ['fork', 'heart', 'cisA', 'cisB', 'pipe', 'drill']) pts[k] = pt();
    pts.neck = [pt(), pt(), pt(), pt()];
    pts.aim = 0;
    return {
      pose,
      off: { body: [0, 0], neck1: [0, 0], neck2: [0, 0], neck3: [0, 0], neck4: [0, 0], head: [0, 0] },
      W: {},
      opts: { into: null, off: null },
      pts,
      curve: [pt(), pt(), pt(), pt(), pt(), pt()],
      ik: { a1: 0, a2: 0, ex: 0, ey: 0, fx: 0, fy: 0, reach: 0 },
      seg: [0, 0, 0, 0, 0],
      // follow-through: tank tilt, cistern and pipe swing, fork twitch, jaw, head turn
      tilt: FL.spring({ k: 'heavy' }),
      cisA: FL.spring({ k: 'dangle' }),
      cisB: FL.spring({ k: 'dangle' }),
      pipeS: FL.spring({ k: 'swing' }),
      forkS: FL.spring({ k: 'antenna' }),
      jawS: FL.spring({ k: 'jaw' }),
      headS: FL.spring({ k: 'head' }),
      lastBob: null,
      lastX: null,
      vb: 0,
      vx: 0,
      frame: -1,
    };
  }
  S.rig = (b) => b.rig || (b.rig = makeRig());

  // The head's place and the jaw and fork targets this frame, from the fight's pose values:
  // b.pose = { bob, lift (front foot raise), stepF, rear (neck drawn back 0..1), head {x, y}
  // or null (rest), plunge (0..1 head in the ground), sag (death 0..1) }.
  function headAt(b, root, F, out) {
    const Q = b.pose || {};
    let hx, hy;
    if (Q.head) {
      hx = Q.head.x;
      hy = Q.head.y;
    } else {
      hx = root.x - 165;
      hy = root.y - 40 + Math.sin((b.t || 0) * 1.7) * 6;
    }
    if (Q.rear) {
      hx += 70 * Q.rear;
      hy -= 50 * Q.rear;
    }
    if (Q.plunge) {
      hx += (root.x - 150 - hx) * Q.plunge;
      hy += (F + 10 - hy) * Q.plunge;
    }
    if (Q.sag) {
      hx -= 20 * Q.sag;
      hy += (F - 30 - hy) * Q.sag;
    }
    out.x = hx;
    out.y = hy;
  }

  /** The springs of his loose parts, once per frame. */
  S.step = function (b, dt) {
    const R = S.rig(b);
    const Q = b.pose || {};
    const s = b.s || {};
    dt = FL.dt(dt);
    if (!(dt > 0)) return R;
    const bob = (Q.bob || 0) + (Q.sag || 0) * 60;
    if (R.lastBob === null) R.lastBob = bob;
    if (R.lastX === null) R.lastX = b.x || 0;
    R.vb = FL.damp(R.vb, (bob - R.lastBob) / dt, 20, dt);
    R.vx = FL.damp(R.vx, ((b.x || 0) - R.lastX) / dt, 20, dt);
    R.lastBob = bob;
    R.lastX = b.x || 0;
    const sway = clamp(R.vb * 0.004 + R.vx * 0.002, -0.5, 0.5);
    R.tilt.adv(clamp(-R.vb * 0.0006 - R.vx * 0.0004, -0.07, 0.07), dt);
    R.cisA.adv(sway, dt);
    R.cisB.adv(sway * 0.8, dt);
    R.pipeS.adv(clamp(-R.vx * 0.003, -0.3, 0.3) - sway * 0.5, dt);
    R.forkS.adv(Math.sin((b.t || 0) * 40) * (s.body ? 0.2 : 0.04), dt);
    const off = s.off || {};
    R.jawS.adv(off.jaw ? 0 : Math.max(s.jaw || 0, (Q.rear || 0) > 0.5 ? 0.6 : 0), dt);
    R.headS.adv(headTurn(R), dt);
    R.frame = -1; // the pose is solved again with the springs' new angles
    return R;
  };
  // The head leans toward where the neck points, a little.
  function headTurn(R) {
    const a = R.pts.aim + Math.PI;
    return clamp(Math.atan2(Math.sin(a), Math.cos(a)) * 0.3, -0.6, 0.6);
  }

  const Wangle = (M) => Math.atan2(M[1], M[0]);
  // A leg's thigh and shin turned so that its foot lands on (fx, fy); the foot stays level.
  function leg(R, bodyA, thigh, shin, foot, fx, fy, bend) {
    const H = R.W[thigh];
    const ik = FL.ik2(R.ik, H[4], H[5], fx, fy, LEG[0], LEG[1], bend, 0);
    R.pose[thigh] = wrapA(ik.a1 - bodyA);
    R.pose[shin] = wrapA(ik.a2 - ik.a1);
    R.pose[foot] = wrapA(-ik.a2);
  }
  const wrapA = (a) => Math.atan2(Math.sin(a), Math.cos(a));
  /**
   * Poses and solves his skeleton for this frame (at most once per boss clock tick) and
   * refills the points gameplay reads; returns the rig record (R.W the matrices).
   */
  S.pose = function (b) {
    const R = S.rig(b);
    const t = b.t || 0;
    const refit = fit();
    if (!refit && R.frame === t && R.x === b.x && R.poseRef === b.pose && R.sig === sig(b)) return R;
    R.frame = t;
    R.x = b.x;
    R.poseRef = b.pose;
    R.sig = sig(b);
    const Q = b.pose || {};
    const F = S.floor();
    const x = b.x || 0;
    const pose = R.pose;
    const W = R.W;
    const o = R.opts;
    o.into = W;
    o.off = R.off;
    // the tank rides on its bob and sinks as he dies; it tilts on its spring
    R.off.body[1] = (Q.bob || 0) + (Q.sag || 0) * 60;
    pose.body = R.tilt.x;
    pose.cisternA = R.cisA.x;
    pose.cisternB = R.cisB.x;
    pose.pipe = R.pipeS.x;
    pose.fork = R.forkS.x;
    pose.jaw = -0.5 * R.jawS.x;
    // first pass: the tank and its sockets
    P.solve(SPEC, pose, x, F, o);
    const body = W.body;
    const bodyA = Wangle(body);
    // legs: each thigh and shin turned so that the foot lands where the gait puts it
    leg(R, bodyA, 'thighF', 'shinF', 'footF', x - 110 + (Q.stepF || 0), F - (Q.lift || 0), 1);
    leg(R, bodyA, 'thighB', 'shinB', 'footB', x + 92, F, -1);
    leg(R, bodyA, 'thighFF', 'shinFF', 'footFF', x - 76 + (Q.stepF || 0), F - (Q.lift || 0), 1);
    leg(R, bodyA, 'thighFB', 'shinFB', 'footFB', x + 122, F, -1);
    // the neck: a crane curve from the collar to the head, each segment one bone
    const root = R.curve[0];
    const N0 = W.neck0;
    root.x = N0[4];
    root.y = N0[5];
    const head = R.curve[5];
    headAt(b, root, F, head);
    const mx = (root.x + head.x) / 2,
      my = Math.min(root.y, head.y) - 70 * (1 - (Q.plunge || 0) * 0.6);
    for (let i = 1; i <= 4; i++) {
      const u = i / 5,
        v = 1 - u;
      R.curve[i].x = v * v * root.x + 2 * v * u * mx + u * u * head.x;
      R.curve[i].y = v * v * root.y + 2 * v * u * my + u * u * head.y;
    }
    let parentA = bodyA;
    for (let i = 0; i < 5; i++) {
      const a = R.curve[i],
        c = R.curve[i + 1];
      const dir = Math.atan2(c.y - a.y, c.x - a.x);
      R.seg[i] = Math.hypot(c.x - a.x, c.y - a.y);
      pose[NECK[i]] = wrapA(dir - parentA);
      parentA = dir;
      const child = i < 4 ? R.off[NECK[i + 1]] : R.off.head;
      child[0] = R.seg[i];
    }
    R.pts.aim = Math.atan2(head.y - R.curve[4].y, head.x - R.curve[4].x);
    pose.head = wrapA(R.headS.x - parentA);
    // second pass: the whole pose
    P.solve(SPEC, pose, x, F, o);
    fill(R, b, F);
    return R;
  };
  // What else changes the pose within one clock tick (a test or a guest may set it directly).
  function sig(b) {
    const Q = b.pose || {};
    return (
      (Q.bob || 0) +
      3 * (Q.lift || 0) +
      5 * (Q.rear || 0) +
      7 * (Q.plunge || 0) +
      11 * (Q.sag || 0) +
      13 * (Q.stepF || 0) +
      (Q.head ? 17 * Q.head.x + 19 * Q.head.y : 0)
    );
  }

  // The world place of (lx, ly) in bone id's frame, into out.
  function at(W, out, id, lx, ly) {
    const M = W[id];
    out.x = M[0] * lx + M[2] * ly + M[4];
    out.y = M[1] * lx + M[3] * ly + M[5];
  }
  function fill(R, b, F) {
    const W = R.W,
      p = R.pts;
    at(W, p.body, 'body', 0, 0);
    at(W, p.hipF, 'thighF', 0, 0);
    at(W, p.hipB, 'thighB', 0, 0);
    at(W, p.kneeF, 'shinF', 0, 0);
    at(W, p.kneeB, 'shinB', 0, 0);
    at(W, p.footF, 'footF', 0, 0);
    at(W, p.footB, 'footB', 0, 0);
    at(W, p.root, 'neck0', 0, 0);
    for (let i = 0; i < 4; i++) at(W, p.neck[i], NECK[i + 1], 0, 0);
    at(W, p.head, 'head', 0, 0);
    at(W, p.mouth, 'head', -40, 14);
    at(W, p.fork, 'fork', 0, -8);
    at(W, p.heart, 'heart', 0, 0);
    at(W, p.cisA, 'cisternA', 0, 0);
    at(W, p.cisB, 'cisternB', 0, 0);
    at(W, p.pipe, 'pipe', 0, 0);
    at(W, p.drill, 'drill', 0, 0);
    p.drill.y = F;
  }

  /** The points of his skeleton this frame (one record per boss, refilled in place). */
  S.bones = (b) => S.pose(b).pts;
})();
