// core, input: mouse, keyboard, touch and wheel events into the per-frame input record.
//
// Publishes: KZ.input (the record), KZ.key, KZ.hit, KZ.endFrameInput. A press, click or
// touch also unlocks the sound (KZ.audio.unlock, when the audio part is there). Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;

  const canvas = KZ.canvas;
  const I = (KZ.input = {
    mx: 200,
    my: 270,
    mdown: false,
    rdown: false,
    keys: {},
    pressed: {},
    clicked: false,
    rclicked: false,
    usingMouse: true,
    touches: 0,
    lastMove: 0,
    wheel: 0,
    down: false,
    dx0: 0,
    dy0: 0,
    moved: 0,
    dyF: 0,
    released: false,
    tap: false,
  });
  KZ.key = (k) => !!I.keys[k];
  KZ.hit = (k) => !!I.pressed[k];
  KZ.endFrameInput = function () {
    I.pressed = {};
    I.clicked = false;
    I.rclicked = false;
    I.wheel = 0;
    I.dyF = 0;
    I.released = false;
  };

  function toLogical(cx, cy) {
    const r = canvas.getBoundingClientRect();
    return [((cx - r.left) / (r.width || 1)) * KZ.W, ((cy - r.top) / (r.height || 1)) * 540];
  }
  function pointerAt(cx, cy) {
    const [x, y] = toLogical(cx, cy);
    if (I.down) {
      I.dyF += y - I.my;
      I.moved = Math.max(I.moved, Math.sqrt(KZ.dist2(x, y, I.dx0, I.dy0)));
    }
    I.mx = x;
    I.my = y;
  }
  function dragStart() {
    I.down = true;
    I.moved = 0;
    I.dx0 = I.mx;
    I.dy0 = I.my;
  }
  function dragEnd() {
    if (!I.down) return;
    I.down = false;
    I.released = true;
    I.tap = I.moved < 10;
  }
  const now = () => (window.performance && performance.now ? performance.now() : Date.now());
  const MOVE_KEYS = new Set(['arrowup', 'arrowdown', 'arrowleft', 'arrowright', 'z', 'q', 's', 'd', 'w', 'a']);
  const NO_DEFAULT = new Set(['tab', ' ', 'arrowup', 'arrowdown', 'arrowleft', 'arrowright']);
  const unlock = () => {
    if (KZ.audio) KZ.audio.unlock();
  };

  window.addEventListener('mousemove', (e) => {
    pointerAt(e.clientX, e.clientY);
    I.usingMouse = true;
    I.lastMove = now();
  });
  canvas.addEventListener('mousedown', (e) => {
    pointerAt(e.clientX, e.clientY);
    if (e.button === 2) {
      I.rdown = true;
      I.rclicked = true;
    } else {
      dragStart();
      I.mdown = true;
      I.clicked = true;
    }
    I.usingMouse = true;
    unlock();
  });
  window.addEventListener('mouseup', (e) => {
    if (e.button === 2) I.rdown = false;
    else {
      I.mdown = false;
      dragEnd();
    }
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('keydown', (e) => {
    const k = String(e.key || '').toLowerCase();
    if (!I.keys[k]) I.pressed[k] = true;
    // with Maj held at the press itself: a quick Maj+Tab may release Maj before the frame reads it
    if (e.shiftKey && k !== 'shift') I.pressed['shift+' + k] = true;
    I.keys[k] = true;
    unlock();
    if (NO_DEFAULT.has(k)) e.preventDefault();
    if (MOVE_KEYS.has(k)) I.usingMouse = false;
  });
  window.addEventListener('keyup', (e) => {
    I.keys[String(e.key || '').toLowerCase()] = false;
  });
  // A lost window never sends the key releases: forget what was held.
  window.addEventListener('blur', () => {
    I.keys = {};
    I.mdown = false;
    I.rdown = false;
  });
  canvas.addEventListener(
    'touchstart',
    (e) => {
      e.preventDefault();
      unlock();
      const t = e.touches;
      const first = I.touches === 0;
      I.touches = t.length;
      if (first && t.length) {
        pointerAt(t[0].clientX, t[0].clientY);
        dragStart();
      }
      I.clicked = true;
      I.usingMouse = true;
      I.touch = true;
      if (t.length >= 2) I.rclicked = true;
    },
    { passive: false },
  );
  canvas.addEventListener(
    'touchmove',
    (e) => {
      e.preventDefault();
      if (e.touches.length) pointerAt(e.touches[0].clientX, e.touches[0].clientY);
    },
    { passive: false },
  );
  const touchEnd = (e) => {
    I.touches = e.touches.length;
    if (!I.touches) dragEnd();
  };
  canvas.addEventListener('touchend', touchEnd);
  canvas.addEventListener('touchcancel', touchEnd);
  canvas.addEventListener(
    'wheel',
    (e) => {
      I.wheel += e.deltaY || 0;
      e.preventDefault();
    },
    { passive: false },
  );
})();
