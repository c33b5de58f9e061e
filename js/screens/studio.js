// studio: the studio's credit — the mark image drawn small wherever the studio signs (the
// title's bottom-right corner, the help window), with its fallback while the image is not
// loaded: the studio's name in plain text.
// Publishes: KZ.STUDIO_CORNER_W, KZ.STUDIO_NAME, KZ.studioTagH(w), KZ.studioTag(x, y, w, t,
// alpha) (returns the drawn height). Starts loading the mark image at parse time.
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const RATIO = 591 / 576; // the mark's height over its width

  KZ.STUDIO_CORNER_W = 76;
  KZ.STUDIO_NAME = 'Studio Ferrant';
  KZ.studioTagH = (w) => Math.round(w * RATIO);
  // The mark, 94 % opaque over a soft dark shadow, with no plate; t is unused by the still
  // mark but kept so callers can animate it later. Without the image: the name in text.
  KZ.studioTag = function (x, y, w, t, alpha = 1) {
    const c = KZ.ctx,
      h = KZ.studioTagH(w),
      im = KZ.img && KZ.img.studio_mark;
    if (!(alpha > 0)) return h;
    c.save();
    if (im && im.width) {
      c.globalAlpha *= 0.94 * alpha;
      c.shadowColor = 'rgba(5,7,14,0.7)';
      c.shadowBlur = 8;
      c.shadowOffsetY = 2;
      c.drawImage(im, x, y, w, h);
    } else {
      c.globalAlpha *= alpha;
      const TH = KZ.TH;
      if (TH && TH.txt)
        TH.txt(KZ.STUDIO_NAME, x + w, y + h - 6, { size: 15, align: 'right', color: TH.dim, plain: true });
    }
    c.restore();
    return h;
  };
  // The mark is small: it loads with the title's first pictures, not after the whole preload.
  if (KZ.loadAssets && !(KZ.img && KZ.img.studio_mark)) KZ.loadAssets(['studio_mark']);
})();
