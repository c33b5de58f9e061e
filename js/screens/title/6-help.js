// title, part 6 of 7: the help window « Commandes » drawn over the frozen title — per input
// device, chips with their lines (on a touch screen only the four gestures), the tips on the
// paper card, the credit line for the sound sources and the studio's mark.
//
// Publishes: KZ.ui.drawHelp() (replaces the screen layer's help card; the main loop closes
// the window on a click or Échap). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const UI = KZ.ui;
  const TH = KZ.TH;

  const DEVICES = [
    ['Souris', ['Bouger : le vaisseau suit la souris', 'Clic gauche : tir · clic droit : roquette']],
    ['Clavier', ['ZQSD / WASD ou flèches : bouger', 'Maj : dash · R : roquette · P : pause · T : tir auto']],
    ['Manette', ['Stick ou croix : bouger · gâchettes : dash', 'A : valider · B : retour · Start : pause']],
    ['2 joueurs', ['J1 : ZQSD, Maj · J2 : flèches, Entrée : roquette']],
  ];
  const TOUCH = [
    ['Déplacer', ['Glisse le doigt : le vaisseau le suit']],
    ['Tir', ['Automatique, tout le temps']],
    ['Dash', ['Le bouton DASH : un bond invincible']],
    ['Roquette', ['Le bouton ROQ.']],
  ];
  const TIPS = [
    "L'atelier améliore tes armes entre les manches : regarde-le à chaque boutique.",
    'Rouge : ça fait mal, esquive. Cyan : c’est à toi, ramasse.',
    'Le Sourcier a un point faible : son cœur brille juste avant chaque salve.',
  ];

  UI.drawHelp = function () {
    const W = KZ.W;
    const touch = TH.touch();
    const w = Math.min(1000, W - 28),
      h = 492;
    const p = TH.screen('help', { w, h, veil: 0.62, y: 24, title: 'Commandes', icon: '?', noEsc: true, cross: true });
    const x = p.x + 24,
      iw = p.w - 48,
      y = p.y + 52;
    const lw = Math.round(iw * 0.58);
    const list = touch ? TOUCH : DEVICES;
    const rh = touch ? 70 : 82;
    TH.well(x, y, lw, list.length * rh + 16, { r: 14 });
    list.forEach(([dev, lines], i) => {
      const ry = y + 12 + i * rh;
      TH.chip(dev, x + 14, ry + 6, { size: 18, h: 30, col: TH.relief.col.vivid });
      lines.forEach((ln, j) => {
        TH.txt(TH.fit(ln, lw - 40, 18), x + 20, ry + 54 + j * 22, {
          size: 18,
          base: 'middle',
          color: TH.cream,
          plain: true,
        });
      });
    });
    const px = x + lw + 18,
      pw = iw - lw - 18,
      ph = list.length * rh + 16;
    TH.paper(px, y, pw, ph, {});
    TH.txt('Astuces', px + 20, y + 34, { size: 26, color: TH.paperTxt, stroke: false });
    let ty = y + 58;
    for (const tip of TIPS.slice(0, touch ? 2 : 3)) {
      TH.diamond(px + 26, ty + 10, 10);
      const lines = TH.wrap(tip, pw - 60, 18).slice(0, 4);
      lines.forEach((ln, i) =>
        TH.txt(ln, px + 42, ty + 16 + i * 23, { size: 18, color: TH.paperTxt, stroke: false, plain: true }),
      );
      ty += lines.length * 23 + 12;
    }
    const fy = y + ph + 18;
    TH.txt(TH.fit('Sons : bruitages du domaine public, retravaillés · musique originale', iw - 120, 16), x, fy + 20, {
      size: 16,
      base: 'middle',
      color: TH.dim,
      plain: true,
    });
    if (typeof KZ.studioTag === 'function') KZ.studioTag(x + iw - 52, fy - 8, 50, 0, 1);
    p.end();
  };
})();
