// ambiance: the look of the hardest level. On IMPOSSIBLE (and on no other level) the world's
// backdrop is drawn monochrome red during play: its colours become shades of red by their
// luminance, its painted planes and background picture are recoloured with a red colour
// blend that keeps their transparency (each conversion made once and cached; the originals
// are put back after every drawing). Over the frame: a dark red vignette and rising embers,
// in play and, fainter, on the title screen while IMPOSSIBLE is the selected level. The
// vignette is an element over the whole page.
//
// Publishes: KZ.drawAmbiance(key, strength, dt) (moves and draws the embers), KZ.ambiance
// (redColour(css), tint(image), VIGNETTE, vignetteAlpha(), embers), KZ.drawWorldTint (an
// empty hook other modules hang their backgrounds on, when no module has installed it).
// Wraps: KZ.drawBackdrop (parse: the red world), KZ.ui.drawTitle (outer: the embers over the
// title's picture). Keeps the vignette element's opacity in step with the state, each frame.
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

  // ---------------------------------------------------------------- vignette
  // An element over the whole page (the title screen paints its own picture over the
  // canvas, so the vignette cannot live in it); its opacity follows the state each frame.
  /** The vignette's opacity now: IMPOSSIBLE played, or selected on the title; else 0. */
  function vignetteAlpha() {
    if (inPlay()) return G.diffKey === KEY ? VIGNETTE.play : 0;
    if (G.state === 'title') return typeof KZ.menuDiff === 'function' && KZ.menuDiff() === KEY ? VIGNETTE.title : 0;
    return 0;
  }
  let veil = null;
  function veilTick() {
    try {
      if (!veil && document.body && typeof document.createElement === 'function') {
        veil = document.createElement('div');
        veil.setAttribute('aria-hidden', 'true');
        Object.assign(veil.style, {
          position: 'fixed',
          inset: '0',
          pointerEvents: 'none',
          zIndex: '5',
          opacity: '0',
          background: 'radial-gradient(ellipse at center, rgba(110,0,10,0) 45%, rgba(110,0,10,0.75) 100%)',
        });
        document.body.appendChild(veil);
      }
      if (veil) {
        const a = String(vignetteAlpha());
        if (veil.style.opacity !== a) veil.style.opacity = a;
      }
    } finally {
      requestAnimationFrame(veilTick);
    }
  }
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(veilTick);

  // ---------------------------------------------------------------- embers
  const embers = [];
  let emberK = 1;
  function ember() {
    return {
      x: Math.random() * KZ.W,
      y: Math.random() * KZ.H,
      v: 18 + Math.random() * 42,
      sway: (Math.random() * 2 - 1) * 14,
      ph: Math.random() * Math.PI * 2,
      s: 1.5 + Math.random() * 2.1,
      col: EMBER_COLS[Math.floor(Math.random() * EMBER_COLS.length)],
    };
  }
  function moveEmbers(dt) {
    while (embers.length < 24) embers.push(ember());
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
  function drawEmbers(k) {
    const c = KZ.ctx;
    c.save();
    c.globalAlpha = 0.7 * k;
    for (const e of embers) {
      c.fillStyle = e.col;
      c.fillRect(e.x - e.s / 2, e.y - e.s / 2, e.s, e.s);
    }
    c.restore();
  }

  /** The ambiance of a level over the frame; draws nothing for any level but IMPOSSIBLE. */
  KZ.drawAmbiance = function (key, strength, dt) {
    if (key !== KEY) return false;
    emberK = Math.max(0, Math.min(1, Number(strength) || 0));
    moveEmbers(Math.max(0, Math.min(0.1, Number(dt) || 0)));
    drawEmbers(emberK);
    return true;
  };
  // The title screen covers the canvas with its picture: its embers are drawn again on top.
  KZ.wrap(
    'ui.drawTitle',
    'ambiance',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (vignetteAlpha() > 0 && embers.length) drawEmbers(emberK);
        return r;
      },
    'outer',
  );

  if (typeof KZ.drawWorldTint !== 'function') KZ.drawWorldTint = function () {};

  KZ.ambiance = { redColour, tint, VIGNETTE, vignetteAlpha, embers };
})();
