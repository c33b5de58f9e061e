// p_m2, second part: the motion of the Scorpion, Porteur, Plongeur and Mine puppets on the
// fluid motion kit — legs stepping in two alternating sets while the scorpion walks, the tail
// arching over the back and the stinger cocking before the salvo, claws snapping, the carrier's
// glassy wings buzzing and its pods swinging, the plongeur's wings beating with speed and
// folding in the dive, the mine's spikes turning. The brains' phase (e.sb.phase) drives it.
//
// Publishes: ART.<id>.animate(e, dt, a) for the four. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const ART = KZ.P1_ART;
  const F = KZ.fluid;
  if (!ART || !F || !F.spring || !ART.p1_scorpion) {
    console.error('p_m2: the fluid motion kit or the pieces are missing; the creatures are drawn flat');
    return;
  }
  const { spring: sp, phase } = KZ.p1rim;
  const LEG = ['leg0', 'leg1', 'leg2', 'leg3'],
    POD = ['pod0', 'pod1', 'pod2'];
  const limp = (e) => KZ.p1rim.limp(e, 0.1);

  ART.p1_scorpion.animate = function (e, dt, a) {
    const ph = phase(e);
    const moving = ph === 'skitter' ? Math.abs(a.vx) > 20 : ph === 'leave';
    a.walk = (a.walk || 0) + (moving ? 14 * dt : 0);
    for (let i = 0; i < 4; i++) {
      const set = i & 1 ? Math.PI : 0;
      const swing = moving ? 0.35 * Math.sin(a.walk + set) : 0;
      a.pose[LEG[i]] = sp(a, LEG[i], 'leg').to(swing + (ph === 'surge' ? -0.25 : 0), dt);
    }
    const u = a.heat;
    a.pose.tail = sp(a, 'tail', 'tail').to(
      0.08 * Math.sin((e.t + e.ph) * 2.4) - 0.3 * u + 0.35 * a.release + limp(e),
      dt,
    );
    a.pose.sting = sp(a, 'sting', 'snap').to(-0.5 * u + 0.4 * a.release, dt);
    const snap = 0.25 * Math.max(0, Math.sin((e.t + e.ph) * 3.1)) ** 8;
    a.pose.armA = sp(a, 'armA', 'arm').to(-0.1 - snap + 0.2 * u, dt);
    a.pose.clawA = sp(a, 'clawA', 'jaw').to(0.15 * snap, dt);
    a.pose.armB = sp(a, 'armB', 'arm').to(0.08 + snap * 0.7 - 0.15 * u, dt);
    a.pose.clawB = sp(a, 'clawB', 'jaw').to(-0.12 * snap, dt);
  };

  const BUZZ = { base: 18, gain: 0.02, max: 26, amp: 0.55, duty: 0.45 };
  ART.p1_porteur.animate = function (e, dt, a) {
    F.flap(a, dt, Math.hypot(a.vx, a.vy), BUZZ);
    a.pose.wingA = -0.5 * F.flapAt(a, 0);
    a.pose.wingB = -0.4 * F.flapAt(a, 0.2);
    const u = a.heat;
    for (let i = 0; i < 3; i++)
      a.pose[POD[i]] = sp(a, POD[i], 'dangle').to(
        0.12 * Math.sin((e.t + e.ph) * 2 - i) - a.vx * 0.001 + (i === 1 ? 0.2 * u : 0),
        dt,
      );
    a.pose.head = sp(a, 'head', 'head').to(0.05 * Math.sin((e.t + e.ph) * 1.4) - 0.12 * u + limp(e), dt);
  };

  const BEAT = { base: 3, gain: 0.012, max: 9, amp: 0.75, duty: 0.38 };
  ART.p1_plongeur.animate = function (e, dt, a) {
    const ph = phase(e);
    const fold = ph === 'dive' ? 1 : ph === 'perch' ? 0.5 : 0;
    const f = F.flap(a, dt, Math.hypot(a.vx, a.vy), BEAT) * (1 - 0.8 * fold);
    a.pose.nearWing = sp(a, 'nw', 'wing').to(0.7 * f + 0.9 * fold, dt);
    a.pose.farWing = sp(a, 'fw', 'wing').to(0.6 * F.flapAt(a, 0.08) * (1 - 0.8 * fold) + 0.7 * fold, dt);
    a.pose.tail = sp(a, 'tail', 'tail').to(-a.vy * 0.0006 + 0.1 * Math.sin((e.t + e.ph) * 3), dt);
    a.pose.head = sp(a, 'head', 'head').to(-0.2 * a.heat + limp(e), dt);
    a.pose.talons = sp(a, 'tal', 'dangle').to(ph === 'dive' ? -0.6 : 0.15 * Math.sin((e.t + e.ph) * 2), dt);
  };

  ART.p1_mine.animate = function (e, dt, a) {
    a.spin = (a.spin || 0) + (1 + 5 * a.heat) * dt * (e.sb && e.sb.dir ? e.sb.dir : 1);
    a.pose.spikes = a.spin;
  };
})();
