// rounds, part 3 of 5: the bullet patterns and the pattern emitter. A pattern has a wind-up
// (its aim is locked when the wind-up begins, its preview is drawn while it lasts) and then
// fires; counts are scaled by the round's k, speeds by its sp (the shotgun's excepted).
// The emitter refuses every bullet while KZ.rounds.CAP enemy bullets are alive: a pattern
// whose bullets are refused simply fires fewer.
//
// Publishes: KZ.rounds.emit(x, y, vx, vy, options), KZ.rounds.LOOKS, KZ.rounds.ink (the red
// warning language: dashed lines, "!" marks, green safe marks, layered segments for the
// rays), KZ.rounds.patterns (fan3, fan5, ring8, spiral, rain, crosslanes, delayedBombs,
// slowOrbs, bounce, gravArc, laserSweep and its other name laserSweepTelegraphed, mineDrift,
// snipe, shotgun, zigzag, comb, homing). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const R = KZ.rounds;
  const P = R.patterns;
  const TAU = Math.PI * 2;
  const floor = () => KZ.GROUND || KZ.H - 34;
  const bspd = () => (G.diff || KZ.DIFF.normal).bspd || 1;
  const opt = (ctx, k, d) => (ctx.o[k] !== undefined ? ctx.o[k] : d);
  const wrapA = (a) => Math.atan2(Math.sin(a), Math.cos(a));
  const sfx = KZ.playSound;

  // ---------------------------------------------------------------- the emitter
  R.LOOKS = {
    orb: { r: 8 },
    big: { r: 12, dmg: 13 },
    huge: { r: 15, dmg: 15, spr: null },
    pellet: { r: 5, dmg: 8, spr: null },
    shard: { kind: 'shard', r: 6, dmg: 10, spr: null },
    bomb: { r: 12, dmg: 14, spr: null },
  };
  function liveBullets() {
    let n = 0;
    for (const b of G.eb) if (!b.dead) n++;
    return n;
  }
  R.emit = function (x, y, vx, vy, o) {
    o = o || {};
    if (liveBullets() >= R.CAP) return null;
    const pl = G.planet || KZ.PLANETS[0];
    const look = R.LOOKS[o.look] || {};
    const pick = (k, d) => (o[k] !== undefined ? o[k] : look[k] !== undefined ? look[k] : d);
    const b = KZ.eb(x, y, vx, vy, {
      r: pick('r', 7),
      dmg: pick('dmg', 11),
      col: pick('col', pl.bullet),
      spr: pick('spr', pl.bulletSpr),
      life: pick('life', 6),
      kind: pick('kind', 'blob'),
      grav: o.grav || 0,
      burst: o.burst || 0,
      burstAt: o.burstAt || 0,
      home: o.home || 0,
      big: !!o.big,
      keep: true,
    });
    if (!b) return null;
    b.pat = true;
    b.spf = o.spf !== undefined ? o.spf : 1;
    b.age = 0;
    if (typeof o.move === 'function') {
      b.move = o.move;
      if (G.rd) G.rd.bullets.push(b);
    }
    if (R.stats) R.stats.bullets++;
    return b;
  };
  const shoot = (ctx, x, y, a, speed, o) =>
    R.emit(x, y, Math.cos(a) * speed, Math.sin(a) * speed, Object.assign({ col: ctx.col, spf: ctx.sp }, o));

  // ---------------------------------------------------------------- the warning language
  const pulse = () => (KZ.opts && KZ.opts.get && KZ.opts.get('calm') ? 0.85 : 0.7 + 0.3 * Math.sin(G.clock * 14));
  const ink = (R.ink = {
    // Height of the "!" over a column: below the HUD plates along the top edge.
    TOP: 104,
    // A dashed red stroke of the path drawn by `path(c)`, over a dark halo.
    dash(c, path, a) {
      c.save();
      c.lineCap = 'round';
      c.setLineDash([12, 8]);
      c.lineDashOffset = -G.clock * 40;
      path(c);
      c.strokeStyle = 'rgba(20,6,10,' + 0.45 * (a === undefined ? 1 : a) + ')';
      c.lineWidth = 7;
      c.stroke();
      c.strokeStyle = 'rgba(255,59,59,' + pulse() * (a === undefined ? 1 : a) + ')';
      c.lineWidth = 3.5;
      c.stroke();
      c.restore();
    },
    line(c, x0, y0, x1, y1, a) {
      ink.dash(
        c,
        (cc) => {
          cc.beginPath();
          cc.moveTo(x0, y0);
          cc.lineTo(x1, y1);
        },
        a,
      );
    },
    ring(c, x, y, r, a) {
      ink.dash(
        c,
        (cc) => {
          cc.beginPath();
          cc.arc(x, y, r, 0, TAU);
        },
        a,
      );
    },
    bang(c, x, y, a) {
      c.save();
      c.globalAlpha *= a === undefined ? 1 : a;
      c.font = "800 24px 'Baloo 2', 'Arial Black', sans-serif";
      c.textAlign = 'center';
      c.textBaseline = 'middle';
      c.lineWidth = 4;
      c.strokeStyle = '#1a0608';
      c.strokeText('!', x, y);
      c.fillStyle = '#ff5a4a';
      c.fillText('!', x, y);
      c.restore();
    },
    safe(c, x0, y0, x1, y1) {
      ink.layered(c, x0, y0, x1, y1, [
        ['rgba(8,30,14,0.55)', 7],
        ['rgba(125,255,120,0.9)', 3.5],
      ]);
    },
    // A round-capped segment stroked once per [style, width], the first underneath.
    layered(c, x0, y0, x1, y1, strokes) {
      c.save();
      c.lineCap = 'round';
      c.beginPath();
      c.moveTo(x0, y0);
      c.lineTo(x1, y1);
      for (const [style, width] of strokes) {
        c.strokeStyle = style;
        c.lineWidth = width;
        c.stroke();
      }
      c.restore();
    },
  });
  function cone(c, ctx, half, len) {
    const [mx, my] = ctx.mouth();
    ink.dash(c, (cc) => {
      cc.beginPath();
      cc.moveTo(mx + Math.cos(ctx.aim - half) * len, my + Math.sin(ctx.aim - half) * len);
      cc.lineTo(mx, my);
      cc.lineTo(mx + Math.cos(ctx.aim + half) * len, my + Math.sin(ctx.aim + half) * len);
    });
  }
  const lock = (ctx) => {
    ctx.aim = ctx.aimNow();
  };
  const shipNow = (ctx) => {
    const [mx, my] = ctx.mouth();
    return KZ.nearestShip(mx, my) || { x: 160, y: 270, r: 16 };
  };

  // ---------------------------------------------------------------- fans, rings, spirals
  function fan(ctx, n, spread, speed, shift) {
    const [mx, my] = ctx.mouth();
    for (let i = 0; i < n; i++) shoot(ctx, mx, my, ctx.aim + (i - (n - 1) / 2 + shift) * spread, speed);
  }
  P.fan3 = {
    windup: 0.7,
    period: 3.4,
    begin: lock,
    fire(ctx) {
      fan(ctx, ctx.count(opt(ctx, 'n', 3)), opt(ctx, 'spread', 0.24), opt(ctx, 'speed', 250) * ctx.sp, 0);
      sfx('enemyShot', 0.05);
    },
    preview(c, ctx) {
      const n = ctx.count(opt(ctx, 'n', 3));
      cone(c, ctx, ((n - 1) / 2) * opt(ctx, 'spread', 0.24) + 0.05, 260);
    },
  };
  P.fan5 = {
    windup: 0.8,
    period: 4.2,
    begin: lock,
    fire(ctx) {
      const n = ctx.count(opt(ctx, 'n', 5)),
        s = opt(ctx, 'spread', 0.3),
        v = opt(ctx, 'speed', 235) * ctx.sp;
      fan(ctx, n, s, v, 0);
      const [mx, my] = ctx.mouth();
      R.later(ctx.rd, 0.4, () => {
        for (let i = 0; i < n; i++) shoot(ctx, mx, my, ctx.aim + (i - (n - 1) / 2 + 0.5) * s, v);
      });
      sfx('enemyShot', 0.05);
    },
    preview(c, ctx) {
      const n = ctx.count(opt(ctx, 'n', 5));
      cone(c, ctx, ((n - 1) / 2 + 0.5) * opt(ctx, 'spread', 0.3), 280);
    },
  };
  // Ring angles half a step off the aim, without the two nearest the aim (the gap).
  function ringAngles(ctx) {
    const n = ctx.count(opt(ctx, 'n', 10)),
      step = TAU / n,
      out = [];
    for (let i = 0; i < n; i++) {
      const a = ctx.aim + (i + 0.5) * step;
      if (Math.abs(wrapA(a - ctx.aim)) < 1.15 * step && n > 3) continue;
      out.push(a);
    }
    return out;
  }
  P.ring8 = {
    windup: 0.8,
    period: 4.4,
    begin: lock,
    fire(ctx) {
      const [mx, my] = ctx.mouth(),
        v = opt(ctx, 'speed', 150) * ctx.sp;
      for (const a of ringAngles(ctx)) shoot(ctx, mx, my, a, v, { look: 'orb' });
      sfx('enemyShot', 0.05);
    },
    preview(c, ctx, u) {
      const [mx, my] = ctx.mouth();
      const rr = 20 + 26 * u;
      for (const a of ringAngles(ctx))
        ink.line(
          c,
          mx + Math.cos(a) * rr,
          my + Math.sin(a) * rr,
          mx + Math.cos(a) * (rr + 26),
          my + Math.sin(a) * (rr + 26),
        );
      ink.safe(c, mx, my, mx + Math.cos(ctx.aim) * 120, my + Math.sin(ctx.aim) * 120);
    },
  };
  P.spiral = {
    windup: 0.9,
    period: 5.2,
    begin(ctx) {
      ctx.a0 = rand(0, TAU);
    },
    fire(ctx) {
      const arms = ctx.k > 1.15 ? 3 : 2,
        v = 165 * ctx.sp;
      R.run(ctx.rd, {
        e: ctx.e,
        dur: opt(ctx, 'dur', 1.5),
        acc: 0,
        ang: ctx.a0,
        step(r, dt) {
          r.acc += dt;
          while (r.acc >= 0.09) {
            r.acc -= 0.09;
            r.ang += 0.42;
            const [mx, my] = ctx.mouth();
            for (let j = 0; j < arms; j++) shoot(ctx, mx, my, r.ang + (j * TAU) / arms, v, { r: 7 });
          }
        },
      });
    },
    preview(c, ctx, u) {
      const [mx, my] = ctx.mouth();
      ink.dash(c, (cc) => {
        cc.beginPath();
        for (let i = 0; i <= 24; i++) {
          const a = ctx.a0 + i * 0.42 * u,
            rr = 14 + i * 3;
          if (i) cc.lineTo(mx + Math.cos(a) * rr, my + Math.sin(a) * rr);
          else cc.moveTo(mx + Math.cos(a) * rr, my + Math.sin(a) * rr);
        }
      });
    },
  };

  // ---------------------------------------------------------------- rain, lanes, bombs
  P.rain = {
    windup: 1.0,
    period: 5.5,
    begin(ctx) {
      const s = shipNow(ctx),
        n = ctx.count(opt(ctx, 'n', 5)),
        st = opt(ctx, 'step', 85);
      const cx = s.x + rand(-14, 14);
      ctx.cols = [];
      for (let i = 0; i < n; i++) ctx.cols.push(clamp(cx + (i - (n - 1) / 2) * st, 60, KZ.W - 50));
    },
    fire(ctx) {
      const v = 380 * ctx.sp;
      ctx.cols.forEach((x, i) => {
        for (const extra of [0, 0.22])
          R.later(ctx.rd, 0.05 * i + extra, () =>
            R.emit(x, -20, 0, v, { look: 'orb', r: 8, dmg: 12, col: ctx.col, spf: ctx.sp }),
          );
      });
      sfx('enemyShot', 0.05);
    },
    preview(c, ctx) {
      for (const x of ctx.cols) {
        ink.line(c, x, 40, x, floor() - 4);
        ink.bang(c, x, ink.TOP);
      }
    },
    danger(ctx, x) {
      let s = 0;
      for (const cx of ctx.cols) if (Math.abs(x - cx) < 34) s += 700;
      return s;
    },
  };
  P.crosslanes = {
    windup: 1.1,
    period: 6.5,
    begin(ctx) {
      const s = shipNow(ctx),
        gap = opt(ctx, 'gap', 105);
      ctx.rows = [s.y - gap, s.y + gap].map((y) => clamp(y, 40, floor() - 20));
      ctx.cols = [s.x - 147, s.x + 147].map((x) => clamp(x, 30, KZ.W - 30));
    },
    fire(ctx) {
      const n = Math.max(1, Math.round(5 * ctx.k));
      for (const y of ctx.rows)
        for (let i = 0; i < n; i++)
          R.later(ctx.rd, 0.07 * i, () =>
            R.emit(KZ.W + 20, y, -560 * ctx.sp, 0, { look: 'shard', life: 3, col: ctx.col }),
          );
      for (const x of ctx.cols)
        for (let i = 0; i < n - 1; i++)
          R.later(ctx.rd, 0.08 * i, () => R.emit(x, -20, 0, 500 * ctx.sp, { look: 'shard', life: 3, col: ctx.col }));
    },
    preview(c, ctx) {
      for (const y of ctx.rows) ink.line(c, 0, y, KZ.W, y);
      for (const x of ctx.cols) ink.line(c, x, 0, x, floor());
    },
    danger(ctx, x, y) {
      let s = 0;
      for (const ry of ctx.rows) if (Math.abs(y - ry) < 36) s += 700;
      for (const cx of ctx.cols) if (Math.abs(x - cx) < 36) s += 700;
      return s;
    },
  };
  P.delayedBombs = {
    windup: 0.7,
    period: 5.6,
    begin(ctx) {
      const s = shipNow(ctx),
        n = Math.max(1, Math.round(2.6 * ctx.k));
      ctx.pts = [];
      for (let i = 0; i < n; i++)
        ctx.pts.push([
          clamp(s.x + (i - (n - 1) / 2) * 130 + rand(-30, 30), 40, KZ.W - 40),
          clamp(s.y + rand(-80, 80), 50, floor() - 20),
        ]);
    },
    fire(ctx) {
      const [mx, my] = ctx.mouth(),
        fl = 0.55 / bspd();
      for (const [x, y] of ctx.pts)
        R.emit(mx, my, (x - mx) / 0.55, (y - my) / 0.55, {
          look: 'bomb',
          col: ctx.col,
          life: 2.2,
          burst: 8,
          burstAt: 0.02,
          move(b) {
            b.fuse = Math.max(0, (b.life - 0.02) / (2.2 - fl));
            if (b.age >= fl) b.vx = b.vy = 0;
          },
        });
      sfx('enemyShot', 0.05);
    },
    preview(c, ctx, u) {
      for (const [x, y] of ctx.pts) ink.ring(c, x, y, 30 - 8 * u);
    },
  };
  P.slowOrbs = {
    windup: 0.8,
    period: 5,
    begin: lock,
    fire(ctx) {
      const n = ctx.count(opt(ctx, 'n', 5)),
        s = opt(ctx, 'spread', 0.34),
        v = opt(ctx, 'speed', 92) * ctx.sp,
        [mx, my] = ctx.mouth();
      for (let i = 0; i < n; i++) shoot(ctx, mx, my, ctx.aim + (i - (n - 1) / 2) * s, v, { look: 'big', life: 9 });
    },
    preview(c, ctx) {
      cone(c, ctx, ((ctx.count(opt(ctx, 'n', 5)) - 1) / 2) * opt(ctx, 'spread', 0.34) + 0.05, 200);
    },
  };
  P.bounce = {
    windup: 0.7,
    period: 4.4,
    begin: lock,
    fire(ctx) {
      const n = ctx.count(opt(ctx, 'n', 3)),
        s = opt(ctx, 'spread', 0.34),
        [mx, my] = ctx.mouth();
      for (let i = 0; i < n; i++)
        shoot(ctx, mx, my, ctx.aim + (i - (n - 1) / 2) * s, opt(ctx, 'speed', 240) * ctx.sp, {
          r: 9,
          col: '#ffd24a',
          spr: null,
          life: 7,
          move(b) {
            b.hops = b.hops || 0;
            if (b.hops >= 3) return;
            if ((b.y > floor() - b.r && b.vy > 0) || (b.y < 56 + b.r && b.vy < 0)) {
              b.vy = -b.vy;
              b.hops++;
            }
          },
        });
    },
    preview(c, ctx) {
      cone(c, ctx, ((ctx.count(opt(ctx, 'n', 3)) - 1) / 2) * opt(ctx, 'spread', 0.34) + 0.05, 240);
    },
  };
  P.gravArc = {
    windup: 0.9,
    period: 5,
    begin(ctx) {
      const s = shipNow(ctx),
        n = ctx.count(opt(ctx, 'n', 3));
      ctx.spots = [];
      for (let i = 0; i < n; i++) ctx.spots.push(clamp(s.x + (i - (n - 1) / 2) * 105, 40, KZ.W - 40));
    },
    fire(ctx) {
      const [mx, my] = ctx.mouth(),
        k = bspd(),
        g = 640 * ctx.sp * ctx.sp,
        gy = floor() - 8;
      ctx.spots.forEach((x, i) => {
        const T = 0.95 + 0.14 * i;
        R.emit(mx, my, (x - mx) / T / k, (gy - my - 0.5 * g * T * T) / T / k, {
          look: 'big',
          col: ctx.col,
          grav: g,
          life: T + 0.4,
          move(b) {
            if (b.y < gy || b.vy <= 0) return;
            b.dead = true;
            for (const d of [-1, 1]) R.emit(b.x, gy, d * 210 * ctx.sp, 0, { look: 'orb', col: ctx.col, life: 4 });
          },
        });
      });
    },
    preview(c, ctx) {
      const gy = floor() - 6;
      for (const x of ctx.spots) {
        ink.dash(c, (cc) => {
          cc.beginPath();
          cc.ellipse(x, gy, 26, 8, 0, 0, TAU);
        });
        ink.bang(c, x, gy - 26);
      }
    },
  };

  // ---------------------------------------------------------------- rays and the rest
  // Distance from (x, y) to the ray from (x0, y0) at angle a, length len.
  const rayDist = (x, y, x0, y0, a, len) => {
    const dx = Math.cos(a),
      dy = Math.sin(a);
    const t = clamp((x - x0) * dx + (y - y0) * dy, 0, len);
    return Math.hypot(x - (x0 + dx * t), y - (y0 + dy * t));
  };
  R.rayDist = rayDist;
  P.laserSweep = {
    windup: 1.0,
    period: 7,
    begin(ctx) {
      lock(ctx);
      const side = Math.random() < 0.5 ? -1 : 1;
      ctx.a0 = ctx.aim - 0.6 * side;
      ctx.a1 = ctx.aim + 0.6 * side;
    },
    fire(ctx) {
      const dur = opt(ctx, 'dur', 1.4);
      sfx('laser', 0.2);
      R.run(ctx.rd, {
        e: ctx.e,
        dur,
        beam: null,
        step(r) {
          const [mx, my] = ctx.mouth();
          const a = ctx.a0 + (ctx.a1 - ctx.a0) * clamp(r.t / dur, 0, 1);
          r.beam = { x: mx, y: my, a, len: 1200 };
          for (const s of KZ.ships())
            if (s && !s.dead && rayDist(s.x, s.y, mx, my, a, 1200) < 9 + 0.45 * (s.r || 16))
              KZ.hurtPlayer(14, 'beam', s);
        },
      });
    },
    preview(c, ctx) {
      const [mx, my] = ctx.mouth();
      c.save();
      c.fillStyle = 'rgba(255,59,59,0.12)';
      c.beginPath();
      c.moveTo(mx, my);
      c.arc(mx, my, 900, Math.min(ctx.a0, ctx.a1), Math.max(ctx.a0, ctx.a1));
      c.closePath();
      c.fill();
      c.restore();
      ink.line(c, mx, my, mx + Math.cos(ctx.a0) * 900, my + Math.sin(ctx.a0) * 900);
    },
    danger(ctx, x, y) {
      const [mx, my] = ctx.mouth();
      const a = Math.atan2(y - my, x - mx);
      const lo = Math.min(ctx.a0, ctx.a1),
        hi = Math.max(ctx.a0, ctx.a1);
      const d = wrapA(a - (lo + hi) / 2);
      return Math.abs(d) <= (hi - lo) / 2 ? 450 : 0;
    },
  };
  P.laserSweepTelegraphed = P.laserSweep;
  P.mineDrift = {
    windup: 0.6,
    period: 5.2,
    fire(ctx) {
      const n = ctx.count(opt(ctx, 'n', 3)),
        [mx, my] = ctx.mouth();
      for (let i = 0; i < n; i++) {
        const ph = rand(0, TAU);
        R.emit(mx, my + (i - (n - 1) / 2) * 40, -rand(60, 90) * ctx.sp, 0, {
          r: 11,
          dmg: 12,
          life: 9,
          spr: null,
          col: ctx.col,
          move(b) {
            b.mine = true;
            b.vy = 38 * Math.cos(2 * b.age + ph);
          },
        });
      }
    },
    preview(c, ctx, u) {
      const [mx, my] = ctx.mouth();
      ink.ring(c, mx, my, 30 - 12 * u);
    },
  };
  P.snipe = {
    windup: 1.1,
    period: 6,
    begin: lock,
    fire(ctx) {
      for (const d of [0, 0.32])
        R.later(ctx.rd, d, () => {
          const [mx, my] = ctx.mouth();
          shoot(ctx, mx, my, ctx.aim, 640 * ctx.sp, { look: 'shard', dmg: 14, life: 2.5 });
        });
      sfx('laser', 0.2);
    },
    preview(c, ctx, u) {
      const [mx, my] = ctx.mouth();
      c.save();
      c.strokeStyle = 'rgba(255,59,59,' + (0.35 + 0.5 * u) + ')';
      c.lineWidth = 1 + 3 * u;
      c.beginPath();
      c.moveTo(mx, my);
      c.lineTo(mx + Math.cos(ctx.aim) * 1300, my + Math.sin(ctx.aim) * 1300);
      c.stroke();
      c.restore();
    },
  };
  P.shotgun = {
    windup: 0.55,
    period: 3.2,
    begin: lock,
    fire(ctx) {
      const n = ctx.count(opt(ctx, 'n', 7)),
        [mx, my] = ctx.mouth();
      for (let i = 0; i < n; i++)
        shoot(ctx, mx, my, ctx.aim + rand(-0.3, 0.3), rand(210, 330), { look: 'pellet', life: 2.4 });
      sfx('enemyShot', 0.05);
    },
    preview(c, ctx) {
      cone(c, ctx, 0.3, 420);
    },
  };
  P.zigzag = {
    windup: 0.6,
    period: 4.6,
    begin: lock,
    fire(ctx) {
      const v = 230 * ctx.sp;
      R.run(ctx.rd, {
        e: ctx.e,
        dur: opt(ctx, 'dur', 1.1),
        acc: 0.1,
        step(r, dt) {
          r.acc += dt;
          while (r.acc >= 0.1) {
            r.acc -= 0.1;
            const [mx, my] = ctx.mouth();
            for (const side of [-1, 1]) {
              const px = -Math.sin(ctx.aim) * side,
                py = Math.cos(ctx.aim) * side;
              const b = shoot(ctx, mx, my, ctx.aim, v, {
                r: 6,
                dmg: 10,
                life: 3.4,
                move(bb) {
                  const l = 120 * Math.cos(7 * bb.age) * bspd();
                  bb.vx = bb.bvx + px * l;
                  bb.vy = bb.bvy + py * l;
                },
              });
              if (b) {
                b.bvx = b.vx;
                b.bvy = b.vy;
              }
            }
          }
        },
      });
    },
    preview(c, ctx) {
      cone(c, ctx, 0.12, 300);
    },
  };
  P.comb = {
    windup: 0.9,
    period: 5.4,
    begin(ctx) {
      const s = shipNow(ctx);
      ctx.gapY = clamp(s.y + rand(-50, 50), 100, floor() - 70);
    },
    fire(ctx) {
      const [mx] = ctx.mouth(),
        v = opt(ctx, 'speed', 210) * ctx.sp;
      for (let y = 52; y <= floor(); y += 54)
        if (Math.abs(y - ctx.gapY) > 62) R.emit(mx, y, -v, 0, { look: 'orb', col: ctx.col });
    },
    preview(c, ctx) {
      const [mx] = ctx.mouth();
      ink.line(c, mx, 52, mx, ctx.gapY - 62);
      ink.line(c, mx, ctx.gapY + 62, mx, floor());
      ink.safe(c, mx - 14, ctx.gapY, mx - 120, ctx.gapY);
    },
  };
  P.homing = {
    windup: 0.7,
    period: 6,
    fire(ctx) {
      const n = Math.max(1, Math.round(1.4 * ctx.k));
      for (let i = 0; i < n; i++)
        R.later(ctx.rd, 0.3 * i, () => {
          const [mx, my] = ctx.mouth();
          R.emit(mx, my, -150 * ctx.sp, rand(-50, 50), {
            kind: 'missile',
            spr: 'fx/rocket_seek',
            dmg: 14,
            life: 6,
            home: 1.8,
            col: ctx.col,
          });
        });
      sfx('rocket', 0.2);
    },
    preview(c, ctx, u) {
      const [mx, my] = ctx.mouth();
      ink.ring(c, mx, my, 34 - 14 * u);
    },
  };
})();
