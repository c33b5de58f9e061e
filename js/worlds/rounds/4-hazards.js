// rounds, part 4 of 5: the arena hazards and the danger score the autopilot reads. A hazard
// warns for its telegraph (clamped to 0.8-1.25 s by the engine), then acts until it sets
// itself done; every hit goes through KZ.hurtPlayer with the hazard's source word, and no
// hazard touches an enemy bullet. h.t is the hazard's age; it acts from h.t >= h.tele.
//
// Publishes: KZ.rounds.hazards (boulders, sandWind, groundFire, lavaRise, mines, lightning,
// laserLanes, geysers, meteors, dustVeil), KZ.rounds.danger(x, y, r). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const R = KZ.rounds;
  const H = R.hazards;
  const TAU = Math.PI * 2;
  const floor = () => KZ.GROUND || KZ.H - 34;
  const ships = () => KZ.ships().filter((s) => s && !s.dead && (s === G.p || s.on));
  const shipX = () => {
    const s = KZ.nearestShip(KZ.W / 2, 270);
    return s ? s.x : 200;
  };
  const quiet = () => (typeof KZ.fxQuiet === 'function' ? KZ.fxQuiet() : false);
  const sfx = KZ.playSound;
  const shake = KZ.shakeAtLeast;
  const acting = (h) => h.t >= h.tele;
  // Columns: the first within ±near of the ship, the others at random, at least `apart` px
  // from every other, within lo and hi.
  function columns(n, near, apart, lo, hi) {
    const xs = [clamp(shipX() + rand(-near, near), lo, hi)];
    for (let tries = 0; xs.length < n && tries < 200; tries++) {
      const x = rand(lo, hi);
      if (xs.every((o) => Math.abs(o - x) >= apart)) xs.push(x);
    }
    return xs;
  }
  const glowCol = (c, x, w, a) => {
    const g = c.createLinearGradient(0, 0, 0, floor());
    g.addColorStop(0, 'rgba(255,60,50,0)');
    g.addColorStop(1, 'rgba(255,60,50,' + a + ')');
    c.fillStyle = g;
    c.fillRect(x - w / 2, 0, w, floor());
  };

  H.boulders = {
    doc: 'des rochers tombent dans les colonnes marquées',
    tele: 1.0,
    defaults: { n: 4, stagger: 0.22, dmg: 16, w: 46 },
    start(h) {
      h.rocks = columns(h.n, 50, 80, 70, KZ.W - 60).map((x, i) => ({ x, y: -40, vy: 0, at: i * h.stagger, s: 0 }));
    },
    tick(h, dt) {
      let left = 0;
      for (const b of h.rocks) {
        if (b.s === 2) continue;
        left++;
        if (b.s === 0) {
          if (h.t >= h.tele + b.at) {
            b.s = 1;
            b.vy = 380;
          }
          continue;
        }
        b.vy += 900 * dt;
        b.y += b.vy * dt;
        for (const s of ships()) if (Math.hypot(s.x - b.x, s.y - b.y) < 24 + 0.5 * s.r) R.hurt(h, s, h.dmg);
        if (b.y >= floor() - 16) {
          b.s = 2;
          shake(5);
          sfx('boom', 0.1);
          for (let i = 0; i < 6; i++)
            KZ.pushFx('smoke', b.x + rand(-20, 20), floor() - 6, rand(-90, 90), rand(-120, -30), rand(0.4, 0.7), 9);
        }
      }
      if (!left) h.done = true;
    },
    draw(c, h) {
      for (const b of h.rocks) {
        if (b.s === 0) {
          glowCol(c, b.x, h.w, 0.22 + 0.12 * Math.sin(G.clock * 12));
          R.ink.line(c, b.x, 44, b.x, floor() - 4, 0.8);
          R.ink.bang(c, b.x, R.ink.TOP);
        } else if (b.s === 1) {
          c.save();
          c.fillStyle = '#6b4a36';
          c.strokeStyle = '#24140c';
          c.lineWidth = 3;
          c.beginPath();
          for (let i = 0; i < 7; i++) {
            const a = (i / 7) * TAU,
              r = 22 * (0.82 + 0.18 * Math.sin(i * 2.7));
            c.lineTo(b.x + Math.cos(a) * r, b.y + Math.sin(a) * r);
          }
          c.closePath();
          c.fill();
          c.stroke();
          c.restore();
        }
      }
    },
    danger(h, x, y) {
      let s = 0;
      for (const b of h.rocks) if (b.s < 2 && Math.abs(x - b.x) < h.w / 2 + 22 && y > b.y - 30) s += 900;
      return s;
    },
  };

  H.sandWind = {
    doc: 'une rafale pousse le vaisseau',
    tele: 1.0,
    defaults: { dir: -1, str: 90, dur: 9 },
    start(h) {
      h.str = Math.min(130, h.str);
      h.streaks = Array.from({ length: quiet() ? 14 : 30 }, () => ({
        x: rand(0, KZ.W),
        y: rand(30, floor()),
        l: rand(30, 90),
      }));
      h.blobs = Array.from({ length: quiet() ? 5 : 11 }, () => ({
        x: rand(0, KZ.W),
        y: rand(60, floor()),
        r: rand(70, 160),
      }));
      h.g = 0;
    },
    tick(h, dt) {
      if (!acting(h)) return;
      const u = h.t - h.tele;
      if (u >= h.dur) {
        h.done = true;
        return;
      }
      const fade = clamp(Math.min(u, h.dur - u) / 1.2, 0, 1);
      h.g = h.str * (0.55 + 0.45 * Math.sin(1.3 * u)) * fade;
      for (const s of ships()) {
        s.x = clamp(s.x + h.dir * h.g * dt, 30, KZ.W - 60);
        s.y = clamp(s.y + Math.sin(2 * u) * 0.32 * h.g * dt, 40, KZ.H - 30);
      }
      for (const st of h.streaks) {
        st.x += h.dir * (260 + 3 * h.g) * dt;
        if (st.x < -100) st.x = KZ.W + 60;
        if (st.x > KZ.W + 100) st.x = -60;
      }
    },
    drawBack(c, h) {
      const k = acting(h) ? h.g / Math.max(1, h.str) : 0;
      if (k <= 0.01) return;
      c.save();
      c.fillStyle = 'rgba(216,160,96,' + 0.05 * k + ')';
      for (const b of h.blobs) {
        c.beginPath();
        c.arc(b.x, b.y, b.r, 0, TAU);
        c.fill();
      }
      c.strokeStyle = 'rgba(240,214,170,' + 0.4 * k + ')';
      c.lineWidth = 2;
      c.beginPath();
      for (const st of h.streaks) {
        c.moveTo(st.x, st.y);
        c.lineTo(st.x - h.dir * st.l, st.y);
      }
      c.stroke();
      c.restore();
    },
    draw(c, h) {
      if (acting(h)) return;
      // the warning: arrows at the edge the wind comes from
      const x = h.dir < 0 ? KZ.W - 40 : 40;
      for (const y of [130, 250, 370]) {
        R.ink.line(c, x, y, x + h.dir * 50, y);
        R.ink.bang(c, x + h.dir * 70, y);
      }
    },
  };

  H.groundFire = {
    doc: 'un mur de flammes balaie le sol',
    tele: 1.0,
    src: 'fire',
    defaults: { dir: -1, speed: 340, h: 74, w: 150, waves: 1, gap: 1.6, dmg: 15 },
    start(h) {
      h.xs = [];
    },
    tick(h) {
      if (!acting(h)) return;
      const u = h.t - h.tele,
        span = KZ.W + h.w * 2;
      h.xs.length = 0;
      for (let j = 0; j < h.waves; j++) {
        const d = (u - j * h.gap) * h.speed;
        if (d < 0 || d > span) continue;
        h.xs.push(h.dir < 0 ? KZ.W + h.w - d : -h.w + d);
      }
      if (u > (h.waves - 1) * h.gap + span / h.speed) h.done = true;
      for (const s of ships())
        for (const x of h.xs) if (Math.abs(s.x - x) < h.w / 2 && s.y > floor() - h.h - 0.4 * s.r) R.hurt(h, s, h.dmg);
    },
    draw(c, h) {
      if (!acting(h)) {
        const x = h.dir < 0 ? KZ.W - 30 : 30;
        R.ink.line(c, x, floor() - h.h, x - h.dir * -1 * 60, floor() - h.h);
        R.ink.line(c, 0, floor() - h.h, KZ.W, floor() - h.h, 0.5);
        R.ink.bang(c, x, floor() - h.h - 22);
        return;
      }
      for (const x of h.xs) {
        c.save();
        const g = c.createLinearGradient(0, floor() - h.h, 0, floor());
        g.addColorStop(0, 'rgba(255,210,90,0)');
        g.addColorStop(0.4, 'rgba(255,140,40,0.85)');
        g.addColorStop(1, 'rgba(255,70,30,0.95)');
        c.fillStyle = g;
        c.beginPath();
        c.moveTo(x - h.w / 2, floor());
        for (let i = 0; i <= 8; i++) {
          const fx = x - h.w / 2 + (i * h.w) / 8;
          c.lineTo(fx, floor() - h.h * (0.6 + 0.4 * Math.abs(Math.sin(G.clock * 9 + i * 1.7))));
        }
        c.lineTo(x + h.w / 2, floor());
        c.closePath();
        c.fill();
        c.restore();
      }
    },
    danger(h, x, y) {
      if (y < floor() - h.h - 30) return 0;
      if (!acting(h)) return 300;
      let s = 0;
      for (const fx of h.xs) if (Math.abs(x - fx) < h.w / 2 + 80) s += 1200;
      return s;
    },
  };

  H.lavaRise = {
    doc: 'le sol monte puis redescend',
    tele: 1.2,
    src: 'fire',
    defaults: { h: 150, rise: 2, hold: 2.2, fall: 1.6, col: '#ff6a1a', dmg: 11 },
    start(h) {
      h.lvl = 0;
      h.cd = 0;
    },
    tick(h, dt) {
      if (!acting(h)) return;
      const u = h.t - h.tele;
      if (u < h.rise) h.lvl = u / h.rise;
      else if (u < h.rise + h.hold) h.lvl = 1;
      else if (u < h.rise + h.hold + h.fall) h.lvl = 1 - (u - h.rise - h.hold) / h.fall;
      else {
        h.lvl = 0;
        h.done = true;
      }
      h.cd -= dt;
      const top = floor() - h.h * h.lvl;
      if (h.cd <= 0)
        for (const s of ships())
          if (s.y + 0.5 * s.r > top) {
            R.hurt(h, s, h.dmg);
            h.cd = 0.5;
          }
    },
    drawBack(c, h) {
      if (!h.lvl) return;
      const top = floor() - h.h * h.lvl;
      c.save();
      c.fillStyle = h.col;
      c.globalAlpha = 0.85;
      c.beginPath();
      c.moveTo(0, KZ.H);
      for (let x = 0; x <= KZ.W; x += 24) c.lineTo(x, top + 4 * Math.sin(x * 0.04 + G.clock * 3));
      c.lineTo(KZ.W, KZ.H);
      c.closePath();
      c.fill();
      c.restore();
    },
    draw(c, h) {
      if (acting(h)) return;
      const top = floor() - h.h;
      R.ink.line(c, 0, top, KZ.W, top);
      for (const x of [KZ.W * 0.25, KZ.W * 0.5, KZ.W * 0.75]) R.ink.bang(c, x, top - 22);
    },
    danger(h, x, y) {
      const top = floor() - h.h * (acting(h) ? Math.max(h.lvl, 0.5) : 1);
      return y > top - 40 ? 1200 : 0;
    },
  };

  H.mines = {
    doc: 'des mines dérivent depuis la droite',
    tele: 1.0,
    src: 'blast',
    defaults: { n: 5, speed: 90, dmg: 16 },
    start(h) {
      h.list = Array.from({ length: h.n }, (_, i) => ({
        x: KZ.W + 30 + 70 * i,
        y0: rand(80, floor() - 60),
        y: 0,
        ph: rand(0, TAU),
        gone: false,
      }));
      for (const m of h.list) m.y = m.y0;
    },
    tick(h, dt) {
      if (!acting(h)) return;
      let left = 0;
      for (const m of h.list) {
        if (m.gone) continue;
        m.x -= h.speed * dt;
        m.y = m.y0 + 26 * Math.sin(1.6 * (h.t - h.tele) + m.ph);
        for (const s of ships())
          if (Math.hypot(s.x - m.x, s.y - m.y) < 17 + 0.55 * s.r) {
            R.hurt(h, s, h.dmg);
            m.gone = true;
            if (KZ.fx && KZ.fx.boom) KZ.fx.boom(m.x, m.y, 0.7);
          }
        if (m.x < -40) m.gone = true;
        if (!m.gone) left++;
      }
      if (!left) h.done = true;
    },
    draw(c, h) {
      for (const m of h.list) {
        if (m.gone) continue;
        if (!acting(h)) {
          R.ink.line(c, KZ.W - 12, m.y, KZ.W - 52, m.y);
          R.ink.bang(c, KZ.W - 68, m.y);
          continue;
        }
        c.save();
        c.translate(m.x, m.y);
        c.rotate(G.clock * 1.5 + m.ph);
        c.strokeStyle = '#2a0e08';
        c.lineWidth = 3;
        c.fillStyle = '#c0442c';
        for (let i = 0; i < 8; i++) {
          const a = (i / 8) * TAU;
          c.beginPath();
          c.moveTo(Math.cos(a) * 10, Math.sin(a) * 10);
          c.lineTo(Math.cos(a) * 19, Math.sin(a) * 19);
          c.stroke();
        }
        c.beginPath();
        c.arc(0, 0, 12, 0, TAU);
        c.fill();
        c.stroke();
        c.fillStyle = Math.sin(G.clock * 10) > 0 ? '#ffd24a' : '#ff5a3a';
        c.beginPath();
        c.arc(0, 0, 4, 0, TAU);
        c.fill();
        c.restore();
      }
    },
    danger(h, x, y) {
      let s = 0;
      for (const m of h.list) if (!m.gone && Math.hypot(x - m.x + 20, y - m.y) < 60) s += 1000;
      return s;
    },
  };

  H.lightning = {
    doc: 'la foudre frappe les colonnes marquées',
    tele: 1.0,
    src: 'bolt',
    defaults: { cols: 3, volleys: 2, every: 1.5, w: 36, dmg: 17 },
    start(h) {
      h.v = -1;
      h.xs = [];
      h.strike = false;
    },
    tick(h) {
      const v = Math.min(h.volleys - 1, Math.floor(h.t / h.every));
      if (h.t >= (h.volleys - 1) * h.every + h.tele + 0.26) {
        h.done = true;
        return;
      }
      if (v !== h.v) {
        h.v = v;
        h.xs = columns(h.cols, 50, h.w * 2.5, 40, KZ.W - 40);
        if (v > 0) sfx('warn', 0.3);
      }
      const u = h.t - h.v * h.every;
      const was = h.strike;
      h.strike = u >= h.tele && u < h.tele + 0.26;
      if (h.strike && !was) {
        shake(4);
        sfx('laser', 0.1);
      }
      if (h.strike)
        for (const s of ships()) for (const x of h.xs) if (Math.abs(s.x - x) < h.w / 2 + 0.4 * s.r) R.hurt(h, s, h.dmg);
    },
    draw(c, h) {
      const u = h.t - h.v * h.every;
      for (const x of h.xs) {
        if (u < h.tele) {
          glowCol(c, x, h.w, 0.2 + 0.15 * (u / h.tele));
          R.ink.line(c, x, 40, x, floor(), 0.9);
          R.ink.bang(c, x, R.ink.TOP);
        } else if (h.strike) {
          c.save();
          c.strokeStyle = '#fff6c8';
          c.lineWidth = 5;
          c.shadowColor = '#ffe36a';
          c.shadowBlur = quiet() ? 0 : 18;
          c.beginPath();
          c.moveTo(x, 0);
          for (let y = 40; y <= floor(); y += 40) c.lineTo(x + rand(-h.w / 3, h.w / 3), y);
          c.stroke();
          c.restore();
        }
      }
    },
    danger(h, x) {
      let s = 0;
      for (const cx of h.xs) if (Math.abs(x - cx) < h.w / 2 + 30) s += 900;
      return s;
    },
  };

  H.laserLanes = {
    doc: 'des lasers brûlent les couloirs, sauf les verts',
    tele: 1.2,
    src: 'beam',
    defaults: { lanes: 5, gaps: 1, dur: 1.5, vertical: false, dmg: 15 },
    start(h) {
      const n = Math.max(2, h.lanes),
        lo = h.vertical ? 140 : 70,
        hi = h.vertical ? KZ.W - 160 : floor() - 90;
      h.pos = Array.from({ length: n }, (_, i) => lo + (i * (hi - lo)) / (n - 1));
      const s = KZ.nearestShip(KZ.W / 2, 270) || { x: 200, y: 270 };
      const at = h.vertical ? s.x : s.y;
      let near = 0;
      h.pos.forEach((p, i) => {
        if (Math.abs(p - at) < Math.abs(h.pos[near] - at)) near = i;
      });
      h.safe = new Set();
      if (h.gap !== undefined) h.safe.add(clamp(Math.round(h.gap), 0, n - 1));
      else h.safe.add(near === 0 ? 1 : near === n - 1 ? n - 2 : near + (Math.random() < 0.5 ? -1 : 1));
      for (let tries = 0; h.safe.size < Math.min(h.gaps, n - 1) && tries < 50; tries++)
        h.safe.add(Math.floor(rand(0, n)));
    },
    tick(h) {
      if (!acting(h)) return;
      if (h.t - h.tele >= h.dur) {
        h.done = true;
        return;
      }
      for (const s of ships())
        h.pos.forEach((p, i) => {
          if (!h.safe.has(i) && Math.abs((h.vertical ? s.x : s.y) - p) < 11 + 0.4 * s.r) R.hurt(h, s, h.dmg);
        });
    },
    draw(c, h) {
      const on = acting(h);
      h.pos.forEach((p, i) => {
        const [x0, y0, x1, y1] = h.vertical ? [p, 0, p, floor()] : [0, p, KZ.W, p];
        if (h.safe.has(i)) {
          // the safe lane: a soft green band with its line
          c.save();
          c.fillStyle = 'rgba(125,255,120,0.10)';
          if (h.vertical) c.fillRect(p - 16, 0, 32, floor());
          else c.fillRect(0, p - 16, KZ.W, 32);
          c.restore();
          R.ink.safe(c, x0, y0, x1, y1);
        } else if (!on) R.ink.line(c, x0, y0, x1, y1);
        else R.drawRay(c, x0, y0, x1, y1);
      });
    },
    danger(h, x, y) {
      let s = 0;
      h.pos.forEach((p, i) => {
        if (!h.safe.has(i) && Math.abs((h.vertical ? x : y) - p) < 46) s += acting(h) ? 1500 : 900;
      });
      return s;
    },
  };

  H.geysers = {
    doc: 'les fissures rouges crachent une vapeur brûlante',
    tele: 1.0,
    src: 'fire',
    defaults: { n: 3, h: 250, w: 54, dmg: 15, col: '#ff8a2a' },
    start(h) {
      h.cracks = columns(h.n, 40, 90, 60, KZ.W - 60).map((x, i) => ({ x, at: i * 0.3, hh: 0 }));
    },
    tick(h) {
      let left = 0;
      for (const g of h.cracks) {
        const u = h.t - h.tele - g.at;
        g.hh = u < 0 || u > 0.55 ? 0 : h.h * Math.min(1, u / 0.125);
        if (u <= 0.55) left++;
        if (g.hh > 0)
          for (const s of ships())
            if (Math.abs(s.x - g.x) < h.w / 2 + 0.3 * s.r && s.y > floor() - g.hh - 20) R.hurt(h, s, h.dmg);
      }
      if (!left) h.done = true;
    },
    drawBack(c, h) {
      for (const g of h.cracks) {
        const a = 0.5 + 0.4 * Math.sin(G.clock * 14);
        c.save();
        c.strokeStyle = 'rgba(255,90,40,' + a + ')';
        c.lineWidth = 4;
        c.beginPath();
        c.moveTo(g.x - h.w / 2, floor() + 2);
        c.lineTo(g.x - 8, floor() - 4);
        c.lineTo(g.x + 4, floor() + 3);
        c.lineTo(g.x + h.w / 2, floor() - 2);
        c.stroke();
        c.restore();
      }
    },
    draw(c, h) {
      for (const g of h.cracks) {
        if (h.t < h.tele + g.at) {
          glowCol(c, g.x, h.w, 0.18);
          R.ink.line(c, g.x, floor() - h.h, g.x, floor(), 0.7);
          R.ink.bang(c, g.x, floor() - h.h - 18);
        }
        if (g.hh > 0) {
          c.save();
          const gr = c.createLinearGradient(0, floor() - g.hh, 0, floor());
          gr.addColorStop(0, 'rgba(255,235,200,0.15)');
          gr.addColorStop(0.3, 'rgba(255,200,140,0.75)');
          gr.addColorStop(1, h.col);
          c.fillStyle = gr;
          c.beginPath();
          c.moveTo(g.x - h.w / 2, floor());
          c.quadraticCurveTo(g.x - h.w / 2 - 8, floor() - g.hh * 0.6, g.x - h.w / 3, floor() - g.hh);
          c.lineTo(g.x + h.w / 3, floor() - g.hh);
          c.quadraticCurveTo(g.x + h.w / 2 + 8, floor() - g.hh * 0.6, g.x + h.w / 2, floor());
          c.closePath();
          c.fill();
          // steam boiling off the top
          c.fillStyle = 'rgba(255,240,220,0.55)';
          for (let i = 0; i < 4; i++) {
            const k = (G.clock * 2.2 + i / 4) % 1,
              px = g.x + Math.sin(i * 2.1 + G.clock * 5) * h.w * 0.35;
            c.globalAlpha = 1 - k;
            c.beginPath();
            c.arc(px, floor() - g.hh - 30 * k, 8 + 14 * k, 0, TAU);
            c.fill();
          }
          c.restore();
        }
      }
    },
    danger(h, x, y) {
      let s = 0;
      for (const g of h.cracks)
        if (h.t < h.tele + g.at + 0.55 && Math.abs(x - g.x) < h.w / 2 + 30 && y > floor() - h.h - 40) s += 900;
      return s;
    },
  };

  H.meteors = {
    doc: 'des rochers tombent en biais sur les anneaux marqués',
    tele: 0.9,
    defaults: { n: 8, dur: 5, dmg: 14 },
    start(h) {
      h.rocks = Array.from({ length: h.n }, (_, i) => ({ at: (i * h.dur) / h.n, x: 0, lx: 0, y: 0, s: 0, i }));
    },
    tick(h) {
      let left = 0;
      for (const m of h.rocks) {
        if (m.s === 2) continue;
        left++;
        const u = h.t - h.tele - m.at;
        if (m.s === 0 && u >= -h.tele) {
          m.lx = m.i % 3 === 0 ? clamp(shipX() + rand(-80, 80), 40, KZ.W - 40) : rand(40, KZ.W - 40);
          m.s = 1;
        }
        if (m.s !== 1 || u < 0) continue;
        const k = Math.min(1, u / 1.05);
        m.x = m.lx + 180 * (1 - k);
        m.y = -40 + (floor() + 40) * k;
        for (const s of ships()) if (Math.hypot(s.x - m.x, s.y - m.y) < 18 + 0.5 * s.r) R.hurt(h, s, h.dmg);
        if (k >= 1) {
          m.s = 2;
          shake(3);
          for (let i = 0; i < 4; i++)
            KZ.pushFx('smoke', m.x + rand(-14, 14), floor() - 4, rand(-70, 70), rand(-100, -20), rand(0.3, 0.6), 8);
        }
      }
      if (!left) h.done = true;
    },
    draw(c, h) {
      for (const m of h.rocks) {
        if (m.s !== 1) continue;
        const u = h.t - h.tele - m.at;
        R.ink.dash(c, (cc) => {
          cc.beginPath();
          cc.ellipse(m.lx, floor() - 4, 24, 7, 0, 0, TAU);
        });
        if (u < 0) continue;
        c.save();
        c.strokeStyle = 'rgba(255,170,90,0.5)';
        c.lineWidth = 6;
        c.beginPath();
        c.moveTo(m.x + 40, m.y - (40 * (floor() + 40)) / 180);
        c.lineTo(m.x, m.y);
        c.stroke();
        c.fillStyle = '#5a3b2c';
        c.strokeStyle = '#1e120a';
        c.lineWidth = 3;
        c.beginPath();
        c.arc(m.x, m.y, 14, 0, TAU);
        c.fill();
        c.stroke();
        c.restore();
      }
    },
    danger(h, x, y) {
      let s = 0;
      for (const m of h.rocks) if (m.s === 1 && Math.abs(x - m.lx) < 50 && y > floor() - 160) s += 800;
      return s;
    },
  };

  H.dustVeil = {
    doc: 'un voile de poussière (rien n’est caché)',
    tele: 0.8,
    defaults: { dur: 10, a: 0.32, col: '#d8a060' },
    start(h) {
      h.blobs = Array.from({ length: quiet() ? 5 : 11 }, () => ({
        x: rand(0, KZ.W),
        y: rand(40, floor()),
        r: rand(90, 200),
        v: rand(20, 50),
      }));
    },
    tick(h, dt) {
      for (const b of h.blobs) {
        b.x -= b.v * dt;
        if (b.x < -b.r) b.x = KZ.W + b.r;
      }
      if (h.t >= h.tele + h.dur) h.done = true;
    },
    drawBack(c, h) {
      const u = h.t - h.tele,
        k = clamp(Math.min(h.t / h.tele, (h.dur - u) / 1.5), 0, 1);
      if (k <= 0) return;
      c.save();
      c.fillStyle = h.col;
      c.globalAlpha = (h.a * k) / 2.2;
      for (const b of h.blobs) {
        c.beginPath();
        c.arc(b.x, b.y, b.r, 0, TAU);
        c.fill();
      }
      c.restore();
    },
  };

  // ---------------------------------------------------------------- danger
  // The autopilot's danger score at a point: each hazard's own, the active laser rays, and
  // the wind-ups of the patterns that say where they will strike.
  R.danger = function (x, y) {
    const rd = G.rd;
    if (!rd || rd.finished) return 0;
    let s = 0;
    for (const h of rd.hazards) if (typeof h.def.danger === 'function') s += h.def.danger(h, x, y) || 0;
    for (const r of rd.runs) if (r.beam && R.rayDist(x, y, r.beam.x, r.beam.y, r.beam.a, r.beam.len) < 46) s += 1500;
    for (const w of R.windups(rd)) if (w.pat && typeof w.pat.danger === 'function') s += w.pat.danger(w.ctx, x, y) || 0;
    return s;
  };
})();
