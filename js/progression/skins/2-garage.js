// skins, part 2 of 2: the GARAGE tab of the collection — whose look is edited (player 1 or
// 2), the hull paints seven a page and the trails five a page, each card equipping its look
// when unlocked.
//
// Publishes on KZ.skins: garage { who, sp, tp, draw(c, w, h) }. Registers the tab "GARAGE"
// in KZ.codexTabs. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const S = KZ.skins;
  const TH = KZ.TH;
  const fn = (f) => typeof f === 'function';
  const G = KZ.G;
  const wrapAt = (s, n) => {
    const words = String(s).split(' ');
    const lines = [''];
    for (const w of words) {
      const cur = lines[lines.length - 1];
      if (cur && (cur + ' ' + w).length > n) lines.push(w);
      else lines[lines.length - 1] = cur ? cur + ' ' + w : w;
    }
    return lines.slice(0, 2);
  };
  const lockText = (e) => (e.lvl ? e.text + ' : niveau ' + e.lvl : e.text);
  const hullSprite = () => {
    const M = KZ.meta;
    const L = G.load || {};
    const h = M && fn(M.hullOf) ? M.hullOf(L.hull || 'epave') : null;
    return (h && h.sprite) || (G.p && G.p.sprite) || 'hull/kell';
  };

  const garage = (S.garage = { who: 1, sp: 0, tp: 0 });
  function pager(label, x, y, page, pages, id) {
    if (pages <= 1) return page;
    if (TH.btn('◀', x, y, 40, 32, { id: id + ':p', disabled: page === 0, size: 18 })) page--;
    TH.txt(page + 1 + ' / ' + pages, x + 70, y + 16, { size: 16, align: 'center', base: 'middle', plain: true });
    if (TH.btn('▶', x + 100, y, 40, 32, { id: id + ':n', disabled: page >= pages - 1, size: 18 })) page++;
    return page;
  }
  function equip(kind, e) {
    if (!S.unlocked(kind, e)) {
      TH.sfx('nope');
      return;
    }
    S.set(kind, e.id, garage.who);
    TH.sfx('buy');
  }
  garage.draw = function (c, w) {
    const t = G.clock || TH.time();
    TH.txt('GARAGE — la peinture et la traînée de ton vaisseau (cosmétique)', 0, 18, { size: 18 });
    for (const n of [1, 2])
      if (
        TH.btn('JOUEUR ' + n, w - 270 + (n - 1) * 138, 0, 130, 36, { id: 'gar:p' + n, sel: garage.who === n, size: 16 })
      )
        garage.who = n;
    // hull paints
    const skin = S.skinOf(garage.who);
    const sprite = hullSprite();
    TH.txt('COQUES', 0, 54, { size: 17, color: TH.am2 });
    const sPages = Math.ceil(S.SKINS.length / 7);
    garage.sp = pager('COQUES', w - 140, 36, Math.min(garage.sp, sPages - 1), sPages, 'gar:s');
    S.SKINS.slice(garage.sp * 7, garage.sp * 7 + 7).forEach((e, i) => {
      const x = i * 124,
        y = 64;
      const ok = S.unlocked('skin', e),
        on = skin.id === e.id;
      const hov = TH.hov(x, y, 116, 132);
      TH.surface(x, y, 116, 132, {
        kind: 'card',
        col: on ? TH.relief.col.vivid : ok ? TH.relief.col.card : TH.relief.col.off,
        hv: hov ? 1 : 0,
      });
      const key = S.skinned(sprite, e);
      if (key && KZ.img[key]) KZ.sprite(key, x + 58, y + 34, 84, { alpha: ok ? 1 : 0.35 });
      TH.txt(TH.fit(e.name, 104, 16), x + 8, y + 74, { size: 16 });
      if (ok)
        TH.txt(on ? 'ÉQUIPÉ' : 'touche pour équiper', x + 8, y + 96, {
          size: on ? 15 : 13,
          color: on ? TH.relief.col.lime : TH.dim,
          plain: true,
        });
      else {
        wrapAt('◆ ' + lockText(e), 19).forEach((l, k) =>
          TH.txt(l, x + 8, y + 94 + k * 15, { size: 12, color: TH.relief.col.offText, plain: true }),
        );
        const p = S.progress(e);
        if (p) TH.txt(p.v + ' / ' + p.goal, x + 108, y + 124, { size: 12, align: 'right', color: TH.dim, plain: true });
      }
      if (hov && TH.clicked()) equip('skin', e);
    });
    // trails
    const trail = S.trailOf(garage.who);
    TH.txt('TRAÎNÉES', 0, 214, { size: 17, color: TH.am2 });
    const tPages = Math.ceil(S.TRAILS.length / 5);
    garage.tp = pager('TRAÎNÉES', w - 140, 196, Math.min(garage.tp, tPages - 1), tPages, 'gar:t');
    S.TRAILS.slice(garage.tp * 5, garage.tp * 5 + 5).forEach((e, i) => {
      const x = i * 172,
        y = 224;
      const ok = S.unlocked('trail', e),
        on = trail.id === e.id;
      const hov = TH.hov(x, y, 164, 112);
      TH.surface(x, y, 164, 112, {
        kind: 'card',
        col: on ? TH.relief.col.vivid : ok ? TH.relief.col.card : TH.relief.col.off,
        hv: hov ? 1 : 0,
      });
      // a live trail waving behind a small hull
      const pts = [];
      for (let k = 0; k < 12; k++) pts.push({ x: x + 70 - k * 9, y: y + 30 + Math.sin(t * 5 - k * 0.6) * 5 });
      c.save();
      if (!ok) c.globalAlpha *= 0.35;
      S.drawTrail({ vx: 700, vy: 0 }, pts, e);
      if (KZ.img[sprite]) KZ.sprite(sprite, x + 100, y + 30, 56);
      c.restore();
      TH.txt(TH.fit(e.name, 150, 16), x + 8, y + 70, { size: 16 });
      if (ok)
        TH.txt(on ? 'ÉQUIPÉE' : 'touche pour équiper', x + 8, y + 92, {
          size: on ? 15 : 13,
          color: on ? TH.relief.col.lime : TH.dim,
          plain: true,
        });
      else {
        const p = S.progress(e);
        TH.txt(TH.fit(lockText(e) + (p ? ' ' + p.v + '/' + p.goal : ''), 150, 12), x + 8, y + 92, {
          size: 12,
          color: TH.relief.col.offText,
          plain: true,
        });
      }
      if (hov && TH.clicked()) equip('trail', e);
    });
  };
  if (!Array.isArray(KZ.codexTabs)) KZ.codexTabs = [];
  if (!KZ.codexTabs.some((x) => x && x.name === 'GARAGE')) KZ.codexTabs.push({ name: 'GARAGE', draw: garage.draw });
})();
