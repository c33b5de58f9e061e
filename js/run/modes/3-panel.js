// modes, part 3 of 4: the MODES panel, reached from the title's « Modes » door (offline only):
// three tabs — the daily's contract on paper, the rush's kit cards with the Lieutenant option
// (only when a playable world has one) and the best times, the gallery's grid of every boss
// with its state (open, not beaten yet, still to come) and the gun chosen — and the page
// parameters that start a mode once the title is up (mode, date, kit, lt, boss, weapon, god),
// each bad value named in a console warning.
//
// Publishes on KZ.modes: ui (open, tab, kit, lt, sel, gun), openPanel(tab), closePanel(),
// drawPanel(), launch(), fromParams(params). Adds the title door `modes` to KZ.titleExtras.
// Wraps (ready): KZ.ui.drawTitle (while the panel is open: the frozen title behind it, then
// the panel; null), KZ.tools.start (the page parameters, after the title is up).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const M = KZ.modes;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const money = (n) => (fn(KZ.fmt) ? KZ.fmt(n) : String(Math.round(n)));
  const online = () => !!(KZ.net && KZ.net.role && KZ.net.role !== 'off');
  const icon = (name) => (KZ.titleIcons ? KZ.titleIcons.of(name, {}) : undefined);
  const gunName = (id) => ((KZ.WEAPONS || []).find((g) => g.id === id) || { name: id }).name;
  const nameIn = (table, id) => ((table || []).find((x) => x && x.id === id) || { name: id }).name;
  const dec1 = (t) => {
    const s = Math.max(0, Number(t) || 0);
    return `${Math.floor(s / 60)}:${(s % 60).toFixed(1).padStart(4, '0').replace('.', ',')}`;
  };
  const TABS = ['Défi du jour', 'Enchaînement', 'Galerie'];

  const U = (M.ui = { open: false, tab: 0, kit: 0, lt: false, sel: 0, gun: 0, t0: 0 });
  M.openPanel = function (tab = 0) {
    U.open = true;
    U.tab = clamp(tab | 0, 0, TABS.length - 1);
    U.t0 = TH.time();
    const open = M.galleryBosses().findIndex((b) => b.open);
    U.sel = open >= 0 ? open : 0;
  };
  M.closePanel = function () {
    U.open = false;
    TH.sfx('click');
  };
  const guns = () => (KZ.WEAPONS || []).filter((g) => g && g.id);

  /** Starts the mode of the open tab with the panel's choices; false when it cannot. */
  M.launch = function () {
    try {
      if (U.tab === 0) M.start('daily', {});
      else if (U.tab === 1) M.start('rush', { kit: U.kit, lt: U.lt });
      else {
        const b = M.galleryBosses()[U.sel];
        if (!b || !b.open) return false;
        M.start('gallery', { id: b.id, weapon: (guns()[U.gun] || {}).id });
      }
    } catch (e) {
      console.warn('modes: ' + e.message);
      if (fn(TH.toast)) TH.toast(e.message, { kind: 'bad' });
      return false;
    }
    U.open = false;
    return true;
  };

  // ---------------------------------------------------------------- the tabs
  function daily(x, y, w, h) {
    const key = KZ.dayKey(),
      p = KZ.dailyParams(key);
    const rec = M.records().daily;
    const today = rec && rec.key === key ? rec : { ranked: false, best: 0, tries: 0 };
    // the contract on paper
    const pw = Math.round(w * 0.58);
    const c = KZ.ctx;
    c.save();
    c.translate(x + pw / 2, y + h / 2);
    c.rotate(-0.012);
    TH.paper(-pw / 2, -h / 2, pw, h, { mark: 'ring', corner: true });
    const ink = { color: TH.paperTxt, stroke: false, plain: true, base: 'middle' };
    const lx = -pw / 2 + 26,
      rx = pw / 2 - 26;
    TH.txt('Contrat du ' + KZ.dayLabel(key), lx, -h / 2 + 34, Object.assign({}, ink, { size: 26, plain: false }));
    const world = (KZ.PLANETS || [])[p.start];
    TH.txt(world ? TH.s4.sc(world.name) : '', rx, -h / 2 + 34, Object.assign({}, ink, { size: 20, align: 'right' }));
    let yy = -h / 2 + 80;
    for (const id of p.mods) {
      const m = KZ.MODS[id];
      TH.txt(m.name, lx, yy, Object.assign({}, ink, { size: 21 }));
      TH.txt('×' + String(m.mul).replace('.', ','), rx, yy, Object.assign({}, ink, { size: 19, align: 'right' }));
      TH.txt(TH.fit(m.desc, pw - 52, 17), lx, yy + 24, Object.assign({}, ink, { size: 17, color: TH.paperDim }));
      yy += 62;
    }
    const rows = [
      ['Budget', money(p.budget) + ' $'],
      ['Arme imposée', gunName(p.weapon)],
      ['Score', '×' + String(p.mul).replace('.', ',')],
    ];
    rows.forEach(([k, v], i) => {
      TH.txt(k, lx, yy + 8 + i * 30, Object.assign({}, ink, { size: 19, color: TH.paperDim }));
      TH.txt(TH.fit(v, pw * 0.55, 20), rx, yy + 8 + i * 30, Object.assign({}, ink, { size: 20, align: 'right' }));
    });
    c.restore();
    // the attempt
    const sx = x + pw + 20,
      sw = w - pw - 20;
    TH.s4.card(sx, y, sw, 86, {
      id: 'md:rank',
      title: today.ranked ? 'Classée : jouée' : 'Tentative classée',
      line: today.ranked
        ? 'Les essais suivants : entraînement'
        : G.coop
          ? 'En coop : entraînement'
          : 'Une seule par jour',
      chip: today.ranked ? null : 'Nouveau',
      chipCol: TH.red,
      done: today.ranked,
    });
    TH.s4.card(sx, y + 98, sw, 86, {
      id: 'md:best',
      title: 'Meilleur du jour',
      line: today.best ? money(today.best) + ' pts · ' + today.tries + ' essai(s)' : 'Pas encore de score',
    });
    TH.well(sx, y + 196, sw, h - 196, { r: 14 });
    TH.para('Classement indisponible ici : tes scores restent sur cette machine.', sx + 16, y + 226, sw - 32, {
      size: 17,
      max: 3,
      color: TH.dim,
    });
    return today.ranked ? "S'entraîner" : 'Jouer le défi';
  }

  function kitLines(k) {
    if (k.budget) return k.line.split(' · ');
    const out = [gunName(k.gun), nameIn(KZ.HULLS, k.hull), nameIn(KZ.ROCKETS, k.rocket), 'Rechargement ' + k.reload];
    for (const g of k.gear || []) out.push(nameIn(KZ.EQUIP, g));
    if (k.arm) out.push('2e bras : ' + gunName(k.arm));
    return out;
  }
  function rush(x, y, w, h) {
    const n = M.KITS.length,
      gap = 12,
      cw = (w - gap * (n - 1)) / n,
      ch = 196;
    M.KITS.forEach((k, i) => {
      const kx = x + i * (cw + gap),
        on = U.kit === i;
      const hov = TH.hov(kx, y, cw, ch);
      TH.hoverEnter('mk' + i, hov);
      TH.surface(kx, y, cw, ch, {
        kind: 'card',
        sel: on,
        col: on ? TH.relief.col.vivid : TH.relief.col.card,
        hv: hov && !on ? 0.5 : 0,
      });
      const f = TH.face;
      TH.txt(TH.s4.sc(k.name), kx + 16, f.y + 26, { size: 24, base: 'middle' });
      kitLines(k)
        .slice(0, 6)
        .forEach((l, j) =>
          TH.txt(TH.fit(l, cw - 32, 17), kx + 16, f.y + 58 + j * 22, {
            size: 17,
            base: 'middle',
            color: on ? TH.cream : TH.dim,
            plain: true,
          }),
        );
      if (on && TH.kb()) TH.focus(kx, y, cw, ch, 14);
      if (hov && TH.clicked() && !on) {
        U.kit = i;
        TH.sfx('click');
      }
    });
    let yy = y + ch + 14;
    if (M.ltOffered()) {
      if (
        TH.toggle('md:lt', 'Avec les Lieutenants', 'Chaque monde : son Lieutenant, puis son boss', x, yy, w, 62, U.lt)
      )
        U.lt = !U.lt;
      yy += 72;
    }
    const fights = M.rushList(U.lt && M.ltOffered());
    const names = fights.map((f) => TH.s4.sc((KZ.BOSS_DEFS[f.id] || {}).name || f.id)).join(' → ');
    TH.txt(TH.fit(`${fights.length} combat(s) : ${names}`, w, 19), x, yy + 14, {
      size: 19,
      base: 'middle',
      plain: true,
    });
    const best = M.rushBest(fights.length);
    const line = best.length
      ? 'Meilleurs temps : ' + best.map((b) => dec1(b.time)).join(' · ')
      : 'Meilleurs temps : aucun pour le moment';
    TH.txt(TH.fit(line, w, 18), x, yy + 44, { size: 18, base: 'middle', color: TH.dim, plain: true });
    TH.txt('Classement indisponible ici', x, yy + 72, { size: 17, base: 'middle', color: TH.dim, plain: true });
    return "Lancer l'enchaînement";
  }

  function gallery(x, y, w, h) {
    const all = M.galleryBosses();
    const cols = w >= 1000 ? 5 : 4,
      gap = 10,
      cw = (w - gap * (cols - 1)) / cols,
      chh = 66;
    const rowsMax = Math.max(1, Math.floor((h - 62) / (chh + 6)));
    const first =
      clamp(Math.floor(U.sel / cols) - rowsMax + 1, 0, Math.max(0, Math.ceil(all.length / cols) - rowsMax)) * cols;
    all.slice(first, first + rowsMax * cols).forEach((b, k) => {
      const i = first + k,
        bx = x + (k % cols) * (cw + gap),
        by = y + Math.floor(k / cols) * (chh + 6);
      const world = (KZ.PLANETS || [])[b.w];
      const best = b.open ? M.galleryBest(b.id) : null;
      const r = TH.s4.card(bx, by, cw, chh, {
        id: 'mg:' + b.id,
        title: b.open ? b.name : TH.fit(TH.s4.sc(b.name), cw - 70, 22), // clear of the padlock
        line: b.open
          ? best
            ? 'Record ' + dec1(best)
            : (b.mini ? 'Lieutenant · ' : '') + (world ? TH.s4.sc(world.name) : '')
          : '',
        locked: !b.open,
        reason: b.known ? 'À battre en campagne' : 'Bientôt',
        sel: i === U.sel,
        focus: i === U.sel && TH.kb(),
      });
      if (r.click && i !== U.sel) {
        U.sel = i;
        TH.sfx('click');
      }
    });
    // the bosses further down (the grid follows the selection)
    const below = all.length - (first + rowsMax * cols);
    if (below > 0)
      TH.chip(`▼ ${below} de plus`, x + w, y + rowsMax * (chh + 6) - 2, {
        size: 15,
        h: 24,
        align: 'right',
        col: TH.s1,
      });
    // the gun chosen
    const gy = y + h - 62,
      list = guns();
    U.gun = clamp(U.gun, 0, Math.max(0, list.length - 1));
    TH.txt('Arme', x, gy + 28, { size: 20, base: 'middle', plain: true });
    if (TH.btn('‹', x + 80, gy, 62, 58, { id: 'mg:prev', size: 28 })) U.gun = (U.gun + list.length - 1) % list.length;
    TH.surface(x + 150, gy, 300, 58, { kind: 'card' });
    TH.txt(TH.fit((list[U.gun] || {}).name || '', 280, 20), x + 300, TH.face.y + TH.face.h / 2, {
      size: 20,
      align: 'center',
      base: 'middle',
      plain: true,
    });
    if (TH.btn('›', x + 458, gy, 62, 58, { id: 'mg:next', size: 28 })) U.gun = (U.gun + 1) % list.length;
    const b = all[U.sel];
    if (b && b.open) {
      const k = M.galleryKit(b.w);
      const kit = [nameIn(KZ.HULLS, k.hull), k.rocket ? nameIn(KZ.ROCKETS, k.rocket) : null]
        .filter(Boolean)
        .join(' · ');
      TH.txt(TH.fit('Kit du monde : ' + kit, w - 540, 17), x + 536, gy + 28, {
        size: 17,
        base: 'middle',
        color: TH.dim,
        plain: true,
      });
    }
    return { label: 'Affronter', off: !(b && b.open), n: all.length, cols };
  }

  M.drawPanel = function () {
    const W = KZ.W || 960;
    const p = TH.screen('modes', {
      w: Math.min(1100, W - 28),
      h: 486,
      y: 38,
      veil: 0.62,
      title: 'Modes',
      icon: icon('modes'),
      sub: 'Hors campagne : ta partie reste intacte',
      noEsc: true,
    });
    // input waits 0.2 s after the panel opened (the press that opened it is spent)
    const ready = TH.time() - U.t0 >= 0.2;
    const x = p.cx,
      w = p.cw;
    const t = TH.tabs(TABS, x, p.cy - 8, w, 52, U.tab, { id: 'mtab', keys: false });
    let tab = t >= 0 ? t : U.tab;
    if (ready && TH.hit('tab')) tab = (tab + 1) % TABS.length;
    if (tab !== U.tab) {
      U.tab = tab;
      TH.sfx('click');
    }
    const top = p.cy + 58,
      bottom = p.y + p.h - 92,
      h = bottom - top;
    let label,
      off = false,
      grid = null;
    if (U.tab === 0) label = daily(x, top, w, h);
    else if (U.tab === 1) label = rush(x, top, w, h);
    else {
      grid = gallery(x, top, w, h);
      label = grid.label;
      off = grid.off;
    }
    // keys: ← → pick a kit or a boss, ↑ ↓ a boss row (or the gun), Entrée launches, Échap closes
    if (ready && !TH.blocked) {
      const l = TH.anyHit('arrowleft', 'q', 'a'),
        r = TH.anyHit('arrowright', 'd');
      const u = TH.anyHit('arrowup', 'z', 'w'),
        d = TH.anyHit('arrowdown', 's');
      if (U.tab === 1 && (l || r)) U.kit = (U.kit + (r ? 1 : M.KITS.length - 1)) % M.KITS.length;
      if (U.tab === 1 && (u || d) && M.ltOffered()) U.lt = !U.lt;
      if (grid && grid.n) {
        if (l || r) U.sel = (U.sel + (r ? 1 : grid.n - 1)) % grid.n;
        if (u || d) U.sel = clamp(U.sel + (d ? grid.cols : -grid.cols), 0, grid.n - 1);
        if (TH.hit('g')) U.gun = (U.gun + 1) % Math.max(1, guns().length);
      }
      if (l || r || u || d) TH.tick();
    }
    const go = TH.btn(label, x + w - 340, p.y + p.h - 84, 340, 62, {
      id: 'md:go',
      kind: 'primary',
      disabled: off,
      size: 24,
    });
    TH.hints(
      U.tab === 2
        ? [
            ['TAB', 'onglet'],
            ['◀ ▶ ▲ ▼', 'boss'],
            ['G', 'arme'],
            ['ÉCHAP', 'retour'],
          ]
        : [
            ['TAB', 'onglet'],
            ['ENTRÉE', 'lancer'],
            ['ÉCHAP', 'retour'],
          ],
      x,
      p.y + p.h - 54,
      { size: 15 },
    );
    p.end();
    if (!ready) return;
    if ((go || TH.hit('enter')) && !off) {
      TH.sfx('click');
      M.launch();
    } else if (p.back || TH.hit('escape')) M.closePanel();
  };

  KZ.wrap(
    'ui.drawTitle',
    'modes',
    (inner) =>
      function (hasSave) {
        if (!U.open) return inner.call(this, hasSave);
        if (online()) {
          U.open = false;
          return inner.call(this, hasSave);
        }
        const TM = KZ.titleMenu;
        if (TM && fn(TM.behind)) TM.behind('modes', () => inner.call(this, hasSave));
        else inner.call(this, hasSave);
        M.drawPanel();
        return null;
      },
    'ready',
  );

  // ---------------------------------------------------------------- the title's door
  if (!Array.isArray(KZ.titleExtras)) KZ.titleExtras = [];
  if (!KZ.titleExtras.some((x) => x && x.id === 'modes'))
    KZ.titleExtras.push({
      id: 'modes',
      label: 'Modes',
      icon: 'modes',
      row: 'wide',
      show: () => !online(),
      fresh: () => M.fresh(),
      sub: () => {
        try {
          const p = KZ.dailyParams(KZ.dayKey());
          const w = (KZ.PLANETS || [])[p.start];
          return w ? 'DÉFI DU JOUR · ' + w.name : 'DÉFI · RUSH · GALERIE';
        } catch (e) {
          return 'DÉFI · RUSH · GALERIE';
        }
      },
      act: () => M.openPanel(0),
    });

  // ---------------------------------------------------------------- page parameters
  const warn = (s) => console.warn('modes: ' + s);
  /**
   * Starts the mode a page asks for: mode=daily (date=YYYYMMDD), mode=rush (kit=0..3 or its
   * id, lt=1), mode=gallery (boss=id, weapon=id), god=1. A bad value is named in a warning;
   * the page then stays on the title (or on the panel's tab when only a choice is missing).
   * Returns the mode started, or null.
   */
  M.fromParams = function (P) {
    const get = (k) => (P && fn(P.get) ? P.get(k) : null);
    const mode = get('mode');
    if (mode === null || mode === 'uigallery') return null;
    const tabs = { daily: 0, rush: 1, gallery: 2 };
    if (!(mode in tabs)) {
      warn(`page parameter mode=${JSON.stringify(mode)} is not daily, rush or gallery; the title stays`);
      return null;
    }
    const o = {};
    if (mode === 'daily' && get('date') !== null) {
      const d = get('date');
      if (/^\d{8}$/.test(d) && KZ.dayLabel(d) && validDate(d)) o.key = d;
      else warn(`page parameter date=${JSON.stringify(d)} is not a day YYYYMMDD; today's challenge instead`);
    }
    if (mode === 'rush') {
      const k = get('kit');
      if (k !== null && !M.kitOf(k))
        warn(
          `page parameter kit=${JSON.stringify(k)} is not a kit (0 to ${M.KITS.length - 1} or ${M.KITS.map((x) => x.id).join(', ')}); kit 0 instead`,
        );
      o.kit = k !== null && M.kitOf(k) ? M.KITS.indexOf(M.kitOf(k)) : 0;
      o.lt = get('lt') === '1';
    }
    if (mode === 'gallery') {
      const id = get('boss');
      const b = M.galleryBosses().find((x) => x.id === id);
      const why =
        id === null
          ? 'needs boss=<id>'
          : !b || !b.known
            ? `boss=${JSON.stringify(id)} is not a known boss`
            : !b.open
              ? `boss=${JSON.stringify(id)} has not been beaten in a campaign yet`
              : null;
      const wpn = get('weapon');
      if (wpn !== null && !(KZ.WEAPONS || []).some((g) => g.id === wpn))
        warn(`page parameter weapon=${JSON.stringify(wpn)} is not a gun; the starter gun instead`);
      if (why) {
        warn(`the gallery ${why}; the gallery's panel opens instead`);
        M.openPanel(2);
        return null;
      }
      o.id = id;
      o.weapon = wpn !== null && (KZ.WEAPONS || []).some((g) => g.id === wpn) ? wpn : 'petoire';
    }
    try {
      const c = M.start(mode, o);
      if (get('god') === '1') G.godmode = true;
      return c;
    } catch (e) {
      warn(e.message);
      return null;
    }
  };
  function validDate(k) {
    const d = new Date(Date.UTC(+k.slice(0, 4), +k.slice(4, 6) - 1, +k.slice(6, 8)));
    return KZ.dayKey(d) === k;
  }
  KZ.wrap(
    'tools.start',
    'modes',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (G.state === 'title') M.fromParams(KZ.params);
        return r;
      },
    'ready',
  );
})();
