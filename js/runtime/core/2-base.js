// core, base: maths helpers, guarded browser storage and the page's query parameters.
//
// Publishes: KZ.rand, KZ.irand, KZ.pick, KZ.clamp, KZ.lerp, KZ.dist2, KZ.angTo, KZ.fmt,
// KZ.shakeAtLeast(v) (raises KZ.G.shake to v; an unset or broken shake counts as none);
// seeded numbers: KZ.hash32(s), KZ.rng32(seed), KZ.seeded(key), KZ.pickIn(r, list),
// KZ.pickWeighted(r, weights);
// KZ.storeGet, KZ.storeSet, KZ.storeDel (every failure reads as absent, writes are dropped;
// storeSet says whether it stored), KZ.storeRead (a read that tells a failure from absence),
// KZ.storeBox(key, what) (one JSON value under a key, an unreadable one kept aside);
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

  // ---------------------------------------------------------------- seeded numbers
  // 32-bit integer arithmetic only (Math.imul, >>> 0): the same numbers in every browser,
  // so a seed (a run's, a day's) draws the same things for every player and every replay.
  /** FNV-1a, 32 bits, over the UTF-16 code units of a string. */
  KZ.hash32 = function (s) {
    let h = 0x811c9dc5;
    for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 0x01000193) >>> 0;
    return h >>> 0;
  };
  /** A generator of numbers in [0, 1) from a 32-bit seed (mulberry32). */
  KZ.rng32 = function (seed) {
    let a = seed >>> 0;
    return () => {
      a = (a + 0x6d2b79f5) >>> 0;
      let t = a;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  };
  /** The generator of a text key ('<run seed>|xp|3'): the same key, the same numbers. */
  KZ.seeded = (key) => KZ.rng32(KZ.hash32(String(key)));
  /** One element of a non-empty list, drawn evenly with the generator r. */
  KZ.pickIn = (r, list) => list[Math.min(list.length - 1, Math.floor(r() * list.length))];
  /** The index drawn from weights (numbers ≥ 0, one at least above 0) with the generator r. */
  KZ.pickWeighted = function (r, weights) {
    let x = r() * weights.reduce((a, b) => a + b, 0);
    let i = 0;
    while (i < weights.length - 1 && x >= weights[i]) x -= weights[i++];
    return i;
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

  /**
   * One JSON value under one storage key that is never lost: KZ.storeBox(key, what) →
   * { read(ok), write(value), del(), storage() }.
   * read(ok) gives the stored value when it parses and ok(value) holds, null when there is
   * none. Storage that cannot be read at all leaves the box in memory for the page: nothing
   * is ever written over or deleted from the stored entry. A stored text that does not parse
   * or that ok refuses is copied aside under key + '_unread' before anything may replace it
   * (when that copy fails, the box stays in memory) and a warning names `what`.
   * write(value) is true when the JSON text was stored. storage() is 'ok' or 'memory'.
   */
  KZ.storeBox = function (key, what) {
    const aside = key + '_unread';
    let memory = false;
    return {
      read(ok) {
        const r = KZ.storeRead(key);
        if (!r.ok) {
          memory = true;
          return null;
        }
        if (r.value === null) return null;
        try {
          const v = JSON.parse(r.value);
          if (ok(v)) return v;
        } catch (e) {
          /* kept aside below */
        }
        if (!KZ.storeSet(aside, r.value)) memory = true;
        console.warn(`${what} could not be read; kept under ${aside}`);
        return null;
      },
      write(value) {
        if (memory) return false;
        let text;
        try {
          text = JSON.stringify(value);
        } catch (e) {
          return false;
        }
        return KZ.storeSet(key, text);
      },
      del() {
        if (!memory) KZ.storeDel(key);
      },
      storage: () => (memory ? 'memory' : 'ok'),
    };
  };

  KZ.params = (() => {
    try {
      return new URLSearchParams(window.location.search || '');
    } catch (e) {
      return new URLSearchParams('');
    }
  })();
})();
