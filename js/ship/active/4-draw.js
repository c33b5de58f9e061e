// active, part 4 of 4: how the active items look. In the world: beacons, charges on their
// owners, the decoy hologram, the wall of flames, the second ship's turret, the overclock
// glow. On the HUD (play and pause, not on touch screens, not for an online guest): one
// round badge per filled slot with its glyph, cooldown arc, seconds left and key; the
// second local ship's badges right of centre. On touch screens the two round buttons. The
// one-time hint of the first round with an active.
//
// Publishes: KZ.actGlyph(c, id, x, y, s) (an item's glyph, also for the shop), KZ.actHint.
// Wraps: KZ.drawGear (parse: the items in the world), KZ.gearNewRound (parse: the hint's
// clock), KZ.ui.drawHud (ready: badges, touch buttons and hint).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const TAU = Math.PI * 2;
  const INK = '#0d0605';
  const COL = KZ.ACT_COL;
  const K = KZ.act.K;
  const item = (id) => (KZ.EQUIP || []).find((e) => e.id === id) || null;

  // ---------------------------------------------------------------- glyphs
  // A small white drawing per item, centred on (x, y), s across.
  KZ.actGlyph = function (c, id, x, y, s) {
    const u = s / 20;
    c.save();
    c.translate(x, y);
    c.scale(u, u);
    c.strokeStyle = '#f2fbff';
    c.fillStyle = '#f2fbff';
    c.lineWidth = 2.2;
    c.lineCap = 'round';
    c.lineJoin = 'round';
    c.beginPath();
    switch (id) {
      case 'tourelle':
        c.moveTo(-6, 8);
        c.lineTo(0, 1);
        c.lineTo(6, 8);
        c.moveTo(0, 1);
        c.lineTo(0, 8);
        c.stroke();
        c.fillRect(-6, -5, 10, 6);
        c.fillRect(4, -3.5, 6, 3);
        break;
      case 'charge':
        c.arc(0, 2, 6.5, 0, TAU);
        c.fill();
        c.beginPath();
        c.moveTo(3, -4);
        c.quadraticCurveTo(6, -9, 9, -8);
        c.stroke();
        break;
      case 'balise':
        c.arc(0, 0, 8, 0, TAU);
        c.stroke();
        c.fillRect(-1.6, -5, 3.2, 10);
        c.fillRect(-5, -1.6, 10, 3.2);
        break;
      case 'leurre':
        c.moveTo(-8, -5);
        c.lineTo(8, 0);
        c.lineTo(-8, 5);
        c.lineTo(-5, 0);
        c.closePath();
        c.globalAlpha = 0.5;
        c.fill();
        c.globalAlpha = 1;
        c.setLineDash([2.5, 2]);
        c.stroke();
        break;
      case 'overclock':
        c.moveTo(2, -9);
        c.lineTo(-5, 1);
        c.lineTo(0, 1);
        c.lineTo(-2, 9);
        c.lineTo(5, -1);
        c.lineTo(0, -1);
        c.closePath();
        c.fill();
        break;
      case 'sillage':
        c.moveTo(8, 0);
        c.quadraticCurveTo(0, -8, -8, -4);
        c.quadraticCurveTo(-3, -1, -9, 2);
        c.quadraticCurveTo(-1, 8, 8, 0);
        c.fill();
        break;
      default:
        c.arc(0, 0, 4, 0, TAU);
        c.fill();
    }
    c.restore();
  };

  // ---------------------------------------------------------------- the world
  function turret(c, t) {
    c.save();
    c.strokeStyle = INK;
    c.lineWidth = 3;
    c.beginPath();
    c.moveTo(t.x - 12, t.y + 14);
    c.lineTo(t.x, t.y);
    c.lineTo(t.x + 12, t.y + 14);
    c.stroke();
    c.fillStyle = '#7d97b8';
    c.fillRect(t.x - 8, t.y - 10, 18, 9);
    c.strokeRect(t.x - 8, t.y - 10, 18, 9);
    c.fillStyle = '#4fe6e6';
    c.fillRect(t.x + 10, t.y - 7.5, 10, 4);
    c.restore();
  }
  function beacon(c, b) {
    const fade = Math.min(1, (b.life - b.age) / 0.5, b.age / 0.2);
    const pulse = 0.5 + 0.5 * Math.sin(b.age * 6);
    c.save();
    c.globalAlpha *= fade;
    c.fillStyle = 'rgba(125,255,90,0.10)';
    c.strokeStyle = 'rgba(125,255,90,0.55)';
    c.lineWidth = 2.5;
    c.setLineDash([10, 8]);
    c.lineDashOffset = -b.age * 20;
    c.beginPath();
    c.arc(b.x, b.y, b.R, 0, TAU);
    c.fill();
    c.stroke();
    c.setLineDash([]);
    c.strokeStyle = 'rgba(125,255,90,' + (0.2 + 0.3 * pulse) + ')';
    c.beginPath();
    c.arc(b.x, b.y, b.R * (0.3 + 0.7 * ((b.age * 0.8) % 1)), 0, TAU);
    c.stroke();
    // the post
    c.strokeStyle = INK;
    c.lineWidth = 2.5;
    c.fillStyle = '#4a6283';
    c.fillRect(b.x - 3, b.y - 4, 6, 18);
    c.strokeRect(b.x - 3, b.y - 4, 6, 18);
    c.fillStyle = '#7dff5a';
    c.beginPath();
    c.arc(b.x, b.y - 8, 6 + pulse, 0, TAU);
    c.fill();
    c.stroke();
    c.restore();
  }
  function chargeOn(c, ch) {
    const s = ch.owner;
    if (!s || s.dead) return;
    const on = Math.floor(ch.age * 20) % 2 === 0;
    c.save();
    c.fillStyle = '#4a3a2a';
    c.strokeStyle = INK;
    c.lineWidth = 2;
    c.beginPath();
    c.arc(s.x - 4, s.y + s.w * 0.18, 7, 0, TAU);
    c.fill();
    c.stroke();
    c.fillStyle = on ? '#ff9a2e' : '#6e1d1f';
    c.beginPath();
    c.arc(s.x - 4, s.y + s.w * 0.18, 3, 0, TAU);
    c.fill();
    c.strokeStyle = 'rgba(255,154,46,' + 0.6 * (1 - ch.age / K.charge.fuse) + ')';
    c.beginPath();
    c.arc(s.x, s.y, K.charge.R * (ch.age / K.charge.fuse), 0, TAU);
    c.stroke();
    c.restore();
  }
  function hologram(c, d) {
    const fade = Math.min(1, (d.life - d.age) / 0.4, d.age / 0.15);
    const flick = 0.75 + 0.25 * Math.sin(d.age * 37);
    if (KZ.img && KZ.img[d.sprite])
      KZ.sprite(d.sprite, d.x, d.y, d.w, { alpha: 0.5 * fade * flick, flash: 0.7, flashColor: COL.leurre });
    c.save();
    c.globalAlpha *= 0.5 * fade;
    c.strokeStyle = COL.leurre;
    c.lineWidth = 1.5;
    const h = d.w * 0.3;
    for (let y = -h; y <= h; y += 5) {
      c.beginPath();
      c.moveTo(d.x - d.w * 0.45, d.y + y + ((d.age * 30) % 5));
      c.lineTo(d.x + d.w * 0.45, d.y + y + ((d.age * 30) % 5));
      c.stroke();
    }
    c.setLineDash([6, 5]);
    c.beginPath();
    c.ellipse(d.x, d.y, d.w * 0.55, h + 8, 0, 0, TAU);
    c.stroke();
    c.restore();
  }
  function flames(c, list) {
    const life = K.sillage.flame;
    c.save();
    for (const f of list) {
      const k = 1 - f.age / life,
        r = K.sillage.R * f.size * (0.6 + 0.5 * Math.min(1, f.age * 4)) * (0.6 + 0.4 * k);
      const wob = Math.sin((G.clock || 0) * 18 + f.x * 0.3) * 2;
      c.globalAlpha = 0.75 * k;
      c.fillStyle = '#ff6a3a';
      c.beginPath();
      c.ellipse(f.x, f.y - r * 0.25 + wob * 0.3, r * 0.8, r, 0, 0, TAU);
      c.fill();
      c.fillStyle = '#ffd23f';
      c.beginPath();
      c.ellipse(f.x, f.y, r * 0.42, r * 0.6, 0, 0, TAU);
      c.fill();
    }
    c.restore();
  }
  function overclockGlow(c, s) {
    const o = s._gear && s._gear.oc;
    if (!o || s.dead) return;
    c.save();
    c.globalAlpha = o.phase === 'on' ? 0.35 + 0.15 * Math.sin((G.clock || 0) * 20) : 0.25;
    c.fillStyle = o.phase === 'on' ? COL.overclock : '#ff6b4a';
    c.beginPath();
    c.arc(s.x + s.w * 0.38, s.y + s.w * 0.1, 10, 0, TAU);
    c.fill();
    c.restore();
  }
  KZ.wrap(
    'drawGear',
    'active',
    (prev) =>
      function (...a) {
        const c = KZ.ctx;
        const W = KZ.actWorld();
        if (c && !G.netGuest) {
          for (const b of W.beacons) beacon(c, b);
          if (W.flames.length) flames(c, W.flames);
        }
        const r = prev.apply(this, a);
        if (c && !G.netGuest) {
          if (W.turret2) turret(c, W.turret2);
          for (const ch of W.charges) chargeOn(c, ch);
          if (W.decoy) hologram(c, W.decoy);
          for (const s of KZ.gearShips()) overclockGlow(c, s);
        }
        return r;
      },
  );

  // ---------------------------------------------------------------- HUD
  function badge(c, s, slot, id, x, y, key) {
    const left = KZ.actCd(s, id),
      cd = K[id].cd,
      ready = left <= 0;
    c.save();
    c.fillStyle = ready ? COL[id] : '#2c3d58';
    c.strokeStyle = INK;
    c.lineWidth = 3;
    c.beginPath();
    c.arc(x, y, 17, 0, TAU);
    c.fill();
    c.stroke();
    if (!ready) {
      c.fillStyle = 'rgba(13,6,5,0.35)';
      c.beginPath();
      c.arc(x, y, 15, 0, TAU);
      c.fill();
      c.strokeStyle = COL[id];
      c.lineWidth = 3;
      c.beginPath();
      c.arc(x, y, 14, -Math.PI / 2, -Math.PI / 2 + TAU * (1 - left / cd));
      c.stroke();
    }
    c.globalAlpha *= ready ? 1 : 0.55;
    KZ.actGlyph(c, id, x, y, 20);
    c.restore();
    if (!ready) KZ.text(String(Math.ceil(left)), x, y + 6, { size: 15, color: '#f2fbff', align: 'center' });
    // the key in a small disc
    c.save();
    c.fillStyle = '#f3e6c8';
    c.strokeStyle = INK;
    c.lineWidth = 2;
    c.beginPath();
    c.arc(x + 15, y - 12, 8, 0, TAU);
    c.fill();
    c.stroke();
    c.font = '900 12px sans-serif';
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.fillStyle = INK;
    c.fillText(key, x + 15, y - 11.5);
    c.restore();
    const o = s._gear && s._gear.oc;
    if (id === 'overclock' && o)
      KZ.text(o.phase === 'on' ? 'OVERCLOCK' : 'SURCHAUFFE', x, y - 24, {
        size: 12,
        color: o.phase === 'on' ? COL.overclock : '#ff6b4a',
        align: 'center',
      });
  }
  function badges() {
    const c = KZ.ctx,
      W = KZ.W || 960,
      y = 540 - 30;
    const row = (s, x0, keys) => {
      const cur = KZ.actSlots(KZ.loadOf(s));
      cur.forEach((id, i) => {
        if (id) badge(c, s, i, id, x0 + i * 46, y, keys[i]);
      });
    };
    row(G.p, W / 2 - 180, ['G', 'F']);
    if (G.p2 && G.p2.on && !G.p2.remote) row(G.p2, W / 2 + 134, [',', '.']);
  }
  function touchButtons() {
    const c = KZ.ctx,
      cur = KZ.actSlots(G.load);
    for (const b of KZ.actButtons()) {
      const id = cur[b.slot];
      if (!id) continue;
      const left = KZ.actCd(G.p, id),
        ready = left <= 0;
      c.save();
      c.globalAlpha = ready ? 0.85 : 0.55;
      c.fillStyle = ready ? COL[id] : '#2c3d58';
      c.strokeStyle = INK;
      c.lineWidth = 3;
      c.beginPath();
      c.arc(b.x, b.y, b.r, 0, TAU);
      c.fill();
      c.stroke();
      if (!ready) {
        c.strokeStyle = COL[id];
        c.lineWidth = 4;
        c.beginPath();
        c.arc(b.x, b.y, b.r - 5, -Math.PI / 2, -Math.PI / 2 + TAU * (1 - left / K[id].cd));
        c.stroke();
      }
      KZ.actGlyph(c, id, b.x, b.y, b.r * 1.1);
      c.restore();
    }
  }

  // The hint: the first round of a run with an active, 2.5 s in, for 8 s, once per save
  // (the loadout keeps `actTip`).
  let roundT = 0,
    hintT = 0;
  KZ.wrap(
    'gearNewRound',
    'active-hint',
    (prev) =>
      function (...a) {
        roundT = 0;
        hintT = 0;
        return prev.apply(this, a);
      },
  );
  KZ.actHint = function () {
    const cur = KZ.actSlots(G.load);
    if (!cur[0] && !cur[1]) return '';
    if (KZ.TH && fn(KZ.TH.touch) && KZ.TH.touch())
      return 'ÉQUIPEMENT ACTIF : les boutons ronds à côté de ROQ. (le temps de recharge tourne autour)';
    const parts = [];
    if (cur[0]) parts.push('G = ' + (item(cur[0]) || { name: cur[0] }).name);
    if (cur[1]) parts.push('F = ' + (item(cur[1]) || { name: cur[1] }).name);
    return 'ÉQUIPEMENT ACTIF : ' + parts.join('  ·  ');
  };
  function hint(dt) {
    const L = G.load;
    if (!L || G.netGuest) return;
    roundT += dt;
    if (!hintT) {
      if (L.actTip || roundT < 2.5 || !KZ.actHint()) return;
      hintT = 8;
      L.actTip = true;
    }
    hintT = Math.max(0, hintT - dt);
    const a = Math.min(1, hintT / 0.5, (8 - hintT) / 0.4);
    const TH = KZ.TH;
    if (hintT > 0 && TH && fn(TH.chip)) {
      const c = KZ.ctx;
      c.save();
      c.globalAlpha *= Math.max(0, a);
      TH.chip(KZ.actHint(), (KZ.W || 960) / 2, 540 - 96, { size: 17, align: 'center', h: 30, col: TH.c1 });
      c.restore();
    }
    if (hintT <= 0) hintT = -1; // shown: not again this round
  }
  let lastT = null;
  KZ.wrap(
    'ui.drawHud',
    'active',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if ((G.state !== 'play' && G.state !== 'pause') || G.netGuest || !KZ.ctx) return r;
        const t = (typeof performance !== 'undefined' ? performance.now() : Date.now()) / 1000;
        const dt = lastT === null ? 1 / 60 : Math.max(0, Math.min(0.1, t - lastT));
        lastT = t;
        const touch = KZ.TH && fn(KZ.TH.touch) && KZ.TH.touch();
        if (touch) {
          if (G.state === 'play') touchButtons();
        } else badges();
        if (G.state === 'play') hint(dt);
        return r;
      },
    'ready',
  );
})();
