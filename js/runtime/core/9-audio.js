// core, sound: the sound-effect synthesiser. The audio graph shared with the soundtrack
// (master, compressor, effects and music gains), the volumes and mute flag, the recipes,
// and the limiter that keeps fast guns from flooding the mix. A recorded-sound module may
// claim a name first through the `sample` hook.
// The game sounds whole without the recorded-sound modules: 'hull' plays KZ.hullSfx when the
// hull-sound module is there, else the hurt recipe (tests/game/sound-synth and sound-hull
// cover both); a music wish goes to KZ.pmusic only when the soundtrack module is there.
//
// Publishes: KZ.audio (unlock, setVolumes, muted, toggleMute, resumeMusic, music, internals,
// RECIPES, play, sample). A suspended context resumes on every gesture and when the page
// shows again. KZ.playSound(name, gap, pitch): the effect through whatever KZ.audio.play is
// at call time (wrapped, replaced by a test, or absent: then silent), for modules that keep
// `const sfx = KZ.playSound`. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;

  // Effects are synthesised live; a recorded-sound module may claim a name first
  // through the `sample` hook.
  const A = (KZ.audio = { sample: () => false });
  KZ.playSound = (name, gap, pitch) =>
    KZ.audio && typeof KZ.audio.play === 'function' ? KZ.audio.play(name, gap, pitch) : undefined;
  let ac = null,
    master = null,
    comp = null,
    sfxGain = null,
    musicGain = null,
    noise = null;
  let muted = KZ.storeGet('kz_mute') === '1';
  let wish = null;
  const lastStart = {};
  let winStart = -1,
    winCount = 0;
  let pm = 1;
  const playback = { playbackRate: 1, preservesPitch: true, paused: false, muted: false };
  const vol = (k) => {
    const v = KZ.opts && KZ.opts.get ? KZ.opts.get(k) : 1;
    return typeof v === 'number' && Number.isFinite(v) ? KZ.clamp(v, 0, 1) : 1;
  };

  A.unlock = function () {
    try {
      if (!ac) {
        const Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return;
        ac = new Ctx();
        master = ac.createGain();
        master.gain.value = muted ? 0 : 1;
        comp = ac.createDynamicsCompressor();
        comp.threshold.value = -16;
        comp.ratio.value = 5;
        comp.attack.value = 0.004;
        comp.release.value = 0.18;
        master.connect(comp);
        comp.connect(ac.destination);
        sfxGain = ac.createGain();
        musicGain = ac.createGain();
        sfxGain.connect(master);
        musicGain.connect(master);
        A.setVolumes();
        const n = Math.floor(ac.sampleRate * 0.6);
        noise = ac.createBuffer(1, n, ac.sampleRate);
        const d = noise.getChannelData(0);
        for (let i = 0; i < n; i++) d[i] = Math.random() * 2 - 1;
      }
      if (ac.state === 'suspended' && ac.resume) ac.resume().catch(() => {});
    } catch (e) {
      ac = null;
    }
  };
  A.setVolumes = function () {
    if (!ac) return;
    sfxGain.gain.value = 0.7 * vol('sfx');
    musicGain.gain.value = 1.0 * vol('music');
  };
  A.muted = () => muted;
  A.toggleMute = function () {
    muted = !muted;
    KZ.storeSet('kz_mute', muted ? '1' : '0');
    if (master) master.gain.value = muted ? 0 : 1;
    if (!muted) A.resumeMusic();
    return muted;
  };
  A.resumeMusic = function () {
    try {
      if (ac && ac.state === 'suspended' && ac.resume) ac.resume().catch(() => {});
    } catch (e) {
      /* silent */
    }
  };
  A.music = function (name) {
    if (name === wish) {
      A.resumeMusic();
      return;
    }
    wish = name;
    try {
      if (KZ.pmusic && KZ.pmusic.request) KZ.pmusic.request(name);
    } catch (e) {
      console.warn('music', e);
    }
  };
  A.internals = () => ({ ctx: ac, master, musicGain, sfxGain, music: wish, muted, playback });

  // Synthesis primitives; all end on the effects gain.
  const t0 = () => ac.currentTime;
  function env(g, vol, dur, at) {
    g.gain.setValueAtTime(vol, at);
    g.gain.exponentialRampToValueAtTime(0.001, at + dur);
  }
  function tone(wave, f0, f1, dur, v) {
    const t = t0(),
      o = ac.createOscillator(),
      g = ac.createGain();
    o.type = wave;
    o.frequency.setValueAtTime(f0 * pm, t);
    o.frequency.exponentialRampToValueAtTime(Math.max(20, f1 * pm), t + dur);
    env(g, v, dur, t);
    o.connect(g);
    g.connect(sfxGain);
    o.start(t);
    o.stop(t + dur + 0.02);
  }
  function burst(dur, v, f, q = 1) {
    const t = t0(),
      s = ac.createBufferSource(),
      fl = ac.createBiquadFilter(),
      g = ac.createGain();
    s.buffer = noise;
    fl.type = 'lowpass';
    fl.Q.value = q;
    fl.frequency.setValueAtTime(f * pm, t);
    fl.frequency.exponentialRampToValueAtTime(80, t + dur);
    env(g, v, dur, t);
    s.connect(fl);
    fl.connect(g);
    g.connect(sfxGain);
    s.start(t);
    s.stop(t + dur + 0.02);
  }
  function sweep(dur, v, f0, f1, q = 1, type = 'lowpass') {
    const t = t0(),
      s = ac.createBufferSource(),
      fl = ac.createBiquadFilter(),
      g = ac.createGain();
    s.buffer = noise;
    s.loop = true;
    fl.type = type;
    fl.Q.value = q;
    fl.frequency.setValueAtTime(f0 * pm, t);
    fl.frequency.exponentialRampToValueAtTime(Math.max(40, f1 * pm), t + dur);
    env(g, v, dur, t);
    s.connect(fl);
    fl.connect(g);
    g.connect(sfxGain);
    s.start(t);
    s.stop(t + dur + 0.05);
  }
  const hz = (n) => 440 * Math.pow(2, (n - 69) / 12);
  function note(f, at, dur, wave, v) {
    const t = t0() + at,
      o = ac.createOscillator(),
      g = ac.createGain();
    o.type = wave;
    o.frequency.setValueAtTime(f, t);
    g.gain.setValueAtTime(0.0001, t);
    g.gain.linearRampToValueAtTime(v, t + 0.01);
    g.gain.exponentialRampToValueAtTime(0.001, t + dur);
    o.connect(g);
    g.connect(sfxGain);
    o.start(t);
    o.stop(t + dur + 0.03);
  }
  function later(sec, fn) {
    setTimeout(() => {
      if (ac) {
        try {
          fn();
        } catch (e) {
          /* a late part may fail alone */
        }
      }
    }, sec * 1000);
  }
  const notes = (list, times, dur, wave, v) => list.forEach((n, i) => note(hz(n), times[i], dur, wave, v));

  const RECIPES = {
    shoot() {
      burst(0.09, 0.22, 2700, 1.2);
      tone('sine', 180, 80, 0.08, 0.12);
    },
    heavy() {
      burst(0.16, 0.3, 2000);
      tone('sawtooth', 220, 70, 0.16, 0.12);
    },
    rail() {
      tone('sine', 2200, 300, 0.3, 0.12);
      burst(0.25, 0.14, 4000);
    },
    zap() {
      tone('sawtooth', 1400, 2600, 0.08, 0.05);
      burst(0.06, 0.08, 6000);
    },
    hit() {
      burst(0.05, 0.2, 4500, 1.5);
    },
    boom() {
      sweep(0.9, 0.55, 1500, 70, 1.2);
      tone('sine', 120, 34, 0.8, 0.45);
    },
    bigboom() {
      sweep(1.9, 0.8, 1400, 55);
      tone('sine', 90, 28, 1.7, 0.6);
      later(0.22, () => sweep(1.2, 0.35, 600, 50));
    },
    coin() {
      burst(0.04, 0.12, 5200, 1.5);
      tone('triangle', 1320, 1760, 0.09, 0.07);
    },
    rocket() {
      sweep(1.25, 0.32, 500, 3000, 2.5, 'bandpass');
      tone('sawtooth', 160, 90, 0.5, 0.06);
    },
    hurt() {
      burst(0.3, 0.35, 1400);
      tone('sawtooth', 300, 60, 0.4, 0.22);
    },
    hull() {
      if (typeof KZ.hullSfx === 'function') {
        const k = typeof KZ.hullK === 'number' ? KZ.hullK : KZ.rand(0.75, 1.25);
        KZ.hullSfx(ac, sfxGain, pm, k);
      } else RECIPES.hurt();
    },
    impact() {
      sweep(0.4, 0.55, 3200, 160, 1.2);
      tone('sine', 150, 38, 0.3, 0.4);
      burst(0.06, 0.3, 5000, 2);
    },
    alert1() {
      note(880, 0, 0.12, 'square', 0.07);
      note(660, 0.17, 0.18, 'square', 0.07);
    },
    alert2() {
      tone('sawtooth', 1150, 480, 0.34, 0.11);
      later(0.38, () => tone('sawtooth', 1150, 480, 0.34, 0.11));
      burst(0.22, 0.14, 1800);
    },
    alert3() {
      for (const t of [0, 0.13, 0.26]) note(1300, t, 0.08, 'square', 0.1);
      note(330, 0, 0.4, 'sawtooth', 0.07);
    },
    shield() {
      tone('sine', 700, 930, 0.6, 0.16);
    },
    warn() {
      tone('square', 520, 520, 0.12, 0.08);
      later(0.16, () => tone('square', 390, 390, 0.16, 0.08));
    },
    laser() {
      tone('sawtooth', 90, 70, 0.6, 0.12);
      sweep(0.6, 0.12, 900, 300, 1, 'bandpass');
    },
    roar() {
      tone('sawtooth', 110, 45, 1.4, 0.3);
      sweep(1.3, 0.3, 700, 60, 1.5);
    },
    buy() {
      tone('triangle', 660, 660, 0.06, 0.12);
      later(0.07, () => tone('triangle', 990, 990, 0.12, 0.12));
    },
    nope() {
      tone('square', 160, 120, 0.15, 0.08);
    },
    click() {
      tone('triangle', 900, 700, 0.04, 0.06);
    },
    enemyShot() {
      burst(0.07, 0.1, 3200);
      tone('triangle', 520, 300, 0.07, 0.03);
    },
    fanfare() {
      notes([67, 71, 74, 79], [0, 0.14, 0.28, 0.42], 0.22, 'square', 0.09);
      notes([79, 83, 86], [0.6, 0.6, 0.6], 1.2, 'triangle', 0.08);
      note(hz(55), 0.6, 1.4, 'sawtooth', 0.07);
    },
    victory() {
      notes([67, 71, 74, 79, 78, 79, 83, 86, 91], [0, 0.24, 0.48, 0.72, 1.0, 1.24, 1.5, 1.8, 2.3], 0.3, 'square', 0.09);
      notes([55, 62, 55, 59], [0, 1, 2, 3], 0.9, 'sawtooth', 0.07);
      notes([67, 71, 74, 79], [3.1, 3.1, 3.1, 3.1], 3.2, 'triangle', 0.09);
    },
    gameover() {
      notes([64, 62, 60, 55], [0, 0.3, 0.6, 0.95], 0.5, 'sawtooth', 0.1);
      note(hz(43), 0.95, 2.2, 'sine', 0.16);
      sweep(2.2, 0.2, 900, 50);
    },
  };
  A.RECIPES = RECIPES;
  const JITTER = new Set(['shoot', 'heavy', 'hit', 'zap', 'enemyShot', 'coin', 'impact', 'boom', 'rail', 'hull']);

  A.play = function (name, minGap = 0.03, pitch) {
    if (!ac || muted) return;
    const now = ac.currentTime;
    const last = lastStart[name];
    if (last !== undefined && now - last < Math.max(minGap || 0, 0.045)) return;
    lastStart[name] = now;
    if (winStart < 0 || now - winStart > 0.12) {
      winStart = now;
      winCount = 0;
    }
    if (++winCount > 6) return;
    pm = pitch !== undefined ? pitch : JITTER.has(name) ? 1 + KZ.rand(-0.07, 0.07) : 1;
    try {
      if (!(A.sample && A.sample(name, pm))) {
        const r = RECIPES[name];
        if (r) r();
      }
    } catch (e) {
      /* a sound never breaks a frame */
    }
    pm = 1;
  };

  const resume = () => A.resumeMusic();
  for (const ev of ['pointerdown', 'keydown', 'touchstart', 'touchend', 'click'])
    window.addEventListener(ev, resume, true);
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) resume();
  });
})();
