// The runtime core: canvas scaling, input semantics, options, the run-save storage and
// the asset loader, on the real core and opts modules.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

const BASE = ['core', 'opts'];
// Objects made inside the sandbox have its prototypes: compare them as plain data.
const plain = (o) => JSON.parse(JSON.stringify(o));

test('resize: logical width, scale, device ratio and backing store by window shape', async () => {
  const cases = [
    // [window w, h, dpr] → W, scale, CSS w×h, store w×h, dprEff
    { size: [1920, 1080], dpr: 1, W: 960, scale: 2, css: ['1920px', '1080px'], store: [1920, 1080], dprEff: 1 },
    { size: [2560, 1080], dpr: 1, W: 1260, scale: 2, css: ['2520px', '1080px'], store: [2366, 1014], dprEff: 0.9391 },
    { size: [1024, 768], dpr: 1, W: 960, scale: 1024 / 960, css: ['1024px', '576px'], store: [1024, 576], dprEff: 1 },
    { size: [1440, 900], dpr: 2, W: 960, scale: 1.5, css: ['1440px', '810px'], store: [2065, 1161], dprEff: 1.4344 },
    { size: [3840, 1080], dpr: 1, W: 1260, css: ['2520px', '1080px'] }, // 32:9: bars at the sides
    { size: [1000, 540], dpr: 1, W: 1000 }, // between the bounds, even
  ];
  for (const c of cases) {
    const sb = await gameSandbox({ modules: BASE, size: c.size, dpr: c.dpr });
    const { KZ } = sb;
    const label = c.size.join('×');
    assert.equal(KZ.W, c.W, `${label} W`);
    assert.equal(KZ.W % 2, 0, `${label} even`);
    if (c.scale) assert.ok(Math.abs(KZ.scale - c.scale) < 1e-9, `${label} scale ${KZ.scale}`);
    if (c.css) assert.deepEqual([sb.canvas.style.width, sb.canvas.style.height], c.css, `${label} css`);
    if (c.store) assert.deepEqual([sb.canvas.width, sb.canvas.height], c.store, `${label} store`);
    if (c.dprEff) assert.ok(Math.abs(KZ.dprEff - c.dprEff) < 1e-4, `${label} dprEff ${KZ.dprEff}`);
    assert.ok(Math.abs(KZ.pxScale - KZ.scale * KZ.dprEff * KZ.qual) < 1e-12);
    assert.ok(sb.canvas.width * sb.canvas.height <= 2.4e6 + 5000, `${label} store stays near 2.4 Mpx`);
  }
});

test('resize follows the window and calls the touch layout last', async () => {
  const sb = await gameSandbox({ modules: BASE, size: [1920, 1080] });
  let laid = 0;
  sb.KZ.layoutPad = () => {
    laid++;
  };
  sb.window.innerWidth = 2560;
  sb.fire(sb.window, 'resize');
  assert.equal(sb.KZ.W, 1260);
  assert.equal(laid, 1);
});

test('a held key is one press; auto-repeat presses nothing more; it is held until released', async () => {
  const sb = await gameSandbox({ modules: BASE });
  const { KZ } = sb;
  const e = sb.key('ArrowUp');
  assert.ok(e.defaultPrevented, 'arrows do not scroll the page');
  assert.ok(KZ.hit('arrowup') && KZ.key('arrowup'));
  assert.equal(KZ.input.usingMouse, false, 'a movement key takes the ship from the pointer');
  KZ.endFrameInput();
  sb.key('ArrowUp'); // auto-repeat
  assert.equal(KZ.hit('arrowup'), false);
  assert.equal(KZ.key('arrowup'), true);
  sb.keyUp('ArrowUp');
  assert.equal(KZ.key('arrowup'), false);
  sb.key(' ');
  assert.ok(KZ.hit(' '), 'space is named " "');
});

