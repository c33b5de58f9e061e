// feel: what makes a shot feel heavy without touching damage or timing — the visual
// recoil, brass casings, impact chips with a small knock-back, one stacked damage number
// per creature, a small camera kick on big kills and cold streaks behind the bullets.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const quiet = () => (fn(KZ.fxQuiet) ? KZ.fxQuiet() : false);
  const opt = (k) => (KZ.opts && fn(KZ.opts.get) ? KZ.opts.get(k) : undefined);

  const CAP_CASES = 24,
    CAP_CHIPS = 24,
    CAP_GONE = 16;
  const BRASS = { petoire: 1, p_vent: 2, p_flak: 1 }; // a casing every n shots
  const heaviness = (id) => (id === 'petoire' ? 2.2 : 1.6);

  KZ.newFeel = () => ({ kick: 0, cases: [], flashes: [], nums: new Map(), gone: [], mf: null, ventN: 0 });
  KZ.feel = KZ.newFeel();
  const F = () => KZ.feel;

  // ---------------------------------------------------------------- on every shot
  KZ.wrap(
    'onShoot',
    'feel',
    (onShoot) =>
      function (ship, ...a) {
        const r = onShoot.call(this, ship, ...a);
        if (ship && ship === G.p) feelShot(ship);
        return r;
      },
  );
  function feelShot(ship) {
    const f = F();
    const L = KZ.loadOf(ship);
    const id = L.weapon;
    const h = heaviness(id);
    f.kick = Math.min(4.5, f.kick + 0.55 * h);
    if (h >= 3.5 && fn(KZ.camKick) && !KZ.pvOn) KZ.camKick(-0.35 * h, 0);
    const m = KZ.muzzle(ship);
    f.mf = { x: m.x + 4, y: m.y, t: 0.05, s: 10 };
    const every = BRASS[id];
    if (!every || G.arm2Firing) return;
    if (every > 1 && (f.ventN = (f.ventN + 1) % every) !== 0) return;
    if (quiet() || f.cases.length >= CAP_CASES) return;
    const flak = id === 'p_flak';
    f.cases.push({
      x: m.x - (flak ? 30 : 22),
      y: m.y - 4,
      vx: -rand(40, 130) + 0.3 * (ship.vx || 0),
      vy: -rand(140, 240),
      a: rand(0, TAU),
      spin: rand(-22, 22),
      t: 0,
      life: 1.1,
      bounces: 0,
      big: flak ? 1.7 : 1,
    });
  }

  // ---------------------------------------------------------------- hits and kills
  KZ.wrap(
    'damageEnemy',
    'feel',
    (damageEnemy) =>
      function (e, dmg, hx, hy, fromLeft, ...a) {
        const hp0 = e && !e.dead ? e.hp : null;
        const r = damageEnemy.call(this, e, dmg, hx, hy, fromLeft, ...a);
        if (hp0 !== null) {
          const dealt = hp0 - e.hp;
          if (dealt > 0) feelHit(e, dealt, hx === undefined ? e.x : hx, hy === undefined ? e.y : hy);
        }
        return r;
      },
  );
  function feelHit(e, dmg, x, y) {
    const f = F();
    const now = G.clock || 0;
    if (!quiet() && f.flashes.length < CAP_CHIPS && !(e._chipAt !== undefined && now - e._chipAt < 0.05)) {
      e._chipAt = now;
      f.flashes.push({ x, y, r: clamp(7 + 0.3 * dmg, 8, 16), t: 0, life: 0.09 });
    }
    if (!e.dead && !e.boss && !e.isBoss && !(e.d && e.d.ground) && e.w < 140) e.x += Math.min(4, 1 + 0.06 * dmg);
    if (opt('dmgNums') === false) return;
    let n = f.nums.get(e);
    if (!n) {
      n = { v: 0, t: 0, pop: 0, x: e.x, y: top(e) };
      f.nums.set(e, n);
    }
    n.v += dmg;
    n.t = 0;
    n.pop = 1;
    if (e.dead) floatAway(e); // the killing hit counts in the total that floats away
  }
  const top = (e) => e.y - (e.h || e.w || 40) / 2 - 8;

  KZ.wrap(
    'killEnemy',
    'feel',
    (killEnemy) =>
      function (e, silent, ...a) {
        const live = e && !e.dead;
        const r = killEnemy.call(this, e, silent, ...a);
        if (live && e.dead) {
          floatAway(e);
          if (!silent && e.w >= 100 && fn(KZ.camKick) && !KZ.pvOn) KZ.camKick(rand(-3, 3), rand(-2, 2));
        }
        return r;
      },
  );
  function floatAway(e) {
    const f = F(),
      n = f.nums.get(e);
    if (!n) return;
    f.nums.delete(e);
    if (f.gone.length < CAP_GONE) f.gone.push({ v: n.v, x: n.x, y: n.y, t: 0 });
  }

  // ---------------------------------------------------------------- ageing
  KZ.feelTick = function (dt) {
    const f = F();
    f.kick = Math.max(0, f.kick * (1 - 22 * dt));
    if (f.mf && (f.mf.t -= dt) <= 0) f.mf = null;
    const floor = KZ.GROUND - 3;
    for (const c of f.cases) {
      c.t += dt;
      if (c.bounces < 2) {
        c.vy += 980 * dt;
        c.a += c.spin * dt;
      }
      c.x += (c.vx - 30) * dt;
      c.y += c.vy * dt;
      if (c.y >= floor && c.vy > 0) {
        c.y = floor;
        if (c.bounces === 0) {
          c.vy *= -0.38;
          c.vx *= 0.5;
          c.spin *= 0.5;
          c.bounces = 1;
        } else {
          c.vy = 0;
          c.vx *= 0.85;
          c.spin = 0;
          c.bounces = 2;
        }
      }
    }
    KZ.compact(f.cases, caseLives);
    for (const s of f.flashes) s.t += dt;
    KZ.compact(f.flashes, chipLives);
    numDt = dt;
    numEase = 1 - Math.exp(-14 * dt);
    if (f.nums.size) f.nums.forEach(ageNum);
    for (const g of f.gone) {
      g.t += dt;
      g.y -= 30 * dt;
    }
    KZ.compact(f.gone, goneLives);
  };
  // Per-frame callbacks made once: the feel allocates nothing per frame but its records.
  const caseLives = (c) => c.t < c.life && c.x >= -20;
  const chipLives = (s) => s.t < s.life;
  const goneLives = (g) => g.t < 0.5;
  let numDt = 0,
    numEase = 0;
  function ageNum(n, e) {
    const f = F();
    n.t += numDt;
    n.pop = Math.max(0, n.pop - numDt / 0.18);
    if (e.dead) {
      floatAway(e);
      return;
    }
    if (n.t > 0.9) {
      f.nums.delete(e);
      return;
    }
    n.x += (e.x - n.x) * numEase;
    n.y += (top(e) - n.y) * numEase;
  }
  KZ.wrap(
    'updateFx',
    'feel',
    (updateFx) =>
      function (dt, ...a) {
        const r = updateFx.call(this, dt, ...a);
        KZ.feelTick(dt);
        return r;
      },
  );

  // ---------------------------------------------------------------- drawing
  KZ.wrap(
    'drawFx',
    'feel',
    (drawFx) =>
      function (...a) {
        const r = drawFx.apply(this, a);
        drawFeel();
        return r;
      },
  );
  function drawFeel() {
    const c = KZ.ctx,
      f = F();
    c.save();
    for (const k of f.cases) {
      const grow = Math.min(1, k.t / 0.05),
        fade = Math.min(1, (k.life - k.t) / 0.33);
      c.globalAlpha = Math.max(0, fade);
      c.save();
      c.translate(k.x, k.y);
      c.rotate(k.a);
      const w = 7 * k.big * grow,
        h = 4 * k.big * grow;
      c.fillStyle = '#c9a25a';
      c.strokeStyle = '#0a1424';
      c.lineWidth = 1.2;
      c.fillRect(-w / 2, -h / 2, w, h);
      c.strokeRect(-w / 2, -h / 2, w, h);
      c.restore();
    }
    c.globalAlpha = 1;
    for (const s of f.flashes) {
      const u = s.t / s.life,
        R = s.r * (1 - 0.4 * u);
      c.globalAlpha = 1 - 0.6 * u;
      star4(c, s.x, s.y, R, '#7fe3ff');
      star4(c, s.x, s.y, R * 0.5, '#eafcff');
      c.fillStyle = '#ffffff';
      c.beginPath();
      c.arc(s.x, s.y, Math.max(1, R * 0.15), 0, TAU);
      c.fill();
    }
    if (f.mf) {
      c.globalAlpha = clamp(f.mf.t / 0.05, 0, 1);
      star4(c, f.mf.x, f.mf.y, f.mf.s, '#eafcff');
    }
    c.restore();
  }
  function star4(c, x, y, R, col) {
    c.fillStyle = col;
    c.beginPath();
    for (let i = 0; i < 8; i++) {
      const a = (i / 8) * TAU,
        rr = i % 2 ? R * 0.28 : R;
      c.lineTo(x + Math.cos(a) * rr, y + Math.sin(a) * rr);
    }
    c.closePath();
    c.fill();
  }

  // Stacked numbers: after the light pass when there is one, so they are never darkened.
  function drawNums() {
    const f = F();
    if (opt('dmgNums') === false || (!f.nums.size && !f.gone.length)) return;
    const c = KZ.ctx;
    c.save();
    f.nums.forEach(drawNum);
    for (const g of f.gone) {
      c.globalAlpha = Math.max(0, 1 - g.t / 0.5);
      KZ.text(String(Math.round(g.v)), g.x, g.y, {
        size: g.v >= 60 ? 15 : 12.5,
        color: '#7fe3ff',
        align: 'center',
        stroke: '#0a1424',
        lw: 3.2,
      });
    }
    c.restore();
  }
  function drawNum(n) {
    const size = (n.v >= 60 ? 15 : 12.5) * (1 + 0.3 * n.pop);
    KZ.text(String(Math.round(n.v)), n.x, n.y, { size, color: '#ffffff', align: 'center', stroke: '#0a1424', lw: 3.2 });
  }
  let lightWrapped = false;
  KZ.wrap(
    'drawFxTexts',
    'feel',
    (drawFxTexts) =>
      function (...a) {
        const r = fn(drawFxTexts) ? drawFxTexts.apply(this, a) : undefined;
        if (!lightWrapped) drawNums();
        return r;
      },
  );
  // With the night light pass, the numbers go on top of it instead.
  KZ.wrap(
    'light.draw',
    'feel',
    (draw) => {
      lightWrapped = true;
      return function (...a) {
        const r = draw.apply(this, a);
        drawNums();
        return r;
      };
    },
    'load',
  );

  // Cold streaks under every player bullet.
  KZ.wrap(
    'drawBullets',
    'feel',
    (drawBullets) =>
      function (...a) {
        if (!quiet()) {
          const c = KZ.ctx,
            pb = G.pb;
          c.save();
          c.strokeStyle = '#7fe3ff';
          c.globalAlpha = 0.38;
          c.lineWidth = 3;
          c.lineCap = 'round';
          c.beginPath();
          for (let i = 0; i < pb.length; i++) {
            const b = pb[i];
            const sp = Math.hypot(b.vx, b.vy);
            if (b.dead || sp < 1) continue;
            const L = clamp(0.024 * sp, 8, 26);
            c.moveTo(b.x, b.y);
            c.lineTo(b.x - (b.vx / sp) * L, b.y - (b.vy / sp) * L);
          }
          c.stroke();
          c.restore();
        }
        return drawBullets.apply(this, a);
      },
  );
})();
