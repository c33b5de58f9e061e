// telegraph: the red dashed shapes that announce every chapter-1 attack, drawn after all
// creatures from their `tg` records, their warned moves and the colony list — the skimmer's
// arc, the gardien's rays, the colony's chief ring and pincer arrows, the scorpion's mound and
// eruption ring, the carrier's belly ring, the plongeur's dive curve — and the danger those
// same shapes put on a point, for the autopilot.
//
// Publishes: KZ.telegraph { draw(c), danger(x, y, r) → a cost (0 = safe) }. Wraps
// KZ.drawEnemies (parse: the shapes after every creature).
(function () {
  'use strict';
  const KZ = window.KZ;
  if (!KZ.P1) return;
  const G = KZ.G;
  const TAU = Math.PI * 2;
  const RED = 'rgb(255,70,45)';
  const pt = { x: 0, y: 0 };
  const quiet = () => KZ.P1.quiet();
  const pulseOf = (t) => (quiet() ? 0.9 : 0.8 + 0.2 * Math.sin(30 * t));
  const ringOp = (u, t) =>
    (0.4 + 0.5 * u) * (KZ.opts && KZ.opts.get && KZ.opts.get('calm') ? 0.85 : 0.8 + 0.2 * Math.sin(26 * t));
  const prog = (tm) => (tm && tm.max > 0 ? Math.max(0, Math.min(1, 1 - tm.t / tm.max)) : 0);

  function arrowHead(c, x, y, a, tip, back, spread, al) {
    c.fillStyle = `rgba(255,90,60,${al})`;
    c.beginPath();
    c.moveTo(x + Math.cos(a) * tip, y + Math.sin(a) * tip);
    c.lineTo(x + Math.cos(a + spread) * back, y + Math.sin(a + spread) * back);
    c.lineTo(x + Math.cos(a - spread) * back, y + Math.sin(a - spread) * back);
    c.closePath();
    c.fill();
  }
  function dashes(c, on, off, w, al) {
    c.setLineDash([on, off]);
    c.lineWidth = w;
    c.strokeStyle = RED;
    c.globalAlpha = Math.max(0, Math.min(1, al));
  }

  function drawArc(c, e, pulse) {
    const tg = e.tg;
    if (!tg.show || !tg.n) return;
    const L = Math.min(tg.lock, tg.n - 1);
    if (L > 0) {
      dashes(c, 11, 8, 3, (0.3 + 0.55 * tg.u) * pulse);
      c.beginPath();
      c.moveTo(tg.xs[0], tg.ys[0]);
      for (let i = 1; i <= L; i++) c.lineTo(tg.xs[i], tg.ys[i]);
      c.stroke();
    }
    const n = tg.n - 1;
    if (L < n) {
      dashes(c, 6, 5, 4, 0.95 * pulse);
      c.beginPath();
      c.moveTo(tg.xs[L], tg.ys[L]);
      for (let i = L + 1; i <= n; i++) c.lineTo(tg.xs[i], tg.ys[i]);
      c.stroke();
    }
    const a = Math.atan2(tg.ys[n] - tg.ys[n - 1], tg.xs[n] - tg.xs[n - 1]);
    c.globalAlpha = 1;
    arrowHead(c, tg.xs[n], tg.ys[n], a, 12, 11, 2.5, 0.9 * pulse);
  }
  function drawVents(c, e, pulse) {
    const sb = e.sb;
    const half = ((sb.n - 1) / 2) * 0.17 + 0.05;
    for (const r of sb.rays) {
      if (!r.on) continue;
      const u = r.u || 0,
        L = 300 + 180 * u;
      dashes(c, 11, 8, 3, (0.35 + 0.55 * u) * pulse);
      c.beginPath();
      c.moveTo(r.x, r.y);
      c.lineTo(r.x + Math.cos(r.a) * L, r.y + Math.sin(r.a) * L);
      c.stroke();
      dashes(c, 11, 8, 2, (0.18 + 0.3 * u) * pulse);
      c.beginPath();
      for (let s = -1; s <= 1; s += 2) {
        c.moveTo(r.x, r.y);
        c.lineTo(r.x + Math.cos(r.a + s * half) * 0.8 * L, r.y + Math.sin(r.a + s * half) * 0.8 * L);
      }
      c.stroke();
      c.setLineDash([]);
      c.globalAlpha = 0.8 * pulse;
      c.lineWidth = 2.5;
      c.beginPath();
      c.arc(r.x, r.y, 7 + 11 * u, 0, TAU);
      c.stroke();
    }
  }
  function drawColonies(c, pulse, t) {
    for (const col of KZ.colonies || []) {
      if (col.dead || (G.clock || 0) - col.seen > 0.3 || !col.chief || col.chief.dead) continue;
      const ch = col.chief;
      c.setLineDash([]);
      c.globalAlpha = 1;
      c.strokeStyle = 'rgba(255,214,120,0.38)';
      c.lineWidth = 2;
      c.beginPath();
      c.arc(ch.x, ch.y, ch.rad + 9 + 1.5 * Math.sin(4 * t), 0, TAU);
      c.stroke();
      if (col.state !== 'split') continue;
      const u = Math.min(1, col.st / 0.9),
        R = 34 - 14 * u;
      dashes(c, 11, 8, 3, (0.35 + 0.55 * u) * pulse);
      c.beginPath();
      c.arc(col.px, col.py, R, 0, TAU);
      c.stroke();
      for (let wing = 0; wing < 2; wing++) {
        let sx = 0,
          sy = 0,
          n = 0;
        for (const m of col.members) if (m.sb.rank % 2 === wing) ((sx += m.x), (sy += m.y), n++);
        if (!n) continue;
        sx /= n;
        sy /= n;
        const a = Math.atan2(col.py - sy, col.px - sx);
        const ex = col.px - Math.cos(a) * R,
          ey = col.py - Math.sin(a) * R;
        dashes(c, 11, 8, 3.2, (0.35 + 0.55 * u) * pulse);
        c.beginPath();
        c.moveTo(sx, sy);
        c.lineTo(ex, ey);
        c.stroke();
        c.globalAlpha = 1;
        arrowHead(c, ex + Math.cos(a) * 3, ey + Math.sin(a) * 3, a, 0, 13, Math.PI - 2.6, 0.9 * pulse);
      }
    }
  }
  function drawMound(c, e, t) {
    if (!e.tg.on) return;
    const x = e.x,
      hw = 0.5 * e.w,
      gy = KZ.GROUND;
    c.setLineDash([]);
    c.globalAlpha = 0.55;
    c.fillStyle = '#7f8aa0';
    c.beginPath();
    c.moveTo(x - hw, gy);
    c.quadraticCurveTo(x, gy - 12 - 2 * Math.sin(t * 17), x + hw, gy);
    c.closePath();
    c.fill();
    c.globalAlpha = 0.35;
    c.strokeStyle = '#cfd8e8';
    c.lineWidth = 2;
    c.beginPath();
    c.moveTo(x + hw, gy - 1);
    c.lineTo(x + hw + 40, gy - 1);
    c.stroke();
    if (e.tl2 && e.tl2.k === 'lock') {
      const u = prog(e.tl2),
        R = 52 - 14 * u,
        op = ringOp(u, t);
      dashes(c, 11, 8, 3, op);
      c.beginPath();
      c.ellipse(e.tl2.tx, gy, R, 0.3 * R, 0, 0, TAU);
      c.stroke();
      c.setLineDash([]);
      c.beginPath();
      for (let i = -1; i <= 1; i++) {
        c.moveTo(e.tl2.tx + (i * R) / 2, gy - 6);
        c.lineTo(e.tl2.tx + (i * R) / 2, gy - 22 - 22 * u * (1 - 0.4 * Math.abs(i)));
      }
      c.stroke();
    }
  }
  function drawBelly(c, e, t) {
    const tm = e.tl2;
    if (!tm || (tm.k !== 'sow' && tm.k !== 'brood')) return;
    const u = prog(tm),
      b = KZ.P1.point(e, 'mz', pt);
    const bx = b.x,
      by = b.y;
    dashes(c, 11, 8, 3, ringOp(u, t));
    c.beginPath();
    c.arc(bx, by, 14 + (tm.k === 'sow' ? 16 : 25.6) * u, 0, TAU);
    c.stroke();
    c.setLineDash([]);
    c.beginPath();
    if (tm.k === 'sow') {
      c.moveTo(bx, by + 18);
      c.lineTo(bx, by + 18 + 34 * u);
    } else
      for (const [kx, ky] of KZ.PORTEUR.KICKS) {
        const a = Math.atan2(ky, kx);
        c.moveTo(bx + Math.cos(a) * 22, by + Math.sin(a) * 22);
        c.lineTo(bx + Math.cos(a) * (22 + 110 * u), by + Math.sin(a) * (22 + 110 * u));
      }
    c.stroke();
  }
  const walk = { x: 0, y: 0 };
  function drawPath(c, e, t) {
    const tm = e.tl2;
    if (!tm || tm.k !== 'path') return;
    const sb = tm.path,
      u = prog(tm);
    const stop = sb.len[KZ.plongeurPath.N - 1] * tm.frac;
    dashes(c, 11, 8, 3, ringOp(u, t));
    c.beginPath();
    c.moveTo(sb.px[0], sb.py[0]);
    for (let i = 1; i < KZ.plongeurPath.N && sb.len[i - 1] < stop; i++) {
      if (sb.len[i] <= stop) c.lineTo(sb.px[i], sb.py[i]);
      else {
        KZ.plongeurPath.at(sb, stop, walk);
        c.lineTo(walk.x, walk.y);
      }
    }
    c.stroke();
  }

  function draw(c) {
    if (G.state === 'title') return;
    const t = G.clock || 0;
    const pulse = pulseOf(t);
    c.save();
    c.lineCap = 'round';
    for (const e of G.enemies) {
      if (e.dead || !e.tg || e.x > KZ.W + 80) continue;
      switch (e.tg.kind) {
        case 'arc':
          drawArc(c, e, pulse);
          break;
        case 'vents':
          drawVents(c, e, pulse);
          break;
        case 'mound':
          drawMound(c, e, t);
          break;
        case 'belly':
          drawBelly(c, e, t);
          break;
        case 'path':
          drawPath(c, e, t);
          break;
        default:
          break;
      }
    }
    drawColonies(c, pulse, t);
    c.restore();
  }

  // ---------------------------------------------------------------- danger for the autopilot
  // Distance from (x, y) to the segment a–b.
  function segDist(x, y, ax, ay, bx, by) {
    const dx = bx - ax,
      dy = by - ay,
      l2 = dx * dx + dy * dy;
    const u = l2 > 0 ? Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / l2)) : 0;
    return Math.hypot(x - ax - u * dx, y - ay - u * dy);
  }
  function danger(x, y, r) {
    r = +r || 0;
    if (!Number.isFinite(x) || !Number.isFinite(y)) return 0;
    let cost = 0;
    for (const e of G.enemies) {
      if (e.dead || !e.tg) continue;
      const tg = e.tg;
      if (tg.kind === 'arc' && tg.show && tg.n) {
        for (let i = 1; i < tg.n; i++)
          if (segDist(x, y, tg.xs[i - 1], tg.ys[i - 1], tg.xs[i], tg.ys[i]) < r + e.rad + 18) {
            cost += 900;
            break;
          }
      } else if (tg.kind === 'vents') {
        for (const ray of e.sb.rays)
          if (
            ray.on &&
            segDist(x, y, ray.x, ray.y, ray.x + Math.cos(ray.a) * 900, ray.y + Math.sin(ray.a) * 900) < r + 40
          )
            cost += 700;
      } else if (tg.kind === 'mound' && e.tl2 && e.tl2.k === 'lock') {
        if (Math.abs(x - e.tl2.tx) < r + 0.6 * e.w && y > KZ.GROUND - e.h * 1.6) cost += 1200;
      } else if (tg.kind === 'path' && e.tl2 && e.tl2.k === 'path') {
        const sb = e.tl2.path;
        for (let i = 1; i < KZ.plongeurPath.N; i++)
          if (segDist(x, y, sb.px[i - 1], sb.py[i - 1], sb.px[i], sb.py[i]) < r + e.rad + 14) {
            cost += 900;
            break;
          }
      } else if (tg.kind === 'mine' && e.fuse0 > 0) {
        if (Math.hypot(x - e.x, y - e.y) < r + 130) cost += 1200;
      }
    }
    for (const b of (KZ.p1shell && KZ.p1shell.list) || []) {
      if (b.dead) continue;
      const s = b.p1shell;
      if (Math.abs(x - s.tx) < r + 60 && y > KZ.GROUND - 90) cost += 800;
    }
    for (const col of KZ.colonies || [])
      if (!col.dead && col.state === 'split' && Math.hypot(x - col.px, y - col.py) < r + 60) cost += 800;
    return cost;
  }

  KZ.telegraph = { draw, danger };
  KZ.wrap(
    'drawEnemies',
    'telegraph',
    (prev) =>
      function (...a) {
        const out = prev.apply(this, a);
        try {
          draw(KZ.ctx);
        } catch (err) {
          console.error('telegraph:', err);
        }
        return out;
      },
  );
})();
