// title, part 4 of 7: the title screen itself — the studio intro and the start screen on
// the first showing of the page, then the menu: the logo in its corner, the contract tag
// and the hunter's road badge under it, the column (one primary, the doors), the icon row, the
// ship card, the footer and the studio credit; keyboard, mouse, touch and pad navigation.
//
// Publishes: KZ.titleMenu.layout(n, H) (the column's heights for n entries), act(id),
// drawMain(hasSave) (one frame; returns the action id or null).
// Wraps, at parse: KZ.ui.drawTitle (the simple title of the screen layer stays underneath as
// the fallback the guard part uses when this one throws).
(function () {
  'use strict';
  const KZ = window.KZ;
  const UI = KZ.ui;
  const S = KZ.titleState;
  const TM = KZ.titleMenu;
  const TH = KZ.TH;
  const I = KZ.input;
  const EP = () => KZ.titleEpic;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const smooth = (k) => {
    k = clamp(k, 0, 1);
    return k * k * (3 - 2 * k);
  };
  const lerp = (a, b, k) => a + (b - a) * k;
  const fn = (f) => typeof f === 'function';
  const icon = (n, o) => KZ.titleIcons.of(n, o);
  const IGNORED = new Set(['shift', 'control', 'alt', 'meta', 'capslock', 'f5', 'f11', 'f12']);
  const calm = () => !!(KZ.opts && KZ.opts.get('calm'));

  // ---------------------------------------------------------------- column layout
  // Heights for n column entries under H: primary 96, doors 64, gaps 12, icons 62. When the
  // column is taller than H − 50 the primary gives way first (to 80), then the gaps (by up
  // to 6), then every entry shrinks in proportion (primary ≥ 80, doors ≥ 58).
  function layout(n, H) {
    const room = H - 50,
      ICON = 62;
    let prim = 96,
      door = 64,
      gap = 12;
    const total = () => prim + (n - 1) * (door + gap) + gap + ICON;
    if (total() > room) prim = Math.max(80, prim - (total() - room));
    if (total() > room) gap = Math.max(6, gap - Math.ceil((total() - room) / n));
    if (total() > room && n > 1) {
      const over = total() - room;
      door = Math.max(58, door - Math.ceil(over / (n - 1)));
    }
    return { prim, door, gap, icon: ICON, total: total() };
  }

  // ---------------------------------------------------------------- start and menu phases
  function openMenu(from) {
    S.phase = 'menu';
    S.tMenu = 0;
    S.enterAt = from === 'return' ? 0.25 : 0.45;
    S.focus = null;
    S.shownOnce = true;
    shown.at = -1; // the save and the entries are read afresh
    column = null;
    if (from === 'press') {
      S.flash = 1;
      if (EP()) {
        EP().sfx.gong(0.7);
        EP().sfx.chime();
      }
    }
    if (from === 'return') S.blend = 1;
  }
  // Any key but the modifiers and the browser's own, a click, a right click or a newly
  // pressed pad button.
  function anyPress() {
    if (I.clicked || I.rclicked || I.tap) return true;
    for (const k in I.pressed) if (I.pressed[k] && !IGNORED.has(k)) return true;
    if (fn(KZ.padRose)) for (let i = 0; i < 17; i++) if (KZ.padRose(i)) return true;
    return false;
  }
  function spendPress() {
    I.clicked = false;
    I.rclicked = false;
    I.tap = false;
    I.pressed = {};
  }
  const introOn = () => !S.introShown && !!KZ.studioIntro;
  const DUR = () => (KZ.studioIntro ? KZ.studioIntro.DUR : 3);

  // The start screen's input: during the intro, jump to its end; after 0.5 s of the logo,
  // open the menu.
  function startInput() {
    if (!anyPress()) return;
    if (S.offset > 0 && S.t < S.offset) {
      S.t = S.offset;
      spendPress();
      return;
    }
    if (S.t - S.offset >= 0.5) {
      spendPress();
      openMenu('press');
    }
  }

  // ---------------------------------------------------------------- pieces under the logo
  // The contract tag and the road badge change only with the save, the chapter and the
  // reputation: each is baked once as one image (TH.group) and blitted every frame.
  function contractTag(cx, y) {
    const wi = worldShown();
    const ch = KZ.chapters && KZ.chapters.of ? KZ.chapters.of(wi) : null;
    const ps = Array.isArray(KZ.PLANETS) ? KZ.PLANETS : [];
    const world = ps[wi];
    const top = ch ? `Chapitre ${ch.n} · contrat n°${ch.n}` : 'Contrat';
    const name = ch ? TM.sentence(ch.title) : world ? TM.sentence(world.name) : '';
    if (!name) return 0;
    const c = KZ.ctx,
      w = 300,
      h = 60;
    c.save();
    c.translate(cx, y + h / 2);
    c.rotate(-0.03);
    TH.group(
      `title-tag|${top}|${name}`,
      -w / 2,
      -h / 2,
      w,
      h,
      () => {
        TH.paper(-w / 2, -h / 2, w, h, {});
        TH.txt(top, 0, -9, {
          size: 16,
          align: 'center',
          base: 'middle',
          color: TH.paperDim,
          stroke: false,
          plain: true,
        });
        TH.txt(TH.fit(name, w - 30, 22), 0, 13, {
          size: 22,
          align: 'center',
          base: 'middle',
          color: TH.paperTxt,
          stroke: false,
        });
      },
      10,
    );
    c.restore();
    TH.sparks(cx + w / 2 - 8, y + 4);
    return h;
  }
  // The world the save is in (else the best one reached), read from storage when the menu
  // opens and then at most twice a second rather than parsed every frame.
  let shown = { at: -1, wi: 0 };
  function worldShown() {
    const now = performance.now();
    if (shown.at >= 0 && now - shown.at < 500) return shown.wi;
    let wi = 0;
    try {
      const s = KZ.save && KZ.save.load ? KZ.save.load() : null;
      const ps = Array.isArray(KZ.PLANETS) ? KZ.PLANETS : [];
      wi = s ? ps.findIndex((p) => p && p.id === s.planetId) : -1;
      if (wi < 0) wi = clamp(Number(KZ.profile && KZ.profile.get('bestWorld')) || 0, 0, Math.max(0, ps.length - 1));
    } catch (e) {
      wi = 0;
    }
    shown = { at: now, wi };
    return wi;
  }
  // The hunter's road badge (level, reputation, the next reward), when the road is there.
  function roadBadge(cx, y) {
    const RT = KZ.route;
    if (!RT || !fn(RT.titleBadge)) return 0;
    const rep = KZ.profile && fn(KZ.profile.get) ? KZ.profile.get('rep') : 0;
    const frame = fn(RT.frame) ? RT.frame() : '';
    TH.group(`title-road|${rep}|${frame}`, cx - 150, y, 300, 64, () => RT.titleBadge(KZ.ctx, cx, y, 300, 1), 10);
    return 64;
  }
  // The ship card, when the collection has a garage to open.
  const garage = () => !!(KZ.collection && fn(KZ.collection.openGarage));
  function shipCard(x, y, w, h, focus, gate) {
    const M = KZ.meta;
    const ship = M && KZ.profile ? M.shipOf(KZ.profile.get('lastShip')) : null;
    let name = ship ? ship.name : 'Épave';
    if (ship && ship.id === 'epave' && M.hullOf) name = (M.hullOf(ship.hull) || {}).name || name;
    const r = TH.row(x, y, w, h, {
      id: 'title-ship',
      title: name,
      sub: 'Ton vaisseau',
      icon: icon('ship', { col: TH.c2 }),
      focus,
    });
    return gate && r.click;
  }

  // ---------------------------------------------------------------- the column
  function entryHit(e, x, y, w, h, focus, gate) {
    const kind = e.kind === 'primary' ? 'primary' : 'alt';
    const label = TM.sentence(e.label),
      sub = e.sub ? TM.clause(e.sub) : '';
    const prim = e.kind === 'primary';
    const lead = prim ? 0 : h - 16;
    const hit = TH.btn(label, x, y, w, h, { kind, sub, id: 'title-' + e.id, size: prim ? 34 : 26, minSize: 18 });
    const f = TH.face;
    if (prim) {
      TH.sticker('title-prim-' + e.icon, x + 4, y + h * 0.42, 58, {
        draw: (c, cx, cy, s) => KZ.titleIcons.draw(e.icon || 'play', c, cx, cy, s * 0.8, { col: '#ffffff' }),
      });
      TH.txt('›', x + w - 22, f.y + f.h / 2, {
        size: 40,
        align: 'center',
        base: 'middle',
        color: TH.relief.col.ink,
        stroke: false,
        plain: true,
      });
      TH.sparks(x + w - 30, y + 10);
    } else if (e.kind === 'door') {
      TH.tile(x + 8, y + 6, lead, { icon: icon(e.icon, {}), key: 'door-' + e.icon, col: TH.relief.col.vivid });
      if (e.chip) TH.chip(e.chip, x + w - 12, y - 10, { size: 16, h: 24, align: 'right', col: TH.red });
    }
    if (focus) TH.focus(x, y, w, h, 14);
    return gate && hit;
  }
  function iconButton(it, x, y, s, focus, gate) {
    const hit = TH.btn('', x, y, s, s, { id: 'title-i-' + it.id, kind: 'alt' });
    const f = TH.face;
    KZ.titleIcons.draw(it.icon, KZ.ctx, x + s / 2, f.y + f.h / 2, s * 0.62, {
      col: it.muted ? TH.dim : TH.cream,
      muted: it.muted,
    });
    if (focus) TH.focus(x, y, s, s, 14, { arrow: false });
    const hov = TH.hov(x, y, s, s);
    if ((hov && !TH.touch()) || focus) {
      const lw = TH.tw(it.label, 16) + 18;
      TH.well(x + s / 2 - lw / 2, y + s + 6, lw, 26, { r: 8, col: 'rgba(7,10,16,0.85)' });
      TH.txt(it.label, x + s / 2, y + s + 19, { size: 16, align: 'center', base: 'middle', plain: true });
    }
    return gate && hit;
  }

  // What a chosen entry does: the handled ones run here, the others are returned.
  function act(id, items) {
    const e = items.find((q) => q.id === id);
    if (id === 'play') {
      TH.sfx('click');
      const M = KZ.meta;
      if (M && fn(M.openLaunch)) {
        M.openLaunch();
        return null;
      }
      return 'new';
    }
    if (id === 'garage') {
      if (garage()) KZ.collection.openGarage();
      return null;
    }
    if (e && e.x && fn(e.x.act)) {
      TH.sfx('click');
      e.x.act();
      return null;
    }
    if (id !== 'sound' && id !== 'full') TH.sfx('click');
    return id;
  }

  function ripple(x, y) {
    if (calm()) return;
    S.ripples.push({ x, y, t: 0 });
    if (S.ripples.length > 6) S.ripples.shift();
  }
  function drawRipples(dt) {
    const c = KZ.ctx;
    c.save();
    for (const r of S.ripples) {
      r.t += dt;
      const k = r.t / 0.5;
      c.globalAlpha = Math.max(0, 1 - k) * 0.8;
      c.strokeStyle = TH.c2;
      c.lineWidth = 3;
      c.beginPath();
      c.arc(r.x, r.y, 10 + k * 60, 0, Math.PI * 2);
      c.stroke();
    }
    c.restore();
    S.ripples = S.ripples.filter((r) => r.t < 0.5);
  }

  // The menu: layout, entrance, navigation. Returns the chosen action or null.
  let lastMouse = { x: -1, y: -1 };
  // The entries read the save, the profile and every door's captions: taken afresh when the
  // menu opens or what the primary entry shows changes, else at most four times a second,
  // rather than every frame.
  let column = null;
  function columnEntries(hasSave) {
    const now = performance.now();
    const key = `${hasSave}|${fn(KZ.menuDiff) ? KZ.menuDiff() : ''}|${!!(KZ.G && KZ.G.coop)}|${KZ.net ? KZ.net.role : ''}`;
    if (!column || column.key !== key || now - column.at >= 250) column = { key, at: now, items: TM.entries(hasSave) };
    return column.items;
  }
  function menu(hasSave, dt) {
    const W = KZ.W,
      H = 540;
    const items = columnEntries(hasSave);
    const icons = TM.icons();
    const L = layout(items.length, H);
    const cw = clamp(W * 0.43, 420, 500),
      cx = W * 0.71,
      x = cx - cw / 2;
    const y0 = Math.max(20, (H - L.total) / 2 - 6);
    const gate = S.tMenu >= S.enterAt + 0.2;
    // the scrim behind the column
    const c = KZ.ctx;
    c.save();
    const sg = c.createLinearGradient(x - 70, 0, x + cw + 70, 0);
    sg.addColorStop(0, 'rgba(5,8,14,0)');
    sg.addColorStop(0.2, 'rgba(5,8,14,0.42)');
    sg.addColorStop(0.8, 'rgba(5,8,14,0.42)');
    sg.addColorStop(1, 'rgba(5,8,14,0)');
    c.fillStyle = sg;
    c.fillRect(x - 70, 0, cw + 140, H);
    c.restore();
    // positions
    const rects = [];
    let y = y0;
    items.forEach((e, i) => {
      const h = i === 0 ? L.prim : L.door;
      rects.push({ id: e.id, x, y, w: cw, h });
      y += h + L.gap;
    });
    const iw = icons.length * L.icon + (icons.length - 1) * 14;
    const iconRects = icons.map((it, i) => ({
      id: it.id,
      x: cx - iw / 2 + i * (L.icon + 14),
      y,
      w: L.icon,
      h: L.icon,
    }));
    const cardRect = garage() ? { id: 'garage', x: W * 0.26 - 150, y: 420, w: 300, h: 70 } : null;
    const order = rects.concat(iconRects).concat(cardRect ? [cardRect] : []);
    // keyboard and pad navigation
    if (!S.focus || !order.some((r) => r.id === S.focus)) S.focus = items[0].id;
    let chosen = null;
    if (gate && !TH.blocked) {
      const ci = rects.findIndex((r) => r.id === S.focus),
        ii = iconRects.findIndex((r) => r.id === S.focus);
      let next = null;
      const down = TH.anyHit('arrowdown', 's'),
        up = TH.anyHit('arrowup', 'z', 'w'),
        left = TH.anyHit('arrowleft', 'q', 'a'),
        right = TH.anyHit('arrowright', 'd');
      if (ci >= 0) {
        if (down) next = ci + 1 < rects.length ? rects[ci + 1].id : iconRects[0].id;
        else if (up) next = ci > 0 ? rects[ci - 1].id : iconRects[iconRects.length - 1].id;
        else if (left && cardRect) next = 'garage';
      } else if (ii >= 0) {
        if (left) next = iconRects[(ii + iconRects.length - 1) % iconRects.length].id;
        else if (right) next = iconRects[(ii + 1) % iconRects.length].id;
        else if (down) next = rects[0].id;
        else if (up) next = rects[rects.length - 1].id;
      } else if (S.focus === 'garage' && (right || down || up)) next = rects[0].id;
      if (next && next !== S.focus) {
        S.focus = next;
        TH.tick();
      }
      if (TH.anyHit('enter', ' ')) {
        const r = order.find((q) => q.id === S.focus);
        if (r) ripple(r.x + r.w / 2, r.y + r.h / 2);
        chosen = S.focus;
      }
      // the mouse focuses what it moves over
      const mx = I.mx - (UI.ox || 0),
        my = I.my;
      const moved = mx !== lastMouse.x || my !== lastMouse.y;
      lastMouse = { x: mx, y: my };
      if (moved && !I.touch)
        for (const r of order)
          if (mx >= r.x && mx <= r.x + r.w && my >= r.y && my <= r.y + r.h && S.focus !== r.id) S.focus = r.id;
    }
    const kb = TH.kb();
    // drawing, with the staggered entrance
    const enter = (i) => {
      const k = clamp((S.tMenu - i * 0.06) / (S.enterAt || 0.45), 0, 1);
      const back = k === 1 ? 1 : 1 + 2.2 * Math.pow(k - 1, 3) + 1.2 * Math.pow(k - 1, 2);
      return { k, dx: 70 * (1 - back), a: smooth(k * 1.6) };
    };
    rects.forEach((r, i) => {
      const e = items[i],
        m = enter(i);
      if (m.a <= 0) return;
      c.save();
      c.globalAlpha *= m.a;
      c.translate(m.dx, 0);
      if (entryHit(e, r.x, r.y, r.w, r.h, kb && S.focus === e.id, gate)) {
        ripple(I.mx - (UI.ox || 0), I.my);
        chosen = e.id;
      }
      c.restore();
    });
    iconRects.forEach((r, i) => {
      const m = enter(rects.length + i);
      if (m.a <= 0) return;
      const g = 0.6 + 0.4 * smooth(m.k);
      c.save();
      c.globalAlpha *= m.a;
      c.translate(r.x + r.w / 2, r.y + r.h / 2);
      c.scale(g, g);
      c.translate(-(r.x + r.w / 2), -(r.y + r.h / 2));
      if (iconButton(icons[i], r.x, r.y, r.w, kb && S.focus === r.id, gate)) {
        ripple(I.mx - (UI.ox || 0), I.my);
        chosen = r.id;
      }
      c.restore();
    });
    if (cardRect) {
      const m = enter(rects.length + iconRects.length);
      c.save();
      c.globalAlpha *= m.a;
      c.translate(0, 16 * (1 - smooth(m.k)));
      if (shipCard(cardRect.x, cardRect.y, cardRect.w, cardRect.h, kb && S.focus === 'garage', gate)) chosen = 'garage';
      c.restore();
    }
    drawRipples(dt);
    if (!chosen) return null;
    const all = items.concat(icons);
    return act(chosen, all);
  }

  // ---------------------------------------------------------------- one frame
  function footer(W, H, a) {
    if (a <= 0) return;
    const c = KZ.ctx;
    c.save();
    c.globalAlpha *= a;
    const hw = TH.hints(
      [
        ['SOURIS', 'déplacer + tirer'],
        ['R', 'roquette'],
        ['P', 'pause'],
      ],
      18,
      H - 24,
      { size: 16 },
    );
    const mw = TH.tw('Musique originale', 16);
    const mx = Math.max(W / 2, 18 + (hw || 0) + 28 + mw / 2);
    TH.txt('Musique originale', mx, H - 20, { size: 16, align: 'center', base: 'middle', color: TH.dim, plain: true });
    c.restore();
  }
  function credit(W, H, a) {
    if (!fn(KZ.studioTag)) return;
    const w = KZ.STUDIO_CORNER_W || 76;
    KZ.studioTag(W - 16 - w, H - 14 - KZ.studioTagH(w), w, S.t, a);
  }

  function drawMain(hasSave) {
    const W = KZ.W,
      H = 540,
      c = KZ.ctx;
    const dt = clamp(TH.dt || 1 / 60, 0, 0.05);
    // when the title first took input, for tools (page time in ms)
    if (!S.readyAt && typeof performance !== 'undefined') S.readyAt = performance.now();
    // Back from a run (or any other screen) after the title was shown: straight to the
    // menu with a short entrance, the focus on the primary.
    if (S.shownOnce && TH.fno - S.lastFno > 2) openMenu('return');
    if (!S.shownOnce && S.phase === 'menu' && S.tMenu === 0) S.shownOnce = true;
    S.lastFno = TH.fno;
    if (S.offset !== undefined) S.t += dt;
    if (S.phase === 'menu') S.tMenu += dt;
    if (S.phase === 'menu') S.blend = Math.min(1, S.blend + dt / 0.85);
    if (S.offset === undefined) S.offset = S.phase === 'start' && introOn() ? DUR() : 0;
    const st = S.phase === 'menu' ? Math.max(S.t - S.offset, 99) : S.t - S.offset;
    // sounds of the start screen
    if (S.phase === 'start' && EP()) {
      const prev = st - dt;
      const at = (x) => prev < x && st >= x;
      if (at(0.6)) EP().sfx.drone();
      if (EP().kit()) {
        if (at(EP().FLY_AT)) EP().sfx.whoosh();
        if (at(EP().DOCK)) {
          EP().sfx.gong(0.9);
          EP().sfx.chime();
        }
      }
    }
    const b = smooth(S.blend);
    const shake = S.phase === 'start' && EP() ? EP().shake(st) : { x: 0, y: 0 };
    c.save();
    c.translate(shake.x, shake.y);
    KZ.titleScene.draw(S.t, dt, b);
    // the logo, from the start layout to the menu's corner
    const ws = clamp(W * 0.56, 480, 680),
      wm = clamp(W * 0.4, 380, 480);
    const L = {
      cx: lerp(W / 2, W * 0.26, b),
      cy: lerp(H * 0.42, H * 0.3 + Math.sin(S.t * 1.1) * 3, b),
      w: lerp(ws, wm, b),
      st,
      menu: b,
      t: S.tMenu,
      W,
      H,
    };
    if (EP()) EP().drawLogo(c, L);
    c.restore();
    let action = null;
    if (S.phase === 'start') {
      if (EP()) {
        EP().drawStart(c, W, H, st);
        EP().bars(c, W, H, 1);
      }
      credit(W, H, clamp((st - 0.35) / 0.6, 0, 1));
      if (S.offset > 0 && S.t < S.offset + (KZ.studioIntro.FADE || 0.9))
        KZ.studioIntro.draw(c, W, H, S.t, { calm: calm() });
      if (S.t >= S.offset) S.introShown = true;
      startInput();
    } else {
      const tagY = L.cy + (wm * 562) / 1300 / 2 + 28;
      const a = smooth(S.tMenu / 0.5);
      c.save();
      c.globalAlpha *= a;
      const th = contractTag(L.cx, tagY);
      roadBadge(L.cx, tagY + th + 8);
      c.restore();
      action = menu(hasSave, dt);
      footer(W, H, a);
      credit(W, H, 1);
      if (S.flash > 0) {
        c.save();
        c.globalAlpha = 0.3 * S.flash * (calm() ? 0.3 : 1);
        c.fillStyle = '#d6f6ff';
        c.fillRect(0, 0, W, H);
        c.restore();
        S.flash = Math.max(0, S.flash - dt / 0.35);
      }
    }
    TM.fadeOut(dt);
    return action;
  }

  Object.assign(TM, { layout, act, drawMain, openMenu });

  KZ.wrap('ui.drawTitle', 'title', (simple) => {
    // the screen layer's own title: the guard's fallback (part 7)
    TM.simple = simple;
    return function (hasSave) {
      if (TM.broken) return simple.call(this, hasSave);
      return drawMain(hasSave);
    };
  });
})();
