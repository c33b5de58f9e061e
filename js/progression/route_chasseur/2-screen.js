// route_chasseur, part 2 of 2: the road on screen — the full-screen « Route du chasseur »
// (drawn in place of the title while open), the level-up toast in flight, the level badge
// under the title logo, the hunter's plate, the rusty plate the end screens reuse, the reward
// icons and the mutator panel of the launch panel.
//
// Publishes on KZ.route: open, close, isOpen, draw, drawToasts, titleBadge, plaque, icon, bar,
// rust { plate, rivet, tex, FRAMES }, mutPanel, screenState; KZ.mutators (the launch panel's
// « Mutateurs » row: open, close, isOpen, unlocked, count, factor); the title's 'route' door
// in KZ.titleExtras (« Niv. n » chip). Wraps (load): ui.drawTitle (the road in place of the
// title; the mutator panel over the launch panel), ui.drawHud (the toasts after the banners).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const RT = KZ.route;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const ctx = () => KZ.ctx;
  const now = () => (TH && fn(TH.time) ? TH.time() : G.clock || 0);
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const comma = (v, d = 2) => v.toFixed(d).replace('.', ',');
  const rep = () => {
    const v = KZ.profile ? num(KZ.profile.get('rep')) : 0;
    return v > 0 ? v : 0;
  };

  // ---------------------------------------------------------------- the rusty plate
  // A fixed-seed 192 × 192 texture: specks, faint cyan streaks and pale scratches.
  let tex = null;
  function texture() {
    if (tex) return tex;
    const cv = TH.newCanvas ? TH.newCanvas(192, 192) : null;
    const c = cv && cv.getContext ? cv.getContext('2d') : null;
    if (!c) return null;
    let s = 23;
    const rnd = () => {
      s = (s * 9301 + 49297) % 233280;
      return s / 233280;
    };
    c.fillStyle = '#1c2431';
    c.fillRect(0, 0, 192, 192);
    for (let i = 0; i < 380; i++) {
      c.fillStyle = rnd() < 0.5 ? 'rgba(255,255,255,0.08)' : 'rgba(0,0,0,0.25)';
      c.fillRect(rnd() * 192, rnd() * 192, 1 + rnd() * 2, 1 + rnd() * 2);
    }
    c.strokeStyle = 'rgba(127,220,255,0.06)';
    for (let i = 0; i < 16; i++) {
      const x = rnd() * 192,
        y = rnd() * 192;
      c.lineWidth = 1 + rnd() * 2;
      c.beginPath();
      c.moveTo(x, y);
      c.lineTo(x + 20 + rnd() * 40, y + (rnd() - 0.5) * 6);
      c.stroke();
    }
    c.strokeStyle = 'rgba(230,236,245,0.12)';
    for (let i = 0; i < 9; i++) {
      const x = rnd() * 192,
        y = rnd() * 192;
      c.lineWidth = 0.8;
      c.beginPath();
      c.moveTo(x, y);
      c.lineTo(x + (rnd() - 0.5) * 50, y + (rnd() - 0.5) * 30);
      c.stroke();
    }
    tex = cv;
    return tex;
  }
  function rrect(c, x, y, w, h, r) {
    c.beginPath();
    if (c.roundRect) c.roundRect(x, y, w, h, r);
    else c.rect(x, y, w, h);
  }
  function rivet(c, x, y, r) {
    c.fillStyle = '#0b0f16';
    c.beginPath();
    c.arc(x + 0.6, y + 0.8, r, 0, Math.PI * 2);
    c.fill();
    c.fillStyle = '#5d6b80';
    c.beginPath();
    c.arc(x, y, r * 0.8, 0, Math.PI * 2);
    c.fill();
  }
  function plate(c, x, y, w, h, o = {}) {
    const r = o.r !== undefined ? o.r : 10;
    const fr = RT.FRAMES[o.frame || RT.frame()] || RT.FRAMES.rouille;
    const chosen = (o.frame || RT.frame()) !== 'rouille';
    c.save();
    if (o.shadow !== false) {
      c.fillStyle = 'rgba(0,0,0,0.45)';
      rrect(c, x + 3, y + 5, w, h, r);
      c.fill();
    }
    const g = c.createLinearGradient ? c.createLinearGradient(0, y, 0, y + h) : null;
    if (g) {
      g.addColorStop(0, o.top || '#263040');
      g.addColorStop(1, o.bot || '#131922');
    }
    c.fillStyle = g || o.top || '#263040';
    rrect(c, x, y, w, h, r);
    c.fill();
    c.save();
    rrect(c, x, y, w, h, r);
    c.clip();
    const t = texture();
    if (t && c.createPattern) {
      const pat = c.createPattern(t, 'repeat');
      if (pat) {
        c.globalAlpha = o.tex !== undefined ? o.tex : 0.62;
        c.fillStyle = pat;
        c.fillRect(x, y, w, h);
        c.globalAlpha = 1;
      }
    }
    if (o.accent) {
      c.fillStyle = o.accent;
      c.fillRect(x, y, w, 7);
    }
    c.fillStyle = 'rgba(140,180,255,0.08)';
    c.fillRect(x, y, w, 14);
    c.fillStyle = 'rgba(0,0,0,0.22)';
    c.fillRect(x, y + h - 22, w, 22);
    c.restore();
    c.lineWidth = 3;
    c.strokeStyle = fr.dark;
    rrect(c, x, y, w, h, r);
    c.stroke();
    c.globalAlpha = chosen ? 0.95 : 0.35;
    c.lineWidth = chosen ? 2.4 : 1.4;
    c.strokeStyle = fr.light;
    rrect(c, x + 4, y + 4, w - 8, h - 8, Math.max(2, r - 4));
    c.stroke();
    c.globalAlpha = 1;
    const rv = o.rv !== undefined ? o.rv : 3.2;
    if (o.rivets !== false && w > 60 && h > 40)
      for (const [px, py] of [
        [x + 9, y + 9],
        [x + w - 9, y + 9],
        [x + 9, y + h - 9],
        [x + w - 9, y + h - 9],
      ])
        rivet(c, px, py, rv);
    c.restore();
  }
  RT.rust = { plate, rivet, tex: texture, FRAMES: RT.FRAMES };
  RT.bar = (...a) => TH.bar(...a);

  // ---------------------------------------------------------------- icons
  const MUT_COL = {
    essaim: '#7dff5a',
    fortune: '#ffd24a',
    blindes: '#9aa8b8',
    rafale: '#ffb12e',
    cogneurs: '#ff6b4a',
    elite: '#c58bff',
    canon: '#7fdcff',
    verre: '#9ff4ff',
    bride: '#b0a090',
    mecene: '#9fe85a',
  };
  const MUT_GLYPH = {
    essaim: '⁂',
    fortune: '$',
    blindes: '■',
    rafale: '≫',
    cogneurs: '!',
    elite: '♛',
    canon: '✦',
    verre: '◇',
    bride: '▼',
    mecene: '¤',
  };
  const PAINT = {
    pourpre: '#4a2a5e',
    cobalt: '#1f4aa8',
    ivoire: '#e8e0cc',
    emeraude: '#1f6a44',
    cuivre: '#b86a32',
    soufre: '#d8c43a',
    rose: '#ff8ad8',
    nuit: '#1a2238',
    rayures: '#e0b020',
    damier: '#dddddd',
  };
  const TRAIL = { braise: ['#ff5a3a', '#ffb12e'], givre: ['#9ff4ff', '#ffffff'], spectre: ['#c8d4ff', '#6a7a9a'] };
  function glyph(c, s, x, y, size, col) {
    c.fillStyle = col;
    c.font = `800 ${Math.round(size)}px ${TH.fTitle || 'sans-serif'}`;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.fillText(s, x, y);
  }
  function hullPic(c, x, y, r, tint) {
    const L = G.load || {};
    const h = (KZ.HULLS || []).find((u) => u.id === L.hull) || (KZ.HULLS || [])[0];
    const im = h && KZ.img && KZ.img[h.sprite];
    if (im && im.width) {
      const w = r * 1.7,
        hh = (w * im.height) / im.width;
      c.drawImage(im, x - w / 2, y - hh / 2, w, hh);
      if (tint) {
        c.globalCompositeOperation = 'source-atop';
        c.globalAlpha = 0.55;
        c.fillStyle = tint;
        c.fillRect(x - w / 2, y - hh / 2, w, hh);
        c.globalAlpha = 1;
        c.globalCompositeOperation = 'source-over';
      }
      return;
    }
    c.fillStyle = tint || '#9aa8b8';
    c.beginPath();
    c.moveTo(x + r * 0.9, y);
    c.lineTo(x - r * 0.7, y - r * 0.5);
    c.lineTo(x - r * 0.4, y);
    c.lineTo(x - r * 0.7, y + r * 0.5);
    c.closePath();
    c.fill();
  }
  function icon(c, e, x, y, r, t = 0) {
    if (!e) return;
    c.save();
    const k = e.kind;
    if (k === 'relic' && KZ.relics && KZ.relics.ui && fn(KZ.relics.ui.icon) && KZ.relics.BYID[e.id]) {
      KZ.relics.ui.icon(c, e.id, x, y, r);
    } else if (k === 'mut') {
      c.fillStyle = '#141a24';
      c.beginPath();
      for (let i = 0; i < 6; i++) {
        const a = (i * Math.PI) / 3;
        c[i ? 'lineTo' : 'moveTo'](x + Math.cos(a) * r, y + Math.sin(a) * r);
      }
      c.closePath();
      c.fill();
      c.lineWidth = Math.max(1.5, r * 0.1);
      c.strokeStyle = MUT_COL[e.id] || '#ff6b4a';
      c.stroke();
      glyph(c, MUT_GLYPH[e.id] || '!', x, y + 1, r, MUT_COL[e.id] || '#ff6b4a');
    } else if (k === 'title') {
      plate(c, x - r * 1.2, y - r * 0.45, r * 2.4, r * 0.9, { r: 4, rivets: false, shadow: false, frame: 'rouille' });
      const s = String(e.name || '')
        .replace(/^Titre : /, '')
        .toUpperCase()
        .slice(0, 11);
      glyph(c, s, x, y + 1, Math.min(r * 0.42, (r * 4) / Math.max(4, s.length)), '#9fe8ff');
    } else if (k === 'frame') {
      plate(c, x - r, y - r * 0.7, r * 2, r * 1.4, { r: 5, rivets: r > 30, shadow: false, frame: e.id });
    } else if (k === 'paint') {
      hullPic(c, x, y, r, PAINT[e.id]);
    } else if (k === 'trail') {
      const [a, b] = TRAIL[e.id] || ['#ff8a5a', '#ffe14a'];
      c.lineCap = 'round';
      for (let i = 0; i < 2; i++) {
        c.strokeStyle = i ? b : a;
        c.lineWidth = r * (i ? 0.16 : 0.34);
        c.beginPath();
        for (let j = 0; j <= 12; j++) {
          const px = x - r * 1.1 + (j / 12) * r * 1.2,
            py = y + Math.sin(j * 0.9 + t * 6) * r * 0.14;
          c[j ? 'lineTo' : 'moveTo'](px, py);
        }
        c.stroke();
      }
      hullPic(c, x + r * 0.35, y, r * 0.7);
    } else {
      c.fillStyle = '#ffb12e';
      c.beginPath();
      c.moveTo(x, y - r);
      c.lineTo(x + r * 0.8, y);
      c.lineTo(x, y + r);
      c.lineTo(x - r * 0.8, y);
      c.closePath();
      c.fill();
      c.strokeStyle = '#3a2206';
      c.lineWidth = 2;
      c.stroke();
    }
    c.restore();
  }
  RT.icon = icon;

  // ---------------------------------------------------------------- the hunter's plate
  function playerName() {
    const S = KZ.scores;
    try {
      const n = S && fn(S.playerLabel) ? S.playerLabel() : '';
      if (n) return String(n);
    } catch (e) {
      /* the score module is optional */
    }
    return 'LE BLEU';
  }
  RT.plaque = function (c, x, y, w, h) {
    const fr = RT.FRAMES[RT.frame()];
    TH.surface(x, y, w, h, { kind: 'card', edge: RT.frame() !== 'rouille' ? fr.light : undefined });
    const t = RT.title();
    TH.txt(TH.fit(playerName(), w - 24, 24), x + w / 2, y + (t ? h * 0.36 : h / 2), {
      size: 24,
      align: 'center',
      base: 'middle',
      color: TH.cream,
    });
    if (t)
      TH.txt(TH.fit(t, w - 24, 18), x + w / 2, y + h * 0.72, {
        size: 18,
        align: 'center',
        base: 'middle',
        color: RT.KIND_COL.title,
        plain: true,
      });
  };

  // ---------------------------------------------------------------- the title badge
  const shortName = (e) =>
    e
      ? String(e.name)
          .replace(/^(Relique|Mutateur|Titre) : /, '')
          .slice(0, 40)
      : '';
  RT.titleBadge = function (c, cx, y, w, a = 1) {
    const pr = RT.progress(rep());
    c.save();
    c.globalAlpha *= a;
    const h = 64,
      x = cx - w / 2;
    plate(c, x, y, w, h, { accent: '#ffb12e', r: 8 });
    TH.txt('NIV. ' + pr.lvl, x + 16, y + 22, { size: 16, base: 'middle', color: '#ffe14a' });
    TH.txt(Math.floor(pr.rep) + ' REP', x + w - 16, y + 22, {
      size: 14,
      base: 'middle',
      align: 'right',
      color: TH.cream,
    });
    TH.bar(x + 16, y + 34, w - 32, 9, pr.frac, null, { col: '#ffb12e' });
    TH.txt(TH.fit(`encore ${pr.left} : ${shortName(pr.next)}`, w - 32, 13), x + 16, y + 54, {
      size: 13,
      base: 'middle',
      color: TH.dim,
      plain: true,
    });
    c.restore();
  };

  // ---------------------------------------------------------------- the toasts
  RT.drawToasts = function () {
    const tt = RT.toasts[0];
    if (!tt) return;
    const c = ctx();
    const W = KZ.W || 960,
      H = KZ.H || 540;
    const t = tt.t;
    const k = Math.max(0, Math.min(1, 5 * t, 4 * (2.6 - t)));
    if (k <= 0) return;
    const w = 520,
      h = 58,
      x = W / 2 - w / 2,
      y = H - 132 + 40 * (1 - Math.min(1, 5 * t));
    const e = tt.entry || {};
    const col = RT.KIND_COL[e.kind] || '#ffe14a';
    c.save();
    c.globalAlpha *= k;
    plate(c, x, y, w, h, { accent: col, r: 8 });
    icon(c, e, x + 34, y + 31, 18, t);
    TH.txt(`ROUTE DU CHASSEUR · NIVEAU ${tt.level}`, x + 62, y + 22, { size: 15, base: 'middle', color: '#ffd58a' });
    const garage = ['paint', 'trail', 'title', 'frame'].includes(e.kind) ? ' · GARAGE' : '';
    TH.txt(TH.fit(`${e.name || ''} débloqué${garage}`, w - 80, 16), x + 62, y + 42, {
      size: 16,
      base: 'middle',
      color: TH.cream,
      plain: true,
    });
    c.restore();
  };

  // ---------------------------------------------------------------- the road
  const S = { open: false, sel: 0, scroll: 0, want: 0, focus: true, drag: null, msg: '', msgT: -9, closedAt: -9 };
  const NODE = 138;
  const nodeX = (i) => 120 + NODE * i;
  RT.open = function () {
    const lv = RT.level(rep());
    S.open = true;
    S.sel = Math.min(lv, 39);
    S.focus = true;
    S.t0 = now();
    S.scroll = S.want = Math.max(0, nodeX(S.sel) - 550);
  };
  RT.close = function () {
    if (!S.open) return;
    S.open = false;
    if (KZ.profile) KZ.profile.set('routeSeen', RT.level(rep()));
    if (TH.sfx) TH.sfx('click');
  };
  RT.isOpen = () => S.open;
  RT.screenState = () => S;
  const nodeEntry = (i) => (i < 40 ? RT.entry(i + 1) : RT.entry(41));
  function equip(e) {
    const P = KZ.profile;
    if (!P) return;
    if (e.kind === 'paint') P.set('skin', 'rt_' + e.id);
    else if (e.kind === 'trail') P.set('trail', 'rt_' + e.id);
    else if (e.kind === 'title') P.set('routeTitle', e.id);
    else if (e.kind === 'frame') P.set('routeFrame', e.id);
    else return;
    S.msg = `${e.name} équipé.`;
    S.msgT = now();
    if (KZ.audio && fn(KZ.audio.play)) KZ.audio.play('buy');
  }
  const worn = (e) => {
    const P = KZ.profile;
    if (!P) return false;
    if (e.kind === 'paint') return P.get('skin') === 'rt_' + e.id;
    if (e.kind === 'trail') return P.get('trail') === 'rt_' + e.id;
    if (e.kind === 'title') return P.get('routeTitle') === e.id;
    if (e.kind === 'frame') return P.get('routeFrame') === e.id;
    return false;
  };
  RT.draw = function () {
    if (!S.open) return false;
    const c = ctx();
    const pr = RT.progress(rep());
    const sc = TH.screen('route', {
      title: 'Route du chasseur',
      w: Math.min(1100, (KZ.W || 960) - 20),
      h: 500,
      y: 28,
      veil: 0,
      sub: 'Chaque partie compte, même ratée.',
    });
    const x = sc.x + 24,
      w = sc.w - 48;
    // header
    let y = sc.y + 50;
    TH.well(x, y, w, 92, { r: 12 });
    const plW = Math.min(250, w * 0.3);
    TH.txt(`Niveau ${pr.lvl}`, x + 18, y + 28, { size: 32, base: 'middle', color: TH.cream });
    TH.txt(`${Math.floor(pr.rep)} points`, x + 18 + TH.tw(`Niveau ${pr.lvl}`, 32) + 14, y + 30, {
      size: 18,
      base: 'middle',
      color: TH.dim,
      plain: true,
    });
    const bw = w - plW - 60;
    TH.txt(`${Math.floor(pr.into)} / ${pr.need}`, x + 18 + bw, y + 30, {
      size: 15,
      base: 'middle',
      align: 'right',
      color: TH.dim,
      plain: true,
    });
    TH.bar(x + 18, y + 46, bw, 16, pr.frac, null, { col: '#ffb12e' });
    TH.txt(TH.fit(`encore ${pr.left} points : ${pr.next ? pr.next.name : ''}`, bw, 18), x + 18, y + 78, {
      size: 18,
      base: 'middle',
      color: TH.cream,
      plain: true,
    });
    RT.plaque(c, x + w - plW - 14, y + 15, plW, 62);
    // track
    y += 100;
    const TY = y,
      TH_ = 196;
    TH.well(x, TY, w, TH_, { r: 12 });
    const maxScroll = Math.max(0, nodeX(40) + 80 - w);
    const I = KZ.input || {};
    if (!TH.blocked) {
      const move = (d) => {
        S.sel = Math.max(0, Math.min(40, S.sel + d));
        S.want = Math.max(0, Math.min(maxScroll, nodeX(S.sel) - w / 2));
        S.focus = true;
        if (TH.sfx) TH.sfx('click');
      };
      if (TH.anyHit('arrowleft', 'q', 'a')) move(-1);
      if (TH.anyHit('arrowright', 'd')) move(1);
      if (TH.hit('home')) move(-99);
      if (TH.hit('end')) move(99);
      if (TH.hit('pageup')) move(-5);
      if (TH.hit('pagedown')) move(5);
      if (I.wheel && TH.hov(x, TY, w, TH_)) {
        S.want = S.scroll = Math.max(0, Math.min(maxScroll, S.scroll + 0.9 * I.wheel));
        I.wheel = 0;
      }
      if (TH.btn('◀', x + 6, TY + TH_ / 2 - 22, 36, 44, { id: 'rt:l', kind: 'ghost' })) move(-3);
      if (TH.btn('▶', x + w - 42, TY + TH_ / 2 - 22, 36, 44, { id: 'rt:r', kind: 'ghost' })) move(3);
    }
    S.scroll += (S.want - S.scroll) * Math.min(1, 9 * (TH.dt || 1 / 60));
    c.save();
    c.beginPath();
    c.rect(x + 46, TY, w - 92, TH_);
    c.clip();
    const ox = x - S.scroll;
    const roadY = TY + TH_ / 2;
    c.fillStyle = 'rgba(7,10,16,0.7)';
    c.fillRect(ox + nodeX(0), roadY - 5, nodeX(40) - nodeX(0), 10);
    const lit = Math.min(40, pr.lvl);
    const litX = nodeX(Math.min(40, lit)) - (1 - pr.frac) * NODE;
    c.fillStyle = '#ffb12e';
    c.fillRect(ox + nodeX(0), roadY - 3, Math.max(0, litX - nodeX(0)), 6);
    for (let i = 0; i <= 40; i++) {
      const cx = ox + nodeX(i);
      if (cx < x - 80 || cx > x + w + 80) continue;
      const e = nodeEntry(i);
      const lvl = i + 1;
      const reached = i < 40 ? pr.lvl >= lvl : pr.lvl > 40;
      const next = !reached && (i === 0 || pr.lvl >= i) && i < 40;
      const nw = next ? 108 : 92,
        nh = nw + 22;
      const nx = cx - nw / 2,
        ny = roadY - nh / 2;
      c.save();
      c.globalAlpha *= reached || next ? 1 : 0.6;
      const col = reached ? '#ffd24a' : next ? RT.KIND_COL[e.kind] : '#3a4658';
      TH.surface(nx, ny, nw, nh, { kind: 'card', col: TH.mix('#1b2233', col, reached ? 0.3 : 0.15), sel: i === S.sel });
      TH.txt(i < 40 ? String(lvl) : '∞', nx + 10, ny + 16, {
        size: 15,
        base: 'middle',
        color: reached ? '#ffd24a' : TH.dim,
      });
      if (reached) TH.txt('✓', nx + nw - 12, ny + 16, { size: 16, base: 'middle', align: 'right', color: '#7dff9a' });
      icon(c, e, cx, ny + nh * 0.48, nw * 0.24, now());
      TH.txt(i < 40 ? RT.kindName(e.kind).toLowerCase() : 'tous les 400', cx, ny + nh - 16, {
        size: 13,
        align: 'center',
        base: 'middle',
        color: TH.dim,
        plain: true,
      });
      if (i === S.sel && S.focus) TH.focus(nx, ny, nw, nh, 10);
      c.restore();
      if (!TH.blocked && TH.hov(nx, ny, nw, nh) && TH.clicked() && cx > x + 46 && cx < x + w - 46) {
        if (S.sel === i && reached) equip(e);
        S.sel = i;
        S.focus = true;
      }
    }
    c.restore();
    // the sheet
    y = TY + TH_ + 8;
    const sh = sc.y + sc.h - y - 26;
    TH.paper(x, y, w, sh, {});
    const e = nodeEntry(S.sel);
    const lvl = S.sel + 1;
    const reached = S.sel < 40 ? pr.lvl >= lvl : pr.lvl > 40;
    TH.sticker('rt:' + e.kind + ':' + e.id, x + 60, y + sh / 2, 84, {
      draw: (cc, cx, cy, s) => icon(cc, e, cx, cy, s * 0.42, 0),
    });
    TH.txt(TH.fit(e.name, w - 420, 26), x + 120, y + 30, {
      size: 26,
      base: 'middle',
      color: TH.paperTxt,
      stroke: false,
      plain: true,
    });
    TH.wrap(e.desc, w - 420, 18)
      .slice(0, 2)
      .forEach((line, i) =>
        TH.txt(line, x + 120, y + 62 + 22 * i, { size: 18, color: TH.paperDim, stroke: false, plain: true }),
      );
    const left = Math.ceil(RT.cum(S.sel < 40 ? lvl : 41) - pr.rep);
    const chip = reached
      ? `Niveau ${S.sel < 40 ? lvl : '41+'} · débloqué${worn(e) ? ' · équipé' : ''}`
      : `Niveau ${lvl} · encore ${left} points`;
    TH.chip(chip, x + w - 16, y + 22, { size: 16, h: 28, align: 'right', col: reached ? '#3f9a5a' : TH.b2 });
    if (reached && ['paint', 'trail', 'title', 'frame'].includes(e.kind) && !worn(e)) {
      if (
        TH.btn('Équiper', x + w - 216, y + sh - 60, 200, 48, { kind: 'primary', id: 'rt:eq' }) ||
        (S.focus && TH.hit('enter'))
      )
        equip(e);
    }
    if (now() - S.msgT < 2.2) TH.txt(S.msg, x + w / 2, y - 4, { size: 16, align: 'center', color: '#7dff9a' });
    if (fn(sc.end)) sc.end();
    if (sc.back || TH.anyHit('escape', 'backspace')) {
      RT.close();
      return false;
    }
    return true;
  };

  // ---------------------------------------------------------------- the mutator panel
  const MUTS = RT.LEVELS.filter((e) => e.kind === 'mut');
  RT.mutPanel = function (P) {
    P.mut = Array.isArray(P.mut) ? P.mut : [];
    const sc = TH.screen('mutators', {
      title: 'Mutateurs',
      w: Math.min(1100, (KZ.W || 960) - 20),
      h: 512,
      veil: 0.55,
      noEsc: true,
      sub: 'Des règles plus dures pour toute la campagne (solo, hors modes).',
    });
    const c = ctx();
    const open = RT.mutUnlocked();
    const x = sc.x + 24,
      w = sc.w - 48,
      cw = (w - 14) / 2;
    MUTS.forEach((e, i) => {
      const cx = x + (i % 2) * (cw + 14),
        cy = sc.y + 52 + Math.floor(i / 2) * 70;
      const on = P.mut.includes(e.id),
        unlocked = open.includes(e.id);
      TH.surface(cx, cy, cw, 62, { kind: 'card', sel: on, col: on ? TH.mix('#1b2233', '#ff6b4a', 0.25) : undefined });
      c.save();
      if (!unlocked) c.globalAlpha *= 0.55;
      icon(c, e, cx + 32, cy + 31, 20);
      TH.txt(TH.fit(RT.mutName(e.id), cw - 150, 18), cx + 62, cy + 20, { size: 18, base: 'middle', color: TH.cream });
      const d = unlocked
        ? KZ.MODS && KZ.MODS[e.id]
          ? KZ.MODS[e.id].desc
          : e.desc
        : `Route du Chasseur : niveau ${e.n}`;
      TH.txt(TH.fit(d, cw - 150, 14), cx + 62, cy + 44, { size: 14, base: 'middle', color: TH.dim, plain: true });
      const m = RT.MUT_MUL[e.id];
      TH.txt('×' + comma(m), cx + cw - 16, cy + 31, {
        size: 18,
        base: 'middle',
        align: 'right',
        color: m >= 1 ? '#7dff9a' : '#ff6b6b',
      });
      c.restore();
      if (!TH.blocked && TH.hov(cx, cy, cw, 62) && TH.clicked()) {
        if (!unlocked) {
          if (TH.sfx) TH.sfx('nope');
        } else {
          P.mut = on ? P.mut.filter((id) => id !== e.id) : P.mut.concat(e.id);
          if (TH.sfx) TH.sfx('click');
        }
      }
    });
    P.mut = P.mut.filter((id) => open.includes(id));
    if (KZ.profile) KZ.profile.set('lastMut', P.mut.slice());
    const by = sc.y + sc.h - 80;
    TH.txt('Score ×' + comma(RT.mutMul(P.mut)), x, by + 26, { size: 28, base: 'middle', color: '#ffe14a' });
    let r = sc.back ? 'close' : null;
    if (TH.btn('Retour', x + w - 500, by, 190, 54, { id: 'mut:back' }) || TH.hit('escape')) r = 'close';
    if (TH.btn('Valider', x + w - 300, by, 300, 54, { id: 'mut:ok', kind: 'primary' }) || TH.hit('enter')) r = 'close';
    if (fn(sc.end)) sc.end();
    return r;
  };

  // ---------------------------------------------------------------- the launch panel's mutators
  // The launch panel shows a « Mutateurs » row when KZ.mutators exists; its panel is drawn over
  // the launch panel (frozen behind it, without input) until Retour or Valider.
  const MP = { open: false, st: null };
  const launchState = () => (KZ.titleLaunch && KZ.titleLaunch.state) || MP;
  KZ.mutators = {
    open() {
      MP.open = true;
      const st = launchState();
      st.mut = RT.mutPick();
      MP.st = st;
    },
    close: () => (MP.open = false),
    isOpen: () => MP.open,
    unlocked: () => RT.mutUnlocked().length > 0,
    count: () => RT.mutPick().length,
    factor: () => RT.mutMul(RT.mutPick()),
  };

  // ---------------------------------------------------------------- the title's door
  if (!Array.isArray(KZ.titleExtras)) KZ.titleExtras = [];
  if (!KZ.titleExtras.some((x) => x && x.id === 'route'))
    KZ.titleExtras.push({
      id: 'route',
      label: 'ROUTE DU CHASSEUR',
      icon: 'route',
      row: 'wide',
      show: () => !G.netGuest,
      level: () => RT.level(rep()),
      sub: () => {
        const pr = RT.progress(rep());
        return pr.next ? `ENCORE ${pr.left} : ${shortName(pr.next).toLocaleUpperCase('fr-FR')}` : '';
      },
      act: () => RT.open(),
    });

  // ---------------------------------------------------------------- hooks
  KZ.wrap(
    'ui.drawTitle',
    'route_chasseur',
    (prev) =>
      function (...a) {
        if (MP.open && !S.open) {
          try {
            const before = TH.blocked;
            TH.blocked = true;
            try {
              prev.apply(this, a);
            } finally {
              TH.blocked = before;
            }
            if (RT.mutPanel(MP.st || launchState()) === 'close') MP.open = false;
          } catch (e) {
            MP.open = false;
            KZ.lastError = e.message;
          }
          return null;
        }
        if (S.open) {
          try {
            if (RT.draw()) return null;
          } catch (e) {
            S.open = false;
            KZ.lastError = e.message;
          }
          return null;
        }
        return prev.apply(this, a);
      },
    'load',
  );
  KZ.wrap(
    'ui.drawHud',
    'route_chasseur',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        try {
          RT.drawToasts();
        } catch (e) {
          KZ.lastError = e.message;
        }
        return r;
      },
    'load',
  );
})();
