// modes, part 4 of 4: the screens of a mode under way, in the theme kit — the mode's tag on
// the HUD, the window « Entre deux boss » between two fights of the rush (state 'rushShop':
// the hull gauge, two repairs, the next boss) and the mode's result panel (state 'modeEnd',
// after a death or at the mode's end: retry, back to the modes, or the menu).
//
// Publishes on KZ.modes: drawRushShop(), drawEnd(), endAct(id) ('retry', 'modes', 'menu').
// Wraps (ready): KZ.ui.drawHud (the tag), KZ.flow.drawScreen (the two states above),
// KZ.flow.update (the autopilot leaves the repair window on its own).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const M = KZ.modes;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const money = (n) => (fn(KZ.fmt) ? KZ.fmt(n) : String(Math.round(n)));
  const dec1 = (t) => {
    const s = Math.max(0, Number(t) || 0);
    return `${Math.floor(s / 60)}:${(s % 60).toFixed(1).padStart(4, '0').replace('.', ',')}`;
  };
  const mul = (v) => '×' + String(v).replace('.', ',');
  const bossName = (id) => {
    const d = KZ.BOSS_DEFS && KZ.BOSS_DEFS[id];
    return TH.s4.sc((d && d.name) || String(id).toUpperCase());
  };
  // Seconds since the mode's record entered a screen (its own clock: a slow frame must not
  // restart it, as the kit's screen clock does after half a second without a draw).
  const since = (c, st) => {
    if (c.shownIn !== st + ':' + c.i) {
      c.shownIn = st + ':' + c.i;
      c.shownAt = TH.time();
    }
    return TH.time() - c.shownAt;
  };
  const txt = (s, x, y, o) => TH.txt(s, x, y, Object.assign({ plain: true, base: 'middle' }, o));

  // ---------------------------------------------------------------- the HUD tag
  function tag(c) {
    if (c.kind === 'daily')
      return c.ranked
        ? `DÉFI DU JOUR · CLASSÉ · ${mul(c.p.mul)} · score ${M.score(false)}`
        : 'DÉFI DU JOUR · entraînement';
    if (c.kind === 'rush') return `ENCHAÎNEMENT · ${c.i}/${c.list.length} · ${M.mmss(M.time())}`;
    return `GALERIE · entraînement · ${M.mmss(M.time())}`;
  }
  M.tag = tag;
  KZ.wrap(
    'ui.drawHud',
    'modes',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const c = M.cur;
        if (!c || G.state !== 'play' || !TH) return r;
        TH.chip(tag(c), 18, 100, { size: 15, h: 26, col: TH.am });
        return r;
      },
    'ready',
  );

  // ---------------------------------------------------------------- between two bosses
  M.drawRushShop = function () {
    const c = M.cur;
    if (!c || c.kind !== 'rush') return;
    const next = c.list[c.i];
    const p = TH.screen('rushShop', {
      w: 640,
      h: 384,
      y: 86,
      veil: 0.62,
      title: 'Entre deux boss',
      sub: `Enchaînement · ${c.i}/${c.list.length} · ${M.mmss(c.time)}`,
      cross: false,
      noEsc: true,
    });
    const x = p.cx,
      w = p.cw,
      ready = since(c, 'rushShop') >= 0.5;
    txt('Prochain : ' + bossName(next.id), x, p.cy + 22, { size: 26, color: TH.cream, plain: false });
    const world = KZ.PLANETS && KZ.PLANETS[next.w];
    if (world) txt(TH.s4.sc(world.name), x + w, p.cy + 22, { size: 18, align: 'right', color: TH.dim });
    // the hull gauge
    const hp = G.p ? G.p.hp : 0,
      max = G.p ? G.p.maxHp : 1;
    txt('Coque', x, p.cy + 70, { size: 20, color: TH.cream });
    TH.bar(x + 90, p.cy + 60, w - 90 - 130, 20, Math.max(0, Math.min(1, hp / max)), null, {
      col: hp / max > 0.35 ? TH.good : TH.red,
    });
    txt(`${Math.round(hp)} / ${Math.round(max)}`, x + w, p.cy + 70, { size: 20, align: 'right', color: TH.cream });
    txt(money(G.money || 0) + ' $', x + w, p.cy + 108, { size: 20, align: 'right', color: TH.am2 });
    txt('Réparations au prix de la boutique.', x, p.cy + 108, { size: 18, color: TH.dim });
    // the repairs
    const half = M.repairQuote('half'),
      all = M.repairQuote('all');
    const bw = (w - 14) / 2,
      by = p.cy + 136;
    const off = (q) => !(q.hp > 0) || !(q.pay > 0);
    if (
      TH.btn(`Réparer 50 % · ${money(half.pay)} $`, x, by, bw, 62, {
        id: 'rush:half',
        kind: 'go',
        disabled: off(half),
        size: 20,
      }) &&
      ready
    )
      M.repair('half') ? TH.sfx('buy') : TH.sfx('nope');
    if (
      TH.btn(`Tout · ${money(all.pay)} $`, x + bw + 14, by, bw, 62, {
        id: 'rush:all',
        kind: 'go',
        disabled: off(all),
        size: 20,
      }) &&
      ready
    )
      M.repair('all') ? TH.sfx('buy') : TH.sfx('nope');
    TH.hints(
      [
        ['ESPACE', 'boss suivant'],
        ['H', 'tout réparer'],
      ],
      x,
      by + 88,
      { size: 15 },
    );
    const go = TH.btn('Boss suivant', x + w - 280, p.y + p.h - 96, 280, 62, {
      id: 'rush:next',
      kind: 'primary',
      size: 24,
    });
    p.end();
    if (!ready) return;
    if (TH.hit('h')) M.repair('all') ? TH.sfx('buy') : TH.sfx('nope');
    if (go || TH.anyHit(' ', 'enter')) {
      TH.sfx('click');
      M.nextFight();
    }
  };

  // ---------------------------------------------------------------- the result panel
  /** What a button of the result panel does: 'retry', 'modes' (the panel) or 'menu'. */
  M.endAct = function (id) {
    const c = M.cur;
    if (!c) return false;
    const tab = { daily: 0, rush: 1, gallery: 2 }[c.kind] || 0;
    if (id === 'retry') {
      try {
        M.retry();
      } catch (e) {
        console.warn('modes: ' + e.message);
        KZ.toTitle();
      }
      return true;
    }
    KZ.toTitle();
    if (id === 'modes' && fn(M.openPanel)) M.openPanel(tab);
    return true;
  };

  function endTitle(c) {
    if (c.kind === 'daily') return c.win ? 'DÉFI RÉUSSI' : 'DÉFI TERMINÉ';
    return c.win ? 'VICTOIRE' : 'DÉFAITE';
  }
  // The lines under the result: [label, value] pairs, then a note.
  function endLines(c) {
    const out = [];
    if (c.kind === 'daily') {
      const best = (M.records().daily || {}).best || 0;
      out.push(['Score', money(c.score)]);
      out.push(['Étape', `${Math.min(5, c.stage)}/5`]);
      out.push(['Multiplicateur', mul(c.p.mul)]);
      out.push(['Meilleur du jour', money(Math.max(best, c.score))]);
      return {
        rows: out,
        note: c.ranked
          ? 'Tentative classée · Classement indisponible ici'
          : 'Entraînement : la tentative classée du jour est jouée.',
      };
    }
    const t = c.time;
    if (c.kind === 'rush') {
      const kit = M.kitOf(c.kit);
      out.push(['Boss vaincus', `${c.i}/${c.list.length}`]);
      out.push(['Temps', dec1(t)]);
      out.push(['Kit', kit ? TH.s4.sc(kit.name) : c.kit]);
      const best = M.rushBest(c.list.length);
      out.push(['Meilleur temps', best.length ? dec1(best[0].time) : '—']);
      return { rows: out, note: 'Classement indisponible ici' };
    }
    const best = M.galleryBest(c.id);
    out.push(['Boss', bossName(c.id)]);
    out.push(['Temps', c.win ? dec1(t) : '—']);
    out.push(['Meilleur temps', best ? dec1(best) : '—']);
    out.push(['Arme', ((KZ.WEAPONS || []).find((g) => g.id === c.weapon) || { name: c.weapon }).name]);
    return { rows: out, note: 'Entraînement : sans récompense.' };
  }

  M.drawEnd = function () {
    const c = M.cur;
    if (!c) return;
    const name = { daily: 'Défi du jour', rush: 'Enchaînement de boss', gallery: 'Galerie' }[c.kind];
    const p = TH.screen('modeEnd', { w: 700, h: 430, y: 60, veil: 0.7, title: name, cross: false, noEsc: true });
    const x = p.cx,
      w = p.cw,
      ready = since(c, 'modeEnd') >= 0.6;
    txt(endTitle(c), x + w / 2, p.cy + 30, {
      size: 44,
      align: 'center',
      color: c.win ? TH.good : TH.red2,
      plain: false,
    });
    if (c.kind === 'daily')
      txt(`${KZ.dayLabel(c.p.key)} · ${c.ranked ? 'classé' : 'entraînement'}`, x + w / 2, p.cy + 66, {
        size: 18,
        align: 'center',
        color: TH.dim,
      });
    const L = endLines(c);
    TH.well(x, p.cy + 86, w, 30 + L.rows.length * 36, { r: 14 });
    L.rows.forEach(([k, v], i) => {
      const y = p.cy + 116 + i * 36;
      txt(k, x + 20, y, { size: 20, color: TH.dim });
      txt(TH.fit(String(v), w / 2, 22), x + w - 20, y, { size: 22, align: 'right', color: TH.cream });
    });
    txt(TH.fit(L.note, w, 17), x + w / 2, p.cy + 134 + L.rows.length * 36, {
      size: 17,
      align: 'center',
      color: TH.dim,
    });
    const by = p.y + p.h - 92,
      bw = (w - 24) / 3;
    let act = null;
    if (TH.btn('Réessayer', x, by, bw, 62, { id: 'mend:retry', kind: 'primary', size: 22 })) act = 'retry';
    if (TH.btn('Modes', x + bw + 12, by, bw, 62, { id: 'mend:modes', size: 22 })) act = 'modes';
    if (TH.btn('Menu', x + 2 * (bw + 12), by, bw, 62, { id: 'mend:menu', size: 22 })) act = 'menu';
    p.end();
    if (!ready) return;
    if (!act && TH.hit('enter')) act = 'retry';
    if (!act && TH.hit('escape')) act = 'modes';
    if (act) {
      TH.sfx('click');
      M.endAct(act);
    }
  };

  KZ.wrap(
    'flow.drawScreen',
    'modes',
    (prev) =>
      function (st, ...a) {
        if (st === 'rushShop') return M.drawRushShop();
        if (st === 'modeEnd') return M.drawEnd();
        return prev.call(this, st, ...a);
      },
    'ready',
  );
  // The autopilot does not wait at the repair window.
  KZ.wrap(
    'flow.update',
    'modes',
    (prev) =>
      function (st, dt, ...a) {
        if (st === 'rushShop' && G.bot && G.bot.active) {
          M.repair('all');
          M.nextFight();
          return undefined;
        }
        return prev.call(this, st, dt, ...a);
      },
    'ready',
  );
})();
