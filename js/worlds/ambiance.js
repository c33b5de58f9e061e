// ambiance: the look of the hardest level. On IMPOSSIBLE (and on no other level) the world's
// backdrop is drawn monochrome red during play: its colours become shades of red by their
// luminance, its painted planes and background picture are recoloured with a red colour
// blend that keeps their transparency (each conversion made once and cached; the originals
// are put back after every drawing). Over the frame: a dark red vignette and rising embers,
// in play and, fainter, on the title screen while IMPOSSIBLE is the selected level.
//
// Publishes: KZ.drawAmbiance(key, strength, dt), KZ.ambiance (redColour(css), tint(image),
// VIGNETTE), KZ.drawWorldTint (an empty hook other modules hang their backgrounds on, when
// no module has installed it). Wraps: KZ.drawBackdrop (parse: the red world).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const KEY = 'impossible';
  const TINT = 'rgb(255,36,28)';
  const EMBER_COLS = ['#ff3b2e', '#ff8a3b', '#ffd24a'];
  const VIGNETTE = Object.freeze({ play: 0.62, title: 0.45 });
  const inPlay = () => G.state === 'play' || G.state === 'pause';

  // ---------------------------------------------------------------- colours
  function parse(css) {
    const s = String(css).trim();
    let m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(s);
    if (m) {
      const h = m[1].length === 3 ? [...m[1]].map((x) => x + x).join('') : m[1];
      const n = parseInt(h, 16);
      return [(n >> 16) & 255, (n >> 8) & 255, n & 255, 1];
    }
    m = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$/i.exec(s);
    if (m) return [+m[1], +m[2], +m[3], m[4] === undefined ? 1 : +m[4]];
    return null;
  }
  const redCache = new Map();
  /** A colour turned to the red of its luminance; a colour it cannot read stays as it is. */
  function redColour(css) {
    if (redCache.has(css)) return redCache.get(css);
    const v = parse(css);
    let out = css;
    if (v) {
      const lum = (0.3 * v[0] + 0.59 * v[1] + 0.11 * v[2]) / 255;
      const L = Math.min(1, 1.25 * lum + 0.06);
      const ch = (k) => Math.min(255, Math.round(k * L));
      out = `rgba(${ch(275)},${ch(38)},${ch(30)},${v[3]})`;
    }
    redCache.set(css, out);
    return out;
  }

  // A picture recoloured by the colour blend, its transparency kept; made once per image.
  const tinted = new WeakMap();
  function tint(im) {
    if (!im || typeof im !== 'object') return im;
    if (tinted.has(im)) return tinted.get(im);
    const w = im.naturalWidth || im.width,
      h = im.naturalHeight || im.height;
    let out = im;
    if (w > 0 && h > 0 && typeof document !== 'undefined') {
      const cv = document.createElement('canvas');
      cv.width = w;
      cv.height = h;
      const c = cv.getContext('2d');
      if (c) {
        c.drawImage(im, 0, 0, w, h);
        c.globalCompositeOperation = 'color';
        c.globalAlpha = 0.93;
        c.fillStyle = TINT;
        c.fillRect(0, 0, w, h);
        c.globalCompositeOperation = 'destination-in';
        c.globalAlpha = 1;
        c.drawImage(im, 0, 0, w, h);
        out = cv;
      }
    }
    tinted.set(im, out);
    return out;
  }

  // ---------------------------------------------------------------- the red world
  const COLOUR_FIELDS = ['sky', 'haze', 'far', 'near', 'ground', 'streak'];
  const redWorlds = new WeakMap();
  function redWorld(w) {
    if (redWorlds.has(w)) return redWorlds.get(w);
    const r = Object.assign({}, w);
    for (const k of COLOUR_FIELDS) if (typeof w[k] === 'string') r[k] = redColour(w[k]);
    redWorlds.set(w, r);
    return r;
  }
  const redBuilts = new WeakMap();
  function redBuilt(b) {
    if (redBuilts.has(b)) return redBuilts.get(b);
    const r = Object.assign({}, b, {
      planes: (b.planes || []).map((pl) => Object.assign({}, pl, { cv: tint(pl.cv) })),
    });
    redBuilts.set(b, r);
    return r;
  }

  KZ.wrap(
    'drawBackdrop',
    'ambiance',
    (prev) =>
      function (...a) {
        const bd = G.bd;
        if (G.diffKey !== KEY || !inPlay() || !bd || !bd.world) return prev.apply(this, a);
        const world = bd.world,
          built = bd.built;
        const bgName = 'bg/' + world.id;
        const bg = KZ.img && KZ.img[bgName];
        bd.world = redWorld(world);
        if (built && typeof built === 'object') bd.built = redBuilt(built);
        if (bg) KZ.img[bgName] = tint(bg);
        try {
          return prev.apply(this, a);
        } finally {
          bd.world = world;
          bd.built = built;
          if (bg) KZ.img[bgName] = bg;
        }
      },
  );

  // ---------------------------------------------------------------- vignette and embers
  let vig = null;
  function vignette(c, alpha) {
    const W = KZ.W,
      H = KZ.H;
    if (!vig || vig.W !== W || vig.H !== H) {
      const R = Math.hypot(W, H) / 2;
      const g = c.createRadialGradient(W / 2, H / 2, 0, W / 2, H / 2, R);
      g.addColorStop(0, 'rgba(110,0,10,0)');
      g.addColorStop(0.45, 'rgba(110,0,10,0)');
      g.addColorStop(1, 'rgba(110,0,10,0.75)');
      vig = { W, H, g };
    }
    c.globalAlpha = alpha;
    c.fillStyle = vig.g;
    c.fillRect(0, 0, W, H);
  }

  const embers = [];
  function ember(fresh) {
    return {
      x: Math.random() * KZ.W,
      y: fresh ? Math.random() * KZ.H : KZ.H + Math.random() * 20,
      v: 18 + Math.random() * 42,
      sway: (Math.random() * 2 - 1) * 14,
      ph: Math.random() * Math.PI * 2,
      s: 1.5 + Math.random() * 2.1,
      col: EMBER_COLS[Math.floor(Math.random() * EMBER_COLS.length)],
    };
  }
  function moveEmbers(dt) {
    while (embers.length < 24) embers.push(ember(true));
    for (const e of embers) {
      e.ph += dt * 1.7;
      e.y -= e.v * dt;
      e.x += e.sway * Math.sin(e.ph) * dt;
      if (e.y < -6) {
        e.y += KZ.H + 12;
        e.x = Math.random() * KZ.W;
      }
      if (e.x < -6) e.x += KZ.W + 12;
      else if (e.x > KZ.W + 6) e.x -= KZ.W + 12;
    }
  }

  /** The ambiance of a level over the frame; draws nothing for any level but IMPOSSIBLE. */
  KZ.drawAmbiance = function (key, strength, dt) {
    if (key !== KEY) return false;
    const c = KZ.ctx;
    const k = Math.max(0, Math.min(1, Number(strength) || 0));
    moveEmbers(Math.max(0, Math.min(0.1, Number(dt) || 0)));
    c.save();
    vignette(c, G.state === 'title' ? VIGNETTE.title : VIGNETTE.play);
    c.globalAlpha = 0.7 * k;
    for (const e of embers) {
      c.fillStyle = e.col;
      c.fillRect(e.x - e.s / 2, e.y - e.s / 2, e.s, e.s);
    }
    c.restore();
    return true;
  };

  if (typeof KZ.drawWorldTint !== 'function') KZ.drawWorldTint = function () {};

  KZ.ambiance = { redColour, tint, VIGNETTE, embers };
})();
