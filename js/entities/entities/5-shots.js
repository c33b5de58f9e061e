// entities, part 5 of 7: projectiles of both sides each step (flight, gun hooks, hits on
// creatures, the boss and the ships) and coins (magnet, pick-up, chain pitch).
//
// Publishes: KZ.updateBullets, KZ.updateCoins, KZ.coinChain. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp } = KZ;
  const TAU = Math.PI * 2;
  const sfx = (name, gap, pitch) => {
    if (KZ.audio && KZ.audio.play) KZ.audio.play(name, gap, pitch);
  };
  const alive = (o) => !o.dead;

  // ---------------------------------------------------------------- projectiles
  KZ.updateBullets = function (dt) {
    const pb = G.pb,
      en = G.enemies;
    for (let i = 0; i < pb.length; i++) {
      const b = pb[i];
      if (b.dead) continue;
      b.vy += (b.grav || 0) * dt;
      b.x += b.vx * dt;
      b.y += b.vy * dt;
      b.life -= dt;
      b.rot += 18 * dt;
      const a0 = b.age;
      b.age += dt;
      // a spray shot starts at 45 % and ramps to full damage over its first 0.1 s
      if (b.near) b.dmg *= Math.min(1, 0.45 + 5.5 * b.age) / (a0 > 0 ? Math.min(1, 0.45 + 5.5 * a0) : 1);
      if (b.bounce > 0 && (b.y < 50 || b.y > KZ.GROUND)) {
        b.vy = -b.vy;
        b.bounce--;
        b.y = clamp(b.y, 50, KZ.GROUND);
      }
      G._srcB = b;
      KZ.arsenalBullet(b, dt);
      if (b.dead) continue;
      if (!b.noHit) {
        for (let j = 0; j < en.length; j++) {
          const e = en[j];
          if (e.dead || e.ghost || e.buried || (b.hit && b.hit.has(e))) continue;
          const rr = e.rad + b.r,
            dx = e.x - b.x,
            dy = e.y - b.y;
          if (dx * dx + dy * dy >= rr * rr) continue;
          KZ.damageEnemy(e, b.dmg, b.x, b.y, true);
          KZ.fx.spark(b.x, b.y, '#bff4ff');
          sfx('hit', 0.04);
          if (b.fx) KZ.arsenalOnHit(b, e);
          b.pierce--;
          if (b.pierce <= 0) {
            b.dead = true;
            break;
          }
          (b.hit || (b.hit = new Set())).add(e);
        }
        if (!b.dead && G.boss && KZ.bossBulletHit(b)) b.dead = true;
      }
      if ((b.x > KZ.W + 30 && b.kind !== 'boomerang') || b.y < -30 || b.y > KZ.H + 30 || b.life <= 0) b.dead = true;
    }
    G._srcB = null;
    KZ.compact(pb, alive);

    const eb = G.eb;
    for (let i = 0; i < eb.length; i++) {
      const b = eb[i];
      if (b.dead) continue;
      if (b.home > 0) {
        b.home -= dt;
        const tg = (KZ.decoyOf && KZ.decoyOf()) || G.p;
        const want = Math.atan2(tg.y - b.y, tg.x - b.x);
        let a = Math.atan2(b.vy, b.vx),
          da = want - a;
        while (da > Math.PI) da -= TAU;
        while (da < -Math.PI) da += TAU;
        a += clamp(da, -2.2 * dt, 2.2 * dt);
        const sp = Math.min(Math.hypot(b.vx, b.vy) + 60 * dt, 300);
        b.vx = Math.cos(a) * sp;
        b.vy = Math.sin(a) * sp;
        if (Math.random() < 6 * dt) KZ.pushFx('smoke', b.x, b.y, -20, -10, 0.5, 5);
      }
      b.vy += b.grav * dt;
      b.x += b.vx * dt;
      b.y += b.vy * dt;
      b.life -= dt;
      b.t += dt;
      if (b.burst && b.life < b.burstAt) {
        b.dead = true;
        KZ.ring(b.x, b.y, b.burst, 150 / ((G.diff || KZ.DIFF.normal).bspd || 1), 0, { col: b.col, r: 6, keep: true });
        continue;
      }
      if (shipHit(b, G.p) || shipHit(b, G.p2)) continue;
      if (b.x < -40 || b.x > KZ.W + 60 || b.y < -60 || b.y > KZ.H + 60 || b.life <= 0) b.dead = true;
    }
    KZ.compact(eb, alive);
  };
  function shipHit(b, s) {
    if (!s || (s === G.p2 && !s.on) || s.dead || s.dashInv > 0) return false;
    const rr = s.r * 0.5 * (KZ.input && KZ.input.touch ? 0.42 : 1) + b.r,
      dx = s.x - b.x,
      dy = s.y - b.y;
    if (dx * dx + dy * dy >= rr * rr) return false;
    b.dead = true;
    KZ.hurtPlayer(b.dmg, undefined, s);
    return true;
  }

  // ---------------------------------------------------------------- coins
  let chain = 0,
    lastPick = -9;
  KZ.updateCoins = function (dt) {
    const cs = G.coins;
    for (let i = 0; i < cs.length; i++) {
      const c = cs[i];
      if (c.dead) continue;
      c.t += dt;
      // coins fly to a real ship, never to a decoy
      const s = (KZ.nearestShipReal || KZ.nearestShip)(c.x, c.y);
      const L = KZ.loadOf(s);
      const R = L.magnet ? 250 : 75;
      const dx = s.x - c.x,
        dy = s.y - c.y,
        d = Math.hypot(dx, dy);
      if ((!s.dead && d < R) || c.pull) {
        c.g = Math.min(1, c.g + dt / 0.18);
        const g = c.g,
          k = 180 * g * g * (3 - 2 * g),
          damp = 2 * 0.7 * Math.sqrt(180) * g;
        c.vx += (k * dx - damp * c.vx) * dt;
        c.vy += (k * dy - damp * c.vy) * dt;
        const sp = Math.hypot(c.vx, c.vy);
        if (sp > 700) {
          c.vx *= 700 / sp;
          c.vy *= 700 / sp;
        }
      } else {
        c.g = Math.max(0, c.g - 3 * dt);
        const f = Math.exp(-2.45 * dt);
        c.vx = c.vx * f - 30 * dt;
        c.vy *= f;
      }
      c.x += c.vx * dt;
      c.y += c.vy * dt;
      if (!s.dead && d < s.r + 14) {
        pickCoin(c, s);
        continue;
      }
      if (c.t > 9 || c.x < -20) c.dead = true;
    }
    KZ.compact(cs, alive);
  };
  function pickCoin(c, s) {
    c.dead = true;
    const v = Math.round(c.v);
    KZ.earn(v, s);
    G.roundCash += v;
    chain = G.clock - lastPick < 0.5 ? Math.min(14, chain + 1) : 0;
    lastPick = G.clock;
    sfx('coin', 0, Math.pow(1.045, chain));
    G.stats.coins++;
    KZ.pushFx('flash', c.x, c.y, 0, 0, 0.15, 10, '#ffe14a');
  }
  KZ.coinChain = () => chain;
})();
