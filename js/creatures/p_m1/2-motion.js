// p_m1, second part: the motion of the Écumeur, Gardien and Libellule puppets on the fluid
// motion kit — fins and tendrils on springs with overshoot, wings beating at a rate tied to
// speed, a coil on the telegraph heat and a snap on its release, lids of the chimneys opening
// with the brain's vents, a jaw that gapes before a shot, a limp pose under half life. The
// brains' published phase (e.sb.phase) and vents drive it.
//
// Publishes: ART.<id>.animate(e, dt, a) for the three (a: the shared animation record, made
// once per creature by p_enemies: pose, off, heat, release, vx, vy). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const ART = KZ.P1_ART;
  const F = KZ.fluid;
  if (!ART || !F || !F.spring) {
    console.error('p_m1: the fluid motion kit or the pieces are missing; the creatures are drawn flat');
    return;
  }
  const sp = KZ.p1rim.spring;
  const limp = (e) => KZ.p1rim.limp(e, 0.12);

  ART.p1_skimmer.animate = function (e, dt, a) {
    const t = e.t + e.ph;
    const speed = Math.hypot(a.vx, a.vy);
    const u = a.heat,
      rel = a.release;
    const ph = (e.sb && e.sb.phase) || '';
    a.pose.tail = sp(a, 'tail', 'tail').to(0.25 * Math.sin(t * 6) * (1 - u) - 0.35 * u + 0.2 * rel + limp(e), dt);
    a.pose.fin = sp(a, 'fin', 'swing').to(-0.15 * u + 0.08 * Math.sin(t * 9) - (ph === 'charge' ? 0.35 : 0), dt);
    const flut = (ph === 'charge' ? 0.5 : 0.25) * Math.sin(t * (ph === 'charge' ? 28 : 11));
    a.pose.finA = sp(a, 'finA', 'wing').to(flut + 0.3 * u - limp(e), dt);
    a.pose.finB = sp(a, 'finB', 'wing').to(-flut * 0.8 + 0.2 * u, dt);
    a.stretch = Math.min(0.18, speed / 4000);
  };

  const TEND = ['tend1', 'tend2', 'tend3'],
    LID = ['lid0', 'lid1', 'lid2'],
    CHIM = ['chim0', 'chim1', 'chim2'];
  ART.p1_gardien.animate = function (e, dt, a) {
    const t = e.t + e.ph;
    const sb = e.sb || {};
    const u = a.heat;
    for (let i = 0; i < 3; i++) {
      const lag = i * 0.7;
      a.pose[TEND[i]] = sp(a, TEND[i], 'dangle').to(0.22 * Math.sin(t * 1.6 - lag) - a.vx * 0.0015, dt);
      const open = sb.vents ? sb.vents[i] : 0;
      a.pose[LID[i]] = sp(a, LID[i], 'plate').to(-1.4 * Math.min(1, open), dt);
      const off = a.off[CHIM[i]] || (a.off[CHIM[i]] = [0, 0]);
      off[1] = sp(a, CHIM[i], 'snap').to(open > 1 ? -3 : 0, dt);
    }
    a.pose.jaw = sp(a, 'jaw', 'jaw').to(-0.28 * u - 0.2 * a.release + (sb.over || 0) * 0.25 * Math.sin(t * 20), dt);
    a.pose.head = sp(a, 'head', 'head').to(0.06 * Math.sin(t * 1.3) - 0.1 * u + limp(e), dt);
  };

  ART.p1_libellule.animate = function (e, dt, a) {
    const speed = Math.hypot(a.vx, a.vy);
    const beat = F.flap(a, dt, speed, WING);
    a.pose.wingA = -0.55 * beat;
    a.pose.wingB = -0.45 * F.flapAt(a, 0.12, WING);
    a.pose.wingC = 0.5 * beat;
    a.pose.tail = sp(a, 'tail', 'tail').to(0.18 * Math.sin((e.t + e.ph) * 5) - a.vy * 0.0008 + 0.3 * a.heat, dt);
    a.pose.head = sp(a, 'head', 'head').to(-0.12 * a.heat + limp(e), dt);
  };
  const WING = { base: 14, gain: 0.03, max: 26, amp: 0.9, duty: 0.4 };
})();