test('right click and two-finger touch semantics', async () => {
  const sb = await gameSandbox({ modules: BASE });
  const I = sb.KZ.input;
  sb.mouse('mousedown', 300, 200, 2);
  assert.equal(I.rclicked, true);
  assert.equal(I.rdown, true);
  assert.equal(I.clicked, false, 'a right click is not a click');
  assert.equal(I.down, false, 'a right click starts no drag');
  sb.mouse('mouseup', 300, 200, 2);
  assert.equal(I.rdown, false);
  assert.ok(sb.fire(sb.canvas, 'contextmenu').defaultPrevented, 'no context menu');
  sb.KZ.endFrameInput();

  const t = sb.touch('touchstart', [
    [100, 100],
    [400, 300],
  ]);
  assert.ok(t.defaultPrevented);
  assert.equal(I.clicked, true);
  assert.equal(I.rclicked, true, 'two fingers also right-click');
  assert.equal(I.touches, 2);
  assert.equal(I.touch, true);
  assert.ok(Math.abs(I.mx - 100) < 1e-6 && Math.abs(I.my - 100) < 1e-6, 'the first finger is the pointer');
  sb.KZ.endFrameInput();
  sb.touch('touchstart', [[100, 100]]);
  assert.equal(I.rclicked, false, 'one finger is only a click');
});

test('tap versus drag at 10 units, for the mouse and a finger', async () => {
  const sb = await gameSandbox({ modules: BASE });
  const I = sb.KZ.input;
  for (const [dist, tap] of [
    [0, true],
    [9.9, true],
    [10, false],
    [40, false],
  ]) {
    sb.KZ.endFrameInput();
    sb.mouse('mousedown', 200, 200);
    sb.mouse('mousemove', 200, 200 + dist);
    sb.mouse('mouseup', 200, 200 + dist);
    assert.equal(I.released, true);
    assert.equal(I.tap, tap, `mouse ${dist}`);
    assert.ok(Math.abs(I.dyF - dist) < 1e-6, 'vertical travel this frame');
  }
  sb.KZ.endFrameInput();
  sb.touch('touchstart', [[500, 300]]);
  sb.touch('touchmove', [[506, 306]]);
  sb.touch('touchend', []);
  assert.equal(I.tap, true);
  sb.touch('touchstart', [[500, 300]]);
  sb.touch('touchmove', [[500, 330]]);
  sb.touch('touchend', []);
  assert.equal(I.tap, false);
  sb.KZ.endFrameInput();
  for (const k of ['clicked', 'rclicked', 'released']) assert.equal(I[k], false, k);
  assert.equal(I.wheel, 0);
});

test('options: defaults, a stored object merged over them, unreadable storage leaves the defaults', async () => {
  let sb = await gameSandbox({
    modules: BASE,
    storage: { kz_opts_v1: JSON.stringify({ shake: 0.5, introSeen: true }) },
  });
  const o = sb.KZ.opts;
  assert.equal(o.get('shake'), 0.5);
  assert.equal(o.get('introSeen'), true, 'flags of other modules survive');
  assert.equal(o.get('hitstop'), true, 'a missing key answers its default');
  assert.equal(o.get('quality'), 'auto');
  assert.equal(o.get('nosuch'), undefined);
  const seen = [];
  o.onChange((k, v) => seen.push([k, v]));
  o.onChange(() => {
    throw new Error('a broken listener stays local');
  });
  o.set('calm', true);
  assert.deepEqual(seen, [['calm', true]]);
  assert.deepEqual(JSON.parse(sb.storage.get('kz_opts_v1')), { shake: 0.5, introSeen: true, calm: true });
  assert.equal(o.all().music, 1);
  assert.equal(o.all().calm, true);

  for (const bad of ['{not json', '[1,2]', '"text"']) {
    sb = await gameSandbox({ modules: BASE, storage: { kz_opts_v1: bad } });
    assert.deepEqual(plain(sb.KZ.opts.all()), plain(sb.KZ.opts.DEF), bad);
  }
  sb = await gameSandbox({ modules: BASE, storageFails: true });
  sb.KZ.opts.set('shake', 0);
  assert.equal(sb.KZ.opts.get('shake'), 0, 'works for the page even when storage is refused');
});

