// retry: another go at a lost boss or Lieutenant fight, from the start of the fight, for a
// share of the money held at its entrance that grows with each try (25 %, then 10 points
// more each time, at most 90 %; never negative money). Not for the autopilot, on ÉVOLUTIF,
// nor for an online guest.
//
// Publishes: KZ.retry { snap, retrying, cost(), can(), go(), take(b, options) }.
// Wraps: startBoss (parse: the snapshot of every entrance, keeping the count of tries when
// the entrance is a retry); ui.drawGameOver (load: the offer at the foot of the game-over
// screen, key B).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const copy = (v) => (v === undefined ? undefined : JSON.parse(JSON.stringify(v)));
  const evo = () => !!(G.diff && G.diff.evo);

  const R = (KZ.retry = {
    snap: null,
    retrying: false,
    // The snapshot of a fight's entrance (never on an online guest).
    take(b, options) {
      if (!b || G.netGuest) return null;
      const tries = R.retrying && R.snap && R.snap.id === b.id ? R.snap.tries : 0;
      R.retrying = false;
      R.snap = {
        id: b.id,
        opts: copy(options || {}),
        kind: b.def && b.def.lieutenant ? 'mini' : b.mini ? 'mini' : 'boss',
        name: (b.def && b.def.name) || '',
        world: G.planetIdx || 0,
        round: G.round || 0,
        load: copy(G.load),
        owned: copy(G.owned),
        money: Math.max(0, Number(G.money) || 0),
        bounty: Number(G.bounty) || 0,
        roundCash: Number(G.roundCash) || 0,
        hull: G.p ? G.p.hp : 0,
        hull2: G.p2 && G.p2.on ? G.p2.hp : null,
        tries,
      };
      return R.snap;
    },
    cost() {
      const s = R.snap;
      if (!s) return 0;
      return Math.max(0, Math.round(s.money * Math.min(0.9, 0.25 + 0.1 * s.tries)));
    },
    can() {
      const s = R.snap,
        W = G.wave;
      if (!s || G.state !== 'gameover' || (G.bot && G.bot.active) || evo() || G.netGuest) return false;
      if ((G.planetIdx || 0) !== s.world || (G.round || 0) !== s.round) return false;
      const called = !!(W && (s.kind === 'boss' ? W.bossCalled : W.miniCalled || W.bossCalled));
      return called && !G.bossDown;
    },
    go() {
      if (!R.can()) return false;
      const s = R.snap;
      const cost = R.cost();
      G.load = copy(s.load);
      G.owned = copy(s.owned);
      G.money = Math.max(0, s.money - cost);
      G.bounty = s.bounty;
      if (G.p) {
        G.p.dead = false;
        G.p.hp = 1;
      }
      if (fn(KZ.applyLoadout)) KZ.applyLoadout();
      G.deathT = 0;
      s.tries++;
      R.retrying = true;
      KZ.beginRound();
      const p = G.p;
      p.dead = false;
      p.hp = KZ.clamp(s.hull, 1, p.maxHp);
      if (G.p2 && G.p2.on) {
        G.p2.dead = false;
        if (s.hull2 !== null) G.p2.hp = KZ.clamp(s.hull2, 1, G.p2.maxHp || p.maxHp);
      }
      const W = G.wave;
      if (W) {
        W.spawning = false;
        W.scripted = false;
        W.queue.length = 0;
        W.t = 999;
        W.next = 999;
        W.bossCalled = false;
        W.miniCalled = false;
      }
      G.bossDown = false;
      G.roundCash = s.roundCash;
      const UI = KZ.ui || {};
      if (Array.isArray(UI.banners)) UI.banners.length = 0;
      if (fn(UI.banner)) UI.banner('NOUVELLE TENTATIVE', '#ffd36b', 1.6, cost > 0 ? '−' + cost + ' $' : 'gratuite');
      if (fn(KZ.logLine)) KZ.logLine('retry', s.id, 'try', s.tries + 1, 'cost', cost);
      KZ.saveGame();
      return true;
    },
  });

  KZ.wrap(
    'startBoss',
    'retry',
    (prev) =>
      function (id, options, ...a) {
        const b = prev.call(this, id, options, ...a);
        if (b) R.take(b, options);
        return b;
      },
  );

  // The offer under the game-over window: a primary button and the line above it.
  const OVER_H = 420;
  function offer() {
    const TH = KZ.TH;
    if (!TH || !R.can()) return false;
    const s = R.snap;
    const cost = R.cost();
    const who = s.kind === 'mini' ? 'le lieutenant' : 'le boss';
    const price = cost > 0 ? (KZ.fmt ? KZ.fmt(cost) : String(cost)) + ' $' : 'gratuit';
    const W = KZ.W,
      H = KZ.H;
    // The game-over window (420 high, centred 6 px below the middle) shows its lower edge
    // 10 px above its box; the button fills the band between that edge and the screen's foot.
    const edge = Math.max(30, (H - OVER_H) / 2 + 6) + OVER_H - 10;
    const by = edge + 8,
      bh = Math.max(40, Math.min(56, H - 6 - by)),
      bw = Math.min(520, W - 40),
      bx = (W - bw) / 2;
    // The line sits in the free band of the game-over window above its own buttons.
    const line = (s.name || 'le boss') + ' · essai n° ' + (s.tries + 2) + ' · touche B';
    TH.txt(TH.fit(line, bw, 18), W / 2, H / 2 + 104, { size: 18, align: 'center', base: 'middle', plain: true });
    const hit = TH.btn('Réessayer ' + who + ' · ' + price, bx, by, bw, bh, { kind: 'primary', id: 'go:bossretry' });
    return hit || (TH.hit ? TH.hit('b') : KZ.hit('b'));
  }
  KZ.wrap(
    'ui.drawGameOver',
    'retry',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (!r && offer()) {
          if (KZ.TH && fn(KZ.TH.sfx)) KZ.TH.sfx('click');
          R.go();
          return null;
        }
        return r;
      },
    'load',
  );
})();
