// title, part 1 of 7: the title's state, the menu extensions registry, the entries the menu
// shows for a given situation, text casing and the frozen picture panels draw over.
//
// Publishes: KZ.titleSprites(first) (the pictures the title draws), KZ.titleState (phase 'start' | 'menu', times, camera blend, focus, hover and press
// levels, ripples, whether the studio intro was shown), KZ.titleExtras (created empty when
// absent), KZ.onlineReady(), and KZ.titleMenu { entries(hasSave), icons(), diffCaption(),
// sentence(s), clause(s), frozen(key, draw), muted(draw) }. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = () => KZ.G || {};
  const fn = (f) => typeof f === 'function';
  if (!Array.isArray(KZ.titleExtras)) KZ.titleExtras = [];
  // Both faces of the game load with the page, before the title's first frame: the screens
  // after it (the HUD's figures, the shop) must not reflow when a face arrives late.
  try {
    if (typeof document !== 'undefined' && document.fonts && typeof document.fonts.load === 'function')
      for (const f of ["800 16px 'Baloo 2'", "16px 'Russo One'"]) document.fonts.load(f).catch(() => {});
  } catch (e) {
    /* fonts are optional */
  }
  const P = KZ.params;
  const param = (k) => (P && P.get ? P.get(k) : null);

  // The pictures the title draws, in the order it needs them: the studio mark (the intro),
  // the logo and its kit, the backdrop's three planes, the starting ships' hulls and cards, the far ship.
  // With `first`, only what its first frames draw: the mark, and the logo when no studio
  // intro plays in front of it. The start-up loads the first ones before it opens the
  // title, the others right behind.
  KZ.titleSprites = function (first) {
    const S = KZ.titleState || {};
    const logo = ['logo', 'logo_norocket', 'logo_rocket'];
    if (first) return S.introShown || S.phase === 'menu' ? ['studio_mark'].concat(logo) : ['studio_mark'];
    const names = ['studio_mark'].concat(logo, ['title', 'title_aqueduct', 'title_near']);
    const M = KZ.meta;
    if (M && Array.isArray(M.SHIPS))
      for (const s of M.SHIPS) {
        const h = fn(M.hullOf) ? M.hullOf(s.hull) : null;
        if (h && h.sprite) names.push(h.sprite);
        names.push('card/' + s.id);
      }
    names.push('ship1');
    return Array.from(new Set(names));
  };

  KZ.titleState = {
    phase: param('menu') === '1' ? 'menu' : 'start',
    t: 0, // time in the start screen (the studio intro included)
    tMenu: 0, // time in the menu
    enterAt: 0, // the menu's entrance offset: input waits until enterAt + 0.2 s
    blend: param('menu') === '1' ? 1 : 0, // camera, from the start layout (0) to the menu (1)
    focus: null,
    hov: {},
    press: {},
    ripples: [],
    introShown: param('splash') === '0' || param('menu') === '1',
    lastFno: -10,
    shownOnce: false,
    flash: 0,
    readyAt: 0, // page time of the first title frame
  };

  // Online play is available when the online session can open a room (the stand-in cannot),
  // the relay transport is loaded and a relay is configured.
  KZ.onlineReady = function () {
    const n = KZ.net;
    const V = KZ.vps;
    return !!(n && fn(n.openP2P) && fn(KZ.p2pOpen) && V && fn(V.available) && V.available());
  };

  const sentence = (s) => {
    s = String(s == null ? '' : s);
    if (s !== s.toUpperCase()) return s;
    const low = s.toLocaleLowerCase('fr');
    return low.charAt(0).toLocaleUpperCase('fr') + low.slice(1);
  };
  // Each clause after « · » or « → » capitalised, the rest in lower case.
  const clause = (s) =>
    String(s == null ? '' : s)
      .split(/( · | → )/)
      .map((p) => (p === ' · ' || p === ' → ' ? p : sentence(p)))
      .join('');
  const text = (v) => {
    try {
      return fn(v) ? v() : v;
    } catch (e) {
      return '';
    }
  };
  const shown = (x) => {
    try {
      return !fn(x.show) || !!x.show();
    } catch (e) {
      return false;
    }
  };

  function diffCaption() {
    const key = KZ.menuDiff ? KZ.menuDiff() : 'normal';
    const d = (KZ.DIFF && KZ.DIFF[key]) || { name: String(key).toUpperCase() };
    if (d.evo) return 'SANS BOUTIQUE · TIRAGES DE CARTES';
    return 'NOUVELLE CAMPAGNE · ' + d.name + (G().coop ? ' · 2 JOUEURS' : '');
  }
  function continueCaption() {
    const s = KZ.save && KZ.save.load ? KZ.save.load() || {} : {};
    const ps = Array.isArray(KZ.PLANETS) ? KZ.PLANETS : [];
    const wi = ps.findIndex((p) => p && p.id === s.planetId);
    if (wi < 0) return 'REPRENDRE TA PARTIE';
    const round = fn(KZ.ui && KZ.ui.roundTxt) ? KZ.ui.roundTxt(s.round || 0, wi) : 'MANCHE ' + ((s.round || 0) + 1);
    const money = fn(KZ.fmt) ? KZ.fmt(s.money || 0) : String(s.money || 0);
    return `${ps[wi].name} · ${round} · ${money} $` + (s.jump || (s.load && s.load.jump) ? ' · SAUT' : '');
  }
  function hostsWaiting() {
    try {
      const h = KZ.net && fn(KZ.net.hosts) ? KZ.net.hosts() : [];
      return Array.isArray(h) && h.length > 0;
    } catch (e) {
      return false;
    }
  }
  const extra = (id) => KZ.titleExtras.find((x) => x && x.id === id && x.row === 'wide' && shown(x));
  function collectionCaption(x) {
    if (x.sub) return text(x.sub);
    const PR = KZ.profile,
      M = KZ.meta;
    const last = PR && M && Array.isArray(PR.get('achLog')) ? PR.get('achLog').slice(-1)[0] : null;
    const a = last && M.ACH ? M.ACH.find((q) => q.id === (last.id || last)) : null;
    if (a) return 'DERNIER SUCCÈS · ' + a.name;
    const all = Object.keys(KZ.ENEMIES || {}).length;
    const seen = PR && Array.isArray(PR.get('seen')) ? PR.get('seen').length : 0;
    return `BESTIAIRE · ${seen} / ${all} MONSTRES`;
  }

  // The column, top to bottom; the first is the primary.
  function entries(hasSave) {
    const out = [];
    const offline = !KZ.net || KZ.net.role === 'off';
    if (KZ.onlineReady() && offline && hostsWaiting())
      out.push({ id: 'joinlive', label: 'REJOINDRE', sub: "UN AMI T'ATTEND", icon: 'online' });
    if (hasSave) out.push({ id: 'continue', label: 'CONTINUER', sub: continueCaption(), icon: 'play' });
    out.push({ id: 'play', label: hasSave ? 'NOUVELLE PARTIE' : 'JOUER', sub: diffCaption(), icon: 'play' });
    const doors = [];
    const road = extra('route');
    if (road)
      doors.push({
        id: 'route',
        label: text(road.label) || 'ROUTE DU CHASSEUR',
        sub: text(road.sub),
        chip: fn(road.level) ? 'Niv. ' + road.level() : null,
        x: road,
      });
    const coll = extra('collection');
    if (coll)
      doors.push({ id: 'collection', label: text(coll.label) || 'COLLECTION', sub: collectionCaption(coll), x: coll });
    const modes = extra('modes');
    if (modes)
      doors.push({
        id: 'modes',
        label: text(modes.label) || 'Modes',
        sub: text(modes.sub) || 'DÉFI · RUSH · GALERIE',
        chip: fn(modes.fresh) && modes.fresh() ? 'Nouveau' : null,
        x: modes,
      });
    for (const x of KZ.titleExtras)
      if (x && x.row === 'wide' && !['route', 'collection', 'modes', 'worldjump'].includes(x.id) && shown(x))
        doors.push({ id: x.id, label: text(x.label), sub: text(x.sub), x });
    out.forEach((e, i) => (e.kind = i === 0 ? 'primary' : 'entry'));
    for (const d of doors) {
      d.kind = 'door';
      d.icon = d.icon || (d.x && d.x.icon) || d.id;
      out.push(d);
    }
    return out;
  }
  function icons() {
    const muted = KZ.audio && fn(KZ.audio.muted) ? KZ.audio.muted() : false;
    const out = [{ id: 'help', label: 'AIDE', icon: 'help' }];
    for (const x of KZ.titleExtras)
      if (x && x.row === 'small' && shown(x)) out.push({ id: x.id, label: text(x.label), icon: x.icon || x.id, x });
    out.push({ id: 'full', label: 'PLEIN ÉCRAN', icon: 'full' });
    out.push({ id: 'sound', label: muted ? 'SON : NON' : 'SON : OUI', icon: 'sound', muted });
    return out;
  }

  // ---------------------------------------------------------------- frozen pictures
  // A panel over the title draws the title behind it with the input muted. The first frame
  // draws it live and copies the canvas; later frames draw the copy (rebuilt when the canvas
  // size or pixel scale changes). When the panel closes, the copy fades out over the live
  // title in 0.3 s.
  function muted(draw) {
    const I = KZ.input;
    const saved = {
      clicked: I.clicked,
      rclicked: I.rclicked,
      pressed: I.pressed,
      released: I.released,
      tap: I.tap,
    };
    I.clicked = I.rclicked = I.released = I.tap = false;
    I.pressed = {};
    const TH = KZ.TH,
      blocked = TH ? TH.blocked : false;
    if (TH) TH.blocked = true;
    try {
      return draw();
    } finally {
      if (TH) TH.blocked = blocked;
      Object.assign(I, saved);
    }
  }
  const frozen = { key: null, cv: null, fade: 0, fno: -1, owner: null };
  // The copy's canvas is kept and reused while the size stays the same.
  function snapshot(draw, old) {
    const cv = KZ.canvas;
    muted(draw);
    if (!cv || !cv.width || !KZ.TH || !KZ.TH.newCanvas) return null;
    try {
      const copy =
        old && old.width === cv.width && old.height === cv.height ? old : KZ.TH.newCanvas(cv.width, cv.height);
      const g = copy.getContext('2d');
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.globalAlpha = 1;
      g.globalCompositeOperation = 'copy';
      g.drawImage(cv, 0, 0);
      g.globalCompositeOperation = 'source-over';
      return copy;
    } catch (e) {
      return null;
    }
  }
  function drawCopy(cv, a) {
    const c = KZ.ctx;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = a;
    c.drawImage(cv, 0, 0);
    c.restore();
  }
  // Draws the title behind a panel called `owner`: the frozen copy, or live when no copy can
  // be made.
  function behind(owner, draw) {
    const cv = KZ.canvas;
    const key = owner + '|' + (cv ? cv.width + 'x' + cv.height : '') + '|' + (KZ.pxScale || 1);
    const fno = KZ.TH ? KZ.TH.fno : 0;
    // the title is still on screen: coming back from the panel is no return from a run
    KZ.titleState.lastFno = fno;
    if (frozen.key !== key || !frozen.cv || fno - frozen.fno > 2) {
      frozen.cv = snapshot(draw, frozen.cv);
      frozen.key = key;
    } else drawCopy(frozen.cv, 1);
    if (!frozen.cv) return;
    frozen.fno = fno;
    frozen.owner = owner;
    frozen.fade = 1;
  }
  // Called by the live title each frame: lays the fading copy over it after a panel closed.
  function fadeOut(dt) {
    if (!(frozen.fade > 0) || !frozen.cv) return;
    const fno = KZ.TH ? KZ.TH.fno : 0;
    if (fno - frozen.fno < 1) return;
    frozen.fade = Math.max(0, frozen.fade - dt / 0.3);
    const k = 1 - frozen.fade;
    if (frozen.fade > 0) drawCopy(frozen.cv, (1 - k) * (1 - k));
    else frozen.key = null;
  }

  KZ.titleMenu = {
    entries,
    icons,
    diffCaption,
    continueCaption,
    sentence,
    clause,
    muted,
    behind,
    fadeOut,
    frozen: () => frozen,
  };
})();
