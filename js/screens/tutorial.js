// tutorial: the first-launch tips — small speech boxes, each skippable: five in the first
// round (move, automatic fire, the dash, coins, rockets), a one-line hint on the very first
// shop screen, two at the first shop visit with money (buy, equip), and later one when the
// second arm, then the third, becomes affordable. Only a real player sees them: never the
// autopilot, a page opened with `start`, an online guest, the manual stepping tool or the lab.
//
// Publishes: KZ.tutorial { phase, i, t, base, rect, restart(), skip(), roundTips(),
// shopTips(), real(), drawBox(tip, o) }. Wraps, at load (once every script has loaded):
// KZ.ui.drawHud (the round's tips after the HUD) and KZ.ui.drawShop (the shop's tips over it,
// with the clicks on the speech box hidden from the shop).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const I = KZ.input;
  const fn = (f) => typeof f === 'function';
  const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);
  const O = (k) => KZ.opts && KZ.opts.get(k);
  const TH = () => KZ.TH;
  const touch = () => !!(I && I.touch);
  const dashKey = () => (KZ.dash && KZ.dash.keyLabel) || 'Maj';

  // The round's tips: text, condition of presence, condition to move on, min and max time.
  const ROUND = [
    {
      id: 'move',
      text: () =>
        touch() ? 'Glisse le doigt : le vaisseau suit ton doigt.' : 'Bouge la souris : le vaisseau la suit.',
      done: (T) => T.base.dist > 260,
      min: 2,
      max: 8,
    },
    {
      id: 'fire',
      text: () => 'Le tir est automatique.' + (touch() ? '' : ' (T pour le couper)'),
      done: () => false,
      min: 3.5,
      max: 3.5,
    },
    {
      id: 'dash',
      present: () => !!KZ.dash,
      text: () =>
        touch()
          ? 'DASH : touche le bouton DASH pour un bond éclair, invincible un instant.'
          : 'DASH : ' + dashKey() + ' pour un bond éclair, invincible un instant.',
      done: () => !!(KZ.hit && (KZ.hit('shift') || KZ.key('shift'))),
      min: 1.2,
      max: 7,
    },
    {
      id: 'coins',
      text: () => 'Ramasse les pièces : ce sont tes primes pour la boutique.',
      done: (T) => coins() - T.base.coins >= 3,
      min: 2.5,
      max: 8,
    },
    {
      id: 'rocket',
      text: () => {
        const L = G.load || {};
        if (!L.rocket || L.rocket === 'none')
          return "Les roquettes s'achètent à la boutique (emplacement ROQUETTE, à gauche).";
        return touch() ? 'Roquette : bouton ROQ.' : 'Roquette : clic droit ou R.';
      },
      done: () => !!(G.p && G.p.rocketT > 0),
      min: 2,
      max: 6,
    },
  ];
  const SHOP = [
    {
      id: 'buy',
      text: () =>
        'Touche un objet : sa fiche s’affiche à droite. Le gros bouton dit ce qui se passe : ACHETER, ÉQUIPER… (ANNULER si tu te trompes).',
      done: (T) => ownedCount() > T.base.owned,
      ok: true,
    },
    {
      id: 'equip',
      text: () => 'Une arme achetée : touche ÉQUIPER pour la prendre en main (badge ÉQUIPÉ), puis CONTINUER ▶.',
      done: (T) => !!G.load && G.load.weapon !== T.base.gun,
      ok: true,
    },
  ];
  const FIRST_SHOP = {
    id: 'firstshop',
    text: () => 'Pas encore de primes : touche CONTINUER ▶ pour partir en mission.',
  };
  const ARM2 = {
    id: 'arm2',
    text: () => 'Le 2e BRAS est abordable (emplacement 2e BRAS, à gauche) : il porte une 2e arme qui tire à 50 %.',
    ok: true,
  };
  const ARM3 = {
    id: 'arm3',
    text: () =>
      'Le 3e BRAS (sur le dos) est abordable, et deux MODULES : un canon de roquette et une tourelle qu’on peut détruire.',
    ok: true,
  };

  const coins = () => (G.stats && Number(G.stats.coins)) || 0;
  function ownedCount() {
    const o = G.owned || {};
    return ['weapons', 'hulls', 'rockets', 'reactors'].reduce((n, k) => n + (Array.isArray(o[k]) ? o[k].length : 0), 0);
  }
  function armRow(kind) {
    try {
      const A = KZ.arms;
      const rows = A && fn(A.rows) ? A.rows() || [] : [];
      return rows.find((r) => r && r.kind === kind) || null;
    } catch (e) {
      return null;
    }
  }
  function affordable(kind) {
    const r = armRow(kind);
    if (!r || !r.item) return false;
    const price = fn(KZ.shopPrice) ? (KZ.shopPrice(r.item, kind) || r.item).price : r.item.price;
    const owned = r.owned || !!(G.load && G.load[kind]);
    return !owned && (G.money || 0) >= (Number(price) || 0);
  }

  const T = (KZ.tutorial = {
    phase: null,
    i: 0,
    t: 0,
    base: null,
    rect: null,
    shown: null, // the tip drawn this frame
    restart() {
      T.phase = null;
      T.i = 0;
      T.t = 0;
      T.base = null;
    },
    skip() {
      KZ.opts.set('tutorialDone', true);
      KZ.opts.set('tutArm2', true);
      T.phase = 'done';
      if (TH()) TH().sfx('click');
    },
    roundTips: () => ROUND.filter((q) => !fn(q.present) || q.present()),
    shopTips: () => SHOP,
    real() {
      const P = KZ.params;
      if (P && P.has && P.has('start')) return false;
      if (G.netGuest || G.state === 'lab' || KZ.labManual) return false;
      if (G.bot && G.bot.active) return false;
      return fn(KZ.realPlay) ? !!KZ.realPlay() : true;
    },
  });
  // The tips end with the tutorial: after the shop's second tip or a skip.
  function finish() {
    KZ.opts.set('tutorialDone', true);
    T.phase = 'done';
  }

  // ---------------------------------------------------------------- in play
  const dialogueOn = () => !!(KZ.story && fn(KZ.story.speaking) && KZ.story.speaking());
  function playTick(dt) {
    if (O('tutorialDone') || !T.real()) return null;
    const tips = T.roundTips();
    if (T.phase === null) {
      T.phase = 'play';
      T.i = 0;
      T.t = 0;
      T.base = { x: G.p ? G.p.x : 0, y: G.p ? G.p.y : 0, dist: 0, coins: coins() };
    }
    if (T.phase !== 'play') return null;
    if (dialogueOn()) return tips[T.i] || null;
    const tip = tips[T.i];
    if (!tip) {
      if (G.diff && G.diff.evo) finish();
      else T.phase = 'shopWait';
      return null;
    }
    T.t += dt;
    if (G.p && T.base) {
      T.base.dist += Math.hypot(G.p.x - T.base.x, G.p.y - T.base.y);
      T.base.x = G.p.x;
      T.base.y = G.p.y;
    }
    const held = tip.done(T);
    if ((T.t >= tip.min && held) || T.t >= tip.max) {
      T.i++;
      T.t = 0;
      if (T.base) T.base.coins = coins();
      if (TH()) TH().sfx('click');
      return tips[T.i] || null;
    }
    return tip;
  }

  // ---------------------------------------------------------------- in the shop
  function shopTip() {
    if (!T.real()) return null;
    const done = !!O('tutorialDone');
    if (!done) {
      const firstShop = (G.planetIdx || 0) === 0 && (G.round || 0) === 0;
      if (T.phase === null && firstShop) return FIRST_SHOP;
      if (T.phase === 'shopWait' || T.phase === null) {
        T.phase = 'shop';
        T.i = 0;
        T.t = 0;
        T.base = { owned: ownedCount(), gun: G.load ? G.load.weapon : null };
      }
      if (T.phase === 'shop') {
        const tip = SHOP[T.i];
        if (tip && tip.done(T)) return next();
        return tip || null;
      }
      return null;
    }
    if (!O('tutArm2') && affordable('mount2')) return ARM2;
    if (
      O('tutArm2') &&
      !O('tutArm3') &&
      affordable('mount3') &&
      armRow('mount2') &&
      (armRow('mount2').owned || (G.load && G.load.mount2))
    )
      return ARM3;
    return null;
  }
  function next() {
    T.i++;
    T.t = 0;
    if (T.base) {
      T.base.owned = ownedCount();
      T.base.gun = G.load ? G.load.weapon : null;
    }
    if (TH()) TH().sfx('click');
    if (T.i >= SHOP.length) {
      finish();
      return null;
    }
    return SHOP[T.i];
  }
  function ok(tip) {
    if (tip === ARM2) KZ.opts.set('tutArm2', true);
    else if (tip === ARM3) KZ.opts.set('tutArm3', true);
    else if (SHOP.includes(tip)) next();
    if (TH()) TH().sfx('click');
  }

  // ---------------------------------------------------------------- the speech box
  const boxIn = { id: null, t0: 0 };
  // Draws one tip; returns 'ok', 'skip' or null. o: { x, y, w, bottom, dots: [i, n] }.
  function drawBox(tip, o) {
    const K = TH();
    if (!K) return null;
    if (boxIn.id !== tip.id + ':' + (o.dots ? o.dots[0] : '')) {
      boxIn.id = tip.id + ':' + (o.dots ? o.dots[0] : '');
      boxIn.t0 = K.time();
    }
    const relief = K.isRelief();
    const bh = relief ? 62 : 52;
    const bw = (tip.ok ? 100 + 10 : 0) + 124;
    const w = o.w,
      x = o.x;
    const textW = w - bw - 70;
    const size = relief ? 18 : 17;
    const lines = K.wrap(tip.text(), textW, size).slice(0, 4);
    const dotsH = o.dots && o.dots[1] > 1 ? 16 : 0;
    const h = Math.max(bh + 20, lines.length * (size + 5) + 24 + dotsH);
    const y = o.bottom !== undefined ? o.bottom - h : o.y;
    const e = clamp((K.time() - boxIn.t0) / 0.25, 0, 1);
    const c = KZ.ctx;
    c.save();
    c.globalAlpha *= e;
    c.translate(0, (1 - e) * 12);
    if (relief) K.paper(x, y, w, h, {});
    else {
      K.surface(x, y, w, h, { kind: 'card', col: K.glass });
      c.fillStyle = K.am;
      c.fillRect(x, y, 4, h);
    }
    // the tilted « ? » tile overhanging on the left
    K.tile(x - 18, y + h / 2 - 24, 48, { icon: '?', col: K.am, key: 'tut-q' });
    const col = relief ? K.paperTxt : K.cream;
    lines.forEach((ln, i) =>
      K.txt(ln, x + 44, y + 20 + i * (size + 5) + size / 2, {
        size,
        base: 'middle',
        color: col,
        stroke: false,
        plain: true,
      }),
    );
    if (dotsH) {
      const [di, dn] = o.dots;
      for (let i = 0; i < dn; i++) {
        c.fillStyle = i === di ? K.am : relief ? 'rgba(26,35,80,0.25)' : 'rgba(238,243,248,0.3)';
        c.beginPath();
        c.arc(x + 50 + i * 16, y + h - 12, 4, 0, Math.PI * 2);
        c.fill();
      }
    }
    let r = null;
    const by = y + (h - bh) / 2;
    let bx = x + w - 12 - 124;
    if (K.btn('Passer', bx, by, 124, bh, { id: 'tut-skip', kind: 'ghost', size: 20 })) r = 'skip';
    if (tip.ok) {
      bx -= 110;
      if (K.btn('OK', bx, by, 100, bh, { id: 'tut-ok', kind: 'primary', size: 22 })) r = 'ok';
    }
    c.restore();
    T.rect = { x: x + (KZ.ui.ox || 0), y, w, h, at: G.clock || 0 };
    return r;
  }
  T.drawBox = drawBox;

  // A click inside last frame's speech box is hidden from the shop while it draws.
  function insideBox() {
    const r = T.rect;
    if (!r || Math.abs((G.clock || 0) - r.at) > 0.2) return false;
    return I.mx >= r.x && I.mx <= r.x + r.w && I.my >= r.y && I.my <= r.y + r.h;
  }

  KZ.wrap(
    'ui.drawHud',
    'tutorial',
    (inner) =>
      function (...a) {
        const res = inner.apply(this, a);
        if (G.state !== 'play') return res;
        try {
          const tip = playTick(G.dt || 1 / 60);
          T.shown = tip;
          if (tip && !dialogueOn()) {
            const tips = T.roundTips();
            const W = KZ.W || 960,
              w = Math.min(600, W - 40);
            const r = drawBox(tip, { x: (W - w) / 2, y: 108, w, dots: [tips.indexOf(tip), tips.length] });
            if (r === 'skip') T.skip();
          }
        } catch (e) {
          console.warn('tutorial', e);
        }
        return res;
      },
    'load',
  );
  KZ.wrap(
    'ui.drawShop',
    'tutorial',
    (inner) =>
      function (...a) {
        const hide = insideBox();
        const saved = hide ? { clicked: I.clicked, released: I.released, tap: I.tap } : null;
        if (hide) I.clicked = I.released = I.tap = false;
        let res;
        try {
          res = inner.apply(this, a);
        } finally {
          if (saved) Object.assign(I, saved);
        }
        try {
          const tip = shopTip();
          T.shown = tip;
          if (tip) {
            const band =
              KZ.ui && KZ.ui.tutBand && Math.abs((G.clock || 0) - (KZ.ui.tutBand.at || 0)) < 0.2 ? KZ.ui.tutBand : null;
            const box = band ? { x: band.x, bottom: band.y + band.h, w: band.w } : { x: 92, bottom: 510, w: 412 };
            const r = drawBox(tip, box);
            if (r === 'skip') T.skip();
            else if (r === 'ok') ok(tip);
          } else T.rect = null;
        } catch (e) {
          console.warn('tutorial', e);
        }
        return res;
      },
    'load',
  );
})();
