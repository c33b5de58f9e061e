// powerups: badges that elites (often) and big creatures (rarely) drop, giving the ship
// that flies into one a short, strong power: giant shots, triple shots, a total shield or a
// coin magnet. Badge drift, grabs and every power-up countdown run on the ship update's game
// step (never on the boss tempo).
//
// Publishes: KZ.POWERUPS, KZ.PUP (drop rules), KZ.dropPowerup(x, y, kind),
// KZ.powerupOn(ship, kind); G.pups (the badges); ship.pw (kind → seconds left).
// Wraps: KZ.killEnemy (parse: drops), KZ.updatePlayer (parse: badges, grabs, countdowns,
// magnet, the shots' rework at the end of the ship update), KZ.onShoot (parse: notes the
// shot's projectiles), KZ.updateBullets (parse: reworks them before they move),
// KZ.hurtPlayer (parse: the shield), KZ.drawBullets (parse: glows, badges, domes),
// KZ.beginRound, KZ.newGame, KZ.loadGame (parse: reset), KZ.ui.drawHud (ready: timers).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const low = () => (fn(KZ.fxQuiet) ? KZ.fxQuiet() : false);
  const text = (x, y, s, col, size) => (KZ.fx && fn(KZ.fx.text) ? KZ.fx.text(x, y, s, col, size) : null);

  KZ.POWERUPS = Object.freeze({
    giant: { name: 'CANON GÉANT', dur: 10, col: '#ff8a2a', sub: 'Tirs énormes pendant 10 s' },
    triple: { name: 'TIR TRIPLE', dur: 10, col: '#7dff5a', sub: 'Chaque tir part en trois pendant 10 s' },
    shield: { name: 'BOUCLIER TOTAL', dur: 5, col: '#9ff4ff', sub: 'Invincible pendant 5 s' },
    magnet: { name: 'AIMANT À PRIMES', dur: 12, col: '#ffe14a', sub: 'Toutes les pièces viennent à toi' },
  });
  const P = (KZ.PUP = Object.freeze({
    elite: 0.2,
    big: 0.035,
    gap: 9,
    bossGap: 25,
    max: 2,
    life: 12,
    drift: -55,
    weights: { giant: 3, triple: 3, shield: 2, magnet: 2 },
    bossWeights: { giant: 3, triple: 3, shield: 3, magnet: 1 },
  }));
  G.pups = [];
  let now = 0; // seconds of play steps
  let lastDrop = -1e9;

  KZ.powerupOn = (ship, kind) => !!(ship && ship.pw && ship.pw[kind] > 0);
  function pickKind() {
    const w = G.boss ? P.bossWeights : P.weights;
    let sum = 0;
    for (const k in w) sum += w[k];
    let r = Math.random() * sum;
    for (const k in w) if ((r -= w[k]) < 0) return k;
    return 'giant';
  }
  KZ.dropPowerup = function (x, y, kind) {
    if (!KZ.POWERUPS[kind]) kind = pickKind();
    G.pups.push({
      x,
      y: clamp(y, 60, (KZ.GROUND || 506) - 34),
      vx: P.drift,
      t: 0,
      life: P.life,
      kind,
      ph: Math.random() * TAU,
      dead: false,
    });
    return kind;
  };

  const elite = (e) => KZ.isElite(e);
  const big = (e) => e.maxHp >= 260 || e.w >= 150 || !!(e.d && e.d.tank);
  KZ.wrap(
    'killEnemy',
    'powerups',
    (prev) =>
      function (e, silent, ...a) {
        const was = e && !e.dead;
        const r = prev.call(this, e, silent, ...a);
        if (!was || silent || G.state !== 'play' || G.netGuest || G.stepping) return r;
        if (KZ.net && KZ.net.role && KZ.net.role !== 'off') return r;
        let chance = elite(e) ? P.elite : big(e) ? P.big : 0;
        if (!chance) return r;
        if (G.boss) chance /= 2;
        const gap = G.boss ? P.bossGap : P.gap;
        if (now - lastDrop < gap || G.pups.filter((b) => !b.dead).length >= P.max) return r;
        if (Math.random() < chance) {
          lastDrop = now;
          KZ.dropPowerup(e.x, e.y);
        }
        return r;
      },
  );

  // ---------------------------------------------------------------- giant and triple shots
  let noted = null; // { ship, n0 } of the last shot
  function rework() {
    const n = noted;
    noted = null;
    if (!n) return;
    const giant = KZ.powerupOn(n.ship, 'giant'),
      triple = KZ.powerupOn(n.ship, 'triple');
    if (!giant && !triple) return;
    const made = G.pb.slice(n.n0);
    for (const b of made) {
      if (b.dead || b.pupDone) continue;
      b.pupDone = true;
      if (giant) {
        b.dmg *= 1.6;
        if (typeof b.sd === 'number') b.sd *= 1.6;
        if (b.r <= 16) b.r = Math.min(30, b.r * 1.9);
        b.giant = true;
      }
      if (triple && !b.noHit && Math.abs(b.vx) + Math.abs(b.vy) >= 60) {
        for (const s of [-1, 1]) {
          const a = 0.2 * s,
            cs = Math.cos(a),
            sn = Math.sin(a);
          const c = Object.assign({}, b, {
            vx: b.vx * cs - b.vy * sn,
            vy: b.vx * sn + b.vy * cs,
            y: b.y + 4 * s,
            dmg: b.dmg * 0.6,
            hit: b.hit && typeof b.hit.has === 'function' ? new Set() : Array.isArray(b.hit) ? [] : null,
            pupDone: true,
          });
          G.pb.push(c);
        }
      }
    }
  }
  KZ.wrap(
    'onShoot',
    'powerups',
    (prev) =>
      function (ship, ...a) {
        rework();
        const r = prev.call(this, ship, ...a);
        noted = { ship: ship || G.p, n0: G.pb.length };
        return r;
      },
  );
  KZ.wrap(
    'updateBullets',
    'powerups',
    (prev) =>
      function (...a) {
        rework();
        return prev.apply(this, a);
      },
  );

  // ---------------------------------------------------------------- each step
  const ships = () => [G.p, G.p2].filter((s) => s && (s === G.p || s.on));
  function grab(b, s) {
    const def = KZ.POWERUPS[b.kind];
    b.dead = true;
    s.pw = s.pw || {};
    s.pw[b.kind] = def.dur;
    KZ.playSound('buy');
    const ann = KZ.announcer && fn(KZ.announcer.say) ? KZ.announcer : null;
    if (ann) ann.say(def.name, def.col, def.sub);
    else if (KZ.ui && fn(KZ.ui.banner)) KZ.ui.banner(def.name, def.col, 1.8, def.sub);
    const t = text(s.x, s.y - 40, def.name, def.col, 18);
    if (t) {
      t.big = true;
      t.life = 0.9;
    }
    if (!(G.bot && G.bot.active) && !G.netGuest && KZ.profile && fn(KZ.profile.bump)) KZ.profile.bump('powerups');
  }
  function stepPups(dt) {
    now += dt;
    for (const b of G.pups) {
      if (b.dead) continue;
      b.t += dt;
      b.x += b.vx * dt;
      b.y += 18 * Math.sin(2.6 * b.t + b.ph) * dt;
      for (const s of ships())
        if (!s.dead && Math.hypot(s.x - b.x, s.y - b.y) < 32 + (s.r || 13)) {
          grab(b, s);
          break;
        }
      if (b.t >= b.life || b.x < -40) b.dead = true;
    }
    KZ.compact(G.pups, (b) => !b.dead);
    for (const s of ships()) {
      if (!s.pw) continue;
      for (const k in s.pw) if (s.pw[k] > 0) s.pw[k] = Math.max(0, s.pw[k] - dt);
      if (s.pw.magnet > 0 && !s.dead)
        for (const c of G.coins) {
          if (c.dead) continue;
          const dx = s.x - c.x,
            dy = s.y - c.y,
            d = Math.hypot(dx, dy) || 1;
          c.vx = (640 * dx) / d;
          c.vy = (640 * dy) / d;
        }
    }
  }
  KZ.wrap(
    'updatePlayer',
    'powerups',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        rework();
        if (G.state === 'play') stepPups(dt);
        return r;
      },
  );

  let blockTxt = -9;
  KZ.wrap(
    'hurtPlayer',
    'powerups',
    (prev) =>
      function (dmg, src, ship, ...a) {
        const s = ship || G.p;
        if (KZ.powerupOn(s, 'shield') && !s.dead) {
          if (now - blockTxt >= 0.2) {
            blockTxt = now;
            if (KZ.fx && fn(KZ.fx.spark)) KZ.fx.spark(s.x, s.y, '#9ff4ff');
            const t = text(s.x, s.y - 30, 'BLOQUÉ', '#9ff4ff', 15);
            if (t) t.life = 0.5;
          }
          return false;
        }
        return prev.call(this, dmg, src, ship, ...a);
      },
  );

  function reset() {
    G.pups.length = 0;
    noted = null;
    for (const s of [G.p, G.p2]) if (s) s.pw = {};
  }
  for (const name of ['beginRound', 'newGame', 'loadGame'])
    KZ.wrap(
      name,
      'powerups',
      (prev) =>
        function (...a) {
          const r = prev.apply(this, a);
          reset();
          return r;
        },
      'ready',
    );

  // ---------------------------------------------------------------- drawing
  const GLYPH = { giant: '✹', triple: '⋔', shield: '⛨', magnet: '∩' };
  function badge(c, x, y, kind, r, alpha) {
    const def = KZ.POWERUPS[kind];
    c.globalAlpha = alpha;
    c.beginPath();
    c.arc(x, y, r, 0, TAU);
    c.fillStyle = def.col;
    c.fill();
    c.lineWidth = 2.5;
    c.strokeStyle = '#0d0605';
    c.stroke();
    KZ.text(GLYPH[kind], x, y + r * 0.38, { size: r * 1.1, color: '#0d0605', align: 'center', lw: 0 });
  }
  KZ.wrap(
    'drawBullets',
    'powerups',
    (prev) =>
      function (...a) {
        const c = KZ.ctx;
        const giantOn = ships().some((s) => KZ.powerupOn(s, 'giant'));
        if (giantOn && !low()) {
          c.save();
          c.globalCompositeOperation = 'lighter';
          c.globalAlpha = 0.35;
          c.fillStyle = '#ff8a2a';
          for (const b of G.pb)
            if (b.giant && !b.dead) {
              c.beginPath();
              c.arc(b.x, b.y, b.r * 1.5, 0, TAU);
              c.fill();
            }
          c.restore();
        }
        const r = prev.apply(this, a);
        c.save();
        for (const b of G.pups) {
          if (b.dead) continue;
          const left = b.life - b.t;
          if (left < 3 && Math.sin(b.t * 18) < 0) continue;
          const pr = 18 * (1 + 0.08 * Math.sin(b.t * 6 + b.ph));
          c.globalCompositeOperation = 'lighter';
          c.globalAlpha = 0.3;
          c.fillStyle = KZ.POWERUPS[b.kind].col;
          c.beginPath();
          c.arc(b.x, b.y, 30, 0, TAU);
          c.fill();
          c.globalCompositeOperation = 'source-over';
          badge(c, b.x, b.y, b.kind, pr, 1);
          KZ.text(KZ.POWERUPS[b.kind].name, b.x, b.y + 34, {
            size: 11,
            color: KZ.POWERUPS[b.kind].col,
            align: 'center',
          });
        }
        for (const s of ships()) {
          if (s.dead || !KZ.powerupOn(s, 'shield')) continue;
          const left = s.pw.shield;
          if (left < 1.2 && Math.sin(left * 24) < 0) continue;
          const rx = 0.62 * s.w;
          c.globalAlpha = 0.35;
          c.fillStyle = '#9ff4ff';
          c.beginPath();
          c.ellipse(s.x, s.y, rx, rx * 0.78, 0, 0, TAU);
          c.fill();
          c.globalAlpha = 0.9;
          c.lineWidth = 2.5;
          c.strokeStyle = '#d6f6ff';
          c.stroke();
        }
        c.restore();
        return r;
      },
  );
  KZ.wrap(
    'ui.drawHud',
    'powerups',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (G.state !== 'play') return r;
        const c = KZ.ctx;
        [G.p, G.p2].forEach((s, i) => {
          if (!s || !s.pw || (i === 1 && !s.on)) return;
          let x = 34;
          const y = i === 0 ? 104 : 154;
          for (const k of Object.keys(KZ.POWERUPS)) {
            const left = s.pw[k];
            if (!(left > 0)) continue;
            const f = left / KZ.POWERUPS[k].dur;
            c.save();
            c.lineWidth = 4;
            c.strokeStyle = '#0d0605';
            c.beginPath();
            c.arc(x, y, 17, 0, TAU);
            c.stroke();
            c.strokeStyle = KZ.POWERUPS[k].col;
            c.lineWidth = 3;
            c.beginPath();
            c.arc(x, y, 17, -Math.PI / 2, -Math.PI / 2 + TAU * f);
            c.stroke();
            badge(c, x, y, k, 12, left < 2 && Math.sin(left * 16) < 0 ? 0.45 : 1);
            c.globalAlpha = 1;
            KZ.text(Math.ceil(left) + ' s', x, y + 30, { size: 11, color: '#eafcff', align: 'center' });
            c.restore();
            x += 54;
          }
        });
        return r;
      },
    'ready',
  );
})();
