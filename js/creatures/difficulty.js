// difficulty: what each level means against NORMAL, read from the level table and the boss
// table: one record per level for the menus and a one-line report per level.
//
// Publishes: KZ.diffInfo(key) → { key, name, color, desc, evo, monsterHp, hit, heal, elite,
// affix, inv, bossHp, bossTempo, bossHit } or null for a key that is not a level;
// KZ.diffReport() → one text line per level, in menu order. Wraps nothing.
// A level without a line in the boss table (ÉVOLUTIF) fights its bosses with its plain
// numbers: monster hit points, tempo 1, its own hit strength.
(function () {
  'use strict';
  const KZ = window.KZ;
  const own = (o, k) => !!o && Object.prototype.hasOwnProperty.call(o, k);

  KZ.diffInfo = function (key) {
    if (typeof key !== 'string' || !own(KZ.DIFF, key)) return null;
    const d = KZ.DIFF[key],
      n = KZ.DIFF.normal;
    const hit = d.dmg / n.dmg;
    const b = own(KZ.DIFF_BOSS, key) ? KZ.DIFF_BOSS[key] : null;
    return {
      key,
      name: d.name,
      color: d.color,
      desc: d.desc,
      evo: !!d.evo,
      monsterHp: d.hp / n.hp,
      hit,
      heal: d.heal / n.heal,
      elite: d.elite || 0,
      affix: d.affix === undefined ? 1 : d.affix,
      inv: d.inv || 1,
      bossHp: b ? b.hp : d.hp / n.hp,
      bossTempo: b ? b.tempo : 1,
      bossHit: b ? b.hurt : hit,
    };
  };

  // Two decimals at most, French decimal comma: 0.333 → "0,33", 1.6 → "1,6".
  const num = (v) => String(Math.round(v * 100) / 100).replace('.', ',');

  KZ.diffReport = function () {
    return Object.keys(KZ.DIFF).map((k) => {
      const i = KZ.diffInfo(k);
      return (
        `${i.name} PV ×${num(i.monsterHp)} coup ×${num(i.hit)} soins ×${num(i.heal)} ` +
        `élites ${Math.round(i.elite * 100)} % | boss PV ×${num(i.bossHp)} tempo ×${num(i.bossTempo)} ` +
        `coup ×${num(i.bossHit)}`
      );
    });
  };
})();
