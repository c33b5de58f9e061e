// boss_sourcier, part 3 of 6: his fight — the entrance, the three phases and their two
// staged transitions (damage cannot skip a phase), the attack director and its fairness
// rules (space classes, one heavy attack, mercy after a hit), his ten attacks, the ultimate
// LE DERNIER PUITS with its cold shelters, the stagger, his own damage doors and his long
// death (his pieces fall off one by one, then the whole puppet breaks into debris).
//
// Publishes: KZ.sourcier.update(b, dt), .canStart(b, a), .start(b, id), .lose(b, v),
// .hittable(b, q), .mult(b, q), .globAt(g), .bitX(t, headX), .PAIRS, .ULT_AT (what a guest's
// copy of his warnings moves with).
// Wraps (parse, each claiming the Sourcier and passing every other boss on): updateBoss,
// bossBulletHit, bossRayHit, bossSplash, bossDamagePart, bossPointHit, bossNearestPart.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const S = KZ.sourcier;
  const { ATTACKS, TUNE, WELLS, bones, partsOf, hr } = S;
  const { rand, clamp } = KZ;
  const fn = (f) => typeof f === 'function';
  const BY_ID = {};
  for (const a of ATTACKS) BY_ID[a.id] = a;
  const voice = (n) => {
    if (fn(S.voice)) S.voice(n);
  };
  const stop = (s) => {
    if (fn(KZ.hitstop)) KZ.hitstop(s);
  };
  const banner = (t, col, d, sub) => {
    if (KZ.ui && fn(KZ.ui.banner)) KZ.ui.banner(t, col, d, sub);
  };
  const text = (x, y, s, col) => KZ.fx.text(x, y, s, col || '#ffd36b', 18);
  const ease = (k, dt) => 1 - Math.pow(1 - k, dt * 60);
  const mine = () => !!(G.boss && G.boss.id === 'sourcier');
  const ships = () => KZ.ships().filter((s) => s && !s.dead);
  const front = (b) => b.x - 130;
  const F = () => KZ.GROUND;
  const top = () => KZ.H - KZ.H / TUNE.zoom - 40;

  // ---------------------------------------------------------------- state
  function fresh(b) {
    b.s = {
      ent: 0,
      bit: false,
      roared: false,
      trans: null,
      p3: 0,
      ult: null,
      ults: 0,
      stagger: 0,
      heartOpen: false,
      idle: 0,
      arenaWait: 2,
      arenaCheck: 0,
      body: null,
      arena: [],
      cd: {},
      cdSet: false,
      wellsHot: false,
      leak: false,
      drill: 0,
      jaw: 0,
      puddles: [],
      death: null,
      pieces: [],
      off: {},
      dig: 0,
    };
    b.pose = { bob: 0 };
    b.x = S.home() + 420;
  }

  // A hit on a ship by one of his moves (a dashing ship is never hit).
  function hurt(ship, dmg) {
    if (!ship || ship.dead || ship.dashT > 0) return false;
    return !!KZ.hurtPlayer(dmg, 'beam', ship);
  }
  const mercy = () => ships().some((s) => G.clock - (s.lastHit === undefined ? -9 : s.lastHit) < TUNE.mercy);
  const running = (b) => (b.s.body ? [b.s.body] : []).concat(b.s.arena);

  // ---------------------------------------------------------------- the director
  S.canStart = function (b, a) {
    const s = b.s;
    if (b.phase < a.from || (s.cd[a.id] || 0) > 0) return false;
    for (const r of running(b)) {
      if (r.def.id === a.id || r.def.space === a.space) return false;
      if (a.heavy && r.def.heavy) return false;
    }
    const P = partsOf(b);
    if (a.id === 'strike') {
      const bn = bones(b);
      if (!ships().some((sh) => Math.hypot(sh.x - bn.root.x, sh.y - bn.root.y) < TUNE.reach + 160)) return false;
    }
    if (a.id === 'steam' && !(P.cisternA.alive || P.cisternB.alive)) return false;
    if (a.id === 'pump' && P.grille.alive) return false;
    if (a.id === 'lance' && !(s.drill >= 1)) return false;
    return true;
  };
  function best(b, kind) {
    let win = null;
    for (const a of ATTACKS) {
      if (kind && a.kind !== kind) continue;
      if (!S.canStart(b, a)) continue;
      if (!win || b.s.cd[a.id] < b.s.cd[win.id]) win = a;
    }
    return win;
  }
  S.start = function (b, id) {
    const a = BY_ID[id];
    const run = { def: a, t: 0, hit: new Set(), done: false };
    b.s.cd[a.id] = a.cd;
    if (a.kind === 'b') b.s.body = run;
    else b.s.arena.push(run);
    MOVES[a.id].start(b, run);
    return run;
  };
  function phaseBegins(b, ph) {
    b.phase = ph;
    for (const a of ATTACKS) if (a.from === ph) b.s.cd[a.id] = -30 + a.idx;
  }
  function director(b, dt) {
    const s = b.s;
    if (!s.cdSet) {
      s.cdSet = true;
      for (const a of ATTACKS) s.cd[a.id] = 1.5 + 0.4 * a.idx;
    }
    for (const a of ATTACKS) s.cd[a.id] -= dt;
    s.arenaWait -= dt;
    const ph = b.phase - 1;
    for (const r of s.arena) {
      r.t += dt;
      if (MOVES[r.def.id].update(b, r, dt)) r.done = true;
    }
    if (s.arena.some((r) => r.done)) {
      s.arena = s.arena.filter((r) => !r.done);
      s.arenaWait = Math.max(s.arenaWait, TUNE.arenaGap[ph]);
    }
    if (s.body) {
      s.body.t += dt;
      if (MOVES[s.body.def.id].update(b, s.body, dt)) {
        s.body = null;
        s.idle = 0;
      }
    } else s.idle += dt;
    if (mercy() || s.ult || s.stagger > 0 || s.trans || b.dead || ultimateOwed(b)) return;
    if (b.phase === 1) {
      if (!s.body && !s.arena.length && s.idle >= TUNE.pause[0]) {
        const a = best(b, null);
        if (a && (a.kind === 'b' || s.arenaWait <= 0)) {
          S.start(b, a.id);
          if (a.kind === 'e') s.idle -= 1.6;
        } else if (a && a.kind === 'e') {
          const body = best(b, 'b');
          if (body) S.start(b, body.id);
        }
      }
      return;
    }
    if (!s.body && s.idle >= TUNE.pause[ph]) {
      const a = best(b, 'b');
      if (a) S.start(b, a.id);
    }
    s.arenaCheck -= dt;
    if (s.arenaCheck <= 0 && s.arena.length < TUNE.arenaMax[ph] && s.arenaWait <= 0) {
      const a = best(b, 'e');
      if (a) S.start(b, a.id);
      s.arenaCheck = a ? 0.6 : 0.25;
    }
  }

  // ---------------------------------------------------------------- the moves
  const nearest = (b) => KZ.nearestShip(b.x, b.y - 200) || G.p;
  const MOVES = {};

  // COUP DE FORET: track, wind up, lunge onto the reticle; twice in phase 3.
  MOVES.strike = {
    start(b, r) {
      const bn = bones(b);
      r.rx = bn.head.x;
      r.ry = bn.head.y;
      r.stabs = b.phase >= 3 ? 2 : 1;
      r.stage = 'track';
      r.st = 0;
    },
    update(b, r, dt) {
      const bn = bones(b);
      r.st += dt;
      const sh = nearest(b);
      const P = b.pose;
      if (r.stage === 'track') {
        let tx = sh.x,
          ty = clamp(sh.y, 60, F() - 20);
        const d = Math.hypot(tx - bn.root.x, ty - bn.root.y);
        if (d > TUNE.reach) {
          tx = bn.root.x + ((tx - bn.root.x) * TUNE.reach) / d;
          ty = bn.root.y + ((ty - bn.root.y) * TUNE.reach) / d;
        }
        const k = ease(0.22, dt);
        r.rx += (tx - r.rx) * k;
        r.ry += (clamp(ty, 60, F() - 20) - r.ry) * k;
        if (r.st >= 0.8) {
          r.stage = 'wind';
          r.st = 0;
          voice('whine');
          KZ.playSound('warn', 0.2);
        }
      } else if (r.stage === 'wind') {
        P.rear = Math.min(1, r.st / 0.3);
        if (r.st >= 0.3) {
          r.stage = 'lunge';
          r.st = 0;
          r.hx = bn.head.x;
          r.hy = bn.head.y;
        }
      } else if (r.stage === 'lunge' || r.stage === 'hold') {
        const k = r.stage === 'lunge' ? Math.min(1, r.st / 0.22) : 1;
        P.rear = 1 - k;
        P.head = { x: r.hx + (r.rx + 40 - r.hx) * k, y: r.hy + (r.ry - 14 - r.hy) * k };
        if (k >= 1) {
          const m = bones(b).mouth;
          for (const s of ships()) {
            const rr = 40 + hr(s);
            if (!r.hit.has(s) && KZ.dist2(s.x, s.y, m.x, m.y) < rr * rr) {
              r.hit.add(s);
              hurt(s, BY_ID.strike.dmg);
            }
          }
        }
        if (r.stage === 'lunge' && r.st >= 0.22) {
          r.stage = 'hold';
          r.st = 0;
          KZ.shakeAtLeast(6);
        } else if (r.stage === 'hold' && r.st >= 0.35) {
          r.stabs--;
          P.head = null;
          P.rear = 0;
          r.hit.clear();
          r.stage = r.stabs > 0 ? 'track' : 'recover';
          r.st = 0;
        }
      } else if (r.st >= 0.45) return end(b, r);
      return false;
    },
  };
  function end(b) {
    b.pose.head = null;
    b.pose.rear = 0;
    b.pose.lift = 0;
    return true;
  }

  // CRACHAT DE BOUE: rear with the jaw open, then globs spat onto marked floor circles.
  MOVES.mud = {
    start(b, r) {
      r.globs = [];
      r.n = b.phase >= 2 ? 4 : 3;
      voice('gurgle');
    },
    update(b, r, dt) {
      const s = b.s;
      s.jaw = r.t < 0.7 + 0.18 * r.n ? 1 : 0;
      b.pose.rear = r.t < 0.7 ? 0.5 * Math.min(1, r.t / 0.3) : 0;
      if (r.t >= 0.7 && !r.aimed) {
        r.aimed = true;
        const sh = nearest(b);
        const lim = front(b);
        const first = clamp(sh.x + 0.4 * (sh.vx || 0), 50, lim - 80);
        const side = Math.random() < 0.5 ? -1 : 1;
        r.targets = [first];
        for (const off of [170, 330, 480].slice(0, r.n - 1)) {
          let x = first + side * off;
          if (x < 40 || x > lim - 60) x = first - side * off;
          r.targets.push(clamp(x, 40, lim - 60));
        }
      }
      if (r.aimed) {
        const m = bones(b).mouth;
        while (r.globs.length < r.n && r.t >= 0.7 + 0.18 * r.globs.length) {
          const i = r.globs.length;
          r.globs.push({ x0: m.x, y0: m.y, x1: r.targets[i], t: 0, T: 1.03 + 0.08 * i, x: m.x, y: m.y, done: false });
          voice('thump');
        }
      }
      for (const g of r.globs) {
        if (g.done) continue;
        g.t += dt;
        const k = S.globAt(g);
        for (const s of ships()) {
          const rr = 14 + hr(s);
          if (!r.hit.has(s) && KZ.dist2(s.x, s.y, g.x, g.y) < rr * rr) {
            r.hit.add(s);
            hurt(s, BY_ID.mud.dmg);
          }
        }
        if (k >= 1) {
          g.done = true;
          for (const s of ships()) if (Math.abs(s.x - g.x1) < 56 + hr(s) && s.y > F() - 70) hurt(s, BY_ID.mud.dmg);
          b.s.puddles.push({ x: g.x1, t: 0, tick: 0.6 });
          KZ.pushFx('smoke', g.x1, F() - 6, 0, -30, 0.6, 16, '#5a3a22');
        }
      }
      return r.aimed && r.globs.length === r.n && r.globs.every((g) => g.done) && (r.post = (r.post || 0) + dt) >= 0.5
        ? end(b)
        : false;
    },
  };
  // A glob on its arc at its clock g.t (flight time g.T): its place; returns its progress.
  S.globAt = function (g) {
    const k = Math.min(1, g.t / g.T);
    g.x = g.x0 + (g.x1 - g.x0) * k;
    g.y = g.y0 + (F() - g.y0) * k - 210 * 4 * k * (1 - k);
    return k;
  };
  function puddles(b, dt) {
    const s = b.s;
    for (const p of s.puddles) {
      p.t += dt;
      p.tick -= dt;
      if (p.tick <= 0) {
        p.tick += 0.6;
        for (const sh of ships()) if (Math.abs(sh.x - p.x) < 52 + hr(sh) && sh.y > F() - 70) hurt(sh, TUNE.puddle);
      }
    }
    s.puddles = s.puddles.filter((p) => p.t < 2.1);
  }

  // PIÉTINEMENT: the front leg rises, slams; sand waves run left along the floor.
  MOVES.stomp = {
    start(b, r) {
      r.waves = [];
    },
    update(b, r, dt) {
      if (r.t < 0.7) b.pose.lift = 120 * Math.min(1, r.t / 0.5);
      else if (!r.slam) {
        r.slam = true;
        b.pose.lift = 0;
        KZ.shakeAtLeast(12);
        stop(0.04);
        voice('thump');
        const x = bones(b).footF.x;
        const h = b.phase >= 3 ? 74 : 62;
        r.waves.push({ x, v: 400, h, at: 0 });
        if (b.phase >= 2) r.waves.push({ x, v: 250, h: 0.8 * h, at: 0.55 });
      }
      let alive = false;
      for (const w of r.waves) {
        if (r.t - 0.7 < w.at) {
          alive = true;
          continue;
        }
        w.x -= w.v * dt;
        if (w.x > -40) alive = true;
        for (const s of ships()) {
          if (w.hitSet && w.hitSet.has(s)) continue;
          if (Math.abs(s.x - w.x) < 24 + hr(s) && s.y + hr(s) > F() - w.h) {
            (w.hitSet || (w.hitSet = new Set())).add(s);
            hurt(s, BY_ID.stomp.dmg);
          }
        }
      }
      return r.slam && !alive ? end(b) : false;
    },
  };

  // VAPEUR BRÛLANTE: hot lanes hatched, the cold one outlined; scalding steam rolls in.
  const LANES = () => [
    [70, 200],
    [200, 335],
    [335, F()],
  ];
  MOVES.steam = {
    start(b, r) {
      const P = partsOf(b);
      const cis = (P.cisternA.alive ? 1 : 0) + (P.cisternB.alive ? 1 : 0);
      const n = Math.min(b.phase === 1 ? 1 : 2, cis);
      const sh = nearest(b);
      let own = LANES().findIndex(([a, c]) => sh.y >= a && sh.y < c);
      if (own < 0) own = 1;
      const hot = [own];
      const others = [0, 1, 2].filter((i) => i !== own);
      while (hot.length < n) hot.push(others.splice(Math.floor(Math.random() * others.length), 1)[0]);
      r.hot = hot;
      r.front = front(b) + 60;
      r.tick = {};
      voice('hiss');
    },
    update(b, r, dt) {
      if (r.t >= 1.15 && r.t < 2.15) {
        r.front = Math.max(-60, r.front - 1500 * dt);
        const L = LANES();
        for (const s of ships()) {
          const inside = r.hot.some((i) => s.y >= L[i][0] && s.y < L[i][1]) && s.x > r.front;
          const k = KZ.ships().indexOf(s);
          r.tick[k] = (r.tick[k] || 0) - dt;
          if (inside && r.tick[k] <= 0) {
            r.tick[k] = 0.5;
            hurt(s, BY_ID.steam.dmg);
          }
        }
      }
      return r.t >= 2.3;
    },
  };

  // JET BRÛLANT: an aim line follows the ship, then the jet sweeps 0.55 rad.
  MOVES.jet = {
    start(b, r) {
      const m = bones(b).mouth,
        sh = nearest(b);
      r.a = Math.atan2(sh.y - m.y, sh.x - m.x);
      r.last = -9;
      voice('hiss');
    },
    update(b, r, dt) {
      const m = bones(b).mouth,
        sh = nearest(b);
      if (r.t < 0.95) {
        const want = Math.atan2(sh.y - m.y, sh.x - m.x);
        r.a += (want - r.a) * ease(0.08, dt);
        r.dir = sh.y > m.y + 40 ? -1 : 1;
        r.a0 = r.a - r.dir * 0.275;
        return false;
      }
      const k = Math.min(1, (r.t - 0.95) / 1.1);
      if (k < 1) {
        r.a = r.a0 + r.dir * 0.55 * k;
        const ux = Math.cos(r.a),
          uy = Math.sin(r.a);
        for (const s of ships()) {
          const px = s.x - m.x,
            py = s.y - m.y;
          const along = px * ux + py * uy;
          if (along < 0) continue;
          if (Math.abs(px * uy - py * ux) < 15 + hr(s) && b.t - r.last >= 0.45) {
            if (hurt(s, BY_ID.jet.dmg)) r.last = b.t;
          }
        }
      }
      return r.t >= 0.95 + 1.1 + 0.45 ? end(b) : false;
    },
  };

  // GEYSERS: wells warn, then burn as columns; the calm wells are shelters.
  MOVES.geysers = {
    start(b, r) {
      const n = b.phase >= 3 ? 5 : 4;
      const sh = nearest(b);
      let pool = WELLS.map((_, i) => i);
      const pickd = [];
      if (Math.random() < 0.7) {
        let ni = 0;
        WELLS.forEach((x, i) => {
          if (Math.abs(x - sh.x) < Math.abs(WELLS[ni] - sh.x)) ni = i;
        });
        pickd.push(ni);
        pool = pool.filter((i) => i !== ni);
      }
      while (pickd.length < n) pickd.push(pool.splice(Math.floor(Math.random() * pool.length), 1)[0]);
      r.wells = pickd;
    },
    update(b, r) {
      if (r.t >= 1.05 && r.t < 1.75)
        for (const s of ships())
          for (const i of r.wells)
            if (!r.hit.has(s) && Math.abs(s.x - WELLS[i]) < 46 + hr(s)) {
              r.hit.add(s);
              hurt(s, BY_ID.geysers.dmg);
            }
      if (r.t >= 1.05 && !r.burst) {
        r.burst = true;
        voice('hiss');
      }
      return r.t >= 2;
    },
  };

  // POMPE CARDIAQUE: the bare heart beats three rings of droplets with a moving gap.
  MOVES.pump = {
    start(b, r) {
      r.beats = 0;
      r.gap = Math.floor(rand(0, 20));
      r.rot = rand(0, 1);
    },
    update(b, r) {
      const at = [0.5, 1.05, 1.6];
      while (r.beats < 3 && r.t >= at[r.beats]) {
        const h = bones(b).heart;
        const sp = b.phase >= 3 ? 170 : 150;
        for (let i = 0; i < 20; i++) {
          const g = (i - r.gap + 20) % 20;
          if (g < 3) continue;
          const a = r.rot + (i / 20) * Math.PI * 2;
          if (Math.cos(a) > 0.3) continue;
          KZ.eb(h.x, h.y, Math.cos(a) * sp, Math.sin(a) * sp, {
            r: 8,
            dmg: BY_ID.pump.dmg,
            life: 6,
            keep: true,
            col: '#ff6a3a',
            kind: 'blob',
          });
        }
        r.beats++;
        r.gap = (r.gap + 3) % 20;
        r.rot += 0.13;
        voice('thump');
      }
      return r.t >= 2.2;
    },
  };

  // LE TRÉPAN: a band follows the ship then locks; the drill bit shoots left on its cable.
  MOVES.lance = {
    start(b, r) {
      r.y = clamp(nearest(b).y, 130, F() - 40);
      r.bx = bones(b).head.x;
      voice('whine');
    },
    update(b, r) {
      const hx = bones(b).head.x;
      b.pose.rear = r.t < 1 ? -0.3 : 0;
      if (r.t < 0.55) r.y = clamp(nearest(b).y, 130, F() - 40);
      r.bx = S.bitX(r.t, hx);
      if (r.t >= 1 && r.t < 1.95) {
        for (const s of ships())
          if (!r.hit.has(s) && Math.abs(s.y - r.y) < 30 + hr(s) && Math.abs(s.x - r.bx) < 56) {
            r.hit.add(s);
            hurt(s, BY_ID.lance.dmg);
          }
      }
      return r.t >= 2.45 ? end(b) : false;
    },
  };

  // Where the drill bit is at the lance's clock t: out to 90 px beyond the left edge in
  // 0.45 s from 1 s, then reeled back in 0.5 s; at the head otherwise.
  S.bitX = function (t, hx) {
    if (t < 1 || t >= 1.95) return hx;
    const k = t < 1.45 ? (t - 1) / 0.45 : 1 - (t - 1.45) / 0.5;
    return hx + (-90 - hx) * k;
  };

  // ÉBOULIS: seven columns of rocks before his front, with two gaps.
  MOVES.rocks = {
    start(b, r) {
      const lim = front(b) - 60;
      const cols = [];
      for (let i = 0; i < 7; i++) cols.push(60 + ((lim - 60) * i) / 6);
      const g1 = Math.floor(rand(0, 7));
      const far = [0, 1, 2, 3, 4, 5, 6].filter((i) => Math.abs(i - g1) >= 3);
      const g2 = far[Math.floor(Math.random() * far.length)];
      r.rocks = cols
        .map((x, i) => ({ x, i, delay: rand(0, 0.25), y: top(), vy: 0, done: false }))
        .filter((k) => k.i !== g1 && k.i !== g2);
    },
    update(b, r, dt) {
      for (const k of r.rocks) {
        if (k.done || r.t < k.delay + 1) continue;
        k.vy += 1500 * dt;
        k.y += k.vy * dt;
        for (const s of ships()) {
          const rr = 30 + hr(s);
          if (!r.hit.has(s) && KZ.dist2(s.x, s.y, k.x, k.y) < rr * rr) {
            r.hit.add(s);
            hurt(s, BY_ID.rocks.dmg);
          }
        }
        if (k.y >= F() - 20) {
          k.done = true;
          KZ.pushFx('smoke', k.x, F() - 10, 0, -40, 0.5, 18, '#6a5040');
        }
      }
      return r.t >= 2.4;
    },
  };

  // LE FORAGE: the giant drill bites and spits two fans of burning clods.
  MOVES.dig = {
    start(b, r) {
      r.fans = 0;
      r.gap = Math.floor(rand(0, 8));
      voice('whine');
    },
    update(b, r) {
      b.s.dig = r.t < 1.6 ? 1 : 0;
      const at = [0.85, 1.45];
      while (r.fans < 2 && r.t >= at[r.fans]) {
        const n = b.phase >= 3 ? 12 : 10;
        const d = bones(b).drill;
        for (let i = 0; i < n; i++) {
          if (i === r.gap || i === r.gap + 1) continue;
          const a = -Math.PI / 2 - 0.25 - (1.05 * i) / (n - 1);
          const sp = [430, 475, 520][i % 3];
          KZ.eb(d.x, d.y - 20, Math.cos(a) * sp, Math.sin(a) * sp, {
            r: 9,
            dmg: BY_ID.dig.dmg,
            life: 4,
            grav: 520,
            keep: true,
            col: '#ff8a3b',
            kind: 'blob',
          });
        }
        r.fans++;
        r.gap = (r.gap + 3) % (n - 1);
        KZ.shakeAtLeast(5);
      }
      return r.t >= 2.3;
    },
  };
  S.MOVES = MOVES;

  // ---------------------------------------------------------------- the ultimate
  const PAIRS = [
    [1, 4],
    [0, 3],
    [2, 5],
    [1, 3],
  ];
  S.PAIRS = PAIRS;
  // The ultimate's three waves: the first after a 2.6 s warning, then one every 1.35 s.
  S.ULT_AT = [2.6, 3.95, 5.3];
  // The ultimate is owed (first under 15 % or after 42 s of phase 3, again after 97 s);
  // it starts once he is idle with no arena attack running, and nothing new starts meanwhile.
  function ultimateOwed(b) {
    const s = b.s;
    if (b.phase < 3 || s.ult || s.stagger > 0 || s.trans) return false;
    if (s.ults === 0) return b.hp < 0.15 * b.maxHp || s.p3 > 42;
    if (s.ults === 1) return s.p3 > 97;
    return false;
  }
  S.ultimateOwed = ultimateOwed;
  const ultimateDue = (b) => ultimateOwed(b) && !b.s.body && !b.s.arena.length;
  S.ultimate = function (b) {
    const s = b.s;
    s.body = null;
    s.arena = [];
    end(b);
    s.ult = { t: 0, waves: 0, base: s.ults, burn: [] };
    s.ults++;
    banner('LE DERNIER PUITS', '#ffd9a0', 2.6, 'abrite-toi dans les colonnes froides');
    KZ.playSound('roar');
    voice('groan');
  };
  // The shelters of a wave: two wells, the pair taken in turn.
  S.shelters = (u, w) => PAIRS[(u.base + w) % PAIRS.length];
  S.inShelter = (x, pair) => pair.some((i) => Math.abs(x - WELLS[i]) < 64);
  function ultimate(b, dt) {
    const s = b.s,
      u = s.ult;
    u.t += dt;
    b.pose.rear = u.t < 0.7 ? Math.min(1, u.t / 0.4) : 0;
    b.pose.plunge = u.t >= 0.7 ? Math.min(1, (u.t - 0.7) / 0.3) : 0;
    if (u.t >= 1 && !u.bit) {
      u.bit = true;
      KZ.shakeAtLeast(14);
      stop(0.06);
    }
    const at = S.ULT_AT;
    while (u.waves < 3 && u.t >= at[u.waves]) {
      u.burn.push({ pair: S.shelters(u, u.waves), t: 0, hit: new Set() });
      u.waves++;
      KZ.shakeAtLeast(10);
      voice('hiss');
    }
    for (const w of u.burn) {
      w.t += dt;
      if (w.t > 0.55) continue;
      for (const sh of ships())
        if (!w.hit.has(sh) && sh.x < front(b) && !S.inShelter(sh.x, w.pair)) {
          w.hit.add(sh);
          hurt(sh, TUNE.ultimate);
        }
    }
    if (u.t >= 6.0) {
      s.ult = null;
      b.pose.plunge = 0;
      s.stagger = 3.2;
      s.heartOpen = true;
      banner('LE CŒUR EST OUVERT', '#ffb070', 1.6);
    }
  }

  // ---------------------------------------------------------------- transitions
  function transition(b, dt) {
    const s = b.s,
      T = s.trans;
    T.t += dt;
    const P = partsOf(b);
    if (T.id === 1) {
      b.pose.rear = T.t >= 0.5 && T.t < 1.0 ? Math.min(1, (T.t - 0.5) / 0.3) : 0;
      if (T.t >= 0.5 && !T.roar) {
        T.roar = true;
        stop(0.06);
        KZ.playSound('roar');
      }
      b.pose.plunge =
        T.t >= 1.0 && T.t < 2.6 ? Math.min(1, (T.t - 1) / 0.3) : T.t >= 2.6 ? Math.max(0, 1 - (T.t - 2.6) / 0.4) : 0;
      if (T.t >= 1.3 && !T.hit) {
        T.hit = true;
        KZ.shakeAtLeast(16);
        stop(0.1);
        banner('IL PERCE LE SOL', '#ffb070', 2.4, 'les puits se mettent à bouillir');
        s.wellsHot = true;
        T.burst = 0;
        if (P.grille.alive) {
          P.grille.alive = false;
          P.grille.hp = 0;
          KZ.fx.boom(P.grille.x, P.grille.y, 1.2);
          text(P.grille.x, P.grille.y - 40, 'LE CŒUR EST À NU', '#ffb070');
        }
      }
      if (T.hit) {
        const n = Math.min(6, Math.floor((T.t - 1.3) / 0.16) + 1);
        while (T.burst < n) {
          const x = WELLS[5 - T.burst];
          KZ.pushFx('smoke', x, F() - 20, 0, -220, 0.7, 22, '#d8e8f0');
          T.burst++;
        }
      }
      if (T.t >= 3.1) {
        s.trans = null;
        b.pose.plunge = 0;
        phaseBegins(b, 2);
      }
    } else {
      if (!T.cis) T.cis = P.cisternB.alive ? P.cisternB : P.cisternA.alive ? P.cisternA : null;
      T.swell = Math.min(1, T.t / 0.65);
      if (T.t >= 0.65 && !T.burst) {
        T.burst = true;
        KZ.shakeAtLeast(18);
        stop(0.12);
        if (T.cis) {
          T.cis.alive = false;
          T.cis.hp = 0;
          KZ.fx.boom(T.cis.x, T.cis.y, 1.8);
        }
        banner('LA CITERNE ÉCLATE', '#ffd9a0', 2.4, 'la tête-foret se déploie');
        s.leak = true;
        voice('groan');
      }
      b.pose.bob = T.burst && T.t < 1.6 ? 10 * Math.sin((T.t - 0.65) * 14) : 0;
      if (T.t >= 0.65 + 1.4) s.drill = Math.min(1, s.drill + dt / 0.6);
      if (T.t >= 0.65 + 3.0) {
        s.trans = null;
        b.pose.bob = 0;
        phaseBegins(b, 3);
      }
    }
  }

  // ---------------------------------------------------------------- death
  const OFF = ['cisternA', 'cisternB', 'pipe', 'jaw', 'drillhead', 'grille'];
  const OFF_AT = [0.5, 0.8, 1.1, 1.6, 2.0, 2.4].map((t) => (t * 6.6) / 4.6);
  // the bone each of them is on the puppet, and the point its blast goes off at
  const OFF_BONE = {
    cisternA: 'cisternA',
    cisternB: 'cisternB',
    pipe: 'pipe',
    jaw: 'jaw',
    drillhead: 'bit',
    grille: 'grille',
  };
  S.OFF_BONE = OFF_BONE;
  const OFF_AT_POINT = {
    cisternA: 'cisA',
    cisternB: 'cisB',
    pipe: 'pipe',
    jaw: 'mouth',
    drillhead: 'head',
    grille: 'heart',
  };
  function dying(b, dt) {
    const s = b.s;
    if (!s.death) {
      s.death = { t: 0, boom: 0, off: 0, only: {} };
      s.body = null;
      s.arena = [];
      s.ult = null;
      s.wellsHot = false;
      end(b);
      G.eb.length = 0;
    }
    const D = s.death;
    D.t += dt;
    b.pose.sag = Math.min(1, D.t / 5);
    const bn = bones(b);
    D.boom -= dt;
    if (D.boom <= 0 && D.t < 6) {
      D.boom = 0.09;
      const k = Math.random();
      KZ.fx.boom(bn.body.x + rand(-90, 90), bn.body.y + rand(-80, 80) + k * 40, rand(0.6, 1.2));
      KZ.shakeAtLeast(8);
    }
    while (D.off < OFF.length && D.t >= OFF_AT[D.off]) {
      const name = OFF[D.off++];
      // a piece already broken in the fight, or the bit still stowed, has nothing to throw
      const R = S.pose(b);
      const id = OFF_BONE[name];
      const shown = !S.hidden(b)[id];
      s.off[name] = true;
      if (!shown) continue;
      D.only[id] = true;
      KZ.puppet.shatter(S.SPEC, R.W, { only: D.only, arg: b });
      D.only[id] = false;
      const at = bn[OFF_AT_POINT[name]] || bn.head;
      KZ.fx.boom(at.x, at.y, 1.2);
    }
    if (D.t >= 5.8 && !D.shattered) {
      D.shattered = true;
      const R = S.pose(b);
      KZ.puppet.shatter(S.SPEC, R.W, { hide: S.hidden(b), arg: b, cx: bn.body.x, cy: bn.body.y + 40 });
      s.off.all = true;
    }
    if (D.t >= 6.6) {
      KZ.fx.boom(bn.body.x, bn.body.y, 2.6);
      KZ.shakeAtLeast(18);
      stop(0.1);
      KZ.playSound('bigboom');
      KZ.bossRemove(b);
    }
  }

  // ---------------------------------------------------------------- one frame
  function entrance(b, dt) {
    const s = b.s;
    s.ent += dt;
    b.x += (S.home() - b.x) * Math.min(1, 1.1 * dt);
    b.pose.bob = Math.abs(Math.sin(s.ent * 5)) * -6;
    KZ.shakeAtLeast(3);
    if (s.ent >= 1.2 && !s.bit) {
      s.bit = true;
      KZ.shakeAtLeast(10);
      voice('whine');
    }
    if (s.ent >= 1.9 && !s.roared) {
      s.roared = true;
      KZ.shakeAtLeast(8);
      KZ.playSound('roar');
      for (let i = 0; i < 6; i++)
        KZ.pushFx('smoke', b.x + 24, F() - 380, rand(-40, 40), rand(-160, -80), 0.8, 20, '#d8e8f0');
    }
    if (s.ent >= 2.95) {
      b.entering = false;
      b.pose.bob = 0;
      // The breakable parts' hit points, from the maximum after the fairness scaling.
      for (const q of b.parts) {
        const d = S.PARTS.find((p) => p.name === q.name);
        if (d && d.share) q.hp = q.maxHp = d.share * b.maxHp;
      }
    }
  }

  const put = (q, p) => {
    q.x = p.x;
    q.y = p.y;
  };
  const mid = (q, p1, p2) => {
    q.x = (p1.x + p2.x) / 2;
    q.y = (p1.y + p2.y) / 2;
  };
  S.update = function (b, dt) {
    // a record made elsewhere (a host's boss mirrored on a guest) may come without parts
    if (!Array.isArray(b.parts) || !b.parts.length) {
      b.def = KZ.BOSS_DEFS.sourcier;
      b.parts = b.def.parts().map((q) => Object.assign(q, { alive: true, flash: 0, x: b.x || 0, y: b.y || 0 }));
      if (!(b.maxHp > 0)) b.maxHp = b.hp > 0 ? b.hp : 1;
      if (!(b.hp >= 0)) b.hp = b.maxHp;
      if (!b.phase) b.phase = 1;
      if (b.t === undefined) b.t = 0;
    }
    if (!b.s) fresh(b);
    const s = b.s;
    b.t += dt;
    if (b.flash > 0) b.flash = Math.max(0, b.flash - 4 * dt);
    for (const q of b.parts) if (q.flash > 0) q.flash = Math.max(0, q.flash - 4 * dt);
    if (b.dead) dying(b, dt);
    else if (b.entering) entrance(b, dt);
    else {
      b.x += (S.home() - b.x) * Math.min(1, 0.6 * dt);
      if (b.phase === 3) s.p3 += dt;
      if (s.stagger > 0) {
        s.stagger -= dt;
        b.pose.bob = 6 * Math.sin(b.t * 9) * Math.min(1, s.stagger);
        if (s.stagger <= 0) {
          s.heartOpen = false;
          b.pose.bob = 0;
        }
      }
      if (!s.trans && b.phase === 1 && b.hp <= 0.66 * b.maxHp) {
        s.trans = { id: 1, t: 0 };
        s.body = null;
        s.arena = [];
        end(b);
      } else if (!s.trans && b.phase === 2 && b.hp <= 0.33 * b.maxHp) {
        s.trans = { id: 2, t: 0 };
        s.body = null;
        s.arena = [];
        end(b);
      }
      if (s.trans) transition(b, dt);
      else if (s.ult) ultimate(b, dt);
      else if (ultimateDue(b)) S.ultimate(b);
      director(b, dt);
      puddles(b, dt);
      s.jaw = Math.max(0, s.jaw - 3 * dt);
      if (s.dig > 0 && Math.random() < 0.3) KZ.fx.spark(bones(b).drill.x, F() - 8, '#ffb070');
    }
    // his loose parts follow through, then the hit circles sit on the solved bones
    S.step(b, dt);
    const bn = bones(b);
    b.cy = bn.body.y;
    const P = partsOf(b);
    put(P.heart, bn.heart);
    put(P.grille, bn.heart);
    put(P.head, bn.head);
    put(P.cisternA, bn.cisA);
    put(P.cisternB, bn.cisB);
    put(P.neck, bn.root);
    put(P.hull, bn.body);
    mid(P.legF, bn.kneeF, bn.footF);
    mid(P.legB, bn.kneeB, bn.footB);
    if (!b.entering && !b.dead) KZ.bossExtra(b, dt);
  };

  // ---------------------------------------------------------------- his doors
  S.hittable = function (b, q) {
    if (!q.alive || b.entering || b.dead) return false;
    if (q.name === 'heart' && partsOf(b).grille.alive) return false;
    if (q.name === 'head' && (b.pose.plunge || 0) > 0.5) return false;
    return true;
  };
  S.mult = function (b, q) {
    if (q.name === 'heart') return (b.phase >= 3 ? 1.9 : 1.7) * (b.s && b.s.heartOpen ? 1.5 : 1);
    if (q.name === 'head') return b.s && b.s.jaw > 0.3 ? 1.35 : 1.1;
    return q.mult || 1;
  };
  // Hit points off him: a phase cannot be skipped (65.5 % in phase 1, 32.5 % in phase 2).
  S.lose = function (b, v) {
    if (b.s && b.s.trans) v *= 0.35;
    if (b.phase < 3) v = Math.min(v, Math.max(0, b.hp - (b.phase === 1 ? 0.655 : 0.325) * b.maxHp));
    if (v > 0) KZ.bossLose(b, v);
  };
  const fair = () => (fn(KZ.bossFairMul) ? KZ.bossFairMul() : 1);
  function damage(b, q, dmg, x, y) {
    dmg *= fair();
    b.flash = 1;
    q.flash = 1;
    if (q.hp !== undefined) {
      q.hp -= dmg;
      S.lose(b, dmg / 2);
      if (q.hp <= 0 && q.alive) {
        q.alive = false;
        q.hp = 0;
        KZ.fx.boom(q.x, q.y, 1.4);
        KZ.shakeAtLeast(10);
        KZ.playSound('boom');
        KZ.bossPay(150, q.x, q.y - 40);
        if (q.name === 'grille') {
          text(q.x, q.y - 64, 'GRILLE ARRACHÉE');
          if (b.phase === 1) banner('LE CŒUR EST À NU', '#ffb070', 1.4);
        } else text(q.x, q.y - 64, 'CITERNE CREVÉE');
      }
      return true;
    }
    if (q.weak && !(b.weakText && G.texts.includes(b.weakText)))
      b.weakText = KZ.fx.text(q.x, q.y - q.r - 12, 'POINT FAIBLE', '#ffd36b', 18);
    S.lose(b, dmg * S.mult(b, q));
    if (x !== undefined) KZ.fx.spark(x, y, '#bff4ff');
    return true;
  }
  const order = (b) => KZ.bossPartOrder(b);
  function claim(name, mineFn) {
    KZ.wrap(
      name,
      'boss_sourcier',
      (prev) =>
        function (...a) {
          return mine() ? mineFn(G.boss, ...a) : prev.apply(this, a);
        },
    );
  }
  claim('updateBoss', (b, dt) => S.update(b, dt));
  claim('bossBulletHit', (b, bullet) => {
    for (const q of order(b)) {
      if (!S.hittable(b, q) || (bullet.hit && bullet.hit.has(q))) continue;
      const rr = q.r + (bullet.r || 5);
      if (KZ.dist2(bullet.x, bullet.y, q.x, q.y) >= rr * rr) continue;
      damage(b, q, bullet.dmg, bullet.x, bullet.y);
      KZ.playSound('hit', 0.04);
      if (bullet.hit) bullet.hit.add(q);
      return true;
    }
    return false;
  });
  claim('bossRayHit', (b, x, y, hw, dmg) => {
    const line = b.parts.filter((q) => S.hittable(b, q) && q.x + q.r >= x && Math.abs(q.y - y) < q.r + hw);
    if (!line.length) return false;
    const lead = Math.min(...line.map((q) => q.x - q.r));
    const group = line.filter((q) => q.x - q.r <= lead + 60);
    const pickd =
      group.find((q) => q.hp !== undefined) || group.reduce((a, q) => (S.mult(b, q) > S.mult(b, a) ? q : a));
    return damage(b, pickd, dmg, pickd.x - pickd.r, y);
  });
  const nearestPart = (b, x, y, reach) => {
    let win = null,
      bs = Infinity;
    for (const q of b.parts) {
      if (!S.hittable(b, q)) continue;
      const d = Math.hypot(x - q.x, y - q.y);
      if (d < q.r + reach && d < bs) {
        bs = d;
        win = q;
      }
    }
    return win;
  };
  claim('bossSplash', (b, x, y, R, dmg) => {
    const q = nearestPart(b, x, y, R);
    return q ? damage(b, q, dmg, x, y) : false;
  });
  claim('bossDamagePart', (b, part, dmg, x, y) =>
    part && S.hittable(b, part) && dmg > 0 ? damage(b, part, dmg, x, y) : false,
  );
  claim('bossPointHit', (b, x, y, r) => !!nearestPart(b, x, y, r || 0));
  claim('bossNearestPart', (b, x, y, range) => {
    let win = null,
      bs = range;
    for (const q of b.parts) {
      if (!S.hittable(b, q)) continue;
      const d = Math.hypot(x - q.x, y - q.y);
      if (d < bs) {
        bs = d;
        win = q;
      }
    }
    return win;
  });
})();
