// rigshow: the rig studio (page parameter rigshow=1). Every creature that has a spring rig,
// one column each, in three rows replaying a 3 s loop: at rest, winding up and firing (the
// anticipation rises, then the recoil kicks), and breaking apart into its pieces. Its
// screenshot is the contact sheet of the rigs. Keys: B the bones x-ray, N the rigs off
// (flat paintings, for comparison), Space pause, → one step while paused.
// KZ.rigshow.step(n) advances exactly n steps of 1/60 s, so captures are deterministic.
//
// Publishes: KZ.rigshow { open, update, draw, step, cells }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const LOOP = 3,
    STEP = 1 / 60;
  const NAMES = {
    p1_skimmer: 'Écumeur',
    p1_libellule: 'Libellule',
    p1_plongeur: 'Plongeur',
    p1_gardien: 'Gardien de citerne',
    p1_scorpion: 'Scorpion pillard',
    p1_porteur: 'Porteur de mines',
    p1_mine: 'Mine',
  };
  const ROWS = [
    ['repos', 'idle'],
    ['prépare, tire', 'windup'],
    ['éclate', 'break'],
  ];
  const S = { t: 0, cols: [], paused: false, flat: false };

  // A light creature record: the rig reads only its clock, phase, flash and animation values.
  function record(d, row) {
    return {
      type: d.id,
      d,
      x: 0,
      y: 0,
      w: d.w,
      h: d.w * 0.7,
      t: row * 0.37,
      ph: row * 1.1 + d.w * 0.01,
      flash: 0,
      air: false,
      bite: 0,
      L: { svx: 0, svy: 0, kick: 0, ant: 0, roar: 0 },
      rg: null,
      gone: false,
    };
  }

  function open() {
    G.state = 'rigshow';
    G.noSave = true;
    if (typeof KZ.enterPlanet === 'function') KZ.enterPlanet(0);
    const rigs = window.KZ_RIGS || {};
    const cards = Object.values(KZ.ENEMIES || {}).filter((d) => d.sprite && rigs[d.sprite]);
    S.cols = cards.map((d) => ({ d, cells: ROWS.map((r, i) => record(d, i)) }));
    S.t = 0;
    if (KZ.puppet) KZ.puppet.debris.length = 0;
  }

  function layout() {
    const n = Math.max(1, S.cols.length);
    const cw = (KZ.W - 110) / n,
      top = 62,
      rh = (KZ.H - top - 10) / ROWS.length;
    return { cw, top, rh, x0: 110 };
  }

  function tick(dt) {
    const prev = S.t;
    S.t += dt;
    const u0 = prev % LOOP,
      u = S.t % LOOP;
    const crossed = (at) => (u0 < at && u >= at) || (u < u0 && (u0 < at || u >= at));
    const L = layout();
    S.cols.forEach((col, ci) => {
      col.cells.forEach((e, ri) => {
        e.t += dt;
        e.x = L.x0 + L.cw * (ci + 0.5);
        e.y = L.top + L.rh * (ri + 0.55);
        e.flash = Math.max(0, e.flash - 6 * dt);
        const kind = ROWS[ri][1];
        if (kind === 'windup') {
          e.L.ant = u < 1.6 ? Math.min(1, u / 1.2) : 0;
          if (crossed(1.6)) e.L.kick = 1;
          else e.L.kick = Math.max(0, e.L.kick - 2.4 * dt);
          if (crossed(2.3)) e.flash = 1;
        } else if (kind === 'break') {
          if (crossed(1.0) && !e.gone && !S.flat) {
            e.flash = 1;
            if (KZ.rigBreak) KZ.rigBreak(e);
            e.gone = true;
          }
          if (crossed(2.6)) {
            e.gone = false;
            e.rg = null;
          }
        }
      });
    });
    if (KZ.puppet) KZ.puppet.updateDebris(dt);
  }

  function update(dt) {
    const hit = (k) => typeof KZ.hit === 'function' && KZ.hit(k);
    if (hit('b') && KZ.rigBones) KZ.rigBones.on = !KZ.rigBones.on;
    if (hit('n')) S.flat = !S.flat;
    if (hit(' ')) S.paused = !S.paused;
    if (!S.paused || hit('arrowright')) tick(dt);
  }

  function drawCell(c, e, cw) {
    const w = Math.min(e.d.w, cw * 0.9);
    if (e.gone) return;
    const tints = e.flash > 0 ? [['#ffffff', e.flash * 0.45]] : null;
    if (!S.flat && KZ.rigDraw && KZ.rigDraw(e, e.x, e.y, w, { tints, wx: e.x, wy: e.y, glow: 0.35 })) return;
    if (KZ.img[e.d.sprite]) KZ.sprite(e.d.sprite, e.x, e.y, w, { flash: e.flash * 0.45 });
  }

  function draw() {
    const c = KZ.ctx;
    const sky = (G.planet && G.planet.sky) || '#21314a';
    c.fillStyle = sky;
    c.fillRect(0, 0, KZ.W, KZ.H);
    const L = layout();
    c.fillStyle = 'rgba(0,0,0,0.18)';
    for (let i = 1; i < ROWS.length; i += 2) c.fillRect(0, L.top + L.rh * i, KZ.W, L.rh);
    KZ.text('Studio des rigs', 16, 30, { size: 22, weight: 800, font: "'Baloo 2', sans-serif" });
    KZ.text(
      `${S.flat ? 'PEINTURES À PLAT' : 'RIGS'} · B os · N à plat · Espace pause · ${(S.t % LOOP).toFixed(1)} s`,
      KZ.W - 16,
      30,
      { size: 14, align: 'right', color: '#9aa6b8' },
    );
    ROWS.forEach(([label], ri) =>
      KZ.text(label, 12, L.top + L.rh * (ri + 0.5), { size: 13, color: '#fff3d6', lw: 3, base: 'middle' }),
    );
    S.cols.forEach((col, ci) => {
      KZ.text(NAMES[col.d.id] || col.d.id, L.x0 + L.cw * (ci + 0.5), L.top - 8, {
        size: 13,
        align: 'center',
        color: '#ffd36b',
        lw: 3,
      });
      for (const e of col.cells) drawCell(c, e, L.cw);
    });
    if (KZ.puppet) KZ.puppet.drawDebris(c);
    if (!S.cols.length)
      KZ.text('Aucune créature n’a de rig (données de squelette absentes).', KZ.W / 2, KZ.H / 2, {
        size: 18,
        align: 'center',
      });
  }

  /** Advances exactly n steps (the game clock too) and draws, whether paused or not. */
  function step(n) {
    for (let i = 0; i < n; i++) {
      G.clock += STEP;
      tick(STEP);
    }
    if (typeof KZ.stepGame === 'function') KZ.stepGame(0);
    else draw();
  }

  KZ.rigshow = { open, update, draw, step, cells: () => S.cols };
})();
