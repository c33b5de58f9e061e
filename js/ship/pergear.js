// pergear: the passives that belong to one ship, each ship with its own loadout (the main
// ship, the local second ship and the online friend's): the spare dash charge of the twin
// thrusters, the repair drone, and the stabiliser and hull condenser of the online friend's
// ship (the local second ship copies the main ship's record).
//
// Publishes: KZ.spareDash(ship) → { ok, t } or null (no twin thrusters).
// Wraps: KZ.updatePlayer (parse: the online friend's own stabiliser and condenser, after the
// co-op copy), KZ.updateGear (parse: repair drones, spare charges), KZ.drawGear (parse:
// repair drones), KZ.dashStart (ready: the spare charge), KZ.ui.hudGauge (ready: the "×2" pip
// under the dash gauge).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const { rand } = KZ;
  const TAU = Math.PI * 2;
  const sfx = KZ.playSound;
  const C = KZ.eqCfg;

  // ---------------------------------------------------------------- the online friend's hull
  const hullOf = (id) => (KZ.HULLS || []).find((h) => h.id === id) || null;
  KZ.wrap(
    'updatePlayer',
    'pergear',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const q = G.p2;
        if (q && q.on && q.remote && q.load) {
          const Lp = G.load || {},
            Lq = q.load;
          const base = (q.r || 0) / (Lp.stabilo ? C.STABILO.k : 1);
          q.r = base * (Lq.stabilo ? C.STABILO.k : 1);
          const h = hullOf(Lq.hull) || hullOf(Lp.hull);
          const want = (h ? h.sh || 0 : q.hsMax - (Lp.condo ? 1 : 0)) + (Lq.condo ? 1 : 0);
          if (q.hsMax !== want) {
            q.hsMax = want;
            q.hs = Math.min(q.hs || 0, want);
          }
        }
        return r;
      },
  );

  // ---------------------------------------------------------------- twin thrusters
  KZ.spareDash = (ship) => (ship && KZ.loadOf(ship).jumeaux ? KZ.gearOf(ship).spare : null);
  KZ.wrap(
    'dashStart',
    'pergear',
    (prev) =>
      function (ship, ...a) {
        const sp = KZ.spareDash(ship);
        if (!sp || !ship || ship.dead || !(ship.dashCD > 0) || !sp.ok) return prev.call(this, ship, ...a);
        const keep = ship.dashCD;
        ship.dashCD = 0;
        const r = prev.call(this, ship, ...a);
        if (r) {
          sp.ok = false;
          sp.t = C.JUMEAUX.back * (KZ.loadOf(ship).aura ? 0.65 : 1);
          KZ.fx.text(ship.x, ship.y - 34, '×2', '#7fe3ff', 16);
        } else ship.dashCD = keep;
        return r;
      },
    'ready',
  );
  function spareTick(s, dt) {
    const sp = KZ.spareDash(s);
    if (!sp || sp.ok) return;
    sp.t -= dt;
    if (sp.t <= 0) {
      sp.ok = true;
      sp.t = 0;
      sfx('shield', 0.1);
      KZ.fx.text(s.x, s.y - 34, 'DASH ×2', '#7fe3ff', 14);
    }
  }
  KZ.wrap(
    'ui.hudGauge',
    'pergear',
    (prev) =>
      function (p, ...a) {
        const r = prev.call(this, p, ...a);
        const sp = KZ.spareDash(p);
        const at = KZ.ui && fn(KZ.ui.hudGaugeAt) ? KZ.ui.hudGaugeAt(p) : null;
        if (sp && at && at.a > 0 && KZ.ctx) {
          const c = KZ.ctx,
            x = at.x + 9,
            y = at.y + 17;
          c.save();
          c.globalAlpha *= at.a * (sp.ok ? 1 : 0.45);
          c.fillStyle = sp.ok ? '#7fe3ff' : '#2c3d58';
          c.strokeStyle = '#0d0605';
          c.lineWidth = 2;
          c.beginPath();
          c.arc(x, y, 5, 0, TAU);
          c.fill();
          c.stroke();
          if (!sp.ok) {
            c.fillStyle = '#7fe3ff';
            c.beginPath();
            c.moveTo(x, y);
            c.arc(x, y, 5, -Math.PI / 2, -Math.PI / 2 + TAU * (1 - sp.t / C.JUMEAUX.back));
            c.fill();
          }
          c.restore();
          KZ.text('×2', x + 9, y + 5, { size: 13, color: sp.ok ? '#7fe3ff' : '#8fa3bd' });
        }
        return r;
      },
    'ready',
  );

  // ---------------------------------------------------------------- repair drone
  function drep(s, dt) {
    const D = C.DREP,
      g = KZ.gearOf(s);
    const d = g.drep || (g.drep = { x: s.x - D.back, y: s.y - D.up, ph: rand(0, TAU), down: 0, t: 0 });
    d.ph += dt * 3;
    const k = 1 - Math.exp(-D.ease * dt);
    d.x += (s.x - D.back - d.x) * k;
    d.y += (s.y - D.up + Math.sin(d.ph) * D.bob - d.y) * k;
    if (d.down > 0) {
      d.down -= dt;
      if (Math.random() < 8 * dt) KZ.pushFx('smoke', d.x, d.y, -20, -30, 0.6, 5);
      return;
    }
    for (const b of G.eb) {
      if (b.dead) continue;
      const rr = D.r + (b.r || 0);
      if (KZ.dist2(b.x, b.y, d.x, d.y) < rr * rr) {
        d.down = D.down;
        d.t = 0;
        KZ.fx.spark(d.x, d.y, '#ffb08a');
        KZ.fx.text(d.x, d.y - 16, 'EN PANNE', '#ff8a7a', 13);
        sfx('hit', 0.1);
        return;
      }
    }
    const hull = G.p;
    d.t += dt;
    if (d.t >= D.every) {
      d.t = 0;
      if (hull.hp < hull.maxHp) {
        hull.hp = Math.min(hull.maxHp, hull.hp + KZ.HEAL.drep);
        KZ.fx.text(s.x, s.y - 30, '+' + KZ.HEAL.drep + ' PV', '#7dff5a', 14);
        KZ.pushFx('spark', d.x, d.y + 6, 0, 40, 0.3, 3, '#7dff5a');
      }
    }
  }
  KZ.wrap(
    'updateGear',
    'pergear',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        for (const s of KZ.gearShips()) {
          if (s.dead) continue;
          spareTick(s, dt);
          if (KZ.loadOf(s).drep) drep(s, dt);
        }
        return r;
      },
  );
  function drawDrep(c, s) {
    const d = KZ.gearOf(s).drep;
    if (!d) return;
    const broken = d.down > 0;
    c.save();
    c.translate(d.x, d.y);
    c.strokeStyle = '#0d0605';
    c.lineWidth = 2;
    c.fillStyle = '#c4d4e6';
    c.beginPath();
    c.ellipse(0, -9, 11, 2.5, 0, 0, TAU);
    c.fill();
    c.fillStyle = broken ? '#4a6283' : '#7d97b8';
    c.beginPath();
    c.arc(0, 0, 7, 0, TAU);
    c.fill();
    c.stroke();
    c.fillStyle = broken ? '#6e1d1f' : '#3fd26a';
    c.fillRect(-1.5, -4, 3, 8);
    c.fillRect(-4, -1.5, 8, 3);
    c.restore();
  }
  KZ.wrap(
    'drawGear',
    'pergear',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const c = KZ.ctx;
        if (c && !G.netGuest) for (const s of KZ.gearShips()) if (!s.dead && KZ.loadOf(s).drep) drawDrep(c, s);
        return r;
      },
  );
})();
