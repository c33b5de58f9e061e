// life, first part: the secondary animation of creatures and of the ship — visual only, it
// never moves a hit box. Each creature keeps a record `e.L` made at its spawn: the smoothed
// velocity (svx, svy), the attack recoil `kick` (1 when it fires, then decays), the wind-up
// `ant` (anticipation before a shot), `roar`, the spawn pop, the hit ripple, and the states of
// its squash and hit-reaction springs (KZ.fluid, looked up when called: the kit loads later).
// The spring rigs and puppets read the same record.
//
// Publishes: KZ.life { onSpawn(e), update(e, dt), hit(e, hx, hy), squash(e, power), windup(e),
//   shipPose(p, dt), rec(e) }. KZ.lifeOff (true: the layer stands aside, as before it existed).
// Wraps: KZ.updateEnemies (parse: marks the enemy-shot count before the creatures' step, so
//   that a creature whose brain fired is seen recoiling).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const L = (KZ.life = KZ.life || {});
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const fluid = () => (KZ.fluid && typeof KZ.fluid.react === 'function' ? KZ.fluid : null);
  if (KZ.lifeOff === undefined) KZ.lifeOff = false;

  // Squash of a creature's body: softer than the kit's default, faces left.
  const SQUASH = Object.freeze({ amount: 0.00022, max: 0.22, lean: 0.0003, face: -1 });
  const SHIP_SQUASH = Object.freeze({ amount: 0.00008, max: 0.08, lean: 0, face: 1 });
  const POP = 0.32; // seconds of the spawn pop
  const ANT = 0.55; // seconds a wind-up holds when no shot follows

  function make(e) {
    return {
      svx: 0,
      svy: 0,
      kick: 0,
      ant: 0,
      antT: 0,
      roar: 0,
      lx: e.x,
      ly: e.y,
      pop: 0,
      rip: 0,
      ripY: 0,
      sq: { sx: 1, sy: 1, rot: 0, sqdy: 0 },
      re: { rx: 0, ry: 0, rrot: 0, rsx: 1, rsy: 1, rk: 0 },
      br: {},
      breath: 0,
    };
  }
  /** The creature's record (made on first use, so creatures spawned by hand get one too). */
  L.rec = (e) => {
    let r = e.L;
    if (!r || r.sq === undefined) {
      const old = r;
      r = e.L = make(e);
      if (old) Object.assign(r, old, { sq: r.sq, re: r.re, br: r.br });
    }
    return r;
  };
  L.onSpawn = (e) => {
    if (!e) return;
    const r = L.rec(e);
    r.lx = e.x;
    r.ly = e.y;
    r.pop = 0;
  };

  // The enemy-shot count before each creature's step: a creature whose step raised it fired.
  let mark = 0;
  KZ.wrap(
    'updateEnemies',
    'life',
    (prev) =>
      function (...a) {
        mark = G.eb ? G.eb.length : 0;
        return prev.apply(this, a);
      },
  );

  L.update = (e, dt) => {
    if (!e || e.dead) return;
    const r = L.rec(e);
    const n = G.eb ? G.eb.length : 0;
    const fired = n > mark;
    mark = n;
    if (!(dt > 0)) return;
    dt = Math.min(dt, 0.1);
    // smoothed velocity from the drawn position (brains move x, y directly)
    const k = 1 - Math.exp(-9 * dt);
    r.svx += (clamp((e.x - r.lx) / dt, -900, 900) - r.svx) * k;
    r.svy += (clamp((e.y - r.ly) / dt, -900, 900) - r.svy) * k;
    r.lx = e.x;
    r.ly = e.y;
    if (fired) {
      r.kick = 1;
      r.ant = 0;
      r.antT = 0;
    } else r.kick = Math.max(0, r.kick - 2.4 * dt);
    if (r.antT > 0) {
      r.antT -= dt;
      r.ant = Math.min(1, r.ant + dt / 0.35);
    } else r.ant = Math.max(0, r.ant - 4 * dt);
    r.roar = Math.max(0, r.roar - 1.5 * dt);
    r.pop = Math.min(1, r.pop + dt / POP);
    r.rip = Math.max(0, r.rip - 2.6 * dt);
    const F = fluid();
    if (!F) return;
    F.squash(r.sq, dt, r.svx, r.svy, SQUASH);
    F.settle(r.re, dt);
    r.breath = F.breath(r.br, dt);
  };

  /** A blow from (hx, hy): recoil away from it, a ripple through the body, a short roar. */
  L.hit = (e, hx, hy) => {
    if (!e) return;
    const r = L.rec(e);
    const F = fluid();
    const at = Number.isFinite(hx) && Number.isFinite(hy);
    const dx = at ? e.x - hx : 1,
      dy = at ? e.y - hy : 0;
    const size = clamp((e.w || 60) / 60, 0.6, 2);
    if (F) F.react(r.re, 0, dx, dy, 5 / Math.sqrt(size));
    r.rip = 1;
    r.ripY = !at ? 0 : clamp((hy - e.y) / Math.max(1, e.h || e.w || 60), -0.5, 0.5);
    r.roar = Math.max(r.roar, 0.4);
  };
  /** A landing or a bump: squashes, then springs back through a stretch. */
  L.squash = (e, power) => {
    if (!e) return;
    const r = L.rec(e);
    const F = fluid();
    const p = power === undefined ? 1 : clamp(+power || 0, 0, 3);
    if (F) F.squashKick(r.sq, 2.2 * p, -3.2 * p);
  };
  /** The wind-up before a shot: the body gathers itself until the shot (or ANT s pass). */
  L.windup = (e) => {
    if (!e) return;
    const r = L.rec(e);
    r.antT = ANT;
    r.roar = Math.max(r.roar, 0.6);
  };

  // ---------------------------------------------------------------- the ship
  // The ship's drawn angle (p.pose.rot): its bank, a lean from its acceleration and the jolt
  // of a hit (it is drawn facing right, so a blow throws its nose up and back).
  L.shipPose = (p, dt) => {
    if (!p) return;
    if (!p.pose || typeof p.pose !== 'object') p.pose = { rot: 0 };
    const base = p.tilt || 0;
    const F = fluid();
    if (KZ.lifeOff || !F) {
      p.pose.rot = base;
      return;
    }
    let st = p.lifeSt;
    if (!st) {
      st = { hit: p.lastHit, re: {}, sq: {} };
      Object.defineProperty(p, 'lifeSt', { value: st, writable: true, configurable: true, enumerable: false });
    }
    const power = p.lastHit !== st.hit && p.lastHit !== undefined ? 6 : 0;
    st.hit = p.lastHit;
    F.react(st.re, dt, -1, -0.35, power);
    F.squash(st.sq, dt, p.vx || 0, p.vy || 0, SHIP_SQUASH);
    p.pose.rot = clamp(base + 1.5 * st.re.rrot + 0.02 * st.re.ry + 0.5 * st.sq.rot, -0.6, 0.6);
  };
})();
