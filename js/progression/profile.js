// profile: the permanent profile — what the player has seen, beaten and done across all runs —
// and its event hooks.
//
// Publishes: KZ.profile (data, get, set, bump, add, has, on, emit, flush, reset, live, ranked,
// storage). Wraps: KZ.newGame, KZ.spawn, KZ.killEnemy (load).
//
// Storage. The profile is one JSON object under `primara_profile_v1`. Every change marks it
// dirty; a 1.5 s timer writes it when dirty and the page being hidden writes it at once. The
// store never throws and never destroys what it cannot read:
//   - storage that cannot be read at all (private mode, a forbidding sandbox) leaves the
//     profile in memory for the page and nothing is ever written over the stored one;
//   - a stored entry that is not a JSON object is copied aside under
//     `primara_profile_v1_unread` before a fresh profile may replace it; if that copy cannot be
//     written, the stored entry is left alone (memory only);
//   - a failed write (full quota) keeps the profile dirty and is tried again at the next tick.
// Fields of other modules and of older versions are kept as they are; readers treat a
// counter that is not a number as 0 and a set that is not a list as empty.
//
// Recording. Nothing is recorded unless the play is real (no autopilot, no manual stepping,
// not an online guest): `live()`. Achievements, best values and the ascension record also
// need a run that was not started by the page's `start` parameter nor by a world jump:
// `ranked()`. A per-frame watcher counts deaths and wins from the state changes, records a
// boss once when its `dead` flag is set (in the `bosses` set only outside the side modes:
// that set opens the gallery), and follows the best world reached.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const KEY = 'primara_profile_v1';
  const WRITE_MS = 1500;

  const box = KZ.storeBox(KEY, 'profile: the stored profile');
  let dirty = false;
  const hooks = {};
  const read = () => box.read((o) => !!o && typeof o === 'object' && !Array.isArray(o)) || {};

  const P = (KZ.profile = {
    data: read(),
    get(k) {
      return P.data[k];
    },
    set(k, v) {
      P.data[k] = v;
      dirty = true;
      return v;
    },
    bump(k, n = 1) {
      const v = (Number(P.data[k]) || 0) + (Number(n) || 0);
      P.data[k] = v;
      dirty = true;
      return v;
    },
    add(set, id) {
      let a = P.data[set];
      if (!Array.isArray(a)) a = P.data[set] = [];
      if (a.includes(id)) return false;
      a.push(id);
      dirty = true;
      return true;
    },
    has(set, id) {
      const a = P.data[set];
      return Array.isArray(a) && a.includes(id);
    },
    on(event, f) {
      if (typeof f === 'function') (hooks[event] || (hooks[event] = [])).push(f);
    },
    emit(event, ...a) {
      for (const f of hooks[event] || []) {
        try {
          f(...a);
        } catch (e) {
          console.warn('profile hook ' + event, e);
        }
      }
    },
    /** Writes now; false when nothing could be stored (the profile stays in memory). */
    flush() {
      if (!box.write(P.data)) return false;
      dirty = false;
      return true;
    },
    reset() {
      for (const k of Object.keys(P.data)) delete P.data[k];
      dirty = true;
      P.flush();
    },
    /** 'ok' or 'memory' (storage unreadable or unsafe to write: nothing is written). */
    storage: box.storage,
    live() {
      if (G.netGuest) return false;
      return typeof KZ.realPlay === 'function' ? !!KZ.realPlay() : !(G.bot && G.bot.active);
    },
    ranked() {
      return P.live() && !G.jump && !(G.load && G.load.direct);
    },
  });

  // ---------------------------------------------------------------- writing
  setInterval(() => {
    if (dirty) P.flush();
  }, WRITE_MS);
  const flushNow = () => {
    if (dirty) P.flush();
  };
  window.addEventListener('pagehide', flushNow);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) flushNow();
  });

  // ---------------------------------------------------------------- recording
  // The first run of a page opened with `start=` is a direct run: it counts runs and kills
  // but no achievement, best value or ascension (the flag is saved with its loadout).
  let directPending = !!(KZ.params && KZ.params.has('start'));
  KZ.wrap(
    'newGame',
    'profile',
    (prev) =>
      function (...a) {
        const r = prev.apply(this, a);
        if (directPending && G.load) G.load.direct = true;
        directPending = false;
        if (P.live()) {
          P.bump('runs');
          P.emit('run');
        }
        return r;
      },
    'load',
  );
  KZ.wrap(
    'spawn',
    'profile',
    (prev) =>
      function (...a) {
        const e = prev.apply(this, a);
        if (e && P.live()) P.add('seen', e.type);
        return e;
      },
    'load',
  );
  KZ.wrap(
    'killEnemy',
    'profile',
    (prev) =>
      function (e, silent, ...rest) {
        const was = !!(e && e.dead);
        const r = prev.call(this, e, silent, ...rest);
        if (e && !was && e.dead && !silent && P.live()) {
          P.bump('kills');
          if (e.type) P.bump('kill:' + e.type);
          P.emit('kill', e);
        }
        return r;
      },
    'load',
  );

  let lastState = G.state;
  let lastBoss = null;
  function watch() {
    const st = G.state;
    if (st !== lastState) {
      if (st === 'gameover' && P.live()) {
        P.bump('deaths');
        P.emit('death');
      } else if (st === 'victory' && P.live() && !G.jump) {
        P.bump('wins');
        P.emit('win', G.diffKey);
      }
      lastState = st;
    }
    const b = G.boss;
    if (b && b.dead && b !== lastBoss) {
      lastBoss = b;
      if (P.live() && b.id) {
        // the set of bosses beaten in a campaign: it opens the gallery, so side modes
        // (the rush, the gallery itself, the daily) leave it alone
        if (!(KZ.modes && KZ.modes.active)) P.add('bosses', b.id);
        P.bump('boss:' + b.id);
        P.emit('boss', b);
      }
    }
    if (st === 'play' && P.ranked() && G.planetIdx > (Number(P.data.bestWorld) || 0)) P.set('bestWorld', G.planetIdx);
  }
  function frame() {
    try {
      watch();
    } catch (e) {
      console.warn('profile watcher', e);
    }
    window.requestAnimationFrame(frame);
  }
  window.requestAnimationFrame(frame);
})();
