// options, part 2 of 2: the OPTIONS window — the title plate with its gear and the close
// cross, the column of five tabs, the recess holding the active tab's controls, key hints,
// the wipe confirmation; mouse, touch, keyboard and pad (one focus index over the tab column
// and the controls). Over the title the window draws on the title's frozen picture; over the
// pause, the pause is drawn behind it with its input muted, the window a smaller sheet laid
// on it so that the pause stays in sight.
//
// Publishes: KZ.optionsDraw() (one frame of the window; closes it on Échap, the cross or the
// back action). Wraps, at ready (the screen layer and the HUD load later): KZ.ui.drawTitle and
// KZ.ui.drawPause (while the window is open: the screen behind, then the window; null).
(function () {
  'use strict';
  const KZ = window.KZ;
  const U = KZ.optionsUI;
  const TH = () => KZ.TH;
  const fn = (f) => typeof f === 'function';
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const HEIGHT = { slider: 74, toggle: 62, choice: 78, action: 74 };
  let lastTab = 0,
    tabT = 0,
    tabDir = 1;

  function icon(name) {
    return KZ.titleIcons ? KZ.titleIcons.of(name, {}) : undefined;
  }
  function rowHeight(c, w) {
    if (c.kind !== 'action') return HEIGHT[c.kind];
    return TH().tw(U.line(c), 18) > w - 290 ? 96 : 74;
  }
  // A choice: label and line on the left, segmented buttons 116 × 62 on the right.
  function drawChoice(c, x, y, w, h, focus) {
    const T = TH();
    T.surface(x, y, w, h, { kind: 'card' });
    const f = T.face,
      n = c.values.length,
      bw = 116,
      bx = x + w - n * (bw + 6) - 10;
    T.txt(T.fit(c.label, bx - x - 24, 22), x + 16, f.y + f.h * 0.38, { size: 22, base: 'middle' });
    T.txt(T.fit(U.line(c), bx - x - 24, 18), x + 16, f.y + f.h * 0.74, {
      size: 18,
      base: 'middle',
      color: T.dim,
      plain: true,
    });
    const cur = KZ.opts.get(c.key);
    c.values.forEach(([v, label], i) => {
      const on = cur === v;
      if (
        T.btn(label, bx + i * (bw + 6), y + (h - 62) / 2 - 2, bw, 62, {
          id: 'oc-' + c.key + i,
          kind: on ? 'go' : 'alt',
          size: 20,
        }) &&
        !on
      ) {
        U.set(c, v);
        T.sfx('click');
      }
    });
    if (focus) {
      T.focus(x, y, w, h, 14);
      if (T.anyHit('arrowleft', 'q', 'a')) U.choose(c, -1);
      if (T.anyHit('arrowright', 'd')) U.choose(c, 1);
    }
  }
  function drawAction(c, x, y, w, h, focus) {
    const T = TH();
    T.surface(x, y, w, h, { kind: 'card' });
    const f = T.face,
      bw = Math.min(230, T.tw(c.button, 24) + 60),
      bx = x + w - bw - 12;
    T.txt(T.fit(c.label, bx - x - 24, 22), x + 16, f.y + 24, { size: 22, base: 'middle' });
    T.wrap(U.line(c), bx - x - 28, 18)
      .slice(0, 2)
      .forEach((ln, i) =>
        T.txt(ln, x + 16, f.y + 50 + i * 22, { size: 18, base: 'middle', color: T.dim, plain: true }),
      );
    const hit = T.btn(c.button, bx, y + (h - 62) / 2 - 2, bw, 62, {
      id: 'oa-' + c.id,
      kind: c.danger ? 'danger' : 'alt',
      size: 22,
    });
    if (focus) T.focus(x, y, w, h, 14);
    return hit || (focus && T.hit('enter'));
  }

  KZ.optionsDraw = function () {
    const T = TH(),
      W = KZ.W || 960;
    if (KZ.report && fn(KZ.report.isOpen) && KZ.report.isOpen() && fn(KZ.report.draw)) {
      KZ.report.draw();
      return;
    }
    // Over the pause the window is a sheet laid on it, a little smaller and lower, so that
    // the pause's plate and edges stay in sight behind it.
    const overPause = U.from === 'pause';
    const w = Math.min(1100, W - 28) - (overPause ? 48 : 0),
      h = overPause ? 458 : 482,
      top = overPause ? 68 : 38;
    const p = T.screen('options', {
      w,
      h,
      veil: overPause ? 0.45 : 0.62,
      y: top,
      title: 'Options',
      icon: icon('options'),
      noEsc: true,
    });
    const c = KZ.ctx;
    c.save();
    c.translate(0, p.y - top);
    const blocked = U.confirm;
    const wasBlocked = T.blocked;
    if (blocked) T.blocked = true;
    const tabs = U.TABS;
    const tx = p.x + 24,
      ty = top + 44,
      pitch = overPause ? 66 : 70; // the shorter sheet keeps its key hints inside

    // keys: Tab (Maj+Tab backwards) cycles the tabs from anywhere; the focus goes back to the
    // tab column
    const controls = U.controls(U.tab);
    let focus = clamp(U.focus | 0, 0, controls.length);
    let tab = U.tab;
    if (!T.blocked) {
      if (T.hit('tab')) {
        // Maj+Tab goes back; the page keeps the key, so the focus never leaves the window
        const back = (fn(KZ.hit) && KZ.hit('shift+tab')) || (fn(KZ.key) && KZ.key('shift'));
        tab = (tab + (back ? tabs.length - 1 : 1)) % tabs.length;
        focus = 0;
      }
      const n = controls.length + 1;
      if (T.anyHit('arrowdown', 's')) focus = (focus + 1) % n;
      if (T.anyHit('arrowup', 'z', 'w')) focus = (focus + n - 1) % n;
      if (focus === 0) {
        if (T.anyHit('arrowright', 'd')) tab = (tab + 1) % tabs.length;
        if (T.anyHit('arrowleft', 'q', 'a')) tab = (tab + tabs.length - 1) % tabs.length;
      }
      if (focus !== (U.focus | 0)) T.tick();
    }
    // the tab column
    tabs.forEach((tb, i) => {
      const on = i === tab,
        by = ty + i * pitch;
      if (
        T.btn(tb.name, tx, by, 212, 62, {
          id: 'ot-' + i,
          kind: on ? 'ghost' : 'alt',
          icon: icon(tb.icon),
          size: 20,
          sel: on,
        }) &&
        !on
      ) {
        tab = i;
        focus = 0;
      }
      if (on) {
        const f = T.face;
        T.paper(f.x, f.y, f.w, f.h, {});
        T.drawIcon(icon(tb.icon), f.x + 30, f.y + f.h / 2, 26);
        T.txt(tb.name, f.x + 56, f.y + f.h / 2 + 1, { size: 20, base: 'middle', color: T.paperTxt, stroke: false });
      }
      if (on && focus === 0 && T.kb()) T.focus(tx, by, 212, 62, 14);
    });
    if (tab !== U.tab) {
      tabDir = tab > U.tab ? 1 : -1;
      U.tab = tab;
      T.sfx('click');
    }
    if (tab !== lastTab) {
      lastTab = tab;
      tabT = T.time();
    }
    U.focus = focus;
    const hy = ty + tabs.length * pitch + 6;
    T.hints([['ÉCHAP', 'retour']], tx, hy + 16, { size: 14 });
    T.hints(
      [
        ['↑ ↓', 'choisir'],
        ['◀ ▶', 'régler'],
      ],
      tx,
      hy + 52,
      { size: 14 },
    );
    // the recess with the tab's controls, sliding in from the side of the new tab
    const rx = tx + 212 + 18,
      rw = p.x + p.w - 24 - rx,
      ry = ty - 6,
      rh = top + h - 8 - 18 - ry;
    T.well(rx, ry, rw, rh, { r: 16 });
    const k = clamp((T.time() - tabT) / 0.25, 0, 1),
      slide = (1 - k * (2 - k)) * 40 * tabDir;
    c.save();
    T.rrect(c, rx, ry, rw, rh, 16);
    c.clip();
    c.translate(0, slide);
    let y = ry + 10;
    const list = U.controls(U.tab);
    const cx = rx + 10,
      cw = rw - 20;
    // Rows that would overflow the recess give up their gaps, then toggles lose height.
    const heights = list.map((ct) => rowHeight(ct, cw));
    const room = rh - 20,
      need = heights.reduce((a, b) => a + b, 0);
    let gap = 7;
    if (need + gap * (list.length - 1) > room) {
      gap = 4;
      const over = need + gap * (list.length - 1) - room,
        toggles = list.filter((ct) => ct.kind === 'toggle').length;
      const cut = toggles ? Math.min(12, Math.ceil(over / toggles)) : 0;
      list.forEach((ct, i) => {
        if (ct.kind === 'toggle') heights[i] -= cut;
      });
    }
    list.forEach((ct, i) => {
      const f = T.kb() && focus === i + 1;
      const hgt = heights[i];
      if (ct.kind === 'slider') {
        const v = U.value(ct);
        const nv = T.slider('os-' + ct.key, ct.label, cx, y, cw, v, ct.min, ct.max, ct.step, ct.show(v), {
          focus: focus === i + 1,
        });
        if (nv !== null) U.set(ct, nv);
        if (!f && focus === i + 1) T.focus(cx, y, cw, hgt, 14, { alpha: 0 });
      } else if (ct.kind === 'toggle') {
        if (T.toggle('og-' + ct.key, ct.label, U.line(ct), cx, y, cw, hgt, U.value(ct), {})) U.toggle(ct);
        if (f) T.focus(cx, y, cw, hgt, 14);
        if (focus === i + 1 && !T.blocked && T.hit('enter')) {
          U.toggle(ct);
          T.sfx('click');
        }
      } else if (ct.kind === 'choice') drawChoice(ct, cx, y, cw, hgt, focus === i + 1);
      else if (ct.kind === 'action' && drawAction(ct, cx, y, cw, hgt, focus === i + 1)) {
        T.sfx('click');
        U.act(ct);
      }
      y += hgt + gap;
    });
    c.restore();
    // the transient message
    if (U.msgT > 0) {
      U.msgT -= T.dt || 1 / 60;
      T.chip(U.msg, rx + rw / 2, top + h - 8 - 52, { size: 18, h: 32, align: 'center', col: T.relief.col.lime });
    }
    T.blocked = wasBlocked;
    const close = !blocked && (T.cross(p.x + p.w - 8, top + 6) || T.hit('escape'));
    p.end();
    c.restore();
    if (U.confirm) {
      const r =
        KZ.ui && fn(KZ.ui.confirm)
          ? KZ.ui.confirm(
              'EFFACER TOUTE LA PROGRESSION ?',
              [
                'Succès, bestiaire, boss battus et déblocages disparaissent.',
                'La partie en cours et les options sont gardées.',
              ],
              'OUI, EFFACER',
              'NON, GARDER',
              { destructive: true },
            )
          : 'no';
      if (r === 'yes') U.wipe();
      else if (r === 'no') U.confirm = false;
      return;
    }
    if (close) U.close();
  };

  // Over the title: the frozen title behind the window; over the pause: the pause behind it.
  KZ.wrap(
    'ui.drawTitle',
    'options',
    (inner) =>
      function (hasSave) {
        if (!U.open) return inner.call(this, hasSave);
        const TM = KZ.titleMenu;
        if (TM && fn(TM.behind)) TM.behind('options', () => inner.call(this, hasSave));
        else inner.call(this, hasSave);
        KZ.optionsDraw();
        return null;
      },
    'ready',
  );
  KZ.wrap(
    'ui.drawPause',
    'options',
    (inner) =>
      function (...a) {
        if (!U.open) return inner.apply(this, a);
        const TM = KZ.titleMenu;
        if (TM && fn(TM.muted)) TM.muted(() => inner.apply(this, a));
        KZ.optionsDraw();
        return null;
      },
    'ready',
  );
  KZ.ui = KZ.ui || {};
  KZ.ui.pauseOwnsOptions = true;
})();
