// telemetry, part 3 of 3: the « RAPPORT DE PARTIE » panel that the options window opens: the
// totals, the last runs, the worlds, and the buttons to copy or wipe the journal.
//
// Publishes: KZ.telemetry.panel { open, msg, msgT, draw(), rows() }, KZ.report { open(),
// close(), isOpen(), draw() } (the options window's door to it). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const T = KZ.telemetry;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const plural = (n, w) => n + ' ' + w + (n > 1 ? 's' : '');
  const two = (n) => String(n).padStart(2, '0');
  const mmss = (s) => Math.floor((s || 0) / 60) + ':' + two(Math.floor((s || 0) % 60));
  const rpp = () => KZ.ROUNDS_PER_PLANET || 5;
  const RES = { won: 'VICTOIRE', died: 'MORT', quit: 'ABANDON' };

  const panel = (T.panel = { open: false, msg: '', msgT: 0, confirm: false, manual: false });

  // The rows of « DERNIÈRES PARTIES », as the panel writes them.
  panel.rows = function () {
    return T.summary()
      .last.slice(0, 9)
      .map((r) => {
        const d = new Date(r.t0 || 0);
        const reach = r.reach || { w: 0, r: 0 };
        let cause = '—';
        if (r.res === 'died') cause = r.killer ? String(r.killer).slice(0, 34) : 'inconnue';
        return [
          two(d.getDate()) + '/' + two(d.getMonth() + 1) + ' ' + two(d.getHours()) + ':' + two(d.getMinutes()),
          RES[r.res] || 'ABANDON',
          String(r.rounds || 0),
          reach.w +
            1 +
            ' · ' +
            ((reach.r % rpp()) + 1) +
            '/' +
            rpp() +
            (r.jump !== null && r.jump !== undefined ? ' · saut' : ''),
          mmss(r.dur),
          cause,
        ];
      });
  };

  function say(s) {
    panel.msg = s;
    panel.msgT = 2.5;
  }
  function table(x, y, heads, rows, xs, size = 18) {
    heads.forEach((h, i) =>
      TH.txt(TH.fit(h, (xs[i + 1] || x) - xs[i] - 6 || 200, 14), xs[i], y, { size: 14, color: TH.dim, plain: true }),
    );
    rows.forEach((r, j) =>
      r.forEach((v, i) =>
        TH.txt(TH.fit(String(v), (xs[i + 1] || x) - xs[i] - 8 || 220, size), xs[i], y + 26 + j * 24, {
          size,
          plain: true,
          color: i === 1 && v === 'MORT' ? TH.red2 : i === 1 && v === 'VICTOIRE' ? TH.good : TH.cream,
        }),
      ),
    );
  }

  panel.draw = function () {
    const W = KZ.W || 960;
    const s = TH.screen('telreport', {
      w: Math.min(1100, W - 28),
      h: 482,
      y: 38,
      title: 'Rapport de partie',
      noEsc: true,
    });
    const S = T.summary();
    let close = s.back;
    const blocked = panel.confirm || panel.manual;
    const wasBlocked = TH.blocked;
    if (blocked) TH.blocked = true;
    if (!S.runs && !S.rounds && !S.deaths) {
      TH.txt('Aucune partie enregistrée pour le moment : joue une manche !', s.x + s.w / 2, s.y + 200, {
        size: 22,
        align: 'center',
        base: 'middle',
      });
    } else {
      TH.txt(
        [plural(S.runs, 'partie'), plural(S.rounds, 'manche'), plural(S.deaths, 'mort')].join(' · '),
        s.cx,
        s.cy + 12,
        { size: 22 },
      );
      const lw = s.cw * 0.6;
      TH.sect('DERNIÈRES PARTIES', s.cx, s.cy + 48, lw - 10);
      const xs = [0, 0.17, 0.34, 0.47, 0.64, 0.75].map((k) => s.cx + k * lw);
      table(
        s.cx,
        s.cy + 76,
        ['DÉBUT', 'RÉSULTAT', 'MANCHES', 'OÙ', 'DURÉE', 'CAUSE'],
        panel.rows(),
        xs.concat([s.cx + lw + 120]),
        16,
      );
      const rx = s.cx + lw + 10,
        rw = s.cw - lw - 10;
      TH.sect('PAR MONDE', rx, s.cy + 48, rw);
      const wx = [0, 0.2, 0.42, 0.6, 0.8].map((k) => rx + k * rw);
      table(
        rx,
        s.cy + 76,
        ['MONDE', 'MANCHES', 'MORTS', 'DURÉE MOY.', 'COQUE PERDUE'],
        S.worlds.map((w) => [String(w.w + 1), String(w.n), String(w.deaths), mmss(w.dur), w.lost + ' %']),
        wx.concat([rx + rw]),
        16,
      );
    }
    const by = s.y + s.h - 84;
    if (TH.button('Copier', s.cx, by, 180, 56, { id: 'tel:copy' })) {
      const p = T.copy();
      Promise.resolve(p).then((m) => {
        say(m);
        if (T.manual) panel.manual = true;
      });
    }
    if (TH.button('Effacer', s.cx + 192, by, 180, 56, { id: 'tel:clear', kind: 'danger' })) panel.confirm = true;
    if (TH.button('Retour', s.x + s.w - 24 - 220, by, 220, 56, { id: 'tel:back', kind: 'primary' })) close = true;
    if (panel.msgT > 0) {
      panel.msgT -= TH.dt;
      TH.txt(panel.msg, s.cx + 390, by + 28, { size: 18, base: 'middle', color: TH.good, plain: true });
    }
    s.end();
    TH.blocked = wasBlocked;
    if (panel.confirm) {
      const KU = KZ.ui;
      const r = KU && fn(KU.confirm) ? KU.confirm('EFFACER LE RAPPORT ?', [], 'OUI, EFFACER', 'NON') : 'yes';
      if (r === 'yes') {
        T.clear();
        panel.confirm = false;
        say('Rapport effacé.');
      } else if (r === 'no') panel.confirm = false;
      return;
    }
    if (panel.manual) {
      drawManual();
      return;
    }
    if (close || (!blocked && TH.hit('escape'))) {
      panel.open = false;
      TH.sfx('click');
    }
  };
  function drawManual() {
    const W = KZ.W || 960;
    const s = TH.screen('telcopy', { w: Math.min(760, W - 60), h: 360, y: 90, title: 'Copie', noEsc: true, veil: 0.5 });
    TH.txt('Copie ce texte (Ctrl+C) puis colle-le dans la conversation.', s.cx, s.cy + 10, { size: 20 });
    TH.well(s.cx, s.cy + 30, s.cw, 190, { r: 10 });
    const text = String(T.manual || '');
    for (let i = 0; i < 7; i++) {
      const line = text.slice(i * 90, (i + 1) * 90);
      if (!line) break;
      TH.txt(line, s.cx + 12, s.cy + 56 + i * 24, { size: 15, face: TH.fTech, plain: true, color: TH.dim });
    }
    if (
      TH.button('FERMER', s.x + s.w - 24 - 200, s.y + s.h - 84, 200, 56, { id: 'tel:close', kind: 'primary' }) ||
      TH.hit('escape')
    ) {
      panel.manual = false;
      T.manual = null;
    }
    s.end();
  }

  KZ.report = {
    open() {
      panel.open = true;
      panel.confirm = false;
      panel.manual = false;
      panel.msgT = 0;
    },
    close() {
      panel.open = false;
    },
    isOpen: () => !!panel.open,
    draw: () => panel.draw(),
  };
})();
