// bilan, part 1 of 2: what the end-of-run report says — its data (contract, place, figures,
// the death analysis, the build, the reputation of the run, the record), the tips chosen from
// the cause and the build, the run's rank and the record kept in the permanent profile.
//
// Publishes: KZ.bilan { active, t, kind, data, token, blocks, ready, msg, msgT, lastBossFrac,
//   prevBest, prevBeat, TIPS, GENERIC, tip(ctx), rank(hits, rounds), roundsPlayed(win),
//   compute(kind), record(data), shows(), addBlock(id, drawFn, order), reset() }.
// Wraps nothing (the screen part does).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const P = KZ.params;
  const param = (k) => (P && fn(P.get) ? P.get(k) : null);
  const fmt = (n) => (fn(KZ.fmt) ? KZ.fmt(n) : String(n));
  const rpp = () => KZ.ROUNDS_PER_PLANET || 5;

  const B = (KZ.bilan = {
    active: false,
    t: 0,
    kind: null,
    data: null,
    token: null,
    blocks: [],
    ready: { win: false },
    msg: '',
    msgT: 0,
    lastBossFrac: null,
    prevBest: null,
    prevBeat: null,
    prevRun: null,
  });

  // ---------------------------------------------------------------- tips
  const GENERIC = { id: 'generic', text: "Respire et recommence : tu en sais déjà plus qu'il y a une minute." };
  B.GENERIC = GENERIC;
  const gun = (id) => (Array.isArray(KZ.WEAPONS) ? KZ.WEAPONS.find((w) => w && w.id === id) : null);
  B.TIPS = [
    {
      id: 'presque',
      when: (x) =>
        x.bossFrac !== null && x.bossFrac !== undefined && x.bossFrac < 0.15
          ? `Il lui restait ${Math.max(1, Math.round(x.bossFrac * 100))} % de PV : tu y étais presque. Tu connais déjà ses attaques, recommence tout de suite.`
          : null,
    },
    {
      id: 'sage',
      when: (x) => {
        const id = x.an && x.an.boss;
        const M = KZ.mentor;
        if (!id || !M || !fn(M.bossTips)) return null;
        const l = M.bossTips(id);
        return Array.isArray(l) && l[0] ? 'Le Vieux Sage : « ' + l[0] + ' »' : null;
      },
    },
    {
      id: 'argent',
      when: (x) =>
        x.money >= 1200
          ? `Tu mourais avec ${fmt(Math.round(x.money))} $ en poche : la boutique répare la coque et vend des protections. Dépense avant la manche suivante.`
          : null,
    },
    {
      id: 'coque',
      when: (x) =>
        x.rec && Number.isFinite(Number(x.rec.hp0)) && x.rec.hp0 < 55
          ? `Tu es entré dans la manche à ${Math.round(x.rec.hp0)} % de coque : répare entre les manches (boutique, bouton RÉPARER).`
          : null,
    },
    {
      id: 'dash',
      when: (x) =>
        x.f && x.f.dashReady >= Math.max(1, Math.ceil(x.f.hits / 2)) && x.f.bullets >= 0.5
          ? "Le dash t'aurait sauvé : MAJ (ou le bouton DASH). Il te rend intouchable 0,2 s : traverse le tir au dernier moment."
          : null,
    },
    {
      id: 'contact',
      when: (x) =>
        x.kind === 'contact'
          ? "Les monstres au contact font mal : abats-les de loin, ou dash à travers eux. Ne reste pas collé au bord de l'écran."
          : null,
    },
    {
      id: 'coince',
      when: (x) =>
        x.f && x.f.burst
          ? `${x.f.hits} coups en quelques secondes : tu t'es laissé coincer. Garde de la place pour reculer, et bouge en tirant.`
          : null,
    },
    {
      id: 'bouclier',
      when: (x) =>
        x.f && !x.f.hs && !x.f.plate && x.f.hits >= 2
          ? 'Aucune protection : un Condensateur de coque ou un blindage ablatif (boutique, équipement) encaisse un coup à ta place, puis se recharge.'
          : null,
    },
    {
      id: 'danger',
      when: (x) =>
        x.kind === 'danger'
          ? 'Les dangers du décor sont annoncés en rouge avant de frapper : regarde le sol et le ciel, pas seulement les monstres.'
          : null,
    },
    {
      id: 'feu',
      when: (x) =>
        x.kind === 'feu' || x.kind === 'acide'
          ? 'Flammes et acide restent au sol : sors de la zone au lieu de continuer à tirer dedans.'
          : null,
    },
    {
      id: 'mine',
      when: (x) =>
        x.kind === 'explosion'
          ? "Mines et explosifs se détruisent de loin : tire dessus avant qu'ils ne t'atteignent."
          : null,
    },
    {
      id: 'missile',
      when: (x) =>
        x.an && x.an.cause && x.an.cause.bk === 'missile'
          ? 'Un missile te suivait : fais un dash au dernier moment, il passera à travers toi.'
          : null,
    },
    {
      id: 'roquette',
      when: (x) =>
        (!x.load.rocket || x.load.rocket === 'none') && x.w >= 1
          ? "Pas de roquette : la moins chère (boutique, onglet ROQUETTES) nettoie une vague d'un seul tir. Touche R ou clic droit."
          : null,
    },
    {
      id: 'petoire',
      when: (x) =>
        x.load.weapon === 'petoire' && x.w >= 1
          ? `Tu voles encore avec la ${(gun('petoire') || { name: 'Carabine K-1' }).name} au monde ${x.w + 1} : une arme plus lourde (boutique, onglet ARMES) double ta puissance de feu.`
          : null,
    },
    {
      id: 'epave',
      when: (x) =>
        x.load.hull === 'epave' && x.w >= 1
          ? `Tu voles encore dans l'Épave au monde ${x.w + 1} : une coque plus solide (boutique, onglet COQUE) change tout.`
          : null,
    },
    {
      id: 'sansdash',
      when: (x) =>
        x.rec && !(x.rec.dash > 0) && (x.f ? x.f.hits : 0) >= 2
          ? "Aucun dash dans cette manche : MAJ pour esquiver, c'est gratuit et il se recharge en 1 seconde."
          : null,
    },
    {
      id: 'unseul',
      when: (x) =>
        x.an && x.an.n === 1
          ? "Un seul coup t'a achevé : la coque était déjà presque à plat. Répare avant d'entrer dans la manche."
          : null,
    },
    {
      id: 'phase',
      when: (x) =>
        x.an && x.an.boss && (Number(x.an.ph) || 0) >= 2
          ? 'Phase finale : le boss accélère. Garde ton dash pour ses attaques les plus rapides.'
          : null,
    },
    {
      id: 'mouvement',
      when: () =>
        "Reste toujours en mouvement : un vaisseau qui bouge est difficile à toucher. Vise en glissant, ne t'arrête pas pour tirer.",
    },
  ];
  // The first rule that yields a text; a rule that throws is skipped.
  B.tip = function (x) {
    x = x || {};
    x.load = x.load || {};
    for (const r of B.TIPS) {
      try {
        const s = r.when(x);
        if (s) return { id: r.id, text: s };
      } catch (e) {
        /* next rule */
      }
    }
    return Object.assign({}, GENERIC);
  };

  // ---------------------------------------------------------------- rank
  // Hits per round played: the rounds the run's worlds really hold (chapter 1 plays 4).
  B.roundsPlayed = function () {
    const UI = KZ.ui || {};
    const w1 = G.planetIdx || 0;
    const w0 = G.jump && Number.isInteger(G.jump.from) ? Math.min(G.jump.from, w1) : 0;
    let n = 0;
    for (let w = w0; w <= w1; w++) n += fn(UI.roundsOf) ? UI.roundsOf(w).length : rpp();
    return Math.max(1, n);
  };
  B.rank = function (hits, rounds) {
    const h = (Number(hits) || 0) / Math.max(1, Number(rounds) || 1);
    return h <= 0.5 ? 'S' : h <= 1.5 ? 'A' : h <= 3 ? 'B' : 'C';
  };

  // ---------------------------------------------------------------- record
  const PR = () => KZ.profile;
  const recordable = () => !!G.runId && !G.jump && !G.noSave;
  const realProfile = () => {
    const p = PR();
    return !!(p && (fn(p.live) ? p.live() : true));
  };
  const stageLabel = (st) => {
    const ps = Array.isArray(KZ.PLANETS) ? KZ.PLANETS : [];
    const pi = Math.min(Math.floor(st / rpp()), Math.max(0, ps.length - 1));
    return (ps[pi] ? ps[pi].name : 'KESSA') + ' ' + ((st % rpp()) + 1) + '/' + rpp();
  };
  B.stageLabel = stageLabel;
  // The record as it stood when this run first reported, and whether the run beats it. The
  // same run reporting again (a boss retry, then a death) keeps its first verdict.
  B.record = function (d) {
    if (!recordable() || !PR()) return null;
    if (B.prevRun === G.runId) return { prev: B.prevBest, beat: B.prevBeat, cur: d.cur };
    const raw = PR().get('bestRun');
    const prev = raw && typeof raw === 'object' && Number.isFinite(Number(raw.score)) ? Object.assign({}, raw) : null;
    const cur = { id: G.runId, stage: d.stage, bounty: Math.round(d.bounty), score: d.score, win: !!d.win };
    const beat = !prev || cur.score > prev.score || (cur.win && !prev.win);
    B.prevRun = G.runId;
    B.prevBest = prev;
    B.prevBeat = beat;
    // Automated runs never write a player's profile.
    if (beat && realProfile()) PR().set('bestRun', cur);
    return { prev, beat, cur };
  };

  // ---------------------------------------------------------------- data
  const guest = () => !!G.netGuest || !!(KZ.net && KZ.net.role === 'guest');
  const inMode = () => !!(KZ.modes && KZ.modes.active);
  // The report replaces the usual end screens only in real, solo-or-host, non-mode play.
  B.shows = function () {
    if (guest() || inMode()) return false;
    if (G.bot && G.bot.active && !KZ.asPlayer && param('bilan') !== '1') return false;
    return true;
  };

  function build() {
    const L = G.load || {};
    const hull = KZ.HULLS ? (Array.isArray(KZ.HULLS) ? KZ.HULLS.find((h) => h.id === L.hull) : KZ.HULLS[L.hull]) : null;
    return {
      gun: (gun(L.weapon) || { name: L.weapon || '' }).name,
      gun2: L.w2 ? (gun(L.w2) || { name: L.w2 }).name : null,
      hull: hull ? hull.name : L.hull || '',
      relics: Array.isArray(L.relics) ? L.relics.slice() : [],
      ship: L.ship || null,
      rocket: L.rocket || 'none',
    };
  }
  function reputation(win) {
    const RT = KZ.route;
    if (!RT || !fn(RT.runInfo) || (fn(RT.earnOk) && !RT.earnOk())) return null;
    if (fn(RT.finish)) RT.finish(win);
    const info = RT.runInfo();
    if (!info) return null;
    const parts = Object.values(info.parts || {}).filter((p) => p && p.n > 0);
    const rep1 = info.rep1 !== undefined ? info.rep1 : (info.rep0 || 0) + (info.total || 0);
    return {
      total: info.total || 0,
      parts,
      rep0: info.rep0 || 0,
      rep1,
      lvl0: info.lvl0 || 0,
      lvl1: info.lvl1 !== undefined ? info.lvl1 : fn(RT.level) ? RT.level(rep1) : info.lvl0 || 0,
      first: info.first || [],
      jump: !!info.jump,
    };
  }
  B.compute = function (kind) {
    const win = kind === 'win';
    const T = KZ.telemetry;
    const S = KZ.scores;
    const rs = fn(KZ.recapStats) ? KZ.recapStats() : null;
    const pl = G.planet || { name: '' };
    const worlds = Array.isArray(KZ.PLANETS) ? KZ.PLANETS.length : 8;
    const bounty = (Number(G.bounty) || 0) + (win ? 0 : Number(G.roundCash) || 0);
    const d = {
      kind,
      win,
      contract: win ? worlds : (G.planetIdx || 0) + 1,
      world: pl.name,
      round: (G.round || 0) + 1,
      time: rs ? rs.play : G.roundClock || 0,
      kills: (G.stats && G.stats.kills) || 0,
      hits: (G.stats && G.stats.hits) || 0,
      bounty,
      combo: rs ? rs.combo || 0 : 0,
      score: S && fn(S.score) ? S.score(bounty) : Math.round(bounty),
      stage: S && fn(S.stage) ? S.stage() : (G.planetIdx || 0) * rpp() + (G.round || 0),
      diff: (G.diff && G.diff.name) || String(G.diffKey || 'normal').toUpperCase(),
      asc: Math.max(0, Number(G.load && G.load.asc) || 0),
      jump: !!G.jump,
      mut: Array.isArray(G.load && G.load.mut) ? G.load.mut.slice() : [],
      build: build(),
      rounds: B.roundsPlayed(),
    };
    d.grade = B.rank(d.hits, d.rounds);
    d.rep = reputation(win);
    if (!win) {
      const an = T ? T.last || (fn(T.analyse) ? T.analyse() : null) : null;
      d.an = an;
      d.cause = an ? an.cause : null;
      d.blow = an ? an.blow : null;
      const recs = T ? T.rounds().filter((r) => r.run === G.runId) : [];
      d.rec = recs.length ? recs[recs.length - 1] : null;
      const live = G.boss && !G.boss.dead ? G.boss.hp / (G.boss.maxHp || 1) : null;
      const bossFrac = live !== null ? live : an && an.boss ? B.lastBossFrac : null;
      d.tip = B.tip({
        an,
        load: G.load || {},
        w: G.planetIdx || 0,
        rec: d.rec,
        f: an ? an.feats : null,
        kind: an && an.cause ? an.cause.kind : null,
        bossFrac,
        money: Number(G.money) || 0,
      });
    }
    d.rival = B.record({ stage: d.stage, bounty: d.bounty, score: d.score, win });
    return d;
  };
  // The data when computing fails: the contract number, no reputation, an empty tip.
  B.minimal = (kind) => ({
    kind,
    win: kind === 'win',
    contract: (G.planetIdx || 0) + 1,
    world: (G.planet && G.planet.name) || '',
    round: (G.round || 0) + 1,
    time: 0,
    kills: 0,
    hits: 0,
    bounty: 0,
    combo: 0,
    score: 0,
    stage: 0,
    diff: '',
    asc: 0,
    rep: null,
    rival: null,
    tip: { id: 'none', text: '' },
    build: {},
    grade: 'C',
  });

  B.addBlock = function (id, drawFn, order = 50) {
    if (!fn(drawFn)) return;
    B.blocks = B.blocks.filter((b) => b.id !== id);
    B.blocks.push({ id, draw: drawFn, order: Number(order) || 50 });
    B.blocks.sort((a, b) => a.order - b.order);
  };
  B.reset = function () {
    Object.assign(B, { active: false, t: 0, kind: null, data: null, token: null, msg: '', msgT: 0 });
    B.ready.win = false;
    B.stamped = false;
  };
})();
