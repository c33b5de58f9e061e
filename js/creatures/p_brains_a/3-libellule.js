// p_brains_a, third part: the Libellule colonies — insects gather round a chief, flock, then
// split into two wings that take the ship in a pincer and lunge; a hit on the chief scatters
// the colony for a moment; the chief's death holds it until it re-forms round the next one.
// Each colony is stepped once per frame by whichever member steps first.
//
// Publishes: KZ.AI.p1_libellule (movement override of p1_libellule), KZ.LIBELLULE (tuning),
// KZ.colonies (the live colony list, read by the telegraph). Wraps: KZ.AI.swarm through
// KZ.overrideMove (parse).
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.P1 || typeof KZ.overrideMove !== 'function') return;
  const G = KZ.G;
  const { rand, clamp } = KZ;
  const sfx = KZ.playSound;
  const T = (KZ.LIBELLULE = Object.freeze({
    drift: 120,
    warn: 0.9,
    v0: 120,
    acc: 1100,
    vmax: 470,
    delay: 0.07,
    panic: 1.1,
    cool: 2.6,
    sep: 30,
    size: 9,
  }));
  const NOOP = () => {};
  const colonies = (KZ.colonies = []);

  function found(e) {
    const col = {
      chief: e,
      state: 'flock',
      st: 0,
      age: 0,
      x: e.x,
      y: e.y,
      y0: e.y,
      members: [],
      all: [e],
      panic: 0,
      cool: 0,
      chiefHp: e.hp,
      px: 0,
      py: 0,
      topY: 0,
      botY: 0,
      clock: -1,
      seen: G.clock || 0,
      dead: false,
    };
    colonies.push(col);
    return col;
  }
  function join(e) {
    for (let i = colonies.length - 1; i >= 0; i--) if (colonies[i].dead) colonies.splice(i, 1);
    const now = G.clock || 0;
    for (const c of colonies)
      if (c.state === 'flock' && c.age < 1.6 && c.all.length < T.size && now - c.seen <= 0.3) {
        c.all.push(e);
        return c;
      }
    return found(e);
  }

  function stepColony(c, s, dt) {
    c.seen = G.clock || 0;
    const m = c.members;
    m.length = 0;
    for (const e of c.all) if (!e.dead) m.push(e); // a creature removed from the field is marked dead
    if (!m.length) {
      c.dead = true;
      return;
    }
    m.sort((a, b) => a.idx - b.idx);
    for (let i = 0; i < m.length; i++) m[i].sb.rank = i;
    c.age += dt;
    c.st += dt;
    if (m[0] !== c.chief) {
      c.chief = m[0];
      c.chiefHp = c.chief.hp;
      if (c.state !== 'lunge') c.panic = Math.max(c.panic, 0.9);
    }
    c.cool = Math.max(0, c.cool - dt);
    if (c.chief.hp < c.chiefHp && c.state !== 'lunge' && c.panic <= 0 && c.cool <= 0) {
      c.panic = T.panic;
      for (const e of m) {
        const a = Math.atan2(e.y - c.chief.y, e.x - c.chief.x) + rand(-1.1, 1.1);
        const v = rand(170, 260);
        e.sb.fx = Math.cos(a) * v;
        e.sb.fy = Math.sin(a) * v - rand(0, 60);
        e.sb.panicked = true;
      }
    }
    c.chiefHp = c.chief.hp;
    if (c.panic > 0) {
      c.panic -= dt;
      if (c.panic <= 0) {
        c.x = c.chief.x;
        c.y = c.chief.y;
        c.state = 'flock';
        c.st = Math.min(c.st, 1.2);
        c.age = Math.min(c.age, 3.4);
        c.cool = T.cool;
        for (const e of m) {
          e.sb.panicked = false;
          e.ch = null;
        }
      }
      return;
    }
    if (c.state === 'flock') {
      c.x -= T.drift * dt;
      const ty = c.y0 + 0.35 * (s.y - c.y0) + 60 * Math.sin(1.1 * c.age);
      c.y += (ty - c.y) * Math.min(1, 1.6 * dt);
      const split = clamp(s.x + 430, 520, KZ.W - 160);
      if ((m.length >= 2 && c.x < split && c.age > 1.8) || c.age > 5.2) {
        if (m.length >= 2) {
          c.state = 'split';
          c.st = 0;
          c.botY = clamp(s.y + 175, 70, KZ.GROUND - 70);
          c.topY = clamp(s.y - 175, 70, KZ.GROUND - 70);
          if (c.botY - c.topY < 140) c.topY = Math.max(70, c.botY - 140);
          for (const e of m) e.ch = { t: T.warn, max: T.warn, fn: NOOP, col: '#ffb25a' };
          sfx('warn', 0.35);
        } else {
          c.state = 'lunge';
          c.st = 0;
          order(m[0], 0, s.x, s.y, true);
        }
      }
    } else if (c.state === 'split') {
      c.px = s.x;
      c.py = s.y;
      if (c.st >= T.warn) {
        c.state = 'lunge';
        c.st = 0;
        for (let i = 0; i < m.length; i++) order(m[i], i, c.px, c.py, false);
      }
    }
  }
  function order(e, rank, px, py, straight) {
    const sb = e.sb;
    sb.lunge = true;
    sb.delay = rank * T.delay;
    sb.moved = false;
    sb.v = T.v0;
    const tx = straight ? px : px - 30,
      ty = straight ? py : py + (rank % 2 ? 12 : -12);
    sb.la = Math.atan2(ty - e.y, tx - e.x);
  }

  function brain(e, dt) {
    if (!e.sb) {
      e.sb = {
        phase: 'flock',
        rank: 0,
        w: rand(0, 6.28),
        fx: 0,
        fy: 0,
        panicked: false,
        lunge: false,
        delay: 0,
        moved: false,
        v: 0,
        la: 0,
        col: null,
      };
      e.sb.col = join(e);
      e.tg = { kind: 'colony' };
    }
    const sb = e.sb,
      c = sb.col;
    e.fireT = 99;
    const s = KZ.P1.ship(e);
    if (c.clock !== G.clock) {
      c.clock = G.clock;
      stepColony(c, s, dt);
    }
    if (sb.lunge) {
      sb.phase = 'lunge';
      if (sb.delay > 0) {
        sb.delay -= dt;
        e.x += 22 * dt;
        return;
      }
      if (!sb.moved) {
        sb.moved = true;
        e.ch = null;
        if (KZ.p1fx) KZ.p1fx.flare(e.x - 10, e.y, 0.4 * e.w, 0.14, false);
      }
      sb.v = Math.min(T.vmax, sb.v + T.acc * dt);
      e.x += Math.cos(sb.la) * sb.v * dt;
      e.y += Math.sin(sb.la) * sb.v * dt;
      e.state = 2;
      e.aim = sb.la;
      return;
    }
    if (sb.panicked && c.panic > 0) {
      sb.phase = 'panic';
      const k = Math.exp(-1.6 * dt);
      sb.fx *= k;
      sb.fy *= k;
      e.x += (sb.fx + rand(-60, 60)) * dt;
      e.y += (sb.fy + rand(-60, 60)) * dt;
    } else if (c.state === 'split') {
      sb.phase = 'split';
      const k = sb.rank >> 1;
      const tx = c.x + 24 * (k % 3) + 18 * k;
      const ty = sb.rank % 2 === 0 ? c.topY + (k - 1) * 14 : c.botY - (k - 1) * 14;
      e.x += (tx - e.x) * Math.min(1, 4.2 * dt);
      e.y += (ty - e.y) * Math.min(1, 4.2 * dt);
    } else {
      sb.phase = 'flock';
      const a = sb.rank * 2.399963 + 0.35 * c.age,
        r = 34 * Math.sqrt(sb.rank);
      const tx = c.x + 1.15 * r * Math.cos(a) + 5 * Math.sin(2.3 * c.age + sb.w);
      const ty = c.y + 0.8 * r * Math.sin(a) + 5 * Math.cos(2.9 * c.age + sb.w);
      e.x += (tx - e.x) * Math.min(1, 4.5 * dt);
      e.y += (ty - e.y) * Math.min(1, 4.5 * dt);
      for (const o of c.members) {
        if (o === e) continue;
        const dx = e.x - o.x,
          dy = e.y - o.y,
          d = Math.hypot(dx, dy);
        if (d < T.sep && d > 0.01) {
          const p = ((T.sep - d) / T.sep) * 70 * dt;
          e.x += (dx / d) * p;
          e.y += (dy / d) * p;
        }
      }
    }
    e.y = clamp(e.y, 60, KZ.GROUND - 50);
  }
  KZ.AI.p1_libellule = brain;
  KZ.overrideMove('p1_libellule', brain);
})();
