// core, base: maths helpers, guarded browser storage and the page's query parameters.
//
// Publishes: KZ.rand, KZ.irand, KZ.pick, KZ.clamp, KZ.lerp, KZ.dist2, KZ.angTo, KZ.fmt,
// KZ.shakeAtLeast(v) (raises KZ.G.shake to v; an unset or broken shake counts as none);
// KZ.storeGet, KZ.storeSet, KZ.storeDel (every failure reads as absent, writes are dropped;
// storeSet says whether it stored), KZ.storeRead (a read that tells a failure from absence);
// KZ.params (URLSearchParams of the page address). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;

  KZ.rand = (a, b) => a + Math.random() * (b - a);
  KZ.irand = (a, b) => Math.floor(KZ.rand(a, b + 1));
  KZ.pick = (list) => list[Math.floor(Math.random() * list.length)];
  KZ.clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  KZ.lerp = (a, b, t) => a + (b - a) * t;
  KZ.dist2 = (ax, ay, bx, by) => (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
  KZ.angTo = (ax, ay, bx, by) => Math.atan2(by - ay, bx - ax);
  KZ.shakeAtLeast = (v) => {
    const G = KZ.G;
    if (G && !(G.shake >= v)) G.shake = v;
  };
  KZ.fmt = (n) => {
    const v = Math.floor(Number(n) || 0);
    const s = String(Math.abs(v)).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
    return v < 0 ? '-' + s : s;
  };

  // Storage is optional: private windows, full quotas and sandboxed frames all throw.
  function store() {
    try {
      return window.localStorage || null;
    } catch (e) {
      return null;
    }
  }
  KZ.storeGet = (k) => {
    try {
      const s = store();
      return s ? s.getItem(k) : null;
    } catch (e) {
      return null;
    }
  };
  // True when the value was stored.
  KZ.storeSet = (k, v) => {
    try {
      const s = store();
      if (!s) return false;
      s.setItem(k, String(v));
      return true;
    } catch (e) {
      return false;
    }
  };
  // { ok, value }: ok false when the storage could not be read at all (value unknown).
  KZ.storeRead = (k) => {
    try {
      const s = store();
      if (!s) return { ok: false, value: null };
      return { ok: true, value: s.getItem(k) };
    } catch (e) {
      return { ok: false, value: null };
    }
  };
  KZ.storeDel = (k) => {
    try {
      const s = store();
      if (s) s.removeItem(k);
    } catch (e) {
      /* dropped */
    }
  };

  KZ.params = (() => {
    try {
      return new URLSearchParams(window.location.search || '');
    } catch (e) {
      return new URLSearchParams('');
    }
  })();
})();
