// p_brains_b, second part: the Porteur de mines and its Mine. The carrier keeps to the lane
// of the ship's average height, sows dormant mines on it (never more than 4 alive on the
// field) and, late or hurt, lets go a brood of awake mines and leaves. A mine drifts dormant,
// wakes near the ship, spirals in, flinches from shots, arms and bursts in a ring of 7.
//
// Publishes: KZ.AI.p1_porteur, KZ.AI.p1_mine, KZ.PORTEUR, KZ.MINE (tuning), KZ.PORTEUR.LANES,
// KZ.minesAlive(). Enters the mine's death extra (its ring, ahead of its signature).
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.P1 || !KZ.AI.p1_scorpion) return;
  const G = KZ.G;
  const { rand, clamp } = KZ;
  const sfx = KZ.playSound;
  const pt = { x: 0, y: 0 };
  const T = (KZ.PORTEUR = Object.freeze({
    LANES: Object.freeze([150, 262, 372]),
    margin: 45,
    entryV: 95,
    entryMax: 4,
    creep: 20,
    glide: 62,
    first: 1.2,
    seedWarn: 0.6,
    cap: 4,
    retry: 0.5,
    broodAge: 9.4,
    broodHurt: 0.2,
    broodWarn: 1,
    broodMax: 3,
    broodCap: 5,
    stagger: 0.5,
    staggerHit: 0.035,
    decay: 0.05,
    KICKS: Object.freeze([
      [-190, 70],
      [-70, 110],
      [60, 60],
    ]),
  }));
  const M = (KZ.MINE = Object.freeze({
    drift: 70,
    wake: 520,
    waking: 0.45,
    rMin: 78,
    rMax: 430,
    close: 31.32,
    vmax: 230,
    arm: 118,
    turns: 11,
    fuse: 0.6,
    ring: 7,
  }));

  KZ.minesAlive = function () {
    let n = 0;
    for (const e of G.enemies) if (!e.dead && e.type === 'p1_mine') n++;
    return n;
  };

  function dropMine(e, x, y, awake, kick) {
    const m = KZ.spawn('p1_mine', x, y, { small: true });
    if (!m) return null;
    m.bounty = 4;
    m.p1drop = true;
    m.t = 0;
    m.sb = null;
    m.birth = awake ? { kx: kick[0], ky: kick[1] } : null;
    return m;
  }
  function seed(e) {
    if (e.dead || KZ.minesAlive() >= T.cap) return;
    const b = KZ.P1.point(e, 'mz', pt);
    dropMine(e, b.x, b.y + 6, false);
    sfx('warn', 0.12);
    if (KZ.p1fx) KZ.p1fx.steam(b.x, b.y + 6, 0, 30, 8);
  }
  function brood(e) {
    if (e.dead) return;
    const n = Math.min(T.broodMax, T.broodCap - KZ.minesAlive());
    const b = KZ.P1.point(e, 'mz', pt);
    for (let i = 0; i < n; i++) dropMine(e, b.x + (i - 1) * 16, b.y + 8, true, T.KICKS[i]);
    sfx('warn', 0.2);
    if (G.shake < 3) G.shake = 3;
    if (KZ.p1fx) KZ.p1fx.steam(b.x, b.y + 8, 0, 30, 10);
  }

  function porteur(e, dt) {
    if (!e.sb) {
      const s0 = KZ.P1.ship(e);
      e.sb = {
        phase: 'entry',
        pt: 0,
        park: rand(780, 850),
        avg: s0.y,
        lane: 1,
        cd: T.first,
        hp: e.hp,
        meter: 0,
        stag: 0,
        laying: false,
      };
      e.tg = { kind: 'belly' };
    }
    const sb = e.sb;
    e.fireT = 99;
    sb.pt += dt;
    const s = KZ.P1.ship(e);
    const lost = sb.hp - e.hp;
    if (lost > 0) {
      sb.meter += lost / e.maxHp;
      if (lost / e.maxHp > T.staggerHit) sb.stag = T.stagger;
    }
    sb.hp = e.hp;
    sb.meter = Math.max(0, sb.meter - T.decay * dt);
    // lane: the nearest to the ship's slow average, the current one counting 45 px nearer
    sb.avg += (s.y - sb.avg) * Math.min(1, dt / 2.5);
    let best = sb.lane,
      bd = Math.abs(T.LANES[sb.lane] - sb.avg) - T.margin;
    for (let i = 0; i < 3; i++) {
      const d = Math.abs(T.LANES[i] - sb.avg);
      if (d < bd) {
        bd = d;
        best = i;
      }
    }
    sb.lane = best;
    if (sb.phase !== 'leave') {
      const gap = T.LANES[sb.lane] - e.by;
      const v = Math.min(230, 2.6 * Math.abs(gap));
      e.by += clamp(gap, -v * dt, v * dt);
      e.y = e.by + 12 * Math.sin(1.3 * e.t + e.ph);
    }
    if (sb.stag > 0) {
      sb.stag -= dt;
      if (sb.phase === 'entry' || sb.phase === 'sow') e.x += 70 * Math.min(1, sb.stag / 0.25) * dt;
      if (sb.phase === 'sow' && !e.tl2) return;
    }
    switch (sb.phase) {
      case 'entry':
        e.x -= T.entryV * dt;
        if (e.x <= sb.park || sb.pt >= T.entryMax) sb.phase = 'sow';
        break;
      case 'sow':
        e.x -= (e.tl2 && e.tl2.k === 'sow' ? T.glide : T.creep) * dt;
        if (e.tl2) break;
        if (e.t > T.broodAge || sb.meter > T.broodHurt) {
          sb.phase = 'brood';
          e.tl2 = { t: T.broodWarn, max: T.broodWarn, k: 'brood', fn: brood };
          break;
        }
        sb.cd -= dt;
        if (sb.cd <= 0) {
          if (KZ.minesAlive() < T.cap) {
            e.tl2 = {
              t: T.seedWarn,
              max: T.seedWarn,
              k: 'sow',
              fn: (c) => {
                seed(c);
                c.sb.cd = rand(0.9, 1.2);
              },
            };
            sb.cd = 99;
          } else sb.cd = T.retry;
        }
        break;
      case 'brood':
        e.x -= 6 * dt;
        if (!e.tl2) sb.phase = 'leave';
        break;
      case 'leave':
        e.x -= 70 * dt;
        e.y -= 130 * dt;
        break;
      default:
        break;
    }
  }
  KZ.AI.p1_porteur = porteur;

  // ---------------------------------------------------------------- the mine
  function mine(e, dt) {
    if (!e.sb) {
      const b = e.birth;
      e.sb = {
        phase: b ? 'waking' : 'dormant',
        pt: 0,
        kx: b ? b.kx : 0,
        ky: b ? b.ky : 0,
        dir: Math.random() < 0.5 ? 1 : -1,
        r: 0,
        ang: 0,
        turned: 0,
        cool: 0,
        vx: 0,
        vy: 0,
      };
      e.tg = { kind: 'mine' };
    }
    const sb = e.sb;
    e.fireT = 99;
    sb.pt += dt;
    sb.cool = Math.max(0, sb.cool - dt);
    const s = KZ.P1.ship(e);
    const kd = Math.exp(-3.2 * dt);
    if (sb.phase === 'dormant') {
      e.x -= M.drift * dt;
      e.by = clamp(e.by, 70, KZ.GROUND - 50);
      e.y = e.by + 30 * Math.sin(1.35 * e.t + e.ph);
      if (Math.hypot(s.x - e.x, s.y - e.y) < M.wake) {
        sb.phase = 'waking';
        sb.pt = 0;
      }
      return;
    }
    if (sb.phase === 'waking') {
      e.x += sb.kx * dt;
      e.by += sb.ky * dt;
      sb.kx *= kd;
      sb.ky *= kd;
      e.y = e.by + 4 * Math.sin(0.8 * e.t + e.ph);
      if (sb.pt >= M.waking) {
        sb.phase = 'spiral';
        sb.r = clamp(Math.hypot(e.x - s.x, e.y - s.y), 150, M.rMax);
        sb.ang = Math.atan2(e.y - s.y, e.x - s.x);
        sfx('warn', 0.06);
      }
      return;
    }
    // spiral (half speed once armed)
    const armed = e.fuse0 > 0;
    const k = armed ? 0.5 : 1;
    if (!armed && sb.cool <= 0) flinch(e, sb);
    sb.r = Math.max(M.rMin, sb.r - M.close * k * dt);
    const turn = (1.5 + 0.9 * (1 - sb.r / M.rMax)) * k * dt;
    sb.ang += sb.dir * turn;
    sb.turned += turn;
    const tx = Math.max(40, s.x + sb.r * Math.cos(sb.ang)),
      ty = clamp(s.y + 0.72 * sb.r * Math.sin(sb.ang), 70, KZ.GROUND - 50);
    sb.vx = clamp((tx - e.x) * 4.2, -M.vmax, M.vmax) + sb.kx;
    sb.vy = clamp((ty - e.y) * 4.2, -M.vmax, M.vmax) + sb.ky;
    sb.kx *= kd;
    sb.ky *= kd;
    e.x += sb.vx * dt;
    e.y += sb.vy * dt;
    e.by = e.y;
    if (!armed && Math.hypot(s.x - e.x, s.y - e.y) < M.arm && sb.turned > M.turns) {
      KZ.armFuse(e, M.fuse);
      sb.phase = 'armed';
      sfx('warn', 0.25);
    }
    if (e.fuse0 > 0) {
      e.fuse -= dt;
      const u = clamp(1 - e.fuse / e.fuse0, 0, 1);
      e.w = e.w0 * (1 + 0.35 * u);
      e.rad = e.rad0 * (1 + 0.35 * u);
      if (Math.sin(e.fuse * (18 + 40 * u)) > 0) e.flash = Math.max(e.flash, 0.85);
      if (e.fuse <= 0) {
        e.hp = 0;
        KZ.killEnemy(e, true);
      }
    }
  }
  function flinch(e, sb) {
    for (const b of G.pb) {
      if (b.dead || b.noHit || !(b.vx > 0)) continue;
      const ahead = e.x - b.x;
      if (ahead < 16 || ahead > 110 || Math.abs(b.y - e.y) > 40) continue;
      sb.dir = -sb.dir;
      sb.r += 55;
      sb.ky += b.y > e.y ? -340 : 340;
      sb.kx += 110;
      sb.cool = 1.1;
      return;
    }
  }
  KZ.AI.p1_mine = mine;

  const sig = KZ.DEATH_EXTRAS.p1_mine;
  KZ.DEATH_EXTRAS.p1_mine = {
    noRing: true,
    fn(e, x, y, k) {
      const rot = Math.random() * Math.PI * 2;
      const pl = G.planet || KZ.PLANETS[0];
      KZ.ring(x, y, M.ring, 150, rot, { r: 7, dmg: 12, col: pl.bullet, keep: true, spr: null });
      if (KZ.fx.ring) KZ.fx.ring(x, y, 46, '#ffb25a', 0.3);
      if (sig && typeof sig.fn === 'function') sig.fn(e, x, y, k);
    },
  };
})();