test('run-save storage: setBest keeps only a better, floored value; unreadable saves read as absent', async () => {
  const sb = await gameSandbox({ modules: BASE, storage: { primara_best: '1200', primara_save_v1: '{broken' } });
  const S = sb.KZ.save;
  assert.equal(S.load(), null);
  assert.equal(S.best(), 1200);
  for (const [v, best] of [
    [1200, 1200],
    [900, 1200],
    [1500.9, 1500],
    [1500.2, 1500],
    ['x', 1500],
  ]) {
    S.setBest(v);
    assert.equal(S.best(), best, `setBest(${v})`);
  }
  assert.equal(sb.storage.get('primara_best'), '1500');
  S.write({ v: 1, money: 5 });
  assert.deepEqual(plain(S.load()), { v: 1, money: 5 });
  S.clear();
  assert.equal(S.load(), null);

  const off = await gameSandbox({ modules: BASE, storageFails: true });
  off.KZ.save.write({ v: 1 });
  off.KZ.save.setBest(10);
  assert.equal(off.KZ.save.load(), null);
  assert.equal(off.KZ.save.best(), 0);
});

test('asset loader: atlas parts, jpg names, missing files warn and still resolve', async () => {
  const loaded = [];
  const sb = await gameSandbox({
    modules: BASE,
    images: (name) => {
      loaded.push(name);
      return name !== 'hull/kell';
    },
  });
  const { KZ } = sb;
  KZ.PP_ATLAS = {
    'pp/sourcier': { img: 'pp/atlas_sourcier', parts: { sourcier_head: [10, 20, 30, 40], sourcier_arm: [0, 0, 8, 8] } },
  };
  await KZ.loadAssets([
    'title',
    'bg/kessa',
    'pp/sourcier_head',
    'pp/sourcier_arm',
    'hull/kell',
    'p1/p1_skimmer',
    'pp/nope_x',
  ]);
  assert.ok(KZ.img.title && KZ.img['bg/kessa'] && KZ.img['p1/p1_skimmer']);
  assert.equal(KZ.img['pp/sourcier_head'].width, 30);
  assert.equal(KZ.img['pp/sourcier_head'].height, 40);
  assert.equal(loaded.filter((n) => n === 'pp/atlas_sourcier').length, 1, 'one load per atlas image');
  assert.equal(KZ.img['hull/kell'], undefined);
  assert.ok(sb.logs.warn.includes('missing hull/kell'));
  const srcs = sb.ctx.calls; // the 1×1 warm-up draws happen on scratch canvases, not the game canvas
  assert.ok(Array.isArray(srcs));

  // Drawing helpers skip absent images; a flash uses a cached silhouette.
  sb.ctx.clearCalls();
  KZ.sprite('hull/kell', 10, 10, 50);
  assert.equal(sb.ctx.calls.filter((c) => c[0] === 'drawImage').length, 0);
  KZ.sprite('title', 100, 100, 64, { flash: 0.5 });
  KZ.sprite('title', 100, 100, 64, { flash: 1 });
  assert.equal(sb.ctx.calls.filter((c) => c[0] === 'drawImage').length, 4);
  assert.equal(Object.keys(KZ.flashCache).length, 1);
  assert.ok(!sb.ctx.calls.some((c) => c[0] === 'globalCompositeOperation'), 'no tinting on the shared canvas');
});

test('asset loader: pictures on atlas pages are cut out by their own names, one fetch per page', async () => {
  const loaded = [];
  let bossPageUp = false;
  const sb = await gameSandbox({
    modules: BASE,
    images: (name) => {
      loaded.push(name);
      return name !== 'atlas/bosses-1' || bossPageUp;
    },
  });
  const { KZ } = sb;
  KZ.ATLASES = {
    'atlas/title-1': { studio_mark: [2, 2, 576, 591], 'card/comete': [580, 2, 300, 420] },
    'atlas/bosses-1': { b_hive: [2, 2, 680, 650], b_crab: [684, 2, 760, 525] },
  };
  // Asked separately and at the same time: one request per page.
  await Promise.all([
    KZ.loadAssets(['studio_mark']),
    KZ.loadAssets(['card/comete', 'b_hive']),
    KZ.loadAssets(['ship1']),
  ]);
  assert.deepEqual(loaded.filter((n) => n.startsWith('atlas/')).sort(), ['atlas/bosses-1', 'atlas/title-1']);
  const size = (n) => KZ.img[n] && [KZ.img[n].width, KZ.img[n].height];
  assert.deepEqual(size('studio_mark'), [576, 591]);
  assert.deepEqual(size('card/comete'), [300, 420]);
  assert.ok(KZ.img.ship1, 'a name on no page still loads as its own file');
  assert.ok(!loaded.includes('studio_mark'), 'a packed picture is never fetched as a file');

  // A failed page: its pictures are missing, with a warning each, and the load resolves.
  assert.equal(KZ.img.b_hive, undefined);
  assert.ok(sb.logs.warn.includes('missing b_hive'));
  // A page is cut whole: its other pictures are in without being asked.
  bossPageUp = true;
  await KZ.loadAssets(['b_hive']);
  assert.equal(loaded.filter((n) => n === 'atlas/bosses-1').length, 2, 'a failed page is asked for again');
  assert.deepEqual(size('b_hive'), [680, 650]);
  assert.deepEqual(size('b_crab'), [760, 525]);
  await KZ.loadAssets(['b_crab', 'studio_mark']);
  assert.equal(loaded.filter((n) => n.startsWith('atlas/')).length, 3, 'pictures already in fetch nothing');
});

