// telemetry, part 1 of 3: the play journal kept on this device only — one record per round,
// per death and per run — who is recorded, its storage, the watcher of runs and deaths, and
// the report made from it (summary, text, copy, wipe). Nothing is sent anywhere.
//
// Publishes: KZ.telemetry { v, ev, hits, last, cur, runRec, seq, MAX, live(), rounds(),
//   summary(), text(maxBytes), report(), copy(), clear(), push(ev), openRound(),
//   closeRound(res), startRun(), endRun(res), watch(), flush(), fresh(), storage() }.
// Wraps (load): startRound (a round opens), roundComplete (it closes as cleared).
//
// Storage: "primara_tel", a JSON list of at most 600 events, the newest last, written at most
// every 1.2 s when changed and at once when the page is hidden. A stored journal that is not
// a JSON list is copied aside under "primara_tel_unread"; when that copy cannot be written the
// journal stays in memory for the page and the stored text is left alone.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const KEY = 'primara_tel';
  const MAX = 600;
  const WRITE_MS = 1200;
  const fn = (f) => typeof f === 'function';
  const P = KZ.params;
  const param = (k) => (P && fn(P.get) ? P.get(k) : null);
  const r1 = (v) => Math.round((Number(v) || 0) * 10) / 10;
  const r2 = (v) => Math.round((Number(v) || 0) * 100) / 100;

  const box = KZ.storeBox(KEY, 'telemetry: the stored journal');
  function read() {
    const l = box.read(Array.isArray);
    return l ? l.filter((e) => e && typeof e === 'object').slice(-MAX) : [];
  }

  const T = (KZ.telemetry = {
    v: 1,
    MAX,
    ev: read(),
    hits: [],
    last: null,
    cur: null,
    runRec: null,
    seq: 0,
    storage: box.storage,
  });
  for (const e of T.ev) if (e.ev === 'round' && Number(e.seq) > T.seq) T.seq = Number(e.seq);

  // ---------------------------------------------------------------- writing
  let dirty = false,
    timer = null;
  T.flush = function () {
    if (timer) {
      clearTimeout(timer);
      timer = null;
    }
    if (!dirty) return false;
    if (box.write(T.ev)) dirty = false;
    return !dirty;
  };
  function touch() {
    dirty = true;
    if (!timer) timer = setTimeout(T.flush, WRITE_MS);
  }
  T.push = function (e) {
    e.v = 1;
    T.ev.push(e);
    if (T.ev.length > MAX) T.ev.splice(0, T.ev.length - MAX);
    touch();
    return e;
  };
  try {
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) T.flush();
    });
  } catch (e) {
    /* no document */
  }

  // ---------------------------------------------------------------- who is recorded
  const guest = () => !!G.netGuest || !!(KZ.net && KZ.net.role === 'guest');
  T.live = function () {
    if (!G.runId || guest()) return false;
    if (param('tel') === '1') return true;
    if (G.bot && G.bot.active) return false;
    if (KZ.labManual) return false;
    if (P && fn(P.has) && P.has('start')) return false;
    return G.state !== 'loading' && G.state !== 'title';
  };

  // ---------------------------------------------------------------- rounds
  const kindOf = () => {
    const L = G.load || {};
    if (G.collectorWave) return 'collector';
    if (G.sageWave) return 'sage';
    if (L.secretPending || L.giantPending) return 'secret';
    const rpp = KZ.ROUNDS_PER_PLANET || 5;
    const rounds = KZ.ui && fn(KZ.ui.roundsOf) ? KZ.ui.roundsOf(G.planetIdx || 0) : null;
    const last = rounds && rounds.length ? rounds[rounds.length - 1] : rpp - 1;
    if (G.round === last || (G.boss && !G.boss.mini)) return 'boss';
    if (G.lieutenant || (G.boss && G.boss.mini)) return 'lieutenant';
    return 'wave';
  };
  T.kindOf = kindOf;
  const hpPct = () => (G.p && G.p.maxHp ? Math.round((100 * Math.max(0, G.p.hp)) / G.p.maxHp) : 0);
  const fp = () => {
    try {
      return fn(KZ.firepower) ? r2(KZ.firepower()) : null;
    } catch (e) {
      return null;
    }
  };
  const counters = () => ({
    kills: (G.stats && G.stats.kills) || 0,
    dd: (G.stats && G.stats.dmg) || 0,
    hits: (G.stats && G.stats.hits) || 0,
    dash: (G.rs && G.rs.n && G.rs.n.dashes) || 0,
    rt: G.roundClock || 0,
  });
  function guns() {
    const L = G.load || {};
    const att = [];
    const fit = L.att || L.parts;
    if (fit && typeof fit === 'object')
      for (const [gun, items] of Object.entries(fit))
        for (const it of Array.isArray(items) ? items : Object.values(items || {})) if (it) att.push(gun + ':' + it);
    return { w: L.weapon || null, a2: L.w2 || null, a3: L.w3 || null, att };
  }

  T.openRound = function () {
    if (!T.live()) return null;
    if (T.cur) T.closeRound('quit');
    const L = G.load || {};
    T.seq++;
    const rec = T.push({
      ev: 'round',
      run: G.runId,
      seq: T.seq,
      t0: Date.now(),
      t1: null,
      w: G.planetIdx || 0,
      r: G.round || 0,
      k: kindOf(),
      sc: G.rd && G.rd.def ? G.rd.def.name || G.rd.def.id || null : null,
      d: G.diffKey || 'normal',
      asc: Math.max(0, Number(L.asc) || 0),
      ship: L.ship || 'epave',
      hull: L.hull || null,
      g: guns(),
      rk: L.rocket || 'none',
      rel: Array.isArray(L.relics) ? L.relics.slice() : [],
      ms: L.mastery && typeof L.mastery === 'object' ? Object.assign({}, L.mastery) : {},
      m0: Math.round(G.money || 0),
      m1: null,
      hp0: hpPct(),
      hp1: null,
      dur: 0,
      kills: 0,
      dd: 0,
      dt: 0,
      hits: 0,
      dash: 0,
      deaths: 0,
      res: null,
      jump: G.jump || null,
      role: KZ.net && KZ.net.role === 'host' ? 'host' : 'off',
      fp: fp(),
      mode: KZ.modes && KZ.modes.cur ? KZ.modes.cur.kind || null : null,
      retry: !!G.retrying,
      ph: null,
    });
    T.cur = { rec, c0: counters(), taken: 0 };
    return rec;
  };
  T.closeRound = function (res) {
    const cur = T.cur;
    if (!cur) return null;
    T.cur = null;
    const rec = cur.rec,
      c = counters();
    Object.assign(rec, {
      res,
      t1: Date.now(),
      hp1: hpPct(),
      dur: r1(c.rt),
      kills: c.kills - cur.c0.kills,
      dd: r1(c.dd - cur.c0.dd),
      dt: r1(cur.taken),
      hits: c.hits - cur.c0.hits,
      dash: Math.max(0, c.dash - cur.c0.dash),
      deaths: res === 'died' ? 1 : 0,
      ph: G.boss ? G.boss.phase || null : null,
      fp: fp(),
      m1: Math.round(G.money || 0),
    });
    if (res === 'cleared' && T.runRec) T.runRec.rounds++;
    touch();
    return rec;
  };
  T.rounds = () => T.ev.filter((e) => e.ev === 'round');

  // ---------------------------------------------------------------- runs
  T.startRun = function () {
    if (!T.live()) return null;
    const L = G.load || {};
    T.runRec = {
      ev: 'run',
      run: G.runId,
      t0: Date.now(),
      w0: G.planetIdx || 0,
      rounds: 0,
      d: G.diffKey || 'normal',
      asc: Math.max(0, Number(L.asc) || 0),
      ship: L.ship || 'epave',
      jump: G.jump || null,
      mode: KZ.modes && KZ.modes.cur ? KZ.modes.cur.kind || null : null,
      k0: (G.stats && G.stats.kills) || 0,
    };
    return T.runRec;
  };
  T.endRun = function (res) {
    const r = T.runRec;
    if (!r) return null;
    T.runRec = null;
    const t1 = Date.now();
    const out = T.push({
      ev: 'run',
      run: r.run,
      t0: r.t0,
      t1,
      res,
      rounds: r.rounds,
      w0: r.w0,
      reach: { w: G.planetIdx || 0, r: G.round || 0 },
      dur: Math.round((t1 - r.t0) / 1000),
      kills: ((G.stats && G.stats.kills) || 0) - r.k0,
      bounty: Math.round((G.bounty || 0) + (res === 'died' ? G.roundCash || 0 : 0)),
      d: r.d,
      asc: r.asc,
      ship: r.ship,
      jump: r.jump,
      mode: r.mode,
      fp: fp(),
      killer: res === 'died' && T.last && T.last.cause ? T.last.cause.label : null,
    });
    return out;
  };

  // A new run id: the previous run (and its open round) closes as quit; the ring is cleared.
  let runSeen = null,
    stateSeen = null;
  function runCheck() {
    if (G.runId === runSeen) return;
    runSeen = G.runId;
    if (T.runRec && T.runRec.run !== G.runId) {
      T.closeRound('quit');
      T.endRun('quit');
    }
    T.hits.length = 0;
    T.last = null;
    if (T.live() && !T.runRec) T.startRun();
  }
  T.watch = function () {
    runCheck();
    const st = G.state;
    if (st === stateSeen) return;
    const from = stateSeen;
    stateSeen = st;
    if (st === 'gameover') {
      if (!T.live() && !T.runRec) return;
      const an = T.analyse();
      T.last = an || T.last;
      const blow = an ? an.blow : null;
      const rec = T.cur ? T.cur.rec : null;
      T.closeRound('died');
      T.push({
        ev: 'death',
        run: G.runId,
        t: Date.now(),
        w: G.planetIdx || 0,
        r: G.round || 0,
        k: rec ? rec.k : kindOf(),
        boss: an ? an.boss : G.boss ? G.boss.id : null,
        ph: an ? an.ph : null,
        rt: r1(G.roundClock),
        cause: an ? an.cause : null,
        blow,
        hist: an ? an.hist : [],
        feats: an ? an.feats : null,
        d: G.diffKey || 'normal',
        mode: KZ.modes && KZ.modes.cur ? KZ.modes.cur.kind || null : null,
      });
      T.endRun('died');
    } else if (st === 'victory' || (st === 'chapter' && G.chapterWon)) {
      T.closeRound('cleared');
      T.endRun('won');
    } else if (st === 'title' && from && from !== 'loading') {
      T.closeRound('quit');
      T.endRun('quit');
    } else if (st === 'play' && !T.runRec && T.live()) T.startRun();
  };
  T.fresh = function () {
    runSeen = G.runId;
    stateSeen = G.state;
  };
  function loop() {
    try {
      T.watch();
    } catch (e) {
      /* telemetry never stops the game */
    }
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(loop);
  }
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(loop);

  // The chapter's end card closes a won run in the playable chapter.
  KZ.wrap(
    'chapters.end',
    'telemetry',
    (prev) =>
      function (...a) {
        G.chapterWon = true;
        return prev.apply(this, a);
      },
    'ready',
  );
  KZ.wrap(
    'newGame',
    'telemetry',
    (prev) =>
      function (...a) {
        G.chapterWon = false;
        return prev.apply(this, a);
      },
    'ready',
  );

  KZ.wrap(
    'startRound',
    'telemetry',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        try {
          runCheck();
          T.openRound();
        } catch (e) {
          /* ignored */
        }
        return r;
      },
    'load',
  );
  KZ.wrap(
    'roundComplete',
    'telemetry',
    (prev) =>
      function (...a) {
        const was = G.state;
        const r = prev.apply(this, a);
        try {
          if (was !== 'roundEnd' && G.state === 'roundEnd') T.closeRound('cleared');
        } catch (e) {
          /* ignored */
        }
        return r;
      },
    'load',
  );

  // ---------------------------------------------------------------- the report
  T.summary = function () {
    const rounds = T.ev.filter((e) => e.ev === 'round' && e.res);
    const deaths = T.ev.filter((e) => e.ev === 'death');
    const runs = T.ev.filter((e) => e.ev === 'run');
    const worlds = {};
    for (const e of rounds) {
      const w = (worlds[e.w] = worlds[e.w] || { w: e.w, n: 0, deaths: 0, dur: 0, lost: 0 });
      w.n++;
      w.deaths += e.deaths || 0;
      w.dur += Number(e.dur) || 0;
      w.lost += (Number(e.hp0) || 0) - (Number(e.hp1) || 0);
    }
    const per = Object.values(worlds)
      .sort((a, b) => a.w - b.w)
      .map((w) => ({
        w: w.w,
        n: w.n,
        deaths: w.deaths,
        dur: Math.round(w.dur / w.n),
        lost: Math.round(w.lost / w.n),
      }));
    return {
      rounds: rounds.length,
      deaths: deaths.length,
      runs: runs.length,
      worlds: per,
      last: runs.slice(-12).reverse(),
    };
  };
  const shortDate = (d) =>
    String(d.getDate()).padStart(2, '0') + '/' + String(d.getMonth() + 1).padStart(2, '0') + '/' + d.getFullYear();
  const bytes = (s) => (typeof TextEncoder === 'function' ? new TextEncoder().encode(s).length : s.length);
  T.text = function (maxBytes = 40000) {
    const head =
      'Rapport de partie Corvexa : Primara : colle ce texte dans la conversation (v1, ' +
      T.ev.length +
      ' événements, ' +
      shortDate(new Date()) +
      ').';
    const summary = T.summary();
    const base = bytes(JSON.stringify({ v: 1, summary, events: [] }));
    const events = [];
    let used = base;
    for (let i = T.ev.length - 1; i >= 0; i--) {
      const s = JSON.stringify(T.ev[i]);
      const n = bytes(s) + 1;
      if (used + n > maxBytes) break;
      used += n;
      events.unshift(T.ev[i]);
    }
    return head + '\n' + JSON.stringify({ v: 1, summary, events });
  };
  T.report = function () {
    console.info('telemetry', T.summary());
  };
  T.manual = null; // the text shown when the clipboard refused it
  T.copy = function () {
    const text = T.text();
    const nav = window.navigator;
    const manual = () => {
      T.manual = text;
      return 'Copie manuelle : le texte est affiché.';
    };
    if (!nav || !nav.clipboard || !fn(nav.clipboard.writeText)) return Promise.resolve(manual());
    return nav.clipboard.writeText(text).then(() => 'Copié dans le presse-papiers.', manual);
  };
  T.clear = function () {
    T.ev.length = 0;
    T.hits.length = 0;
    T.last = null;
    T.cur = null;
    dirty = false;
    if (timer) {
      clearTimeout(timer);
      timer = null;
    }
    box.del();
  };
})();
