// routes, rules: the road between rounds. After the shop's CONTINUER the player picks the
// next stop among two to four cards: an ordinary round, an elite round, a challenge, a
// travelling merchant (one in five, from the second world, the con-man in disguise; it sells
// guns, gear, rockets, hulls, reactors, arms and arm modules, workshop parts) or an event. Stops are extra, without fighting: a world keeps its number of combat rounds.
// Every draw comes from a generator seeded by the run, the world, the round and a salt, so a
// run seed gives the same road. Never for the autopilot, an online guest, the shop-less
// level, the first round of a run, or a round already decided.
//
// Publishes: KZ.routes (TYPES, CH, EVENTS, X_ITEMS, state(), fresh(runId), key(), wf(),
// seeded(salt), hash(s), chooserDue(), cards(), choose(card), merchantOffers(), buy(i or {kind, id}),
// eventOf(), eventChoose(i), endStop(), challengeResult(), kindName(kind), ui).
// Wraps (load): KZ.startRound, KZ.roundComplete, KZ.save.write, KZ.loadGame, KZ.newGame,
// KZ.spawn, KZ.pressure, KZ.applyLoadout, KZ.rlMul, KZ.ui.update (the gun set aside by
// the starter-gun challenge comes back whenever the game leaves flight).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const banner = (s, col, dur, sub) => (KZ.ui && fn(KZ.ui.banner) ? KZ.ui.banner(s, col, dur, sub) : null);
  const tens = (v) => Math.round(v / 10) * 10;
  const perWorld = () => KZ.ROUNDS_PER_PLANET || 5;
  const online = () => !!(KZ.net && KZ.net.role && KZ.net.role !== 'off');
  const live = () => (KZ.profile && fn(KZ.profile.live) ? KZ.profile.live() : !(G.bot && G.bot.active));
  const bump = (k) => {
    if (live() && KZ.profile) KZ.profile.bump(k);
  };

  const TYPES = Object.freeze({
    normal: {
      name: 'MANCHE NORMALE',
      col: 'good',
      desc: 'Une manche comme les autres. Pas de surprise, pas de bonus.',
      reward: '',
    },
    elite: {
      name: 'MANCHE ÉLITE',
      col: 'red',
      desc: "Les monstres d'élite pullulent : blindés, furies, scindeurs…",
      reward: 'primes ×1,3',
    },
    challenge: { name: 'DÉFI · ', col: 'am', desc: '', reward: '' },
    merchant: {
      name: 'MARCHAND',
      col: 'am2',
      desc: "Un vaisseau marchand t'attend : 3 offres à −30 %, parfois un objet introuvable.",
      reward: 'arrêt sans combat',
    },
    event: {
      name: 'ÉVÉNEMENT',
      col: 'b3',
      desc: 'Un signal inconnu. Une occasion… ou un piège.',
      reward: 'arrêt sans combat',
    },
    boss: { name: 'AFFRONTER LE BOSS', col: 'red', desc: '', reward: '' },
    sage: {
      name: 'LE VIEUX SAGE VEUT TE PARLER',
      col: 'red2',
      desc: 'Il a un truc à te dire, si tu veux. Un entraînement, un duel amical, et peut-être un cadeau. Facultatif.',
      reward: 'entraînement secret',
    },
  });
  const CH = Object.freeze({
    nohit: {
      name: 'SANS UNE ÉGRATIGNURE',
      desc: 'Termine la manche sans te faire toucher une seule fois.',
      reward: 'primes ×2',
      k: 1,
    },
    chrono: {
      name: 'CONTRE LA MONTRE',
      desc: 'Nettoie la manche en moins de 42 secondes.',
      reward: 'primes ×1,7',
      k: 0.7,
    },
    air: {
      name: 'NUÉE AÉRIENNE',
      desc: 'Que des volants, et 35 % de monstres en plus.',
      reward: 'primes ×1,3',
      k: 0.3,
    },
    petoire: {
      name: "À L'ANCIENNE",
      desc: 'Rien que la Carabine K-1 du bord, sans 2e bras.',
      reward: 'primes ×2',
      k: 1,
    },
  });
  const CHRONO_S = 42;
  const X_ITEMS = Object.freeze([
    { id: 'x_plate', name: 'Plaque de contrebande', price: 1400, desc: '+15 PV max, pour de bon.' },
    { id: 'x_reload', name: 'Recharge express', price: 2200, desc: 'Tes roquettes se rechargent 20 % plus vite.' },
    { id: 'x_scope', name: 'Viseur trafiqué', price: 2600, desc: '+6 % de dégâts sur tous tes tirs.' },
  ]);

  // ---------------------------------------------------------------- seeded draws
  const hash = KZ.hash32;
  const runSeed = () => (G.seed !== undefined && G.seed !== null ? G.seed : G.runId);
  const seeded = (salt) => KZ.seeded(`${runSeed()}|${G.planetIdx || 0}|${G.round || 0}|${salt}`);
  function pick(r, entries) {
    let total = 0;
    for (const [, w] of entries) total += w;
    let v = r() * total;
    for (const e of entries) {
      v -= e[1];
      if (v <= 0) return e[0];
    }
    return entries[entries.length - 1][0];
  }

  // ---------------------------------------------------------------- state
  const fresh = (runId) => ({
    runId,
    hist: [],
    next: null,
    nextKey: null,
    stop: null,
    stopDone: null,
    cur: 'normal',
    curKey: null,
    hits0: 0,
    ch: null,
    swap: null,
    last: null,
  });
  let S = fresh(null);
  const state = () => {
    if (S.runId !== G.runId) S = fresh(G.runId);
    return S;
  };
  const key = () => `${G.planetIdx || 0}:${G.round || 0}`;
  const wf = () => 1 + 0.35 * (G.planetIdx || 0);
  const hasShop = () => !(G.diff && G.diff.evo);
  const asPlayer = () => !(G.bot && G.bot.active) || !!KZ.asPlayer;

  const R = (KZ.routes = { TYPES, CH, X_ITEMS, CHRONO_S, state, fresh, key, wf, hash, seeded });
  R.ui = { open: false, sel: 0, t: 0, cards: null };

  /** True when CONTINUER should open the chooser rather than start the round. */
  R.chooserDue = function () {
    const s = state();
    if (!asPlayer() || G.netGuest || !hasShop()) return false;
    // the boss rush and the gallery go from fight to fight: no road between them
    const M = KZ.modes;
    if (M && M.cur && M.cur.kind !== 'daily') return false;
    if ((G.planetIdx || 0) === 0 && (G.round || 0) === 0) return false;
    const k = key();
    return s.nextKey !== k && s.stopDone !== k;
  };

  const hasLieutenant = () => !!(G.planet && G.planet.mini);
  const isBossRound = () => (G.round || 0) === perWorld() - 1;
  const ownsStarter = () =>
    (G.load && G.load.weapon === 'petoire') || !!(G.load && (G.load.w2 === 'petoire' || G.load.w3 === 'petoire'));

  R.kindName = function (c) {
    if (c.type === 'challenge') return TYPES.challenge.name + CH[c.ch].name;
    if (c.type === 'boss') return TYPES.boss.name;
    return TYPES[c.type].name;
  };
  function cardOf(type, ch) {
    const t = TYPES[type];
    const c = { type, ch: ch || null };
    c.name = R.kindName(c);
    c.col = t.col;
    c.desc = type === 'challenge' ? CH[ch].desc : t.desc;
    c.reward = type === 'challenge' ? CH[ch].reward : t.reward;
    if (type === 'boss') {
      const def = KZ.BOSS_DEFS && G.planet && KZ.BOSS_DEFS[G.planet.boss];
      c.desc = ((def && def.name) || 'Le boss') + " t'attend.";
    }
    return c;
  }

  /** The cards of the coming round (the same for a run seed, world and round). */
  R.cards = function () {
    const r = seeded('cards');
    let out;
    if (isBossRound()) {
      out = [
        cardOf('boss'),
        cardOf(
          pick(r, [
            ['merchant', 5],
            ['event', 5],
          ]),
        ),
      ];
    } else {
      out = [cardOf('normal')];
      const pool = [
        ['elite', 4],
        ['merchant', 3],
        ['event', 3],
      ];
      if (!(isBossRound() || ((G.round || 0) === perWorld() - 2 && hasLieutenant()))) pool.push(['challenge', 4]);
      for (let i = 0; i < 2 && pool.length; i++) {
        const t = pick(r, pool);
        pool.splice(
          pool.findIndex((e) => e[0] === t),
          1,
        );
        if (t === 'challenge') {
          const ids = Object.keys(CH).filter(
            (id) => id !== 'petoire' || (!(KZ.net && KZ.net.role === 'host') && !ownsStarter()),
          );
          out.push(cardOf('challenge', ids[Math.min(ids.length - 1, Math.floor(r() * ids.length))]));
        } else out.push(cardOf(t));
      }
    }
    if (fn(KZ.sageOffered) && KZ.sageOffered()) out.push(cardOf('sage'));
    return out;
  };

  const save = () => {
    if (fn(KZ.saveGame)) KZ.saveGame();
  };

  /** Takes a card of the chooser: a stop starts, or the coming round gets its kind. */
  R.choose = function (c) {
    const s = state();
    const k = key();
    R.ui.open = false;
    if (c.type === 'merchant' || c.type === 'event') startStop(c.type);
    else {
      if (c.type === 'boss' || c.type === 'sage') {
        if (fn(KZ.sageAnswer)) KZ.sageAnswer(c.type === 'sage');
        s.next = 'normal';
      } else s.next = c.type;
      s.nextKey = k;
      s.ch = c.type === 'challenge' ? c.ch : null;
    }
    save();
    return s.stop ? 'stop' : 'round';
  };

  // ---------------------------------------------------------------- stops
  const repairPer = () => Number(KZ.REPAIR_PRICE) || 1.5;
  function catalogue() {
    const L = G.load,
      O = G.owned;
    const has = (list, id) => Array.isArray(list) && list.includes(id);
    const out = [];
    for (const g of KZ.WEAPONS || [])
      if (g.price > 0 && !has(O.weapons, g.id) && KZ.rarity(g.price).name !== 'LÉGENDAIRE')
        out.push({ kind: 'weapon', id: g.id, name: g.name, price: g.price });
    for (const e of KZ.EQUIP || [])
      if (!e.shady && e.price > 0 && !L[e.id]) out.push({ kind: 'equip', id: e.id, name: e.name, price: e.price });
    for (const r of KZ.ROCKETS || [])
      if (r.id !== 'none' && r.price > 0 && !has(O.rockets, r.id))
        out.push({ kind: 'rocket', id: r.id, name: r.name, price: r.price });
    for (const h of KZ.HULLS || [])
      if (h.price > 0 && !has(O.hulls, h.id)) out.push({ kind: 'hull', id: h.id, name: h.name, price: h.price });
    for (const r of KZ.REACTORS || [])
      if (r.price > 0 && !has(O.reactors, r.id)) out.push({ kind: 'reactor', id: r.id, name: r.name, price: r.price });
    // the mechanical arms (the 3rd only once the 2nd is owned) and the arm modules
    if (fn(KZ.armRow) && Array.isArray(KZ.ARM_MODS)) {
      for (const n of [2, 3]) {
        const row = KZ.armRow(n);
        if (!row.owned && !row.locked)
          out.push({ kind: row.kind, id: row.item.id, name: row.item.name, price: row.item.price });
      }
      for (const m of KZ.ARM_MODS)
        if (m.price > 0 && !(fn(KZ.armOwned) && KZ.armOwned(m.id)))
          out.push({ kind: 'armmod', id: m.id, name: m.name, price: m.price });
    }
    // the workshop's parts and ammunition, where the workshop is open
    const A = KZ.atelier;
    if (A && fn(A.merchantItems) && (!fn(A.allowed) || A.allowed()))
      for (const it of A.merchantItems())
        if (it.price > 0) out.push({ kind: 'part', id: it.id, name: it.name, price: it.price });
    // what a game mode forbids in its shop is not sold here either
    return out.filter((o) => !modeLocked(o));
  }
  function modeLocked(o) {
    if (!fn(KZ.shopLock)) return false;
    try {
      return !!KZ.shopLock({ kind: o.kind, item: { id: o.id, name: o.name, price: o.price } });
    } catch (e) {
      return true; // an unknown answer must not let a forbidden item through
    }
  }
  const sameOffer = (a, b) => a.kind === b.kind && a.id === b.id;

  /** The merchant's three offers (and whether it is the con-man), drawn once per stop. */
  R.merchantOffers = function () {
    const r = seeded('merchant');
    const scam = (G.planetIdx || 0) >= 1 && live() && !online() && seeded('merchant-scam')() < 0.2;
    const k = scam ? 0.45 : 0.7;
    const priceOf = (p) => (scam ? Math.max(10, tens(p * k)) : tens(p * k));
    let pool = catalogue();
    const budget = 1.4 * (G.money || 0) + 1500 * wf();
    const fits = pool.filter((o) => priceOf(o.price) <= budget);
    if (fits.length >= 3) pool = fits;
    const offers = [];
    for (let i = 0; i < 3 && pool.length; i++) {
      const j = Math.min(pool.length - 1, Math.floor(r() * pool.length));
      const o = pool.splice(j, 1)[0];
      offers.push(Object.assign({}, o, { full: o.price, price: priceOf(o.price), chip: scam ? '−55 %' : '−30 %' }));
    }
    const xLeft = X_ITEMS.filter(
      (x) => !G.load[x.id] && (x.id !== 'x_reload' || (G.load.rocket && G.load.rocket !== 'none')),
    );
    if (offers.length && xLeft.length && r() < 0.55) {
      const x = xLeft[Math.min(xLeft.length - 1, Math.floor(r() * xLeft.length))];
      offers[offers.length - 1] = {
        kind: 'x',
        id: x.id,
        name: x.name,
        desc: x.desc,
        full: x.price,
        price: scam ? Math.max(10, tens(x.price * wf() * k)) : tens(x.price * wf()),
        chip: 'Introuvable',
      };
    }
    return { offers, scam };
  };

  function give(o) {
    const L = G.load,
      O = G.owned;
    const list = (name) => (Array.isArray(O[name]) ? O[name] : (O[name] = []));
    if (o.kind === 'mount2' || o.kind === 'mount3' || o.kind === 'armmod') {
      // the shop's own act, already paid: an arm takes its first candidate gun, a module the
      // first free arm
      const row = o.kind === 'armmod' ? { kind: 'armmod', item: KZ.ARM_MODS.find((m) => m.id === o.id) } : null;
      const base = row || KZ.armRow(o.kind === 'mount2' ? 2 : 3);
      KZ.armAct(Object.assign({}, base, { item: Object.assign({}, base.item, { price: 0 }) }));
      return;
    }
    if (o.kind === 'part') {
      KZ.atelier.grantPart(o.id);
      return;
    }
    if (o.kind === 'weapon') list('weapons').push(o.id);
    else if (o.kind === 'hull') list('hulls').push(o.id);
    else if (o.kind === 'reactor') list('reactors').push(o.id);
    else if (o.kind === 'rocket') {
      list('rockets').push(o.id);
      if (!L.rocket || L.rocket === 'none') L.rocket = o.id;
    } else if (o.kind === 'equip' || o.kind === 'x') {
      L[o.id] = true;
      if (o.kind === 'equip' && fn(KZ.eqOnBuy)) KZ.eqOnBuy(o.id);
      if (fn(KZ.applyLoadout) && (o.kind === 'x' || o.id === 'shield')) KZ.applyLoadout();
    }
  }

  // Whether an offer may still be sold: owned since (or forbidden now) it is refused before
  // any money moves.
  const stillSold = (o) => (o.kind === 'x' ? !G.load[o.id] : catalogue().some((c) => sameOffer(c, o)));

  /**
   * Buys an offer of the merchant, given by its index or by { kind, id } (ids repeat across
   * kinds: the turret gear and the turret arm module, a muzzle part and the rocket cannon):
   * never below zero money; the con-man takes and gives nothing.
   */
  R.buy = function (which) {
    const st = state().stop;
    if (!st || st.type !== 'merchant' || st.robbed) return { ok: false, why: 'closed' };
    const o = which && typeof which === 'object' ? st.offers.find((q) => sameOffer(q, which)) : st.offers[which];
    if (!o || o.sold) return { ok: false, why: 'none' };
    if (!st.scam && !stillSold(o)) {
      KZ.playSound('nope');
      return { ok: false, why: 'owned' };
    }
    if (!(o.price <= (G.money || 0))) {
      KZ.playSound('nope');
      return { ok: false, why: 'money' };
    }
    G.money -= o.price;
    if (st.scam) {
      st.robbed = o.price;
      bump('scams');
      KZ.playSound('nope');
      save();
      return { ok: true, robbed: true };
    }
    o.sold = true;
    give(o);
    KZ.playSound('buy');
    save();
    return { ok: true };
  };

  const EVENTS = Object.freeze({
    workshop: {
      name: 'ATELIER DE FORTUNE',
      story: "Un mécano solitaire propose un coup de main. Il n'a le temps que pour un seul travail.",
    },
    casino: {
      name: 'TRIPOT SPATIAL',
      story: 'Pile tu doubles, face tu perds. Le croupier a un œil en trop et le sourire facile.',
    },
    supply: {
      name: 'RAVITAILLEUR',
      story: "Un cargo de soins fait escale. Tarif d'ami : 40 % moins cher que la réparation de la boutique.",
    },
  });
  R.EVENTS = EVENTS;
  const missing = () => (G.p ? Math.max(0, G.p.maxHp - G.p.hp) : 0);
  R.bet = () => Math.max(100, Math.min(2500 * wf(), tens(0.25 * (G.money || 0))));
  R.supplyCost = () => Math.ceil(missing() * repairPer() * 0.6);

  /** The choices of the event being shown: { label, ok (can be taken), primary }. */
  R.eventChoices = function () {
    const st = state().stop;
    if (!st || st.type !== 'event') return [];
    if (st.ev === 'workshop')
      return [
        { label: 'RÉPARATION GRATUITE', ok: true },
        { label: 'RENFORCER LA COQUE (+10 PV MAX)', ok: true },
      ];
    if (st.ev === 'casino')
      return [
        { label: `MISER ${R.bet()} $`, ok: (G.money || 0) >= 100 },
        { label: 'Partir', ok: true },
      ];
    const cost = R.supplyCost();
    const full = missing() <= 0;
    return [
      { label: full ? 'COQUE DÉJÀ INTACTE' : `SOIN COMPLET — ${cost} $`, ok: !full && cost <= (G.money || 0) },
      { label: 'Partir', ok: true },
    ];
  };
  R.eventChoose = function (i) {
    const st = state().stop;
    if (!st || st.type !== 'event' || st.res) return null;
    const ch = R.eventChoices()[i];
    if (!ch || !ch.ok) {
      KZ.playSound('nope');
      return null;
    }
    const p = G.p;
    if (st.ev === 'workshop') {
      if (i === 0) {
        p.hp = p.maxHp;
        st.res = 'Coque comme neuve !';
      } else {
        G.load.hpBonusX = (Number(G.load.hpBonusX) || 0) + 10;
        if (fn(KZ.applyLoadout)) KZ.applyLoadout();
        st.res = '+10 PV max, pour de bon.';
      }
    } else if (st.ev === 'casino') {
      if (i === 0) {
        const bet = R.bet();
        if (seeded('event-res')() < 0.5) {
          G.money += bet;
          st.res = `Gagné ! +${bet} $`;
        } else {
          G.money -= bet;
          st.res = `Perdu… −${bet} $`;
        }
      } else st.res = 'Sage décision. Ou pas.';
    } else if (i === 0) {
      G.money -= R.supplyCost();
      p.hp = p.maxHp;
      st.res = 'Coque comme neuve !';
    } else st.res = 'Le cargo reprend sa route.';
    KZ.playSound('click');
    save();
    return st.res;
  };

  function startStop(type) {
    const s = state();
    const st = { key: key(), type };
    if (type === 'merchant') {
      const m = R.merchantOffers();
      st.offers = m.offers;
      st.scam = m.scam;
      st.robbed = 0;
      bump('merchants');
    } else {
      st.ev = pick(seeded('event'), [
        ['workshop', 3],
        ['casino', 3],
        ['supply', missing() <= 0 ? 1 : 3],
      ]);
      st.res = null;
      bump('events');
    }
    s.stop = st;
    s.hist.push({ p: G.planetIdx || 0, r: G.round || 0, type, ch: null });
    if (s.hist.length > 80) s.hist.splice(0, s.hist.length - 80);
  }
  R.endStop = function () {
    const s = state();
    if (!s.stop) return;
    s.stopDone = s.stop.key;
    s.stop = null;
    if (s.nextKey !== key()) {
      s.next = 'normal';
      s.nextKey = key();
      s.ch = null;
    }
    save();
  };

  // ---------------------------------------------------------------- the round
  function restoreSwap() {
    const s = state();
    if (!s.swap) return;
    Object.assign(G.load, s.swap);
    s.swap = null;
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
  }
  R.restoreSwap = restoreSwap;

  /** The result of the challenge being played: true, false, or null when none. */
  R.challengeResult = function () {
    const s = state();
    if (s.cur !== 'challenge') return null;
    if (s.ch === 'nohit') return (G.stats.hits || 0) === s.hits0;
    // within 42 s: the round clock is a sum of float steps, so 42.0 s may read 42.0000001
    if (s.ch === 'chrono') return (G.roundClock || 0) <= CHRONO_S + 1e-6;
    return true;
  };

  KZ.wrap(
    'startRound',
    'routes',
    (prev) =>
      function (...a) {
        const s = state();
        const k = key();
        const kind = s.nextKey === k && s.next && hasShop() && asPlayer() && !G.netGuest ? s.next : 'normal';
        s.cur = kind;
        s.curKey = k;
        s.last = null;
        if (kind !== 'challenge') s.ch = null;
        s.hist.push({ p: G.planetIdx || 0, r: G.round || 0, type: kind, ch: s.ch });
        if (s.hist.length > 80) s.hist.splice(0, s.hist.length - 80);
        G.eliteMin = kind === 'elite' ? 0.38 : 0;
        const r = prev.apply(this, a);
        s.hits0 = G.stats.hits || 0;
        if (kind === 'challenge' && s.ch === 'petoire' && !s.swap) {
          s.swap = { weapon: G.load.weapon, w2: G.load.w2, w3: G.load.w3 };
          Object.assign(G.load, { weapon: 'petoire', w2: null, w3: null });
          if (fn(KZ.applyLoadout)) KZ.applyLoadout();
        }
        if (kind !== 'normal' && fn(KZ.later))
          KZ.later(1.7, () => {
            if (kind === 'challenge') banner('DÉFI : ' + CH[s.ch].name, '#ffb12e', 2.2, CH[s.ch].desc);
            else banner(TYPES[kind].name, '#ff4a3a', 2.2, TYPES[kind].reward);
          });
        return r;
      },
    'load',
  );

  KZ.wrap(
    'roundComplete',
    'routes',
    (prev) =>
      function (...a) {
        const s = state();
        const dead = !!(G.p && G.p.dead);
        if (!dead && G.state === 'play' && live() && (s.cur === 'elite' || s.cur === 'challenge')) {
          const base = G.roundCash || 0;
          let bonus = 0;
          if (s.cur === 'elite') {
            bonus = Math.round(base * 0.3);
            s.last = { type: 'elite', ok: true, bonus, msg: `Prime d'élite : +${bonus} $` };
            bump('elites');
          } else {
            const ok = R.challengeResult();
            const c = CH[s.ch];
            if (ok) {
              bonus = Math.round(base * c.k);
              s.last = { type: 'challenge', ok, bonus, msg: `Défi réussi : ${c.reward} !` };
              bump('challengesWon');
            } else
              s.last = {
                type: 'challenge',
                ok,
                bonus: 0,
                msg: 'Défi raté : ' + (s.ch === 'nohit' ? 'tu as été touché.' : 'trop lent.'),
              };
          }
          if (bonus > 0) {
            KZ.earn(bonus, 'both');
            G.roundCash = base + bonus;
          }
        }
        if (!dead) restoreSwap();
        G.eliteMin = 0;
        return prev.apply(this, a);
      },
    'load',
  );

  // the swapped gun never stays past flight, and the save never holds it
  KZ.wrap(
    'ui.update',
    'routes',
    (prev) =>
      function (...a) {
        const st = G.state;
        if (S.swap && st !== 'play' && st !== 'pause' && st !== 'roundEnd') restoreSwap();
        return prev.apply(this, a);
      },
    'load',
  );
  KZ.wrap(
    'save.write',
    'routes',
    (prev) =>
      function (o, ...a) {
        if (!o || typeof o !== 'object' || !G.runId) return prev.call(this, o, ...a);
        const s = state();
        const out = Object.assign({}, o, { route: JSON.parse(JSON.stringify(s)) });
        if (s.swap && o.load) out.load = Object.assign({}, o.load, s.swap);
        return prev.call(this, out, ...a);
      },
    'load',
  );
  KZ.wrap(
    'loadGame',
    'routes',
    (prev) =>
      function (sv, ...a) {
        const r = prev.call(this, sv, ...a);
        const rt = sv && typeof sv === 'object' ? sv.route : null;
        S =
          rt && typeof rt === 'object' && rt.runId === G.runId && Array.isArray(rt.hist)
            ? Object.assign(fresh(G.runId), rt)
            : fresh(G.runId);
        S.swap = null;
        return r;
      },
    'load',
  );
  KZ.wrap(
    'newGame',
    'routes',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        S = fresh(G.runId);
        R.ui.open = false;
        return r;
      },
    'load',
  );

  // the air challenge: flyers only, and more of them
  const inAir = () => G.state === 'play' && S.cur === 'challenge' && S.ch === 'air' && S.curKey === key();
  KZ.wrap(
    'spawn',
    'routes',
    (prev) =>
      function (type, x, y, o, ...a) {
        const d = KZ.ENEMIES[type];
        if (d && (d.ground || d.ai === 'tower') && inAir() && !(o && o.fromBoss)) {
          const flyers = ((G.planet && G.planet.pool) || [])
            .map((p) => (Array.isArray(p) ? p[0] : p))
            .filter((id) => KZ.ENEMIES[id] && !KZ.ENEMIES[id].ground && KZ.ENEMIES[id].ai !== 'tower');
          if (flyers.length)
            return prev.call(
              this,
              flyers[Math.floor(Math.random() * flyers.length)],
              x,
              y < 60 ? 200 : Math.min(y, 420),
              o,
              ...a,
            );
        }
        return prev.call(this, type, x, y, o, ...a);
      },
    'load',
  );
  KZ.wrap(
    'pressure',
    'routes',
    (prev) =>
      function (...a) {
        const p = prev.apply(this, a);
        return inAir() && p && typeof p === 'object' ? Object.assign({}, p, { dens: (p.dens || 1) * 1.35 }) : p;
      },
    'load',
  );

  // ---------------------------------------------------------------- loadout extras
  KZ.wrap(
    'applyLoadout',
    'routes',
    (prev) =>
      function (...a) {
        const p = G.p;
        const hp0 = p ? p.hp : undefined,
          max0 = p ? p.maxHp : undefined;
        const r = prev.apply(this, a);
        const L = G.load;
        const bonus = Number(L && L.hpBonusX) || 0;
        if (p && p === G.p && bonus > 0) {
          // the hull rises with the bonus, once: applying the loadout again changes nothing
          p.maxHp += bonus;
          p.hp = hp0 > 0 && max0 > 0 ? Math.min(p.maxHp, hp0 + Math.max(0, p.maxHp - max0)) : p.maxHp;
        }
        if (L && L.x_scope) G.dmgMul = (G.dmgMul || 1) * 1.06;
        return r;
      },
    'load',
  );
  // every new rocket cooldown is 20 % shorter with the express reload
  KZ.wrap(
    'rlMul',
    'routes',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        return G.load && G.load.x_reload ? r * 0.8 : r;
      },
    'load',
  );

  // the achievement of the false merchant
  const M = KZ.meta;
  if (M && Array.isArray(M.ACH) && !M.ACH.some((x) => x.id === 'scam1'))
    try {
      M.ACH.push({
        id: 'scam1',
        name: 'Pigeon',
        desc: 'Te faire voler par un faux marchand',
        goal: 1,
        val: () => Number(KZ.profile && KZ.profile.get('scams')) || 0,
        cat: 'secret',
        unlock: null,
      });
    } catch (e) {
      /* a frozen list keeps its achievements */
    }
})();
