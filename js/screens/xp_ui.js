// xp_ui: the hunter's experience on screen — the XP gauge in the HUD's player plate, the
// « Niveau n ! » banner, the three-card choice (drawn in place of the pause while it is
// open; Échap and P do not close it, its « Menu » button shows the pause whose « Reprendre »
// comes back to the cards), the « 3 · 2 · 1 » countdown and the « Profil du chasseur »
// panel reached from the pause and the shop. Only reads KZ.xp.
//
// Publishes: KZ.xp.ui (drawChoice, drawResume, drawPanel, hudBand, state), KZ.xp.hudBand
// (present while the run has experience), KZ.xp.recapBlock(x, y, w, h) (the recap's head), KZ.xpUi (open, close, isOpen). Wraps (load):
// ui.drawPause (choice, countdown, panel), ui.drawShop (the panel over the shop, opened by
// KZ.xpUi.open('shop')).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const X = KZ.xp;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const CARD_H = 300,
    GAP = 22,
    CARD_Y = 128;
  const now = () => (TH && fn(TH.time) ? TH.time() : G.clock || 0);
  const st = { key: '', t0: 0, sel: 1, menu: false, panel: false, panelT: 0, from: 'pause' };

  // ---------------------------------------------------------------- small pieces
  function badge(c, x, y, r, lvl, col) {
    c.save();
    c.fillStyle = 'rgba(7,10,16,0.6)';
    c.beginPath();
    c.arc(x + 1, y + 2, r, 0, Math.PI * 2);
    c.fill();
    c.fillStyle = col || '#ffb12e';
    c.beginPath();
    for (let i = 0; i < 6; i++) {
      const a = Math.PI / 6 + (i * Math.PI) / 3;
      c[i ? 'lineTo' : 'moveTo'](x + Math.cos(a) * r, y + Math.sin(a) * r);
    }
    c.closePath();
    c.fill();
    c.lineWidth = Math.max(1.5, r * 0.14);
    c.strokeStyle = '#2a1a06';
    c.stroke();
    c.restore();
    TH.txt(String(lvl), x, y + 1, {
      size: Math.round(r * 1.05),
      align: 'center',
      base: 'middle',
      color: '#1a1206',
      stroke: false,
      plain: true,
    });
  }
  function bar(x, y, w, h, frac, col) {
    const c = KZ.ctx;
    c.save();
    c.fillStyle = 'rgba(7,10,16,0.7)';
    c.fillRect(x, y, w, h);
    c.fillStyle = col || '#ffb12e';
    c.fillRect(x + 1, y + 1, Math.max(0, (w - 2) * Math.max(0, Math.min(1, frac))), h - 2);
    c.restore();
  }
  function icon(c, card, x, y, r) {
    c.save();
    c.fillStyle = 'rgba(7,10,16,0.55)';
    c.beginPath();
    c.arc(x + r * 0.08, y + r * 0.14, r, 0, Math.PI * 2);
    c.fill();
    c.fillStyle = TH.dk ? TH.dk(card.col, 0.25) : card.col;
    c.beginPath();
    c.arc(x, y, r, 0, Math.PI * 2);
    c.fill();
    c.lineWidth = Math.max(1.5, r * 0.14);
    c.strokeStyle = card.col;
    c.stroke();
    c.restore();
    TH.txt(card.icon, x, y + r * 0.06, {
      size: Math.round(r * 1.05),
      align: 'center',
      base: 'middle',
      color: '#0b0f18',
      stroke: false,
      plain: true,
    });
  }

  // ---------------------------------------------------------------- HUD band
  function hudBand(x, y, w, h) {
    if (!X.active()) return;
    const s = X.state();
    const c = KZ.ctx;
    badge(c, x + 11, y + h / 2, 11, s.lvl);
    const bx = x + 28,
      bw = w - 28 - 70;
    bar(bx, y + h / 2 - 4, bw, 8, s.frac);
    const txt = s.need ? `${Math.floor(s.xp)} / ${s.need} XP` : 'MAX';
    TH.txt(txt, x + w, y + h / 2, { size: 13, align: 'right', base: 'middle', color: TH.dim, plain: true });
    if (s.pending > 0)
      TH.txt('+' + s.pending, bx + bw - 2, y + 2, { size: 12, align: 'right', color: '#ffe14a', plain: true });
  }
  Object.defineProperty(X, 'hudBand', {
    configurable: true,
    get: () => (X.active() ? hudBand : undefined),
  });

  // ---------------------------------------------------------------- banner and gains
  X.on('level', (lvl) => {
    if (KZ.ui && fn(KZ.ui.banner)) KZ.ui.banner(`Niveau ${lvl} !`, '#ffe14a', 2.2, 'Le chasseur progresse');
    if (KZ.audio && fn(KZ.audio.play)) KZ.audio.play('fanfare', 0.3);
  });
  X.on('gain', (n, x, y) => {
    if (n >= 20 && x !== undefined && KZ.fx && fn(KZ.fx.text))
      KZ.fx.text(x, y - 40, `+${Math.round(n)} XP`, '#ffe14a', 15);
  });

  // ---------------------------------------------------------------- the choice
  function drawChoice() {
    const cards = X.offers();
    if (!cards.length) return false;
    const W = KZ.W || 960;
    const c = KZ.ctx;
    const key = cards.map((k) => k.id).join(',');
    if (key !== st.key) Object.assign(st, { key, t0: now(), sel: Math.floor(cards.length / 2) });
    const t = now() - st.t0;
    const s = X.state();
    TH.veil(0.74);
    TH.txt(`NIVEAU ${s.lvl} !`, W / 2, 58, { size: 40, align: 'center', color: '#ffe14a' });
    const sub = s.pending > 1 ? `Choisis un talent (encore ${s.pending - 1} après celui-ci)` : 'Choisis un talent';
    TH.txt(sub, W / 2, 98, { size: 18, align: 'center', color: TH.dim });
    const n = cards.length;
    const cw = Math.min(272, (W - 60 - (n - 1) * GAP) / n);
    const x0 = (W - (n * cw + (n - 1) * GAP)) / 2;
    if (TH.anyHit('arrowleft', 'q', 'a')) st.sel = (st.sel + n - 1) % n;
    if (TH.anyHit('arrowright', 'd')) st.sel = (st.sel + 1) % n;
    let take = -1;
    for (let i = 0; i < n; i++) {
      const x = x0 + i * (cw + GAP);
      const hov = TH.hov(x, CARD_Y, cw, CARD_H);
      if (hov && !TH.touch()) st.sel = i;
      if (hov && TH.clicked() && t > 0.3) take = i;
    }
    if (t > 0.4 && TH.anyHit('enter', ' ')) take = st.sel;
    if (t > 0.25) for (let i = 0; i < n; i++) if (TH.hit(String(i + 1))) take = i;
    for (let i = 0; i < n; i++) drawCard(c, cards[i], x0 + i * (cw + GAP), CARD_Y, cw, CARD_H, i, t);
    // the profile so far
    const y = CARD_Y + CARD_H + 34;
    const picks = s.picks;
    if (picks.length) {
      const line = picks.map((p) => `${X.BYID[p.id].n} ${X.roman(p.rank)}`).join(' · ');
      TH.para('Tes talents : ' + line, W / 2, y, Math.min(W - 80, 860), {
        size: 15,
        align: 'center',
        color: TH.dim,
        max: 2,
      });
    }
    TH.txt(`Bonus du niveau : +${s.auto.hp} % PV · +${s.auto.dmg} % dégâts`, W / 2, y + 44, {
      size: 15,
      align: 'center',
      color: '#7dff9a',
    });
    TH.txt('← → pour choisir · Entrée ou 1 2 3 pour prendre', W / 2, y + 70, {
      size: 15,
      align: 'center',
      color: TH.dim,
    });
    if (TH.btn('Menu', W - 150, 20, 130, 48, { id: 'xp:menu' })) st.menu = true;
    if (take >= 0) {
      const card = X.pick(take);
      if (card && KZ.audio && fn(KZ.audio.play)) KZ.audio.play('buy', 0.1);
      st.key = '';
    }
    return true;
  }
  function drawCard(c, card, x, y, w, h, i, t) {
    const enter = Math.min(1, (t - i * 0.08) / 0.3);
    if (enter <= 0) return;
    const sel = i === st.sel;
    c.save();
    c.globalAlpha *= enter;
    const k = (sel ? 1.04 : 1) * (0.9 + 0.1 * enter);
    c.translate(x + w / 2, y + h / 2 + (1 - enter) * 24);
    c.scale(k, k);
    c.translate(-w / 2, -h / 2);
    const face = TH.surface(0, 0, w, h, {
      kind: 'card',
      col: TH.mix('#1b2233', card.col, 0.18),
      sel,
      hv: sel ? 0.5 : 0,
    });
    const fy = face ? face.y : 0;
    c.fillStyle = card.col;
    c.fillRect(14, fy + 14, w - 28, 6);
    TH.txt(card.tag, w / 2, fy + 42, { size: 15, align: 'center', color: card.col });
    icon(c, card, w / 2, fy + 96, 34);
    TH.para(card.n, w / 2, fy + 156, w - 32, { size: 22, align: 'center', color: '#ffffff', max: 1 });
    if (card.kind === 'talent') {
      TH.txt(`Rang ${X.roman(card.rank)} / ${X.roman(card.maxRank)}`, w / 2, fy + 184, {
        size: 15,
        align: 'center',
        color: card.hot ? '#ffe14a' : TH.dim,
      });
    }
    TH.para(card.desc, w / 2, fy + 210, w - 34, { size: 15, align: 'center', color: '#f4f1ea', max: 3 });
    if (card.now) TH.para(card.now, w / 2, fy + h - 34, w - 30, { size: 13, align: 'center', color: TH.dim, max: 2 });
    if (!TH.touch() && i < 3) TH.txt(String(i + 1), 22, fy + 44, { size: 17, color: TH.dim });
    if (sel) TH.focus(0, fy, w, h - 6, 14);
    c.restore();
  }

  // ---------------------------------------------------------------- the countdown
  function drawResume() {
    const r = X.resume();
    if (!r) return false;
    const W = KZ.W || 960,
      H = KZ.H || 540;
    const k = Math.max(0, Math.min(0.999, r.t / r.dur));
    const n = 3 - Math.floor(k * 3);
    TH.veil(0.35 * (1 - k));
    TH.txt(
      ['1', '2', '3']
        .slice(0, 3)
        .reverse()
        .map((s) => (Number(s) === n ? s : '·'))
        .join('  '),
      W / 2,
      H / 2 - 40,
      {
        size: 22,
        align: 'center',
        color: TH.dim,
      },
    );
    TH.txt(String(n), W / 2, H / 2 + 10, { size: 72, align: 'center', base: 'middle', color: '#ffe14a' });
    return true;
  }

  // ---------------------------------------------------------------- the profile panel
  function open(from) {
    st.panel = true;
    st.panelT = now();
    st.from = from || 'pause';
  }
  function drawPanel() {
    if (!st.panel) return false;
    const s = X.state();
    const sc = TH.screen('xp', { title: 'Profil du chasseur', veil: 0.82, noEsc: true, w: 900, h: 500 });
    const x = sc.x + 28,
      top = sc.y + 56,
      w = sc.w - 56;
    const c = KZ.ctx;
    badge(c, x + 30, top + 30, 28, s.lvl);
    TH.txt(`Niveau ${s.lvl}`, x + 72, top + 20, { size: 28, base: 'middle', color: TH.cream });
    TH.txt(s.need ? `${Math.floor(s.xp)} / ${s.need} XP` : 'Niveau maximum', x + w, top + 20, {
      size: 18,
      align: 'right',
      base: 'middle',
      color: TH.dim,
      plain: true,
    });
    bar(x + 72, top + 42, w - 72, 12, s.frac);
    TH.txt(`Bonus automatiques : +${s.auto.hp} % de PV max · +${s.auto.dmg} % de dégâts`, x, top + 86, {
      size: 17,
      color: '#7dff9a',
    });
    const picks = s.picks;
    if (!picks.length)
      TH.txt('Aucun talent pour le moment : chaque niveau en offre un.', x, top + 124, { size: 17, color: TH.dim });
    const colW = (w - 20) / 2;
    picks.forEach((p, i) => {
      const t = X.BYID[p.id];
      const cx = x + (i % 2) * (colW + 20),
        cy = top + 112 + Math.floor(i / 2) * 58;
      const card = { col: X.TAGS[t.tag], icon: t.ic };
      icon(c, card, cx + 20, cy + 22, 17);
      TH.txt(`${t.n} ${X.roman(p.rank)}`, cx + 46, cy + 14, { size: 18, color: card.col });
      TH.para(X.textOf(t, p.rank)[1], cx + 46, cy + 34, colW - 56, { size: 14, color: TH.dim, max: 1 });
    });
    let done = false;
    if (TH.btn('Retour', sc.x + sc.w / 2 - 95, sc.y + sc.h - 70, 190, 54, { id: 'xp:back', focus: true })) done = true;
    if (sc.back || (now() - st.panelT > 0.2 && TH.anyHit('escape', 'enter', 'backspace'))) done = true;
    if (fn(sc.end)) sc.end();
    if (done) st.panel = false;
    return true;
  }

  X.ui = { drawChoice, drawResume, drawPanel, hudBand, icon, state: () => st };
  KZ.xpUi = { open, close: () => (st.panel = false), isOpen: () => st.panel };

  // The hunter's level and the experience of this run, at the right of the recap's head.
  // The profile travels with the run's loadout, so its XP is what this run has earned.
  X.recapBlock = function (x, y, w, h) {
    const P = X.prof();
    if (!P) return false;
    const s = X.state();
    const r = Math.max(8, h / 2 - 1);
    const txt = TH.fit(`Niv. ${s.lvl} · +${Math.floor(P.x)} XP`, w - 2 * r - 8, 17);
    badge(KZ.ctx, Math.max(x + r, x + w - TH.tw(txt, 17) - r - 8), y + h / 2, r, s.lvl);
    TH.txt(txt, x + w, y + h / 2, {
      size: 17,
      align: 'right',
      base: 'middle',
      color: TH.am2 || '#ffb12e',
    });
    return true;
  };

  KZ.wrap(
    'ui.drawPause',
    'xp_ui',
    (prev) =>
      function (...a) {
        try {
          if (X.picking()) {
            if (!st.menu) {
              drawChoice();
              return null;
            }
            // The pause over the choice: « Reprendre » comes back to the cards.
            const r = prev.apply(this, a);
            if (r === 'resume') {
              st.menu = false;
              return null;
            }
            return r;
          }
          st.menu = false;
          if (drawResume()) return null;
          if (drawPanel()) return null;
        } catch (e) {
          st.panel = false;
          KZ.lastError = e.message;
        }
        return prev.apply(this, a);
      },
    'load',
  );
  KZ.wrap(
    'ui.drawShop',
    'xp_ui',
    (prev) =>
      function (...a) {
        if (st.panel && st.from === 'shop') {
          const before = TH.blocked;
          try {
            TH.blocked = true;
            try {
              prev.apply(this, a);
            } finally {
              TH.blocked = before;
            }
            drawPanel();
            return false;
          } catch (e) {
            st.panel = false;
            KZ.lastError = e.message;
          }
        }
        return prev.apply(this, a);
      },
    'load',
  );
})();
