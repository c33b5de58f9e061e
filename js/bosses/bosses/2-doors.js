// bosses, part 2 of 3: the damage doors, the only ways a ship hurts a boss. Parts are tried
// destroyable ones first, then weak points, then the rest. A destroyable part takes the hit
// itself; a core is immune while the boss is shielded; any other part passes damage × its
// multiplier on to the boss. Every door multiplies the damage by the fairness factor, and
// the boss's hit points never go under the fairness floor line: a boss only dies once the
// line has reached 0.
//
// Publishes: KZ.bossRayHit, KZ.bossSplash, KZ.bossDamagePart, KZ.bossPointHit,
// KZ.bossNearestPart, KZ.bossLose(b, v) (hit points off the boss, floor and death
// included), KZ.bossPartOrder(b). Wraps bossBulletHit (parse: answers while a boss fights,
// else passes on). A boss module may claim any door for itself and pass the others on.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { rand } = KZ;
  const fn = (f) => typeof f === 'function';
  const sfx = KZ.playSound;
  const shake = KZ.shakeAtLeast;
  const fairMul = () => (fn(KZ.bossFairMul) ? KZ.bossFairMul() : 1);
  const floorLine = (b) => (fn(KZ.bossFloorLine) ? KZ.bossFloorLine(b) : 0);
  // A boss that can be hit: present, alive and done entering.
  const target = () => {
    const b = G.boss;
    return b && !b.dead && !b.entering && Array.isArray(b.parts) ? b : null;
  };

  const rank = (q) => (q.hp !== undefined ? 0 : q.weak ? 1 : 2);
  KZ.bossPartOrder = function (b) {
    if (!b.order || b.order.n !== b.parts.length) {
      b.order = b.parts.slice().sort((a, c) => rank(a) - rank(c));
      b.order.n = b.parts.length;
    }
    return b.order;
  };

  // Hit points off the boss: never below the floor line; at 0 (the line at 0) it dies.
  KZ.bossLose = function (b, v) {
    if (!(v > 0) || b.dead) return;
    b.hp -= v;
    G.stats.dmg = (G.stats.dmg || 0) + v;
    const line = floorLine(b);
    if (b.hp < line) {
      b.hp = line;
      if (b.fair) b.fair.hold = 0.6;
    }
    if (b.hp <= 0) KZ.bossKill(b);
  };

  function breakPart(b, q) {
    q.alive = false;
    q.hp = 0;
    KZ.fx.boom(q.x, q.y, 1.6);
    shake(10);
    sfx('boom');
    KZ.bossPay(150, q.x, q.y - 30);
    if (fn(b.def.onBreak)) b.def.onBreak(b, q);
  }

  KZ.bossDamagePart = function (part, dmg, x, y) {
    const b = target();
    if (!b || !part || !part.alive || !(dmg > 0)) return false;
    dmg *= fairMul();
    if (part.hp !== undefined) {
      part.hp -= dmg;
      part.flash = 1;
      if (part.hp <= 0) breakPart(b, part);
      return true;
    }
    if (part.core && b.shield) {
      KZ.fx.spark(x === undefined ? part.x : x, y === undefined ? part.y : y, '#9ff4ff');
      return true;
    }
    b.flash = 1;
    part.flash = 1;
    if (G.clock - (b.debrisT || -9) >= 0.09) {
      b.debrisT = G.clock;
      KZ.pushFx('debris', part.x, part.y, rand(-160, 40), rand(-260, -60), rand(0.4, 0.7), rand(3, 5), '#3a2a20');
    }
    if (part.weak && !(b.weakText && b.weakText.life > 0 && G.texts.includes(b.weakText)))
      b.weakText = KZ.fx.text(part.x, part.y - part.r - 10, 'POINT FAIBLE', '#ffd36b', 18);
    KZ.bossLose(b, dmg * (part.mult || 1));
    return true;
  };

  function bulletDoor(bullet) {
    const b = target();
    if (!b) return false;
    for (const q of KZ.bossPartOrder(b)) {
      if (!q.alive || (bullet.hit && bullet.hit.has(q))) continue;
      const rr = q.r + (bullet.r || 5);
      if (KZ.dist2(bullet.x, bullet.y, q.x, q.y) >= rr * rr) continue;
      KZ.bossDamagePart(q, bullet.dmg, bullet.x, bullet.y);
      KZ.fx.spark(bullet.x, bullet.y, '#bff4ff');
      sfx('hit', 0.04);
      if (bullet.hit) bullet.hit.add(q);
      return true;
    }
    return false;
  }
  KZ.wrap(
    'bossBulletHit',
    'bosses',
    (prev) =>
      function (bullet, ...a) {
        return G.boss ? bulletDoor(bullet) : prev.call(this, bullet, ...a);
      },
  );

  KZ.bossRayHit = function (x, y, hw, dmg) {
    const b = target();
    if (!b) return false;
    let best = null;
    for (const q of b.parts) {
      if (!q.alive || q.x + q.r < x || Math.abs(q.y - y) > q.r + hw) continue;
      if (!best) best = q;
      else if (q.hp !== undefined && best.hp === undefined) best = q;
      else if ((q.hp !== undefined) === (best.hp !== undefined) && (q.mult || 1) > (best.mult || 1)) best = q;
    }
    if (!best) return false;
    return KZ.bossDamagePart(best, dmg, best.x - best.r, y);
  };

  KZ.bossSplash = function (x, y, R, dmg) {
    const b = target();
    if (!b) return false;
    for (const q of KZ.bossPartOrder(b)) {
      const rr = q.r + R;
      if (q.alive && KZ.dist2(x, y, q.x, q.y) < rr * rr) return KZ.bossDamagePart(q, dmg, x, y);
    }
    return false;
  };

  KZ.bossPointHit = function (x, y, r) {
    const b = target();
    if (!b) return false;
    for (const q of b.parts) {
      const rr = q.r + (r || 0);
      if (q.alive && KZ.dist2(x, y, q.x, q.y) < rr * rr) return true;
    }
    return false;
  };

  KZ.bossNearestPart = function (x, y, range) {
    const b = target();
    if (!b) return null;
    const parts = b.parts.filter((q) => q.alive && !(q.core && b.shield));
    const breakable = parts.filter((q) => q.hp !== undefined);
    let best = null,
      bs = range * range;
    for (const q of breakable.length ? breakable : parts) {
      const s = KZ.dist2(x, y, q.x, q.y) - q.r * q.r;
      if (s < bs) {
        bs = s;
        best = q;
      }
    }
    return best;
  };
})();