test('asset loader: pages decode from their fetched bytes where the browser can', async () => {
  const imgAsked = [];
  const sb = await gameSandbox({ modules: BASE, images: (name) => (imgAsked.push(name), true) });
  const { KZ } = sb;
  KZ.ATLASES = {
    'atlas/title-1': { studio_mark: [2, 2, 576, 591] },
    'atlas/fx-1': { 'fx/saw': [2, 2, 40, 40] },
    'atlas/bosses-1': { b_hive: [2, 2, 680, 650] },
  };
  // the server: fx-1 answers 404 until it is up; bosses-1 holds bytes the decoder refuses
  let fxUp = false;
  const fetched = [],
    closed = [];
  sb.window.fetch = (url) => {
    fetched.push(url);
    const ok = !url.includes('fx-1') || fxUp;
    return Promise.resolve({ ok, status: ok ? 200 : 404, blob: () => Promise.resolve({ url }) });
  };
  sb.window.createImageBitmap = (blob) =>
    blob.url.includes('bosses-1')
      ? Promise.reject(new Error('InvalidStateError'))
      : Promise.resolve({ width: 2048, height: 2048, close: () => closed.push(blob.url) });
  await KZ.loadAssets(['studio_mark', 'fx/saw', 'b_hive']);
  assert.deepEqual([KZ.img.studio_mark.width, KZ.img.studio_mark.height], [576, 591]);
  assert.ok(!imgAsked.includes('atlas/title-1'), 'a decoded page needs no <img>');
  assert.deepEqual(closed, ['assets/atlas/title-1.png'], "a page's pixels are let go once cut");
  // refused bytes: the same page comes through an <img> instead
  assert.ok(imgAsked.includes('atlas/bosses-1'));
  assert.deepEqual([KZ.img.b_hive.width, KZ.img.b_hive.height], [680, 650]);
  // a page the server does not have: missing with a warning, asked for again next time
  assert.equal(KZ.img['fx/saw'], undefined);
  assert.ok(sb.logs.warn.includes('missing fx/saw'));
  fxUp = true;
  await KZ.loadAssets(['fx/saw']);
  assert.equal(fetched.filter((u) => u.includes('fx-1')).length, 2);
  assert.ok(KZ.img['fx/saw']);
});

test('every asset missing: the preload still resolves and the game reaches the title', async () => {
  const sb = await gameSandbox({ images: () => false });
  await sb.until(() => sb.G.state === 'title', 50);
  assert.ok(
    sb.logs.warn.some((w) => w.startsWith('missing ')),
    'missing images are reported',
  );
  sb.frames(5);
  assert.equal(sb.KZ.lastError, undefined);
  assert.deepEqual(sb.logs.error, []);
});

test('maths helpers and number formatting', async () => {
  const { KZ } = await gameSandbox({ modules: ['core'] });
  assert.equal(KZ.fmt(1234567.9), '1 234 567');
  assert.equal(KZ.fmt(999), '999');
  assert.equal(KZ.fmt(0), '0');
  assert.equal(KZ.clamp(5, 0, 3), 3);
  assert.equal(KZ.lerp(2, 4, 0.5), 3);
  assert.equal(KZ.dist2(0, 0, 3, 4), 25);
  assert.ok(Math.abs(KZ.angTo(0, 0, 0, 1) - Math.PI / 2) < 1e-12);
  for (let i = 0; i < 200; i++) {
    const v = KZ.irand(1, 3);
    assert.ok(v >= 1 && v <= 3 && Number.isInteger(v));
  }
});

