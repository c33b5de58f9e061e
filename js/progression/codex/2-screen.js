// codex, part 2 of 2: the « Collection » window over the title — its own tabs (Bestiaire,
// Boss, Succès, Déblocages), then the tabs other modules add (drawn in their own 856 × 346
// panel coordinates, scaled into the content area with the pointer mapped), and the tabs it
// adds itself: REGISTRE (the eight chapters), HISTOIRE (chapter 1's story) and CLASSEMENT
// (the score table).
//
// Publishes on KZ.codex: draw(), panel(tab, x, y, w, h) (an added tab in its coordinates).
// Wraps (ready): ui.drawTitle (the collection in place of the title while open).
(function () {
  'use strict';
  const KZ = window.KZ;
  const C = KZ.codex;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const ctx = () => KZ.ctx;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const fmt = (n) => (fn(KZ.fmt) ? KZ.fmt(n) : String(n));
  const PR = () => KZ.profile;
  const PW = 856,
    PH = 346;
  // A paragraph in ink on paper (no outline), at most max lines; returns its height.
  function inkPara(s, x, y, w, size, max, col) {
    let lines = TH.wrap(s, w, size);
    if (lines.length > max) {
      lines = lines.slice(0, max);
      lines[max - 1] = TH.fit(lines[max - 1] + '…', w, size);
    }
    const lh = Math.round(size * 1.25);
    lines.forEach((l, i) => TH.txt(l, x, y + i * lh, { size, color: col || TH.paperTxt, stroke: false, plain: true }));
    return lines.length * lh;
  }
  const ink = (o) => Object.assign({ color: TH.paperTxt, stroke: false, plain: true }, o);

  function creature(id, x, y, s, seen) {
    const d = KZ.ENEMIES && KZ.ENEMIES[id];
    const key = d && d.sprite;
    const im = key && KZ.img ? KZ.img[key] : null;
    if (im && (im.width || im.naturalWidth)) {
      if (seen) KZ.sprite(key, x, y, s);
      else {
        const t = fn(KZ.tinted) ? KZ.tinted(key, '#0b0e14') : null;
        if (t) KZ.spriteFlash(key, x, y, s, 1, '#0b0e14');
      }
      return;
    }
    const c = ctx();
    c.save();
    c.fillStyle = seen ? TH.s2 : '#0b0e14';
    c.beginPath();
    c.ellipse(x, y, s * 0.36, s * 0.24, 0, 0, Math.PI * 2);
    c.fill();
    c.restore();
  }

  // ---------------------------------------------------------------- bestiary
  function bestiary(x, y, w, h, t) {
    const sw = 346,
      gw = w - sw - 14;
    TH.well(x, y, gw, h, { r: 14 });
    const cw = (gw - 20 - 3 * 8) / 4,
      ch = (h - 20 - 8) / 2;
    C.BEAST.forEach((b, i) => {
      const cx = x + 10 + (i % 4) * (cw + 8),
        cy = y + 10 + Math.floor(i / 4) * (ch + 8);
      const seen = C.seen(b.id),
        n = C.kills(b.id);
      const r = TH.s4.card(cx, cy, cw, ch, { id: 'cx:' + b.id, sel: C.sel === b.id });
      creature(b.id, cx + cw / 2, cy + ch * 0.42, Math.min(cw * 0.7, 90), seen);
      TH.txt(TH.fit(seen ? b.name : '???', cw - 30, 17), cx + 10, cy + ch - 30, { size: 17, plain: true });
      if (!seen) TH.lock(cx + cw - 16, cy + ch - 34, 14, TH.s3);
      TH.txt(n > 0 ? n + '×' : seen ? 'vu' : '', cx + 10, cy + ch - 10, { size: 15, color: TH.dim, plain: true });
      if (n > 0) TH.s4.check(cx + cw - 16, cy + ch - 14, 16);
      if (r.click) {
        C.sel = b.id;
        TH.sfx('click');
      }
    });
    if (cw >= 120) {
      const i = 7,
        nx = x + 10 + (i % 4) * (cw + 8),
        ny = y + 10 + (ch + 8);
      TH.paper(nx, ny, cw, ch, { r: 10 });
      TH.txt(TH.fit('Règle de Kessa', cw - 20, 16), nx + 10, ny + 26, ink({ size: 16 }));
      inkPara("Chaque danger s'annonce par une lueur chaude : lis-la, puis esquive.", nx + 10, ny + 48, cw - 20, 15, 5);
    }
    // the sheet
    const sx = x + gw + 14;
    TH.paper(sx, y, sw, h, { mark: 'ring' });
    const b = C.BEAST.find((q) => q.id === C.sel) || C.BEAST[0];
    const seen = C.seen(b.id);
    creature(b.id, sx + sw / 2, y + 66, 110, seen);
    TH.txt(seen ? b.name : 'Inconnu', sx + 18, y + 138, ink({ size: 24, plain: false }));
    if (!seen) {
      TH.txt('Pas encore rencontré.', sx + 18, y + 168, ink({ size: 17 }));
      TH.txt('Se montre à la manche ' + b.rd + ' de Kessa.', sx + 18, y + 192, ink({ size: 17, color: TH.paperDim }));
      return;
    }
    const d = (KZ.ENEMIES && KZ.ENEMIES[b.id]) || {};
    const hp = Math.round((d.hp || 0) * (KZ.HP_SCALE || 1));
    TH.txt(
      hp + ' PV · prime ' + (d.bounty || 0) + ' $ · ' + (d.ground ? 'au sol' : 'volant'),
      sx + 18,
      y + 162,
      ink({ size: 16, color: TH.paperDim }),
    );
    const ny = inkPara(b.does, sx + 18, y + 186, sw - 36, 15, 4, TH.paperTxt);
    const sy = Math.max(y + 256, typeof ny === 'number' ? ny + 8 : y + 256);
    TH.txt('Signal', sx + 18, sy, ink({ size: 17, color: '#b0202e' }));
    inkPara(b.signal, sx + 18, sy + 20, sw - 36, 15, 2, TH.paperTxt);
    TH.txt('Tués : ' + fmt(C.kills(b.id)), sx + sw - 18, y + h - 16, ink({ size: 16, align: 'right' }));
  }

  // ---------------------------------------------------------------- boss
  function boss(x, y, w, h) {
    const ch = (KZ.CHAPTERS && KZ.CHAPTERS[0]) || {
      n: 1,
      target: 'LE SOURCIER',
      targetTitle: '',
      contract: 'Contrat n°1',
    };
    const beaten = C.bossBeaten();
    const cw = 300;
    TH.surface(x, y, cw, h, { kind: 'card', col: TH.relief.col.card });
    const key = 'pp/p1s_head';
    if (KZ.img && KZ.img[key]) {
      if (beaten) KZ.sprite(key, x + cw / 2, y + 120, 200);
      else KZ.spriteFlash(key, x + cw / 2, y + 120, 200, 1, '#0b0e14');
    } else {
      const c = ctx();
      c.fillStyle = beaten ? TH.s2 : '#0b0e14';
      c.beginPath();
      c.arc(x + cw / 2, y + 120, 80, 0, Math.PI * 2);
      c.fill();
    }
    TH.txt(TH.fit(ch.target, cw - 30, 24), x + 16, y + 250, { size: 24 });
    TH.txt(TH.fit((ch.targetTitle || '') + ' · chapitre ' + ch.n, cw - 30, 16), x + 16, y + 276, {
      size: 16,
      color: TH.dim,
      plain: true,
    });
    if (beaten) {
      TH.txt(C.bossKills() + '×', x + 16, y + h - 20, { size: 18, plain: true });
      TH.s4.check(x + 60, y + h - 26, 18);
    } else {
      TH.lock(x + 24, y + h - 28, 16, TH.s3);
      TH.txt('pas encore exécuté', x + 42, y + h - 20, { size: 16, color: TH.dim, plain: true });
    }
    const sx = x + cw + 14,
      sw = w - cw - 14;
    TH.paper(sx, y, sw, h, { mark: 'ring' });
    TH.txt(ch.contract || 'Contrat n°' + ch.n, sx + 18, y + 34, ink({ size: 22, plain: false }));
    inkPara(ch.targetWho || '', sx + 18, y + 60, sw - 36, 16, 3, TH.paperTxt);
    TH.txt('Le combat', sx + 18, y + 134, ink({ size: 18, color: '#b0202e' }));
    if (!beaten) {
      TH.lock(sx + 26, y + 164, 16, TH.paperDim);
      TH.txt('Se découvre en jeu.', sx + 46, y + 170, ink({ size: 16 }));
      return;
    }
    C.BOSS_PHASES.forEach(([name, text], i) => {
      const py = y + 162 + i * 58;
      TH.txt(i + 1 + ' · ' + name, sx + 18, py, ink({ size: 17 }));
      inkPara(text, sx + 18, py + 20, sw - 36, 15, 2, TH.paperDim);
    });
  }

  // ---------------------------------------------------------------- achievements
  function achievements(x, y, w, h) {
    const list = C.visibleAch();
    const M = KZ.meta;
    const pages = Math.max(1, Math.ceil(list.length / 8));
    C.page = clamp(C.page | 0, 0, pages - 1);
    if (TH.hit('pagedown')) C.page = Math.min(pages - 1, C.page + 1);
    if (TH.hit('pageup')) C.page = Math.max(0, C.page - 1);
    const sw = 300,
      lw = w - sw - 14,
      cw = (lw - 8) / 2;
    list.slice(C.page * 8, C.page * 8 + 8).forEach((a, k) => {
      const i = C.page * 8 + k;
      const v = Math.min(a.goal, C.achValue(a));
      const done = M.done(a);
      const r = TH.s4.card(x + (k % 2) * (cw + 8), y + Math.floor(k / 2) * 68, cw, 62, {
        id: 'ach:' + a.id,
        sel: C.asel === i,
        title: a.name,
        prog: a.goal > 1 ? v / a.goal : done ? 1 : 0,
        frac: a.goal > 1 ? v + '/' + a.goal : (done ? 1 : 0) + '/1',
        done,
        draw: (g, cx, cy, s) => M.trophy(cx, cy, s),
      });
      if (r.click) C.asel = i;
    });
    const py = y + 4 * 68 + 6;
    if (TH.btn('◀', x, py, 56, 48, { id: 'ach:prev', disabled: C.page === 0 })) C.page--;
    TH.txt(C.page + 1 + ' / ' + pages, x + 96, py + 24, { size: 18, align: 'center', base: 'middle', plain: true });
    if (TH.btn('▶', x + 136, py, 56, 48, { id: 'ach:next', disabled: C.page >= pages - 1 })) C.page++;
    const a = list[clamp(C.asel, 0, list.length - 1)];
    const sx = x + lw + 14;
    TH.paper(sx, y, sw, h, { mark: 'ring' });
    if (!a) return;
    const done = M.done(a);
    TH.txt(
      'Succès ' + list.filter((q) => M.done(q)).length + ' / ' + list.length,
      sx + 18,
      y + 30,
      ink({ size: 16, color: TH.paperDim }),
    );
    M.trophy(sx + sw / 2, y + 84, 64);
    TH.txt(TH.fit(a.name, sw - 90, 22), sx + 18, y + 146, ink({ size: 22, plain: false }));
    if (done) TH.chip('Fait', sx + sw - 16, y + 128, { size: 15, h: 24, align: 'right', col: TH.relief.col.lime });
    inkPara(a.desc, sx + 18, y + 170, sw - 36, 16, 2, TH.paperTxt);
    TH.txt('Progression', sx + 18, y + 228, ink({ size: 16, color: TH.paperDim }));
    const v = Math.min(a.goal, C.achValue(a));
    TH.txt(fmt(v) + ' / ' + fmt(a.goal), sx + sw - 18, y + 228, ink({ size: 16, align: 'right' }));
    if (a.goal > 1) TH.bar(sx + 18, y + 240, sw - 36, 12, v / a.goal, null, { col: done ? TH.relief.col.lime : TH.c1 });
    if (a.unlock) {
      TH.txt('Récompense', sx + 18, y + 284, ink({ size: 16, color: TH.paperDim }));
      TH.txt(TH.fit(M.unlockLabel(a.unlock), sw - 36, 17), sx + 18, y + 306, ink({ size: 17 }));
    }
  }

  // ---------------------------------------------------------------- unlocks
  function unlocks(x, y, w, h) {
    const M = KZ.meta;
    const ships = C.visibleShips();
    const cw = (w - (ships.length - 1) * 8) / Math.max(1, ships.length),
      ch = h - 84;
    ships.forEach((s, i) => {
      const sx = x + i * (cw + 8);
      const open = M.shipOpen(s);
      TH.surface(sx, y, cw, ch, { kind: 'card', col: open ? TH.relief.col.card : TH.relief.col.off });
      const hull = M.hullOf(s.hull);
      if (hull && hull.sprite && KZ.img && KZ.img[hull.sprite])
        KZ.sprite(hull.sprite, sx + cw / 2, y + 52, Math.min(cw * 0.7, 110), { alpha: open ? 1 : 0.4 });
      M.kitIcons(s, sx + 10, y + 104, 22);
      TH.txt(TH.fit(s.name, cw - 20, 19), sx + 10, y + 138, { size: 19 });
      if (open)
        TH.para(s.talent || 'Le vaisseau du chantier.', sx + 10, y + 160, cw - 20, {
          size: 14,
          max: 4,
          color: TH.dim,
          plain: true,
        });
      else {
        const a = M.ACH.find((q) => q.id === s.ach);
        TH.lock(sx + cw - 18, y + 132, 14, TH.s3);
        TH.para(
          'Succès « ' + (a ? a.name : s.ach) + ' » : ' + (a ? a.desc.toLowerCase() : ''),
          sx + 10,
          y + 160,
          cw - 20,
          {
            size: 14,
            max: 4,
            color: TH.dim,
            plain: true,
          },
        );
      }
    });
    const ay = y + ch + 10;
    TH.well(x, ay, w, 64, { r: 12 });
    TH.txt('ASCENSION', x + 16, ay + 26, { size: 18, color: TH.am2 });
    const asc = M.ascMax();
    const won = Number(PR() && PR().get('ascWon')) || 0;
    const wins = Number(PR() && PR().get('wins')) || 0;
    const line =
      wins && asc > 0
        ? 'niveaux 1 à ' + asc + ' ouverts · meilleure victoire : ' + (won > 0 ? 'ascension ' + won : 'aucune encore')
        : 'Gagne une partie : chaque victoire ouvre un niveau de plus.';
    TH.txt(TH.fit(line, w - 32, 17), x + 16, ay + 50, { size: 17, plain: true });
  }

  // ---------------------------------------------------------------- added tabs of this module
  function histoire(c, w, h) {
    const ch = (KZ.CHAPTERS && KZ.CHAPTERS[0]) || {};
    const done = KZ.chapters && fn(KZ.chapters.done) ? KZ.chapters.done().includes(ch.n) : false;
    const pw = 460;
    TH.paper(0, 0, pw, h, { mark: 'ring', corner: true });
    TH.txt('Chapitre ' + ch.n, 20, 34, ink({ size: 18, color: TH.paperDim }));
    TH.txt(TH.fit(ch.title || '', pw - 40, 26), 20, 66, ink({ size: 26, plain: false }));
    TH.txt(TH.fit((ch.hunter || '') + ' · ' + (ch.hunterWho || ''), pw - 40, 16), 20, 94, ink({ size: 16 }));
    TH.txt(TH.fit(ch.place || '', pw - 40, 16), 20, 118, ink({ size: 16, color: TH.paperDim }));
    inkPara('« ' + (ch.order || '') + ' »', 20, 148, pw - 40, 17, 3, TH.paperTxt);
    TH.txt('— le Registre des primes', pw - 20, 230, ink({ size: 15, align: 'right', color: TH.paperDim }));
    TH.stat('Cible', ch.target || '', 20, 270, pw - 40, { size: 17, vsize: 19 });
    const rx = pw + 16,
      rw = w - rx;
    TH.well(rx, 0, rw, h, { r: 14 });
    TH.txt('Ce que le livre a écrit', rx + 16, 30, { size: 20 });
    if (!done) {
      TH.lock(rx + rw / 2, h / 2 - 20, 26, TH.s3);
      TH.txt('Termine le chapitre', rx + rw / 2, h / 2 + 24, { size: 18, align: 'center', plain: true });
      TH.txt('pour lire la suite.', rx + rw / 2, h / 2 + 48, { size: 18, align: 'center', color: TH.dim, plain: true });
      return;
    }
    const rows = [
      ["L'inscription", ch.written],
      ['La dernière réplique', ch.last],
      ['La suite', ch.later],
    ];
    rows.forEach(([head, text], i) => {
      TH.txt(head, rx + 16, 74 + i * 88, { size: 17, color: TH.am2 });
      TH.para(text || '', rx + 16, 96 + i * 88, rw - 32, { size: 16, max: 3, plain: true });
    });
  }
  function registre(c, w, h) {
    TH.txt('La chaîne des gardiens : un maître par monde, un chasseur à sa place', 0, 18, { size: 18 });
    const list = (KZ.CHAPTERS || []).slice(0, 8);
    const done = KZ.chapters && fn(KZ.chapters.done) ? KZ.chapters.done() : [];
    const cw = (w - 8) / 2,
      ch = (h - 40 - 3 * 8) / 4;
    list.forEach((chp, i) => {
      const x = (i % 2) * (cw + 8),
        y = 36 + Math.floor(i / 2) * (ch + 8);
      const play = !!chp.playable;
      TH.surface(x, y, cw, ch, { kind: 'card', col: play ? TH.relief.col.card : TH.relief.col.off });
      TH.txt(String(chp.n), x + 22, y + ch / 2, { size: 26, align: 'center', base: 'middle', color: TH.am2 });
      if (play) {
        TH.txt(TH.fit(chp.target || '', cw - 90, 18), x + 46, y + 22, { size: 18 });
        TH.txt(TH.fit((chp.targetTitle || '') + ' · ' + (chp.title || ''), cw - 90, 14), x + 46, y + 44, {
          size: 14,
          color: TH.dim,
          plain: true,
        });
        if (done.includes(chp.n)) TH.s4.check(x + cw - 22, y + ch / 2, 18);
      } else {
        TH.txt('???', x + 46, y + 22, { size: 18, color: TH.relief.col.offText });
        TH.txt('chapitre ' + chp.n + ' · bientôt', x + 46, y + 44, {
          size: 14,
          color: TH.relief.col.offText,
          plain: true,
        });
      }
    });
  }
  function classement(c, w, h) {
    if (KZ.scores && fn(KZ.scores.drawTable)) KZ.scores.drawTable(0, 0, w, h);
  }
  const addTab = (name, draw) => {
    if (!KZ.codexTabs.some((t) => t && t.name === name)) KZ.codexTabs.push({ name, draw });
  };
  // Registered when the window first draws, after every module's own tabs (the garage).
  function ownTabs() {
    addTab('REGISTRE', registre);
    addTab('HISTOIRE', histoire);
    addTab('CLASSEMENT', classement);
  }

  // An added tab in its own panel coordinates, scaled into (x, y, w, h), pointer mapped.
  C.panel = function (tab, x, y, w, h) {
    const k = Math.min(w / PW, h / PH);
    const ox = x + (w - PW * k) / 2,
      oy = y;
    const c = ctx();
    const I = KZ.input;
    const mx = I.mx,
      my = I.my;
    const UI = KZ.ui || {};
    const ox0 = UI.ox;
    c.save();
    c.translate(ox, oy);
    c.scale(k, k);
    I.mx = (mx - ox - (ox0 || 0)) / k;
    I.my = (my - oy) / k;
    if (UI.ox !== undefined) UI.ox = 0;
    try {
      tab.draw(c, PW, PH);
    } catch (e) {
      console.warn('codex tab ' + tab.name, e);
    } finally {
      I.mx = mx;
      I.my = my;
      if (ox0 !== undefined) UI.ox = ox0;
      c.restore();
    }
  };

  // ---------------------------------------------------------------- the window
  let from = 0,
    slideT = 1;
  C.draw = function () {
    ownTabs();
    C.t += TH.dt;
    const W = KZ.W || 960;
    const n = C.counts();
    const sub =
      'Bestiaire ' +
      n.seen +
      '/' +
      n.beasts +
      ' · Boss ' +
      n.boss +
      '/1 · Succès ' +
      n.done +
      '/' +
      n.ach +
      ' · ' +
      fmt(n.kills) +
      ' tués';
    const s = TH.screen('codex', { w: Math.min(1120, W - 28), h: 500, y: 28, title: 'Collection', sub, noEsc: true });
    const names = [
      'Bestiaire ' + n.seen + '/' + n.beasts,
      'Boss ' + n.boss + '/1',
      'Succès ' + n.done,
      'Déblocages',
    ].concat(KZ.codexTabs.map((t) => t.name));
    const tab = TH.tabs(names, s.cx, s.cy, s.cw, 52, C.tab, { id: 'codex:tabs', size: 17 });
    if (tab >= 0) {
      from = C.tab;
      C.tab = tab;
      slideT = 0;
    }
    slideT = Math.min(1, slideT + TH.dt / 0.25);
    const dir = C.tab >= from ? 1 : -1;
    const dx = (1 - TH.ease(slideT)) * 60 * dir;
    const x = s.cx,
      y = s.cy + 62,
      w = s.cw,
      h = s.ch - 62;
    const c = ctx();
    c.save();
    c.translate(dx, 0);
    c.globalAlpha *= clamp(slideT * 1.5, 0, 1);
    if (C.tab === 0) bestiary(x, y, w, h, C.t);
    else if (C.tab === 1) boss(x, y, w, h);
    else if (C.tab === 2) achievements(x, y, w, h);
    else if (C.tab === 3) unlocks(x, y, w, h);
    else {
      const added = KZ.codexTabs[C.tab - 4];
      if (added) C.panel(added, x, y, w, h);
    }
    c.restore();
    s.end();
    const editing = KZ.scores && KZ.scores.editing;
    if (s.back || (!editing && TH.hit('escape'))) C.close();
  };

  KZ.wrap(
    'ui.drawTitle',
    'codex',
    (inner) =>
      function (hasSave) {
        if (!C.open) return inner.call(this, hasSave);
        const TM = KZ.titleMenu;
        if (TM && fn(TM.behind)) TM.behind('codex', () => inner.call(this, hasSave));
        else inner.call(this, hasSave);
        C.draw();
        return null;
      },
    'ready',
  );
})();
