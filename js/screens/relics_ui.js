// relics_ui: the relic screens — the choice of one relic out of three after a world boss
// (it takes the shop's place while an offer is pending), the relic icons, the HUD row under
// the hull plate with its counters, the shop row and the relic view.
//
// Publishes: KZ.relics.ui (drawPick(), hudRow(x, y), shopRow(x, y, w), openView(), icon(c,
// id, x, y, r), held(), recapRow(x, y, w, h)), KZ.relicsUi (the pause's door: open, close,
// isOpen; and recapRow, the recap's relic row). Wraps (load):
// ui.drawShop (the choice screen first), ui.drawPause (the relic view), evo.nextRound and
// evo.draw (the choice before the next cards of the card-draw mode), ui.drawHud (the row).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const R = KZ.relics;
  const TH = KZ.TH;
  const TAKE_DELAY_KEYS = 0.4;
  const TAKE_DELAY_DIGITS = 0.25;
  const GIVE_BACK = 1.25;

  const rarCol = (rel) => R.RAR[rel.r].col;
  const tagCol = (rel) => R.TAGS[rel.tag] || '#ffffff';

  // ---------------------------------------------------------------- icons
  // The relic's picture (ri/<id>, fetched the first time it is asked for); until it has
  // loaded, or when it cannot, a round medal in the tag's colour with the relic's glyph
  // (a legendary one has a gold rim).
  const asked = new Set();
  function picture(id) {
    const name = 'ri/' + id;
    const im = KZ.img && KZ.img[name];
    if (im) return im;
    if (!asked.has(name) && typeof KZ.loadAssets === 'function') {
      asked.add(name);
      Promise.resolve(KZ.loadAssets([name])).catch(() => {});
    }
    return null;
  }
  function icon(c, id, x, y, r, o = {}) {
    const rel = R.BYID[id];
    if (!rel) return;
    const im = picture(id);
    if (im) {
      c.save();
      if (o.alpha !== undefined) c.globalAlpha *= o.alpha;
      c.drawImage(im, x - r * 1.2, y - r * 1.2, r * 2.4, r * 2.4);
      c.restore();
      return;
    }
    c.save();
    if (o.alpha !== undefined) c.globalAlpha *= o.alpha;
    const col = tagCol(rel);
    c.fillStyle = 'rgba(7,10,16,0.55)';
    c.beginPath();
    c.arc(x + r * 0.08, y + r * 0.14, r, 0, Math.PI * 2);
    c.fill();
    const g = c.createRadialGradient ? c.createRadialGradient(x - r * 0.35, y - r * 0.4, r * 0.1, x, y, r) : null;
    if (g) {
      g.addColorStop(0, TH.lt(col, 0.35));
      g.addColorStop(1, TH.dk(col, 0.35));
      c.fillStyle = g;
    } else c.fillStyle = col;
    c.beginPath();
    c.arc(x, y, r, 0, Math.PI * 2);
    c.fill();
    c.lineWidth = Math.max(1.5, r * 0.16);
    c.strokeStyle = rel.r === 'L' ? '#ffb12e' : rel.r === 'R' ? '#4fb0ff' : 'rgba(7,10,16,0.85)';
    c.stroke();
    c.fillStyle = '#0b0f18';
    c.font = `800 ${Math.round(r * 1.15)}px ${TH.fTitle || 'sans-serif'}`;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.fillText(rel.ic, x, y + r * 0.06);
    c.restore();
  }

  // ---------------------------------------------------------------- the choice screen
  const pick = { key: '', t0: 0, sel: 0, taken: -1, takenT: 0, tapSel: -1, hint: '' };
  const now = () => TH.time();
  function titleOf(p) {
    if (p.k === 'i' || p.k === 'c') return { s: 'UNE RELIQUE LÉGENDAIRE', col: '#ffb12e' };
    return { s: 'CHOISIS UNE RELIQUE', col: '#ffffff' };
  }
  function lineOf(p) {
    if (p.k === 'i') return "L'Immense s'est endormi : il te laisse un trésor";
    if (p.k === 'c') return "Le Collectionneur n'a plus de vitrine. Il te laisse sa pièce maîtresse.";
    if (p.k === 'j') return 'Un monde sauté, une relique en échange.';
    const pl = (KZ.PLANETS || []).find((x) => x && x.id === p.w) || G.planet || {};
    const def = KZ.BOSS_DEFS && pl.boss && KZ.BOSS_DEFS[pl.boss];
    const boss = (def && (def.name || def.n)) || 'Le boss';
    return `${pl.name || String(p.w).toUpperCase()} — ${boss} est tombé. Il gardait ceci contre lui.`;
  }
  const cardW = (n) => (n >= 3 ? 272 : n === 2 ? 290 : 320);
  const CARD_H = 326,
    GAP = 22,
    CARD_Y = 122;

  /** Draws the choice for one frame; true while an offer is on screen. */
  function drawPick() {
    const p = R.pending();
    if (!p && pick.taken < 0) return false;
    const c = KZ.ctx;
    const W = KZ.W || 960;
    const key = p ? p.k + '|' + p.w + '|' + p.o.join(',') : pick.key;
    if (key !== pick.key) {
      Object.assign(pick, { key, t0: now(), sel: Math.floor(((p && p.o.length) || 1) / 2), taken: -1, tapSel: -1 });
      pick.offer = p;
    }
    const offer = pick.offer || p;
    const t = now() - pick.t0;
    const n = offer.o.length;
    TH.veil(0.72);
    const tt = titleOf(offer);
    TH.txt(tt.s, W / 2, 62, { size: 40, align: 'center', color: tt.col });
    TH.para(lineOf(offer), W / 2, 96, Math.min(W - 60, 820), { size: 17, align: 'center', color: TH.dim, max: 1 });

    const cw = cardW(n);
    const total = n * cw + (n - 1) * GAP;
    const x0 = (W - total) / 2;
    const I = KZ.input || {};
    const taking = pick.taken >= 0;
    // Selection: keys, hover, taps.
    if (!taking) {
      if (TH.anyHit('arrowleft', 'q', 'a')) pick.sel = (pick.sel + n - 1) % n;
      if (TH.anyHit('arrowright', 'd')) pick.sel = (pick.sel + 1) % n;
    }
    let take = -1;
    for (let i = 0; i < n; i++) {
      const x = x0 + i * (cw + GAP);
      const hov = !taking && TH.hov(x, CARD_Y, cw, CARD_H);
      if (hov && !TH.touch()) pick.sel = i;
      if (hov && TH.clicked()) {
        if (TH.touch()) {
          if (pick.tapSel === i) take = i;
          else {
            pick.tapSel = i;
            pick.sel = i;
          }
        } else take = i;
      }
    }
    if (!taking) {
      if (t >= TAKE_DELAY_KEYS && TH.anyHit('enter', ' ')) take = pick.sel;
      if (t >= TAKE_DELAY_DIGITS) for (let i = 0; i < n && i < 3; i++) if (TH.hit(String(i + 1))) take = i;
    }
    if (take >= 0 && !taking) {
      const id = R.choose(take);
      if (id) {
        pick.taken = take;
        pick.takenT = now();
        pick.sel = take;
        I.clicked = false;
      }
    }
    for (let i = 0; i < n; i++) drawCard(offer.o[i], x0 + i * (cw + GAP), CARD_Y, cw, CARD_H, i);

    // Owned relics and the hint.
    // One line under the cards: "Tes reliques" and their icons (a tooltip replaces the hint).
    const owned = R.list();
    const y = CARD_Y + CARD_H + 30;
    let tip = null;
    if (owned.length) {
      const r = 12,
        step = 30,
        label = TH.tw('Tes reliques', 16) + 14,
        rowW = label + owned.length * step,
        ox = W / 2 - rowW / 2;
      TH.txt('Tes reliques', ox, y + 6, { size: 16, color: TH.dim });
      owned.forEach((id, i) => {
        const cx = ox + label + i * step + r;
        icon(c, id, cx, y, r);
        if (TH.hov(cx - r, y - r, 2 * r, 2 * r)) tip = R.BYID[id];
      });
    }
    const hint = TH.touch()
      ? pick.tapSel >= 0
        ? 'Touche encore la carte pour la prendre'
        : 'Touche une carte, puis encore une fois'
      : '← → pour choisir · Entrée ou 1 2 3 pour prendre';
    if (tip) TH.txt(`${tip.n} — ${tip.d}`, W / 2, y + 42, { size: 15, align: 'center', color: '#ffffff' });
    else TH.txt(hint, W / 2, y + 42, { size: 15, align: 'center', color: TH.dim });

    if (taking && now() - pick.takenT >= GIVE_BACK) {
      pick.taken = -1;
      pick.key = '';
      pick.offer = null;
      return false;
    }
    return true;
  }

  function drawCard(id, x, y, w, h, i) {
    const rel = R.BYID[id];
    if (!rel) return;
    const c = KZ.ctx;
    const sel = i === pick.sel;
    const taking = pick.taken >= 0;
    const since = taking ? now() - pick.takenT : 0;
    const chosen = taking && i === pick.taken;
    const enter = Math.min(1, (now() - pick.t0 - i * 0.08) / 0.3);
    if (enter <= 0) return;
    c.save();
    let alpha = Math.max(0, enter);
    if (taking && !chosen) alpha *= Math.max(0, 1 - since / 0.5);
    c.globalAlpha *= alpha;
    const k = (sel ? 1.04 : 1) * (0.9 + 0.1 * enter);
    c.translate(x + w / 2, y + h / 2 + (1 - enter) * 24);
    c.scale(k, k);
    c.translate(-w / 2, -h / 2);
    const col = rarCol(rel);
    const face = TH.surface(0, 0, w, h, { kind: 'card', col: TH.mix('#1b2233', col, 0.18), sel, hv: sel ? 0.5 : 0 });
    const fx0 = face ? face.x : 0,
      fy0 = face ? face.y : 0;
    // Rarity band, icon, name, tag and text.
    c.fillStyle = col;
    c.fillRect(fx0 + 14, fy0 + 14, w - 28, 6);
    TH.txt(R.RAR[rel.r].n, w / 2, fy0 + 44, { size: 15, align: 'center', color: col });
    icon(c, id, w / 2, fy0 + 104, 40);
    TH.para(rel.n, w / 2, fy0 + 176, w - 32, { size: 22, align: 'center', color: '#ffffff', max: 2 });
    TH.txt(rel.tag, w / 2, fy0 + 232, { size: 14, align: 'center', color: tagCol(rel) });
    TH.para(rel.d, w / 2, fy0 + 258, w - 36, { size: 15, align: 'center', color: '#f4f1ea', max: 3, plain: false });
    if (!TH.touch() && i < 3) TH.txt(String(i + 1), 24, fy0 + 46, { size: 17, color: TH.dim });
    if (sel && !taking) TH.focus(fx0, fy0, w, h - 6, 14);
    if (chosen) {
      const a = Math.max(0, 1 - since / 0.45);
      c.globalAlpha *= a;
      c.fillStyle = '#ffffff';
      c.fillRect(0, 0, w, h);
    }
    c.restore();
  }

  // ---------------------------------------------------------------- HUD and shop rows
  function counters() {
    const f = R.fxOf(G.load),
      S = R.state,
      out = [];
    if (f.pari) out.push(`PARI ${S.streak % f.pari}/${f.pari}`);
    if (f.last) out.push(S.lastUsed ? '♥ utilisée' : '♥ réserve');
    if (f.rage && S.hits) out.push(`rancune +${Math.round(Math.min(f.rageMax, f.rage * S.hits) * 100)} %`);
    if (f.mirror && S.mirror > 0 && (G.clock || 0) < S.mirrorT) out.push(`miroir ×${S.mirror}`);
    return out;
  }
  function hudRow(x, y) {
    const ids = R.list();
    if (!ids.length || !R.real()) return;
    const c = KZ.ctx;
    ids.slice(0, 8).forEach((id, i) => icon(c, id, x + 10 + i * 24, y + 10, 9));
    const txt = counters().join(' · ');
    if (txt) TH.txt(txt, x, y + 34, { size: 13, color: '#ffffff' });
  }
  function shopRow(x, y, w) {
    const ids = R.list();
    if (!ids.length) return 0;
    const c = KZ.ctx;
    TH.txt('RELIQUES', x, y + 14, { size: 14, color: TH.dim });
    let tip = null;
    ids.forEach((id, i) => {
      const cx = x + 92 + i * 28;
      if (cx > x + w - 10) return;
      icon(c, id, cx, y + 9, 11);
      if (TH.hov(cx - 11, y - 2, 22, 22)) tip = R.BYID[id];
    });
    if (tip) TH.txt(`${tip.n} — ${tip.d}`, x, y + 38, { size: 14, color: '#ffffff' });
    return 28;
  }

  // The relic view (from the pause): every relic of the run with its text, until a key.
  const view = { open: false, t0: 0 };
  function openView() {
    view.open = true;
    view.t0 = now();
  }
  function drawView() {
    if (!view.open) return false;
    const W = KZ.W || 960;
    TH.veil(0.8);
    TH.txt('TES RELIQUES', W / 2, 60, { size: 34, align: 'center' });
    const ids = R.list();
    if (!ids.length) TH.txt('Aucune relique pour ce run.', W / 2, 120, { size: 18, align: 'center', color: TH.dim });
    const colW = Math.min(440, (W - 60) / 2);
    ids.forEach((id, i) => {
      const rel = R.BYID[id];
      const x = W / 2 - colW + (i % 2) * colW + 10,
        y = 100 + Math.floor(i / 2) * 76;
      icon(KZ.ctx, id, x + 20, y + 22, 17);
      TH.txt(rel.n, x + 46, y + 18, { size: 18, color: rarCol(rel) });
      TH.para(rel.d, x + 46, y + 38, colW - 66, { size: 14, color: TH.dim, max: 2 });
    });
    TH.txt('Échap ou Entrée pour revenir', W / 2, KZ.H - 24, { size: 15, align: 'center', color: TH.dim });
    if (now() - view.t0 > 0.2 && (TH.anyHit('escape', 'enter', ' ') || TH.clicked())) view.open = false;
    return true;
  }

  // The recap's relic row: every relic held at the end of the run, on one list card;
  // what does not fit reads « +n ».
  function recapRow(x, y, w, h) {
    const ids = R.list();
    if (!ids.length) return false;
    const c = KZ.ctx;
    if (TH.surface) TH.surface(x, y, w, h, { kind: 'card', col: TH.relief && TH.relief.col.card });
    const head = ids.length > 1 ? `Reliques · ${ids.length}` : 'Relique';
    TH.txt(head, x + 14, y + h / 2, { size: 18, base: 'middle' });
    const r = Math.min(15, h / 2 - 6),
      step = 2 * r + 8,
      x0 = x + 28 + TH.tw(head, 18) + r;
    const room = Math.max(0, Math.floor((x + w - 12 - x0 + step - r) / step));
    const shown = ids.length > room ? Math.max(0, room - 1) : ids.length;
    ids.slice(0, shown).forEach((id, i) => icon(c, id, x0 + i * step, y + h / 2, r));
    if (shown < ids.length)
      TH.txt(`+${ids.length - shown}`, x0 + shown * step - r, y + h / 2, { size: 18, base: 'middle', color: TH.dim });
    if (ids.length === 1 && R.BYID[ids[0]])
      TH.txt(TH.fit(R.BYID[ids[0]].n, x + w - x0 - r - 20, 16), x0 + r + 10, y + h / 2, {
        size: 16,
        base: 'middle',
        color: rarCol(R.BYID[ids[0]]),
      });
    return true;
  }

  R.ui = { drawPick, hudRow, shopRow, openView, drawView, icon, counters, recapRow, pickState: () => pick };

  // The choice takes the shop's place: the shop is not drawn and does not continue.
  KZ.wrap(
    'ui.drawShop',
    'relics_ui',
    (prev) =>
      function (...a) {
        try {
          if (drawPick()) return false;
        } catch (e) {
          console.warn('relics: choice screen', e);
          KZ.lastError = e.message;
        }
        return prev.apply(this, a);
      },
    'load',
  );
  // The pause's « Reliques n » button opens the view; the view is drawn instead of the pause.
  KZ.relicsUi = { open: openView, close: () => (view.open = false), isOpen: () => view.open, recapRow };
  KZ.wrap(
    'ui.drawPause',
    'relics_ui',
    (prev) =>
      function (...a) {
        if (view.open) {
          try {
            drawView();
            return null;
          } catch (e) {
            view.open = false;
            KZ.lastError = e.message;
          }
        }
        return prev.apply(this, a);
      },
    'load',
  );
  // The card-draw mode has no shop: a pending offer takes the place of the next cards. The
  // mode's step after a round waits until the relic is taken, then runs as it would have.
  let held = null;
  KZ.wrap(
    'evo.nextRound',
    'relics_ui',
    (prev) =>
      function (...a) {
        if (!R.pending()) return prev.apply(this, a);
        held = () => prev.apply(this, a);
        G.state = 'cards';
        return undefined;
      },
    'load',
  );
  KZ.wrap(
    'evo.draw',
    'relics_ui',
    (prev) =>
      function (...a) {
        if (!held) return prev.apply(this, a);
        let on = false;
        try {
          on = drawPick();
        } catch (e) {
          KZ.lastError = e.message;
        }
        if (!on) {
          const go = held;
          held = null;
          go();
        }
        return undefined;
      },
    'load',
  );
  R.ui.held = () => !!held;
  KZ.wrap(
    'ui.drawHud',
    'relics_ui',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        try {
          hudRow(16, 110);
        } catch (e) {
          KZ.lastError = e.message;
        }
        return r;
      },
    'load',
  );
})();
