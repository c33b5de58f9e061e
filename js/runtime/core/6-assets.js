// core, assets: the image table and the loader that fills it (pictures cut out of their
// atlas page or boss-part atlas, single pictures decoded and warmed before their first draw;
// a missing file warns "missing" and never stops the preload; a name is fetched once,
// however often it is asked for).
//
// Publishes: KZ.img, KZ.loadAssets, KZ.assetPage(name) (the atlas page a picture comes on,
// or null: loaders batch the names of one page). Reads KZ.ATLASES and KZ.PP_ATLAS when they
// exist.
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;

  KZ.img = {};
  const atlasLoads = {};
  function loadImage(src) {
    return new Promise((resolve) => {
      const im = new Image();
      im.onload = () => resolve(im);
      im.onerror = () => resolve(null);
      im.src = src;
    });
  }
  let scratch = null;
  function warm(im) {
    try {
      if (!scratch) {
        scratch = document.createElement('canvas');
        scratch.width = scratch.height = 1;
      }
      scratch.getContext('2d').drawImage(im, 0, 0, 1, 1);
    } catch (e) {
      /* warming is only an optimisation */
    }
  }
  function atlasPart(name) {
    const m = /^(pp|fx3)\/([a-z]+)_(.+)$/i.exec(name);
    if (!m || !KZ.PP_ATLAS) return null;
    const atlas = KZ.PP_ATLAS[m[1] + '/' + m[2]];
    const part = atlas && atlas.parts && atlas.parts[name.slice(m[1].length + 1)];
    return part ? { atlas, part } : null;
  }
  function cut(im, [x, y, w, h]) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    c.getContext('2d').drawImage(im, x, y, w, h, 0, 0, w, h);
    return c;
  }
  // The picture atlases: picture name → its page, indexed on first use and again whenever
  // the table is replaced (it is published after this part runs).
  let pageOf = null,
    indexed = null;
  function pageFor(name) {
    if (!pageOf || indexed !== KZ.ATLASES) {
      indexed = KZ.ATLASES;
      pageOf = new Map();
      for (const [img, pics] of Object.entries(KZ.ATLASES || {}))
        for (const n of Object.keys(pics || {})) if (!pageOf.has(n)) pageOf.set(n, img);
    }
    return pageOf.get(name) || null;
  }
  // A page's pixels, decoded. Where the browser can, the page is fetched as bytes and
  // decoded by createImageBitmap, off the main thread and several pages at once; an <img>
  // decodes on the main thread when it is first drawn, so fourteen pages cut at once would
  // stall the title for seconds. Without createImageBitmap (or if it refuses the bytes) the
  // page comes through an <img>, as single pictures do. Resolves null when the page is not in.
  async function pagePixels(src) {
    const win = window;
    if (typeof win.createImageBitmap === 'function' && typeof win.fetch === 'function') {
      try {
        const res = await win.fetch(src);
        if (!res.ok) return null;
        return await win.createImageBitmap(await res.blob());
      } catch (e) {
        /* fall back to an <img> */
      }
    }
    const im = await loadImage(src);
    if (!im) return null;
    try {
      if (im.decode) await im.decode();
    } catch (e) {
      /* cut undecoded */
    }
    return im;
  }
  // A page is fetched once and every picture on it is cut out as soon as it is in, so the
  // page's bytes are let go at once; a page that failed is asked for again next time.
  const pageLoads = {};
  function loadPage(img) {
    if (!pageLoads[img])
      pageLoads[img] = pagePixels('assets/' + img + '.png').then((im) => {
        if (!im) {
          delete pageLoads[img];
          return false;
        }
        for (const [n, rect] of Object.entries(KZ.ATLASES[img])) if (!KZ.img[n]) KZ.img[n] = cut(im, rect);
        if (im.close) im.close();
        return true;
      });
    return pageLoads[img];
  }
  async function loadOne(name) {
    const page = pageFor(name);
    if (page) {
      if (!(await loadPage(page)) || !KZ.img[name]) console.warn('missing', name);
      return;
    }
    const ap = atlasPart(name);
    if (ap) {
      const key = ap.atlas.img;
      if (!atlasLoads[key]) atlasLoads[key] = loadImage('assets/' + key + '.png');
      const im = await atlasLoads[key];
      if (!im) {
        console.warn('missing', name);
        return;
      }
      KZ.img[name] = cut(im, ap.part);
      return;
    }
    const ext = name === 'title' || name.startsWith('bg/') ? '.jpg' : '.png';
    const im = await loadImage('assets/' + name + ext);
    if (!im) {
      console.warn('missing', name);
      return;
    }
    try {
      if (im.decode) await im.decode();
    } catch (e) {
      /* drawn undecoded */
    }
    warm(im);
    KZ.img[name] = im;
  }
  // One load per name: a name asked for again while it loads shares that load, and a name
  // already in the table is not fetched again.
  const pending = new Map();
  function once(name) {
    if (KZ.img[name]) return Promise.resolve();
    let p = pending.get(name);
    if (!p) {
      p = loadOne(name)
        .catch(() => console.warn('missing', name))
        .then(() => {
          pending.delete(name);
        });
      pending.set(name, p);
    }
    return p;
  }
  KZ.assetPage = pageFor;
  KZ.loadAssets = function (names) {
    const uniq = Array.from(new Set((names || []).filter((n) => typeof n === 'string' && n)));
    return Promise.all(uniq.map(once)).then(() => undefined);
  };
})();
