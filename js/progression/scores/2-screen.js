// scores, part 2 of 2: the ranking screen « Classement » (game state 'board') and the nick
// field, a real text input so that phones show their keyboard.
//
// Publishes on KZ.scores: open(), draw(), drawTable(x, y, w, h, o) (the tabs, the nick button
// and the table, also drawn by the collection's CLASSEMENT tab), edit(), editNick(),
// worldText(entry), closeField(accept). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const S = KZ.scores;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const ctx = () => KZ.ctx;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const fmt = (n) => (fn(KZ.fmt) ? KZ.fmt(n) : String(n));
  const TABS = ['Mes parties', 'En ligne', 'Semaine'];
  const ROWS = 10;
  const view = { scroll: 0 };

  const diffName = (k) => (KZ.DIFF && KZ.DIFF[k] ? KZ.DIFF[k].name : String(k || 'normal').toUpperCase());
  const diffCol = (k) => (KZ.DIFF && KZ.DIFF[k] && KZ.DIFF[k].color) || TH.s3;
  // « ★ » when won, the planet's name and the round within it as n/5.
  S.worldText = function (e) {
    const rpp = KZ.ROUNDS_PER_PLANET || 5;
    const ps = Array.isArray(KZ.PLANETS) ? KZ.PLANETS : [];
    const st = Math.max(0, Math.floor(Number(e && e.stage) || 0));
    const pi = Math.min(Math.floor(st / rpp), Math.max(0, ps.length - 1));
    const name = ps[pi] ? ps[pi].name : 'KESSA';
    return (e && e.win ? '★ ' : '') + name + ' ' + ((st % rpp) + 1) + '/' + rpp;
  };

  S.open = function () {
    S.tab = 0;
    view.scroll = 0;
    G.state = 'board';
  };

  // ---------------------------------------------------------------- nick field
  let field = null;
  S.edit = function () {
    if (S.editing) return;
    S.editing = true;
    if (typeof document === 'undefined' || !fn(document.createElement)) return;
    try {
      const el = document.createElement('input');
      if (!el || !el.style) return;
      el.type = 'text';
      el.maxLength = 14;
      el.value = S.name;
      el.placeholder = 'Ton pseudo';
      if (fn(el.setAttribute)) {
        el.setAttribute('autocomplete', 'off');
        el.setAttribute('aria-label', 'Ton pseudo');
      }
      Object.assign(el.style, {
        position: 'fixed',
        left: '50%',
        top: '42%',
        transform: 'translate(-50%,-50%)',
        width: '320px',
        font: "800 28px 'Baloo 2', sans-serif",
        padding: '10px 16px',
        borderRadius: '12px',
        border: '3px solid #aab8f2',
        background: '#edf2fb',
        color: '#1a2350',
        textAlign: 'center',
        zIndex: '50',
      });
      const stop = (e) => e.stopPropagation();
      el.addEventListener('keydown', (e) => {
        e.stopPropagation();
        if (e.key === 'Enter') S.closeField(true);
        else if (e.key === 'Escape') S.closeField(false);
      });
      el.addEventListener('keyup', stop);
      el.addEventListener('keypress', stop);
      el.addEventListener('blur', () => S.closeField(true));
      document.body.appendChild(el);
      field = el;
      if (fn(el.focus)) el.focus();
    } catch (e) {
      field = null;
    }
  };
  S.editNick = S.edit;
  S.closeField = function (accept, typed) {
    if (!S.editing) return;
    const el = field;
    field = null;
    S.editing = false;
    const v = typed !== undefined ? typed : el ? el.value : S.name;
    if (el && el.parentNode && fn(el.parentNode.removeChild)) el.parentNode.removeChild(el);
    if (accept) S.setName(S.cleanNick(v));
  };

  // ---------------------------------------------------------------- table
  function medal(cx, cy, rank) {
    const cols = ['#ffd36b', '#dfe6f2', '#e0a068'];
    TH.surface(cx - 17, cy - 17, 34, 34, { kind: 'chip', col: cols[rank - 1], r: 17 });
    TH.txt(String(rank), cx, cy - 2, { size: 20, align: 'center', base: 'middle', color: TH.paperInk, stroke: false });
  }
  function listOf() {
    if (S.tab === 1) return { rows: S.top, st: S.topState, mine: (e) => S.uid && e.uid === S.uid };
    if (S.tab === 2) return { rows: S.weekTop, st: S.weekState, mine: (e) => S.uid && e.uid === S.uid };
    return { rows: S.runs, st: 'ok', mine: (e) => e.id === G.runId };
  }
  function emptyText(st, n) {
    if (st === 'load' || st === 'idle') return ['Chargement…', ''];
    if (st === 'slow') return ['Connexion lente…', 'Le classement arrive.'];
    if (st === 'none') return ['Classement en ligne indisponible ici.', ''];
    if (!n) return ['Aucune partie pour le moment.', "Joue une manche : ton score s'inscrit ici."];
    return null;
  }
  S.emptyText = () => {
    const L = listOf();
    return emptyText(L.st, L.rows.length);
  };

  // The tabs, the nick button and the table inside (x, y, w, h).
  S.drawTable = function (x, y, w, h) {
    const c = ctx();
    const tw = Math.min(520, w - 240);
    const t = TH.tabs(TABS, x, y, tw, 52, S.tab, { id: 'board:tabs', keys: !S.editing });
    if (t >= 0) {
      S.tab = t;
      view.scroll = 0;
      if (t === 1 && !S.top.length && S.topState !== 'load') S.fetchTop();
      if (t === 2 && !S.weekTop.length && S.weekState !== 'load') S.fetchWeek();
    }
    const bw = Math.min(220, w - tw - 16);
    if (TH.btn(S.label(), x + w - bw, y, bw, 52, { id: 'board:nick', sub: 'Ton pseudo', size: 22 })) {
      TH.sfx('click');
      S.edit();
    }
    const ty = y + 64,
      th = h - 64;
    TH.well(x, ty, w, th, { r: 14 });
    const L = listOf();
    const cols = [
      ['#', x + 30, 'center'],
      ['Pseudo', x + 64, 'left'],
      ['Difficulté', x + w * 0.38, 'left'],
      ['Monde', x + w * 0.58, 'left'],
      ['Score', x + w - 20, 'right'],
    ];
    for (const [s, cx, align] of cols)
      TH.txt(s, cx, ty + 22, { size: 18, align, base: 'middle', color: TH.dim, plain: true });
    const empty = emptyText(L.st, L.rows.length);
    if (empty) {
      TH.txt(empty[0], x + w / 2, ty + th / 2 - 12, { size: 24, align: 'center', base: 'middle' });
      if (empty[1])
        TH.txt(empty[1], x + w / 2, ty + th / 2 + 20, {
          size: 18,
          align: 'center',
          base: 'middle',
          color: TH.dim,
          plain: true,
        });
      return;
    }
    const rowH = 40,
      pinH = 38;
    const room = Math.max(1, Math.min(ROWS, Math.floor((th - 44 - pinH - 8) / rowH)));
    const maxScroll = Math.max(0, L.rows.length - room);
    const I = KZ.input;
    if (I && I.wheel && TH.hov(x, ty, w, th)) {
      view.scroll = clamp(view.scroll + Math.sign(I.wheel), 0, maxScroll);
      I.wheel = 0;
    }
    view.scroll = clamp(view.scroll, 0, maxScroll);
    let mineRank = -1;
    L.rows.forEach((e, i) => {
      if (mineRank < 0 && L.mine(e)) mineRank = i + 1;
    });
    for (let k = 0; k < room; k++) {
      const i = k + view.scroll,
        e = L.rows[i];
      if (!e) break;
      const ry = ty + 44 + k * rowH,
        mine = L.mine(e);
      c.save();
      if (mine) TH.surface(x + 6, ry - 2, w - 12, rowH - 2, { kind: 'card', col: TH.relief.col.vivid, r: 10 });
      else if (k % 2) {
        c.fillStyle = 'rgba(255,255,255,0.04)';
        c.fillRect(x + 6, ry - 2, w - 12, rowH - 2);
      }
      c.restore();
      const cy = ry + rowH / 2 - 2;
      if (i < 3) medal(x + 30, cy, i + 1);
      else TH.txt(String(i + 1), x + 30, cy, { size: 20, align: 'center', base: 'middle', plain: true });
      const nick = String(e.name || '').slice(0, 14) || 'LE BLEU';
      TH.txt(TH.fit(nick, w * 0.38 - 74, 20), x + 64, cy, { size: 20, base: 'middle' });
      TH.chip(diffName(e.diff), x + w * 0.38, cy - 13, { size: 16, h: 26, col: diffCol(e.diff) });
      TH.txt(TH.fit(S.worldText(e), w * 0.2, 18), x + w * 0.58, cy, { size: 18, base: 'middle', plain: true });
      TH.txt(fmt(Math.round(Number(e.score) || 0)), x + w - 20, cy, {
        size: 22,
        align: 'right',
        base: 'middle',
        color: TH.am2,
      });
    }
    if (mineRank > 0) {
      const py = ty + th - pinH - 6;
      TH.paper(x + 10, py, w - 20, pinH, { r: 10 });
      TH.txt('Toi · n° ' + mineRank, x + 26, py + pinH / 2 - 3, {
        size: 20,
        base: 'middle',
        color: TH.paperTxt,
        stroke: false,
      });
      const e = L.rows[mineRank - 1];
      TH.txt(fmt(Math.round(Number(e.score) || 0)), x + w - 30, py + pinH / 2 - 3, {
        size: 20,
        align: 'right',
        base: 'middle',
        color: TH.paperTxt,
        stroke: false,
      });
    }
  };

  // ---------------------------------------------------------------- the screen
  S.draw = function () {
    const W = KZ.W || 960;
    const s = TH.screen('board', {
      w: Math.min(1100, W - 28),
      h: 500,
      y: 24,
      title: 'Classement',
      noEsc: true,
      sub: S.runs.length ? S.runs.length + ' partie' + (S.runs.length > 1 ? 's' : '') + ' sur cette machine' : '',
    });
    S.drawTable(s.cx, s.cy, s.cw, s.ch);
    s.end();
    if (s.back || (!S.editing && TH.hit('escape'))) {
      if (S.editing) S.closeField(false);
      TH.sfx('click');
      if (fn(KZ.toTitle)) KZ.toTitle();
      else G.state = 'title';
    }
  };
})();
