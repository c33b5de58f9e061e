// p_brains_b, third part: the Plongeur — it hangs from the top edge, scuttles from post to
// post, plans a dive along a curve it shows in advance (a stoop and a pull-up), sometimes
// feints on its first attack, flees when a real dive costs it, and leaves with age.
//
// Publishes: KZ.AI.p1_plongeur, KZ.PLONGEUR (tuning), KZ.plongeurPath { plan(e, ship),
// at(sb, d, out) }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.P1 || !KZ.AI.p1_scorpion) return;
  const { rand, clamp } = KZ;
  const sfx = KZ.playSound;
  const T = (KZ.PLONGEUR = Object.freeze({
    perch: 78,
    v0: 260,
    acc: 1500,
    vmax: 640,
    warn: 0.66,
    feint: 0.4,
    feintFrac: 0.3,
    flee: 0.05,
    age: 10.5,
    stoop: 13,
    pull: 17,
  }));
  const N = T.stoop + T.pull;

  function plan(e, s) {
    const sb = e.sb;
    const x0 = e.x,
      y0 = e.y;
    const ax = clamp(s.x + 20 + 0.35 * (s.vx || 0), 70, KZ.W - 110),
      ay = clamp(s.y + 0.25 * (s.vy || 0), 125, KZ.GROUND - 46);
    const dx = ax >= x0 ? 1 : -1;
    const cx = x0 + 0.22 * (ax - x0),
      cy = ay;
    for (let i = 0; i < T.stoop; i++) {
      const t = i / (T.stoop - 1),
        m = 1 - t;
      sb.px[i] = m * m * x0 + 2 * m * t * cx + t * t * ax;
      sb.py[i] = m * m * y0 + 2 * m * t * cy + t * t * ay;
    }
    const qx = ax + 110 * dx,
      ex = clamp(ax + 190 * dx, 50, KZ.W - 80);
    for (let j = 1; j <= T.pull; j++) {
      const t = j / T.pull,
        m = 1 - t;
      sb.px[T.stoop - 1 + j] = m * m * ax + 2 * m * t * qx + t * t * ex;
      sb.py[T.stoop - 1 + j] = m * m * ay + 2 * m * t * ay + t * t * 66;
    }
    sb.len[0] = 0;
    for (let i = 1; i < N; i++)
      sb.len[i] = sb.len[i - 1] + Math.hypot(sb.px[i] - sb.px[i - 1], sb.py[i] - sb.py[i - 1]);
  }
  function at(sb, d, out) {
    const L = sb.len;
    if (d <= 0) {
      out.x = sb.px[0];
      out.y = sb.py[0];
      return out;
    }
    for (let i = 1; i < N; i++) {
      if (L[i] >= d) {
        const seg = L[i] - L[i - 1],
          u = seg > 0 ? (d - L[i - 1]) / seg : 1;
        out.x = sb.px[i - 1] + (sb.px[i] - sb.px[i - 1]) * u;
        out.y = sb.py[i - 1] + (sb.py[i] - sb.py[i - 1]) * u;
        return out;
      }
    }
    out.x = sb.px[N - 1];
    out.y = sb.py[N - 1];
    return out;
  }
  KZ.plongeurPath = { plan, at, N };
  const pos = { x: 0, y: 0 };

  function attack(e, sb, s) {
    sb.feint = sb.passes === 0 && !sb.feinted && Math.random() < T.feint;
    if (sb.feint) sb.feinted = true;
    plan(e, s);
    sb.frac = sb.feint ? T.feintFrac : 1;
    sb.phase = 'warning';
    sb.pt = 0;
    e.tl2 = {
      t: T.warn,
      max: T.warn,
      k: 'path',
      path: sb,
      frac: sb.frac,
      fn: (c) => {
        const b = c.sb;
        b.phase = 'dive';
        b.pt = 0;
        b.d = 0;
        b.v = T.v0;
        b.meter = 0;
        b.stop = b.len[N - 1] * b.frac;
        sfx('rocket', 0.08);
      },
    };
    sfx('warn', 0.16);
  }

  function brain(e, dt) {
    if (!e.sb) {
      e.sb = {
        phase: 'entry',
        pt: 0,
        wait: 0,
        post: e.x,
        hold: 0,
        passes: 0,
        feint: false,
        feinted: false,
        frac: 1,
        d: 0,
        v: 0,
        stop: 0,
        meter: 0,
        hp: e.hp,
        px: new Float64Array(N),
        py: new Float64Array(N),
        len: new Float64Array(N),
      };
      e.tg = { kind: 'path' };
    }
    const sb = e.sb;
    e.fireT = 99;
    sb.pt += dt;
    if (e.hp < sb.hp) sb.meter += (sb.hp - e.hp) / e.maxHp;
    sb.hp = e.hp;
    const s = KZ.P1.ship(e);
    switch (sb.phase) {
      case 'entry':
        e.x -= 150 * dt;
        e.y += (T.perch - e.y) * Math.min(1, 1.6 * dt);
        if (e.x < clamp(s.x + 700, 560, KZ.W - 100) && Math.abs(e.y - T.perch) < 14) {
          sb.phase = 'perch';
          sb.pt = 0;
          sb.wait = rand(1.4, 1.9);
          sb.post = e.x;
          sb.hold = rand(0.5, 0.9);
        }
        break;
      case 'perch':
        e.x += clamp(2.8 * (sb.post - e.x), -260, 260) * dt;
        e.y += (T.perch + 2.5 * Math.sin(1.7 * e.t) - e.y) * Math.min(1, 5 * dt);
        sb.hold -= dt;
        if (sb.hold <= 0) {
          sb.post = clamp(s.x + rand(300, 760), 470, KZ.W - 90);
          sb.hold = rand(0.7, 1.2);
        }
        sb.wait -= dt;
        if (sb.wait <= 0) {
          if (e.t > T.age) {
            sb.phase = 'leave';
            sb.pt = 0;
          } else attack(e, sb, s);
        }
        break;
      case 'warning':
        break;
      case 'dive':
        sb.v = Math.min(T.vmax, sb.v + T.acc * dt);
        sb.d = Math.min(sb.stop, sb.d + sb.v * dt);
        at(sb, sb.d, pos);
        e.x = pos.x;
        e.y = pos.y;
        if (!sb.feint && sb.meter > T.flee) {
          sb.phase = 'flee';
          sb.pt = 0;
          break;
        }
        if (sb.d >= sb.stop) {
          if (sb.feint) {
            sb.phase = 'climb';
            sb.pt = 0;
            sb.feint = false;
          } else {
            sb.passes++;
            sb.phase = 'perch';
            sb.pt = 0;
            sb.wait = sb.passes === 1 ? 0.9 : 1.5;
            sb.hold = 0.6;
            sb.post = e.x;
          }
        }
        break;
      case 'climb':
        e.x += (clamp(s.x + 230, 200, KZ.W - 90) - e.x) * Math.min(1, 1.5 * dt);
        e.y += (T.perch - e.y) * Math.min(1, 3 * dt);
        if (sb.pt >= 0.55) attack(e, sb, s);
        break;
      case 'flee':
        e.x += (260 + 300 * sb.pt) * dt;
        e.y -= (380 + 400 * sb.pt) * dt;
        break;
      case 'leave':
        e.x -= 280 * dt;
        e.y += (40 - e.y) * Math.min(1, 2 * dt);
        break;
      default:
        break;
    }
  }
  KZ.AI.p1_plongeur = brain;
})();
