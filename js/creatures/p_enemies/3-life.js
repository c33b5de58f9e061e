// p_enemies, third part: what every chapter-1 creature shows besides its brain — the danger
// glow state (heat, release pulse, embers, steam, battle damage), the death break-up into its
// own pieces and its signature — and a test hook.
//
// Publishes: KZ.P1.anim(e) (the creature's animation record, made once), KZ.P1.step(dt) (the
// per-frame glow state of every creature), KZ.P1.breakUp(e, x, y), KZ.P1.signature(e, x, y),
// KZ.P1.test { ids, drop(type), breakOne(e) }. Registers the death extra of all seven types
// (break-up, then signature) in KZ.DEATH_EXTRAS, keeping a brain's earlier extra first.
// Wraps KZ.life.burst (parse: no generic picture pieces for the seven types).
(function () {
  'use strict';
  const KZ = window.KZ;
  const P1 = KZ.P1;
  if (!P1 || !KZ.p1fx) return;
  const G = KZ.G;
  const FX = KZ.p1fx;
  const rand = (a, b) => a + Math.random() * (b - a);
  const TAU = Math.PI * 2;
  const pt = { x: 0, y: 0 };
  const VENT = ['vent0', 'vent1', 'vent2'];

  function anim(e) {
    let a = e.p1a;
    if (!a) {
      a = e.p1a = {
        pose: {},
        off: {},
        sp: {},
        heat: 0,
        prevHeat: 0,
        release: 0,
        relT: 1,
        vx: 0,
        vy: 0,
        px: e.x,
        py: e.y,
        stut: 0,
        nextStut: rand(0.2, 0.8),
        smokeT: rand(0.1, 0.3),
        sparkT: rand(0.2, 0.4),
        shudT: rand(0.35, 0.7),
        ventT: rand(0.13, 0.28),
        emberAcc: 0,
        rot: 0,
        tick: -1,
      };
    }
    return a;
  }
  P1.anim = anim;

  // The glow state, once per frame after the engine has stepped the creatures.
  function stepOne(e, dt) {
    const a = anim(e);
    const u = KZ.heatOf(e);
    a.prevHeat = a.heat;
    a.heat = u;
    if (dt > 0) {
      a.vx += ((e.x - a.px) / dt - a.vx) * Math.min(1, 9 * dt);
      a.vy += ((e.y - a.py) / dt - a.vy) * Math.min(1, 9 * dt);
    }
    a.px = e.x;
    a.py = e.y;
    a.release = Math.max(0, a.release - 4 * dt);
    a.relT += dt;
    const on = P1.onScreen(e) && !e.ghost;
    const low = P1.low();
    const mz = P1.point(e, 'mz', pt);
    if (a.prevHeat > 0.55 && u < 0.05) {
      a.release = 1;
      a.relT = 0;
      if (e.x < KZ.W + 20) {
        FX.flare(mz.x, mz.y, 0.55 * e.w, 0.18, true, '#ffb25a');
        if (!low)
          for (let i = 0; i < 6; i++) {
            const ang = Math.PI + rand(-0.9, 0.9),
              v = rand(160, 340);
            FX.spark(
              mz.x,
              mz.y,
              Math.cos(ang) * v,
              Math.sin(ang) * v,
              300,
              rand(0.15, 0.3),
              i & 1 ? '#ffb25a' : '#ffffff',
              2,
            );
          }
      }
    }
    if (u > 0 && on && !low) {
      a.emberAcc += 26 * dt;
      while (a.emberAcc >= 1) {
        a.emberAcc -= 1;
        FX.ember(mz.x, mz.y, rand(0.35, 0.55) * e.w);
      }
    }
    const P = P1.POINTS[e.type];
    if (P.vents && on) {
      a.ventT -= dt;
      if (a.ventT <= 0) {
        a.ventT = rand(0.13, 0.28);
        const v = P1.point(e, VENT[(Math.random() * 3) | 0], pt);
        FX.steam(v.x, v.y, rand(-10, 10), -rand(40, 70), 6);
      }
    }
    const f = e.hp / e.maxHp;
    if (f < 0.5 && on) {
      a.smokeT -= dt;
      if (a.smokeT <= 0) {
        a.smokeT = f < 0.34 ? rand(0.07, 0.13) : rand(0.16, 0.26);
        if (P.vents) P1.point(e, 'vent0', pt);
        else {
          pt.x = e.x + rand(-0.2, 0.2) * e.w;
          pt.y = e.y - 0.25 * e.w * P1.aspect(e);
        }
        FX.smoke(pt.x, pt.y, rand(-10, 10), -rand(30, 50), 6);
      }
    }
    if (f < 0.34 && on) {
      if (!low) {
        a.sparkT -= dt;
        if (a.sparkT <= 0) {
          a.sparkT = rand(0.18, 0.4);
          FX.sparks(e.x + rand(-0.3, 0.3) * e.w, e.y, 3, 0.6);
        }
      }
      a.stut = Math.max(0, a.stut - dt);
      a.nextStut -= dt;
      if (a.nextStut <= 0) {
        a.nextStut = rand(0.2, 0.7);
        a.stut = rand(0.04, 0.12);
      }
      a.shudT -= dt;
      if (a.shudT <= 0) {
        a.shudT = rand(0.35, 0.7);
        a.shudder = 1;
      }
    }
    a.shudder = Math.max(0, (a.shudder || 0) - 8 * dt);
  }
  P1.step = function (dt) {
    const list = G.enemies;
    for (let i = 0; i < list.length; i++) {
      const e = list[i];
      if (!e.dead && P1.isP1(e)) stepOne(e, dt);
    }
  };

  // ---------------------------------------------------------------- death: break-up
  function breakUp(e, x, y) {
    const B = P1.BREAK[e.type];
    const art = KZ.P1_ART && KZ.P1_ART[e.type];
    if (!B) return;
    const a = e.p1a || anim(e);
    const few = P1.low() || e.w < 100;
    const bs = B.burst;
    const fling = (p, px, py) => {
      const ang = Math.atan2(py - y, px - x) || rand(0, TAU);
      const v = rand(140, 320) * bs;
      p.x = px;
      p.y = py;
      p.vx = Math.cos(ang) * v + a.vx * B.kept;
      p.vy = Math.sin(ang) * v - rand(120, 260) * bs + 0.5 * a.vy * B.kept;
      p.g = B.g;
      p.drag = B.drag;
      p.va = rand(-9, 9);
    };
    const scale = bakeScale(e);
    // limbs: each from where it was last drawn
    if (art && art.P) {
      const rig = e.p1rig;
      const names = Object.keys(art.P.parts);
      for (let i = 0; i < names.length; i++) {
        const n = names[i],
          part = art.P.parts[n];
        if (!part.parent) continue;
        if (few && part.parent !== rootOf(art.P)) continue;
        const p = FX.piece();
        if (!p) break;
        const pl = rig && rig.place[KZ.p1rim.compile(art.P).idx[n]];
        const b = KZ.p1rim.partImage(art.P, n, scale);
        setImage(p, b, part);
        p.k = (pl ? pl.k : e.w / art.P.vb[0]) || 1;
        p.a = pl ? pl.a : 0;
        fling(p, pl ? pl.x : x + rand(-0.3, 0.3) * e.w, pl ? pl.y : y + rand(-0.2, 0.2) * e.w);
      }
    }
    // body wedges of equal angle from a random start
    const n = few ? 2 : B.wedges;
    const root = art && art.P ? rootOf(art.P) : null;
    const b = root ? KZ.p1rim.partImage(art.P, root, scale) : null;
    const pl = root && e.p1rig ? e.p1rig.place[KZ.p1rim.compile(art.P).idx[root]] : null;
    const start = rand(0, TAU);
    for (let i = 0; i < n; i++) {
      const p = FX.piece();
      if (!p) break;
      setImage(p, b, root ? art.P.parts[root] : null);
      p.wedge = true;
      p.a0 = start + (i * TAU) / n;
      p.a1 = start + ((i + 1) * TAU) / n;
      p.R = 400;
      p.k = (pl ? pl.k : art ? e.w / art.P.vb[0] : 1) || 1;
      p.a = pl ? pl.a : 0;
      fling(p, x, y);
      const mid = (p.a0 + p.a1) / 2 + p.a,
        v = Math.hypot(p.vx, p.vy);
      p.vx += 0.7 * Math.cos(mid) * v;
      p.vy += 0.5 * Math.sin(mid) * v;
      p.va *= 0.5;
      p.smoke = P1.low() ? 0 : rand(0.5, 0.9);
    }
    const hold = e.w > 120 ? 0.07 : e.w > 90 ? 0.045 : 0.025;
    if (!(G.freeze > hold)) G.freeze = hold;
  }
  const rootOf = (P) => {
    for (const n in P.parts) if (!P.parts[n].parent) return n;
    return null;
  };
  const bakeScale = (e) =>
    Math.max(0.5, Math.min(3, (2 * e.d.w) / ((KZ.P1_ART[e.type] || { P: { vb: [100] } }).P.vb[0] || 100)));
  function setImage(p, b, part) {
    p.img = b ? b.img : null;
    if (b && part) {
      const m = b.w - (part.box[2] - part.box[0]);
      const piv = part.piv || part.at || [(part.box[0] + part.box[2]) / 2, (part.box[1] + part.box[3]) / 2];
      p.ox = piv[0] - part.box[0] + m / 2;
      p.oy = piv[1] - part.box[1] + m / 2;
      p.iw = b.w;
      p.ih = b.h;
    }
  }
  P1.bakeScale = bakeScale;

  // ---------------------------------------------------------------- death: signature
  const sfx = KZ.playSound;
  function signature(e, x, y) {
    const B = P1.BREAK[e.type];
    if (!B) return;
    const [fr, ft, fs] = B.flare;
    FX.flare(x, y, fr, ft, !!fs, '#ffb25a');
    FX.sparks(x, y, B.sparks[0], B.sparks[1]);
    const sh = (v) => {
      if (G.shake < v) G.shake = v;
    };
    switch (e.type) {
      case 'p1_skimmer': {
        const q = P1.point(e, 'exhaust', pt);
        FX.flare(q.x, q.y, 46, 0.18, false, '#ff7a4a');
        FX.smoke(q.x, q.y, 0, -40, 9);
        break;
      }
      case 'p1_gardien':
        sh(7);
        for (let i = 0; i < 8; i++) FX.steam(x, y, Math.cos((i * TAU) / 8) * 90, Math.sin((i * TAU) / 8) * 90, 9);
        FX.smoke(x, y - 10, 0, -50, 12);
        if (KZ.fx.ring) KZ.fx.ring(x, y, 90, '#ffd0a0', 0.35);
        break;
      case 'p1_scorpion': {
        const q = P1.point(e, 'mz', { x: 0, y: 0 });
        KZ.later(0.28, () => {
          FX.flare(q.x, q.y - 20, 60, 0.2, true, '#ff7a4a');
          FX.sparks(q.x, q.y - 20, 8, 1);
          FX.smoke(q.x, q.y - 20, 0, -40, 10);
          sfx('boom', 0.03);
        });
        break;
      }
      case 'p1_porteur': {
        const q = P1.point(e, 'mz', pt);
        FX.flare(q.x, q.y, 120, 0.32, true, '#ffb25a');
        if (KZ.fx.ring) KZ.fx.ring(q.x, q.y, 80, '#ff6a4a', 0.35);
        FX.sparks(q.x, q.y, 12, 1.2);
        FX.smoke(x, y, 0, -40, 12);
        sh(5);
        break;
      }
      case 'p1_plongeur':
        FX.smoke(x, y, 0, -40, 9);
        break;
      default:
        break;
    }
  }
  P1.breakUp = breakUp;
  P1.signature = signature;

  // Their break-up is their own (the death extra above): no generic pieces of the picture.
  if (KZ.life && typeof KZ.life.burst === 'function')
    KZ.wrap(
      'life.burst',
      'p_enemies',
      (prev) =>
        function (e, ...r) {
          return e && P1.isP1(e) ? 0 : prev.call(this, e, ...r);
        },
    );

  for (const id of P1.IDS) {
    const earlier = KZ.DEATH_EXTRAS[id];
    KZ.DEATH_EXTRAS[id] = {
      noRing: !!(earlier && earlier.noRing),
      fn(e, x, y, k) {
        if (earlier && typeof earlier.fn === 'function') earlier.fn(e, x, y, k);
        breakUp(e, x, y);
        signature(e, x, y);
      },
    };
  }

  // ---------------------------------------------------------------- test hook
  P1.test = {
    ids: () => P1.IDS.slice(),
    drop(type) {
      if (!P1.IDS.includes(type)) throw new Error(`not a chapter-1 creature: ${type}`);
      return KZ.spawn(type, KZ.W - 120, 240);
    },
    breakOne(e) {
      e = e || G.enemies.find((x) => !x.dead && P1.isP1(x));
      if (e) KZ.killEnemy(e, true);
      return e;
    },
  };
})();
