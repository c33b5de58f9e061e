// recap, part 2 of 2: the « Récap » screen at the end of a run — damage by gun, bounty by
// world, the boss fights, the run's figures, the workshop parts and the route — and where it
// opens: from the end-of-run report, from the usual game-over and victory screens (two ghost
// buttons when the report is not shown), and from the round-end screen that closes the run
// (the chapter's or the campaign's last boss; key R).
//
// Publishes on KZ.recap: open(), close(), draw() → true while open, allowed(),
//   buttons(kind) (the two ghost buttons of the usual end screens).
// Wraps (load): ui.drawGameOver, ui.drawVictory, ui.drawRoundEnd (drawn in their place while
//   open), newGame (closes it), flow.update (the round end waits while it is open).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const R = KZ.recap;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const ctx = () => KZ.ctx;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const fmt = (n) => (fn(KZ.fmt) ? KZ.fmt(n) : String(n));
  const RC = () => TH.relief.col;

  const inMode = () => !!(KZ.modes && KZ.modes.active);
  const guest = () => !!G.netGuest || !!(KZ.net && KZ.net.role === 'guest');
  R.allowed = () => !inMode() && !guest();
  R.open = function () {
    if (!R.allowed()) return false;
    if (G.state === 'gameover' && fn(R.logLost)) R.logLost();
    R.shown = true;
    R.t = 0;
    R.msgT = 0;
    return true;
  };
  R.close = function () {
    R.shown = false;
  };
  Object.defineProperty(R, 'isOpen', { get: () => !!R.shown, configurable: true });

  const STOP_COL = {
    c: 'c2',
    ordinary: 'c2',
    elite: 'red',
    challenge: 'am',
    merchant: 'am2',
    event: 'b3',
    boss: 'red',
    ambush: 'red',
  };
  function stopCol(s) {
    const t = (s && (s.type || s.t || s.kind)) || s;
    return TH[STOP_COL[t] || 'c2'] || TH.c2;
  }
  const cleanBoss = (n) => String(n || '').replace(/^(LE |LA |L')/i, '');

  function gunPic(id, x, y, s) {
    if (KZ.img && KZ.img['g/' + id]) KZ.sprite('g/' + id, x, y, s);
    else {
      const c = ctx();
      c.save();
      c.strokeStyle = TH.s3;
      c.lineWidth = 4;
      c.beginPath();
      c.arc(x, y, s * 0.26, 0, Math.PI * 2);
      c.stroke();
      for (let i = 0; i < 6; i++) {
        const a = (i * Math.PI) / 3;
        c.beginPath();
        c.moveTo(x + Math.cos(a) * s * 0.26, y + Math.sin(a) * s * 0.26);
        c.lineTo(x + Math.cos(a) * s * 0.4, y + Math.sin(a) * s * 0.4);
        c.stroke();
      }
      c.restore();
    }
  }

  R.draw = function () {
    if (!R.shown) return false;
    R.t += TH.dt;
    const t = R.t;
    const W = KZ.W || 960;
    const win =
      G.state === 'victory' || !!G.chapterDone || !!G.chapterWon || (G.state === 'roundEnd' && G.victoryPending);
    const pl = G.planet || { name: '' };
    const d = (G.diff && G.diff.name) || String(G.diffKey || 'normal').toUpperCase();
    const asc = Math.max(0, Number(G.load && G.load.asc) || 0);
    const rs = KZ.recapStats();
    const sub =
      (win ? 'Victoire' : 'Épave pulvérisée') +
      ' · ' +
      pl.name +
      ' · ' +
      d +
      (asc ? ' · ASCENSION ' + asc : '') +
      ' · ' +
      KZ.recapTime(rs.play) +
      ' de combat · prime ' +
      fmt(Math.round((G.bounty || 0) + (G.state === 'gameover' ? G.roundCash || 0 : 0))) +
      ' $';
    const s = TH.screen('recap', {
      w: Math.min(1100, W - 28),
      h: 500,
      y: 26,
      veil: 0.88,
      title: 'Récap',
      sub,
      noEsc: true,
    });
    const c = ctx();
    // damage by gun
    const lx = s.cx,
      ly = s.cy + 6,
      lw = Math.min(520, s.cw * 0.52),
      lh = 296;
    TH.well(lx, ly, lw, lh, { r: 14 });
    TH.txt('Dégâts par arme', lx + 16, ly + 28, { size: 22 });
    const relics = Array.isArray(G.load && G.load.relics) && G.load.relics.length > 0;
    const rows = KZ.recapRows().slice(0, relics ? 3 : 4);
    const top = rows.length ? rows[0].v : 1;
    if (!rows.length)
      TH.txt('Aucun dégât enregistré : joue une manche.', lx + lw / 2, ly + lh / 2, {
        size: 18,
        align: 'center',
        base: 'middle',
        color: TH.dim,
        plain: true,
      });
    rows.forEach((r, i) => {
      const e = TH.rowIn(t, 0.1 + i * 0.05);
      if (e.a <= 0) return;
      const ry = ly + 46 + i * 62;
      c.save();
      c.globalAlpha *= e.a;
      c.translate(e.dx, 0);
      TH.surface(lx + 10, ry, lw - 20, 58, { kind: 'card', col: RC().card });
      gunPic(r.id, lx + 42, ry + 26, 46);
      const chip = r.two ? '2e bras' : r.friend ? 'AMI' : null;
      const nameRoom = lw - 200 - (chip ? 80 : 0);
      TH.txt(TH.fit(r.name, nameRoom, 20), lx + 74, ry + 22, { size: 20, base: 'middle' });
      if (chip)
        TH.chip(chip, lx + 80 + TH.tw(TH.fit(r.name, nameRoom, 20), 20), ry + 8, {
          size: 15,
          h: 24,
          col: r.two ? RC().lime : TH.b2,
        });
      const grow = clamp((t - 0.15 - i * 0.05) / 0.33, 0, 1);
      TH.bar(lx + 74, ry + 36, lw - 190, 12, (r.v / top) * grow, null, { col: i === 0 ? TH.am : TH.c1 });
      TH.txt(Math.round(r.pct * 100) + ' %', lx + lw - 24, ry + 30, {
        size: 22,
        align: 'right',
        base: 'middle',
        color: TH.am2,
      });
      c.restore();
    });
    if (relics && KZ.relicsUi && fn(KZ.relicsUi.recapRow)) {
      try {
        KZ.relicsUi.recapRow(lx + 10, ly + 46 + 3 * 62, lw - 20, 58);
      } catch (e) {
        /* its own row */
      }
    }
    if (KZ.xp && fn(KZ.xp.recapBlock)) {
      try {
        KZ.xp.recapBlock(lx + lw - 200, ly + 8, 190, 30);
      } catch (e) {
        /* its own block */
      }
    }
    // bounty by world and the boss fights, on the paper card
    const px = lx + lw + 16,
      py = ly,
      pw = s.cx + s.cw - px,
      ph = lh;
    TH.paper(px, py, pw, ph, { mark: 'ring' });
    const ink = { color: TH.paperTxt, stroke: false };
    TH.txt('Primes par monde', px + 18, py + 30, Object.assign({ size: 20 }, ink));
    const worlds = Object.keys(rs.cash)
      .map(Number)
      .filter((w) => Number.isFinite(w))
      .sort((a, b) => a - b);
    const best = Math.max(1, ...worlds.map((w) => rs.cash[w] || 0));
    const colW = Math.min(52, (pw - 36) / Math.max(1, worlds.length) - 8);
    worlds.forEach((w, i) => {
      const x = px + 18 + i * (colW + 8),
        y = py + 62,
        v = rs.cash[w] || 0;
      TH.well(x, y + 18, colW, 66, { r: 8 });
      const bh = v > 0 ? Math.max(8, (58 * v) / best) * clamp(t / 0.5, 0, 1) : 0;
      c.fillStyle = TH.am;
      c.fillRect(x + 5, y + 18 + 62 - bh, colW - 10, bh);
      const amt = v >= 10000 ? Math.round(v / 1000) + 'k' : fmt(Math.round(v));
      TH.txt(amt, x + colW / 2, y + 10, Object.assign({ size: 15, align: 'center', base: 'middle' }, ink));
      TH.txt(String(w + 1), x + colW / 2, y + 100, Object.assign({ size: 16, align: 'center', base: 'middle' }, ink));
    });
    TH.txt('Combats de boss', px + 18, py + 196, Object.assign({ size: 20 }, ink));
    const fights = (rs.boss || []).slice(-2);
    if (!fights.length)
      TH.txt('Aucun boss affronté.', px + 18, py + 228, { size: 18, color: TH.paperDim, stroke: false, plain: true });
    const longer = fights.length === 2 ? (fights[0].t >= fights[1].t ? 0 : 1) : -1;
    fights.forEach((f, i) => {
      const y = py + 228 + i * 30;
      const name = (f.mini ? 'Lt · ' : '') + cleanBoss(f.n);
      TH.txt(TH.fit(name, pw - 150, 18), px + 18, y, { size: 18, color: TH.paperTxt, stroke: false, plain: true });
      const time = (f.lost ? 'perdu · ' : '') + KZ.recapTime(f.t) + (i === longer ? ' ★' : '');
      TH.txt(time, px + pw - 18, y, {
        size: 18,
        align: 'right',
        color: f.lost ? '#b0202e' : TH.paperTxt,
        stroke: false,
        plain: true,
      });
    });
    // five figures
    const fy = ly + lh + 10,
      n = rs.n || {},
      fw = (s.cw - 32) / 5;
    const figs = [
      ['Combo max', '×' + (rs.combo || 0)],
      ['Dashs', fmt(n.dashes || 0)],
      ['Frôlements', fmt(n.grazes || 0)],
      ['Surrégimes', fmt(n.overdrives || 0)],
      ['Monstres', fmt((G.stats && G.stats.kills) || 0)],
    ];
    figs.forEach(([label, v], i) => {
      const x = s.cx + i * (fw + 8);
      TH.surface(x, fy, fw, 58, { kind: 'card', col: RC().card });
      TH.txt(TH.fit(label, fw - 20, 16), x + 12, fy + 20, { size: 16, color: TH.dim, plain: true, base: 'middle' });
      TH.txt(TH.fit(String(v), fw - 20, 24), x + 12, fy + 40, { size: 24, base: 'middle' });
    });
    // workshop and route, then the buttons
    const wy = fy + 68,
      ww = Math.min(560, s.cw - 450);
    TH.well(s.cx, wy, ww, 62, { r: 12 });
    const parts = KZ.recapParts();
    TH.txt('Atelier', s.cx + 14, wy + 22, { size: 18, color: TH.dim, plain: true, base: 'middle' });
    TH.txt(TH.fit(parts.length ? parts.join(' · ') : 'aucune pièce', ww - 100, 17), s.cx + 86, wy + 22, {
      size: 17,
      base: 'middle',
      plain: true,
    });
    TH.txt('Route', s.cx + 14, wy + 46, { size: 18, color: TH.dim, plain: true, base: 'middle' });
    const route = KZ.recapRoute().slice(-20);
    if (!route.length) TH.txt('manches normales', s.cx + 86, wy + 46, { size: 17, base: 'middle', plain: true });
    route.forEach((stop, i) => {
      c.fillStyle = stopCol(stop);
      c.beginPath();
      if (c.roundRect) c.roundRect(s.cx + 86 + i * 21, wy + 38, 16, 16, 4);
      else c.rect(s.cx + 86 + i * 21, wy + 38, 16, 16);
      c.fill();
    });
    let close = s.back;
    const bx = s.cx + ww + 12;
    if (KZ.share && TH.button('Partager', bx, wy, 150, 62, { id: 'recap:share' })) {
      Promise.resolve(KZ.share.go(win)).then((m) => {
        R.msg = m;
        R.msgT = 3;
      });
    }
    if (TH.button('Continuer', s.cx + s.cw - 280, wy, 280, 62, { id: 'recap:cont', kind: 'primary', focus: TH.kb() }))
      close = true;
    if (R.msgT > 0) {
      R.msgT -= TH.dt;
      TH.txt(R.msg, W / 2, 530, { size: 18, align: 'center', base: 'middle', color: TH.good, plain: true });
    }
    s.end();
    if (close || TH.hit('escape') || TH.hit('backspace') || (t > 0.3 && TH.hit('enter'))) {
      R.shown = false;
      if (!s.back) TH.sfx('click');
    }
    return true;
  };

  // The two ghost buttons of the usual end screens (when the report is not there).
  R.buttons = function (kind) {
    if (!R.allowed()) return;
    const W = KZ.W || 960;
    const hasShare = !!KZ.share;
    let x, y, dx, dy;
    if (kind === 'victory') {
      x = W - 30 - 190;
      y = 20;
      dx = 0;
      dy = 60;
    } else {
      const n = hasShare ? 2 : 1;
      x = W / 2 - (n * 190 + (n - 1) * 10) / 2;
      y = 482;
      dx = 200;
      dy = 0;
    }
    if (TH.button('RÉCAP', x, y, 190, 52, { kind: 'ghost', id: 'end:recap' }) || TH.hit('r')) R.open();
    if (hasShare && TH.button('Partager', x + dx, y + dy, 190, 52, { kind: 'ghost', id: 'end:share' }))
      Promise.resolve(KZ.share.go(kind === 'victory')).then((m) => {
        R.msg = m;
        R.msgT = 3;
      });
    if (R.msgT > 0 && !R.shown) {
      R.msgT -= TH.dt;
      TH.txt(R.msg, W / 2, 530, { size: 18, align: 'center', base: 'middle', color: TH.good, plain: true });
    }
  };
  const reportUp = () => !!(KZ.bilan && fn(KZ.bilan.shows) && KZ.bilan.shows());

  for (const name of ['drawGameOver', 'drawVictory'])
    KZ.wrap(
      'ui.' + name,
      'recap',
      (prev) =>
        function (...a) {
          if (R.shown && R.allowed()) {
            R.draw();
            return null;
          }
          const r = prev.apply(this, a);
          if (!reportUp()) {
            if (name === 'drawGameOver') R.buttons('gameover');
            else if ((a[0] || 0) >= 1) R.buttons('victory');
          }
          return r;
        },
      'load',
    );
  // The round end that closes the run (the chapter's or the campaign's last boss): key R.
  const runEnds = () => !!(G.chapterDone || G.victoryPending);
  KZ.wrap(
    'ui.drawRoundEnd',
    'recap',
    (prev) =>
      function (...a) {
        if (R.shown && R.allowed()) {
          R.draw();
          return null;
        }
        const r = prev.apply(this, a);
        if (runEnds() && R.allowed()) {
          TH.txt('R : le récap de la chasse', (KZ.W || 960) - 24, 524, {
            size: 18,
            align: 'right',
            base: 'middle',
            color: TH.dim,
            plain: true,
          });
          if (TH.hit('r')) R.open();
        }
        return r;
      },
    'load',
  );
  KZ.wrap(
    'flow.update',
    'recap',
    (prev) =>
      function (st, ...a) {
        if (st === 'roundEnd' && R.shown) return undefined;
        return prev.call(this, st, ...a);
      },
    'load',
  );
  KZ.wrap(
    'newGame',
    'recap',
    (prev) =>
      function (...a) {
        R.shown = false;
        return prev.apply(this, a);
      },
    'load',
  );
})();
