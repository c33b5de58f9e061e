// main, part 3 of 4: the URL hooks at start-up: the tool pages (the animation lab labo=1,
// the rig studio rigshow=1, the bestiary bestiaire=1, the interface gallery
// mode=uigallery) and a run started at once by bot=1 or start=W,R (with diff, money, god).
//
// Publishes: KZ.tools: start(), update(dt), draw(); KZ.labTick(n) while the lab is open.
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const I = KZ.input;
  const P = KZ.params;
  const STEP = 1 / 60;
  const fn = (f) => typeof f === 'function';
  const call = (name, ...a) => (fn(KZ[name]) ? KZ[name](...a) : undefined);
  const list = (t) => (Array.isArray(t) ? t : t ? Object.values(t) : []);
  const rpp = () => KZ.ROUNDS_PER_PLANET || 5;
  const planets = () => list(KZ.PLANETS);

  // ---------------------------------------------------------------- tool pages
  // The animation lab replays one scripted life of six pinned creatures; the bestiary
  // shows every world's creatures. The rig studio and the interface gallery belong to
  // their own modules, reached through KZ.rigshow and KZ.uiGallery.
  const LAB_CAST = ['kessa_jelly', 'nyx_bat', 'toxa_squid', 'ferraille_walker', 'toxa_toad', 'nyx_octo'];
  const LAB_LEN = 9.2,
    LAB_ZOOM = 1.65;
  const LAB_STEPS = [
    [0, 'repos : respiration, flottement, traînée'],
    [2.2, 'touché ! : écrasement, onde, recul'],
    [4.05, 'prépare son tir…'],
    [4.55, 'TIR ! : détente et recul'],
    [5.9, 'mort : le sprite éclate en morceaux'],
    [7.2, "réapparition : rebond d'apparition"],
  ];
  const lab = { t: 0, actors: [], ship: false, after: true };
  function labSpawn(a) {
    if (!fn(KZ.spawn) || !KZ.ENEMIES || !KZ.ENEMIES[a.type]) {
      a.e = null;
      return;
    }
    a.e = KZ.spawn(a.type, a.x, a.y, {});
    if (a.e) {
      a.e.hp = a.e.maxHp = 99999;
      a.e.bounty = 0;
    }
  }
  function labOpen() {
    G.state = 'lab';
    G.noSave = true;
    KZ.newGame('normal');
    KZ.enterPlanet(P.has('planet') ? Math.floor(Number(P.get('planet')) || 0) : 2);
    lab.ship = P.get('labo') === 'ship';
    const cast = (P.get('cast') || '').split(',').filter(Boolean).slice(0, 6);
    const ids = lab.ship ? [] : cast.length ? cast : LAB_CAST;
    lab.actors = ids.map((type, i) => ({
      type,
      x: 130 + (i % 3) * 165,
      y: 95 + Math.floor(i / 3) * 120,
      off: i * 0.12,
      e: null,
      dead: false,
    }));
    for (const a of lab.actors) labSpawn(a);
    if (P.get('manual') === '1') KZ.labManual = true;
    KZ.labTick = (n) => {
      for (let i = 0; i < n; i++) labUpdate(STEP);
      KZ.stepGame(0); // draws the frame and refreshes the log
    };
  }
  function labEvent(a, from, to) {
    const at = (x) => from < x && to >= x;
    const e = a.e;
    if (e && !a.dead) {
      for (const h of [2.2, 2.65, 3.1]) if (at(h)) call('damageEnemy', e, 1, e.x - (e.rad || 20), e.y, true);
      if (at(4.05) && KZ.life && fn(KZ.life.windup)) KZ.life.windup(e);
      if (at(4.55) && fn(KZ.aimed)) KZ.aimed(e, 240, 0, 1);
      if (at(5.9)) {
        call('killEnemy', e, true);
        a.dead = true;
      }
    }
    if (at(7.2) && a.dead) {
      G.enemies.splice(0, G.enemies.length, ...G.enemies.filter((x) => x !== e));
      labSpawn(a);
      a.dead = false;
    }
  }
  function labUpdate(dt) {
    const prev = lab.t;
    lab.t += dt;
    G.clock += dt;
    if (KZ.hit('a') || I.clicked) lab.after = !lab.after;
    KZ.lifeOff = !lab.after;
    for (const a of lab.actors) {
      const l0 = (((prev - a.off) % LAB_LEN) + LAB_LEN) % LAB_LEN,
        l1 = (((lab.t - a.off) % LAB_LEN) + LAB_LEN) % LAB_LEN;
      if (l1 >= l0) labEvent(a, l0, l1);
      else {
        labEvent(a, l0, LAB_LEN);
        labEvent(a, -1e-9, l1);
      }
    }
    if (G.p) {
      G.p.x = 290 + 170 * Math.sin(lab.t * 0.45);
      G.p.y = (lab.ship ? 160 : 285) + 18 * Math.sin(lab.t * 0.9);
      G.p.inv = 1;
    }
    call('updateBackdrop', dt, 0.3);
    call('updateEnemies', dt);
    for (const a of lab.actors)
      if (a.e && !a.dead) {
        a.e.x = a.x;
        a.e.y = a.y;
        a.e.by = a.y;
        a.e.vx = 0;
        a.e.vy = 0;
      }
    call('updateBullets', dt);
    call('updateFx', dt);
    if (G.eb.length > 12) G.eb.splice(0, G.eb.length - 12);
  }
  function labDraw() {
    const c = KZ.ctx;
    c.save();
    c.scale(LAB_ZOOM, LAB_ZOOM);
    const W = KZ.W;
    KZ.W = W / LAB_ZOOM;
    try {
      if (fn(KZ.drawBackdrop)) KZ.drawBackdrop();
      else {
        c.fillStyle = (G.planet && G.planet.sky) || '#21314a';
        c.fillRect(0, 0, KZ.W, KZ.H);
      }
      call('drawEnemies');
      call('drawBullets');
      call('drawPlayer');
      call('drawFx');
    } finally {
      KZ.W = W;
      c.restore();
    }
    const l = ((lab.t % LAB_LEN) + LAB_LEN) % LAB_LEN;
    const step = LAB_STEPS.filter(([t]) => l >= t).pop();
    KZ.panel(KZ.W / 2 - 300, KZ.H - 64, 600, 48, { r: 12 });
    KZ.text(step[1], KZ.W / 2, KZ.H - 40, { size: 18, align: 'center', base: 'middle', color: '#fff3d6' });
    KZ.text(lab.after ? 'APRÈS' : 'AVANT', 16, 30, { size: 22, color: lab.after ? '#7dff5a' : '#ffb12e' });
    KZ.text(`${l.toFixed(1)} s`, KZ.W - 16, 30, { size: 16, align: 'right', color: '#9aa6b8' });
  }
  // A light record per creature for its spring rig: the rig reads its clock and phase.
  const bestiaryRecords = new Map();
  function bestiaryRecord(d, x, y, w, t) {
    let e = bestiaryRecords.get(d.id);
    if (!e) {
      e = { type: d.id, d, x, y, w, t: 0, ph: bestiaryRecords.size * 1.3, flash: 0, air: false };
      bestiaryRecords.set(d.id, e);
    }
    e.x = x;
    e.y = y;
    e.w = w;
    e.t = t;
    return e;
  }
  function bestiaryDraw() {
    const c = KZ.ctx,
      ps = planets();
    const t = typeof KZ.fixedT === 'number' ? KZ.fixedT : G.clock;
    const band = KZ.H / Math.max(1, ps.length);
    c.fillStyle = '#0b0e14';
    c.fillRect(0, 0, KZ.W, KZ.H);
    ps.forEach((p, i) => {
      const y = i * band;
      c.fillStyle = p.sky || '#21314a';
      c.globalAlpha = 0.85;
      c.fillRect(0, y, KZ.W, band - 2);
      c.globalAlpha = 1;
      KZ.text(p.name, 12, y + band * 0.45, { size: 18, font: "'Baloo 2', sans-serif", weight: 800 });
      KZ.text(p.sub || '', 12, y + band * 0.45 + 16, { size: 11, color: '#fff3d6', lw: 3 });
      const ids = Object.keys(KZ.ENEMIES || {}).filter((id) => id.startsWith(p.id));
      const room = (KZ.W - 170) / Math.max(1, ids.length);
      ids.forEach((id, k) => {
        const d = KZ.ENEMIES[id];
        const x = 170 + room * (k + 0.5),
          yy = y + band / 2 + Math.sin(t * 2 + k) * 3;
        const w = Math.min(room * 0.9, band * 1.1, d.w || 60);
        if (KZ.rigDraw && KZ.rigDraw(bestiaryRecord(d, x, yy, w, t), x, yy, w, { wx: x, wy: yy })) {
          /* animated through its spring rig */
        } else if (d.sprite && KZ.img[d.sprite]) KZ.sprite(d.sprite, x, yy, w, { flip: false });
        else {
          c.fillStyle = p.bullet || '#ff6b4a';
          c.beginPath();
          c.arc(x, yy, Math.min(band, w) * 0.3, 0, Math.PI * 2);
          c.fill();
        }
      });
    });
  }
  function toolOpen() {
    if (P.has('labo')) labOpen();
    else if (P.get('rigshow') === '1') {
      G.state = 'rigshow';
      G.noSave = true;
      if (KZ.rigshow && fn(KZ.rigshow.open)) KZ.rigshow.open();
    } else if (P.get('bestiaire') === '1') {
      G.state = 'bestiary';
      G.noSave = true;
      KZ.enterPlanet(0);
    } else if (P.get('mode') === 'uigallery') {
      G.state = 'uigallery';
      G.noSave = true;
      if (KZ.uiGallery && fn(KZ.uiGallery.open)) KZ.uiGallery.open();
    }
  }
  function toolUpdate(dt) {
    if (G.state === 'lab') labUpdate(dt);
    else if (KZ.rigshow && fn(KZ.rigshow.update)) KZ.rigshow.update(dt);
  }
  function toolDraw() {
    const st = G.state;
    if (st === 'lab') labDraw();
    else if (st === 'bestiary') bestiaryDraw();
    else if (st === 'rigshow' && KZ.rigshow && fn(KZ.rigshow.draw)) KZ.rigshow.draw();
    else if (st === 'uigallery' && KZ.uiGallery && fn(KZ.uiGallery.draw)) KZ.uiGallery.draw();
  }

  function urlStart() {
    const st = P.get('start');
    if (!G.bot.active && st === null) return;
    KZ.newGame(P.get('diff') || 'normal');
    const [w, r] = String(st || '0,0')
      .split(',')
      .map((x) => Math.floor(Number(x)) || 0);
    if (w) KZ.enterPlanet(w);
    G.round = KZ.clamp(r || 0, 0, rpp() - 1);
    if (P.has('money')) G.money = Number(P.get('money')) || 0;
    G.godmode = P.get('god') === '1';
    G.state = 'shop';
    if (!G.bot.active) KZ.beginRound();
  }
  // The URL hooks at start-up: a tool page, or a run that starts at once.
  function start() {
    if (P.has('labo') || P.get('rigshow') === '1' || P.get('bestiaire') === '1' || P.get('mode') === 'uigallery') {
      toolOpen();
    } else urlStart();
  }
  KZ.tools = { start, update: toolUpdate, draw: toolDraw };
})();
