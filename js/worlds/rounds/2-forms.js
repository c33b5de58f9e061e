// rounds, part 2 of 5: the formations of a spawn beat. Each is (n, beat, round) → n entries
// { dx (px behind the spawn column), x (absolute), y or yw (a height word resolved at spawn
// time), dly (s), tx (hover x), fall / to (falling in from above), ground / tele (a ground
// ambush and its warning), ph, conv }. Heights stay within 70 and the floor − 95.
//
// Publishes: KZ.rounds.forms (line, column, vee, sine, ring, pincer, ambushGround, rain,
// convoy, scatter, wall, stair). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const { clamp, rand } = KZ;
  const R = KZ.rounds;
  const F = R.forms;
  const floor = () => KZ.GROUND || KZ.H - 34;
  const keep = (y) => clamp(y, 70, floor() - 95);
  const opt = (b, k, d) => (b[k] !== undefined ? b[k] : d);
  const base = (b, d) => (b.y !== undefined ? R.yOf(b.y) : d !== undefined ? d : R.yOf());
  const times = (n, f) => Array.from({ length: n }, (_, i) => f(i));

  F.line = (n, b) => {
    const y = base(b);
    return times(n, (i) => ({ dx: 0, y, dly: i * opt(b, 'every', 0.38) }));
  };
  F.column = (n, b) => {
    const y = base(b, 250),
      s = opt(b, 'spacing', 72);
    return times(n, (i) => ({ dx: 0, y: keep(y + (i - (n - 1) / 2) * s), dly: i * 0.05 }));
  };
  F.vee = (n, b) => {
    const y = base(b, 250),
      s = opt(b, 'spacing', 62);
    return times(n, (i) => {
      const k = Math.ceil(i / 2),
        side = i === 0 ? 0 : i % 2 ? -1 : 1;
      return { dx: 46 * k, y: keep(y + side * k * s), dly: 0.03 * k, tx: opt(b, 'tx', 700) + 46 * k };
    });
  };
  F.sine = (n, b) => {
    const y = base(b, 250),
      s = opt(b, 'spacing', 70);
    return times(n, (i) => ({ dx: 0, y: keep(y + s * Math.sin(0.85 * i)), dly: i * opt(b, 'every', 0.34) }));
  };
  F.ring = (n, b) => {
    const y = base(b, 250),
      s = opt(b, 'spacing', 92),
      a0 = rand(0, Math.PI * 2);
    return times(n, (i) => {
      const a = a0 + (i / n) * Math.PI * 2;
      return { dx: s + s * Math.cos(a), y: keep(y + s * Math.sin(a)), dly: 0, tx: opt(b, 'tx', 740) + s * Math.cos(a) };
    });
  };
  F.pincer = (n, b) => {
    const conv = opt(b, 'conv', 62);
    return times(n, (i) => {
      const k = Math.floor(i / 2),
        top = i % 2 === 0;
      return { dx: 40 * k, y: keep(top ? 86 + 46 * k : floor() - 100 - 46 * k), dly: 0.35 * k, conv };
    });
  };
  F.ambushGround = (n, b) => {
    const W = KZ.W,
      every = opt(b, 'every', 0.5),
      tele = opt(b, 'tele', 0.95);
    const xs = Array.isArray(b.xs) && b.xs.length ? b.xs : null;
    return times(n, (i) => {
      const x = xs
        ? xs[i % xs.length]
        : clamp(W * (0.42 + (n > 1 ? (0.5 * i) / (n - 1) : 0.25)) + rand(-30, 30), 60, W - 60);
      return { x, y: floor() - 30, dly: i * every, ground: true, tele };
    });
  };
  F.rain = (n, b) => {
    const W = KZ.W,
      fall = opt(b, 'fall', 210);
    return times(n, (i) => ({
      x: clamp(W * (0.38 + (n > 1 ? (0.56 * i) / (n - 1) : 0.28)) + rand(-26, 26), 60, W - 50),
      y: -30,
      fall,
      to: rand(110, 340),
      dly: i * 0.4,
    }));
  };
  F.convoy = (n, b) => {
    const y = base(b, 250),
      s = opt(b, 'spacing', 120),
      slant = opt(b, 'slant', 0);
    return times(n, (i) => ({ dx: i * s, y: keep(y + slant * i), dly: 0 }));
  };
  // Each creature draws its own height: a range again, "ship" the ship's height of the moment.
  F.scatter = (n, b) => times(n, (i) => ({ dx: 0, yw: b.y, dly: i * opt(b, 'every', 0.6) }));
  F.wall = (n, b) => {
    const top = 70,
      bot = floor() - 95,
      slots = n + 1;
    const gap = clamp(b.gapAt !== undefined ? Math.round(b.gapAt) : Math.floor(rand(0, slots)), 0, slots - 1);
    const out = [];
    for (let j = 0; j < slots; j++) {
      if (j === gap) continue;
      out.push({ dx: 0, y: top + (j * (bot - top)) / (slots - 1), dly: out.length * 0.04 });
    }
    return out;
  };
  F.stair = (n, b) => {
    const s = opt(b, 'spacing', 64),
      y = base(b, 105);
    return times(n, (i) => ({ dx: 0.7 * s * i, y: keep(y + s * i), dly: 0 }));
  };
})();
