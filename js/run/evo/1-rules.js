// evo, rules: the ÉVOLUTIF level, a run without a shop. The ship starts with a small fixed
// kit and grows by taking one card out of three, twice per round (at fixed moments of the
// round clock); draws a round did not make are owed and made before the next round; random
// events shake the waves up. Nothing here runs unless the level has `evo`.
//
// Publishes: KZ.evo (CARDS, RARITY, MAGNET_W, start, reapply, draw3, open, choose, tick, event,
// nextRound, post, update/draw from the screen part), KZ.evoRate(), KZ.evoRl(), KZ.evoPost(n0);
// G.evo (the mode state, new for every card-mode game).
// Wraps: KZ.earn (load: × cash), KZ.newGame (load: starts the mode, never saved), KZ.shoot
// (parse: extra projectiles and pierce right after each shot).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const rand = (a, b) => a + Math.random() * (b - a);
  const isEvo = () => !!(G.diff && G.diff.evo);
  const banner = (s, col, dur, sub) => (KZ.ui && fn(KZ.ui.banner) ? KZ.ui.banner(s, col, dur, sub) : null);
  const caps = (s) => String(s).toLocaleUpperCase('fr-FR');

  const RARITY = Object.freeze({
    C: Object.freeze({ name: 'COMMUNE', col: '#b9b2a6', k: () => 1 }),
    R: Object.freeze({ name: 'RARE', col: '#4fb0ff', k: (t) => 0.8 + 0.2 * t }),
    E: Object.freeze({ name: 'ÉPIQUE', col: '#c06bff', k: (t) => 0.5 + 0.3 * t }),
    L: Object.freeze({ name: 'LÉGENDAIRE', col: '#ffb12e', k: (t) => 0.2 + 0.25 * t }),
  });
  // The collector has no weight of its own in the table: it weighs like the other
  // utility commons (bounty, reload).
  const MAGNET_W = 3;

  // ---------------------------------------------------------------- the cards
  const S = () => G.evo;
  const L = () => G.load;
  const notOwned = (id) => () => !L()[id];
  const own = (id) => () => {
    L()[id] = true;
    if (fn(KZ.eqOnBuy)) KZ.eqOnBuy(id);
  };
  const equip = (id) => (KZ.EQUIP || []).find((e) => e.id === id);
  const gun = (id) => (KZ.WEAPONS || []).find((w) => w.id === id);
  // The first sentence of a description: up to the first ".", "!" or "?" that a space follows.
  const firstSentence = (s) => {
    const m = /^(.*?[.!?])\s/.exec(String(s || ''));
    return m ? m[1] : String(s || '');
  };
  const card = (id, name, r, w, ok, take, text) => ({ id, name, r, w, ok, take, text });
  const rocket =
    (id, auto = true, reload) =>
    () => {
      const l = L();
      l.rocket = id;
      if (!G.owned.rockets.includes(id)) G.owned.rockets.push(id);
      if (auto) l.autoroq = true;
      if (reload !== undefined) l.reload = Math.max(l.reload || 0, reload);
    };
  const itemCard = (id, r, text) => card(id, caps((equip(id) || {}).name || id), r, 2, notOwned(id), own(id), text);
  const gunCard = (id, r, w) => {
    const g = gun(id) || { name: id, desc: '' };
    return card(
      id,
      caps(g.name),
      r,
      w,
      () => L().weapon !== id,
      () => {
        L().weapon = id;
        if (!G.owned.weapons.includes(id)) G.owned.weapons.push(id);
      },
      'Arme : ' + firstSentence(g.desc),
    );
  };

  const CARDS = [
    card(
      'proj',
      '+1 PROJECTILE',
      'C',
      5,
      () => S().proj < 4,
      () => S().proj++,
      'Chaque tir envoie un projectile de plus, en éventail (chaque projectile frappe moins fort : +35 % au total).',
    ),
    card(
      'rate',
      'CADENCE +18 %',
      'C',
      6,
      () => true,
      () => (S().rate *= 1.18),
      'Tu tires plus vite.',
    ),
    card(
      'dmg',
      'DÉGÂTS +18 %',
      'C',
      6,
      () => true,
      () => (S().dmg *= 1.18),
      'Tirs et roquettes frappent plus fort.',
    ),
    card(
      'pierce',
      'PERFORATION +1',
      'C',
      4,
      () => S().pierce < 3,
      () => S().pierce++,
      'Les tirs traversent un monstre de plus.',
    ),
    card(
      'spd',
      'PROPULSEURS +10 %',
      'C',
      4,
      () => S().spd < 1.4,
      () => (S().spd *= 1.1),
      'Vaisseau plus rapide.',
    ),
    card(
      'hull',
      'COQUE +40',
      'C',
      6,
      () => true,
      () => (S().hull += 40),
      'Plus de points de vie max, et 40 réparés.',
    ),
    card(
      'heal',
      'RÉPARATIONS',
      'C',
      5,
      () => true,
      () => {
        if (G.p) G.p.hp = Math.min(G.p.maxHp, G.p.hp + 120);
      },
      'Répare 120 PV.',
    ),
    card(
      'rl',
      'RECHARGE -20 %',
      'C',
      3,
      () => S().rl > 0.5,
      () => (S().rl *= 0.8),
      'Les roquettes reviennent plus vite.',
    ),
    card(
      'cash',
      'PRIMES +25 %',
      'C',
      3,
      () => true,
      () => (S().cash *= 1.25),
      'Les monstres rapportent plus (score).',
    ),
    card(
      'magnet',
      'COLLECTEUR',
      'C',
      MAGNET_W,
      notOwned('magnet'),
      own('magnet'),
      'Les pièces viennent à toi de loin.',
    ),
    card(
      'orbes',
      'MINES DE SILLAGE',
      'R',
      3,
      notOwned('orbes'),
      own('orbes'),
      'Une mine derrière toi toutes les 2 s : elle explose sur les monstres.',
    ),
    card(
      'aura',
      "RÉACTEUR D'APPOINT",
      'R',
      3,
      notOwned('aura'),
      own('aura'),
      'Ton dash est plus long et se recharge plus vite.',
    ),
    card(
      'bobine',
      'CANON DE PONT',
      'R',
      3,
      notOwned('bobine'),
      own('bobine'),
      'Un obus lourd sur le monstre le plus proche toutes les 2,6 s.',
    ),
    card(
      'shield',
      'BLINDAGE ABLATIF',
      'R',
      3,
      notOwned('shield'),
      own('shield'),
      'Une plaque absorbe un coup, plaque neuve en 15 s.',
    ),
    card('drone', 'DRONE DE COMBAT', 'R', 3, notOwned('drone'), own('drone'), 'Un drone armé tire avec toi.'),
    card('tourelle', 'TOURELLE', 'R', 2, notOwned('tourelle'), own('tourelle'), 'Pose une tourelle avec la touche G.'),
    card('nano', 'TROUSSE DE RÉPARATION', 'R', 3, notOwned('nano'), own('nano'), 'Répare ta coque en continu.'),
    card(
      'riposte',
      'BLINDAGE EXPLOSIF',
      'E',
      2,
      notOwned('riposte'),
      own('riposte'),
      'Quand tu es touché : les plaques explosent et blessent les monstres autour.',
    ),
    card('surcharge', 'CULASSE ALLÉGÉE', 'R', 2, notOwned('surcharge'), own('surcharge'), 'Cadence +15 %.'),
    itemCard('charge', 'R', 'Touche G ou F : une grosse explosion autour de toi après 0,6 s.'),
    itemCard('balise', 'R', 'Touche G ou F : une zone qui te soigne 4 PV par seconde.'),
    itemCard('leurre', 'R', 'Touche G ou F : un hologramme que les tirs visés prennent pour cible.'),
    itemCard('overclock', 'R', 'Touche G ou F : +40 % de cadence 4 s, puis surchauffe.'),
    itemCard('sillage', 'R', 'Touche G ou F : un booster qui laisse un mur de flammes.'),
    itemCard('stabilo', 'R', 'La zone où tu es touché rétrécit de 15 %.'),
    itemCard('condo', 'E', '+1 bouclier de coque (12 s de recharge).'),
    itemCard('drep', 'R', 'Un drone te répare de 1 PV toutes les 4 s.'),
    itemCard('jumeaux', 'R', 'Deux charges de dash.'),
    gunCard('p_pulse', 'C', 3),
    gunCard('p_vent', 'R', 3),
    gunCard('p_arc', 'R', 2),
    gunCard('p_flak', 'R', 2),
    gunCard('p_mine', 'E', 2),
    gunCard('p_gauss', 'E', 2),
    gunCard('p_mark', 'L', 1),
    card(
      'rk1',
      'ROQUETTES',
      'R',
      3,
      () => !L().rocket || L().rocket === 'none',
      rocket('frelon', true, 1),
      'Une roquette non guidée + tir automatique des roquettes.',
    ),
    card(
      'rk2',
      'MISSILE GUIDÉ',
      'E',
      2,
      () => !L().rocket || L().rocket === 'none' || L().rocket === 'frelon',
      rocket('chercheuse'),
      'Missiles à tête chercheuse (remplace tes roquettes).',
    ),
    card(
      'rk3',
      'FRAPPE AÉRIENNE',
      'L',
      1,
      () => L().rocket !== 'tonnerre',
      rocket('tonnerre'),
      'Fumigène sur la cible, puis un obus lourd 1,2 s plus tard.',
    ),
  ].map((c) => Object.freeze(c));

  // ---------------------------------------------------------------- state and kit
  function fresh() {
    return {
      proj: 0,
      rate: 1,
      dmg: 1,
      pierce: 0,
      spd: 1,
      rl: 1,
      cash: 1,
      hull: 0,
      fz: 0,
      picks: [],
      draws: 0,
      lastRc: 99,
      evT: 24,
      offer: null,
      sel: 1,
      pending: 0,
      tCard: 0,
      from: 'play',
      met: 0,
      metT: 0,
    };
  }

  const E = (KZ.evo = KZ.evo || {});
  Object.assign(E, { CARDS, RARITY, MAGNET_W });

  E.start = function () {
    G.evo = fresh();
    G.load = { weapon: 'petoire', hull: 'rafistolee', rocket: 'none', reload: 0, magnet: false, shield: false };
    G.owned = { weapons: ['petoire'], hulls: ['rafistolee'], rockets: [] };
    G.p = KZ.newPlayer();
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
    G.p.hp = G.p.maxHp;
    G.p.dead = false;
  };

  E.reapply = function () {
    const s = S(),
      p = G.p;
    if (!s || !p) return;
    const hp = p.hp,
      max0 = p.maxHp;
    if (fn(KZ.applyLoadout)) KZ.applyLoadout();
    p.maxHp += s.hull;
    p.hp = Math.max(1, Math.min(p.maxHp, hp + Math.max(0, p.maxHp - max0)));
    if (typeof p.spd === 'number') p.spd *= s.spd;
    G.dmgMul = (G.dmgMul || 1) * s.dmg;
  };

  /** The weight of a card at this tier, 0 when it is not on offer. */
  E.weight = function (c, tier) {
    if (!c.ok()) return 0;
    if (c.r === 'L' && tier < 1) return 0;
    return c.w * RARITY[c.r].k(tier);
  };

  E.draw3 = function () {
    const tier = Math.min(3, G.planetIdx || 0);
    const pool = [];
    for (const c of CARDS) {
      const w = E.weight(c, tier);
      if (w > 0) pool.push({ c, w });
    }
    const out = [];
    for (let n = 0; n < 3 && pool.length; n++) {
      let total = 0;
      for (const x of pool) total += x.w;
      let r = Math.random() * total;
      let i = 0;
      for (; i < pool.length - 1; i++) {
        r -= pool[i].w;
        if (r <= 0) break;
      }
      out.push(pool[i].c);
      pool.splice(i, 1);
    }
    return out;
  };

  E.open = function (from) {
    const s = S();
    s.offer = E.draw3();
    s.sel = 1;
    s.tCard = 0;
    s.from = from || (G.state === 'roundEnd' ? 'roundEnd' : 'play');
    G.state = 'cards';
    KZ.playSound('buy');
  };

  let lastFanfare = -1e9;
  E.choose = function (i) {
    const s = S();
    if (!s || !s.offer || G.state !== 'cards') return false;
    const c = s.offer[i];
    if (!c) return false;
    c.take();
    s.picks.push(c.id);
    s.draws++;
    s.offer = null;
    E.reapply();
    banner(c.name, RARITY[c.r].col, 1.3);
    const now = G.clock || 0;
    if (now - lastFanfare >= 0.25) {
      lastFanfare = now;
      KZ.playSound('fanfare');
    }
    if (s.pending > 0) {
      s.pending--;
      E.open(s.from);
    } else if (s.from === 'roundEnd') afterRound();
    else G.state = 'play';
    return true;
  };

  // ---------------------------------------------------------------- in a round
  const bossEntering = () => !!(G.boss && !G.boss.dead && G.boss.entering);
  const alive = () => !!(G.p && !G.p.dead);
  const perWorld = () => KZ.ROUNDS_PER_PLANET || 5;
  E.thresholds = () => (G.round === perWorld() - 1 ? [9, 26] : [13, 32]);

  E.tick = function (dt) {
    const s = S();
    if (!s || G.state !== 'play') return;
    const rc = G.roundClock || 0;
    if (rc < s.lastRc) {
      s.draws = 0;
      s.evT = rand(16, 26);
      s.fz = 0;
    }
    s.lastRc = rc;
    s.fz = Math.max(0, s.fz - dt);
    const th = E.thresholds();
    if (s.draws < 2 && rc >= th[s.draws] && !bossEntering() && alive()) {
      E.open('play');
      return;
    }
    s.evT -= dt;
    if (s.evT <= 0 && alive() && !bossEntering()) {
      s.evT = rand(22, 36);
      E.event();
    }
    if (s.met > 0) {
      s.met -= dt;
      s.metT -= dt;
      while (s.metT <= 0) {
        s.metT += 0.22;
        KZ.eb(rand(120, KZ.W - 20), -12, -rand(40, 120), rand(300, 430), {
          r: 11,
          dmg: 13,
          col: '#ffb12e',
          grav: 0,
          life: 4,
          kind: 'blob',
          spr: 'fx/cannonball',
          keep: true, // a meteor is no creature's shot: the level's share of shots leaves it
        });
      }
    }
  };

  function swarmKind() {
    const pool = (G.planet && G.planet.pool) || [];
    const ids = pool.map((p) => (Array.isArray(p) ? p[0] : p));
    const swarm = ids.find((id) => KZ.ENEMIES[id] && KZ.ENEMIES[id].ai === 'swarm');
    return swarm || ids[0] || 'p1_libellule';
  }
  E.EVENTS = Object.freeze({
    meteors() {
      banner('PLUIE DE MÉTÉORITES !', '#ffb12e', 2, 'attention au ciel');
      S().met = 9;
      S().metT = 0;
    },
    gold() {
      banner("RUÉE D'OR !", '#ffe14a', 2, 'ramasse tout');
      const v = 18 + 8 * (G.planetIdx || 0);
      for (let i = 0; i < 16; i++)
        G.coins.push({
          x: KZ.W + 20 + 24 * i,
          y: rand(70, 430),
          vx: -rand(120, 200),
          vy: 0,
          v,
          t: 0,
          g: 0,
          pull: false,
          dead: false,
        });
    },
    frenzy() {
      banner('FRÉNÉSIE !', '#ff7af0', 2, 'cadence ×1,6 pendant 10 s');
      S().fz = 10;
    },
    swarm() {
      banner('ESSAIM !', '#ff4a3a', 2, 'ils arrivent de partout');
      const kind = swarmKind();
      for (let i = 0; i < 12; i++) KZ.later(0.12 * i, () => KZ.spawn(kind, KZ.W + 40, rand(80, 440), { idx: i }));
    },
    shield() {
      banner("BOUCLIER D'ÉNERGIE", '#9ff4ff', 2, 'invulnérable 7 s');
      if (G.p) G.p.inv = Math.max(G.p.inv || 0, 7);
    },
    parcel() {
      banner('COLIS DE RÉPARATION', '#7dff5a', 1.6);
      KZ.dropHeal(KZ.W + 30, rand(120, 380), -90);
    },
  });
  E.event = function (name) {
    const keys = Object.keys(E.EVENTS);
    const k = name && E.EVENTS[name] ? name : keys[Math.min(keys.length - 1, Math.floor(Math.random() * keys.length))];
    E.EVENTS[k]();
    return k;
  };

  // ---------------------------------------------------------------- after a round
  function afterRound() {
    if (G.p) G.p.hp = Math.min(G.p.maxHp, G.p.hp + 80);
    KZ.beginRound();
  }
  E.nextRound = function () {
    const s = S();
    if (!s) return KZ.beginRound();
    const owed = Math.max(0, 2 - s.draws);
    s.draws = 0;
    if (owed > 0) {
      s.pending = owed - 1;
      E.open('roundEnd');
      return undefined;
    }
    return afterRound();
  };

  // ---------------------------------------------------------------- hooks
  KZ.evoRate = () => (S() ? S().rate * (S().fz > 0 ? 1.6 : 1) : 1);
  KZ.evoRl = () => (S() ? S().rl : 1);
  KZ.evoPost = function (n0) {
    const s = S();
    if (!s || !isEvo()) return;
    const end = G.pb.length;
    for (let i = n0; i < end; i++) {
      const b = G.pb[i];
      if (!b || b.noHit) continue;
      if (s.pierce > 0 && (b.pierce || 0) < 900) {
        b.pierce = (b.pierce || 1) + s.pierce;
        if (!(b.hit instanceof Set)) b.hit = new Set();
      }
      if (s.proj > 0) {
        const k = (1 + 0.35 * s.proj) / (1 + s.proj);
        b.dmg *= k;
        if (typeof b.boomDmg === 'number') b.boomDmg *= k;
        if (b.ex && typeof b.ex.dmg === 'number') b.ex.dmg *= k;
        const sp = Math.hypot(b.vx, b.vy),
          a0 = Math.atan2(b.vy, b.vx);
        for (let j = 1; j <= s.proj; j++) {
          const a = a0 + (j % 2 ? 1 : -1) * Math.ceil(j / 2) * 0.13;
          const copy = Object.assign({}, b, { vx: Math.cos(a) * sp, vy: Math.sin(a) * sp });
          if (b.hit instanceof Set) copy.hit = new Set();
          if (b.ex && typeof b.ex === 'object') copy.ex = Object.assign({}, b.ex);
          G.pb.push(copy);
        }
      }
    }
  };

  KZ.wrap(
    'shoot',
    'evo',
    (prev) =>
      function (...a) {
        const n0 = G.pb.length;
        const r = prev.apply(this, a);
        if (isEvo() && S()) KZ.evoPost(n0);
        return r;
      },
  );
  KZ.wrap(
    'earn',
    'evo',
    (prev) =>
      function (v, ...a) {
        return prev.call(this, isEvo() && S() && typeof v === 'number' ? v * S().cash : v, ...a);
      },
    'load',
  );
  KZ.wrap(
    'newGame',
    'evo',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (G.netGuest) return r;
        G.noSave = isEvo();
        if (isEvo()) {
          E.start();
          G.round = 0;
          G.planetIdx = 0;
        } else G.evo = null;
        return r;
      },
    'load',
  );
})();
