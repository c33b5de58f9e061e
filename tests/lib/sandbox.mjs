// Runs the real game modules (js/, in load order) inside a Node `vm` context with small
// browser stand-ins, so game logic is tested with `node --test` and no browser (each module
// file is compiled once per process, so a test may build many whole-page sandboxes):
//   const sb = await gameSandbox({ modules: ['core', 'opts'], url: '?bot=1' });
//   sb.key('p'); sb.frame(); sb.KZ.G.state …
// Stand-ins: a 2D context that records its calls, local storage (a Map), manual
// animation frames, timers and clock, a seedable Math.random, window/document event
// targets, Image that succeeds or fails by name, an optional recording AudioContext.
import vm from 'node:vm';
import { readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { moduleSources } from '../../tools/modules.mjs';
import { MODULES } from '../../tools/load-order.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Deterministic random numbers (mulberry32).
export function seededRandom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A 2D context that accepts everything and records calls: ctx.calls is a list of
// [method, ...args]; ctx.texts() lists the strings drawn with fillText.
export function recordingContext(canvas) {
  const state = {
    canvas,
    fillStyle: '#000',
    strokeStyle: '#000',
    globalAlpha: 1,
    lineWidth: 1,
    font: '10px sans-serif',
    textAlign: 'start',
    textBaseline: 'alphabetic',
    globalCompositeOperation: 'source-over',
    imageSmoothingEnabled: true,
    imageSmoothingQuality: 'low',
    lineJoin: 'miter',
    lineCap: 'butt',
    shadowBlur: 0,
    shadowColor: 'transparent',
    shadowOffsetX: 0,
    shadowOffsetY: 0,
    filter: 'none',
    letterSpacing: '0px',
    miterLimit: 10,
    lineDashOffset: 0,
  };
  const stack = [];
  const calls = [];
  const gradient = () => ({ addColorStop() {} });
  const special = {
    save() {
      stack.push({ ...state });
    },
    restore() {
      const s = stack.pop();
      if (s) Object.assign(state, s);
    },
    measureText(s) {
      const size = Number((/(\d+(?:\.\d+)?)px/.exec(state.font) || [0, 10])[1]);
      return {
        width: String(s).length * size * 0.55,
        actualBoundingBoxAscent: size * 0.8,
        actualBoundingBoxDescent: size * 0.2,
      };
    },
    createLinearGradient: gradient,
    createRadialGradient: gradient,
    createConicGradient: gradient,
    createPattern: () => ({ setTransform() {} }),
    getImageData: (x, y, w, h) => ({ width: w, height: h, data: new Uint8ClampedArray(Math.max(0, w * h * 4)) }),
    createImageData: (w, h) => ({ width: w, height: h, data: new Uint8ClampedArray(Math.max(0, w * h * 4)) }),
    getTransform: () => ({
      a: 1,
      b: 0,
      c: 0,
      d: 1,
      e: 0,
      f: 0,
      inverse() {
        return this;
      },
    }),
    isPointInPath: () => false,
    getLineDash: () => [],
  };
  const ctx = new Proxy(state, {
    get(t, k) {
      if (k === 'calls') return calls;
      if (k === 'texts') return () => calls.filter((c) => c[0] === 'fillText').map((c) => String(c[1]));
      if (k === 'clearCalls')
        return () => {
          calls.length = 0;
        };
      if (k in special)
        return (...a) => {
          calls.push([k, ...a]);
          return special[k](...a);
        };
      if (k in t) return t[k];
      if (typeof k === 'symbol') return undefined;
      return (...a) => {
        calls.push([k, ...a]);
        return undefined;
      };
    },
    set(t, k, v) {
      t[k] = v;
      return true;
    },
  });
  return ctx;
}

class FakeCanvas extends EventTarget {
  constructor(win) {
    super();
    this.win = win;
    this.width = 300;
    this.height = 150;
    this.style = {};
    this.id = '';
    this._ctx = null;
  }
  getContext() {
    return this._ctx || (this._ctx = recordingContext(this));
  }
  getBoundingClientRect() {
    const w = parseFloat(this.style.width) || this.width,
      h = parseFloat(this.style.height) || this.height;
    const left = (this.win.innerWidth - w) / 2,
      top = (this.win.innerHeight - h) / 2;
    return { left, top, width: w, height: h, right: left + w, bottom: top + h, x: left, y: top };
  }
  toDataURL() {
    return 'data:image/png;base64,';
  }
  appendChild() {}
}

// A recording audio graph: enough of Web Audio for the synthesiser and the hooks.
function fakeAudio(clock) {
  const made = [];
  class Param {
    constructor(v) {
      this.value = v;
      this.events = [];
    }
    setValueAtTime(v, t) {
      this.events.push(['set', v, t]);
      this.value = v;
      return this;
    }
    linearRampToValueAtTime(v, t) {
      this.events.push(['lin', v, t]);
      return this;
    }
    exponentialRampToValueAtTime(v, t) {
      this.events.push(['exp', v, t]);
      return this;
    }
    setTargetAtTime(v, t, c) {
      this.events.push(['target', v, t, c]);
      return this;
    }
    cancelScheduledValues() {
      return this;
    }
  }
  class Node {
    constructor(kind, ctxt) {
      this.kind = kind;
      this.context = ctxt;
      this.outputs = [];
      made.push(this);
    }
    connect(n) {
      this.outputs.push(n);
      return n;
    }
    disconnect() {
      this.outputs = [];
    }
  }
  class AudioContext {
    constructor() {
      this.sampleRate = 48000;
      this.state = 'running';
      this.destination = new Node('destination', this);
      this.made = made;
      AudioContext.instances.push(this);
    }
    get currentTime() {
      return clock.now / 1000;
    }
    resume() {
      this.state = 'running';
      return Promise.resolve();
    }
    suspend() {
      this.state = 'suspended';
      return Promise.resolve();
    }
    close() {
      this.state = 'closed';
      return Promise.resolve();
    }
    createGain() {
      const n = new Node('gain', this);
      n.gain = new Param(1);
      return n;
    }
    createDynamicsCompressor() {
      const n = new Node('compressor', this);
      for (const p of ['threshold', 'ratio', 'attack', 'release', 'knee']) n[p] = new Param(0);
      return n;
    }
    createOscillator() {
      const n = new Node('oscillator', this);
      n.frequency = new Param(440);
      n.detune = new Param(0);
      n.type = 'sine';
      n.start = (t) => {
        n.startAt = t;
      };
      n.stop = (t) => {
        n.stopAt = t;
      };
      return n;
    }
    createBiquadFilter() {
      const n = new Node('biquad', this);
      n.frequency = new Param(350);
      n.Q = new Param(1);
      n.gain = new Param(0);
      n.type = 'lowpass';
      return n;
    }
    createBufferSource() {
      const n = new Node('buffer', this);
      n.playbackRate = new Param(1);
      n.detune = new Param(0);
      n.loop = false;
      n.start = (t, off, dur) => {
        n.startAt = t;
        n.offset = off;
        n.duration = dur;
      };
      n.stop = (t) => {
        n.stopAt = t;
      };
      return n;
    }
    createBuffer(ch, len, rate) {
      const data = Array.from({ length: ch }, () => new Float32Array(len));
      return {
        numberOfChannels: ch,
        length: len,
        sampleRate: rate,
        duration: len / rate,
        getChannelData: (i) => data[i],
      };
    }
    createConvolver() {
      return new Node('convolver', this);
    }
    createDelay() {
      const n = new Node('delay', this);
      n.delayTime = new Param(0);
      return n;
    }
    createStereoPanner() {
      const n = new Node('panner', this);
      n.pan = new Param(0);
      return n;
    }
    createWaveShaper() {
      return new Node('shaper', this);
    }
    decodeAudioData() {
      return Promise.reject(new Error('no decoder in the sandbox'));
    }
  }
  AudioContext.instances = [];
  return AudioContext;
}

/** The names of every module the page ships today, in load order (the skeleton data aside). */
export function shippedModules() {
  return MODULES.filter((r) => r.present && !r.asset).map((r) => r.name);
}

// Compiled module files, kept for the life of the process: a vm.Script runs in any number of
// contexts, so every sandbox after the first loads the whole page without parsing it again.
// A file changed on disk (size or time) is read and compiled anew.
const compiled = new Map(); // path → { key, script }
function compiledFile(file) {
  const st = statSync(file);
  const key = `${st.size}:${st.mtimeMs}`;
  const hit = compiled.get(file);
  if (hit && hit.key === key) return hit.script;
  const script = new vm.Script(readFileSync(file, 'utf8'), { filename: file });
  compiled.set(file, { key, script });
  return script;
}

/** The source text of one module as the page carries it (its parts joined), before build values. */
export function moduleSource(name) {
  const mod = moduleSources(ROOT, null).find((m) => m.name === name);
  if (!mod) throw new Error(`no module ${name} in js/`);
  return mod.files.map((f) => readFileSync(f, 'utf8').trimEnd()).join('\n');
}

/**
 * Loads the game modules into a fresh sandbox.
 * options: modules (names, default every js/ file in load order), page (the text of a
 * built index.html: its inline module scripts run instead of js/), url ('?a=1'),
 * seed (Math.random), storage (initial key → string), storageFails (every access
 * throws), images (name → true/false, or a function; default: every image fails),
 * size [innerWidth, innerHeight], dpr, audio (true: a recording AudioContext),
 * quiet (default true: console.log/info are swallowed), start (default true: fire the
 * document-ready and load events after the scripts), onModule (called with the module's
 * name and the window after each module's script has run).
 */
export async function gameSandbox(options = {}) {
  const o = { url: '', seed: 1, size: [960, 540], dpr: 1, quiet: true, start: true, ...options };
  const clock = { now: 1000 };
  const timers = [];
  let timerId = 0;
  const rafs = [];
  const logs = { log: [], warn: [], error: [] };
  const storage = new Map(Object.entries(o.storage || {}));
  const imageOk = typeof o.images === 'function' ? o.images : (n) => !!(o.images && o.images[n]);

  const win = new EventTarget();
  const doc = new EventTarget();
  const canvas = new FakeCanvas(win);
  canvas.id = 'game';
  const fmtArgs = (a) =>
    a.map((x) => (x instanceof Error ? x.stack || x.message : typeof x === 'string' ? x : safeJson(x))).join(' ');
  const cons = {
    log: (...a) => {
      logs.log.push(fmtArgs(a));
      if (!o.quiet) console.log(...a);
    },
    info: (...a) => {
      logs.log.push(fmtArgs(a));
    },
    debug: () => {},
    warn: (...a) => {
      logs.warn.push(fmtArgs(a));
    },
    error: (...a) => {
      logs.error.push(fmtArgs(a));
    },
  };
  const storageObj = {
    getItem(k) {
      if (o.storageFails) throw new Error('denied');
      return storage.has(k) ? storage.get(k) : null;
    },
    setItem(k, v) {
      if (o.storageFails) throw new Error('denied');
      storage.set(k, String(v));
    },
    removeItem(k) {
      if (o.storageFails) throw new Error('denied');
      storage.delete(k);
    },
    clear() {
      storage.clear();
    },
    key(i) {
      return [...storage.keys()][i] ?? null;
    },
    get length() {
      return storage.size;
    },
  };
  class FakeImage extends EventTarget {
    constructor() {
      super();
      this.width = 0;
      this.height = 0;
      this.naturalWidth = 0;
      this.complete = false;
      this.onload = null;
      this.onerror = null;
      this._src = '';
    }
    get src() {
      return this._src;
    }
    set src(v) {
      this._src = v;
      const name = String(v)
        .replace(/^assets\//, '')
        .replace(/\.(png|jpg|jpeg|webp)$/, '');
      const ok = imageOk(name, v);
      queueMicrotask(() => {
        this.complete = true;
        if (ok) {
          this.width = this.naturalWidth = 128;
          this.height = this.naturalHeight = 64;
          if (this.onload) this.onload();
          this.dispatchEvent(new Event('load'));
        } else {
          if (this.onerror) this.onerror(new Event('error'));
          this.dispatchEvent(new Event('error'));
        }
      });
    }
    decode() {
      return Promise.resolve();
    }
  }
  Object.assign(doc, {
    body: { appendChild() {}, style: {}, classList: { add() {}, remove() {} } },
    documentElement: { requestFullscreen: () => Promise.resolve(), style: {}, lang: 'fr' },
    hidden: false,
    visibilityState: 'visible',
    fullscreenElement: null,
    readyState: 'loading',
    fonts: { ready: Promise.resolve(), check: () => true, load: () => Promise.resolve([]) },
    getElementById: (id) => (id === 'game' ? canvas : null),
    querySelector: () => null,
    createElement: (tag) =>
      tag === 'canvas'
        ? new FakeCanvas(win)
        : { style: {}, setAttribute() {}, appendChild() {}, addEventListener() {} },
    hasFocus: () => true,
  });
  const pads = [];
  const search = o.url ? (o.url.startsWith('?') ? o.url : '?' + o.url) : '';
  Object.assign(win, {
    innerWidth: o.size[0],
    innerHeight: o.size[1],
    devicePixelRatio: o.dpr,
    document: doc,
    console: cons,
    localStorage: storageObj,
    Image: FakeImage,
    Event,
    EventTarget,
    URLSearchParams,
    URL,
    TextEncoder,
    TextDecoder,
    structuredClone,
    atob,
    btoa,
    queueMicrotask,
    location: {
      search,
      href: 'http://127.0.0.1/index.html' + search,
      hostname: '127.0.0.1',
      protocol: 'http:',
      reload() {},
    },
    navigator: {
      getGamepads: () => pads,
      maxTouchPoints: 0,
      userAgent: 'sandbox',
      language: 'fr-FR',
      vibrate: () => true,
    },
    performance: { now: () => clock.now },
    matchMedia: () => ({ matches: false, addEventListener() {}, removeEventListener() {} }),
    requestAnimationFrame: (f) => {
      rafs.push(f);
      return rafs.length;
    },
    cancelAnimationFrame: () => {},
    setTimeout: (f, ms = 0, ...a) => {
      timers.push({ id: ++timerId, at: clock.now + Math.max(0, Number(ms) || 0), f, a });
      return timerId;
    },
    clearTimeout: (id) => {
      const i = timers.findIndex((t) => t.id === id);
      if (i >= 0) timers.splice(i, 1);
    },
    setInterval: (f, ms = 0) => {
      const id = ++timerId;
      const tick = () => {
        f();
        timers.push({ id, at: clock.now + Math.max(1, ms), f: tick, a: [] });
      };
      timers.push({ id, at: clock.now + Math.max(1, ms), f: tick, a: [] });
      return id;
    },
    clearInterval: (id) => win.clearTimeout(id),
    fetch: () =>
      Promise.resolve({
        ok: false,
        status: 404,
        arrayBuffer: () => Promise.resolve(new ArrayBuffer(0)),
        json: () => Promise.reject(new Error('404')),
        text: () => Promise.resolve(''),
      }),
    screen: { width: o.size[0], height: o.size[1] },
  });
  if (o.audio) win.AudioContext = fakeAudio(clock);
  win.window = win;
  win.self = win;
  win.globalThis = win;

  const context = vm.createContext(win);
  const rnd = seededRandom(o.seed);
  vm.runInContext('Math.random = __rnd; delete globalThis.__rnd;', Object.assign(context, { __rnd: rnd }));

  // The same files the page carries, in the same order (a subset when options.modules names one).
  if (o.page) {
    // The built page: its inline scripts, in their order, with the build values filled in.
    const scripts = [...o.page.matchAll(/<script data-m="([^"]+)">\n([\s\S]*?)\n<\/script>/g)];
    if (!scripts.length) throw new Error('the page has no module scripts');
    for (const [, name, text] of scripts) {
      vm.runInContext(text, context, { filename: `page:${name}` });
      if (o.onModule) o.onModule(name, win);
    }
  } else {
    const wanted = o.modules ? new Set(o.modules) : null;
    for (const { name, files } of moduleSources(ROOT, null)) {
      if (wanted && !wanted.has(name)) continue;
      for (const file of files) compiledFile(file).runInContext(context);
      if (o.onModule) o.onModule(name, win);
    }
  }

  function runTimers() {
    for (;;) {
      timers.sort((a, b) => a.at - b.at || a.id - b.id);
      if (!timers.length || timers[0].at > clock.now) break;
      const t = timers.shift();
      t.f(...t.a);
    }
  }
  const fire = (target, type, props = {}) => {
    const e = new Event(type, { cancelable: true });
    for (const [k, v] of Object.entries(props)) Object.defineProperty(e, k, { value: v, enumerable: true });
    target.dispatchEvent(e);
    return e;
  };
  const settle = async (turns = 8) => {
    for (let i = 0; i < turns; i++) await new Promise((r) => setImmediate(r));
  };

  const sb = {
    window: win,
    document: doc,
    canvas,
    context,
    clock,
    timers,
    storage,
    logs,
    pads,
    get KZ() {
      return win.KZ;
    },
    get G() {
      return win.KZ && win.KZ.G;
    },
    get ctx() {
      return canvas.getContext('2d');
    },
    run(code) {
      return vm.runInContext(code, context);
    },
    fire,
    settle,
    /** Advances the clock by ms, fires due timers, then runs the pending animation frames. */
    frame(ms = 1000 / 60) {
      clock.now += ms;
      runTimers();
      const batch = rafs.splice(0);
      for (const f of batch) f(clock.now);
    },
    frames(n, ms) {
      for (let i = 0; i < n; i++) sb.frame(ms);
    },
    advance(ms) {
      clock.now += ms;
      runTimers();
    },
    /** Logical canvas position → client position. */
    client(x, y) {
      const r = canvas.getBoundingClientRect();
      return [r.left + (x / win.KZ.W) * r.width, r.top + (y / 540) * r.height];
    },
    key(k, type = 'keydown', props = {}) {
      return fire(win, type, { key: k, ...props });
    },
    keyUp(k) {
      return fire(win, 'keyup', { key: k });
    },
    press(k) {
      sb.key(k);
      sb.keyUp(k);
    },
    mouse(type, x, y, button = 0) {
      const [clientX, clientY] = sb.client(x, y);
      return fire(type === 'mouseup' || type === 'mousemove' ? win : canvas, type, { clientX, clientY, button });
    },
    click(x, y, button = 0) {
      sb.mouse('mousedown', x, y, button);
      sb.mouse('mouseup', x, y, button);
    },
    touch(type, points) {
      const touches = points.map(([x, y], i) => {
        const [clientX, clientY] = sb.client(x, y);
        return { identifier: i, clientX, clientY };
      });
      return fire(canvas, type, { touches, changedTouches: touches });
    },
    /** Fires the document-ready and load events, as the browser does after the scripts. */
    start() {
      doc.readyState = 'interactive';
      fire(doc, 'DOMContentLoaded');
      doc.readyState = 'complete';
      fire(win, 'load');
    },
    /** Steps frames until pred() holds (or throws after max frames). */
    async until(pred, max = 600, ms) {
      for (let i = 0; i < max; i++) {
        if (pred()) return i;
        await settle(2);
        sb.frame(ms);
      }
      throw new Error(`condition not met after ${max} frames (state ${win.KZ && win.KZ.G && win.KZ.G.state})`);
    },
  };
  if (o.start) {
    sb.start();
    await settle();
  }
  return sb;
}

function safeJson(x) {
  try {
    return JSON.stringify(x);
  } catch (e) {
    return String(x);
  }
}

/**
 * Every string the theme kit writes (TH.txt) while fn() runs in the sandbox's page; with
 * keep(s, x, y, o), what keep returns for each call instead (its size, its place…).
 */
export function drawnTexts(sb, fn, keep = (s) => String(s)) {
  const TH = sb.KZ.TH;
  const out = [];
  const txt = TH.txt;
  TH.txt = function (s, ...a) {
    out.push(keep(s, ...a));
    return txt.call(this, s, ...a);
  };
  try {
    fn();
  } finally {
    TH.txt = txt;
  }
  return out;
}