test('storeBox: a stored value that cannot be read is kept aside and never written over', async () => {
  const isList = Array.isArray;
  // [case, stored text (undefined: none), storage fails, aside copy refused, read, storage]
  const rows = [
    ['absent', undefined, false, false, null, 'ok'],
    ['a list', '[1,2]', false, false, [1, 2], 'ok'],
    ['not JSON', '{oops', false, false, null, 'ok'],
    ['JSON refused by its check', '{"a":1}', false, false, null, 'ok'],
    ['unreadable and the copy refused', '{oops', false, true, null, 'memory'],
    ['storage denied', undefined, true, false, null, 'memory'],
  ];
  for (const [name, text, fails, refuseAside, want, mode] of rows) {
    const sb = await gameSandbox({
      modules: ['core'],
      storage: text === undefined ? {} : { k: text },
      storageFails: fails,
    });
    const { KZ } = sb;
    const set = KZ.storeSet;
    KZ.storeSet = (k, v) => (refuseAside && k === 'k_unread' ? false : set(k, v));
    const box = KZ.storeBox('k', 'test: the value');
    assert.equal(JSON.stringify(box.read(isList)), JSON.stringify(want), name);
    assert.equal(box.storage(), mode, name);
    const bad = text !== undefined && want === null;
    if (bad && !refuseAside) assert.equal(sb.storage.get('k_unread'), text, `${name}: kept aside`);
    if (bad)
      assert.ok(
        sb.logs.warn.some((w) => w.includes('test: the value could not be read')),
        name,
      );
    assert.equal(box.write(['new']), mode === 'ok' && !fails, `${name}: written`);
    box.del();
    if (mode === 'memory' && text !== undefined) assert.equal(sb.storage.get('k'), text, `${name}: left alone`);
    if (mode === 'ok') assert.equal(sb.storage.has('k'), false, `${name}: deleted`);
  }
  const { KZ } = await gameSandbox({ modules: ['core'] });
  const loop = {};
  loop.self = loop;
  assert.equal(KZ.storeBox('k', 'x').write(loop), false, 'a value that does not serialise is not stored');
});

test('seeded numbers: the same key draws the same numbers everywhere; picks stay in range', async () => {
  const { KZ } = await gameSandbox({ modules: ['core'] });
  for (const [s, h] of [
    ['', 0x811c9dc5],
    ['a', 0xe40c292c],
    ['foobar', 0xbf9cf968],
  ])
    assert.equal(KZ.hash32(s), h, `FNV-1a of ${JSON.stringify(s)}`);
  const take = (r, n) => Array.from({ length: n }, () => r());
  assert.deepEqual(take(KZ.seeded('7|xp|3'), 8), take(KZ.seeded('7|xp|3'), 8), 'a key replays its numbers');
  assert.notDeepEqual(take(KZ.seeded('7|xp|3'), 8), take(KZ.seeded('7|xp|4'), 8), 'another key, other numbers');
  assert.deepEqual(take(KZ.seeded('x'), 4), take(KZ.rng32(KZ.hash32('x')), 4));
  assert.ok(take(KZ.rng32(1), 2000).every((v) => v >= 0 && v < 1));
  // The generator's edges: 0 and the largest number below 1.
  const fixed = (v) => () => v;
  const top = 1 - 2 ** -32;
  for (const [r, want] of [
    [fixed(0), 'a'],
    [fixed(top), 'c'],
  ])
    assert.equal(KZ.pickIn(r, ['a', 'b', 'c']), want);
  for (const [weights, v, want] of [
    [[1, 1, 2], 0, 0],
    [[1, 1, 2], 0.26, 1],
    [[1, 1, 2], 0.5, 2],
    [[1, 1, 2], top, 2],
    [[0, 3, 0], 0, 1],
    [[0, 3, 0], top, 1],
    [[5], 0.7, 0],
  ])
    assert.equal(KZ.pickWeighted(fixed(v), weights), want, `${weights} at ${v}`);
  // Over many draws each index comes about as often as its weight says.
  const r = KZ.rng32(99);
  const seen = [0, 0, 0];
  for (let i = 0; i < 4000; i++) seen[KZ.pickWeighted(r, [1, 2, 1])]++;
  assert.ok(Math.abs(seen[1] / 4000 - 0.5) < 0.05 && seen[0] > 800 && seen[2] > 800, `${seen}`);
});

