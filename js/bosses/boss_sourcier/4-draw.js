// boss_sourcier, part 4 of 6: how he is drawn — the machine as his puppet (each part its
// picture when loaded, else its vector shape: a missing picture never leaves a hole; the
// far legs in shadow, the white flash of a hit, the red wash of his rage in phase 3), the
// warnings of his attacks (red and orange for danger, cold cyan for the safe places), the
// wells of the square, and the arena: the square of six wells under a big moon. The pieces
// of his death are the puppet's debris. His voices are small synthesised sounds on their
// own bus.
//
// Publishes: KZ.ARENAS.sourcier_arena, KZ.sourcier.draw(b), .voice(name), .hidden(b) (the
// bones not drawn this frame), his parts' vector shapes into KZ.sourcier.SHAPES,
// KZ.PP_SPRITES (adds his pictures to the preload). Wraps drawBoss (parse: claims the
// Sourcier).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const S = KZ.sourcier;
  const { WELLS, TUNE, bones, partsOf } = S;
  const TAU = Math.PI * 2;
  const INK = '#0d0605';
  const C = {
    iron: '#6b4a3a',
    ironHi: '#8e6549',
    ironLo: '#3d2a22',
    brass: '#c98a12',
    copper: '#b0643a',
    copperHi: '#d88a52',
    eye: '#ff3b2e',
    heart: '#ff7a3a',
    hot: '#ff6a2a',
    warn: '#ff3b2e',
    amber: '#ffb12e',
    cold: '#7fe3ff',
    sand: '#8a6a48',
  };
  const PICS = ['pp/sourcier_body', 'pp/sourcier_head', 'pp/sourcier_cistern', 'bg/sourcier_arena'];
  KZ.PP_SPRITES = (Array.isArray(KZ.PP_SPRITES) ? KZ.PP_SPRITES : []).concat(PICS);
  const pic = (n) => {
    const im = KZ.img && KZ.img[n];
    return im && (im.width || im.naturalWidth) ? im : null;
  };
  const F = () => KZ.GROUND;
  const topY = () => KZ.H - KZ.H / TUNE.zoom;

  function ink(c, w) {
    c.lineWidth = w || 5;
    c.strokeStyle = INK;
    c.lineJoin = 'round';
    c.lineCap = 'round';
  }
  function disc(c, x, y, r, fill) {
    c.beginPath();
    c.arc(x, y, r, 0, TAU);
    c.fillStyle = fill;
    c.fill();
    c.stroke();
  }
  // ---------------------------------------------------------------- the machine
  // His parts' vector shapes, each in its bone's frame (the puppet draws a shape where the
  // picture is missing, and always for the parts that have no picture). `look` carries the
  // white hit flash, the cold shadow of the far legs and the red wash of his rage.
  const RAGE = { iron: '#7a3f30', ironHi: '#a0573f', ironLo: '#48231c', copper: '#c4542e', copperHi: '#e47a48' };
  const col = (k, look) => (look && look.rage > 0.2 && RAGE[k]) || C[k];
  function flashDisc(c, x, y, rx, ry, look, k) {
    if (!(look.flash > 0)) return;
    c.fillStyle = `rgba(255,255,255,${(k || 0.75) * Math.min(1, look.flash)})`;
    c.beginPath();
    c.ellipse(x, y, rx, ry, 0, 0, TAU);
    c.fill();
  }
  const rigOf = (b) => b && b.rig;
  const sOf = (b) => (b && b.s) || {};
  // A leg segment along its bone: an inked bar, shaded on the far side.
  function legBar(c, look, len, wide, key) {
    if (look.dark) c.globalAlpha *= 0.75;
    ink(c, wide + 10);
    c.beginPath();
    c.moveTo(0, 0);
    c.lineTo(len, 0);
    c.stroke();
    c.lineWidth = wide;
    c.strokeStyle = look.dark ? C.ironLo : col(key, look);
    c.stroke();
  }
  function thigh(wide, key) {
    return (c, b, look) => legBar(c, look, LEG0, wide, key);
  }
  function shin(wide, key) {
    return (c, b, look) => {
      legBar(c, look, LEG1, wide, key);
      ink(c, 4);
      disc(c, 0, 0, wide * 0.55, C.brass);
    };
  }
  const LEG0 = 118,
    LEG1 = 112;
  function cistern(r) {
    return (c, b, look) => {
      ink(c);
      c.fillStyle = col('copper', look);
      c.beginPath();
      c.ellipse(0, 0, r * 1.05, r * 1.25, 0, 0, TAU);
      c.fill();
      c.stroke();
      c.fillStyle = col('copperHi', look);
      c.beginPath();
      c.ellipse(-r * 0.35, -r * 0.4, r * 0.3, r * 0.5, 0.3, 0, TAU);
      c.fill();
      c.lineWidth = 3;
      c.beginPath();
      c.moveTo(-r, 0);
      c.lineTo(r, 0);
      c.stroke();
      flashDisc(c, 0, 0, r, r, look, 0.5);
    };
  }
  function neckSeg(i) {
    return (c, b) => {
      const R = rigOf(b);
      const L = R ? R.seg[i] : 0;
      if (!(L > 0)) return;
      ink(c, 30);
      c.beginPath();
      c.moveTo(0, 0);
      c.lineTo(L, 0);
      c.stroke();
      c.strokeStyle = C.ironLo;
      c.lineWidth = 20;
      c.stroke();
    };
  }
  Object.assign(S.SHAPES, {
    body(c, b, look) {
      ink(c, 6);
      c.fillStyle = col('iron', look);
      c.beginPath();
      c.moveTo(-98, -70);
      c.quadraticCurveTo(0, -110, 98, -70);
      c.lineTo(90, 70);
      c.quadraticCurveTo(0, 96, -90, 70);
      c.closePath();
      c.fill();
      c.stroke();
      c.fillStyle = col('ironHi', look);
      c.beginPath();
      c.moveTo(-80, -66);
      c.quadraticCurveTo(-20, -92, 30, -86);
      c.lineTo(20, -60);
      c.quadraticCurveTo(-30, -66, -76, -44);
      c.closePath();
      c.fill();
      c.lineWidth = 3;
      c.strokeStyle = col('ironLo', look);
      for (let k = 0; k < 3; k++) {
        const y = k === 0 ? -30 : k === 1 ? 20 : 54;
        c.beginPath();
        c.moveTo(-92, y);
        c.quadraticCurveTo(0, y + 16, 92, y);
        c.stroke();
      }
      flashDisc(c, 0, 0, 96, 96, look);
    },
    thighF: thigh(28, 'iron'),
    shinF: shin(28, 'iron'),
    thighB: thigh(26, 'iron'),
    shinB: shin(26, 'iron'),
    thighFar: thigh(22, 'ironLo'),
    shinFar: shin(22, 'ironLo'),
    foot(c, b, look) {
      if (look.dark) c.globalAlpha *= 0.75;
      ink(c);
      c.fillStyle = C.ironLo;
      c.beginPath();
      c.ellipse(0, -6, 30, 10, 0, 0, TAU);
      c.fill();
      c.stroke();
    },
    // the giant drill under his front, boring the square: its shaft reaches up to the tank
    drill(c, b) {
      const R = rigOf(b);
      const s = sOf(b);
      const top = R ? Math.min(-60, R.pts.body.y + 40 - F()) : -200;
      const spin = (b ? b.t || 0 : 0) * (s.dig ? 30 : 12);
      ink(c, 5);
      c.fillStyle = C.ironLo;
      c.fillRect(-10, top, 20, -20 - top);
      c.strokeRect(-10, top, 20, -20 - top);
      c.beginPath();
      c.moveTo(-34, -40);
      c.lineTo(34, -40);
      c.lineTo(0, 18);
      c.closePath();
      c.fillStyle = C.brass;
      c.fill();
      c.stroke();
      c.strokeStyle = C.ironLo;
      c.lineWidth = 3;
      for (let i = 0; i < 3; i++) {
        const k = ((spin / TAU + i / 3) % 1) * 50;
        c.beginPath();
        c.moveTo(-30 + k * 0.55, -36 + k);
        c.lineTo(30 - k * 0.55, -30 + k);
        c.stroke();
      }
      if (s.dig) {
        c.fillStyle = 'rgba(255,140,60,0.45)';
        c.beginPath();
        c.ellipse(0, 4, 60, 14, 0, 0, TAU);
        c.fill();
      }
    },
    pipe(c, b, look) {
      ink(c);
      c.fillStyle = col('ironLo', look);
      c.fillRect(-10, -50, 20, 56);
      c.strokeRect(-10, -50, 20, 56);
    },
    cisternA: cistern(30),
    cisternB: cistern(28),
    // the pump heart: it beats faster, and swells, while it is open
    heart(c, b) {
      const s = sOf(b);
      const t = b ? b.t || 0 : 0;
      const beat = 1 + 0.08 * Math.sin(t * (s.heartOpen ? 14 : 6)) + (s.heartOpen ? 0.15 : 0);
      ink(c, 6);
      disc(c, 0, 0, 40, C.ironLo);
      c.fillStyle = C.heart;
      c.beginPath();
      c.arc(0, 0, 26 * beat, 0, TAU);
      c.fill();
      c.fillStyle = '#ffd9a0';
      c.beginPath();
      c.arc(-6, -6, 9 * beat, 0, TAU);
      c.fill();
    },
    grille(c, b, look) {
      ink(c, 5);
      c.beginPath();
      for (let i = -2; i <= 2; i++) {
        c.moveTo(i * 13, -34);
        c.lineTo(i * 13, 34);
      }
      c.stroke();
      c.strokeStyle = C.brass;
      c.lineWidth = 3;
      c.beginPath();
      for (let i = -2; i <= 2; i++) {
        c.moveTo(i * 13, -32);
        c.lineTo(i * 13, 32);
      }
      c.stroke();
      flashDisc(c, 0, 0, 36, 36, look, 0.5);
    },
    neck0: neckSeg(0),
    neck1: neckSeg(1),
    neck2: neckSeg(2),
    neck3: neckSeg(3),
    neck4: neckSeg(4),
    collar(c, b, look) {
      ink(c, 4);
      disc(c, 0, 0, 22, col('iron', look));
    },
    vertebra(c, b, look) {
      ink(c, 4);
      disc(c, 0, 0, 15, col('ironHi', look));
    },
    head(c, b, look) {
      ink(c, 6);
      c.fillStyle = col('iron', look);
      c.beginPath();
      c.moveTo(-62, 12);
      c.quadraticCurveTo(-70, -24, -30, -36);
      c.quadraticCurveTo(30, -46, 48, -8);
      c.quadraticCurveTo(50, 22, 14, 20);
      c.closePath();
      c.fill();
      c.stroke();
      c.fillStyle = col('ironHi', look);
      c.beginPath();
      c.moveTo(-50, -6);
      c.quadraticCurveTo(-44, -28, -16, -30);
      c.lineTo(-18, -18);
      c.quadraticCurveTo(-36, -14, -42, 2);
      c.closePath();
      c.fill();
      flashDisc(c, -6, -8, 56, 30, look);
    },
    // the fork twitches toward the ship before his blows (its angle is a spring)
    fork(c) {
      ink(c, 5);
      c.beginPath();
      c.moveTo(0, 0);
      c.lineTo(0, -20);
      c.lineTo(-14, -38);
      c.moveTo(0, -20);
      c.lineTo(14, -38);
      c.stroke();
      c.strokeStyle = C.brass;
      c.lineWidth = 2;
      c.stroke();
    },
    jaw(c, b, look) {
      ink(c);
      c.fillStyle = col('ironLo', look);
      c.beginPath();
      c.moveTo(-56, 14);
      c.lineTo(8, 14);
      c.lineTo(12, 34);
      c.lineTo(-40, 30);
      c.closePath();
      c.fill();
      c.stroke();
      c.fillStyle = '#efe2c8';
      c.beginPath();
      for (let i = 0; i < 4; i++) {
        c.moveTo(-48 + i * 13, 16);
        c.lineTo(-42 + i * 13, 6);
        c.lineTo(-36 + i * 13, 16);
      }
      c.fill();
    },
    // the drill-head's bit, deployed from the second burst
    bit(c, b) {
      const L = 40 * Math.max(0, sOf(b).drill || 0);
      if (!(L > 0)) return;
      ink(c, 4);
      c.fillStyle = C.brass;
      c.beginPath();
      c.moveTo(0, -12);
      c.lineTo(-L, 0);
      c.lineTo(0, 12);
      c.closePath();
      c.fill();
      c.stroke();
    },
    // the one red eye
    eye(c) {
      c.fillStyle = C.eye;
      ink(c, 3);
      c.beginPath();
      c.arc(0, 0, 9, 0, TAU);
      c.fill();
      c.stroke();
      c.fillStyle = '#ffe0c8';
      c.beginPath();
      c.arc(-2, -2, 3, 0, TAU);
      c.fill();
    },
  });

  // What is not drawn this frame: the pieces already off, the broken ones, the bit while
  // it is stowed (one map per boss, refilled in place).
  const HIDE_OF = S.OFF_BONE; // each piece that comes off, and its bone
  S.hidden = function (b) {
    const R = S.rig(b);
    const H = R.hide || (R.hide = {});
    const s = b.s || {};
    const off = s.off || {};
    const P = partsOf(b);
    for (const k in HIDE_OF) H[HIDE_OF[k]] = !!off[k];
    if (P.grille && !P.grille.alive) H.grille = true;
    if (P.cisternA && !P.cisternA.alive) H.cisternA = true;
    if (P.cisternB && !P.cisternB.alive) H.cisternB = true;
    if (!((s.drill || 0) > 0)) H.bit = true;
    return H;
  };

  const hurt = (q) => q && q.alive && q.maxHp && 1 - q.hp / q.maxHp > 0.5 && Math.random() < 0.2;
  const DRAW_O = { W: null, hide: null, flash: 0, flashBy: {}, rage: 0, arg: null };
  function machine(c, b) {
    const s = b.s || {};
    if (s.off && s.off.all) return;
    const R = S.pose(b);
    const P = partsOf(b);
    const o = DRAW_O;
    o.W = R.W;
    o.hide = S.hidden(b);
    // a hit whitens him lightly (the baked white copy is strong), a part hit harder
    o.flash = 0.6 * (b.flash || 0);
    o.flashBy.cisternA = P.cisternA ? P.cisternA.flash || 0 : 0;
    o.flashBy.cisternB = P.cisternB ? P.cisternB.flash || 0 : 0;
    o.flashBy.grille = P.grille ? P.grille.flash || 0 : 0;
    o.rage = b.phase >= 3 && !b.dead ? 0.28 + 0.1 * Math.sin((b.t || 0) * 3) : 0;
    o.arg = b;
    KZ.puppet.draw(c, S.SPEC, null, 0, 0, o);
    o.arg = null;
    // smoke and sparks off the solved skeleton
    const bn = R.pts;
    if (!o.hide.cisternA && hurt(P.cisternA)) KZ.pushFx('smoke', bn.cisA.x, bn.cisA.y, 20, -60, 0.5, 8, '#d8e8f0');
    if (!o.hide.cisternB && hurt(P.cisternB)) KZ.pushFx('smoke', bn.cisB.x, bn.cisB.y, 20, -60, 0.5, 8, '#d8e8f0');
    if (!o.hide.pipe && Math.random() < 0.25)
      KZ.pushFx('smoke', bn.pipe.x, bn.pipe.y - 54, -10, -50, 0.8, 10, '#3a3640');
    if (b.hp < 0.5 * b.maxHp && Math.random() < 0.35)
      KZ.fx.spark(bn.body.x + KZ.rand(-80, 80), bn.body.y + KZ.rand(-60, 60), '#ffb070');
    if (s.leak && Math.random() < 0.4) KZ.pushFx('smoke', bn.body.x + 70, bn.body.y - 40, 30, -40, 0.7, 12, '#d8e8f0');
  }
  // ---------------------------------------------------------------- the warnings
  function hatch(c, x, y, w, h, col, a) {
    c.save();
    c.beginPath();
    c.rect(x, y, w, h);
    c.clip();
    c.globalAlpha *= a;
    c.fillStyle = col;
    c.globalAlpha *= 0.25;
    c.fillRect(x, y, w, h);
    c.globalAlpha /= 0.25;
    c.strokeStyle = col;
    c.lineWidth = 6;
    c.beginPath();
    for (let i = -h; i < w; i += 26) {
      c.moveTo(x + i, y + h);
      c.lineTo(x + i + h, y);
    }
    c.stroke();
    c.restore();
  }
  function arrow(c, x, y, dir, col) {
    c.fillStyle = col;
    c.beginPath();
    c.moveTo(x + 14 * dir, y);
    c.lineTo(x - 6 * dir, y - 10);
    c.lineTo(x - 6 * dir, y + 10);
    c.closePath();
    c.fill();
  }
  function dashed(c, x0, y0, x1, y1, col, w) {
    c.save();
    c.setLineDash([12, 10]);
    c.strokeStyle = col;
    c.lineWidth = w || 3;
    c.beginPath();
    c.moveTo(x0, y0);
    c.lineTo(x1, y1);
    c.stroke();
    c.restore();
  }
  function coldColumn(c, x, w) {
    c.save();
    c.strokeStyle = C.cold;
    c.lineWidth = 3;
    c.setLineDash([10, 8]);
    c.strokeRect(x - w / 2, topY(), w, F() - topY());
    c.fillStyle = 'rgba(127,227,255,0.10)';
    c.fillRect(x - w / 2, topY(), w, F() - topY());
    c.restore();
  }
  function burnColumn(c, x0, x1, a) {
    c.save();
    c.globalAlpha *= a;
    c.fillStyle = 'rgba(255,120,40,0.55)';
    c.fillRect(x0, topY(), x1 - x0, F() - topY());
    c.fillStyle = 'rgba(255,230,180,0.5)';
    c.fillRect(x0 + (x1 - x0) * 0.3, topY(), (x1 - x0) * 0.4, F() - topY());
    c.restore();
  }

  const DRAW = {
    strike(c, b, r) {
      if (r.stage !== 'track' && r.stage !== 'wind') return;
      const m = bones(b).mouth;
      dashed(c, m.x, m.y, r.rx, r.ry, C.warn, 3);
      c.strokeStyle = C.warn;
      c.lineWidth = 4;
      c.beginPath();
      c.arc(r.rx, r.ry, 34, 0, TAU);
      c.moveTo(r.rx - 46, r.ry);
      c.lineTo(r.rx + 46, r.ry);
      c.moveTo(r.rx, r.ry - 46);
      c.lineTo(r.rx, r.ry + 46);
      c.stroke();
    },
    mud(c, b, r) {
      for (const g of r.globs || []) {
        if (g.done) continue;
        c.strokeStyle = C.warn;
        c.lineWidth = 3;
        c.beginPath();
        c.ellipse(g.x1, F() - 4, 56, 12, 0, 0, TAU);
        c.stroke();
        ink(c, 4);
        disc(c, g.x, g.y, 14, '#7a4a22');
      }
      if (!r.aimed && r.t > 0.3) {
        c.fillStyle = 'rgba(255,106,42,0.35)';
        const m = bones(b).mouth;
        c.beginPath();
        c.arc(m.x, m.y, 16, 0, TAU);
        c.fill();
      }
    },
    stomp(c, b, r) {
      if (!r.slam) {
        hatch(c, -60, F() - 80, bones(b).footF.x + 60, 80, C.warn, Math.min(1, r.t / 0.2));
        for (let i = 0; i < 5; i++)
          arrow(c, bones(b).footF.x - 80 - i * 120 - ((r.t * 300) % 120), F() - 40, -1, C.warn);
      }
      for (const w of r.waves || []) {
        if (r.t - 0.7 < w.at) continue;
        ink(c, 4);
        c.fillStyle = C.sand;
        c.beginPath();
        c.moveTo(w.x - 40, F());
        c.quadraticCurveTo(w.x - 10, F() - w.h * 1.2, w.x + 30, F() - w.h * 0.3);
        c.lineTo(w.x + 60, F());
        c.closePath();
        c.fill();
        c.stroke();
      }
    },
    steam(c, b, r) {
      const L = [
        [70, 200],
        [200, 335],
        [335, F()],
      ];
      const right = b.x - 60;
      for (let i = 0; i < 3; i++) {
        const [y0, y1] = L[i];
        if (r.hot.includes(i)) {
          if (r.t < 1.15) {
            hatch(c, 0, y0, right, y1 - y0, C.amber, 0.8);
            for (let k = 0; k < 4; k++) arrow(c, right - 60 - k * 180, (y0 + y1) / 2, -1, C.amber);
          } else if (r.t < 2.15) {
            c.fillStyle = 'rgba(255,236,220,0.55)';
            c.fillRect(r.front, y0, right - r.front, y1 - y0);
            c.fillStyle = 'rgba(255,150,80,0.3)';
            c.fillRect(r.front, y0 + 10, right - r.front, y1 - y0 - 20);
          }
        } else if (r.t < 2.15) {
          c.save();
          c.strokeStyle = C.cold;
          c.lineWidth = 3;
          c.setLineDash([10, 8]);
          c.strokeRect(4, y0 + 4, right - 8, y1 - y0 - 8);
          c.restore();
        }
      }
    },
    jet(c, b, r) {
      const m = bones(b).mouth;
      const L = 1400;
      if (r.t < 0.95) {
        dashed(c, m.x, m.y, m.x + Math.cos(r.a) * L, m.y + Math.sin(r.a) * L, C.warn, 3);
        c.fillStyle = 'rgba(255,59,46,0.10)';
        c.beginPath();
        c.moveTo(m.x, m.y);
        c.arc(
          m.x,
          m.y,
          L,
          r.a0 !== undefined ? Math.min(r.a0, r.a0 + r.dir * 0.55) : r.a,
          r.a0 !== undefined ? Math.max(r.a0, r.a0 + r.dir * 0.55) : r.a,
        );
        c.closePath();
        c.fill();
      } else if (r.t < 2.05) {
        c.save();
        c.lineCap = 'round';
        c.strokeStyle = 'rgba(255,120,40,0.7)';
        c.lineWidth = 30;
        c.beginPath();
        c.moveTo(m.x, m.y);
        c.lineTo(m.x + Math.cos(r.a) * L, m.y + Math.sin(r.a) * L);
        c.stroke();
        c.strokeStyle = 'rgba(255,240,210,0.9)';
        c.lineWidth = 10;
        c.stroke();
        c.restore();
      }
    },
    geysers(c, b, r) {
      WELLS.forEach((x, i) => {
        if (!r.wells.includes(i)) {
          if (r.t < 1.75) coldColumn(c, x, 92);
          return;
        }
        if (r.t < 1.05) {
          c.strokeStyle = C.warn;
          c.lineWidth = 4;
          c.beginPath();
          c.ellipse(x, F() - 6, 46, 12, 0, 0, TAU);
          c.stroke();
          hatch(c, x - 46, F() - 160 * (r.t / 1.05), 92, 160 * (r.t / 1.05), C.amber, 0.6);
        } else if (r.t < 1.75) burnColumn(c, x - 46, x + 46, 1);
      });
    },
    pump() {},
    lance(c, b, r) {
      const hd = bones(b).head;
      if (r.t < 1) hatch(c, 0, r.y - 34, hd.x, 68, C.warn, 0.8);
      ink(c, 3);
      dashed(c, hd.x, hd.y, r.bx, r.y, '#3a2a20', 4);
      c.fillStyle = C.brass;
      ink(c, 4);
      c.beginPath();
      c.moveTo(r.bx - 40, r.y);
      c.lineTo(r.bx + 10, r.y - 16);
      c.lineTo(r.bx + 10, r.y + 16);
      c.closePath();
      c.fill();
      c.stroke();
    },
    rocks(c, b, r) {
      for (const k of r.rocks) {
        if (k.done) continue;
        if (r.t >= k.delay && r.t < k.delay + 1) {
          c.fillStyle = 'rgba(0,0,0,0.35)';
          c.beginPath();
          c.ellipse(k.x, F() - 4, 34, 8, 0, 0, TAU);
          c.fill();
          dashed(c, k.x, topY(), k.x, F() - 10, C.warn, 2);
        } else if (r.t >= k.delay + 1) {
          ink(c, 4);
          disc(c, k.x, k.y, 26, '#6a5040');
        }
      }
    },
    dig() {},
  };

  function wells(c, b) {
    const s = b.s || {};
    for (const x of WELLS) {
      ink(c, 4);
      c.fillStyle = '#4a3a30';
      c.fillRect(x - 34, F() - 22, 68, 22);
      c.strokeRect(x - 34, F() - 22, 68, 22);
      c.fillStyle = s.wellsHot ? `rgba(255,${110 + 40 * Math.sin(b.t * 3 + x)},40,0.9)` : '#1b2a3a';
      c.beginPath();
      c.ellipse(x, F() - 22, 30, 7, 0, 0, TAU);
      c.fill();
      c.stroke();
    }
    for (const p of s.puddles || []) {
      c.fillStyle = `rgba(255,110,40,${0.5 * (1 - p.t / 2.1) + 0.2})`;
      c.beginPath();
      c.ellipse(p.x, F() - 3, 52, 9, 0, 0, TAU);
      c.fill();
    }
  }
  function ultimateDraw(c, b) {
    const u = b.s && b.s.ult;
    if (!u) return;
    const next = u.waves < 3 ? S.shelters(u, u.waves) : null;
    const limit = b.x - 130;
    for (const w of u.burn) {
      if (w.t > 0.55) continue;
      let x = -80;
      for (const i of w.pair.slice().sort((a, c2) => a - c2)) {
        burnColumn(c, x, WELLS[i] - 64, 1 - w.t / 0.55);
        x = WELLS[i] + 64;
      }
      burnColumn(c, x, limit, 1 - w.t / 0.55);
    }
    if (next) for (const i of next) coldColumn(c, WELLS[i], 128);
  }
  S.draw = function (b) {
    const c = KZ.ctx;
    c.save();
    // in phase 3 the night closes in a little more
    if (b.phase >= 3 && !b.dead) {
      c.fillStyle = 'rgba(6,8,22,0.16)';
      c.fillRect(0, topY(), KZ.W, KZ.H - topY());
    }
    wells(c, b);
    const s = b.s;
    if (s) {
      for (const r of s.arena) DRAW[r.def.id](c, b, r);
      ultimateDraw(c, b);
    }
    machine(c, b);
    if (s && s.body) DRAW[s.body.def.id](c, b, s.body);
    c.restore();
  };
  KZ.wrap(
    'drawBoss',
    'boss_sourcier',
    (prev) =>
      function (...a) {
        const b = G.boss;
        if (b && b.id === 'sourcier') return S.draw(b);
        return prev.apply(this, a);
      },
  );

  // ---------------------------------------------------------------- the arena
  function arenaVector(c) {
    const W = KZ.W,
      H = KZ.H,
      t = topY();
    const g = c.createLinearGradient(0, t, 0, H);
    g.addColorStop(0, '#0f1828');
    g.addColorStop(0.6, '#21314a');
    g.addColorStop(1, '#314861');
    c.fillStyle = g;
    c.fillRect(0, t, W, H - t);
    // the big moon
    c.fillStyle = '#f3e6c8';
    c.beginPath();
    c.arc(W * 0.3, t + 150, 110, 0, TAU);
    c.fill();
    c.fillStyle = 'rgba(243,230,200,0.12)';
    c.beginPath();
    c.arc(W * 0.3, t + 150, 170, 0, TAU);
    c.fill();
    // the oasis-city's roofs and a water tower far away
    c.fillStyle = '#1a2638';
    c.beginPath();
    c.moveTo(0, F() - 90);
    for (let x = 0; x <= W; x += 80) {
      const h = 60 + ((x * 37) % 70);
      c.lineTo(x, F() - h);
      c.lineTo(x + 40, F() - h - 18);
      c.lineTo(x + 80, F() - h);
    }
    c.lineTo(W, F());
    c.lineTo(0, F());
    c.closePath();
    c.fill();
    // the square
    c.fillStyle = '#2a2420';
    c.fillRect(0, F(), W, H - F());
    c.strokeStyle = '#1a1512';
    c.lineWidth = 2;
    for (let x = 0; x < W; x += 48) {
      c.beginPath();
      c.moveTo(x, F());
      c.lineTo(x - 20, H);
      c.stroke();
    }
  }
  KZ.ARENAS = KZ.ARENAS || {};
  KZ.ARENAS.sourcier_arena = {
    draw(c) {
      const im = pic('bg/sourcier_arena');
      if (!im) return arenaVector(c);
      const t = topY(),
        h = KZ.H - t;
      const iw = im.width || im.naturalWidth,
        ih = im.height || im.naturalHeight;
      const k = Math.max(KZ.W / iw, h / ih);
      c.drawImage(im, (KZ.W - iw * k) / 2, KZ.H - ih * k, iw * k, ih * k);
    },
  };

  // ---------------------------------------------------------------- his voices
  // thump, hiss, whine, groan, gurgle: on a bus at 0.55 of the effects, at most one per
  // voice every 60 ms; silent without an audio context.
  let bus = null;
  const lastAt = {};
  S.voice = function (name) {
    const A = KZ.audio && typeof KZ.audio.internals === 'function' ? KZ.audio.internals() : null;
    const ac = A && A.ctx;
    if (!ac || !A.sfxGain || (KZ.audio.muted && KZ.audio.muted()) || KZ.pvOn) return;
    const now = ac.currentTime;
    if (now - (lastAt[name] || -1) < 0.06) return;
    lastAt[name] = now;
    try {
      if (!bus) {
        bus = ac.createGain();
        bus.gain.value = 0.55;
        bus.connect(A.sfxGain);
      }
      const env = ac.createGain();
      env.connect(bus);
      const dur = { thump: 0.35, hiss: 0.6, whine: 0.7, groan: 1.1, gurgle: 0.6 }[name] || 0.4;
      env.gain.setValueAtTime(0.0001, now);
      env.gain.exponentialRampToValueAtTime(0.6, now + 0.02);
      env.gain.exponentialRampToValueAtTime(0.0001, now + dur);
      const osc = (type, f0, f1) => {
        const o = ac.createOscillator();
        o.type = type;
        o.frequency.setValueAtTime(f0, now);
        o.frequency.exponentialRampToValueAtTime(f1, now + dur);
        o.start(now);
        o.stop(now + dur + 0.05);
        return o;
      };
      const noise = () => {
        const n = ac.createBufferSource();
        const buf = ac.createBuffer(1, Math.floor(ac.sampleRate * dur), ac.sampleRate);
        const d = buf.getChannelData(0);
        for (let i = 0; i < d.length; i++) d[i] = Math.random() * 2 - 1;
        n.buffer = buf;
        n.start(now);
        return n;
      };
      const filter = (type, f) => {
        const q = ac.createBiquadFilter();
        q.type = type;
        q.frequency.setValueAtTime(f, now);
        q.connect(env);
        return q;
      };
      if (name === 'thump') osc('sine', 74, 38).connect(env);
      else if (name === 'hiss') noise().connect(filter('highpass', 2600));
      else if (name === 'whine') {
        osc('sawtooth', 70, 240).connect(filter('bandpass', 900));
        noise().connect(filter('bandpass', 3200));
      } else if (name === 'groan') {
        const lp = filter('lowpass', 900);
        lp.frequency.exponentialRampToValueAtTime(220, now + dur);
        osc('sawtooth', 118, 60).connect(lp);
        osc('sawtooth', 121, 61).connect(lp);
      } else if (name === 'gurgle') {
        const o = osc('square', 160, 150);
        const lfo = ac.createOscillator();
        const depth = ac.createGain();
        lfo.frequency.value = 23;
        depth.gain.value = 30;
        lfo.connect(depth);
        depth.connect(o.frequency);
        lfo.start(now);
        lfo.stop(now + dur);
        o.connect(filter('lowpass', 700));
      }
    } catch (e) {
      /* a voice is only decoration */
    }
  };
})();
