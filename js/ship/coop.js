// Local co-op: a second ship on the same screen, sharing the main ship's hull, flying on
// the arrows or the second gamepad and always firing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;

  G.coop = KZ.storeGet ? KZ.storeGet('kz_coop') === '1' : false;
  KZ.setCoop = function (on) {
    G.coop = !!on;
    if (KZ.storeSet) KZ.storeSet('kz_coop', on ? '1' : '0');
    if (!on && G.p2) G.p2.on = false;
  };

  const online = () => KZ.net && KZ.net.role && KZ.net.role !== 'off';
  const wanted = () => (G.coop || online()) && !(G.bot && G.bot.active);

  function share(q) {
    const p = G.p;
    q.w = p.w;
    q.r = p.r;
    q.spd = p.spd;
    q.sprite = p.sprite;
    q.eng = p.eng;
    q.reactor = p.reactor;
    q.maxHp = p.maxHp;
    q.hp = p.hp;
    q.hsMax = p.hsMax;
  }

  KZ.ensureP2 = function () {
    if (!G.p2) G.p2 = KZ.newPlayer();
    G.p2.on = wanted();
    share(G.p2);
    return G.p2;
  };

  KZ.coopReset = function () {
    const q = KZ.ensureP2();
    Object.assign(q, {
      x: 110,
      y: 340,
      vx: 0,
      vy: 0,
      inv: 2,
      dead: !!G.p.dead,
      fireT: 0,
      rocketT: 0,
      tilt: 0,
      tiltV: 0,
      hsT: 0,
    });
    q.hs = q.hsMax;
    q.shieldOn = !!KZ.loadOf(q).shield;
    q.shieldT = 0;
    q.trail.n = 0;
    if (q.on) G.autofire = true;
  };

  KZ.wrap(
    'updatePlayer',
    'coop',
    (prevUpdate) =>
      function (dt) {
        const r = prevUpdate.apply(this, arguments);
        const q = G.p2;
        if (q && q.on) {
          share(q);
          if (G.p.dead) q.dead = true;
          else KZ.updateShip(q, dt, true);
        }
        return r;
      },
  );

  function marker(s, tag, col) {
    const c = KZ.ctx,
      y = s.y - s.w * 0.42 - 10;
    c.save();
    c.fillStyle = col;
    c.strokeStyle = '#0a1424';
    c.lineWidth = 2;
    c.beginPath();
    c.moveTo(s.x - 6, y - 8);
    c.lineTo(s.x + 6, y - 8);
    c.lineTo(s.x, y);
    c.closePath();
    c.fill();
    c.stroke();
    c.restore();
    KZ.text(tag, s.x, y - 12, { size: 12, color: col, align: 'center' });
  }

  KZ.wrap(
    'drawPlayer',
    'coop',
    (prevDraw) =>
      function () {
        const q = G.p2;
        const on = q && q.on && !q.dead;
        if (on) KZ.drawShip(q, G.netGuest ? '#ffe14a' : '#4fe6e6');
        const r = prevDraw.apply(this, arguments);
        if (q && q.on) {
          const net = online();
          // Online, this page's own ship is G.p (TOI) and the friend's G.p2 (AMI); the host
          // keeps yellow on both screens, the guest cyan.
          const guest = !!G.netGuest;
          if (!G.p.dead) marker(G.p, net ? 'TOI' : 'J1', guest ? '#4fe6e6' : '#ffe14a');
          if (on) marker(q, net ? 'AMI' : 'J2', guest ? '#ffe14a' : '#4fe6e6');
        }
        return r;
      },
  );
})();
