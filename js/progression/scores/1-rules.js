// scores, part 1 of 2: the player's nick, the score of a run and the local history of the best
// runs (this machine only: the online rankings need a shared database that the desktop app
// does not have, so their tabs stay in the state 'none').
//
// Publishes: KZ.scores { name, runs, top, topState, weekTop, weekState, tab, editing, uid,
//   MULT, MAX_RUNS, label(), cleanNick(s), setName(n), edit(), editNick(), stage(), score(),
//   banked(), update(done), push(entry), fetchTop(), fetchWeek(), open(), storage() },
//   KZ.weekKey(date).
// Wraps: saveGame (parse: every run save records the run first), newGame (parse: a new run
//   gets its id here), chapters.end (parse: the chapter's end card records a won run).
//
// Storage: "primara_runs" (the history, JSON) and "kz_name" (the nick). A stored history that
// is not a JSON list is copied aside under "primara_runs_unread" before anything may replace
// it; when that copy cannot be written the history stays in memory for the page and the
// stored text is left alone.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const RUNS_KEY = 'primara_runs';
  const NAME_KEY = 'kz_name';
  const MAX_RUNS = 40;
  const NICK_MAX = 14;
  const fn = (f) => typeof f === 'function';

  const MULT = { facile: 0.6, normal: 1, hard: 1.5, insane: 2, evolutif: 2.5, cauchemar: 3, impossible: 4 };

  // ISO week of the date's calendar day: the Thursday of its week decides the year.
  KZ.weekKey = function (date) {
    const d0 = date instanceof Date ? date : new Date(date === undefined ? Date.now() : date);
    if (isNaN(d0.getTime())) throw new Error('weekKey: not a date: ' + String(date));
    const d = new Date(Date.UTC(d0.getFullYear(), d0.getMonth(), d0.getDate()));
    const dow = d.getUTCDay() || 7; // Monday 1 … Sunday 7
    d.setUTCDate(d.getUTCDate() + 4 - dow);
    const y = d.getUTCFullYear();
    const days = Math.round((d - Date.UTC(y, 0, 1)) / 86400000);
    const week = Math.ceil((days + 1) / 7);
    return y + '-' + String(week).padStart(2, '0');
  };

  // ---------------------------------------------------------------- storage
  const box = KZ.storeBox(RUNS_KEY, 'scores: the stored history');
  function readRuns() {
    const l = box.read(Array.isArray);
    return l ? l.filter((e) => e && typeof e === 'object' && Number.isFinite(Number(e.score))) : [];
  }
  const writeRuns = () => box.write(S.runs);

  // Letters, digits, spaces and _ - . ! only; trimmed; 14 characters at most.
  function cleanNick(s) {
    return String(s == null ? '' : s)
      .replace(/[^\p{L}\p{N} _\-.!]/gu, '')
      .trim()
      .slice(0, NICK_MAX);
  }

  const S = (KZ.scores = {
    name: cleanNick(KZ.storeGet(NAME_KEY) || ''),
    runs: readRuns(),
    top: [],
    topState: 'idle',
    weekTop: [],
    weekState: 'idle',
    tab: 0,
    editing: false,
    uid: null,
    MULT,
    MAX_RUNS,
    cleanNick,
    storage: box.storage,
  });

  S.label = function () {
    if (S.name) return S.name;
    const P = KZ.profile;
    const h = P && fn(P.get) ? P.get('hunterName') : '';
    return typeof h === 'string' && h.trim() ? h.trim() : 'LE BLEU';
  };

  S.setName = function (n) {
    S.name = String(n == null ? '' : n).slice(0, NICK_MAX);
    KZ.storeSet(NAME_KEY, S.name);
    let changed = false;
    for (const e of S.runs)
      if (e.id === G.runId) {
        e.name = S.name;
        changed = true;
      }
    if (changed) writeRuns();
    S.top = [];
    S.weekTop = [];
    S.topState = S.weekState = 'idle';
    if (S.runs[0]) S.push(S.runs[0]);
  };

  // ---------------------------------------------------------------- score
  const rpp = () => KZ.ROUNDS_PER_PLANET || 5;
  S.stage = () => (G.planetIdx || 0) * rpp() + (G.round || 0);
  // The bounty of the run: banked, plus the cash of a round still in flight (or lost in it).
  S.banked = function () {
    const open = G.state === 'play' || G.state === 'pause' || G.state === 'gameover';
    return (Number(G.bounty) || 0) + (open ? Number(G.roundCash) || 0 : 0);
  };
  function mutMul() {
    const L = G.load || {};
    if (!Array.isArray(L.mut) || !L.mut.length) return 1;
    const R = KZ.route;
    const m = R && fn(R.mutMul) ? Number(R.mutMul(L.mut)) : 1;
    return Number.isFinite(m) && m > 0 ? m : 1;
  }
  S.score = function (bounty, stage, diffKey) {
    const b = bounty === undefined ? S.banked() : Number(bounty) || 0;
    const st = stage === undefined ? S.stage() : Number(stage) || 0;
    const k = diffKey === undefined ? G.diffKey : diffKey;
    const mul = Object.prototype.hasOwnProperty.call(MULT, k) ? MULT[k] : 1;
    return Math.round((b + st * 400) * mul * mutMul());
  };

  // ---------------------------------------------------------------- history
  const evo = () => !!(G.diff && G.diff.evo) || G.diffKey === 'evolutif';
  // Automated play never enters the player's history.
  const automated = () => !!(G.bot && G.bot.active && !KZ.asPlayer) || !!KZ.labManual;
  S.update = function (done, stageAt) {
    if (G.jump || (G.noSave && !evo()) || !G.runId || G.state === 'loading' || automated()) return null;
    let e = S.runs.find((r) => r && r.id === G.runId);
    if (!e) {
      e = { id: G.runId, ts: Date.now(), score: 0, name: S.name, diff: G.diffKey, stage: 0, win: false };
      S.runs.unshift(e);
    }
    const st = stageAt === undefined ? S.stage() : stageAt;
    const sc = S.score(undefined, st);
    if (sc >= (Number(e.score) || 0)) {
      e.name = S.name;
      e.score = sc;
      e.diff = G.diffKey;
      e.stage = st;
      e.win = !!(done || e.win);
    }
    S.runs.sort((a, b) => (Number(b.score) || 0) - (Number(a.score) || 0));
    if (S.runs.length > MAX_RUNS) S.runs.length = MAX_RUNS;
    writeRuns();
    if (done || G.state === 'gameover') S.push(e);
    return S.runs.includes(e) ? e : null;
  };

  // ---------------------------------------------------------------- online rankings
  // Only an embedding environment with a shared database and a user id could offer them.
  const shared = () => {
    const env = window.kzEmbed;
    return env && env.db && env.uid ? env : null;
  };
  S.push = function (entry) {
    const env = shared();
    if (!env || !entry || !fn(env.db.put)) return false;
    try {
      const doc = { name: entry.name || S.label(), score: entry.score, diff: entry.diff, stage: entry.stage };
      Object.assign(doc, { win: !!entry.win, ts: entry.ts || Date.now() });
      env.db.put('scores', env.uid, doc);
      env.db.put('week_' + KZ.weekKey(new Date()), env.uid, doc);
      return true;
    } catch (e) {
      return false;
    }
  };
  function fetchInto(listKey, stateKey, coll) {
    const env = shared();
    if (!env || !fn(env.db.top)) {
      S[stateKey] = 'none';
      return;
    }
    S[stateKey] = 'load';
    const slow = setTimeout(() => {
      if (S[stateKey] === 'load') S[stateKey] = 'slow';
    }, 8000);
    Promise.resolve()
      .then(() => env.db.top(coll, 25))
      .then((l) => {
        S[listKey] = Array.isArray(l) ? l.slice(0, 25) : [];
        S[stateKey] = 'ok';
      })
      .catch(() => {
        S[stateKey] = 'none';
      })
      .finally(() => clearTimeout(slow));
  }
  S.fetchTop = () => fetchInto('top', 'topState', 'scores');
  S.fetchWeek = () => fetchInto('weekTop', 'weekState', 'week_' + KZ.weekKey(new Date()));

  // ---------------------------------------------------------------- run id and saves
  KZ.wrap(
    'newGame',
    'scores',
    (prev) =>
      function (diffKey, keep, ...a) {
        const r = prev.call(this, diffKey, keep, ...a);
        if (!keep) G.runId = Date.now();
        return r;
      },
  );
  // The playable chapter ends the run on its end card: a won run, at its boss round.
  KZ.wrap(
    'chapters.end',
    'scores',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        try {
          const rounds = KZ.ui && fn(KZ.ui.roundsOf) ? KZ.ui.roundsOf(G.planetIdx || 0) : [rpp() - 1];
          S.update(true, (G.planetIdx || 0) * rpp() + rounds[rounds.length - 1]);
        } catch (e) {
          console.warn('scores', e);
        }
        return r;
      },
  );
  KZ.wrap(
    'saveGame',
    'scores',
    (prev) =>
      function (...a) {
        try {
          if (!(G.p && G.p.dead)) S.update(false);
        } catch (e) {
          console.warn('scores', e);
        }
        return prev.apply(this, a);
      },
  );
})();
