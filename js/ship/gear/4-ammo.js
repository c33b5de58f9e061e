// gear, part 4 of 4: the ammunition items, fed into every shot of the ship that owns them
// (main gun and arms alike): perforating rounds pierce one more creature, the thermal
// sight gives each hit an 8 % chance of a critical hit at × 2.2 ("CRIT !" over half of them).
//
// Publishes: KZ.eqAmmoCfg. Wraps: KZ.shoot (parse: the shot's projectiles are marked),
// KZ.damageEnemy (parse: critical hits of a marked projectile), KZ.bossBulletHit (parse:
// the same on a boss).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const loadOf = (ship) => (fn(KZ.loadOf) ? KZ.loadOf(ship) : G.load) || G.load || {};
  const A = (KZ.eqAmmoCfg = { pierce: 1, crit: 0.08, critMul: 2.2 });

  KZ.wrap(
    'shoot',
    'gear',
    (prev) =>
      function (ship, ...a) {
        const n0 = G.pb.length;
        const r = prev.call(this, ship, ...a);
        const L = loadOf(ship || G.p);
        if (L.perfor || L.thermo)
          for (let i = n0; i < G.pb.length; i++) {
            const b = G.pb[i];
            if (L.perfor) b.pierce = (b.pierce || 1) + A.pierce;
            if (L.thermo) b.thermo = true;
          }
        return r;
      },
  );
  let crits = 0;
  const crit = (x, y) => {
    crits++;
    if (crits % 2 === 1 && KZ.fx && fn(KZ.fx.text)) KZ.fx.text(x, y - 18, 'CRIT !', '#ffd23f', 15);
  };
  KZ.wrap(
    'damageEnemy',
    'gear',
    (prev) =>
      function (e, dmg, hx, hy, ...a) {
        const b = G._srcB;
        if (b && b.thermo && e && !e.dead && Math.random() < A.crit) {
          dmg *= A.critMul;
          crit(hx === undefined ? e.x : hx, hy === undefined ? e.y : hy);
        }
        return prev.call(this, e, dmg, hx, hy, ...a);
      },
  );
  KZ.wrap(
    'bossBulletHit',
    'gear',
    (prev) =>
      function (b, ...a) {
        if (!b || !b.thermo || Math.random() >= A.crit) return prev.call(this, b, ...a);
        const keep = b.dmg;
        b.dmg *= A.critMul;
        try {
          const hit = prev.call(this, b, ...a);
          if (hit) crit(b.x, b.y);
          return hit;
        } finally {
          b.dmg = keep;
        }
      },
  );
})();
