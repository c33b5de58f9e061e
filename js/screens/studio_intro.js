// studio_intro: the studio's mark on black before the title's first showing — a cobalt glow
// blooms, the mark is revealed by a soft front running left to right (its doors one after
// another, the signature last), a cold light sweeps it, then it lifts, swells and dissolves
// with a short cold flash and a few rising sparks. Low effects or the calm option: a plain
// fade. The caller draws the title under it during the dissolve.
// Publishes: KZ.studioIntro { DUR, FADE, ready(), draw(ctx, W, H, t, st), reset() } where t is
// the time since the intro began and st { calm } (optional). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const ART = () => KZ.studioIntroArt;
  const DUR = 3.0,
    FADE = 0.9,
    REVEAL = 1.25,
    SWEEP_AT = 1.55,
    SWEEP = 0.75,
    OUT = 0.65;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const smooth = (k) => {
    k = clamp(k, 0, 1);
    return k * k * (3 - 2 * k);
  };
  let scratch = null;
  let sparks = null;

  function scratchOf(w, h) {
    if (!scratch || scratch.width < w || scratch.height < h) {
      scratch = KZ.TH && KZ.TH.newCanvas ? KZ.TH.newCanvas(w, h) : document.createElement('canvas');
      scratch.width = Math.max(w, scratch.width || 0);
      scratch.height = Math.max(h, scratch.height || 0);
    }
    return scratch;
  }
  const plain = (st) =>
    !!((st && st.calm) || (KZ.opts && KZ.opts.get('calm')) || (KZ.qual !== undefined && KZ.qual < 0.5));

  // The mark with the reveal front at u (0..1 of the width, tilted slightly downwards).
  function revealed(A, u) {
    const w = A.mark.width,
      h = A.mark.height;
    const cv = scratchOf(w, h),
      g = cv.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, cv.width, cv.height);
    g.globalCompositeOperation = 'source-over';
    g.drawImage(A.mark, 0, 0);
    g.globalCompositeOperation = 'destination-in';
    const soft = w * 0.22,
      x0 = -soft + u * (w + soft * 2);
    const grad = g.createLinearGradient(x0 - soft, -h * 0.12, x0 + soft * 0.3, h * 0.12);
    grad.addColorStop(0, 'rgba(0,0,0,1)');
    grad.addColorStop(1, 'rgba(0,0,0,0)');
    g.fillStyle = grad;
    g.fillRect(0, 0, w, h);
    g.globalCompositeOperation = 'source-over';
    return cv;
  }
  // A cold band crossing the mark, clipped to its silhouette.
  function sweep(A, k) {
    const w = A.white.width,
      h = A.white.height;
    const cv = scratchOf(w, h),
      g = cv.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, cv.width, cv.height);
    g.globalCompositeOperation = 'source-over';
    g.drawImage(A.white, 0, 0);
    g.globalCompositeOperation = 'destination-in';
    const bx = -w * 0.3 + k * w * 1.6;
    const grad = g.createLinearGradient(bx - w * 0.12, 0, bx + w * 0.12, h * 0.2);
    grad.addColorStop(0, 'rgba(0,0,0,0)');
    grad.addColorStop(0.5, 'rgba(0,0,0,0.85)');
    grad.addColorStop(1, 'rgba(0,0,0,0)');
    g.fillStyle = grad;
    g.fillRect(0, 0, w, h);
    g.globalCompositeOperation = 'source-over';
    return cv;
  }

  function draw(c, W, H, t, st) {
    const A = ART() && ART().layers(clamp(H * 0.64, 230, 560));
    const out = clamp((t - DUR) / FADE, 0, 1);
    if (out >= 1) return false;
    c.save();
    // Black, fading out over the dissolve so the title shows through.
    c.globalAlpha = 1 - smooth(out);
    c.fillStyle = '#03050a';
    c.fillRect(0, 0, W, H);
    c.globalAlpha = 1;
    if (!A) {
      // No mark yet: the studio's name, faded in and out.
      const a = clamp(t / 0.6, 0, 1) * (1 - smooth((t - DUR + 0.2) / OUT));
      if (a > 0 && KZ.TH && KZ.TH.txt)
        KZ.TH.txt(KZ.STUDIO_NAME || 'Studio', W / 2, H / 2, {
          size: 40,
          align: 'center',
          base: 'middle',
          alpha: a,
        });
      c.restore();
      return true;
    }
    const cx = W / 2,
      cy = H / 2;
    const k = clamp((t - DUR) / OUT, 0, 1); // the exit: lift, swell, dissolve
    const calm = plain(st);
    const swell = 1 + 0.06 * smooth(k),
      lift = -18 * smooth(k),
      alpha = 1 - smooth(k);
    const w = A.w * swell,
      h = A.h * swell;
    const x = cx - w / 2,
      y = cy - h / 2 + lift;
    // The glow shaped like the mark, blooming behind it.
    const bloom = smooth(t / 1.4) * (0.55 + 0.15 * Math.sin(t * 2.2)) * alpha;
    if (bloom > 0) {
      const pad = A.pad * swell;
      c.globalAlpha = bloom * 0.9;
      c.globalCompositeOperation = 'lighter';
      c.drawImage(A.glow, x - pad, y - pad, w + pad * 2, h + pad * 2);
      c.globalCompositeOperation = 'source-over';
    }
    if (calm) {
      c.globalAlpha = clamp(t / 0.8, 0, 1) * alpha;
      c.drawImage(A.mark, x, y, w, h);
    } else {
      const u = smooth(t / REVEAL);
      const drop = (1 - smooth(t / (REVEAL + 0.3))) * 10;
      c.globalAlpha = alpha;
      if (u >= 1) c.drawImage(A.mark, x, y, w, h);
      else {
        const sc = revealed(A, u);
        c.drawImage(sc, 0, 0, A.mark.width, A.mark.height, x, y - drop, w, h);
      }
      const ks = (t - SWEEP_AT) / SWEEP;
      if (ks > 0 && ks < 1) {
        c.globalAlpha = alpha * 0.8 * Math.sin(ks * Math.PI);
        c.globalCompositeOperation = 'lighter';
        const sw = sweep(A, ks);
        c.drawImage(sw, 0, 0, A.white.width, A.white.height, x, y, w, h);
        c.globalCompositeOperation = 'source-over';
      }
      if (k > 0) {
        // A short cold flash, then rising sparks.
        const flash = Math.max(0, 1 - k * 4) * 0.35;
        if (flash > 0) {
          c.globalAlpha = flash;
          c.fillStyle = '#d6f6ff';
          c.fillRect(0, 0, W, H);
        }
        if (!sparks) {
          sparks = [];
          for (let i = 0; i < 14; i++)
            sparks.push({
              x: (Math.random() - 0.5) * w * 0.8,
              y: (Math.random() - 0.2) * h * 0.6,
              v: 40 + Math.random() * 80,
            });
        }
        c.fillStyle = '#bfe9ff';
        for (const s of sparks) {
          c.globalAlpha = alpha * 0.9;
          c.fillRect(cx + s.x, cy + s.y - s.v * k * 1.5, 3, 3);
        }
      }
    }
    c.restore();
    return true;
  }

  KZ.studioIntro = {
    DUR,
    FADE,
    ready: () => !!(ART() && ART().ready()),
    draw(ctx, W, H, t, st) {
      return draw(ctx || KZ.ctx, W || KZ.W, H || 540, t, st);
    },
    reset() {
      sparks = null;
    },
  };
})();
