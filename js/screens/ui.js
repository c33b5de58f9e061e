// ui: the screen layer KZ.ui and its first screens. It holds the layer's shared state (the
// 960-wide frame offset `ox`, the `hover` of this frame, the banner list aged by `update`)
// and draws the simple title screen (the title module's fallback, which also offers co-op,
// difficulty and scores). The HUD, the banners, the round screens and the pause are the hud
// module's; the shop is the shop module's; the help window is the title module's.
// Publishes: KZ.ui with ox, hover, banners, update(dt), dim(a), drawTitle(hasSave).
// Wraps: nothing. Calls TH.hookHover() once KZ.ui exists (the theme loads earlier).
(function () {
  'use strict';
  const KZ = window.KZ;
  const UI = KZ.ui || (KZ.ui = {});
  const I = KZ.input;
  const G = () => KZ.G || {};
  const DISPLAY = "'Baloo 2', 'Arial Black', sans-serif";
  const C = {
    ink: '#0d0605',
    amber: '#ffb12e',
    amberHi: '#ffd36a',
    paper: '#fff3d6',
    cyan: '#7fe3ff',
    dim: '#9aa6b8',
    red: '#ff6b4a',
    green: '#7dff5a',
  };
  const setIf = (k, v) => {
    if (UI[k] === undefined) UI[k] = v;
  };
  setIf('ox', 0);
  setIf('hover', null);
  setIf('banners', []);
  // The theme watches the draw start through UI.hover (the main loop resets it every draw).
  if (KZ.TH && typeof KZ.TH.hookHover === 'function') KZ.TH.hookHover();

  // ---------------------------------------------------------------- helpers
  const px = () => I.mx - (UI.ox || 0);
  const inside = (x, y, w, h) => px() >= x && px() <= x + w && I.my >= y && I.my <= y + h;
  const sfx = (n) => {
    try {
      KZ.audio.play(n);
    } catch (e) {
      /* silent */
    }
  };
  let clock = 0;

  // A vertical list of buttons driven by mouse, keys or pad. Returns the id acted on.
  const focus = {};
  function menu(key, items) {
    if (!items.length) return null;
    let f = focus[key];
    if (f === undefined || f >= items.length) f = 0;
    if (KZ.hit('arrowdown') || KZ.hit('s')) {
      f = (f + 1) % items.length;
      sfx('click');
    }
    if (KZ.hit('arrowup') || KZ.hit('z') || KZ.hit('w')) {
      f = (f + items.length - 1) % items.length;
      sfx('click');
    }
    let chosen = null;
    items.forEach((it, i) => {
      const over = inside(it.x, it.y, it.w, it.h);
      if (over && I.lastMove && !I.touch) f = i;
      if (over && I.clicked) chosen = it.id;
    });
    if (!chosen && (KZ.hit('enter') || KZ.hit(' '))) chosen = items[f].id;
    focus[key] = f;
    items.forEach((it, i) => button(it, i === f));
    if (chosen) UI.hover = chosen;
    return chosen;
  }
  function button(it, on) {
    const c = KZ.ctx;
    const prim = !!it.primary;
    c.save();
    const lift = on ? -2 : 0;
    KZ.roundRect(c, it.x, it.y + 4, it.w, it.h, 12);
    c.fillStyle = 'rgba(0,0,0,0.45)';
    c.fill();
    KZ.panel(it.x, it.y + lift, it.w, it.h, {
      r: 12,
      fill: prim ? (on ? C.amberHi : C.amber) : on ? 'rgba(70,88,118,0.96)' : 'rgba(34,44,62,0.92)',
      innerColor: prim ? 'rgba(255,255,255,0.45)' : 'rgba(160,200,255,0.18)',
    });
    const size = it.size || (prim ? 28 : 20);
    KZ.text(it.label, it.x + it.w / 2, it.y + lift + (it.sub ? it.h * 0.46 : it.h / 2), {
      size,
      align: 'center',
      base: 'middle',
      font: DISPLAY,
      weight: 800,
      color: prim ? C.ink : C.paper,
      stroke: prim ? false : C.ink,
      lw: 4,
    });
    if (it.sub)
      KZ.text(it.sub, it.x + it.w / 2, it.y + lift + it.h * 0.78, {
        size: 13,
        align: 'center',
        base: 'middle',
        color: prim ? 'rgba(13,6,5,0.75)' : C.dim,
        stroke: false,
      });
    if (on && !prim) {
      KZ.roundRect(c, it.x - 3, it.y + lift - 3, it.w + 6, it.h + 6, 14);
      c.strokeStyle = C.amber;
      c.lineWidth = 2.5;
      c.stroke();
    }
    c.restore();
  }
  function title(s, x, y, size, color) {
    KZ.text(s, x, y, {
      size,
      align: 'center',
      base: 'middle',
      font: DISPLAY,
      weight: 800,
      color: color || C.paper,
      lw: Math.max(5, size * 0.16),
    });
  }
  // ---------------------------------------------------------------- banners and clock
  UI.update = function (dt) {
    clock += dt;
    for (const b of UI.banners) b.t += dt;
    UI.banners = UI.banners.filter((b) => b.t < b.dur);
  };
  UI.dim = function (a) {
    const c = KZ.ctx;
    c.save();
    c.fillStyle = `rgba(5,7,12,${a})`;
    c.fillRect(0, 0, KZ.W, KZ.H);
    c.restore();
  };
  // ---------------------------------------------------------------- title
  let sky = null;
  function nightSky(W, H) {
    if (sky && sky.W === W) return sky;
    const stars = [];
    let s = 7;
    const r = () => (s = (s * 16807) % 2147483647) / 2147483647;
    for (let i = 0; i < 110; i++) stars.push([r() * W, r() * H * 0.62, r() * 1.6 + 0.4, r() * 6.28]);
    sky = { W, stars };
    return sky;
  }
  function dune(c, W, base, amp, freq, phase, color) {
    c.beginPath();
    c.moveTo(0, KZ.H);
    for (let x = 0; x <= W; x += 16)
      c.lineTo(x, base + Math.sin(x * freq + phase) * amp + Math.sin(x * freq * 2.7 + phase) * amp * 0.35);
    c.lineTo(W, KZ.H);
    c.closePath();
    c.fillStyle = color;
    c.fill();
  }
  function drawNight(t) {
    const c = KZ.ctx,
      W = KZ.W,
      H = KZ.H;
    if (KZ.img.title) {
      const im = KZ.img.title;
      const k = Math.max(W / im.width, H / im.height);
      const x = (W - im.width * k) / 2,
        y = (H - im.height * k) / 2;
      c.drawImage(im, x, y, im.width * k, im.height * k);
      // the backdrop's nearer planes, each over its band of the same frame
      const planes = (KZ.titleScene && KZ.titleScene.PLANES) || [];
      const u = (im.height * k) / 540;
      for (const pl of planes) {
        const p = pl.name !== 'title' && KZ.img[pl.name];
        if (p && p.width) c.drawImage(p, x, y + pl.y * u, im.width * k, pl.h * u);
      }
      return;
    }
    const g = c.createLinearGradient(0, 0, 0, H);
    g.addColorStop(0, '#101a2c');
    g.addColorStop(0.55, '#21314a');
    g.addColorStop(1, '#314861');
    c.fillStyle = g;
    c.fillRect(0, 0, W, H);
    const calm = KZ.opts && KZ.opts.get('calm');
    for (const [x, y, r, ph] of nightSky(W, H).stars) {
      c.globalAlpha = calm ? 0.6 : 0.45 + 0.4 * Math.sin(t * 1.3 + ph);
      c.fillStyle = '#dfe8ff';
      c.fillRect(x, y, r, r);
    }
    c.globalAlpha = 1;
    // Moon with its ring.
    const mx = W * 0.5,
      my = H * 0.15;
    const mg = c.createRadialGradient(mx, my, 10, mx, my, 110);
    mg.addColorStop(0, 'rgba(220,232,255,0.35)');
    mg.addColorStop(1, 'rgba(220,232,255,0)');
    c.fillStyle = mg;
    c.fillRect(mx - 110, my - 110, 220, 220);
    c.beginPath();
    c.arc(mx, my, 34, 0, Math.PI * 2);
    c.fillStyle = '#e9eefb';
    c.fill();
    c.beginPath();
    c.arc(mx + 10, my - 6, 29, 0, Math.PI * 2);
    c.fillStyle = 'rgba(170,186,214,0.35)';
    c.fill();
    dune(c, W, H * 0.7, 14, 0.006, t * 0.02, '#2b3e57');
    // The oasis-city on the far dunes, with its lanterns.
    // The oasis-city on the far dunes, under the logo, with its pale-gold lanterns.
    const cx0 = W * 0.06;
    c.fillStyle = '#1d2b41';
    for (let i = 0; i < 11; i++) {
      const bx = cx0 + i * 34,
        bw = 24 + (i % 3) * 9,
        bh = 26 + ((i * 37) % 58);
      c.fillRect(bx, H * 0.7 - bh, bw, bh + 24);
      if (i % 3 === 1) {
        c.beginPath();
        c.arc(bx + bw / 2, H * 0.7 - bh, bw / 2, Math.PI, 0);
        c.fill();
      }
      if (i === 6) c.fillRect(bx + bw / 2 - 4, H * 0.7 - bh - 46, 8, 46);
    }
    c.fillStyle = '#e8c27a';
    for (let i = 0; i < 18; i++) {
      c.globalAlpha = calm ? 0.8 : 0.6 + 0.4 * Math.sin(t * 2 + i * 1.7);
      c.fillRect(cx0 + 8 + ((i * 53) % 360), H * 0.7 - 10 - ((i * 17) % 44), 3, 4);
    }
    c.globalAlpha = 1;
    // Palms on the near dune.
    c.strokeStyle = '#0e151f';
    c.fillStyle = '#0e151f';
    c.lineWidth = 4;
    for (const [px0, ph] of [
      [W * 0.05, 70],
      [W * 0.085, 52],
      [W * 0.42, 60],
    ]) {
      const bx = px0,
        by = H * 0.86;
      c.beginPath();
      c.moveTo(bx, by);
      c.quadraticCurveTo(bx + 8, by - ph / 2, bx + 4, by - ph);
      c.stroke();
      for (let k = 0; k < 5; k++) {
        const a = -Math.PI / 2 + (k - 2) * 0.6 + Math.sin(t * 0.8 + k) * 0.04;
        c.beginPath();
        c.ellipse(bx + 4 + Math.cos(a) * 16, by - ph + Math.sin(a) * 10 + 6, 18, 4, a, 0, Math.PI * 2);
        c.fill();
      }
    }
    dune(c, W, H * 0.8, 18, 0.004, 1.3 + t * 0.05, '#213248');
    dune(c, W, H * 0.9, 10, 0.009, 2.1 + t * 0.1, '#0e151f');
  }
  function drawLogo(cx, cy, w, t) {
    const im = KZ.img.logo;
    if (im && im.width) {
      const h = (w * im.height) / im.width;
      KZ.ctx.drawImage(im, cx - w / 2, cy - h / 2 + Math.sin(t * 1.1) * 3, w, h);
      return;
    }
    const y = cy + Math.sin(t * 1.1) * 3;
    title('CORVEXA', cx, y - 28, 64, C.paper);
    title('PRIMARA', cx, y + 30, 48, C.amber);
    KZ.text('chasseurs de primes', cx, y + 70, { size: 16, align: 'center', base: 'middle', color: C.cyan, lw: 4 });
  }
  // The chapter's contract on a slightly tilted paper card.
  function contractTag(cx, cy) {
    const ch = KZ.chapters && KZ.chapters.of ? KZ.chapters.of(0) : null;
    if (!ch) return;
    const c = KZ.ctx,
      w = 300,
      h = 60;
    c.save();
    c.translate(cx, cy);
    c.rotate(-0.03);
    KZ.paperCard(c, w, h, 8, { alpha: 0.4, dx: 4, dy: 6 });
    KZ.text(`Chapitre ${ch.n} · contrat n°${ch.n}`, 0, -9, {
      size: 14,
      align: 'center',
      base: 'middle',
      color: '#8a5a2a',
      stroke: false,
    });
    const t = String(ch.title || '');
    KZ.text(t.charAt(0) + t.slice(1).toLowerCase(), 0, 13, {
      size: 20,
      align: 'center',
      base: 'middle',
      color: '#2a1a10',
      stroke: false,
      font: DISPLAY,
      weight: 800,
    });
    c.restore();
  }
  UI.drawTitle = function (hasSave) {
    const W = KZ.W,
      H = KZ.H;
    drawNight(clock);
    drawLogo(W * 0.28, H * 0.32, Math.min(480, Math.max(380, W * 0.4)), clock);
    contractTag(W * 0.28, H * 0.6);
    const cx = W * 0.71,
      cw = Math.min(500, Math.max(420, W * 0.43)) * 0.8,
      x = cx - cw / 2;
    const c = KZ.ctx;
    c.save();
    const sg = c.createLinearGradient(x - 60, 0, x + cw + 60, 0);
    sg.addColorStop(0, 'rgba(5,8,14,0)');
    sg.addColorStop(0.2, 'rgba(5,8,14,0.45)');
    sg.addColorStop(0.8, 'rgba(5,8,14,0.45)');
    sg.addColorStop(1, 'rgba(5,8,14,0)');
    c.fillStyle = sg;
    c.fillRect(x - 60, 0, cw + 120, H);
    c.restore();
    const diffKey = KZ.menuDiff ? KZ.menuDiff() : 'normal';
    const diff = (KZ.DIFF && KZ.DIFF[diffKey]) || { name: 'NORMAL' };
    const coop = G().coop;
    const items = [];
    let y = 120;
    if (hasSave) {
      const s = KZ.save.load() || {};
      const ps = Array.isArray(KZ.PLANETS) ? KZ.PLANETS : [];
      const wi = ps.findIndex((p) => p.id === s.planetId);
      const sub =
        wi >= 0
          ? `${ps[wi].name} · ${UI.roundTxt(s.round || 0, wi)} · ${KZ.fmt(s.money || 0)} $`
          : 'REPRENDRE TA PARTIE';
      items.push({ id: 'continue', label: 'CONTINUER', sub, x, y, w: cw, h: 84, primary: true });
      y += 98;
    }
    items.push({
      id: 'new',
      label: hasSave ? 'NOUVELLE PARTIE' : 'JOUER',
      sub: `NOUVELLE CAMPAGNE · ${diff.name}${coop ? ' · 2 JOUEURS' : ''}`,
      x,
      y,
      w: cw,
      h: hasSave ? 64 : 84,
      primary: !hasSave,
    });
    y += (hasSave ? 64 : 84) + 14;
    items.push({ id: 'diff', label: `DIFFICULTÉ : ${diff.name}`, x, y, w: cw, h: 50, size: 18 });
    y += 62;
    items.push({ id: 'mode', label: coop ? 'JOUEURS : 2 (LOCAL)' : 'JOUEURS : SOLO', x, y, w: cw, h: 50, size: 18 });
    y += 62;
    const sw = (cw - 20) / 3;
    items.push({ id: 'help', label: 'AIDE', x, y, w: sw, h: 46, size: 16 });
    items.push({
      id: 'sound',
      label: KZ.audio.muted() ? 'SON : NON' : 'SON : OUI',
      x: x + sw + 10,
      y,
      w: sw,
      h: 46,
      size: 16,
    });
    items.push({ id: 'full', label: 'PLEIN ÉCRAN', x: x + 2 * (sw + 10), y, w: sw, h: 46, size: 16 });
    if (KZ.scores && typeof KZ.scores.open === 'function')
      items.push({ id: 'board', label: 'SCORES', x, y: y + 58, w: cw, h: 46, size: 16 });
    const a = menu('title', items);
    if (a && a !== 'sound' && a !== 'full') sfx('click');
    const best = KZ.save.best();
    if (best > 0)
      KZ.text(`MEILLEURE PRIME : ${KZ.fmt(best)} $`, W * 0.28, H * 0.6 + 62, {
        size: 16,
        align: 'center',
        color: '#ffe14a',
      });
    if (!I.touch)
      KZ.text('SOURIS : déplacer + tirer · R : roquette · P : pause', 18, H - 16, { size: 13, color: C.dim, lw: 3 });
    KZ.text('Studio Ferrant', W - 16, H - 16, { size: 13, align: 'right', color: C.dim, lw: 3 });
    return a;
  };
})();
