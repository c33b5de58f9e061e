// harvest: the held round close. When the last creature of a round is gone and money or
// repair packs are still on screen, the close waits while everything is vacuumed to the
// ship; what has not arrived after 1.6 s is credited anyway. Money is paid only through
// KZ.earn, only to a living ship; a ship destroyed during the harvest cancels it, and the
// held close never runs for it.
//
// Publishes: KZ.HARVEST (its constants), G.harvest ({ t, args } while it runs, else null).
// Wraps: KZ.roundComplete (load: under the dead-ship guard, over every other layer, so the
// layers below see only the real close), KZ.updateCoins (parse: the pull), KZ.startRound
// (parse: a round start cancels it), KZ.drawPlayer (parse: the ring around the ship).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const H = (KZ.HARVEST = Object.freeze({ maxT: 1.6, invStart: 2.5, invHold: 0.5, swell: 0.3, ageCap: 5 }));
  G.harvest = null;
  const shipUp = () => !!(G.p && !G.p.dead) && !(fn(KZ.shipDown) && KZ.shipDown());
  const live = (l) => l.some((o) => !o.dead);
  const loot = () => live(G.coins) || live(G.heals);

  function start(args) {
    G.harvest = { t: 0, args };
    G.p.inv = Math.max(G.p.inv || 0, H.invStart);
    G.eb.length = 0;
    if (KZ.ui && fn(KZ.ui.banner)) KZ.ui.banner('ASPIRATION DU BUTIN !', '#7dff5a', 1.2);
    KZ.playSound('shield', 0.5);
  }

  // Credits whatever is left, then runs the held close; nothing at all for a dead ship.
  function finish() {
    const h = G.harvest;
    G.harvest = null;
    if (!h || !shipUp()) return;
    const p = G.p;
    let total = 0;
    for (const c of G.coins) {
      if (c.dead) continue;
      c.dead = true;
      const v = Math.round(c.v);
      if (v > 0) {
        KZ.earn(v, p);
        G.roundCash += v;
        total += v;
      }
    }
    if (total > 0 && KZ.fx && fn(KZ.fx.text)) {
      const t = KZ.fx.text(p.x, p.y - 40, '+' + KZ.fmt(total) + ' $', '#7dff5a', 20);
      if (t) t.big = true;
    }
    for (const pk of G.heals) {
      if (pk.dead) continue;
      pk.dead = true;
      const amt = Math.min(p.maxHp - p.hp, KZ.HEAL.pack * (pk.m || 1));
      if (amt > 0) p.hp += amt;
      if (KZ.fx && fn(KZ.fx.text))
        KZ.fx.text(p.x, p.y - 24, '+' + Math.round(KZ.HEAL.pack * (pk.m || 1)) + ' PV', '#7dff5a', 18);
    }
    KZ.compact(G.coins, (o) => !o.dead);
    KZ.compact(G.heals, (o) => !o.dead);
    KZ.roundComplete(...h.args);
  }

  KZ.wrap(
    'roundComplete',
    'harvest',
    (prev) =>
      function (...a) {
        if (G.harvest) return undefined; // the close is already held
        if (G.state === 'play' && shipUp() && loot()) {
          start(a);
          return undefined;
        }
        return prev.apply(this, a);
      },
    'load',
  );

  const smooth = (u) => {
    u = clamp(u, 0, 1);
    return u * u * (3 - 2 * u);
  };
  function pull(dt) {
    const h = G.harvest,
      p = G.p;
    h.t += dt;
    p.inv = Math.max(p.inv || 0, H.invHold);
    const speed = (600 + 1400 * h.t) * (0.1 + 0.9 * smooth(h.t / H.swell));
    const k = 1 - Math.exp(-12 * dt);
    for (const c of G.coins) {
      if (c.dead) continue;
      const dx = p.x - c.x,
        dy = p.y - c.y,
        d = Math.hypot(dx, dy) || 1;
      const v = Math.min(speed, 40 * d);
      c.vx += ((dx / d) * v - c.vx) * k;
      c.vy += ((dy / d) * v - c.vy) * k;
      c.t = Math.min(c.t, H.ageCap);
    }
    for (const pk of G.heals) {
      if (pk.dead) continue;
      const dx = p.x - pk.x,
        dy = p.y - pk.y,
        d = Math.hypot(dx, dy) || 1;
      const s = Math.min(speed * dt, d);
      pk.x += (dx / d) * s;
      pk.y += (dy / d) * s;
      pk.t = Math.min(pk.t, H.ageCap);
    }
    if (Math.random() < 0.3 && KZ.fx && fn(KZ.fx.spark)) {
      const a = Math.random() * TAU;
      KZ.fx.spark(p.x + Math.cos(a) * 40, p.y + Math.sin(a) * 30, '#7dff5a');
    }
  }
  KZ.wrap(
    'updateCoins',
    'harvest',
    (prev) =>
      function (dt, ...a) {
        const on = G.harvest && G.state === 'play';
        if (on) {
          if (!shipUp())
            G.harvest = null; // destroyed mid-harvest: nothing paid, nothing closed
          else pull(dt);
        }
        const r = prev.call(this, dt, ...a);
        if (on && G.harvest && (!loot() || G.harvest.t >= H.maxT)) finish();
        return r;
      },
  );
  KZ.wrap(
    'startRound',
    'harvest',
    (prev) =>
      function (...a) {
        G.harvest = null;
        return prev.apply(this, a);
      },
  );
  KZ.wrap(
    'drawPlayer',
    'harvest',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const h = G.harvest;
        if (h && G.p && !G.p.dead) {
          const u = (h.t * 2.2) % 1;
          const c = KZ.ctx;
          c.save();
          c.globalAlpha = 0.15 + 0.65 * (1 - u);
          c.strokeStyle = '#7dff5a';
          c.lineWidth = 3;
          c.beginPath();
          c.arc(G.p.x, G.p.y, 180 - 160 * u, 0, TAU);
          c.stroke();
          c.restore();
        }
        return r;
      },
  );
})();
