// arm3: the third arm, on the back of the hull. It carries a gun only when the second arm is
// not carrying that same gun (it fires at 35 % and its shots earn nothing in the per-gun
// records: they are tagged "3:" + the gun's id); its muzzle sits on the back.
//
// Publishes: KZ.arm3Ok(load), KZ.arm3Tag(id). Wraps: KZ.muzzle3 (parse: the back arm's own
// muzzle replaces the engine's placeholder).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const gunOf = (id) => (KZ.WEAPONS || []).find((w) => w && w.id === id) || null;

  KZ.arm3Ok = function (load) {
    const L = load || G.load || {};
    if (!L.mount3 || L.m3 || !L.w3 || !gunOf(L.w3)) return false;
    if (L.w3 === L.weapon || KZ.ARM_NO_GUN.includes(L.w3)) return false;
    return !(KZ.arm2Ok(L) && L.w2 === L.w3);
  };
  KZ.wrap('muzzle3', 'arm3', () => (ship) => KZ.armMuzzle(ship || G.p, 3));
  // The per-gun record key of a third-arm shot.
  KZ.arm3Tag = (id) => '3:' + id;
})();
