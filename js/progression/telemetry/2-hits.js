// telemetry, part 2 of 3: every hit the ship takes, who dealt it, and the death analysis —
// the source that did the most damage in the last seconds of the round, and the finishing
// blow. Enemy shots are stamped once with who fired them.
//
// Publishes on KZ.telemetry: WORDS (attack tokens → French words), SOURCES (damage-source
// words), word(token), whoHit(src, ship), labelOf(hit), record(hit), analyse(), stamp().
// KZ.reineDbg(why) when no module has one (stamps a reason with the game clock).
// Wraps (load): updateBullets (stamping), hurtPlayer (every hit recorded: the outermost
// layer at load, so only the fairness layer, which may refuse a hit, runs outside it).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const T = KZ.telemetry;
  const fn = (f) => typeof f === 'function';
  const r1 = (v) => Math.round((Number(v) || 0) * 10) / 10;
  const r2 = (v) => Math.round((Number(v) || 0) * 100) / 100;
  const RING = 12;

  const W = {
    charge: 'charge',
    slam: 'écrasement',
    press: 'presse',
    stomp: 'piétinement',
    laser: 'laser',
    beam: 'rayon',
    sweep: 'balayage',
    dive: 'piqué',
    spit: 'crachat',
    bite: 'morsure',
    tail: 'queue',
    roar: 'rugissement',
    scream: 'cri',
    fan: 'éventail',
    rain: 'pluie',
    wave: 'vague',
    burrow: 'sape',
    spikes: 'pointes',
    spike: 'pointe',
    rocks: 'rochers',
    meteor: 'météore',
    hammer: 'marteau',
    flame: 'flammes',
    fire: 'flammes',
    acid: 'acide',
    mine: 'mine',
    mines: 'mines',
    torpedo: 'torpille',
    tide: 'marée',
    suck: 'aspiration',
    whirl: 'tourbillon',
    slash: 'griffe',
    claw: 'griffe',
    bolt: 'éclair',
    lightning: 'foudre',
    lava: 'lave',
    geyser: 'geyser',
    crush: 'écrasement',
    column: 'colonne',
    bomb: 'bombe',
    missile: 'missile',
    homing: 'missiles guidés',
    ring: 'anneau',
    spiral: 'spirale',
    shot: 'salve',
    volley: 'salve',
    blast: 'explosion',
    boom: 'explosion',
    cube: 'cube',
    bolts: 'éclairs',
    scrap: 'ferraille',
    icicle: 'stalactite',
    icicles: 'stalactites',
    wind: 'vent',
    thread: 'fil',
    hook: 'crochet',
    cane: 'canne',
    hat: 'chapeau',
    chest: 'coffre',
    heart: 'cœur',
    crown: 'couronne',
    fixed: 'tir fixe',
    puddle: 'flaque',
    puddles: 'flaques',
    wall: 'mur',
    wreck: 'épave',
    wrecks: 'épaves',
    vent: 'fumeur noir',
    vents: 'fumeurs noirs',
    marks: 'colonnes marquées',
    mark: 'marque',
    band: 'bande',
    swipe: 'coup de patte',
    jaw: 'mâchoire',
    abyss: 'souffle',
    breach: 'brèche',
    tidal: 'marée',
  };
  T.WORDS = W;
  T.word = function (token) {
    if (token == null) return null;
    const k = String(token)
      .toLowerCase()
      .replace(/[^a-z]/g, '');
    if (!k) return null;
    if (W[k]) return W[k];
    if (k.endsWith('s') && W[k.slice(0, -1)]) return W[k.slice(0, -1)];
    return null;
  };
  const SOURCES = {
    fire: ['feu', 'les flammes'],
    acid: ['acide', "l'acide"],
    boom: ['explosion', 'une explosion'],
    blast: ['explosion', 'une mine'],
    hazard: ['danger', 'un danger du décor'],
  };
  T.SOURCES = SOURCES;

  if (!fn(KZ.reineDbg))
    KZ.reineDbg = function (why) {
      KZ._htag = { why: String(why), ck: G.clock || 0 };
    };

  // ---------------------------------------------------------------- names
  function monName(e) {
    const N = KZ.codexNames;
    if (N && fn(N.monName) && e && e.type) {
      try {
        const n = N.monName(e.type);
        if (n) return n;
      } catch (err) {
        /* fall back */
      }
    }
    return (e && e.d && e.d.name) || (e && e.type) || 'un monstre';
  }
  const bossAlive = () => {
    const b = G.boss;
    return b && !b.dead && !b.entering ? b : null;
  };
  const bossName = (b) => (b.def && b.def.name) || String(b.id || 'boss').toUpperCase();

  // ---------------------------------------------------------------- stamping
  // Newest first, until a bullet already stamped: each is examined once.
  T.stamp = function () {
    const eb = G.eb;
    if (!Array.isArray(eb)) return;
    for (let i = eb.length - 1; i >= 0; i--) {
      const b = eb[i];
      if (!b || b._by !== undefined) break;
      let best = null,
        bd = Infinity;
      for (const e of G.enemies || []) {
        if (!e || e.dead) continue;
        const reach = (e.w || 60) * 0.62 + 34;
        const d2 = (e.x - b.x) ** 2 + (e.y - b.y) ** 2;
        if (d2 <= reach * reach && d2 < bd) {
          bd = d2;
          best = e;
        }
      }
      if (best) b._by = { m: best.type, n: monName(best) };
      else if (bossAlive()) b._by = { b: G.boss.id };
      else b._by = null;
    }
  };

  // ---------------------------------------------------------------- who hit
  // Enemy shots that just hit (dead this frame) stay in G.eb until the list is compacted; the
  // journal also keeps the last spent ones it saw.
  let spent = [];
  function nearestSpent(x, y) {
    let best = null,
      bd = 90 * 90;
    const look = (b) => {
      if (!b || !b.dead) return;
      const d2 = (b.x - x) ** 2 + (b.y - y) ** 2;
      if (d2 <= bd) {
        bd = d2;
        best = b;
      }
    };
    for (const b of G.eb || []) look(b);
    for (const b of spent) look(b);
    return best;
  }
  function controllerOf(b) {
    for (const k of Object.keys(b)) {
      if (k === 'def') continue;
      const v = b[k];
      if (!v || typeof v !== 'object' || Array.isArray(v)) continue;
      if ('st' in v || 'act' in v || 'mode' in v || 'lastZ' in v) return v;
    }
    return null;
  }
  function bossAttack(b, ship) {
    const c = controllerOf(b);
    if (!c) return null;
    if (c.lastZ) return T.word(c.lastZ) || String(c.lastZ);
    const hz = Array.isArray(c.hz) ? c.hz : c.hz && typeof c.hz === 'object' ? Object.values(c.hz) : [];
    let best = null,
      bd = 260;
    for (const h of hz) {
      if (!h || h.dead || h.done) continue;
      const tok = h.kind || h.type || h.id;
      const active = /^(slam|column|band|tide)$/.test(String(tok)) && (h.on || h.active || h.live);
      const d = active ? 0 : Math.abs((h.x || 0) - ship.x) + 0.5 * Math.abs((h.y || 0) - ship.y);
      if (d <= bd) {
        bd = d;
        best = tok;
      }
    }
    if (best) return T.word(best) || String(best);
    for (const k of ['act', 'st', 'mode']) if (c[k]) return T.word(c[k]) || String(c[k]);
    return null;
  }
  function hint() {
    let h = KZ.hazHit || null;
    if (!h && KZ._htag) h = typeof KZ._htag === 'object' ? KZ._htag.why : KZ._htag;
    if (!h && KZ.crabWhy) h = KZ.crabWhy;
    return h ? T.word(h) : null;
  }
  function roundHazards() {
    const rd = G.rd;
    if (!rd || rd.finished || !Array.isArray(rd.hazards)) return null;
    const live = rd.hazards.filter((h) => h && !h.dead && !h.done);
    if (!live.length) return null;
    const last = live[live.length - 1];
    return {
      name: (rd.def && rd.def.name) || null,
      id: last.id || (last.def && last.def.id) || null,
    };
  }

  T.whoHit = function (src, ship) {
    const out = { kind: 'inconnu', n: null, a: null, bk: null, id: null };
    const b = G.boss && !G.boss.dead && !G.boss.entering ? G.boss : null;
    if (b) {
      out.kind = 'boss';
      out.n = bossName(b);
      out.id = b.id;
      out.a = hint() || bossAttack(b, ship);
      if (!src) {
        const sb = nearestSpent(ship.x, ship.y);
        if (sb) {
          out.bk = sb.kind || null;
          if (sb._by && sb._by.m) Object.assign(out, { kind: 'tir', n: sb._by.n, a: null, id: sb._by.m });
          else out.kind = 'tir-boss';
        }
      }
      return out;
    }
    if (!src || src === 'beam') {
      if (!src) {
        const sb = nearestSpent(ship.x, ship.y);
        if (sb) {
          out.kind = 'tir';
          out.bk = sb.kind || null;
          if (sb._by && sb._by.m) Object.assign(out, { n: sb._by.n, id: sb._by.m });
          else out.a = G.rd && G.rd.def ? G.rd.def.name || null : null;
          return out;
        }
      }
      for (const e of G.enemies || []) {
        if (!e || e.dead) continue;
        const reach = (e.rad || 0) + 1.3 * (ship.r || 0) + 14;
        if ((e.x - ship.x) ** 2 + (e.y - ship.y) ** 2 < reach * reach)
          return Object.assign(out, { kind: 'contact', n: monName(e), id: e.type });
      }
      const hz = roundHazards();
      if (hz) return Object.assign(out, { kind: 'danger', n: hz.name || 'un danger du décor', id: hz.id });
      out.kind = src === 'beam' ? 'rayon' : 'tir';
      return out;
    }
    const s = SOURCES[src];
    if (s) {
      if (src === 'hazard') {
        const hz = roundHazards();
        if (hz) return Object.assign(out, { kind: 'danger', n: hz.name || 'un danger du décor', id: hz.id });
      }
      return Object.assign(out, { kind: s[0], n: s[1], bk: src === 'blast' ? 'mine' : null, a: src });
    }
    return out;
  };

  T.labelOf = function (h) {
    if (!h) return 'Un tir ennemi';
    switch (h.kind) {
      case 'tir-boss':
        return 'Tir de ' + (h.n || 'boss');
      case 'boss':
        return (h.n || 'Boss') + (h.a ? ' — ' + h.a : '');
      case 'tir':
        return h.n ? 'Tir de ' + h.n : 'Un tir ennemi';
      case 'contact':
        return 'Contact : ' + (h.n || 'un monstre');
      case 'danger':
        return h.n && h.n !== 'un danger du décor' ? 'Danger : ' + h.n : 'Un danger du décor';
      case 'rayon':
        return 'Un rayon ennemi';
      case 'feu':
        return 'Les flammes';
      case 'acide':
        return "L'acide";
      case 'explosion':
        return h.bk === 'mine' || h.a === 'blast' ? 'Une mine' : 'Une explosion';
      default:
        return 'Un tir ennemi';
    }
  };

  // ---------------------------------------------------------------- the ring
  T.record = function (h) {
    T.hits.push(h);
    if (T.hits.length > RING) T.hits.splice(0, T.hits.length - RING);
    if (T.cur && !h.abs) T.cur.taken += h.dmg || 0;
    return h;
  };

  T.analyse = function () {
    const dealt = T.hits.filter((h) => !h.abs && h.dmg > 0);
    if (!dealt.length) return null;
    const blow = dealt[dealt.length - 1];
    const win = dealt.filter((h) => h.seq === blow.seq && h.rt <= blow.rt && blow.rt - h.rt <= 6);
    const groups = new Map();
    let total = 0;
    for (const h of win) {
      const label = T.labelOf(h);
      const g = groups.get(label) || { label, dmg: 0, n: 0, h };
      g.dmg += h.dmg;
      g.n++;
      groups.set(label, g);
      total += h.dmg;
    }
    let top = null;
    for (const g of groups.values()) if (!top || g.dmg > top.dmg) top = g;
    const part = (kinds) => {
      const d = win.filter((h) => kinds.includes(h.kind)).reduce((s, h) => s + h.dmg, 0);
      return total > 0 ? r2(d / total) : 0;
    };
    let burst = false;
    for (let i = 0; i + 2 < win.length; i++) if (win[i + 2].rt - win[i].rt <= 2.5) burst = true;
    const L = G.load || {};
    const live = G.boss && !G.boss.dead ? G.boss : null;
    const desc = (h) => ({ label: T.labelOf(h), kind: h.kind, name: h.n, attack: h.a, id: h.id, bk: h.bk });
    return {
      cause: Object.assign(desc(top.h), {
        label: top.label,
        dmg: r1(top.dmg),
        pct: total > 0 ? Math.round((top.dmg / total) * 100) : 0,
      }),
      blow: Object.assign(desc(blow), { dmg: r1(blow.dmg), ph: blow.ph, dash: !!blow.dash }),
      n: win.length,
      total: r1(total),
      rt: blow.rt,
      boss: live ? live.id : blow.kind === 'boss' || blow.kind === 'tir-boss' ? blow.id : null,
      ph: live ? live.phase || null : blow.ph,
      w: blow.w,
      r: blow.r,
      feats: {
        bullets: part(['tir', 'tir-boss', 'rayon']),
        contact: part(['contact']),
        dashReady: win.filter((h) => h.dash).length,
        hits: win.length,
        hs: (G.p && G.p.hsMax) || 0,
        plate: !!L.shield,
        noRocket: !L.rocket || L.rocket === 'none',
        lowFirst: win.length ? win[0].pc < 45 : false,
        burst,
      },
      hist: dealt.slice(-6).map((h) => ({ rt: h.rt, dmg: r1(h.dmg), pc: h.pc, label: T.labelOf(h) })),
    };
  };

  // ---------------------------------------------------------------- wrappers
  KZ.wrap(
    'updateBullets',
    'telemetry',
    (prev) =>
      function (...a) {
        try {
          T.stamp();
        } catch (e) {
          /* ignored */
        }
        const r = prev.apply(this, a);
        try {
          // shots spent this step, kept for the next hit's look-up
          spent = (G.eb || []).filter((b) => b && b.dead).slice(-24);
        } catch (e) {
          spent = [];
        }
        return r;
      },
    'load',
  );

  const dashReady = (s) => {
    try {
      if (fn(KZ.dashReady)) return !!KZ.dashReady(s);
      return !!(s && s.dashCD !== undefined && !(s.dashCD > 0));
    } catch (e) {
      return false;
    }
  };
  KZ.wrap(
    'hurtPlayer',
    'telemetry',
    (prev) =>
      function (dmg, src, ship, ...a) {
        const p = G.p,
          s = ship || p;
        if (!p || p.dead || !s || s.dead || s.inv > 0 || G.godmode || G.state !== 'play')
          return prev.call(this, dmg, src, ship, ...a);
        const hits0 = (G.stats && G.stats.hits) || 0,
          hs0 = s.hs || 0,
          plate0 = !!s.shieldOn,
          hp0 = p.hp,
          ready = dashReady(s);
        const r = prev.call(this, dmg, src, ship, ...a);
        try {
          const real = ((G.stats && G.stats.hits) || 0) > hits0;
          const abs = !real && ((s.hs || 0) < hs0 || (plate0 && !s.shieldOn));
          if (real || abs) {
            const who = T.whoHit(src, s);
            T.record({
              rt: r2(G.roundClock),
              ck: r2(G.clock),
              seq: T.seq,
              dmg: real ? r1(Math.max(0, hp0 - Math.max(0, p.hp))) : 0,
              hp: r1(Math.max(0, p.hp)),
              pc: p.maxHp ? Math.round((100 * Math.max(0, p.hp)) / p.maxHp) : 0,
              abs: !real,
              kind: who.kind,
              n: who.n,
              a: who.a,
              bk: who.bk,
              id: who.id,
              ph: G.boss ? G.boss.phase || null : null,
              dash: ready,
              hs: s.hs || 0,
              w: G.planetIdx || 0,
              r: G.round || 0,
            });
            if (p.dead) T.last = T.analyse();
          }
        } catch (e) {
          /* telemetry never stops the game */
        }
        return r;
      },
    'load',
  );
})();
