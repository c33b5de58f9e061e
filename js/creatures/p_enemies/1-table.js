// p_enemies, first part: the tables the seven chapter-1 creatures share — their ids, body
// points (fractions of the painting, faced left), how each one breaks apart and its death
// signature — and the body-point lookup the brains fire from.
//
// Publishes: KZ.P1 { IDS, NAMES, POINTS, BREAK, isP1(e), point(e, name, out) → out {x, y},
// aspect(e), onScreen(e), quiet(), low() }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.G || !KZ.ENEMIES || typeof KZ.armFuse !== 'function') {
    console.error('p_enemies: the entities module or the creature-signature layer (bestiary2) is missing');
    return;
  }
  const G = KZ.G;
  const IDS = Object.freeze([
    'p1_skimmer',
    'p1_gardien',
    'p1_libellule',
    'p1_scorpion',
    'p1_porteur',
    'p1_plongeur',
    'p1_mine',
  ]);
  const NAMES = Object.freeze({
    p1_skimmer: 'Écumeur',
    p1_gardien: 'Gardien de citerne',
    p1_libellule: 'Libellule',
    p1_scorpion: 'Scorpion pillard',
    p1_porteur: 'Porteur de mines',
    p1_plongeur: 'Plongeur',
    p1_mine: 'Mine',
  });
  // eyes [x, y, size]; mz the part that burns during a telegraph; vents (first = rear).
  const POINTS = {
    p1_skimmer: { eyes: [[0.262, 0.513, 1]], mz: [0.743, 0.643], exhaust: [0.743, 0.643], heavy: false },
    p1_gardien: {
      eyes: [
        [0.347, 0.492, 1.5],
        [0.215, 0.655, 0.5],
      ],
      mz: [0.074, 0.667],
      vents: [
        [0.708, 0.03],
        [0.609, 0.06],
        [0.495, 0.08],
      ],
      heavy: true,
    },
    p1_libellule: { eyes: [[0.289, 0.484, 1]], mz: [0.202, 0.537], heavy: false },
    p1_scorpion: {
      eyes: [
        [0.38, 0.75, 0.9],
        [0.28, 0.77, 0.8],
      ],
      mz: [0.43, 0.2],
      heavy: true,
    },
    p1_porteur: {
      eyes: [
        [0.13, 0.59, 1.2],
        [0.05, 0.57, 0.8],
      ],
      mz: [0.62, 0.76],
      heavy: true,
    },
    p1_plongeur: { eyes: [[0.17, 0.36, 1]], mz: [0.17, 0.36], heavy: false },
    p1_mine: { eyes: [[0.64, 0.49, 1.5]], mz: [0.64, 0.49], heavy: false },
  };
  for (const id of IDS) Object.freeze(POINTS[id]);
  // kept: share of the creature's velocity; g: gravity; wedges; burst: speed factor;
  // drag per frame; sig: the signature (flare px, seconds, streak; sparks and their speed).
  const BREAK = {
    p1_skimmer: { kept: 0.85, g: 900, wedges: 3, burst: 1, drag: 0.995, flare: [60, 0.22, 1], sparks: [8, 1.1] },
    p1_gardien: { kept: 0.25, g: 1050, wedges: 4, burst: 1.15, drag: 0.995, flare: [110, 0.3, 1], sparks: [12, 1.2] },
    p1_libellule: { kept: 0.5, g: 380, wedges: 2, burst: 0.8, drag: 0.96, flare: [38, 0.16, 0], sparks: [5, 0.8] },
    p1_scorpion: { kept: 0.3, g: 1150, wedges: 3, burst: 0.9, drag: 0.995, flare: [70, 0.24, 1], sparks: [9, 1] },
    p1_porteur: { kept: 0.3, g: 950, wedges: 3, burst: 1, drag: 0.995, flare: [120, 0.32, 1], sparks: [12, 1.2] },
    p1_plongeur: { kept: 0.6, g: 420, wedges: 3, burst: 0.8, drag: 0.97, flare: [56, 0.2, 1], sparks: [7, 1] },
    p1_mine: { kept: 0, g: 900, wedges: 4, burst: 1.3, drag: 0.995, flare: [90, 0.25, 1], sparks: [0, 1] },
  };
  const set = new Set(IDS);
  const isP1 = (e) => !!e && set.has(e.type);
  // Height over width of the drawing: the art's own, else 0.7.
  const aspect = (e) => {
    const a = KZ.P1_ART && KZ.P1_ART[e.type];
    return a && a.aspect > 0 ? a.aspect : 0.7;
  };
  /**
   * The world position of a body point: the anchor the art recorded when it last drew the
   * creature (pose applied), else the painting's fractions on the creature's box.
   */
  function point(e, name, out) {
    out = out || { x: 0, y: 0 };
    const an = e.p1pts && e.p1pts[name];
    // fresh only: when another drawing (a rig) answered, the puppet's anchors are stale
    if (an && an.t === e.p1drawn && (G.clock || 0) - an.t < 0.1 && Number.isFinite(an.x)) {
      out.x = an.x;
      out.y = an.y;
      return out;
    }
    const P = POINTS[e.type];
    let f = P && P[name];
    if (name === 'eyeA') f = P && P.eyes[0];
    else if (name === 'eyeB') f = P && (P.eyes[1] || P.eyes[0]);
    if (!f) f = [0.5, 0.5];
    const h = aspect(e) * e.w;
    out.x = e.x + (f[0] - 0.5) * e.w;
    out.y = e.y + (f[1] - 0.5) * h;
    return out;
  }
  const opt = (k) => (KZ.opts && typeof KZ.opts.get === 'function' ? KZ.opts.get(k) : undefined);
  const low = () => !!(KZ.lowFx || opt('quality') === 'low');
  const quiet = () => low() || !!opt('calm');
  KZ.P1 = {
    IDS,
    NAMES,
    POINTS,
    BREAK,
    isP1,
    point,
    aspect,
    low,
    quiet,
    onScreen: (e) => e.x < KZ.W + 20 && e.x > -40,
    ship: (e) => KZ.nearestShip(e.x, e.y) || G.p,
  };
})();
