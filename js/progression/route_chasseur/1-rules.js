// route_chasseur, part 1 of 2: the hunter's road — reputation (REP) earned by every run, the
// 40 rewards and the endless prestige levels above them, the worn title and frame, the
// relics the road keeps locked, the campaign's mutators (their score multiplier and their
// effect on the difficulty and the ship), the run record, and the level-up toasts' queue.
// Reputation is counted in game events only: rounds cleared, bosses beaten, the run's end.
//
// Publishes: KZ.route (LEVELS, PRESTIGE, TITLES, FRAMES, KIND_COL, cost, cum, level, entry,
// progress, rewardsAt, has, mutUnlocked, titles, frames, title, frame, lockedRelics,
// relicLocked, kindName, earnOk, earn, firstKill, runInfo, finish, add, grant, reset, state,
// mutName, mutMul, mutApplyDiff, mutCtx, mutPick, applyStart, toasts, watch). Wraps (load):
// roundComplete (before the round moves on), applyLoadout (the ship mutators), ui.update (the
// run watcher).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  const RT = (KZ.route = KZ.route || {});

  // ---------------------------------------------------------------- the track
  const ROWS = [
    ['paint', 'pourpre', 'Peinture Pourpre', "Une coque violet sombre, comme le cuir d'un vieux registre."],
    ['mut', 'essaim', 'Mutateur : Essaim', '+35 % de monstres. Score ×1,25.'],
    ['title', 'chasseur', 'Titre : Chasseur', 'Ton nom de plaque porte désormais un titre.'],
    ['trail', 'braise', 'Traînée Braise', 'Un sillage rouge sang, qui crache des braises.'],
    [
      'relic',
      'ruee',
      "Relique : Ruée vers l'or",
      'Entre dans le pool des reliques : ramasser une pièce donne +15 % de dégâts 3 s.',
    ],
    ['paint', 'cobalt', 'Peinture Cobalt', 'Un bleu de four, profond et froid.'],
    ['mut', 'fortune', "Mutateur : Pluie d'or", 'Primes +50 %, monstres +20 % de PV.'],
    ['relic', 'mauvaisoeil', 'Relique : Mauvais œil', 'Les élites abattues rapportent +60 % de prime.'],
    ['paint', 'ivoire', 'Peinture Ivoire', 'Os poli, liseré de rouille.'],
    ['frame', 'bronze', 'Plaque de bronze', 'Un cadre de bronze martelé autour de ta plaque.'],
    ['mut', 'blindes', 'Mutateur : Monstres blindés', 'Monstres +35 % de PV, primes +25 %. Score ×1,2.'],
    ['trail', 'givre', 'Traînée Givre', 'Une queue de cristaux de glace.'],
    ['relic', 'pari', 'Relique : Pari', "Un monstre sur 5 d'affilée rapporte ×2. Un coup reçu remet le compteur à 0."],
    ['paint', 'emeraude', 'Peinture Émeraude', "Un vert de bouteille, presque noir à l'ombre."],
    ['mut', 'rafale', 'Mutateur : Tirs rapides', 'Les tirs ennemis vont 20 % plus vite. Score ×1,25.'],
    ['title', 'fauche', 'Titre : Fauche-Prime', 'Celui qui passe après les autres, et ramasse.'],
    [
      'relic',
      'reserve',
      "Relique : Réserve d'urgence",
      'Une fois par manche, un coup fatal te laisse à 15 % de coque.',
    ],
    ['paint', 'cuivre', 'Peinture Cuivre', 'Le métal des vieilles chaudières.'],
    ['mut', 'cogneurs', 'Mutateur : Cogneurs', 'Les monstres frappent 30 % plus fort. Score ×1,25.'],
    ['frame', 'argent', "Plaque d'argent", "Un cadre d'argent terni, gravé de tes contrats."],
    ['relic', 'rancune', 'Relique : Rancune', "Chaque coup reçu te donne +8 % de dégâts jusqu'à la fin de la manche."],
    ['paint', 'soufre', 'Peinture Soufre', 'Un jaune acide, taché de cendre.'],
    ['mut', 'elite', 'Mutateur : Élites', "Beaucoup plus de monstres d'élite. Score ×1,2."],
    ['trail', 'spectre', 'Traînée Spectre', "Un sillage pâle qui s'efface comme un souvenir."],
    ['relic', 'miroir', 'Relique : Éclat de miroir', 'Après un dash, tes 3 prochains tirs font ×2 de dégâts.'],
    ['paint', 'rose', 'Peinture Rose bonbon', "Parce qu'on a le droit."],
    ['mut', 'canon', 'Mutateur : Canon de verre', 'Tes tirs +30 %, mais tu encaisses +30 %. Score ×1,1.'],
    ['title', 'veneur', "Titre : Veneur d'étoiles", "Un titre que le livre n'avait pas prévu."],
    ['relic', 'poudre', 'Relique : Poudre noire', 'Un monstre abattu explose et blesse ses voisins.'],
    ['paint', 'nuit', 'Peinture Nuit', 'Un noir bleuté. Les tirs ennemis y brillent mieux.'],
    ['mut', 'verre', 'Mutateur : Coque de verre', 'Ta coque a 40 % de PV en moins. Score ×1,35.'],
    [
      'relic',
      'couronne',
      'Relique : Couronne du Vieux Sage',
      '+1 petit bouclier de coque, rechargé à chaque manche, et +10 % de PV max.',
    ],
    ['paint', 'rayures', 'Peinture Chantier', 'Des chevrons jaune et noir : danger permanent.'],
    ['mut', 'bride', 'Mutateur : Réacteur bridé', 'Ton vaisseau va 20 % moins vite. Score ×1,25.'],
    ['relic', 'coeur', 'Relique : Cœur de la Reine', 'Tes roquettes te soignent et se rechargent plus vite.'],
    ['paint', 'damier', 'Peinture Damier', "Noir et blanc, comme une ligne d'arrivée."],
    ['mut', 'mecene', 'Mutateur : Mécène', '600 $ de départ. Score ×0,85.'],
    ['relic', 'fusil', 'Relique : Fusil porte-bonheur', '+10 % de tout : dégâts, cadence, vitesse, PV max et primes.'],
    ['relic', 'dragon', 'Relique : Souffle du Dragon', 'Tes tirs brûlent et les monstres abattus explosent.'],
    [
      'relic',
      'colosse',
      "Relique : Œil de l'Immense",
      '+35 % de dégâts sur les boss et les élites, +8 % de critiques.',
    ],
  ];
  RT.LEVELS = Object.freeze(ROWS.map(([kind, id, name, desc], i) => Object.freeze({ n: i + 1, kind, id, name, desc })));
  RT.TOP = 40;
  RT.PRESTIGE_STEP = 400;
  RT.PRESTIGE = Object.freeze(['Légende', 'Légende II', 'Légende III', 'Légende IV', 'Légende V']);
  const ofKind = (kind) => RT.LEVELS.filter((e) => e.kind === kind);
  // A title reward's name is « Titre : <the worn title> ».
  RT.TITLES = Object.freeze(Object.fromEntries(ofKind('title').map((e) => [e.id, e.name.replace(/^Titre : /, '')])));
  RT.FRAMES = Object.freeze({
    rouille: Object.freeze({ dark: '#070a10', light: '#3d4f6b', name: 'Plaque rouillée' }),
    bronze: Object.freeze({ dark: '#3a1c08', light: '#d08a3a', name: 'Plaque de bronze' }),
    argent: Object.freeze({ dark: '#22262c', light: '#cfd6de', name: "Plaque d'argent" }),
    or: Object.freeze({ dark: '#3a2a06', light: '#ffd24a', name: "Plaque d'or" }),
  });
  // Each kind of reward: its colour and its word.
  const KINDS = {
    paint: ['#c58bff', 'PEINTURE'],
    trail: ['#ff8a5a', 'TRAÎNÉE'],
    relic: ['#ffb12e', 'RELIQUE'],
    mut: ['#ff6b4a', 'MUTATEUR'],
    title: ['#9fe8ff', 'TITRE'],
    frame: ['#e8c88e', 'PLAQUE'],
    prestige: ['#ffe14a', 'PRESTIGE'],
  };
  RT.KIND_COL = Object.freeze(Object.fromEntries(Object.entries(KINDS).map(([k, [col]]) => [k, col])));
  RT.kindName = (k) => (KINDS[k] ? KINDS[k][1] : '');
  // A mutator is a side modes' modifier (KZ.MODS, loaded before): its score multiplier is that one's.
  RT.MUT_MUL = Object.freeze(Object.fromEntries(ofKind('mut').map((e) => [e.id, KZ.MODS[e.id].mul])));

  // ---------------------------------------------------------------- levels
  RT.cost = (n) => (n === 1 ? 45 : n >= 2 ? 60 + 25 * n : 0);
  const CUM = [0];
  for (let n = 1; n <= RT.TOP; n++) CUM[n] = CUM[n - 1] + RT.cost(n);
  RT.cum = (n) => (n <= 0 ? 0 : n <= RT.TOP ? CUM[n] : CUM[RT.TOP] + RT.PRESTIGE_STEP * (n - RT.TOP));
  RT.level = function (rep) {
    rep = Math.max(0, num(rep));
    if (rep >= CUM[RT.TOP]) return RT.TOP + Math.floor((rep - CUM[RT.TOP]) / RT.PRESTIGE_STEP);
    let n = 0;
    while (n < RT.TOP && rep >= CUM[n + 1]) n++;
    return n;
  };
  const prestigeTitle = (k) => RT.PRESTIGE[Math.min(RT.PRESTIGE.length, Math.max(1, k)) - 1];
  RT.entry = function (n) {
    if (n >= 1 && n <= RT.TOP) return RT.LEVELS[n - 1];
    if (n > RT.TOP) {
      const k = n - RT.TOP;
      return {
        n,
        kind: 'prestige',
        id: 'p' + k,
        name: `Prestige ${k} : Chasseur de ${prestigeTitle(k)}`,
        desc: "Un niveau de prestige tous les 400 points. Ton titre s'allonge.",
      };
    }
    return null;
  };
  RT.rewardsAt = (n) => {
    const e = RT.entry(n);
    return e ? [e] : [];
  };
  RT.progress = function (rep) {
    rep = Math.max(0, num(rep));
    const lvl = RT.level(rep);
    const base = RT.cum(lvl),
      next = RT.cum(lvl + 1);
    const into = rep - base,
      need = next - base;
    return {
      rep,
      lvl,
      into,
      need,
      left: Math.ceil(next - rep),
      frac: need > 0 ? Math.max(0, Math.min(1, into / need)) : 1,
      next: RT.entry(lvl + 1),
    };
  };

  // ---------------------------------------------------------------- the profile's fields
  const prof = () => (KZ.profile && KZ.profile.data ? KZ.profile : null);
  const pget = (k) => {
    const P = prof();
    return P ? P.get(k) : undefined;
  };
  const pset = (k, v) => {
    const P = prof();
    if (P) P.set(k, v);
  };
  const list = (k) => {
    const v = pget(k);
    return Array.isArray(v) ? v : [];
  };
  const rep = () => {
    const v = num(pget('rep'));
    return v > 0 ? v : 0;
  };
  const lvlNow = () => RT.level(rep());
  const levelOf = (kind, id) => {
    const e = RT.LEVELS.find((x) => x.kind === kind && x.id === id);
    return e ? e.n : 0;
  };
  RT.has = function (kind, id) {
    if (!KINDS[kind] || kind === 'prestige') return false;
    const n = levelOf(kind, id);
    return n > 0 && lvlNow() >= n;
  };
  RT.mutUnlocked = () =>
    ofKind('mut')
      .filter((e) => lvlNow() >= e.n)
      .map((e) => e.id);
  RT.titles = function () {
    const out = Object.keys(RT.TITLES).filter((id) => RT.has('title', id));
    if (lvlNow() > RT.TOP) out.push('legende');
    return out;
  };
  RT.frames = function () {
    const out = ['rouille'].concat(
      ofKind('frame')
        .filter((e) => lvlNow() >= e.n)
        .map((e) => e.id),
    );
    if (lvlNow() > RT.TOP) out.push('or');
    return out;
  };
  RT.titleText = (id) => (id === 'legende' ? 'Chasseur de ' + prestigeTitle(lvlNow() - RT.TOP) : RT.TITLES[id] || '');
  RT.title = function () {
    const id = pget('routeTitle');
    return typeof id === 'string' && RT.titles().includes(id) ? RT.titleText(id) : '';
  };
  RT.frame = function () {
    const id = pget('routeFrame');
    return typeof id === 'string' && RT.frames().includes(id) ? id : 'rouille';
  };
  RT.lockedRelics = Object.freeze(ofKind('relic').map((e) => e.id));
  RT.relicLocked = function (id) {
    if (!RT.lockedRelics.includes(id)) return false;
    migrate();
    if (pget('relicsAll')) return false;
    return lvlNow() < levelOf('relic', id);
  };

  // ---------------------------------------------------------------- migration
  function migrate() {
    const P = prof();
    if (!P || P.get('routeV')) return;
    P.set('routeV', 1);
    if (num(P.get('bestWorld')) >= 3 || num(P.get('wins')) > 0) P.set('relicsAll', true);
    for (const id of Array.isArray(P.get('bosses')) ? P.get('bosses') : [])
      if (typeof id === 'string') P.add('repFirst', id);
  }
  RT.migrate = migrate;

  // ---------------------------------------------------------------- who earns
  const param = (k) => (KZ.params && fn(KZ.params.get) ? KZ.params.get(k) : null);
  const sideMode = () => !!(KZ.modes && KZ.modes.cur && !KZ.modes.cur.done);
  RT.earnOk = function () {
    if (!prof() || G.netGuest || sideMode() || !G.runId) return false;
    if (param('tel') === '1') return true;
    if (G.bot && G.bot.active) return false;
    if (G.state === 'lab' || (fn(KZ.realPlay) && !KZ.realPlay())) return false;
    if (G.load && G.load.direct) return false;
    return true;
  };

  // ---------------------------------------------------------------- the run record
  let run = null;
  function runRec() {
    const id = G.runId;
    if (!id) return null;
    if (!run || run.id !== id) {
      run = {
        id,
        parts: {},
        total: 0,
        rounds: 0,
        rep0: rep(),
        lvl0: lvlNow(),
        fin: false,
        win: false,
        first: [],
        jump: !!G.jump,
      };
    }
    return run;
  }
  RT.runInfo = () => runRec();

  // ---------------------------------------------------------------- toasts
  RT.toasts = [];
  let fanfareAt = -9;
  let muteToasts = false;
  function earn(key, label, n) {
    const R0 = runRec();
    if (!prof() || !R0) return 0;
    n = Math.round(num(n) * (G.jump ? 0.5 : 1));
    if (n <= 0) return 0;
    const part = R0.parts[key] || (R0.parts[key] = { key, label: String(label || key), n: 0, c: 0 });
    part.n += n;
    part.c++;
    R0.total += n;
    const before = lvlNow();
    pset('rep', rep() + n);
    try {
      const log = list('repLog').concat({ t: Date.now(), n, k: key });
      pset('repLog', log.slice(-40));
    } catch (e) {
      /* the log is a courtesy */
    }
    const after = lvlNow();
    for (let l = before + 1; l <= after; l++) {
      const e = RT.entry(l);
      if (!muteToasts) RT.toasts.push({ level: l, entry: e, t: 0 });
      if (e && e.kind === 'title' && !pget('routeTitle')) pset('routeTitle', e.id);
    }
    if (after > before && !muteToasts) {
      const now = G.clock || 0;
      if (now - fanfareAt >= 0.35 && KZ.audio && fn(KZ.audio.play)) KZ.audio.play('fanfare');
      fanfareAt = now;
    }
    return n;
  }
  RT.earn = (key, label, n) => (RT.earnOk() ? earn(key, label, n) : 0);
  RT.firstKill = function (id, label, n) {
    const P = prof();
    if (!P || !id || P.has('repFirst', id)) return 0;
    P.add('repFirst', id);
    const got = earn('first', label, n);
    const R0 = runRec();
    if (got > 0 && R0) R0.first.push(id);
    return got;
  };

  // ---------------------------------------------------------------- rounds cleared
  const today = () => {
    const d = new Date();
    return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
  };
  function roundKind() {
    const w = G.wave || {};
    const id = String(w.special || w.bossId || '');
    const last = (KZ.ROUNDS_PER_PLANET || 4) - 1;
    if (/immense/.test(id)) return 'immense';
    if (/collect/.test(id) || w.secret) return 'secret';
    if (G.round === last || w.boss) return 'boss';
    if (w.lt || w.lieutenant || w.mini) return 'lt';
    return 'wave';
  }
  RT.roundCleared = function () {
    if (!RT.earnOk()) return;
    migrate();
    const R0 = runRec();
    R0.rounds++;
    if (!pget('repStarted')) {
      pset('repStarted', 1);
      earn('first0', 'Premier contrat', 30);
    }
    const wi = G.planetIdx || 0;
    earn('rounds', 'Manches franchies', 10 * (1 + 0.2 * wi));
    const d = today();
    if (pget('repDay') !== d) {
      pset('repDay', d);
      earn('daily', 'Prime du jour', 50);
    }
    const pl = G.planet || {};
    const kind = roundKind();
    if (kind === 'immense') {
      earn('secret', 'Le Vieux Sage', 200);
      RT.firstKill('immense', 'Premier face-à-face', 100);
    } else if (kind === 'secret') {
      earn('secret', 'Le Collectionneur', 200);
      RT.firstKill('collector', 'Premier face-à-face', 100);
    } else if (kind === 'boss') {
      earn('boss', 'Boss de monde', 80);
      RT.firstKill(pl.boss || 'boss:' + (pl.id || wi), 'Premier boss', 150);
    } else if (kind === 'lt') {
      earn('lt', 'Lieutenant', 30);
      RT.firstKill('lt:' + (pl.mini || pl.id || wi), 'Premier lieutenant', 100);
    }
  };
  KZ.wrap(
    'roundComplete',
    'route_chasseur',
    (prev) =>
      function (...a) {
        if (G.state === 'play' && !(G.p && G.p.dead)) {
          try {
            RT.roundCleared();
          } catch (e) {
            console.warn('route: round', e);
          }
        }
        return prev.apply(this, a);
      },
    'load',
  );

  // ---------------------------------------------------------------- the run's end
  RT.finish = function (win) {
    const R0 = runRec();
    if (!R0 || R0.fin || !RT.earnOk()) return R0;
    R0.fin = true;
    R0.win = !!win;
    const p = win && !G.jump ? 1 : Math.max(0, Math.min(1, R0.rounds / 40));
    muteToasts = true;
    try {
      earn('surv', 'Survie', 50 * p);
    } finally {
      muteToasts = false;
    }
    R0.pct = p;
    R0.rep1 = rep();
    R0.lvl1 = lvlNow();
    return R0;
  };
  let lastState = null;
  RT.watch = function () {
    if (G.runId) runRec();
    const s = G.state;
    if (s !== lastState) {
      if (s === 'gameover') RT.finish(false);
      else if (s === 'victory') RT.finish(true);
      lastState = s;
    }
    if (RT.toasts.length && (G.state === 'gameover' || G.state === 'victory')) RT.toasts.length = 0;
  };
  KZ.wrap(
    'ui.update',
    'route_chasseur',
    (prev) =>
      function (dt, ...a) {
        const r = prev.call(this, dt, ...a);
        try {
          RT.watch();
          const t = RT.toasts[0];
          if (t) {
            t.t += dt;
            if (t.t >= 2.6) RT.toasts.shift();
          }
        } catch (e) {
          console.warn('route: watch', e);
        }
        return r;
      },
    'load',
  );

  // ---------------------------------------------------------------- developer entry points
  RT.add = (n, key = 'dev', label = 'Développeur') => earn(key, label, n);
  RT.grant = function (n) {
    const before = lvlNow();
    pset('rep', rep() + Math.max(0, Math.round(num(n))));
    for (let l = before + 1; l <= lvlNow(); l++) RT.toasts.push({ level: l, entry: RT.entry(l), t: 0 });
  };
  RT.reset = function () {
    for (const k of ['rep', 'repLog', 'repFirst', 'repDay', 'repStarted']) pset(k, undefined);
    run = null;
    RT.toasts.length = 0;
  };
  RT.state = () => ({ rep: rep(), lvl: lvlNow(), run: runRec(), toasts: RT.toasts.length });

  // ---------------------------------------------------------------- mutators
  const cleanIds = (ids) => (Array.isArray(ids) ? ids.filter((id) => typeof id === 'string' && RT.MUT_MUL[id]) : []);
  const loadMut = () => cleanIds(G.load && G.load.mut);
  RT.mutName = (id) => (KZ.MODS[id] && KZ.MODS[id].name) || id;
  RT.mutMul = function (ids) {
    let m = 1;
    for (const id of cleanIds(ids === undefined ? loadMut() : ids)) m *= RT.MUT_MUL[id];
    return Math.round(m * 10000) / 10000;
  };
  // The mutators act as the side modes' modifiers of the same names.
  RT.mutApplyDiff = (d, ids) => KZ.modsApply(d, cleanIds(ids === undefined ? loadMut() : ids));
  RT.mutCtx = (ids) => RT.mutApplyDiff({ dens: 1, hp: 1, cash: 1, bspd: 1, dmg: 1 }, ids);
  RT.mutPick = () => {
    const open = RT.mutUnlocked();
    return cleanIds(pget('lastMut')).filter((id) => open.includes(id));
  };
  RT.applyStart = function (L) {
    L = L || G.load;
    if (!L) return L;
    L.mut = RT.mutPick();
    if (L.mut.includes('mecene')) G.money = num(G.money) + 600;
    return L;
  };
  KZ.wrap(
    'applyLoadout',
    'route_chasseur',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        const p = G.p;
        const ids = loadMut();
        if (!p || !ids.length || sideMode()) return r;
        KZ.modsShip(p, RT.mutCtx(ids));
        return r;
      },
    'load',
  );
})();
