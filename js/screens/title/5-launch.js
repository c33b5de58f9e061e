// title, part 5 of 7: the launch panel « Prépare ta chasse » that JOUER opens — the
// difficulty ladder on tabs, the contract card (the difficulty's name, tag line, text,
// rating and the choices as ledger lines), and the choices: players, starting ship,
// ascension, mutators and the world jump, the locked card, RETOUR and LANCER.
//
// Publishes: KZ.meta.openLaunch(), KZ.titleLaunch { open(), close(), isOpen(), state, rows(),
// launch() }. Wraps, at parse: KZ.ui.drawTitle (while the panel is open: the title behind it,
// frozen, then the panel; returns 'new' when LANCER is pressed, else null).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = () => KZ.G || {};
  const TH = KZ.TH;
  const TM = KZ.titleMenu;
  const M = () => KZ.meta || null;
  const PR = () => KZ.profile || null;
  const fn = (f) => typeof f === 'function';
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const icon = (n, o) => KZ.titleIcons.of(n, o);
  const TAGS = {
    facile: 'Pour découvrir',
    normal: 'Le défi de référence',
    evolutif: 'Sans boutique : des cartes',
    hard: 'Pour qui esquive bien',
    insane: 'Élites et vagues denses',
    cauchemar: 'Une erreur coûte cher',
    impossible: 'Presque aucun soin',
  };
  const CARD_DESC =
    'Pas de boutique : des cartes à chaque manche. Ni vaisseau, ni ascension, ni mutateur, ni saut de monde.';

  const S = { open: false, t0: 0, focus: 'go', cell: 0, ship: 'epave', asc: 0, fresh: 0 };

  // Difficulty keys: the regular ladder, then the card mode.
  function diffs() {
    const all = Object.keys(KZ.DIFF || { normal: {} });
    return all.filter((k) => !KZ.DIFF[k].evo).concat(all.filter((k) => KZ.DIFF[k].evo));
  }
  const diffKey = () => (KZ.menuDiff ? KZ.menuDiff() : 'normal');
  const diffRow = (k) => (KZ.DIFF && KZ.DIFF[k]) || { name: String(k).toUpperCase() };
  const cardMode = () => !!diffRow(diffKey()).evo;
  const openShips = () => (M() ? M().SHIPS.filter((s) => M().shipOpen(s)) : []);
  const ascMax = () => (M() ? M().ascMax() : 0);
  // the « Mutateurs » button, once the hunter's road has opened one (else the locked card)
  const mutators = () =>
    KZ.mutators && fn(KZ.mutators.open) && (!fn(KZ.mutators.unlocked) || KZ.mutators.unlocked()) ? KZ.mutators : null;
  const worldJump = () =>
    (KZ.titleExtras || []).find((x) => x && x.id === 'worldjump' && (!fn(x.show) || x.show()) && fn(x.act)) || null;

  function setCoop(on) {
    const g = G();
    if (!!g.coop === !!on) return;
    g.coop = !!on;
    if (KZ.storeSet) KZ.storeSet('kz_coop', on ? '1' : '0');
    if (fn(KZ.setCoop)) KZ.setCoop(g.coop);
  }
  function open() {
    const P = PR();
    S.open = true;
    S.t0 = TH.time();
    S.focus = 'go';
    const open = openShips();
    const last = P ? P.get('lastShip') : null;
    S.ship = open.some((s) => s.id === last) ? last : open[0] ? open[0].id : 'epave';
    S.asc = clamp(Number(P && P.get('lastAsc')) || 0, 0, ascMax());
    S.cell = G().coop ? 1 : 0;
  }
  function close() {
    S.open = false;
    TH.sfx('click');
  }
  // The rows of the right column, in order, for the current situation.
  function rows() {
    const out = ['players'];
    if (openShips().length > 1) out.push('ship');
    if (ascMax() > 0) out.push('asc');
    if (mutators() || worldJump()) out.push('buttons');
    return out;
  }
  function lockedItems() {
    const out = [];
    const M0 = M();
    if (!M0) return out;
    const n = openShips().length;
    if (n < M0.SHIPS.length)
      out.push({
        title: 'VAISSEAUX DE DÉPART',
        word: 'Vaisseaux',
        why: `${n} / ${M0.SHIPS.length} · des succès les ouvrent (COLLECTION)`,
      });
    if (ascMax() <= 0)
      out.push({ title: 'ASCENSION', word: 'Ascension', why: 'gagne une partie : des parties plus dures' });
    const mu = KZ.mutators;
    if (mu && fn(mu.unlocked) && !mu.unlocked())
      out.push({ title: 'MUTATEURS', word: 'Mutateurs', why: 'des règles plus dures, au fil de la Route du Chasseur' });
    return out;
  }
  function cycleShip(d) {
    const list = openShips();
    if (list.length < 2) return;
    const i = Math.max(
      0,
      list.findIndex((s) => s.id === S.ship),
    );
    S.ship = list[(i + d + list.length) % list.length].id;
    TH.sfx('click');
  }
  function stepAsc(d, wrap) {
    const max = ascMax();
    let n = S.asc + d;
    if (wrap && n > max) n = 0;
    S.asc = clamp(n, 0, max);
    TH.sfx('click');
  }
  function stepDiff(d) {
    const list = diffs(),
      i = list.indexOf(diffKey());
    const k = list[clamp(i + d, 0, list.length - 1)];
    if (k && k !== diffKey() && KZ.setMenuDiff) {
      KZ.setMenuDiff(k);
      TH.sfx('click');
    }
  }
  function players() {
    const list = ['Solo', 'À deux'];
    if (KZ.onlineReady()) list.push('En ligne');
    return list;
  }
  function pickCell(i) {
    S.cell = i;
    if (i === 2) {
      // the online window takes the launch panel's place
      close();
      if (KZ.onlineUI) KZ.onlineUI.open();
      return;
    }
    setCoop(i === 1);
    TH.sfx('click');
  }
  // LANCER: the choices go to the meta-progression (nothing in the card mode).
  function launch() {
    TH.sfx('click');
    const m = M();
    if (m) {
      m.panel = m.panel || {};
      m.panel.go = cardMode() ? null : { ship: S.ship, asc: S.asc };
    }
    S.open = false;
    return 'new';
  }

  // ---------------------------------------------------------------- drawing
  function contract(x, y, w, h) {
    const k = diffKey(),
      d = diffRow(k),
      card = cardMode();
    TH.paper(x, y, w, h, {});
    const c = KZ.ctx;
    c.fillStyle = d.color || TH.am;
    c.fillRect(x + 14, y + 14, 8, h - 36);
    TH.txt(TM.sentence(d.name), x + 36, y + 48, { size: 36, color: TH.paperTxt, stroke: false });
    TH.txt(TAGS[k] || '', x + 36, y + 76, { size: 20, color: TH.paperDim, stroke: false, plain: true });
    TH.wrap(card ? CARD_DESC : d.desc || '', w - 60, 18)
      .slice(0, 3)
      .forEach((ln, i) =>
        TH.txt(ln, x + 36, y + 106 + i * 23, { size: 18, color: TH.paperTxt, stroke: false, plain: true }),
      );
    if (!card) {
      const ladder = diffs().filter((q) => !diffRow(q).evo);
      const rank = ladder.indexOf(k);
      const lit = clamp(Math.round(((rank + 1) / ladder.length) * 5), 1, 5);
      for (let i = 0; i < 5; i++) {
        c.fillStyle = i < lit ? d.color || TH.am : 'rgba(26,35,80,0.18)';
        TH.rrect(c, x + 36 + i * 30, y + 172, 24, 12, 4);
        c.fill();
      }
    }
    // the choices as ledger lines
    const m = M();
    const lines = [['Joueurs', players()[S.cell] || 'Solo']];
    if (!card && m) {
      lines.push(['Vaisseau', m.shipOf(S.ship).name]);
      if (ascMax() > 0) lines.push(['Ascension', S.asc ? String(S.asc) : '—']);
      const mu = mutators();
      if (mu && fn(mu.count) && mu.count() > 0) lines.push(['Mutateurs', String(mu.count())]);
    }
    let ly = Math.max(y + 212, y + h - 26 - (lines.length - 1) * 28);
    for (const [a, b] of lines) {
      TH.stat(a, b, x + 36, ly, w - 64, { size: 18, vsize: 20 });
      ly += 28;
    }
  }
  function stepper(id, x, y, w, h, o) {
    const b = 62,
      by = y + (h - b) / 2;
    const prev = TH.btn('◀', x + w - b * 2 - 12, by, b, b, { id: id + '-', size: 22, disabled: o.off });
    const next = TH.btn('▶', x + w - b - 6, by, b, b, { id: id + '+', size: 22, disabled: o.off });
    return prev ? -1 : next ? 1 : 0;
  }
  function focusRing(id, x, y, w, h) {
    if (TH.kb() && S.focus === id) TH.focus(x, y, w, h, 14);
  }
  function rowPlayers(x, y, w, h) {
    TH.surface(x, y, w, h, { kind: 'card' });
    const f = TH.face;
    TH.txt('JOUEURS', x + 16, f.y + f.h / 2, { size: 20, base: 'middle' });
    const list = players(),
      sx = x + 150,
      sw = w - 160,
      cw = sw / list.length;
    list.forEach((label, i) => {
      const on = S.cell === i;
      if (TH.btn(label, sx + i * cw + 2, y + 4, cw - 4, h - 8, { id: 'lp-' + i, kind: on ? 'go' : 'alt', size: 20 }))
        pickCell(i);
      if (TH.kb() && S.focus === 'players' && on) TH.focus(sx + i * cw + 2, y + 4, cw - 4, h - 8, 12, { arrow: false });
    });
    focusRing('players', x, y, w, h);
  }
  // Draws the ship's card picture (card/<ship>) with the hull on it; false when the card's
  // picture is not loaded.
  function shipCard(s, sprite, x, y, w, h, off) {
    const card = KZ.img && KZ.img['card/' + s.id];
    if (!(card && card.width)) return false;
    const c = KZ.ctx;
    c.save();
    if (off) c.globalAlpha = 0.45;
    c.drawImage(card, x, y, w, h);
    const im = sprite ? KZ.img[sprite] : null;
    if (im && im.width) {
      const hw = w * 0.74,
        hh = (hw * im.height) / im.width;
      c.translate(x + w * 0.45, y + h * 0.58);
      c.rotate(-0.06);
      c.drawImage(im, -hw / 2, -hh / 2, hw, hh);
    }
    c.restore();
    return true;
  }
  function rowShip(x, y, w, h, off) {
    const m = M(),
      s = m.shipOf(S.ship);
    const hull = m.hullOf(s.hull);
    const hov = TH.hov(x, y, w - 140, h);
    TH.surface(x, y, w, h, { kind: 'card', col: off ? TH.relief.col.off : undefined, hv: hov && !off ? 0.5 : 0 });
    const f = TH.face;
    const sprite = hull && hull.sprite && KZ.img && KZ.img[hull.sprite] ? hull.sprite : null;
    // the ship's card (its colour band, glow and emblem) with the hull over it; without the
    // card's picture, the hull on a sticker
    const tx = shipCard(s, sprite, x + 8, f.y + (f.h - 58) / 2, 82, 58, off) ? x + 100 : x + 90;
    if (tx === x + 90) {
      TH.sticker(
        'ship-' + s.id,
        x + 40,
        f.y + f.h / 2,
        64,
        sprite
          ? { sprite, rot: -0.06 }
          : {
              draw: (cc, cx, cy, sz) => KZ.titleIcons.draw('ship', cc, cx, cy, sz * 0.8, { col: s.col || '#9fb0c8' }),
            },
      );
      if (s.col && !off) {
        KZ.ctx.fillStyle = s.col;
        KZ.ctx.fillRect(x + 78, f.y + 10, 4, f.h - 20);
      }
    }
    TH.txt(TH.fit(s.name, w - 250, 20), tx, f.y + 16, {
      size: 20,
      base: 'middle',
      color: off ? TH.relief.col.offText : TH.cream,
    });
    // the talent on up to two lines
    const tl = TH.wrap(s.talent, w - 250, 15);
    if (tl.length > 2) tl[1] = TH.fit(tl[1] + '…', w - 250, 15);
    tl.slice(0, 2).forEach((ln, i) =>
      TH.txt(ln, tx, f.y + (tl.length > 1 ? 36 : 44) + i * 17, {
        size: 15,
        base: 'middle',
        color: TH.dim,
        plain: true,
      }),
    );
    if (off) return;
    const d = stepper('ls', x, y, w, h, { off });
    if (d) cycleShip(d);
    else if (hov && TH.clicked()) cycleShip(1);
    focusRing('ship', x, y, w, h);
  }
  function rowAsc(x, y, w, h, off) {
    const m = M();
    TH.surface(x, y, w, h, { kind: 'card', col: off ? TH.relief.col.off : undefined });
    const f = TH.face;
    TH.sticker('asc', x + 34, f.y + f.h / 2, 50, {
      draw: (cc, cx, cy, sz) => KZ.titleIcons.draw('ascension', cc, cx, cy, sz * 0.8, { col: TH.am2 }),
    });
    TH.txt('Ascension ' + S.asc, x + 70, f.y + 20, {
      size: 22,
      base: 'middle',
      color: off ? TH.relief.col.offText : TH.cream,
    });
    const row = S.asc > 0 ? m.ASC[S.asc - 1] : null;
    TH.txt(
      TH.fit(row ? '+ ' + row.text : 'Aucun modificateur : la partie normale.', w - 220, 16),
      x + 70,
      f.y + f.h - 14,
      {
        size: 16,
        base: 'middle',
        color: TH.dim,
        plain: true,
      },
    );
    if (off) return;
    const d = stepper('la', x, y, w, h, {});
    if (d) stepAsc(d);
    focusRing('asc', x, y, w, h);
  }
  function rowButtons(x, y, w, h, off) {
    const mu = mutators(),
      wj = worldJump();
    const both = mu && wj,
      bw = both ? (w - 10) / 2 : w;
    let bx = x;
    if (mu) {
      const n = fn(mu.count) ? mu.count() : 0,
        f = fn(mu.factor) ? mu.factor() : 1;
      const label = 'Mutateurs' + (n ? ` ${n} · ×${f.toFixed(2).replace('.', ',')}` : '');
      if (TH.btn(label, bx, y, bw, h, { id: 'lmu', kind: 'danger', size: 22, disabled: off })) mu.open();
      bx += bw + 10;
    }
    if (wj) {
      const label = typeof wj.label === 'function' ? wj.label() : wj.label || 'Saut de monde';
      if (TH.btn(label, bx, y, bw, h, { id: 'lwj', size: 22, disabled: off || cardMode() })) wj.act();
    }
    focusRing('buttons', x, y, w, h);
  }
  function lockedCard(x, y, w, h, list) {
    if (!list.length) return;
    TH.surface(x, y, w, h, { kind: 'card', col: TH.relief.col.off });
    const f = TH.face;
    TH.lock(x + 28, f.y + f.h / 2, 18, TH.relief.col.offText);
    const one = list.length === 1;
    const title = one ? list[0].title : 'À débloquer';
    const why = one ? list[0].why : list.map((q) => q.word).join(' · ') + ' : en jouant';
    TH.txt(TH.fit(TM.sentence(title), w - 70, 20), x + 54, f.y + 20, {
      size: 20,
      base: 'middle',
      color: TH.relief.col.offText,
    });
    TH.txt(TH.fit(why, w - 70, 16), x + 54, f.y + f.h - 14, {
      size: 16,
      base: 'middle',
      color: TH.relief.col.offText,
      plain: true,
    });
  }

  // Keys of the panel; returns 'go', 'back' or null.
  function keys(list) {
    if (TH.blocked) return null;
    const focusList = ['diff'].concat(list, ['back', 'go']);
    const f = S.focus,
      hit = TH.anyHit;
    const up = hit('arrowup', 'z', 'w'),
      down = hit('arrowdown', 's'),
      left = hit('arrowleft', 'q', 'a'),
      right = hit('arrowright', 'd'),
      enter = hit('enter', ' ');
    const card = cardMode();
    const move = (id) => {
      if (id && id !== S.focus) {
        S.focus = id;
        TH.tick();
      }
    };
    if (!focusList.includes(f)) S.focus = 'go';
    if (f === 'diff') {
      if (left || up) stepDiff(-1);
      else if (right) stepDiff(1);
      else if (down) move(list[0] || 'go');
      else if (enter) move('go');
      return null;
    }
    if (list.includes(f)) {
      const i = list.indexOf(f);
      if (up) return (move(i > 0 ? list[i - 1] : 'diff'), null);
      if (down) return (move(i + 1 < list.length ? list[i + 1] : 'go'), null);
      if (f === 'ship' && !card) {
        if (left) cycleShip(-1);
        else if (right || enter) cycleShip(1);
      } else if (f === 'asc' && !card) {
        if (left) stepAsc(-1);
        else if (right) stepAsc(1);
        else if (enter) stepAsc(1, true);
      } else if (f === 'players') {
        const n = players().length;
        if (left) {
          if (S.cell === 0) move('diff');
          else pickCell(S.cell - 1);
        } else if (right) pickCell(Math.min(n - 1, S.cell + 1));
        else if (enter) {
          if (S.cell === 2) pickCell(2);
          else move('go');
        }
      } else if (f === 'buttons') {
        if (left) move('diff');
        else if (enter && !card) {
          const mu = mutators(),
            wj = worldJump();
          if (mu) mu.open();
          else if (wj) wj.act();
        }
      }
      return null;
    }
    if (f === 'back') {
      if (right) move('go');
      else if (up) move(list[list.length - 1]);
      else if (enter) return 'back';
      return null;
    }
    if (f === 'go') {
      if (up) move(list[list.length - 1]);
      else if (left) move('back');
      else if (enter) return 'go';
    }
    return null;
  }

  function draw() {
    const W = KZ.W;
    const w = Math.min(1100, W - 28),
      h = 508,
      top = 28;
    const p = TH.screen('launch', { w, h, veil: 0.62, y: top, title: 'Prépare ta chasse', noEsc: true, icon: '▶' });
    const c = KZ.ctx;
    c.save();
    c.translate(0, p.y - top);
    const x = p.x + 24,
      iw = p.w - 48;
    let y = top + 40;
    // the ladder
    const list = diffs();
    const tabs = list.map((k) => ({ label: TM.sentence(diffRow(k).name), dot: diffRow(k).color }));
    const sel = list.indexOf(diffKey());
    const picked = TH.tabs(tabs, x, y, iw, 62, sel, { id: 'ldiff', keys: false, size: W < 1000 ? 18 : 20 });
    if (picked >= 0 && KZ.setMenuDiff) KZ.setMenuDiff(list[picked]);
    if (TH.kb() && S.focus === 'diff') TH.focus(x, y, iw, 62, 12);
    y += 62 + 14;
    const bottom = top + h - 8 - 62 - 18;
    const lw = Math.round(iw * (W < 1100 ? 0.36 : 0.42)),
      rx = x + lw + 18,
      rw = iw - lw - 18;
    contract(x, y, lw, bottom - y - 8);
    // the right column
    const card = cardMode();
    const rl = rows();
    let ry = y;
    for (const id of rl) {
      const rh = id === 'ship' ? 68 : 62;
      if (id === 'players') rowPlayers(rx, ry, rw, rh);
      else if (id === 'ship') rowShip(rx, ry, rw, rh, card);
      else if (id === 'asc') rowAsc(rx, ry, rw, rh, card);
      else if (id === 'buttons') rowButtons(rx, ry, rw, rh, card);
      ry += rh + 10;
    }
    if (ry + 62 <= bottom) lockedCard(rx, ry, rw, Math.min(62, bottom - ry - 8), lockedItems());
    // RETOUR and LANCER
    const by = bottom + 10;
    let res = null;
    if (TH.btn('Retour', x, by, 190, 62, { id: 'lback', icon: icon('back') })) res = 'back';
    if (TH.kb() && S.focus === 'back') TH.focus(x, by, 190, 62, 14);
    if (TH.btn('Lancer la partie', x + iw - 360, by, 360, 62, { id: 'lgo', kind: 'primary', size: 28 })) res = 'go';
    if (TH.kb() && S.focus === 'go') TH.focus(x + iw - 360, by, 360, 62, 14);
    TH.hints(
      [
        ['ÉCHAP', 'retour'],
        ['◀ ▶', 'régler'],
      ],
      x + 210,
      by + 31,
      { size: 16 },
    );
    p.end();
    c.restore();
    // the mouse focuses what it moves over (the rows' rectangles are regular)
    return { res, rl };
  }

  KZ.wrap(
    'ui.drawTitle',
    'title',
    (inner) =>
      function (hasSave) {
        if (!S.open || TM.broken) return inner.call(this, hasSave);
        TM.behind('launch', () => inner.call(this, hasSave));
        const { res, rl } = draw();
        // The first frames ignore keys: the press that opened the panel is spent.
        const fresh = TH.time() - S.t0 < 0.12;
        const k = fresh ? null : keys(rl);
        const r = res || k;
        if (r === 'go') return launch();
        if (r === 'back' || (!fresh && TH.hit('escape'))) close();
        return null;
      },
  );

  const L = { open, close, isOpen: () => S.open, state: S, rows, players, launch, lockedItems, diffs };
  KZ.titleLaunch = L;
  const m = KZ.meta || (KZ.meta = {});
  m.openLaunch = open;
})();
