// bestiary2, chapter-1 part: the creature-signature layer the chapter-1 brains stand on —
// the charge timer and the warned move counted down before each brain, the fuse, the table
// of movement overrides (a type's own brain instead of its class brain) and the table of
// death extras run on every kill of a type.
//
// Publishes: KZ.armFuse(e, t), KZ.MOVE_OVERRIDE (type → brain(e, dt)), KZ.DEATH_EXTRAS
// (type → { noRing, fn(e, x, y, k) }), KZ.overrideMove(type, brain), KZ.heatOf(e) (0…1: charge, else warned move, else fuse).
// Wraps: KZ.smart (parse: counts the charge timer `ch`, then the warned move `tl2`, down by
// the creature's step time and runs their fn when they end), KZ.killEnemy (parse: a fused
// creature gets its size back, the engine's mine ring is left out for noRing types, then the
// type's death extra runs), the class brains of KZ.AI named by an overridden type's catalogue
// class (parse, when the override is entered: the override runs instead).
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.G || !KZ.AI || typeof KZ.killEnemy !== 'function') {
    console.error('bestiary2: the entities module is missing; the creature-signature layer is not installed');
    return;
  }
  const OVR = (KZ.MOVE_OVERRIDE = KZ.MOVE_OVERRIDE || {});
  const DEATH = (KZ.DEATH_EXTRAS = KZ.DEATH_EXTRAS || {});
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);

  // A timer { t, max, fn }: counted down; at 0 it is cleared, then fn runs on a living creature.
  function tick(e, key, dt) {
    const tm = e[key];
    if (!tm) return;
    tm.t -= dt;
    if (tm.t > 0) return;
    e[key] = null;
    if (!e.dead && typeof tm.fn === 'function') tm.fn(e);
  }
  KZ.wrap(
    'smart',
    'bestiary2',
    (prev) =>
      function (e, dt, ...a) {
        const r = prev.call(this, e, dt, ...a);
        if (e && !e.dead && dt > 0) {
          tick(e, 'ch', dt);
          tick(e, 'tl2', dt);
        }
        return r;
      },
  );

  KZ.armFuse = function (e, t) {
    if (!e || e.dead || e.fuse0 > 0) return false;
    e.w0 = e.w;
    e.rad0 = e.rad;
    e.fuse0 = e.fuse = t;
    return true;
  };

  const prog = (tm) => (tm && tm.max > 0 ? clamp(1 - tm.t / tm.max, 0, 1) : 0);
  KZ.heatOf = function (e) {
    if (!e) return 0;
    if (e.ch) return prog(e.ch);
    if (e.tl2) return prog(e.tl2);
    if (e.fuse0 > 0) return clamp(1 - e.fuse / e.fuse0, 0, 1);
    return 0;
  };

  // The engine fires its 10-shot ring for class 'mine'; a noRing type dies through a view of
  // its catalogue row whose class is blank (one view per type, made on its first death).
  const quietRows = new Map();
  function quietRow(d) {
    let q = quietRows.get(d);
    if (!q) {
      q = Object.create(d, { ai: { value: 'none', enumerable: true } });
      quietRows.set(d, q);
    }
    return q;
  }
  KZ.wrap(
    'killEnemy',
    'bestiary2',
    (prev) =>
      function (e, ...a) {
        if (!e || e.dead) return prev.call(this, e, ...a);
        const extra = DEATH[e.type];
        if (e.fuse0 > 0 && e.w0 > 0) {
          e.w = e.w0;
          e.rad = e.rad0;
        }
        const x = e.x,
          y = e.y,
          k = clamp(e.w / 80, 0.6, 1.4);
        let r;
        if (extra && extra.noRing && e.d && e.d.ai === 'mine') {
          const d = e.d;
          e.d = quietRow(d);
          try {
            r = prev.call(this, e, ...a);
          } finally {
            e.d = d;
          }
        } else r = prev.call(this, e, ...a);
        if (extra && typeof extra.fn === 'function' && e.dead) {
          try {
            extra.fn(e, x, y, k);
          } catch (err) {
            console.error('bestiary2: death extra of', e.type, err);
          }
        }
        return r;
      },
  );

  // Overrides: registering a type's brain wraps, once, the class brain its catalogue row names.
  const wrapped = new Set();
  function wrapClass(cls) {
    if (!cls || wrapped.has(cls) || typeof KZ.AI[cls] !== 'function') return;
    wrapped.add(cls);
    KZ.wrap(
      'AI.' + cls,
      'bestiary2',
      (prev) =>
        function (e, dt, ...a) {
          const o = e && OVR[e.type];
          if (typeof o === 'function') return o(e, dt, ...a);
          return prev.call(this, e, dt, ...a);
        },
    );
  }
  /** Enters brain as the movement of `type` (its class brain then never runs for it). */
  KZ.overrideMove = function (type, brain) {
    const d = KZ.ENEMIES && KZ.ENEMIES[type];
    if (!d || typeof brain !== 'function') throw new Error(`overrideMove: unknown type ${type} or no brain`);
    OVR[type] = brain;
    wrapClass(d.ai);
  };
})();
