// skins, part 1 of 2: the hull paints and engine trails of the garage (cosmetic only), one
// choice of each per local player, kept in the permanent profile; the recoloured hull images
// and the trails drawn from the ship's exhaust points.
//
// Publishes: KZ.skins { SKINS, TRAILS, unlocked(kind, entry), progress(entry), skinOf(n),
//   trailOf(n), keyFor(ship, n), set(kind, id, n), skinned(sprite, skin), drawTrail(ship,
//   points, trail), pattern(kind) }.
// Wraps (parse): drawPlayer (each live local ship drawn in its paint, with its own trail).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const PR = () => KZ.profile;
  const num = (k) => (PR() ? Number(PR().get(k)) || 0 : 0);
  const beat = (id) => !!(PR() && PR().has('bosses', id));
  const road = (kind, id) => {
    const R = KZ.route;
    try {
      return !!(R && fn(R.has) && R.has(kind, id));
    } catch (e) {
      return false;
    }
  };

  const P = (id, name, o) => Object.assign({ id, name }, o);
  const SOON = 'Dans un prochain chapitre.';
  const ROAD = 'Route du Chasseur';
  const SKINS = [
    P('std', "D'origine", { text: 'La peinture du chantier.', ok: () => true }),
    P('or', 'Or massif', {
      col: '#f2b632',
      shine: true,
      text: 'Gagner une partie.',
      ok: () => num('wins') >= 1,
      goal: 1,
      val: () => num('wins'),
    }),
    P('glace', 'Glacier', { col: '#7fdcff', shine: true, text: SOON, ok: () => beat('crab') }),
    P('braise', 'Braise', { col: '#ff5a1a', text: SOON, ok: () => beat('forge') }),
    P('abysse', 'Abyssal', { col: '#1fc8b0', text: SOON, ok: () => beat('amiral') }),
    P('camo', 'Camouflage', {
      pat: 'camo',
      text: 'Abattre 1 000 monstres.',
      ok: () => num('kills') >= 1000,
      goal: 1000,
      val: () => num('kills'),
    }),
    P('neant', 'Néant', { pat: 'void', mul: '#9a7ab8', text: SOON, ok: () => beat('reine') }),
  ];
  const ROAD_PAINTS = [
    ['pourpre', 'Pourpre', 1, { col: '#8a2be2' }],
    ['cobalt', 'Cobalt', 6, { col: '#2f6bff' }],
    ['ivoire', 'Ivoire', 9, { col: '#efe6d0', light: true }],
    ['emeraude', 'Émeraude', 14, { col: '#1fae5a' }],
    ['cuivre', 'Cuivre', 18, { col: '#c8702a' }],
    ['soufre', 'Soufre', 22, { col: '#e8d21a' }],
    ['rose', 'Rose bonbon', 26, { col: '#ff7ac0' }],
    ['nuit', 'Nuit', 30, { col: '#243a78', dark: true }],
    ['rayures', 'Chantier', 33, { pat: 'hazard' }],
    ['damier', 'Damier', 36, { pat: 'check' }],
  ];
  for (const [id, name, lvl, o] of ROAD_PAINTS)
    SKINS.push(P('rt_' + id, name, Object.assign({ text: ROAD, lvl, ok: () => road('paint', id) }, o)));

  const TRAILS = [
    P('std', 'Flamme', { text: "Le réacteur d'origine.", ok: () => true }),
    P('rainbow', 'Arc-en-ciel', {
      text: '100 dashs au total.',
      ok: () => num('dashes') >= 100,
      goal: 100,
      val: () => num('dashes'),
    }),
    P('plasma', 'Plasma vert', {
      text: '300 frôlements au total.',
      ok: () => num('grazes') >= 300,
      goal: 300,
      val: () => num('grazes'),
    }),
    P('smoke', 'Fumée noire', {
      text: 'Perdre 10 parties.',
      ok: () => num('deaths') >= 10,
      goal: 10,
      val: () => num('deaths'),
    }),
    P('gold', "Étincelles d'or", {
      text: '10 surrégimes au total.',
      ok: () => num('overdrives') >= 10,
      goal: 10,
      val: () => num('overdrives'),
    }),
  ];
  for (const [id, name, lvl] of [
    ['braise', 'Braise', 4],
    ['givre', 'Givre', 12],
    ['spectre', 'Spectre', 24],
  ])
    TRAILS.push(P('rt_' + id, name, { text: ROAD, lvl, ok: () => road('trail', id) }));

  const S = (KZ.skins = { SKINS, TRAILS });
  const listOf = (kind) => (kind === 'trail' ? TRAILS : SKINS);
  S.unlocked = (kind, e) => {
    try {
      return !!(e && e.ok());
    } catch (err) {
      return false;
    }
  };
  S.progress = (e) => (e && e.goal ? { v: Math.min(e.goal, e.val()), goal: e.goal } : null);
  const keyOf = (kind, n) => (kind === 'trail' ? 'trail' : 'skin') + (n === 2 ? '2' : '');
  // The player's choice; an unknown or locked one reads as the first entry.
  function choice(kind, n) {
    const l = listOf(kind);
    const id = PR() ? PR().get(keyOf(kind, n)) : null;
    const e = l.find((q) => q.id === id);
    return e && S.unlocked(kind, e) ? e : l[0];
  }
  S.skinOf = (n = 1) => choice('skin', n);
  S.trailOf = (n = 1) => choice('trail', n);
  S.set = function (kind, id, n = 1) {
    const l = listOf(kind);
    const e = l.find((q) => q.id === id);
    if (!e) throw new Error('skins: no ' + kind + ' "' + id + '"');
    if (!S.unlocked(kind, e)) return false;
    if (PR()) PR().set(keyOf(kind, n), id);
    return true;
  };

  // ---------------------------------------------------------------- recolouring
  function canvas(w, h) {
    if (KZ.TH && fn(KZ.TH.newCanvas)) return KZ.TH.newCanvas(w, h);
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  }
  // A fixed-seed generator: the camouflage is the same on every page.
  function seeded(seed) {
    let s = seed >>> 0;
    return () => {
      s = (s * 1664525 + 1013904223) >>> 0;
      return s / 4294967296;
    };
  }
  const tiles = {};
  S.pattern = function (kind) {
    if (tiles[kind]) return tiles[kind];
    const cv = canvas(96, 96);
    const g = cv.getContext('2d');
    if (kind === 'camo') {
      g.fillStyle = '#5a7a2a';
      g.fillRect(0, 0, 96, 96);
      const r = seeded(1805);
      for (const col of ['#2f4a1a', '#8a9a4a', '#3a2a1a'])
        for (let i = 0; i < 7; i++) {
          g.fillStyle = col;
          g.beginPath();
          g.ellipse(r() * 96, r() * 96, 6 + r() * 12, 4 + r() * 8, r() * Math.PI, 0, Math.PI * 2);
          g.fill();
        }
    } else if (kind === 'hazard') {
      g.fillStyle = '#e8c21a';
      g.fillRect(0, 0, 96, 96);
      g.strokeStyle = '#000';
      g.lineWidth = 14;
      for (let x = -96; x < 192; x += 32) {
        g.beginPath();
        g.moveTo(x, 96);
        g.lineTo(x + 96, 0);
        g.stroke();
      }
    } else if (kind === 'check') {
      g.fillStyle = '#ece8e0';
      g.fillRect(0, 0, 96, 96);
      g.fillStyle = '#18141a';
      for (let y = 0; y < 6; y++) for (let x = 0; x < 6; x++) if ((x + y) % 2) g.fillRect(x * 16, y * 16, 16, 16);
    } else {
      g.fillStyle = '#3a1060';
      g.fillRect(0, 0, 96, 96);
      g.strokeStyle = '#a04aff';
      g.lineWidth = 9;
      for (let x = -96; x < 192; x += 24) {
        g.beginPath();
        g.moveTo(x, 0);
        g.lineTo(x + 96, 96);
        g.stroke();
      }
    }
    tiles[kind] = cv;
    return cv;
  };
  S.skinned = function (sprite, skin) {
    const e = typeof skin === 'string' ? SKINS.find((q) => q.id === skin) : skin;
    if (!e || e.id === 'std') return sprite;
    const key = 'skin:' + e.id + ':' + sprite;
    if (KZ.img[key]) return key;
    const im = KZ.img[sprite];
    const w = im && (im.naturalWidth || im.width),
      h = im && (im.naturalHeight || im.height);
    if (!w || !h) return null; // not loaded yet: recoloured on a later draw
    const cv = canvas(w, h);
    const g = cv.getContext('2d');
    g.drawImage(im, 0, 0, w, h);
    g.globalCompositeOperation = 'color';
    g.fillStyle = e.pat ? g.createPattern(S.pattern(e.pat), 'repeat') : e.col;
    g.fillRect(0, 0, w, h);
    if (e.shine) {
      const gr = g.createLinearGradient(0, 0, 0, h);
      gr.addColorStop(0, 'rgba(255,255,255,0.55)');
      gr.addColorStop(0.5, 'rgba(255,255,255,0)');
      gr.addColorStop(1, 'rgba(0,0,0,0.25)');
      g.globalCompositeOperation = 'overlay';
      g.fillStyle = gr;
      g.fillRect(0, 0, w, h);
    }
    if (e.light) {
      g.globalCompositeOperation = 'screen';
      g.fillStyle = 'rgba(255,248,230,.42)';
      g.fillRect(0, 0, w, h);
    }
    if (e.dark || e.mul) {
      g.globalCompositeOperation = 'multiply';
      g.fillStyle = e.mul || '#7a86b8';
      g.fillRect(0, 0, w, h);
    }
    g.globalCompositeOperation = 'destination-in';
    g.drawImage(im, 0, 0, w, h);
    g.globalCompositeOperation = 'source-over';
    KZ.img[key] = cv;
    return key;
  };
  // The image key of a ship in player n's paint (its own sprite when none applies yet).
  S.keyFor = function (ship, n = 1) {
    const sprite = ship && ship.sprite;
    if (!sprite) return null;
    return S.skinned(sprite, S.skinOf(n)) || sprite;
  };

  // ---------------------------------------------------------------- trails
  const hash = (i, t) => {
    const x = Math.sin(i * 127.1 + Math.floor(t * 20) * 311.7) * 43758.5453;
    return x - Math.floor(x);
  };
  function band(c, pts, L, w, col, dx = 0, dy = 0) {
    c.strokeStyle = col;
    for (let i = 1; i < L; i++) {
      c.lineWidth = (1 - i / L) * 9 * w + 1;
      c.beginPath();
      c.moveTo(pts[i - 1].x + dx, pts[i - 1].y + dy);
      c.lineTo(pts[i].x + dx, pts[i].y + dy);
      c.stroke();
    }
  }
  S.drawTrail = function (ship, points, trail) {
    const e = typeof trail === 'string' ? TRAILS.find((q) => q.id === trail) : trail;
    if (!e || !points || points.length < 2) return;
    const speed = Math.hypot((ship && ship.vx) || 0, (ship && ship.vy) || 0);
    const L = Math.min(points.length, 3 + Math.floor(speed / 70));
    if (L < 2) return;
    const c = KZ.ctx;
    const t = G.clock || 0;
    c.save();
    c.lineCap = 'round';
    if (e.id === 'rainbow') {
      for (let k = 0; k < 6; k++)
        band(c, points, L, 0.35, 'hsl(' + ((k * 60 + 240 * t) % 360) + ',95%,60%)', 0, (k - 2.5) * 2.6);
    } else if (e.id === 'plasma') {
      c.globalCompositeOperation = 'lighter';
      band(c, points, L, 1, 'rgba(60,255,140,.55)');
      band(c, points, L, 0.4, 'rgba(170,255,240,.9)');
    } else if (e.id === 'smoke') {
      for (let i = 0; i < L; i++) {
        c.globalAlpha = 0.7 * (1 - i / L);
        c.fillStyle = i % 2 ? '#3e3630' : '#2a2420';
        c.beginPath();
        c.arc(points[i].x, points[i].y, 4 + i * 1.4, 0, Math.PI * 2);
        c.fill();
      }
    } else if (e.id === 'gold') {
      band(c, points, L, 1, 'rgba(255,190,40,.85)');
      band(c, points, L, 0.45, 'rgba(255,246,190,.95)');
      c.globalCompositeOperation = 'lighter';
      c.fillStyle = '#fff3a0';
      for (let i = 0; i < L; i++)
        if (hash(i, t) > 0.55) c.fillRect(points[i].x - 1.5, points[i].y - 6 + hash(i + 9, t) * 12, 3, 3);
    } else if (e.id === 'rt_braise') {
      band(c, points, L, 1, '#a4121a');
      band(c, points, L, 0.65, '#ff6a1a');
      band(c, points, L, 0.3, '#fff0a0');
      c.fillStyle = '#ffb040';
      for (let i = 1; i < L; i += 2) c.fillRect(points[i].x - 1.5, points[i].y - 8 + hash(i, t) * 16, 3, 3);
    } else if (e.id === 'rt_givre') {
      c.globalCompositeOperation = 'lighter';
      band(c, points, L, 1, 'rgba(80,160,255,.6)');
      band(c, points, L, 0.4, 'rgba(190,235,255,.9)');
      c.globalCompositeOperation = 'source-over';
      c.fillStyle = '#e8fbff';
      for (let i = 0; i < L; i += 2) {
        const p = points[i];
        c.beginPath();
        c.moveTo(p.x, p.y - 4);
        c.lineTo(p.x + 3, p.y);
        c.lineTo(p.x, p.y + 4);
        c.lineTo(p.x - 3, p.y);
        c.closePath();
        c.fill();
      }
    } else if (e.id === 'rt_spectre') {
      c.globalAlpha = 0.45;
      for (let k = 0; k < 3; k++)
        band(c, points, L, 0.6, k === 1 ? '#c9b8ff' : '#f2ecff', 0, Math.sin(t * 4 + k * 2) * 4);
    } else {
      band(c, points, L, 1, 'rgba(255,122,18,.9)');
      band(c, points, L, 0.45, 'rgba(255,225,74,.95)');
    }
    c.restore();
  };
  // The exhaust points of a ship, newest first, from its trail ring.
  function pointsOf(p) {
    const tr = p.trail;
    const out = [];
    if (!tr || !(tr.n > 0)) return out;
    for (let k = 0; k < tr.n; k++) {
      const i = (tr.i - k + 12) % 12;
      out.push({ x: tr.x[i], y: tr.y[i] });
    }
    return out;
  }

  // ---------------------------------------------------------------- the ships in their looks
  const friendShip = (s) => s === G.p2 && !!(G.online || (KZ.net && KZ.net.role !== 'off'));
  KZ.wrap(
    'drawPlayer',
    'skins',
    (prev) =>
      function (...a) {
        const saved = [];
        try {
          [G.p, G.p2].forEach((s, i) => {
            if (!s || s.dead || (s === G.p2 && !s.on) || friendShip(s)) return;
            const n = i + 1;
            const rec = { s, sprite: s.sprite, n: s.trail ? s.trail.n : 0 };
            saved.push(rec);
            const key = S.keyFor(s, n);
            if (key && key !== s.sprite) s.sprite = key;
            const tr = S.trailOf(n);
            if (tr.id !== 'std' && s.trail && Math.hypot(s.vx || 0, s.vy || 0) > 40) {
              S.drawTrail(s, pointsOf(s), tr);
              s.trail.n = 0; // the standard streak stays hidden for this draw
            }
          });
        } catch (e) {
          /* the plain ship is drawn */
        }
        try {
          return prev.apply(this, a);
        } finally {
          for (const r of saved) {
            r.s.sprite = r.sprite;
            if (r.s.trail) r.s.trail.n = r.n;
          }
        }
      },
  );
})();
