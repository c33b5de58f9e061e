// bilan, part 2 of 2: « Le bilan », the end-of-run screen drawn in place of the game-over and
// victory screens — the contract with its stamp, the cause of death and a tip (or the win's
// figures and rank), the fight's figures, the reputation earned, the record strip and the one
// amber action: play again at once.
//
// Publishes on KZ.bilan: draw(kind, prevFn, args) → the action, begin(kind), replay(),
//   compact(t) (the road card under the round end), msgShow(text).
// Wraps (load): ui.drawGameOver, ui.drawVictory (the report in their place), ui.drawRoundEnd
//   (the compact road card after a world boss), newGame (clears the report).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const B = KZ.bilan;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const ctx = () => KZ.ctx;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const fmt = (n) => (fn(KZ.fmt) ? KZ.fmt(n) : String(n));
  const mmss = (s) => Math.floor((s || 0) / 60) + ':' + String(Math.floor((s || 0) % 60)).padStart(2, '0');
  const UI = () => KZ.ui || {};
  const sfx = (n) => {
    try {
      KZ.audio.play(n);
    } catch (e) {
      /* silent */
    }
  };
  const INK_RED = '#b0202e',
    INK_GREEN = '#1f7a44';

  // A muted run of the usual screen: no click, no key, the pointer far outside.
  function hidden(run) {
    const I = KZ.input;
    const saved = { clicked: I.clicked, pressed: I.pressed, mx: I.mx, my: I.my, mdown: I.mdown, released: I.released };
    Object.assign(I, { clicked: false, pressed: {}, mx: -9999, my: -9999, mdown: false, released: false });
    const was = TH.blocked;
    TH.blocked = true;
    try {
      return run();
    } catch (e) {
      return null;
    } finally {
      TH.blocked = was;
      Object.assign(I, saved);
    }
  }

  B.begin = function (kind) {
    B.active = true;
    B.kind = kind;
    B.t = 0;
    B.stamped = false;
    B.msgT = 0;
    try {
      B.data = B.compute(kind);
    } catch (e) {
      console.warn('bilan', e);
      B.data = B.minimal(kind);
    }
    sfx(kind === 'win' ? 'fanfare' : 'gameover');
  };
  const tokenOf = (kind) => G.runId + ':' + kind + ':' + (KZ.telemetry ? KZ.telemetry.seq : 0);
  B.msgShow = function (s) {
    B.msg = s;
    B.msgT = 3;
  };
  B.replay = function () {
    B.reset();
    if (KZ.meta) KZ.meta.skipPanel = true;
    if (fn(KZ.setMenuDiff) && G.diffKey) KZ.setMenuDiff(G.diffKey);
    if (KZ.net && KZ.net.role === 'host' && fn(KZ.coopReset)) KZ.coopReset();
    sfx('click');
    KZ.startNew();
  };

  // ---------------------------------------------------------------- pieces
  function stamp(x, y, win, t) {
    if (t < 0.3) return;
    const k = clamp((t - 0.3) / 0.22, 0, 1);
    const e = TH.fx() ? 1 - (1 - k) * (1 - k) : 1;
    const sc = 1.8 - 0.8 * e;
    const c = ctx();
    const word = win ? 'ACCOMPLI' : 'ÉCHOUÉ',
      col = win ? INK_GREEN : INK_RED;
    c.save();
    c.translate(x, y);
    c.rotate(-0.1);
    c.scale(sc, sc);
    c.globalAlpha *= clamp((t - 0.3) / 0.11, 0, 1) * 0.9;
    c.font = TH.font(40);
    const w = c.measureText(word).width + 28;
    c.strokeStyle = col;
    c.lineWidth = 5;
    c.strokeRect(-w / 2, -30, w, 60);
    c.lineWidth = 2;
    c.strokeRect(-w / 2 + 7, -23, w - 14, 46);
    c.fillStyle = col;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.fillText(word, 0, 2);
    c.restore();
    if (k >= 1 && !B.stamped) {
      B.stamped = true;
      if (!win) {
        G.shake = Math.max(G.shake || 0, 4);
        sfx('heavy');
      }
    }
  }
  // The largest size from max down to min at which s fits in w, then cut if it still does not.
  function fitted(s, w, max, min = 15) {
    let size = max;
    while (size > min && TH.tw(s, size) > w) size--;
    return { s: TH.fit(s, w, size), size };
  }
  // A paragraph in ink on paper (no outline), at most max lines; returns its height.
  function inkPara(s, x, y, w, size, max, col, lh0) {
    let lines = TH.wrap(s, w, size);
    if (lines.length > max) {
      lines = lines.slice(0, max);
      lines[max - 1] = TH.fit(lines[max - 1] + '…', w, size);
    }
    const lh = lh0 || Math.round(size * 1.25);
    lines.forEach((l, i) => TH.txt(l, x, y + i * lh, { size, color: col || TH.paperTxt, stroke: false, plain: true }));
    return lines.length * lh;
  }
  const ink = (o) => Object.assign({ color: TH.paperTxt, stroke: false, plain: true }, o);
  function dotted(x, y, w) {
    TH.dots(x, y, w);
  }
  function contract(d, x, y, w, h, t) {
    const e = TH.enter(t, 0.15, { rise: 0, dx: -60, dur: 0.35 });
    const c = ctx();
    c.save();
    c.globalAlpha *= e.a;
    c.translate(e.dx, 0);
    TH.paper(x, y, w, h, { mark: 'ring', corner: true });
    TH.txt('Contrat n°' + d.contract, x + 22, y + 40, ink({ size: 30, plain: false }));
    const UIr = UI();
    const rt = fn(UIr.roundTxt) ? UIr.roundTxt(d.round - 1, G.planetIdx || 0, { short: true }) : 'manche ' + d.round;
    let place = d.world + ' · ' + rt;
    if (!d.win) place += ' · ' + d.diff + (d.asc ? ' · ASC ' + d.asc : '');
    const pf = fitted(place, w - 236, 18, 14);
    TH.txt(pf.s, x + 22, y + 68, ink({ size: pf.size, color: TH.paperDim }));
    stamp(x + w - 110, y + 52, d.win, t);
    dotted(x + 20, y + 92, w - 40);
    if (!d.win) {
      const cause = d.cause ? d.cause.label : 'Un tir ennemi';
      const half = (w - 60) / 2;
      TH.txt('Cause principale', x + 22, y + 118, ink({ size: 16, color: TH.paperDim }));
      const cf = fitted(cause, half, 24, 16);
      TH.txt(cf.s, x + 22, y + 146, ink({ size: cf.size, color: INK_RED }));
      TH.txt(
        (d.cause ? d.cause.pct : 100) + ' % de tes dégâts reçus',
        x + 22,
        y + 170,
        ink({ size: 16, color: TH.paperDim }),
      );
      const bx = x + 40 + half;
      TH.txt('Coup de grâce', bx, y + 118, ink({ size: 16, color: TH.paperDim }));
      const bf = fitted(d.blow ? d.blow.label : '—', half, 20, 15);
      TH.txt(bf.s, bx, y + 146, ink({ size: bf.size }));
      if (d.blow) {
        const dash = d.blow.dash;
        TH.txt(
          Math.round(d.blow.dmg) + ' PV' + (dash ? ' · dash prêt !' : ''),
          bx,
          y + 170,
          ink({ size: 16, color: dash ? INK_RED : TH.paperDim }),
        );
      }
      dotted(x + 20, y + 186, w - 40);
      TH.txt('Conseil', x + 22, y + 208, ink({ size: 16, color: TH.paperDim }));
      if (d.tip && d.tip.text) inkPara(d.tip.text, x + 22, y + 228, w - 44, 18, 3, TH.paperTxt, 20);
    } else {
      const rows = [
        ['Score', fmt(d.score)],
        ['Meilleur combo', '×' + d.combo],
        ['Coups encaissés', String(d.hits)],
        ['Difficulté', d.diff + (d.asc ? ' · ASC ' + d.asc : '')],
        ['Prime totale', fmt(Math.round(d.bounty)) + ' $'],
      ];
      rows.forEach((r, i) => {
        const a = TH.rowIn(t, 0.4 + i * 0.08);
        if (a.a <= 0) return;
        c.save();
        c.globalAlpha *= a.a;
        TH.stat(r[0], r[1], x + 22 + a.dx, y + 116 + i * 32, w - 190, { size: 18, vsize: 20 });
        c.restore();
      });
      if (t >= 1.2 && fn(UI().rankBadge)) {
        UI().rankBadge(x + w - 78, y + 190, 46, d.grade, t - 1.2);
        TH.txt('Rang', x + w - 78, y + 254, ink({ size: 18, align: 'center' }));
      }
    }
    c.restore();
  }
  function figures(d, x, y, w, t) {
    const e = TH.enter(t, 0.3, { rise: 0, dx: 60, dur: 0.35 });
    const c = ctx();
    c.save();
    c.globalAlpha *= e.a;
    c.translate(e.dx, 0);
    const fw = (w - 16) / 3;
    TH.kpi(x, y, fw, 70, 'Combat', mmss(d.time), { size: 26 });
    TH.kpi(x + fw + 8, y, fw, 70, 'Monstres', fmt(d.kills), { size: 26 });
    TH.kpi(x + 2 * (fw + 8), y, fw, 70, 'Prime', fmt(Math.round(d.bounty)) + ' $', { size: 26, vcol: TH.am2 });
    const wy = y + 82,
      wh = 282 - 82;
    TH.well(x, wy, w, wh, { r: 14 });
    TH.txt('Réputation gagnée', x + 16, wy + 26, { size: 20 });
    const rep = d.rep;
    if (!rep) {
      TH.txt('Pas de réputation dans ce mode de jeu.', x + w / 2, wy + wh / 2 + 10, {
        size: 18,
        align: 'center',
        base: 'middle',
        color: TH.dim,
        plain: true,
      });
    } else {
      const k = clamp((t - 0.7) / 1.3, 0, 1);
      TH.txt('+' + fmt(Math.round(rep.total * k)), x + 16, wy + 76, { size: 46, color: TH.good });
      if (rep.jump)
        TH.txt('Saut : ×0,5', x + w - 14, wy + 26, { size: 18, align: 'right', color: TH.am2, plain: true });
      const gains = rep.parts.slice(0, TH.touch() ? 2 : 3);
      if (!gains.length)
        TH.txt('Une manche franchie suffit.', x + 170, wy + 62, { size: 18, color: TH.dim, plain: true });
      gains.forEach((g, i) => {
        const a = TH.rowIn(t, 0.8 + i * 0.1);
        if (a.a <= 0) return;
        const gy = wy + 50 + i * 24;
        TH.txt(TH.fit(g.label + (g.c > 1 ? ' ×' + g.c : ''), w - 260, 17), x + 170 + a.dx, gy, {
          size: 17,
          plain: true,
        });
        TH.txt('+' + g.n, x + w - 14, gy, { size: 17, align: 'right', color: TH.good, plain: true });
      });
      const RT = KZ.route;
      const kk = clamp((t - 1.0) / 1.5, 0, 1);
      const rep2 = rep.rep0 + (rep.rep1 - rep.rep0) * kk;
      const pg = RT && fn(RT.progress) ? RT.progress(rep2) : null;
      if (pg) {
        const by = wy + wh - 56;
        TH.txt('Niveau ' + pg.lvl, x + 16, by, { size: 18, plain: true });
        TH.txt(Math.round(pg.into) + ' / ' + Math.round(pg.need), x + w - 14, by, {
          size: 16,
          align: 'right',
          color: TH.dim,
          plain: true,
        });
        TH.bar(x + 16, by + 12, w - 32, 14, pg.frac, null, { col: TH.good });
        if (pg.next)
          TH.txt(TH.fit('encore ' + pg.left + ' points : ' + pg.next.name, w - 32, 16), x + 16, by + 44, {
            size: 16,
            color: TH.dim,
            plain: true,
          });
        const gained = pg.lvl - rep.lvl0;
        if (gained > 0)
          TH.chip('+' + gained + (gained > 1 ? ' niveaux' : ' niveau'), x + w - 14, wy + 8, {
            size: 16,
            h: 26,
            align: 'right',
            col: TH.relief.col.lime,
          });
      }
    }
    c.restore();
  }
  function recordBlock(c, x, y, w, h, t, d) {
    const r = d.rival;
    const mid = y + h / 2;
    if (!r) {
      TH.txt('Pas de record pour ce mode de jeu.', x + 14, mid, {
        size: 17,
        base: 'middle',
        color: TH.dim,
        plain: true,
      });
      return;
    }
    if (!r.prev) {
      const f = fitted("Premier contrat inscrit : le record, c'est toi.", w - 28, 18, 14);
      TH.txt(f.s, x + 14, mid, {
        size: f.size,
        base: 'middle',
        color: TH.good,
        plain: true,
      });
      return;
    }
    const left = 'Record : ' + B.stageLabel(r.prev.stage || 0) + ' · ' + fmt(Math.round(r.prev.bounty || 0)) + ' $';
    TH.txt(TH.fit(left, w * 0.55, 17), x + 14, mid, { size: 17, base: 'middle', plain: true });
    let right, col;
    if (r.beat) {
      right = 'Nouveau record !';
      col = TH.good;
    } else if ((r.prev.stage || 0) > (r.cur.stage || 0)) {
      const n = r.prev.stage - r.cur.stage;
      right = 'à ' + n + (n > 1 ? ' manches' : ' manche') + ' du record';
      col = TH.red2;
    } else {
      right = 'record non battu';
      col = TH.red2;
    }
    TH.txt(right, x + w - 14, mid, { size: 17, align: 'right', base: 'middle', color: col, plain: true });
  }
  function strip(d, x, y, w, t) {
    const a = clamp((t - 0.9) / 0.3, 0, 1);
    if (a <= 0) return null;
    const c = ctx();
    c.save();
    c.globalAlpha *= a;
    const ghosts = [
      ['Route', 'route'],
      ['Récap', 'recap'],
    ];
    if (KZ.share) ghosts.push(['Partager', 'share']);
    const gw = ghosts.length * 134 + (ghosts.length - 1) * 8;
    const room = w - gw - 12;
    const blocks = [{ id: 'record', draw: recordBlock }].concat(B.blocks);
    const bw = (room - (blocks.length - 1) * 8) / blocks.length;
    blocks.forEach((b, i) => {
      const bx = x + i * (bw + 8);
      TH.well(bx, y, bw, 62, { r: 12 });
      try {
        b.draw(c, bx, y, bw, 62, t, d);
      } catch (e) {
        /* a failing block draws nothing */
      }
    });
    let act = null;
    ghosts.forEach(([label, id], i) => {
      const gx = x + room + 12 + i * 142;
      if (TH.btn(label, gx, y, 134, 62, { kind: 'ghost', id: 'bilan:' + id, size: 20 }) && t >= 0.5) act = id;
    });
    c.restore();
    return act;
  }

  // ---------------------------------------------------------------- the screen
  let road = false;
  B.draw = function (kind) {
    const d = B.data || B.minimal(kind);
    const win = d.win;
    if (road && KZ.route && fn(KZ.route.draw)) {
      if (KZ.route.draw() === false) road = false;
      return null;
    }
    B.t += TH.dt;
    const t = B.t;
    const W = KZ.W || 960;
    const s = TH.screen('bilan', {
      w: Math.min(1100, W - 28),
      h: 500,
      y: 26,
      veil: 0.88,
      title: 'Le bilan',
      edge: win ? TH.good : TH.red,
      plateCol: win ? '#2f8a4c' : '#c0304a',
      noEsc: true,
      cross: false,
    });
    const cw = Math.min(500, s.cw * 0.5);
    contract(d, s.cx, s.cy + 4, cw, 282, t);
    figures(d, s.cx + cw + 16, s.cy + 4, s.cw - cw - 16, t);
    let act = strip(d, s.cx, s.cy + 296, s.cw, t);
    // the buttons
    const by = s.cy + 370;
    const ready = t >= 0.5;
    const retry = !win && KZ.retry && fn(KZ.retry.can) && KZ.retry.can();
    if (ready) {
      const e = clamp((t - 0.5) / 0.3, 0, 1);
      const c = ctx();
      c.save();
      c.globalAlpha *= e;
      let x = s.cx;
      if (retry) {
        const cost = KZ.retry.cost();
        if (
          TH.btn('Réessayer · ' + (cost > 0 ? fmt(cost) + ' $' : 'gratuit'), x, by, 330, 62, {
            kind: 'primary',
            id: 'bilan:retry',
          })
        )
          act = 'retry';
        x += 340;
        if (TH.btn('Rejouer', x, by, 150, 62, { id: 'bilan:replay' })) act = 'replay';
        x += 160;
      } else if (win) {
        if (TH.btn('Difficulté suivante', x, by, 340, 62, { kind: 'primary', id: 'bilan:next' })) act = 'ngplus';
        x += 350;
        if (TH.btn('Rejouer', x, by, 150, 62, { id: 'bilan:replay' })) act = 'replay';
        x += 160;
      } else {
        if (TH.btn('Rejouer', x, by, 300, 62, { kind: 'primary', id: 'bilan:replay' })) act = 'replay';
        x += 310;
      }
      if (TH.btn('Menu', x, by, 130, 62, { id: 'bilan:menu' })) act = 'menu';
      c.restore();
      if (!act) {
        if (TH.hit('enter')) act = win ? 'ngplus' : retry ? 'retry' : 'replay';
        else if (TH.hit('b') && retry) act = 'retry';
        else if (TH.hit('escape')) act = 'menu';
        else if (TH.hit('r')) act = 'recap';
      }
    }
    if (!act && t < 3 && (TH.hit(' ') || (TH.clicked() && !UI().hover))) B.t = 3;
    if (B.msgT > 0) {
      B.msgT -= TH.dt;
      TH.txt(B.msg, W / 2, 528, { size: 18, align: 'center', base: 'middle', color: TH.good, plain: true });
    }
    s.end();
    if (!act) return null;
    if (act === 'menu' || act === 'ngplus') {
      sfx('click');
      return act;
    }
    if (act === 'retry') {
      sfx('click');
      B.reset();
      KZ.retry.go();
    } else if (act === 'replay') B.replay();
    else if (act === 'recap') {
      if (KZ.recap && fn(KZ.recap.open)) KZ.recap.open();
      sfx('click');
    } else if (act === 'route') {
      if (KZ.route && fn(KZ.route.open)) {
        KZ.route.open();
        road = true;
      } else B.msgShow('La route du chasseur arrive bientôt.');
      sfx('click');
    } else if (act === 'share') {
      sfx('click');
      Promise.resolve(KZ.share.go(win)).then(B.msgShow);
    }
    return null;
  };

  // The compact road card under the round-end window after a world boss.
  B.compact = function (t) {
    const RT = KZ.route;
    if (!RT || !fn(RT.runInfo) || !fn(RT.progress) || (fn(RT.earnOk) && !RT.earnOk())) return;
    if (t < 0.9) return;
    const info = RT.runInfo();
    if (!info) return;
    const W = KZ.W || 960;
    // a strip under the round-end window (which ends at 488), clear of its Continuer button
    const w = Math.min(640, W - 30),
      h = 48,
      x = (W - w) / 2,
      y = (KZ.H || 540) - h - 2;
    const c = ctx();
    c.save();
    c.globalAlpha *= clamp((t - 0.9) / 0.4, 0, 1);
    TH.surface(x, y, w, h, { kind: 'card', col: TH.relief.col.card });
    const rep = (info.rep0 || 0) + (info.total || 0);
    const pg = RT.progress(rep);
    const head = 'Route du chasseur';
    TH.txt(head, x + 14, y + 16, { size: 17, base: 'middle' });
    TH.txt('Niveau ' + pg.lvl, x + 24 + TH.tw(head, 17), y + 16, {
      size: 16,
      base: 'middle',
      color: TH.dim,
      plain: true,
    });
    TH.txt('+' + fmt(Math.round(info.total || 0)) + ' réputation', x + w - 14, y + 16, {
      size: 17,
      align: 'right',
      base: 'middle',
      color: TH.good,
    });
    const bw = Math.round(w * 0.36);
    TH.bar(x + 14, y + 30, bw, 9, pg.frac, null, { col: TH.good });
    const gained = pg.lvl - (info.lvl0 || 0);
    const next = pg.next ? pg.next.name : '';
    const line =
      gained > 0
        ? gained + (gained > 1 ? ' niveaux gagnés' : ' niveau gagné') + ' · encore ' + pg.left + ' : ' + next
        : 'encore ' + pg.left + ' : ' + next;
    TH.txt(TH.fit(line, w - bw - 42, 15), x + w - 14, y + 35, {
      size: 15,
      align: 'right',
      base: 'middle',
      color: gained > 0 ? TH.good : TH.dim,
      plain: true,
    });
    c.restore();
  };

  // ---------------------------------------------------------------- wraps
  function over(kind, prev, self, args) {
    const tok = tokenOf(kind);
    if (!B.active || B.token !== tok) {
      B.token = tok;
      B.begin(kind);
      // the usual screen runs once, muted, so what it records on its first showing happens
      hidden(() => prev.apply(self, args));
    }
    return B.draw(kind);
  }
  KZ.wrap(
    'ui.drawGameOver',
    'bilan',
    (prev) =>
      function (...a) {
        if (!B.shows() || (KZ.recap && KZ.recap.shown)) return prev.apply(this, a);
        return over('death', prev, this, a);
      },
    'load',
  );
  KZ.wrap(
    'ui.drawVictory',
    'bilan',
    (prev) =>
      function (...a) {
        if (!B.shows() || (KZ.recap && KZ.recap.shown)) return prev.apply(this, a);
        if (!B.ready.win) {
          // the victory story plays first: the report waits for the usual screen's first frame
          B.ready.win = true;
          return prev.apply(this, a);
        }
        return over('win', prev, this, a);
      },
    'load',
  );
  KZ.wrap(
    'ui.drawRoundEnd',
    'bilan',
    (prev) =>
      function (t, planetDone, ...a) {
        const r = prev.call(this, t, planetDone, ...a);
        if (planetDone && B.shows() && !(KZ.recap && KZ.recap.shown)) {
          try {
            B.compact(t || 0);
          } catch (e) {
            /* the card is optional */
          }
        }
        return r;
      },
    'load',
  );
  KZ.wrap(
    'newGame',
    'bilan',
    (prev) =>
      function (...a) {
        B.reset();
        road = false;
        return prev.apply(this, a);
      },
    'load',
  );
  // Leaving the end states clears the report.
  let seen = null;
  function watch() {
    const st = G.state;
    if (st !== seen) {
      seen = st;
      if (st !== 'gameover' && st !== 'victory') {
        const keepWin = st === 'roundEnd';
        B.active = false;
        B.token = null;
        if (!keepWin) B.ready.win = false;
      }
      if (G.boss && !G.boss.dead) B.lastBossFrac = G.boss.hp / (G.boss.maxHp || 1);
    }
    if (G.boss && !G.boss.dead && G.boss.maxHp) B.lastBossFrac = G.boss.hp / G.boss.maxHp;
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(watch);
  }
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(watch);
})();
