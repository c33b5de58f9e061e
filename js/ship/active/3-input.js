// active, part 3 of 4: the keys, pad buttons and touch buttons of the two slots.
// Ship 1: G and F; the local second ship: "," (or ";", where an AZERTY keyboard has that
// key) and Numpad 1 for its slot G, "." (or ":") and Numpad 2 for its slot F. A press is
// latched at key-down (auto-repeat never presses again) and honoured when the gadget layer
// reads the keys within 0.15 s, so a press between two play steps is never lost. Pad: the
// rising edge of buttons 2 and 3 (solo), 6 and 7 (the second ship in local co-op). Touch:
// two round buttons beside the rocket button.
//
// Publishes: KZ.actKeys() (the gadget layer calls it once per update), KZ.actTouch(x, y),
// KZ.actButtons() (the touch buttons' places), KZ.ACT_KEYS.
// Wraps: KZ.endFrameInput (parse: presses of a frame without a play step are latched).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const LATCH = 0.15;

  // [ship, slot] → the key names of the input record.
  KZ.ACT_KEYS = {
    p1: [['g'], ['f']],
    p2: [
      [',', ';', '1'],
      ['.', ':', '2'],
    ],
  };
  const now = () => (window.performance && performance.now ? performance.now() : Date.now()) / 1000;
  const latched = {}; // key → time of the press not yet used
  let seen = null; // the pressed record whose presses were already used
  const used = new Set();

  function pressed(k) {
    const I = KZ.input;
    if (I.pressed !== seen) {
      seen = I.pressed;
      used.clear();
    }
    if (I.pressed[k] && !used.has(k)) return true;
    const t = latched[k];
    return t !== undefined && now() - t <= LATCH;
  }
  function consume(k) {
    used.add(k);
    delete latched[k];
  }
  KZ.wrap(
    'endFrameInput',
    'active',
    (prev) =>
      function (...a) {
        const I = KZ.input;
        if (G.state === 'play' && I && I.pressed)
          for (const list of [...KZ.ACT_KEYS.p1, ...KZ.ACT_KEYS.p2])
            for (const k of list) if (I.pressed[k] && !(I.pressed === seen && used.has(k))) latched[k] = now();
        return prev.apply(this, a);
      },
  );

  const coopLocal = () => !!(G.p2 && G.p2.on && !G.p2.remote && G.coop);
  KZ.actKeys = function () {
    if (G.state !== 'play' || G.netGuest) return;
    const two = coopLocal();
    const rose = (i) => fn(KZ.padRose) && KZ.padRose(i);
    [0, 1].forEach((slot) => {
      const k1 = KZ.ACT_KEYS.p1[slot].find(pressed);
      const pad1 = !G.coop && rose(2 + slot);
      if (k1 || pad1) {
        if (k1) consume(k1);
        KZ.actUse(G.p, slot);
      }
      if (two) {
        const k2 = KZ.ACT_KEYS.p2[slot].find(pressed);
        if (k2 || rose(6 + slot)) {
          if (k2) consume(k2);
          KZ.actUse(G.p2, slot);
        }
      }
    });
    const I = KZ.input;
    if (I && I.touch && I.clicked && !(I.pressed === seen && used.has('touch'))) {
      used.add('touch');
      KZ.actTouch(I.mx, I.my);
    }
    for (const k in latched) if (now() - latched[k] > LATCH) delete latched[k];
  };

  // ---------------------------------------------------------------- touch buttons
  // Slot G takes the place above the rocket button; slot F sits 100·k towards the inside and
  // 66·k above it (mirrored for the left hand); radius 34·k.
  KZ.actButtons = function () {
    const P = KZ.phone || null;
    const k = P && fn(P.btnScale) ? P.btnScale() : 1;
    const left = P && fn(P.leftHanded) ? !!P.leftHanded() : false;
    const rk = P && fn(P.rocketBtn) ? P.rocketBtn() : { x: left ? 86 * k : KZ.W - 86 * k, y: 540 - 150 * k };
    const inward = left ? 1 : -1;
    return [
      { slot: 0, x: rk.x, y: rk.y - 96 * k, r: 34 * k },
      { slot: 1, x: rk.x + inward * 100 * k, y: rk.y - 66 * k, r: 34 * k },
    ];
  };
  KZ.actTouch = function (x, y) {
    if (G.state !== 'play' || G.netGuest) return false;
    const cur = KZ.actSlots(G.load);
    for (const b of KZ.actButtons()) {
      if (!cur[b.slot]) continue;
      if (KZ.dist2(x, y, b.x, b.y) <= (1.4 * b.r) ** 2) {
        KZ.actUse(G.p, b.slot);
        return true;
      }
    }
    return false;
  };
})();
