// p_music, kit: the soundtrack's rendered material — drum sample buffers, the room's impulse
// response and one shared noise loop — computed once per audio context from fixed seeds, so
// every render of a piece is the same to the sample.
//
// Publishes: KZ.pmusicKit = { rng(seed), DRUMS, WET, kit(ac) → { drums, room, noise } }.
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const TAU = Math.PI * 2;

  /** A fixed-seed generator of numbers in [0, 1): the core's. */
  const rng = KZ.rng32;

  // A second-order filter run over an array in place (lowpass, highpass or bandpass).
  function biquad(x, sr, type, f, q = 0.707) {
    const w = (TAU * Math.min(f, sr * 0.45)) / sr,
      cs = Math.cos(w),
      al = Math.sin(w) / (2 * q);
    let b0, b1, b2;
    if (type === 'lowpass') [b0, b1, b2] = [(1 - cs) / 2, 1 - cs, (1 - cs) / 2];
    else if (type === 'highpass') [b0, b1, b2] = [(1 + cs) / 2, -(1 + cs), (1 + cs) / 2];
    else [b0, b1, b2] = [al, 0, -al];
    const a0 = 1 + al,
      a1 = -2 * cs,
      a2 = 1 - al;
    let x1 = 0,
      x2 = 0,
      y1 = 0,
      y2 = 0;
    for (let i = 0; i < x.length; i++) {
      const y = (b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
      x2 = x1;
      x1 = x[i];
      y2 = y1;
      y1 = y;
      x[i] = y;
    }
    return x;
  }
  const noiseArr = (n, r) => {
    const a = new Float32Array(n);
    for (let i = 0; i < n; i++) a[i] = r() * 2 - 1;
    return a;
  };
  // A sine whose frequency follows f(t), by integrating the phase.
  function sweep(out, sr, f, amp, gain = 1) {
    let ph = 0;
    for (let i = 0; i < out.length; i++) {
      const t = i / sr;
      out[i] += gain * amp(t) * Math.sin(ph);
      ph += (TAU * f(t)) / sr;
    }
  }
  const decay = (tau) => (t) => Math.exp(-t / tau);
  function addNoise(out, src, env, gain) {
    for (let i = 0; i < out.length; i++) out[i] += gain * env(i) * src[i];
  }
  // Soft clip, peak 0.95, 0.6 ms fade-in and 6 ms fade-out: every hit starts and ends at 0.
  function finish(x, sr, drive = 0) {
    if (drive) for (let i = 0; i < x.length; i++) x[i] = Math.tanh(drive * x[i]);
    let peak = 0;
    for (let i = 0; i < x.length; i++) peak = Math.max(peak, Math.abs(x[i]));
    const k = peak > 0 ? 0.95 / peak : 0;
    const fi = Math.max(1, Math.round(0.0006 * sr)),
      fo = Math.max(1, Math.round(0.006 * sr));
    for (let i = 0; i < x.length; i++) {
      let g = k;
      if (i < fi) g *= i / fi;
      if (i >= x.length - fo) g *= (x.length - 1 - i) / fo;
      x[i] *= g;
    }
    return x;
  }

  // Drum recipes: (array, sample rate, generator) → fills the array. Level = playback gain.
  const DRUMS = {
    kick: {
      len: 0.5,
      lvl: 0.45,
      make(x, sr, r) {
        sweep(
          x,
          sr,
          (t) => 47 + 105 * Math.exp(-t / 0.03) + 240 * Math.exp(-t / 0.0025),
          (t) => Math.min(1, t / 0.003) * Math.exp(-t / 0.15),
        );
        const click = biquad(noiseArr(x.length, r), sr, 'highpass', 1500);
        addNoise(x, click, (i) => Math.exp(-i / sr / 0.0016), 0.5);
        return finish(x, sr, 1.8);
      },
    },
    snare: {
      len: 0.34,
      lvl: 0.55,
      make(x, sr, r) {
        sweep(x, sr, (t) => 182 * (1 + 0.12 * Math.exp(-t / 0.03)), decay(0.055), 0.6);
        sweep(x, sr, () => 331, decay(0.035), 0.35);
        const n = biquad(biquad(noiseArr(x.length, r), sr, 'highpass', 1400), sr, 'lowpass', 8500);
        addNoise(x, n, (i) => Math.exp(-i / sr / 0.1), 0.8);
        return finish(x, sr, 1.3);
      },
    },
    clap: {
      len: 0.32,
      lvl: 0.45,
      make(x, sr, r) {
        const n = biquad(noiseArr(x.length, r), sr, 'bandpass', 1250, 1.4);
        const env = (i) => {
          const t = i / sr;
          let e = 0;
          for (const b of [0, 0.011, 0.022]) if (t >= b) e = Math.max(e, Math.exp(-(t - b) / 0.0045));
          if (t >= 0.031) e = Math.max(e, 0.8 * Math.exp(-(t - 0.031) / 0.085));
          return e;
        };
        addNoise(x, n, env, 1);
        return finish(x, sr);
      },
    },
    hat: { len: 0.09, lvl: 0.28, make: (x, sr, r) => metallic(x, sr, r, 0.017) },
    ohat: { len: 0.6, lvl: 0.2, make: (x, sr, r) => metallic(x, sr, r, 0.15) },
    rim: {
      len: 0.07,
      lvl: 0.3,
      make(x, sr, r) {
        sweep(x, sr, () => 1760, decay(0.006), 0.7);
        sweep(x, sr, () => 523.25, decay(0.011), 0.5);
        addNoise(x, noiseArr(x.length, r), (i) => Math.exp(-i / sr / 0.001), 0.4);
        return finish(x, sr);
      },
    },
    shk: {
      len: 0.13,
      lvl: 0.2,
      make(x, sr, r) {
        const n = biquad(biquad(noiseArr(x.length, r), sr, 'highpass', 5200), sr, 'lowpass', 12000);
        addNoise(x, n, (i) => (i / sr < 0.012 ? i / sr / 0.012 : Math.exp(-(i / sr - 0.012) / 0.035)), 1);
        return finish(x, sr);
      },
    },
    tom: {
      len: 0.6,
      lvl: 0.45,
      make(x, sr, r) {
        sweep(x, sr, (t) => 96 + 64 * Math.exp(-t / 0.05), decay(0.21));
        addNoise(x, biquad(noiseArr(x.length, r), sr, 'lowpass', 400), (i) => Math.exp(-i / sr / 0.05), 0.25);
        return finish(x, sr);
      },
    },
    doum: {
      len: 0.5,
      lvl: 0.36,
      make(x, sr, r) {
        sweep(x, sr, (t) => 80 + 42 * Math.exp(-t / 0.03), decay(0.15));
        addNoise(x, biquad(noiseArr(x.length, r), sr, 'lowpass', 300), (i) => Math.exp(-i / sr / 0.03), 0.3);
        return finish(x, sr);
      },
    },
    tek: {
      len: 0.12,
      lvl: 0.3,
      make(x, sr, r) {
        addNoise(x, biquad(noiseArr(x.length, r), sr, 'bandpass', 3300, 2), (i) => Math.exp(-i / sr / 0.016), 1);
        sweep(x, sr, () => 880, decay(0.02), 0.35);
        return finish(x, sr);
      },
    },
    metal: {
      len: 1.3,
      lvl: 0.2,
      make(x, sr) {
        const ratios = [1, 2.76, 5.4, 8.93, 13.3],
          amps = [1, 0.6, 0.4, 0.22, 0.1],
          decs = [0.9, 0.55, 0.35, 0.2, 0.12];
        ratios.forEach((k, i) => sweep(x, sr, () => 430 * k, decay(decs[i]), amps[i]));
        return finish(x, sr);
      },
    },
    boom: {
      len: 2.4,
      lvl: 0.8,
      make(x, sr, r) {
        sweep(
          x,
          sr,
          (t) => 33 + 48 * Math.exp(-t / 0.14),
          (t) => Math.min(1, t / 0.004) * Math.exp(-t / 0.75),
        );
        addNoise(x, biquad(noiseArr(x.length, r), sr, 'lowpass', 220), (i) => Math.exp(-i / sr / 0.3), 0.5);
        return finish(x, sr, 1.6);
      },
    },
    tick: {
      len: 0.05,
      lvl: 0.3,
      make(x, sr, r) {
        addNoise(x, biquad(noiseArr(x.length, r), sr, 'bandpass', 5200, 8), (i) => Math.exp(-i / sr / 0.005), 1);
        return finish(x, sr);
      },
    },
  };
  // Six square partials and noise, band-passed high: the closed and the open hat.
  function metallic(x, sr, r, tau) {
    const parts = [205.3, 304.4, 369.6, 522.7, 540, 800].map((f) => f * 1.62);
    for (let i = 0; i < x.length; i++) {
      const t = i / sr;
      let s = 0;
      for (const f of parts) s += Math.sin(TAU * f * t) >= 0 ? 1 : -1;
      x[i] = s / 6 + (r() * 2 - 1) * 0.5;
    }
    biquad(x, sr, 'bandpass', 9500, 1);
    biquad(x, sr, 'highpass', 6800);
    for (let i = 0; i < x.length; i++) x[i] *= Math.exp(-i / sr / tau);
    return finish(x, sr);
  }
  // Hits that go through the wet drum bus (more room, a little delay).
  const WET = new Set(['snare', 'clap', 'rim', 'tom', 'tek', 'metal', 'tick', 'doum', 'ohat']);

  // The room: 1.6 s of stereo reverberation with a bright early part and a darker tail.
  function roomChannel(sr, seed, right) {
    const n = Math.round(1.6 * sr),
      x = new Float32Array(n);
    const r = rng(seed);
    const early = biquad(noiseArr(n, r), sr, 'lowpass', 7800);
    const tail = biquad(biquad(noiseArr(n, r), sr, 'highpass', 160), sr, 'lowpass', 2600);
    const pre = Math.round(0.018 * sr),
      fade = 0.004 * sr;
    for (let i = pre; i < n; i++) {
      const t = (i - pre) / sr;
      const g = Math.min(1, (i - pre) / fade);
      x[i] = g * (0.55 * early[i] * Math.exp((-6.9 * t) / 1.1) + tail[i] * Math.exp((-6.9 * t) / 1.6));
    }
    const times = [0.007, 0.013, 0.021, 0.031, 0.043],
      gains = [0.5, 0.35, 0.28, 0.2, 0.14];
    times.forEach((at, k) => {
      const i = Math.round(at * (right ? 1.13 : 1) * sr);
      if (i < n) x[i] += right ? -gains[k] : gains[k];
    });
    return x;
  }

  // The kit is made in small jobs (one drum, one room channel, the noise) so that a live page
  // can spread the work over several timer ticks instead of stalling one frame.
  const cache = new WeakMap();
  function jobs(ac) {
    const sr = ac.sampleRate;
    const buffer = (chans) => {
      const b = ac.createBuffer(chans.length, chans[0].length, sr);
      chans.forEach((c, i) => b.getChannelData(i).set(c));
      return b;
    };
    const k = { drums: {}, room: null, noise: null };
    const list = Object.entries(DRUMS).map(([name, d], i) => () => {
      k.drums[name] = buffer([d.make(new Float32Array(Math.round(d.len * sr)), sr, rng(101 + i))]);
    });
    let left = null;
    list.push(() => (left = roomChannel(sr, 7, false)));
    list.push(() => (k.room = buffer([left, roomChannel(sr, 8, true)])));
    list.push(() => (k.noise = buffer([noiseArr(Math.round(2 * sr), rng(3))])));
    return { k, list, next: 0 };
  }
  /** Does one more job of the kit of `ac`; true once the kit is complete. */
  function prepare(ac) {
    let w = cache.get(ac);
    if (!w) cache.set(ac, (w = jobs(ac)));
    if (w.next < w.list.length) w.list[w.next++]();
    return w.next >= w.list.length;
  }
  /** The drum buffers, the room and the noise loop of one audio context (made once). */
  function kit(ac) {
    while (!prepare(ac));
    return cache.get(ac).k;
  }

  KZ.pmusicKit = { rng, DRUMS, WET, kit, prepare };
})();
