// routes, screens: the chooser "Choisis ta route" and the stops drawn in place of the shop
// (merchant, the con-man's reveal, event), the challenge line on the HUD, the result line
// on the round-end screen, and the shop header's next destination with the strip of the
// world's rounds.
//
// Publishes: KZ.ui.routeLine(cx, cy, next), KZ.routes.openChooser(), KZ.routes.chooserKey(i).
// Wraps (load): KZ.ui.drawShop (outermost: chooser and stops), KZ.ui.drawHud,
// KZ.ui.drawRoundEnd.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const UI = KZ.ui;
  const TH = KZ.TH;
  const I = KZ.input;
  const R = KZ.routes;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const perWorld = () => KZ.ROUNDS_PER_PLANET || 5;
  const col = (token) => (TH && TH[token]) || '#ffb02e';
  const txt = (s, x, y, o) => TH.txt(s, x, y, Object.assign({ plain: true }, o));
  const realDt = () => {
    const s = fn(KZ.loopStats) ? KZ.loopStats() : null;
    return s && s.real > 0 ? s.real : 1 / 60;
  };
  const pointer = () => ({ x: (I.mx || 0) - (UI.ox || 0), y: I.my || 0 });
  const inside = (p, r) => p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;

  // ---------------------------------------------------------------- chooser
  const WIN = { x: 0, y: 40, w: 960, h: 470 };
  R.openChooser = function () {
    R.ui.open = true;
    R.ui.sel = 0;
    R.ui.t = 0;
    R.ui.cards = R.cards();
  };
  const shortName = (c) => c.name.replace('DÉFI · ', '').replace('MANCHE ', '').replace('AFFRONTER LE ', '');
  const cardRect = (i, n) => {
    const gap = 16,
      w = Math.min(290, (WIN.w - 40 - gap * (n - 1)) / n);
    const total = n * w + (n - 1) * gap;
    return { x: (960 - total) / 2 + i * (w + gap), y: WIN.y + 76, w, h: 290 };
  };
  const GLYPH = { normal: '»', elite: '!', challenge: '*', merchant: '$', event: '?', boss: '☠', sage: '…' };

  function drawRouteCard(c, card, i, n, sel) {
    const r = cardRect(i, n);
    const k = col(card.col);
    const y = r.y - (sel ? 6 : 0);
    TH.surface(r.x, y, r.w, r.h, { kind: 'card', col: sel ? '#2a2218' : '#1d1812', edge: k, sel });
    const ctx = KZ.ctx;
    // the illustration: a disc in the kind's colour with its glyph
    ctx.save();
    ctx.fillStyle = k;
    ctx.globalAlpha = 0.22;
    ctx.beginPath();
    ctx.arc(r.x + r.w / 2, y + 78, 40, 0, TAU);
    ctx.fill();
    ctx.restore();
    txt(GLYPH[card.type] || '•', r.x + r.w / 2, y + 80, { size: 46, align: 'center', base: 'middle', color: k });
    TH.chip(String(i + 1), r.x + 22, y + 20, { size: 16, h: 26, col: k });
    txt(TH.fit(card.name, r.w - 24, 19), r.x + r.w / 2, y + 142, {
      size: 19,
      align: 'center',
      base: 'middle',
      color: '#fff3d6',
    });
    TH.para(card.desc || '', r.x + 14, y + 170, r.w - 28, { size: 15, max: 4, color: TH.dim });
    if (card.reward) TH.chip(card.reward, r.x + r.w / 2, y + r.h - 26, { size: 15, h: 28, col: k, align: 'center' });
  }

  /** Draws the chooser; returns 'round' (a kind chosen), 'stop', 'shop' (back) or null. */
  function drawChooser() {
    const u = R.ui;
    const cards = u.cards || (u.cards = R.cards());
    const n = cards.length;
    u.t += realDt();
    if (fn(TH.veil)) TH.veil(0.7);
    TH.surface(WIN.x + 10, WIN.y, WIN.w - 20, WIN.h, { kind: 'card', col: '#14110d', edge: TH.am });
    txt('Choisis ta route', 480, WIN.y + 34, { size: 30, align: 'center', base: 'middle', color: TH.am2 });
    const name = (G.planet && G.planet.name) || '';
    const boss = (G.round || 0) === perWorld() - 1;
    txt(boss ? `${name} — BOSS` : `${name} — manche ${(G.round || 0) + 1}/${perWorld()}`, 480, WIN.y + 60, {
      size: 16,
      align: 'center',
      base: 'middle',
      color: TH.dim,
    });
    cards.forEach((c, i) => drawRouteCard(KZ.ctx, c, i, n, u.sel === i));
    const ready = u.t >= 0.25;
    let take = -1;
    if (ready) {
      const p = pointer();
      for (let i = 0; i < n; i++)
        if (inside(p, cardRect(i, n))) {
          if (I.usingMouse !== false) u.sel = i;
          if (I.clicked) take = i;
        }
      for (let i = 0; i < n; i++) if (KZ.hit(String(i + 1))) take = i;
      if (KZ.hit('arrowright') || KZ.hit('d')) u.sel = (u.sel + 1) % n;
      if (KZ.hit('arrowleft') || KZ.hit('q') || KZ.hit('a')) u.sel = (u.sel + n - 1) % n;
      if (KZ.hit('enter') || KZ.hit(' ')) take = u.sel;
    }
    const by = WIN.y + WIN.h - 70;
    const back = TH.btn('Boutique', 40, by, 180, 56, { id: 'route:back' });
    const go = TH.btn('Choisir · ' + shortName(cards[u.sel]), 960 - 40 - 320, by, 320, 56, {
      kind: 'primary',
      id: 'route:go',
    });
    if (!ready) return null;
    if (back || KZ.hit('escape') || KZ.hit('backspace')) {
      u.open = false;
      return 'shop';
    }
    if (go) take = u.sel;
    if (take < 0) return null;
    I.clicked = false;
    return R.choose(cards[take]);
  }
  /** A keyboard choice for tests and tools: takes card i of the open chooser. */
  R.chooserKey = function (i) {
    if (!R.ui.open || !R.ui.cards || !R.ui.cards[i]) return null;
    return R.choose(R.ui.cards[i]);
  };

  // ---------------------------------------------------------------- stops
  // A paragraph in ink on the paper (no outline), at most `max` lines.
  function paperPara(s, x, y, w, size, max) {
    // measured in the kit's title face, drawn in the body face: keep a margin
    const lines = fn(TH.wrap) ? TH.wrap(s, w * 0.85, size) : [s];
    lines
      .slice(0, max)
      .forEach((l, i) =>
        KZ.text(l, x, y + i * Math.round(size * 1.35), { size, color: TH.paperTxt || '#1a2350', stroke: false }),
      );
  }
  function paperHeader(title, line) {
    if (fn(TH.veil)) TH.veil(0.7);
    TH.paper(120, 50, 720, 440, { mark: 'ring', corner: true });
    txt(title, 480, 92, { size: 30, align: 'center', base: 'middle', color: TH.paperTxt || '#1a2350', stroke: false });
    if (line) paperPara(line, 160, 128, 640, 17, 3);
    txt(
      `${Math.round(G.money || 0)} $ · coque ${Math.round(G.p ? G.p.hp : 0)}/${Math.round(G.p ? G.p.maxHp : 0)}`,
      480,
      186,
      {
        size: 16,
        align: 'center',
        base: 'middle',
        color: TH.paperTxt || '#1a2350',
        stroke: false,
      },
    );
  }

  // What an offer is, under its name (the merchant-only items carry their own line).
  const OFFER_KIND = {
    weapon: 'Arme',
    equip: 'Équipement',
    rocket: 'Roquette',
    hull: 'Coque',
    reactor: 'Réacteur',
    mount2: 'Bras mécanique',
    mount3: 'Bras dorsal',
    armmod: 'Module de bras',
    part: "Pièce d'atelier",
  };
  function drawMerchant(st) {
    if (st.robbed) return drawScam(st);
    paperHeader(
      'MARCHAND',
      st.scam
        ? "« Tout à −55 %, l'ami. Fais-moi confiance : je t'aime bien. »"
        : "« Tout à −30 %, l'ami. Et ce qui est rare… est rare. »",
    );
    st.offers.forEach((o, i) => {
      const x = 150 + i * 224,
        y = 210;
      const afford = o.price <= (G.money || 0);
      TH.surface(x, y, 208, 190, { kind: 'card', col: '#1d1812', edge: o.kind === 'x' ? TH.am : TH.c2 });
      TH.chip(o.chip, x + 104, y + 22, { size: 14, h: 24, col: o.kind === 'x' ? TH.am : TH.good, align: 'center' });
      txt(TH.fit(o.name, 188, 17), x + 104, y + 60, { size: 17, align: 'center', base: 'middle', color: '#fff3d6' });
      if (o.desc) TH.para(o.desc, x + 12, y + 80, 184, { size: 13, max: 2, color: TH.dim });
      else if (OFFER_KIND[o.kind])
        txt(OFFER_KIND[o.kind], x + 104, y + 88, { size: 14, align: 'center', base: 'middle', color: TH.dim });
      if (o.kind !== 'x')
        txt(`au lieu de ${o.full} $`, x + 104, y + 118, { size: 13, align: 'center', base: 'middle', color: TH.dim });
      const label = o.sold ? 'Acheté' : afford ? `Acheter ${o.price} $` : `${o.price} $ · trop cher`;
      if (
        TH.btn(label, x + 12, y + 134, 184, 44, {
          kind: 'go',
          id: 'route:buy' + i,
          disabled: o.sold || !afford,
          size: 16,
        })
      )
        R.buy(i);
    });
    if (TH.btn('Partir', 480 - 90, 420, 180, 52, { id: 'route:leave' }) || KZ.hit('escape')) R.endStop();
  }

  let scamT = 0;
  function drawScam(st) {
    scamT += realDt();
    paperHeader('Arnaque', "« HÉ HÉ HÉ ! C'ÉTAIT MOI, LE BARON ! »");
    const c = KZ.ctx;
    // the con-man's ship flies off to the right, its rat's tail out of the hold
    const x = 300 + Math.min(1, scamT / 1.6) * 500,
      y = 250 - Math.min(1, scamT / 1.6) * 40;
    c.save();
    c.fillStyle = '#5a4a3a';
    c.strokeStyle = '#1a120c';
    c.lineWidth = 3;
    c.beginPath();
    c.moveTo(x + 60, y);
    c.lineTo(x - 40, y - 22);
    c.lineTo(x - 50, y + 18);
    c.closePath();
    c.fill();
    c.stroke();
    c.strokeStyle = '#d08a8a';
    c.beginPath();
    c.moveTo(x - 48, y + 4);
    c.quadraticCurveTo(x - 80, y + 30, x - 100, y + 6);
    c.stroke();
    c.restore();
    paperPara(`Tu as payé ${st.robbed} $ pour… rien du tout.`, 160, 320, 640, 18, 2);
    paperPara(
      'Sa queue de rat dépassait de la soute. Et un vrai marchand ne casse jamais ses prix de moitié.',
      160,
      356,
      640,
      15,
      3,
    );
    if (TH.btn('Continuer', 480 - 90, 420, 180, 52, { kind: 'primary', id: 'route:scam' }) || KZ.hit('enter')) {
      scamT = 0;
      R.endStop();
    }
  }

  function drawEvent(st) {
    const ev = R.EVENTS[st.ev];
    paperHeader(ev.name, ev.story);
    if (st.res) {
      txt(st.res, 480, 300, {
        size: 24,
        align: 'center',
        base: 'middle',
        color: TH.paperTxt || '#1a2350',
        stroke: false,
      });
      if (TH.btn('Continuer', 480 - 90, 420, 180, 52, { kind: 'primary', id: 'route:evdone' }) || KZ.hit('enter'))
        R.endStop();
      return;
    }
    R.eventChoices().forEach((ch, i) => {
      if (
        TH.btn(ch.label, 170, 230 + i * 74, 620, 60, {
          kind: i === 0 ? 'primary' : undefined,
          id: 'route:ev' + i,
          disabled: !ch.ok,
          size: 18,
        })
      )
        R.eventChoose(i);
    });
  }

  KZ.wrap(
    'ui.drawShop',
    'routes',
    (prev) =>
      function (...a) {
        const st = R.state().stop;
        if (st) {
          if (st.type === 'merchant') drawMerchant(st);
          else drawEvent(st);
          return false;
        }
        if (R.ui.open) {
          const res = drawChooser();
          return res === 'round';
        }
        const go = prev.apply(this, a);
        if (go && R.chooserDue()) {
          R.openChooser();
          return false;
        }
        return go;
      },
    'load',
  );

  // ---------------------------------------------------------------- HUD and round end
  KZ.wrap(
    'ui.drawHud',
    'routes',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const s = R.state();
        if (G.state !== 'play' || (G.boss && !G.boss.dead) || s.curKey !== R.key()) return r;
        let line = null,
          c = TH.am2;
        if (s.cur === 'elite') {
          line = 'MANCHE ÉLITE · primes ×1,3';
          c = TH.red;
        } else if (s.cur === 'challenge' && s.ch === 'nohit') {
          const ok = (G.stats.hits || 0) === s.hits0;
          line = 'DÉFI · SANS TOUCHER ' + (ok ? '✔' : '✘');
          c = ok ? TH.good : TH.red;
        } else if (s.cur === 'challenge' && s.ch === 'chrono') {
          const left = R.CHRONO_S - (G.roundClock || 0);
          line = left < 0 ? 'DÉFI · CHRONO DÉPASSÉ' : `DÉFI · CHRONO ${Math.ceil(left)} s`;
          c = left < 0 ? TH.red : left > 10 ? '#ffe14a' : TH.am;
        } else if (s.cur === 'challenge' && R.CH[s.ch]) line = 'DÉFI · ' + R.CH[s.ch].name;
        if (line) TH.chip(line, KZ.W / 2, 100, { size: 16, h: 28, col: c, align: 'center' });
        return r;
      },
    'load',
  );
  KZ.wrap(
    'ui.drawRoundEnd',
    'routes',
    (prev) =>
      function (t, ...a) {
        const r = prev.call(this, t, ...a);
        const last = R.state().last;
        if (last && t >= 0.9) {
          const s = last.bonus > 0 ? `${last.msg}  (+${last.bonus} $)` : last.msg;
          TH.chip(s, 480, 470, { size: 18, h: 34, col: last.ok ? TH.good : TH.red, align: 'center' });
        }
        return r;
      },
    'load',
  );

  // ---------------------------------------------------------------- shop header
  const KIND_WORD = { normal: 'normale', challenge: 'défi', elite: 'élite', merchant: 'marchand', event: 'événement' };
  const NODE_GLYPH = { elite: '!', challenge: '*', merchant: '$', event: '?' };
  UI.routeLine = function (cx, cy, next) {
    const s = R.state();
    const chosen = s.nextKey === R.key() ? s.next : null;
    const label = chosen && KIND_WORD[chosen] ? `${next} · ${KIND_WORD[chosen]}` : String(next);
    txt(label, cx, cy, { size: 18, align: 'right', base: 'middle', color: TH.am });
    // the strip of the world's rounds, left of the text
    const n = perWorld(),
      w = TH.tw ? TH.tw(label, 18) : label.length * 10;
    const x0 = cx - w - 24 - (n - 1) * 22;
    const c = KZ.ctx;
    const t = G.clock || 0;
    c.save();
    for (let i = 0; i < n; i++) {
      const x = x0 + i * 22;
      const done = s.hist.filter((h) => h.p === (G.planetIdx || 0) && h.r === i);
      const played = done.filter((h) => h.type !== 'merchant' && h.type !== 'event').pop();
      const cur = i === (G.round || 0);
      c.globalAlpha = cur ? 0.7 + 0.3 * Math.sin(t * 6) : 1;
      c.fillStyle = played ? TH.am : cur ? TH.cream : TH.s1;
      c.beginPath();
      if (i === n - 1) {
        c.arc(x, cy, 7, 0, TAU);
        c.fill();
        c.fillStyle = TH.ink;
        c.fillRect(x - 3, cy - 2, 2, 2);
        c.fillRect(x + 1, cy - 2, 2, 2);
      } else if (i === n - 2 && G.planet && G.planet.mini) {
        c.moveTo(x, cy - 7);
        c.lineTo(x + 7, cy);
        c.lineTo(x, cy + 7);
        c.lineTo(x - 7, cy);
        c.fill();
      } else {
        c.arc(x, cy, 6, 0, TAU);
        c.fill();
      }
      c.globalAlpha = 1;
      if (played && NODE_GLYPH[played.type])
        txt(NODE_GLYPH[played.type], x, cy + 1, {
          size: 10,
          align: 'center',
          base: 'middle',
          color: TH.ink,
          stroke: false,
        });
      done
        .filter((h) => h.type === 'merchant' || h.type === 'event')
        .forEach((h, k) => {
          c.fillStyle = h.type === 'merchant' ? TH.am2 : TH.b3;
          c.beginPath();
          c.arc(x - 4 + 8 * k, cy - 12, 3, 0, TAU);
          c.fill();
        });
    }
    c.restore();
  };
})();
