// opts: the options store shared by every module, kept apart from the run save so
// a new game never resets it. Storage that cannot be read (private mode, a forbidding
// sandbox) keeps the options in memory for the page and never writes over the stored ones;
// a stored entry that is not an object is copied aside (`kz_opts_v1_unread`) before the
// first write replaces it, and left alone when that copy cannot be made.
// Publishes: KZ.opts (DEF, get, set, all, onChange). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const KEY = 'kz_opts_v1';
  const DEF = Object.freeze({
    shake: 1,
    dmgNums: true,
    hitstop: true,
    music: 1,
    sfx: 1,
    touchSens: 1,
    announcer: true,
    tutorialDone: false,
    vibrate: true,
    quality: 'auto',
    btnSize: 1,
    joystick: false,
    colorblind: false,
    textSize: 1,
    calm: false,
    // « on until refused »: read as on while the player never said no
    dialogues: true,
    sageTips: true,
    tutArm2: false,
    tutArm3: false,
  });

  let vals = {};
  // 'ok': written normally; 'aside': the stored text must be copied aside before a write;
  // 'memory': nothing is ever written.
  let mode = 'ok';
  let unread = null;
  const r = KZ.storeRead(KEY);
  if (!r.ok) mode = 'memory';
  else if (r.value !== null) {
    try {
      const o = JSON.parse(r.value);
      if (o && typeof o === 'object' && !Array.isArray(o)) vals = o;
      else throw new Error('not an object');
    } catch (e) {
      mode = 'aside';
      unread = r.value;
    }
  }
  function write() {
    if (mode === 'memory') return false;
    if (mode === 'aside') {
      if (!KZ.storeSet(KEY + '_unread', unread)) return false;
      mode = 'ok';
    }
    return KZ.storeSet(KEY, JSON.stringify(vals));
  }
  const listeners = [];
  const has = (o, k) => Object.prototype.hasOwnProperty.call(o, k);

  KZ.opts = {
    DEF,
    get(k) {
      return has(vals, k) ? vals[k] : DEF[k];
    },
    set(k, v) {
      vals[k] = v;
      write();
      for (const f of listeners) {
        try {
          f(k, v);
        } catch (e) {
          console.warn('opts listener', e);
        }
      }
    },
    all() {
      return Object.assign({}, DEF, vals);
    },
    /** 'ok', 'aside' or 'memory' (see above). */
    storage: () => mode,
    onChange(f) {
      if (typeof f === 'function') listeners.push(f);
    },
  };
  // Volumes follow the options wherever they are changed from.
  KZ.opts.onChange((k) => {
    if ((k === 'sfx' || k === 'music') && KZ.audio) KZ.audio.setVolumes();
  });
})();
