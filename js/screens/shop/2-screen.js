// shop, second part: the shop screen. « I see MY SHIP, I pick a SLOT, I pick an ITEM, one
// big button says exactly what happens. » The rail of slots, the catalogue in its well, the
// item card with its live preview, the footer (hull gauge, message band, the door to the
// hunter's profile while the run has experience, CONTINUER), and the
// warm-up that bakes the screen's images ahead in spare frames.
// Publishes on KZ.ui: drawShop, shopLayout (after each draw), shopSetSlot, shopState,
//   shopCatalogue; adds icon, textW and wrap to shopApi; registers the 'shop' warm-up.
// Wraps: nothing.
(function () {
  'use strict';
  const KZ = window.KZ,
    UI = KZ.ui,
    G = KZ.G,
    TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const money = (n) => (KZ.fmt ? KZ.fmt(n) : String(Math.floor(n)));
  const dec = (v, d = 1) => String(+(+v).toFixed(d)).replace('.', ',');
  const byId = (list, id) => (list || []).find((x) => x.id === id) || null;
  const arms = () => KZ.arms || null;
  const API = UI.shopApi;

  const RC = TH.relief.col;
  const KIND_ORDER = {
    weapon: 0,
    mount2: 0,
    mount3: 0,
    hull: 0,
    rocket: 0,
    equip: 0,
    armmod: 1,
    reactor: 1,
    reload: 1,
  };
  const screenState = () => ({
    slot: 'weapon',
    focus: 'list',
    sel: null,
    open: {},
    scroll: null,
    t0: 0,
    seen: -9,
    state: null,
    data: null,
    stampKey: '',
    lastMx: -1,
    lastMy: -1,
    tab: -1,
  });
  // The screen's state; a warm-up's dry run draws with a state of its own (dryScr).
  let scr = screenState();
  const dryScr = screenState();
  const keyOf = (r) => (r.group ? 'group:' + r.group : r.kind + ':' + r.item.id + (r.lvl ? ':' + r.lvl : ''));
  const slotOf = (id) => UI.SHOP_SLOTS.find((x) => x.id === id) || UI.SHOP_SLOTS[0];
  const chipOf = (r) => {
    if (r.status === 'locked') return { lock: true };
    if (r.status === 'equipped')
      return { s: r.kind === 'mount2' || r.kind === 'mount3' ? 'Monté' : 'Équipé', col: TH.c1 };
    if (r.status === 'done') return { s: 'Acheté', col: RC.lime };
    if (r.status === 'owned') return { s: 'Possédé', col: RC.vivid };
    return {
      s: money(r.item.price) + ' $',
      col: r.status === 'afford' ? TH.good : TH.red,
      solid: r.status === 'afford',
    };
  };
  const subOf = (r) => {
    if (r.status === 'locked') {
      const p = UI.primary(r);
      return p.reason || '';
    }
    if (r.kind === 'equip') return (KZ.gearCaption && KZ.gearCaption(r.item.id)) || r.item.desc || '';
    if (r.kind === 'reload') return r.stat;
    return r.stat || '';
  };
  // Catalogue of a slot: equipped, the advice, owned, afford, short, then two folded groups.
  function catalogue(slotId) {
    const S = slotOf(slotId),
      rows = UI.rows(S.tab).filter((r) => !r.header && S.kinds.includes(r.kind));
    for (const r of rows) picture(icon(r)); // fetched before the list scrolls to them
    const ord = (a, b) => KIND_ORDER[a.kind] - KIND_ORDER[b.kind] || a.item.price - b.item.price;
    const advice = UI.shopRecommended(slotId),
      ak = advice ? keyOf(advice) : null;
    const pick = (st) => rows.filter((r) => r.status === st && keyOf(r) !== ak).sort(ord);
    const list = [...pick('equipped')];
    if (advice) list.push(Object.assign(advice, { featured: true }));
    list.push(...pick('owned'), ...pick('afford'), ...pick('short'));
    for (const [g, label, st] of [
      ['done', 'Déjà achetés', 'done'],
      ['locked', 'Plus loin', 'locked'],
    ]) {
      const items = pick(st);
      if (!items.length) continue;
      list.push({ group: g, label, items, item: { id: g, name: label, price: 0 } });
      if (scr.open[g]) list.push(...items);
    }
    return { list, advice };
  }
  function summary(id) {
    const L = G.load || {};
    if (id === 'weapon') return (byId(KZ.WEAPONS, L.weapon) || {}).name || '—';
    if (id === 'hull') return (byId(KZ.HULLS, L.hull) || {}).name || '—';
    if (id === 'rocket') return L.rocket && L.rocket !== 'none' ? (byId(KZ.ROCKETS, L.rocket) || {}).name : 'aucune';
    if (id === 'arm2')
      return !L.mount2
        ? 'pas acheté'
        : ((byId(KZ.WEAPONS, L.w2) || {}).name || 'bras vide') + (L.mount3 ? ' + 3e' : '');
    if (id === 'equip') {
      const n = (KZ.EQUIP || []).filter((e) => L[e.id]).length;
      return n ? n + (n > 1 ? ' objets' : ' objet') : 'aucun';
    }
    if (id === 'atelier') {
      const n = KZ.atelier && fn(KZ.atelier.owned) ? KZ.atelier.owned().length : 0;
      return n ? n + (n > 1 ? ' pièces' : ' pièce') : 'aucune pièce';
    }
    return '';
  }
  // Advice badges of the rail, recomputed only when a purchase or change happened.
  const badges = { stamp: null, map: {} };
  const badge = (id, st = UI.stamp()) => {
    if (badges.stamp !== st) {
      badges.stamp = st;
      badges.map = {};
      for (const x of UI.SHOP_SLOTS) badges.map[x.id] = x.id !== 'atelier' && !!UI.shopRecommended(x.id);
    }
    return badges.map[id];
  };
  // The slot the screen opens on: the one of the tab another module chose, else the first
  // with advice, else the main gun.
  function openingSlot() {
    const tabSlot = UI.SHOP_SLOTS.find((x) => x.tab === UI.tab && x.tab !== 0);
    return tabSlot ? tabSlot.id : ['weapon', 'hull', 'rocket', 'equip', 'arm2'].find(badge) || 'weapon';
  }
  function enter() {
    scr.focus = 'list';
    scr.open = {};
    scr.sel = null;
    scr.scroll = TH.motion.scroll();
    scr.t0 = TH.time();
    G.shopMsg = '';
    UI.shopMsgT = 0;
    scr.slot = openingSlot();
    UI.tab = slotOf(scr.slot).tab;
    scr.tab = UI.tab;
    scr.data = null;
  }
  function setSlot(id) {
    if (scr.slot === id) return;
    scr.slot = id;
    UI.tab = slotOf(id).tab;
    scr.tab = UI.tab;
    scr.sel = null;
    scr.data = null;
    scr.scroll.to(0);
    TH.sfx('click');
  }
  UI.shopSetSlot = function (id) {
    if (UI.SHOP_SLOTS.some((x) => x.id === id)) {
      if (scr.scroll) setSlot(id);
      else {
        scr.slot = id;
        UI.tab = slotOf(id).tab;
      }
    }
  };

  // For tools and tests: the screen's slot, selected entry and focus, and a slot's catalogue.
  UI.shopState = () => ({ slot: scr.slot, sel: scr.sel, focus: scr.focus });
  UI.shopCatalogue = (slot) => catalogue(slot || scr.slot).list;

  // ---- warm-up: the shop's images are baked ahead in spare time (TH.warmup): from the
  // screens that lead here, the slot the shop will open on, then in the shop itself the
  // other slots, every row of each list. Opening the shop or switching slots then finds
  // its images baked instead of baking a whole screen in one frame.
  const WARM_STATES = new Set(['roundEnd', 'title', 'gameover', 'shop']);
  const warm = { key: null, left: [], tries: 0, row: 0, pv: 0 };
  function warmShop() {
    if (!WARM_STATES.has(G.state) || !G.load) return true;
    const W = KZ.W || 960,
      key = UI.stamp() + '|' + W + '|' + TH.ps() + '|' + TH.touch();
    if (warm.key !== key) {
      warm.key = key;
      warm.tries = 0;
      warm.row = 0;
      warm.pv = 0;
      const first = G.state === 'shop' ? scr.slot : openingSlot();
      warm.left = [first, ...UI.SHOP_SLOTS.map((x) => x.id).filter((id) => id !== first && id !== 'atelier')];
    }
    // The other slots only while the cache has room: they must not push out what is shown.
    const C = TH.cache,
      room = C.size < C.max * 0.7 && C.bytes < C.maxBytes * 0.7;
    if (!warm.left.length || (!room && warm.left.length < UI.SHOP_SLOTS.length - 1)) return true;
    const id = warm.left[0],
      before = TH.cache.deferred;
    if (dryScr.slot !== id || !dryScr.scroll)
      Object.assign(dryScr, screenState(), {
        slot: id,
        tab: slotOf(id).tab,
        scroll: TH.motion.scroll(),
        t0: TH.time(),
        dryMore: 0,
      });
    const real = scr,
      keepW = KZ.W,
      keepOx = UI.ox;
    dryScr.dryMore = (dryScr.dryMore || 0) + 4;
    scr = dryScr;
    KZ.W = W;
    UI.ox = 0;
    try {
      TH.dryRun(() => drawShopScreen(W));
    } finally {
      scr = real;
      KZ.W = keepW;
      UI.ox = keepOx;
    }
    if ((TH.cache.deferred !== before || !dryScr.dryAll) && ++warm.tries <= 40) return false;
    // Before the shop opens, the live previews take their first steps, one step a frame (a
    // gun's first shots and the targets' pictures are made then): every gun of the list
    // briefly, then the one the shop opens on for a second and a half.
    const pv = dryScr.pv;
    if (pv && G.state !== 'shop' && fn(KZ.preview)) {
      const guns = rowsOf(dryScr)
        .filter((r) => r.kind === 'weapon' && r.item.id !== pv[1])
        .map((r) => r.item.id);
      const n = guns.length * 3,
        i = warm.pv++;
      if (i < n + 90) {
        TH.dryRun(() => {
          try {
            KZ.preview(pv[0], i < n ? guns[Math.floor(i / 3)] : pv[1], 0, 0, pv[2], pv[3]);
          } catch (e) {
            warm.pv = n + 90;
          }
        });
        return false;
      }
    }
    // then the card texts of its rows, about a millisecond's worth per frame
    const rows = rowsOf(dryScr),
      t0 = performance.now();
    while (warm.row < rows.length && performance.now() - t0 < 1) {
      const r = rows[warm.row++];
      if (r.item && !r.group) cardText(r, dryScr.cardW);
    }
    if (warm.row >= rows.length) {
      warm.left.shift();
      warm.tries = 0;
      warm.row = 0;
    }
    return !warm.left.length;
  }
  const rowsOf = (s) => (s.data && s.data.list) || [];
  TH.warmup('shop', warmShop);

  UI.drawShop = function () {
    const c = KZ.ctx,
      ox = UI.ox || 0,
      W = (KZ.W || 960) + 2 * ox;
    if (scr.state !== G.state || TH.fno - scr.seen > 30) enter();
    scr.state = G.state;
    scr.seen = TH.fno;
    if (UI.pending) {
      const p = UI.pending;
      UI.pending = null;
      API.doAct(p);
    }
    if (UI.tab !== scr.tab) {
      const S = UI.SHOP_SLOTS.find((x) => x.tab === UI.tab);
      if (S) {
        scr.slot = S.id;
        scr.tab = UI.tab;
        scr.sel = null;
        scr.data = null;
      }
    }
    // The shop spans the whole width: undo the centring of the 960 frame.
    c.save();
    c.translate(-ox, 0);
    const keepW = KZ.W;
    KZ.W = W;
    UI.ox = 0;
    let cont = false;
    try {
      cont = drawShopScreen(W);
    } finally {
      KZ.W = keepW;
      UI.ox = ox;
      c.restore();
    }
    return cont;
  };

  function drawShopScreen(W) {
    const t = TH.time() - scr.t0,
      I = KZ.input,
      phone = W > 1100 || TH.touch(),
      tt = phone ? 62 : 58;
    const now = UI.stamp(),
      stamp = now + '|' + scr.slot + '|' + JSON.stringify(scr.open);
    if (!scr.data || scr.stampKey !== stamp) {
      scr.data = catalogue(scr.slot);
      scr.stampKey = stamp;
    }
    const { list } = scr.data;
    // ---- window and header
    const wx = 12,
      wy = 44,
      ww = W - 24,
      wh = 436;
    TH.veil(0.5);
    TH.surface(wx, wy, ww, wh, { kind: 'panel' });
    TH.sparks(wx, wy);
    const pl = TH.plate('Boutique', wx + 22, wy, { size: 28 });
    const chapter =
      KZ.chapters && fn(KZ.chapters.of) ? (KZ.chapters.of(G.planetIdx || 0) || {}).n : (G.planetIdx || 0) + 1;
    const nextTxt = isBoss()
      ? "le boss t'attend"
      : UI.roundTxt
        ? UI.roundTxt(G.round || 0, G.planetIdx || 0, { short: true })
        : '';
    // With the routes module, the next destination (with the chosen kind of round and the
    // strip of the world's rounds) sits right-aligned before the money.
    const routeLine = fn(UI.routeLine);
    if (!TH.touch())
      TH.txt('Chapitre ' + (chapter || 1) + (routeLine ? '' : ' · ' + nextTxt), wx + 22 + pl.w + 14, wy + 2, {
        size: 18,
        base: 'middle',
        color: TH.dim,
        plain: true,
        bake: true,
      });
    if (routeLine) UI.routeLine(W - 24 - 236 - 16, wy + 2, nextTxt);
    const mShown = TH.motion.val('shop:money', G.money || 0, 'count', G.money || 0);
    const pk = TH.motion.peek('shop:money'),
      mv = pk === undefined ? G.money || 0 : pk,
      tint = mv > (G.money || 0) + 0.5 ? TH.red2 : mv < (G.money || 0) - 0.5 ? TH.good : TH.cream;
    const mx = W - 24 - 236,
      money2 = () => TH.currency(mx, wy - 23, 236, 46, Math.round(mShown), { col: tint, bake: tint === TH.cream });
    if (tint === TH.cream)
      TH.group(['money', Math.round(mShown), TH.styleName].join('|'), mx, wy - 23, 236, 46, money2, 14); // settled: one image
    else money2();
    const net = KZ.net;
    if (net && net.role === 'host') {
      const ok = fn(net.partnerReady) && net.partnerReady();
      TH.txt(ok ? 'Ami : prêt' : 'Ami : achète…', W - 24 - 118, wy + 36, {
        size: 18,
        base: 'middle',
        align: 'center',
        color: ok ? TH.good : TH.dim,
        plain: true,
        bake: true,
      });
    } else if (net && net.role === 'guest')
      TH.txt(net.rdy ? "Prêt · on attend l'hôte" : 'Achète, puis continue', W - 24 - 118, wy + 36, {
        size: 18,
        base: 'middle',
        align: 'center',
        color: TH.dim,
        plain: true,
        bake: true,
      });
    // ---- keyboard
    const S = UI.SHOP_SLOTS,
      si = S.findIndex((x) => x.id === scr.slot);
    if (TH.hit('tab')) setSlot(S[(si + (KZ.key('shift') ? S.length - 1 : 1)) % S.length].id);
    for (let k = 1; k <= 6; k++) if (TH.hit(String(k))) setSlot(S[k - 1].id);
    if (TH.hit('h')) UI.repair();
    if (TH.hit('backspace')) UI.undoBuy();
    // ---- geometry
    const top = 78,
      bottom = 470,
      content = bottom - top;
    const railW = clamp(Math.round(W * 0.21), 212, 250),
      cardW = clamp(Math.round(W * 0.33), 330, 410);
    scr.cardW = cardW;
    const slotH = clamp(Math.floor((content - 20) / 6), 44, tt),
      gap = clamp(Math.floor((content - 6 * slotH) / 5), 4, 9);
    const rx = wx + 18,
      lx = rx + railW + 14,
      cx = wx + ww - 18 - cardW,
      lw = cx - 14 - lx;
    // ---- rail
    S.forEach((sl, i) => {
      const y = top + i * (slotH + gap),
        on = sl.id === scr.slot;
      const hov = TH.hov(rx, y, railW, slotH);
      TH.hoverEnter('slot:' + sl.id, hov);
      const pic = slotIcon(sl.id),
        sum = summary(sl.id),
        draw = () => railSlot(sl, rx, y, railW, slotH, on, hov, pic, sum);
      if (hov)
        draw(); // at rest the slot is one image
      else
        TH.group(
          'slot|' +
            sl.id +
            '|' +
            (on ? 1 : 0) +
            '|' +
            railW +
            'x' +
            slotH +
            '|' +
            pic.key +
            '|' +
            sum +
            '|' +
            TH.styleName,
          rx,
          y,
          railW,
          slotH,
          draw,
          8,
        );
      if (badge(sl.id, now)) {
        const k = TH.motion.val('shop:b:' + sl.id, 1, 'pop', 0);
        c2(() => {
          const cc = KZ.ctx;
          cc.translate(rx + railW - 16, y + 10);
          cc.scale(k, k);
          TH.chip('!', 0, -12, { size: 18, h: 26, col: TH.good, align: 'center', padX: 8 });
        });
      }
      if (hov && TH.clicked()) {
        setSlot(sl.id);
        scr.focus = 'list';
      }
      if (scr.focus === 'rail' && on && TH.kb()) TH.focus(rx, y, railW, slotH, 14);
    });
    if (scr.focus === 'rail') {
      if (TH.anyHit('arrowup', 'z', 'w')) setSlot(S[(si + S.length - 1) % S.length].id);
      if (TH.anyHit('arrowdown', 's')) setSlot(S[(si + 1) % S.length].id);
      if (TH.anyHit('arrowright', 'd', 'enter')) scr.focus = 'list';
    } else if (TH.anyHit('arrowleft', 'q', 'a', 'escape')) scr.focus = 'rail';
    // ---- list
    const slot = slotOf(scr.slot);
    if (W >= 1000 && !TH.touch()) {
      TH.txt(slot.name, lx + 4, top + 12, { size: 26, base: 'middle', bake: true });
      TH.txt(slot.cap, lx + 4 + TH.tw(slot.name, 26) + 12, top + 14, {
        size: 18,
        base: 'middle',
        color: TH.dim,
        plain: true,
        bake: true,
      });
    }
    const ly = W >= 1000 && !TH.touch() ? top + 32 : top,
      lh = bottom - ly;
    TH.well(lx, ly, lw, lh, { r: 14 });
    if (!list.length && slot.id === 'atelier' && !TH.dry && KZ.atelier && fn(KZ.atelier.drawTab)) {
      try {
        KZ.atelier.drawTab(false, { x: lx, y: ly, w: lw, h: lh }, scr.focus === 'list');
      } catch (e) {
        console.warn(e);
      }
    }
    // selection follows the item by key
    let sel = list.findIndex((r) => keyOf(r) === scr.sel);
    if (sel < 0) {
      sel = list.findIndex((r) => r.featured);
      if (sel < 0) sel = list.findIndex((r) => ['afford', 'owned', 'equipped'].includes(r.status));
      if (sel < 0) sel = 0;
      if (list.length) {
        scr.sel = keyOf(list[sel]);
        scr.scroll.to(0);
      }
    }
    const rowH = (r) => (r.featured ? 104 : tt);
    const ys = [];
    let total = 6;
    for (const r of list) {
      ys.push(total);
      total += rowH(r) + 4;
    }
    const maxScroll = Math.max(0, total - lh + 2);
    if (scr.focus === 'list' && list.length) {
      let d = 0;
      if (TH.anyHit('arrowdown', 's')) d = 1;
      if (TH.anyHit('arrowup', 'z', 'w')) d = -1;
      if (d) {
        sel = clamp(sel + d, 0, list.length - 1);
        scr.sel = keyOf(list[sel]);
        const y0 = ys[sel],
          y1 = y0 + rowH(list[sel]),
          p = scr.scroll.pos();
        if (y0 - 6 < p) scr.scroll.to(Math.max(0, y0 - 6));
        else if (y1 + 6 > p + lh) scr.scroll.to(Math.min(maxScroll, y1 + 6 - lh));
      }
    }
    const overList = TH.hov(lx, ly, lw, lh);
    // The wheel gives an impulse of sign × min(140, |delta|) × 0.8 (the scroller multiplies by 7.5).
    if (overList && I.wheel) scr.scroll.by((Math.sign(I.wheel) * Math.min(140, Math.abs(I.wheel)) * 0.8) / 7.5);
    if (overList && I.down && I.moved > 8) scr.scroll.grab(I.dyF || 0, 0, maxScroll);
    else scr.scroll.release();
    const sp = scr.scroll.step(0, maxScroll);
    const moved = I.mx !== scr.lastMx || I.my !== scr.lastMy;
    scr.lastMx = I.mx;
    scr.lastMy = I.my;
    const cc = KZ.ctx;
    cc.save();
    cc.beginPath();
    cc.rect(lx + 2, ly + 2, lw - 4, lh - 4);
    cc.clip();
    // A dry run also bakes the rows out of sight, a few more at each run (measuring a list's
    // texts for the first time is slow).
    let more = TH.dry ? scr.dryMore || 0 : 0;
    scr.dryAll = true;
    list.forEach((r, i) => {
      const y = ly + ys[i] - sp,
        h = rowH(r);
      if (y > ly + lh || y + h < ly) {
        if (more <= 0) {
          scr.dryAll = false;
          return;
        }
        more--;
      }
      const x = lx + 8,
        w = lw - 16 - (maxScroll > 0 ? 10 : 0),
        on = i === sel;
      if (r.group) {
        const res = TH.row(x, y, w, h, {
          id: 'grp:' + r.group,
          title: r.label + ' : ' + r.items.length + (r.items.length > 1 ? ' objets' : ' objet'),
          chevron: false,
          sel: on,
          value: scr.open[r.group] ? '▴' : '▾',
          valueCol: TH.dim,
        });
        if (res.click && overList) {
          scr.open[r.group] = !scr.open[r.group];
          scr.sel = keyOf(r);
          scr.data = null;
          TH.sfx('click');
        }
        if (on && scr.focus === 'list' && TH.anyHit('enter')) {
          scr.open[r.group] = !scr.open[r.group];
          scr.data = null;
        }
        if (on && scr.focus === 'list' && TH.kb()) TH.focus(x, y, w, h, 14);
        return;
      }
      if (r.featured) TH.rays(x + 60, y + h / 2, 90, TH.am2, 0.1);
      const id = 'row:' + keyOf(r),
        hov = TH.hov(x, y, w, h),
        pr = TH.motion.press(id, hov, hov && I.mdown);
      let clk = false;
      if (hov || pr.hv > 0.01 || pr.pr > 0.01) clk = rowBody(r, x, y, w, h, on).click;
      else {
        TH.hoverEnter(id, false);
        TH.group(rowKey(r, w, h, on), x, y, w, h, () => rowBody(r, x, y, w, h, on), r.featured ? 14 : 6);
      } // the sticker overhangs a little, the tag more // at rest: one image
      if (hov && overList && moved && !TH.touch() && !on) scr.sel = keyOf(r);
      if (clk && overList) {
        scr.sel = keyOf(r);
        scr.focus = 'list';
      }
      if (on && scr.focus === 'list' && TH.kb()) TH.focus(x, y, w, h, 14);
    });
    cc.restore();
    if (maxScroll > 0) {
      const bh = Math.max(30, (lh * lh) / total),
        by = ly + (lh - bh) * clamp(sp / maxScroll, 0, 1);
      cc.save();
      cc.fillStyle = TH.rgba(RC.edge, 0.45);
      TH.rrect(cc, lx + lw - 12, by + 4, 6, bh - 8, 3);
      cc.fill();
      cc.restore();
      if (TH.touch() && TH.clicked() && TH.hov(lx + lw - 26, ly, 26, lh)) {
        const step = 3 * (tt + 4);
        scr.scroll.to(clamp(sp + (I.my > ly + lh / 2 ? step : -step), 0, maxScroll));
      }
    }
    // ---- item card
    const row = list[sel];
    drawCard(row, cx, top, cardW, bottom - top, tt);
    // ---- footer
    const fy = 472,
      cw = clamp(Math.round(W * 0.26), 232, 300);
    const p = G.p || { hp: 0, maxHp: 1 },
      hf = p.maxHp ? clamp(p.hp / p.maxHp, 0, 1) : 0;
    const ff = { y: fy, h: tt - 5 }; // the face of the HUD plate (lip 5)
    const hull = () => {
      TH.hudPlate(wx + 10, fy, 180, tt, { side: 'left' });
      TH.txt('Coque', wx + 24, ff.y + 16, { size: 18, base: 'middle', color: TH.dim, plain: true, bake: true });
      TH.bar(wx + 24, ff.y + 26, 150, 16, hf, null, {
        col: hf > 0.5 ? TH.c1 : hf > 0.25 ? TH.am : TH.red,
        key: 'shophull',
      });
      TH.txt(Math.ceil(p.hp) + ' / ' + Math.round(p.maxHp), wx + 174, ff.y + 16, {
        size: 18,
        base: 'middle',
        align: 'right',
        plain: true,
        bake: true,
      });
    };
    // the hull gauge, once its fill has settled, is one image
    const shown = TH.motion.peek('bar:shophull');
    if (shown !== undefined && Math.abs(shown - hf) < 1e-4)
      TH.group(
        ['hull', Math.ceil(p.hp), Math.round(p.maxHp), Math.round(hf * 1000), tt, TH.styleName].join('|'),
        wx + 10,
        fy,
        180,
        tt,
        hull,
        2,
      );
    else hull();
    const q = UI.repairQuote();
    if (q.missing <= 0) {
      TH.s4.check(wx + 210, ff.y + ff.h / 2, 18);
      TH.txt('Coque pleine', wx + 226, ff.y + ff.h / 2, {
        size: 18,
        base: 'middle',
        color: RC.lime,
        plain: true,
        bake: true,
      });
    } else if (
      !(KZ.net && KZ.net.role === 'guest') &&
      TH.btn('Réparer ' + money(q.pay) + ' $', wx + 196, fy, 164, tt, {
        kind: 'go',
        size: 18,
        minSize: 18,
        disabled: q.pay <= 0,
        id: 'shop:repair',
      })
    )
      UI.repair();
    // The hunter's profile, beside the message band, while the run has experience.
    const bandEnd = cx + cardW - cw - 14,
      profW = xpDoor() ? 124 : 0;
    band(wx + 372, fy, bandEnd - (profW ? profW + 8 : 0) - (wx + 372), tt);
    if (profW && TH.btn('Profil', bandEnd - profW, fy, profW, tt, { size: 18, minSize: 18, id: 'shop:profile' }))
      KZ.xpUi.open('shop');
    const contHit = TH.btn('CONTINUER', W - 12 - cw, fy, cw, tt, { kind: 'primary', id: 'shop:cont', focus: false });
    // Space or C continue; so does the gamepad's Start (mapped to P), which has no other use here.
    const go = contHit || TH.hit(' ') || TH.hit('c') || TH.hit('p');
    TH.windowShine(wx, wy, ww, wh - 8, { skip: [[cx, top, cardW, bottom - top]] });
    if (!TH.dry)
      UI.shopLayout = {
        at: t,
        W,
        ox: UI.ox,
        header: { x: wx, y: wy - 23, w: ww, h: 46 },
        rail: { x: rx, y: top, w: railW, h: content },
        list: { x: lx, y: ly, w: lw, h: lh },
        detail: { x: cx, y: top, w: cardW, h: content },
        cont: { x: W - 12 - cw, y: fy, w: cw, h: tt },
        profile: profW ? { x: bandEnd - profW, y: fy, w: profW, h: tt } : null,
        buy: scr.buy,
        money: { x: W - 24 - 236, y: wy - 23, w: 236, h: 46 },
      };
    return !!go;
  }
  // A slot of the rail: its card, the tile with what it holds, its short name and summary.
  function railSlot(sl, x, y, w, h, on, hov, pic, sum) {
    TH.surface(x, y, w, h, {
      kind: 'card',
      col: on ? TH.lt(RC.card, 0.16) : RC.card,
      sel: on,
      hv: hov && !on ? 0.5 : 0,
    });
    const f = { y: TH.face.y, h: TH.face.h },
      ss = Math.min(f.h - 6, 40);
    TH.tile(x + 8, f.y + (f.h - ss) / 2, ss, { col: on ? RC.vivid : TH.s1, icon: pic, key: pic.key });
    const tx = x + 16 + ss;
    if (h < 48)
      TH.txt(sl.short, tx, f.y + f.h / 2, { size: 20, base: 'middle', bake: true, plain: true }); // squeezed: the short name alone
    else {
      TH.txt(sl.short, tx, f.y + f.h * 0.36, { size: 20, base: 'middle', bake: true, plain: true });
      TH.txt(TH.fit(sum, w - (tx - x) - 30, 18), tx, f.y + f.h * 0.72, {
        size: 18,
        base: 'middle',
        color: TH.dim,
        plain: true,
        bake: true,
      });
    }
  }
  // A row of the catalogue: its card with the rarity stripe, picture, name, second line and
  // chips on the right (price or state, arm, key), and the « Conseil » tag when featured.
  function rowBody(r, x, y, w, h, on) {
    const rar = API.rarity(r.item),
      ch = chipOf(r),
      c = KZ.ctx;
    const res = TH.row(x, y, w, h, { id: 'row:' + keyOf(r), sel: on, chevron: false, disabled: false });
    const f = { y: TH.face.y, h: TH.face.h };
    c.save();
    c.fillStyle = r.status === 'equipped' ? TH.c1 : rar.col;
    c.fillRect(x + 4, f.y + 8, 4, f.h - 16);
    c.restore();
    const ic = h - 18;
    drawItemIcon(r, x + 14 + ic / 2, f.y + f.h / 2, Math.min(ic, r.featured ? 70 : 44));
    const tx = x + 22 + Math.min(ic, r.featured ? 70 : 44);
    let right = x + w - 12;
    if (ch.lock) {
      TH.lock(right - 12, f.y + f.h / 2, 18, RC.offText);
      right -= 30;
    } else
      right -=
        TH.chip(ch.s, right, f.y + f.h / 2 - 14, {
          size: 18,
          h: 28,
          align: 'right',
          col: ch.col,
          solid: ch.solid !== false && ch.solid !== undefined ? ch.solid : true,
        }) + 8;
    if (r.second)
      right -=
        TH.chip('Bras ' + r.second, right, f.y + f.h / 2 - 14, { size: 18, h: 28, align: 'right', col: TH.b2 }) + 6;
    if (r.slot)
      right -=
        TH.chip('Touche ' + r.slot, right, f.y + f.h / 2 - 14, { size: 18, h: 28, align: 'right', col: TH.b2 }) + 6;
    const room = right - tx;
    TH.txt(TH.fit(r.item.name, room, 22), tx, f.y + f.h * (r.featured ? 0.34 : 0.38), {
      size: 22,
      base: 'middle',
      color: r.status === 'locked' ? RC.offText : TH.cream,
      plain: true,
      bake: true,
    });
    let sub = subOf(r);
    // A line too long loses its last clause (never at a decimal comma, which has no space after it).
    while (sub && TH.tw(sub, 18) > room && / · |, | \+ /.test(sub))
      sub = sub.slice(0, Math.max(sub.lastIndexOf(' · '), sub.lastIndexOf(', '), sub.lastIndexOf(' + '))).trim();
    TH.txt(TH.fit(sub, room, 18), tx, f.y + f.h * (r.featured ? 0.62 : 0.72), {
      size: 18,
      base: 'middle',
      color: TH.dim,
      plain: true,
      bake: true,
    });
    if (r.featured) TH.ribbon('Conseil', x + w - 70, y + 6, { size: 18 });
    return res;
  }
  // Everything that changes the pixels of a row at rest.
  const rowKey = (r, w, h, on) =>
    [
      'row',
      keyOf(r),
      r.status,
      on ? 1 : 0,
      r.featured ? 1 : 0,
      w + 'x' + h,
      r.item.name,
      r.item.price,
      subOf(r),
      r.second || '',
      r.slot || '',
      picture(icon(r)) ? 1 : 0,
      TH.styleName,
    ].join('|');
  const c2 = (fn2) => {
    KZ.ctx.save();
    try {
      fn2();
    } finally {
      KZ.ctx.restore();
    }
  };
  const isBoss = () => {
    const l = UI.roundsOf ? UI.roundsOf(G.planetIdx || 0) : [4];
    return (G.round || 0) === l[l.length - 1];
  };
  const GLYPH = { weapon: '⁍', arm2: '✚', rocket: '➤', hull: '⛉', equip: '✦', atelier: '⚙' };
  // The rail's sticker: the picture of what the slot holds, or its glyph when it holds nothing.
  function slotIcon(id) {
    const L = G.load || {};
    const name =
      id === 'weapon'
        ? 'g/' + L.weapon
        : id === 'hull'
          ? (byId(KZ.HULLS, L.hull) || {}).sprite
          : id === 'rocket' && L.rocket && L.rocket !== 'none'
            ? 'e/' + L.rocket
            : id === 'arm2' && L.mount2 && L.w2
              ? 'g/' + L.w2
              : null;
    const im = picture(name);
    if (!im) return slotGlyph(id);
    const ar = (im.width || 1) / (im.height || 1);
    return Object.assign((g, cx, cy, s) => KZ.sprite(name, cx, cy, s * Math.min(1.3, ar)), { key: 'pic:' + name });
  }
  // (key: the tile that shows it is baked with it)
  function slotGlyph(id) {
    return Object.assign(
      (g, cx, cy, s) => {
        g.save();
        g.font = TH.font(Math.round(s * 0.7));
        g.textAlign = 'center';
        g.textBaseline = 'middle';
        g.fillStyle = TH.cream;
        g.fillText(GLYPH[id] || '•', cx, cy + 1);
        g.restore();
      },
      { key: 'glyph:' + id },
    );
  }
  // Item pictures: guns g/<id>, hulls and reactors their sprite, rockets and equipment
  // e/<id>, reload levels e/reload, workshop parts ap/<id>, arm rows from the arms module. A picture the page has
  // not loaded (reactors are not preloaded) is fetched once and shows from the next frame;
  // until then, and for an item without art, a lettered sticker stands in.
  function icon(row) {
    const it = row.item || {};
    switch (row.kind) {
      case 'weapon':
        return 'g/' + it.id;
      case 'hull':
      case 'reactor':
        return it.sprite || null;
      case 'rocket':
        return 'e/' + it.id;
      case 'reload':
        return 'e/reload';
      case 'equip':
        return it.noArt || it.noart ? null : 'e/' + it.id;
      case 'attach':
        return it.id ? 'ap/' + it.id : null;
      case 'mount2':
      case 'mount3':
      case 'armmod': {
        const A = arms();
        return A && fn(A.armIcon) ? A.armIcon(row) || null : null;
      }
      default:
        return null;
    }
  }
  const asked = new Set();
  function picture(name) {
    if (!name) return null;
    const im = KZ.img && KZ.img[name];
    if (im) return im;
    if (!asked.has(name) && fn(KZ.loadAssets)) {
      asked.add(name);
      Promise.resolve(KZ.loadAssets([name])).catch(() => {});
    }
    return null;
  }
  // The picture as a sticker s high; a wide picture may spread up to maxW.
  function pictureSticker(name, im, x, y, s, maxW) {
    const ar = (im.width || 1) / (im.height || 1);
    TH.sticker('pic:' + name, x, y, Math.round(s * clamp(ar, 1, maxW / s)), { sprite: name });
  }
  function drawItemIcon(r, x, y, s, maxW = s) {
    const name = icon(r),
      im = picture(name);
    if (im) {
      pictureSticker(name, im, x, y, s, maxW);
      return;
    }
    TH.sticker('it:' + r.kind + ':' + r.item.id, x, y, s * 0.9, {
      draw: (g, cx, cy, ss, col) => {
        g.fillStyle = col || API.rarity(r.item).col;
        TH.rrect(g, cx - ss / 2, cy - ss / 2, ss, ss, ss * 0.25);
        g.fill();
        if (!col) {
          g.fillStyle = RC.ink;
          g.font = TH.font(Math.round(ss * 0.55));
          g.textAlign = 'center';
          g.textBaseline = 'middle';
          g.fillText(r.item.name.slice(0, 1), cx, cy + 1);
        }
      },
    });
  }
  function drawCard(row, x, y, w, h, tt) {
    const ph = h - 8,
      ink = TH.paperTxt,
      dim = TH.paperDim;
    if (!row || row.group) {
      TH.paper(x, y, w, h, { mark: 'ring' });
      if (!row) {
        TH.txt('Rien ici', x + 20, y + 40, { size: 26, color: ink, stroke: false, plain: true });
        TH.para('Aucun objet dans cet emplacement pour le moment.', x + 20, y + 70, w - 40, {
          size: 18,
          color: dim,
          plain: true,
          stroke: false,
        });
        return;
      }
      const txt =
        row.group === 'done'
          ? 'Tu les as déjà : ils restent actifs. Touche la ligne pour les voir.'
          : 'Ces objets se débloquent plus tard, ou ne sont pas disponibles dans ce mode.';
      TH.txt(row.label, x + 20, y + 40, { size: 26, color: ink, stroke: false, plain: true });
      const hh = TH.para(txt, x + 20, y + 70, w - 40, { size: 18, color: dim, stroke: false });
      row.items.slice(0, 6).forEach((r, i) =>
        TH.txt('· ' + r.item.name, x + 24, y + 90 + hh + i * 24, {
          size: 18,
          color: ink,
          stroke: false,
          plain: true,
        }),
      );
      return;
    }
    const ck = keyOf(row) + '|' + scr.stampKey;
    if (!scr.card || scr.card.k !== ck) scr.card = { k: ck, d: UI.cardData(row) };
    const d = scr.card.d,
      P = UI.primary(row),
      T = cardText(row, w);
    // bottom-up: button, reason, then sentence, bars and preview share the rest
    const bh = tt,
      by = y + ph - 14 - bh;
    const sec = UI.shopSecondary(row),
      sy = sec.length ? by - 8 - tt : by;
    const reasonY = P.reason ? by - 30 : sy;
    const descH = T.lines.length * Math.round(T.size * 1.25),
      room = reasonY - 14 - (y + 80) - descH - 4,
      barH = 26;
    let nb = d.bars.length,
      pvH = clamp(room - nb * barH, 0, 112);
    if (pvH < 56 && nb > 3) {
      nb = 3;
      pvH = clamp(room - nb * barH, 0, 112);
    }
    if (pvH < 56) pvH = 0;
    while (nb > 0 && nb * barH > room - pvH) nb--;
    const L = {
      d,
      P,
      T,
      nb,
      pvH,
      reasonY,
      barH,
      h,
      live: pvH >= 56 && fn(KZ.preview) && (row.kind === 'weapon' || row.kind === 'rocket'),
    };
    // The card at rest is one image; the live preview, its Dps chip and the buttons go over it.
    const key = [
      'card',
      ck,
      w + 'x' + h,
      tt,
      sec.length,
      P.reason || '',
      L.live ? 1 : 0,
      picture(icon(row)) ? 1 : 0,
      TH.styleName,
    ].join('|');
    TH.group(key, x, y, w, h, () => cardStill(row, x, y, w, L), 2);
    const pvY = y + 80;
    if (TH.dry) scr.pv = L.live ? [row.kind, row.item.id, w - 36, pvH - 4] : null;
    if (pvH >= 56) {
      if (L.live && !TH.dry) {
        try {
          c2(() => {
            const cc = KZ.ctx;
            cc.beginPath();
            cc.rect(x + 18, pvY + 2, w - 36, pvH - 4);
            cc.clip();
            KZ.preview(row.kind, row.item.id, x + 18, pvY + 2, w - 36, pvH - 4);
          });
        } catch (e) {
          /* the picture stays */
        }
      }
      if (d.dps) {
        const delta = d.dpsBase && !row.equipped ? d.dps - d.dpsBase : 0;
        TH.chip('Dps ' + d.dps + (delta ? (delta > 0 ? '  ▲' : '  ▼') + Math.abs(delta) : ''), x + w - 24, pvY + 8, {
          size: 18,
          h: 28,
          align: 'right',
          col: delta > 0 ? TH.good : delta < 0 ? TH.bad : RC.vivid,
        });
      }
    }
    if (sec.length) {
      const sw = (w - 32 - 8 * (sec.length - 1)) / sec.length;
      sec.forEach((b, i) => {
        if (
          TH.btn(b.label, x + 16 + i * (sw + 8), sy, sw, tt, {
            kind: b.on ? 'go' : 'alt',
            size: 18,
            minSize: 18,
            id: 'shop:sec:' + b.label,
          })
        ) {
          TH.sfx('click');
          b.act();
          scr.data = null;
        }
      });
    }
    // the ONE big button
    const label = P.label.replace(' ✔', '');
    const bsz = clamp(Math.floor((w * 24) / (TH.tw(label, 24) + 60)), 18, 26);
    if (UI.buyGlow > 0 && TH.fx()) {
      const gi = TH.glow(TH.am, 80);
      c2(() => {
        KZ.ctx.globalAlpha *= UI.buyGlow;
        KZ.ctx.drawImage(gi, x + w / 2 - 120, by + bh / 2 - 60, 240, 120);
      });
    }
    scr.buy = { x: x + 16, y: by, w: w - 32, h: bh };
    const hit = TH.btn(label, x + 16, by, w - 32, bh, {
      kind: P.kind,
      disabled: P.disabled && !P.reason && !P.short,
      sub: P.sub,
      size: bsz,
      shake: UI.shopShake || 0,
      id: 'shop:buy',
      icon: P.label.includes('✔') ? (g, cx, cy, s) => TH.s4.check(cx, cy, s * 0.6) : undefined,
    });
    if (hit || (scr.focus === 'list' && TH.hit('enter') && !row.group)) UI.press(row);
  }
  // What the card shows at rest: the paper, name, chips, lock reason, the preview's recess
  // (or the item's picture), the comparison bars and the sentence.
  function cardStill(row, x, y, w, L) {
    const { d, P, T, nb, pvH, barH } = L,
      ink = TH.paperTxt,
      dim = TH.paperDim;
    TH.paper(x, y, w, L.h, { mark: 'ring' });
    TH.txt(T.name, x + 20, y + 36, { size: T.nsz, color: ink, stroke: false, plain: true });
    let chx = x + 20;
    chx += TH.chip(d.rar.name, chx, y + 48, { size: 18, h: 28, col: d.rar.col }) + 6;
    if (d.role) chx += TH.chip(d.role.name, chx, y + 48, { size: 18, h: 28, col: d.role.col }) + 6;
    else if (d.tag) TH.chip(TH.fit(d.tag, x + w - 20 - chx - 24, 18), chx, y + 48, { size: 18, h: 28, col: TH.b2 });
    if (P.reason) {
      TH.lock(x + 30, L.reasonY + 12, 16, TH.paperInk);
      TH.txt(TH.fit(P.reason, w - 70, 18), x + 46, L.reasonY + 14, {
        size: 18,
        base: 'middle',
        color: '#b0283a',
        stroke: false,
        plain: true,
      });
    }
    let cy = y + 80;
    if (pvH >= 56) {
      TH.well(x + 16, cy, w - 32, pvH, { r: 10 });
      if (!L.live) drawItemIcon(row, x + w / 2, cy + pvH / 2, Math.min(pvH - 16, 90), w - 80);
      cy += pvH + 8;
    }
    for (let i = 0; i < nb; i++) {
      const b = d.bars[i],
        by2 = cy + i * barH;
      const bx = x + 100,
        bw = Math.max(60, w - 100 - 150);
      TH.txt(SHORT[b[0]] || b[0], x + 20, by2 + 9, {
        size: 18,
        base: 'middle',
        color: dim,
        stroke: false,
        plain: true,
        bake: true,
      });
      TH.bar(bx, by2 + 2, bw, 14, b[1], null, { col: d.rar.col === '#b9b2a6' ? TH.b2 : d.rar.col, tick: b.tick });
      if (b[4]) starsAt(bx + bw + 10, by2 + 9, Math.round(b[3]));
      else
        TH.txt(TH.fit(b[2], 72, 18), bx + bw + 10, by2 + 9, {
          size: 18,
          base: 'middle',
          color: ink,
          stroke: false,
          plain: true,
          bake: true,
        });
      if (b.delta)
        TH.txt((b.up ? '▲' : '▼') + b.delta, x + w - 18, by2 + 9, {
          size: 18,
          base: 'middle',
          align: 'right',
          color: b.up ? '#1f8a4c' : '#b0283a',
          stroke: false,
          plain: true,
          bake: true,
        });
    }
    cy += nb * barH + 4;
    T.lines.forEach((l, i) =>
      TH.txt(l, x + 20, cy + T.size + i * Math.round(T.size * 1.25), {
        size: T.size,
        color: ink,
        stroke: false,
        plain: true,
      }),
    );
  }
  // The card's text layout for a row: the name's size (26 down to 20, then ellipsised) and
  // the sentence's size and lines (never cut). Measured once per text and card width; the
  // warm-up measures the rows of a list ahead.
  const layouts = new Map();
  function cardText(row, w) {
    const name = row.item.name,
      desc = row.item.desc || '',
      k = name + '|' + desc + '|' + w;
    let L = layouts.get(k);
    if (L) return L;
    let nsz = 26;
    while (nsz > 20 && TH.tw(name, nsz) > w - 40) nsz--;
    let size = 18,
      lines = null;
    for (const [sz, max] of [
      [20, 3],
      [19, 3],
      [18, 4],
      [18, 5],
    ]) {
      const l = TH.wrap(desc, w - 40, sz);
      if (l.length <= max) {
        size = sz;
        lines = l;
        break;
      }
    }
    L = { nsz, name: TH.fit(name, w - 40, nsz), size, lines: lines || TH.wrap(desc, w - 40, 18) };
    if (layouts.size > 400) layouts.clear();
    layouts.set(k, L);
    return L;
  }
  const SHORT = {
    'DÉGÂTS / TIR': 'Dégâts',
    CADENCE: 'Cadence',
    PORTÉE: 'Portée',
    PERFORATION: 'Perfo',
    ZONE: 'Zone',
    RECHARGEMENT: 'Recharge',
    GUIDAGE: 'Guidage',
    RAYON: 'Rayon',
    COQUE: 'Coque',
    ENCAISSE: 'Encaisse',
    VITESSE: 'Vitesse',
    TAILLE: 'Taille',
    'PAR MINUTE': 'Par min.',
  };
  // A rating out of five, drawn as small stars.
  function starsAt(x, y, n) {
    const c = KZ.ctx;
    c.save();
    for (let i = 0; i < 5; i++) {
      const cx = x + 5 + i * 11;
      c.beginPath();
      for (let k = 0; k < 10; k++) {
        const a = -Math.PI / 2 + (k * Math.PI) / 5,
          r = k % 2 ? 2.2 : 5.2;
        c.lineTo(cx + Math.cos(a) * r, y + Math.sin(a) * r);
      }
      c.closePath();
      c.fillStyle = i < n ? TH.am : TH.rgba(TH.paperInk, 0.18);
      c.fill();
    }
    c.restore();
  }
  // The purchase toast, then its ghost fading out over 0.24 s once the offer ends.
  const toastGhost = { u: null, t: 0 };
  const xpDoor = () => !!(KZ.xp && fn(KZ.xp.active) && KZ.xp.active() && KZ.xpUi && fn(KZ.xpUi.open));
  function band(x, y, w, h) {
    if (w < 80) return;
    const live = UI.undoOpen() ? UI.undo : null;
    if (live) {
      toastGhost.u = live;
      toastGhost.t = TH.time();
    }
    const fade = live ? 1 : toastGhost.u ? 1 - (TH.time() - toastGhost.t) / 0.24 : 0;
    if (!live && fade <= 0) toastGhost.u = null;
    const u = live || (fade > 0 ? toastGhost.u : null);
    if (u) {
      KZ.ctx.save();
      KZ.ctx.globalAlpha *= clamp(fade, 0, 1);
      try {
        purchaseToast(u, !!live, x, y, w, h);
      } finally {
        KZ.ctx.restore();
      }
      return;
    }
    bandLine(x, y, w, h);
  }
  function purchaseToast(u, live, x, y, w, h) {
    TH.surface(x, y, w, h, { kind: 'card', col: RC.hud, edge: TH.am });
    const f = { y: TH.face.y, h: TH.face.h },
      bw = 120;
    TH.txt(TH.fit(u.name, w - bw - 30, 20), x + 14, f.y + f.h * 0.36, {
      size: 20,
      base: 'middle',
      plain: true,
      bake: true,
    });
    TH.txt('acheté · −' + money(u.cost) + ' $', x + 14, f.y + f.h * 0.72, {
      size: 18,
      base: 'middle',
      color: TH.am2,
      plain: true,
      bake: true,
    });
    KZ.ctx.fillStyle = TH.good;
    KZ.ctx.fillRect(x + 12, f.y + f.h - 5, (w - bw - 30) * clamp(u.t / 6, 0, 1), 3); // the 6 s running out
    if (
      TH.btn('ANNULER', x + w - bw, y, bw, h, {
        kind: 'danger',
        size: 18,
        minSize: 18,
        id: 'shop:undo',
        disabled: !live,
      }) &&
      live
    )
      UI.undoBuy();
  }
  function bandLine(x, y, w, h) {
    const note = UI.shopNote ? UI.shopNote.text : null,
      msg = G.shopMsg;
    let s = null,
      col = TH.cream;
    if (note) {
      s = note;
      col = TH.good;
    } else if (msg) {
      s = msg;
      col = TH.red2;
    } else if (fn(KZ.pressure)) {
      const pr = KZ.pressure();
      if (pr && pr.tier > 0) {
        s = 'Menace ×' + dec(pr.dmg) + ' dégâts · ×' + dec(pr.hp) + ' PV';
        col = pr.tier >= 4 ? TH.red2 : TH.am2;
      }
    }
    if (s)
      TH.txt(TH.fit(s, w - 20, 18), x + 10, y + h / 2 - 4, {
        size: 18,
        base: 'middle',
        color: col,
        plain: true,
        bake: true,
      });
  }

  const textW = (s, size = 18) => TH.tw(s, size);
  const wrap = (s, w, size = 18) => TH.wrap(s, w, size);
  Object.assign(UI.shopApi, { icon, textW, wrap });
})();