test('gamepad: menu keys on rising edges, only P in play, stick dead zone, d-pad, rocket mask', async () => {
  const sb = await gameSandbox({ modules: BASE });
  const { KZ } = sb;
  const I = KZ.input;
  KZ.G = { state: 'title', coop: false };
  const pad = {
    connected: true,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
  };
  sb.pads.push(pad);
  const press = (i, on = true) => {
    pad.buttons[i] = { pressed: on, value: on ? 1 : 0 };
  };
  const frame = () => {
    KZ.endFrameInput();
    KZ.padMenu();
    return Object.keys(I.pressed).sort().join(',');
  };

  press(0);
  press(13);
  assert.equal(frame(), 'arrowdown,enter');
  assert.equal(frame(), '', 'held buttons press once');
  press(0, false);
  press(13, false);
  pad.axes[1] = -0.7;
  assert.equal(frame(), 'arrowup', 'the stick past 0.6 is a direction');
  pad.axes[1] = 0;
  KZ.G.state = 'play';
  press(1);
  press(9);
  assert.equal(frame(), 'p', 'in play only Start (P)');
  press(1, false);
  press(9, false);
  KZ.G.coop = true;
  press(9);
  assert.equal(frame(), '', 'nothing during local co-op play');
  press(9, false);
  KZ.G.coop = false;
  frame();

  pad.axes[0] = 0.1;
  pad.axes[1] = 0.5;
  I.usingMouse = true;
  let s = KZ.p1Pad();
  assert.deepEqual([s.x, s.y], [0, 0.5], 'dead zone of 0.14 per axis');
  assert.equal(I.usingMouse, false, 'a deflection above 0.3 takes the ship from the pointer');
  pad.axes = [0, 0, 0, 0];
  press(14);
  frame();
  s = KZ.p1Pad();
  assert.deepEqual([s.x, s.y], [-1, 0], 'the d-pad when the stick rests');
  press(14, false);
  press(5);
  frame();
  assert.equal(KZ.p1Pad().rocket, true);
  frame();
  assert.equal(KZ.p1Pad().rocket, false, 'rocket on the rising edge only');
  press(5, false);
  KZ.actPadMask = () => [1, 4, 5, 6, 7];
  press(2);
  frame();
  assert.equal(KZ.p1Pad().rocket, false, 'button 2 belongs to an active slot in the mask');
  KZ.G.coop = true;
  assert.deepEqual(plainPad(KZ.p1Pad()), { x: 0, y: 0, rocket: false }, 'solo pad silent in co-op');
});
const plainPad = (o) => ({ x: o.x, y: o.y, rocket: o.rocket });

test('shakeAtLeast only ever raises the shake, and repairs an unset or broken one', async () => {
  const { KZ } = await gameSandbox({ modules: BASE });
  for (const [before, v, after] of [
    [0, 6, 6],
    [9, 6, 9],
    [6, 6, 6],
    [undefined, 4, 4],
    [NaN, 4, 4],
  ]) {
    KZ.G = { shake: before };
    KZ.shakeAtLeast(v);
    assert.equal(KZ.G.shake, after, `${before} raised to ${v}`);
  }
  KZ.G = undefined;
  assert.doesNotThrow(() => KZ.shakeAtLeast(3), 'no game state yet: nothing to shake');
});

test("the game's sounds and shakes go through playSound and shakeAtLeast", async () => {
  const sb = await gameSandbox({ url: '?start=0,1&god=1' });
  await sb.until(() => sb.G.state === 'play', 50);
  const { KZ, G } = sb;
  const calls = [];
  for (const name of ['playSound', 'shakeAtLeast']) {
    const real = KZ[name];
    KZ[name] = (...a) => {
      calls.push([name, a[0]]);
      return real(...a);
    };
  }
  for (const [what, act, want] of [
    ['an explosion', () => KZ.boomfx.explode(400, 200, 1), 'shakeAtLeast'],
    ['a power-up grabbed', () => KZ.dropPowerup(G.p.x, G.p.y, 'giant'), 'playSound'],
  ]) {
    calls.length = 0;
    act();
    sb.frames(3);
    assert.ok(
      calls.some(([n]) => n === want),
      `${what}: ${JSON.stringify(calls)}`,
    );
  }
});
