// studio_intro_art: the baked layers of the studio intro, made once per drawn height from
// the mark image: the mark itself at that height, the cobalt glow shaped like the mark (its
// silhouette, blurred) and a cold white silhouette for the light sweep.
// Publishes: KZ.studioIntroArt { ready(), layers(h) → { w, h, pad, mark, glow, white } | null,
// clear() }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const RATIO = 576 / 591; // the mark's width over its height
  const COBALT = '#3f7dff';
  let cache = null;

  const image = () => {
    const im = KZ.img && KZ.img.studio_mark;
    return im && im.width ? im : null;
  };
  function canvas(w, h) {
    if (KZ.TH && KZ.TH.newCanvas) return KZ.TH.newCanvas(w, h);
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  }
  // A silhouette of the mark in one colour, optionally blurred, on a padded canvas.
  function silhouette(im, w, h, pad, col, blur) {
    const cv = canvas(w + pad * 2, h + pad * 2),
      g = cv.getContext('2d');
    if (blur) g.filter = `blur(${blur}px)`;
    g.drawImage(im, pad, pad, w, h);
    g.filter = 'none';
    g.globalCompositeOperation = 'source-in';
    g.fillStyle = col;
    g.fillRect(0, 0, cv.width, cv.height);
    return cv;
  }
  function bake(im, h) {
    const ps = Math.min(2, KZ.pxScale || 1);
    const ph = Math.round(h * ps),
      pw = Math.round(ph * RATIO),
      pad = Math.round(ph * 0.18);
    const mark = canvas(pw, ph);
    mark.getContext('2d').drawImage(im, 0, 0, pw, ph);
    return {
      w: pw / ps,
      h: ph / ps,
      pad: pad / ps,
      scale: ps,
      mark,
      glow: silhouette(im, pw, ph, pad, COBALT, Math.round(ph * 0.05)),
      white: silhouette(im, pw, ph, 0, '#e9f6ff', 0),
    };
  }
  KZ.studioIntroArt = {
    ready: () => !!image(),
    layers(h) {
      const im = image();
      if (!im) return null;
      h = Math.round(h);
      const ps = Math.min(2, KZ.pxScale || 1);
      if (!cache || cache.key !== h + '|' + ps) {
        try {
          cache = { key: h + '|' + ps, art: bake(im, h) };
        } catch (e) {
          console.warn('studio intro art', e);
          return null;
        }
      }
      return cache.art;
    },
    clear() {
      cache = null;
    },
  };
})();
