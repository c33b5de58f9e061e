// The page's start-up: the title opens on the few pictures its first frames draw, the rest
// loads behind it, and a screen outside the title waits on a loading card (no step runs)
// until the rest is in; a picture that fails holds nothing; a name is fetched once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

const nameOf = (src) =>
  String(src)
    .replace(/^assets\//, '')
    .replace(/\.(png|jpg)$/, '');

// Settles promises without drawing a frame (the second wave waits for the first frame).
async function settleUntil(sb, pred, turns = 40) {
  for (let i = 0; i < turns && !pred(); i++) await sb.settle(2);
  return pred();
}

// Images that load only when released: stands in for a slow network (held[i].src says
// what each waiting request asked for).
function holdImages(sb) {
  const held = [];
  const Base = sb.window.Image;
  sb.window.Image = class extends Base {
    set src(v) {
      const go = () => {
        super.src = v;
      };
      go.src = v;
      held.push(go);
    }
    get src() {
      return super.src;
    }
  };
  return {
    held,
    release() {
      sb.window.Image = Base;
      for (const go of held.splice(0)) go();
    },
  };
}

// A new run straight into a round, counting the steps of play the loop runs.
function startRound(sb) {
  const { KZ } = sb;
  const steps = { n: 0 };
  const step = KZ.playStep;
  KZ.playStep = function (...a) {
    steps.n++;
    return step.apply(this, a);
  };
  KZ.startNew();
  KZ.beginRound();
  sb.G.state = 'play';
  return steps;
}

test('the title opens on its own pictures; a run waits for the rest, then steps', async () => {
  const asked = [];
  const sb = await gameSandbox({
    start: false,
    images: (n) => {
      asked.push(n);
      return true;
    },
  });
  const { KZ } = sb;
  sb.start();
  // The first wave is asked for at the load event; from now on the network stalls.
  const net = holdImages(sb);
  assert.ok(await settleUntil(sb, () => sb.G.state === 'title'), 'the title opens without a frame drawn');
  const first = new Set(KZ.titleSprites(true));
  assert.ok(first.has('studio_mark'));
  const early = asked.filter((n) => !first.has(n) && !/^logo/.test(n));
  assert.deepEqual(early, [], 'only the title pictures (and the logo the title starts at parse) before it opens');
  assert.equal(KZ.preload.done, false);
  assert.ok(KZ.preload.names.includes('b_hive') && KZ.preload.names.includes('title'));
  assert.ok(
    KZ.preload.names.indexOf('title') < KZ.preload.names.indexOf('b_hive'),
    "the title's backdrop leads the second wave",
  );

  // A run is started from the title while the second wave is held.
  sb.frames(3);
  assert.ok(net.held.length > 0, 'the second wave started behind the title');
  const steps = startRound(sb);
  sb.frames(30);
  assert.equal(sb.G.state, 'play');
  assert.equal(steps.n, 0, 'no step of play before the pictures are in');
  assert.ok(KZ.preload.holds('play') && KZ.preload.holds('shop') && !KZ.preload.holds('title'));
  assert.ok(KZ.preload.progress() < 1);

  net.release();
  for (let i = 0; i < 60 && !KZ.preload.done; i++) {
    await sb.settle(4);
    sb.frame();
  }
  assert.equal(KZ.preload.done, true);
  assert.equal(KZ.preload.progress(), 1);
  sb.frames(10);
  assert.ok(steps.n > 0, 'the round runs once the pictures are in');
  assert.ok(KZ.img.b_hive && KZ.img.title);
  assert.deepEqual(sb.logs.error, []);
});

test('pictures that fail to load hold nothing: the fallbacks draw and the run steps', async () => {
  const sb = await gameSandbox({ images: () => false });
  const { KZ } = sb;
  await sb.until(() => sb.G.state === 'title', 50);
  await sb.until(() => KZ.preload.done, 100);
  const steps = startRound(sb);
  sb.frames(20);
  assert.equal(KZ.preload.holds('play'), false);
  assert.ok(steps.n > 0, 'the round steps');
  assert.ok(sb.logs.warn.some((w) => /missing/.test(w)));
  assert.deepEqual(sb.logs.error, []);
});

test('a picture asked for again while it loads, or once loaded, is fetched once', async () => {
  const asked = [];
  const sb = await gameSandbox({
    images: (n, src) => {
      asked.push(nameOf(src));
      return true;
    },
  });
  const { KZ } = sb;
  await sb.until(() => KZ.preload.done, 200);
  asked.length = 0;
  await Promise.all([KZ.loadAssets(['w/x_probe', 'w/x_probe']), KZ.loadAssets(['w/x_probe'])]);
  await KZ.loadAssets(['w/x_probe']);
  assert.deepEqual(asked, ['w/x_probe']);
  assert.ok(KZ.img['w/x_probe']);
});

test('pictures on atlas pages: every page is asked for at once behind the title, each once', async () => {
  const asked = [];
  const pages = {
    'atlas/title-1': /^(ship\d+|card\/|hull\/)/,
    'atlas/bosses-1': /^b_/,
    'atlas/fx-1': /^fx\//,
    'atlas/play-1': /^e\//, // after dozens of single pictures in the list
  };
  const sb = await gameSandbox({
    start: false,
    images: (n, src) => {
      asked.push(nameOf(src));
      return true;
    },
    // The build's page table: the preload's title, boss, effect and equipment pictures on
    // four pages.
    onModule: (name, win) => {
      if (name !== 'main') return;
      const table = {};
      for (const n of win.KZ.preloadList())
        for (const [page, re] of Object.entries(pages))
          if (re.test(n)) (table[page] = table[page] || {})[n] = [0, 0, 10, 10];
      win.KZ.ATLASES = table;
    },
  });
  const { KZ } = sb;
  assert.deepEqual(Object.keys(KZ.ATLASES).sort(), Object.keys(pages).sort());
  assert.ok(Object.keys(KZ.ATLASES['atlas/bosses-1']).length > 12, 'more boss pictures than loads in flight');
  sb.start();
  const net = holdImages(sb);
  assert.ok(await settleUntil(sb, () => sb.G.state === 'title'));
  sb.frames(3);
  await sb.settle(4);
  // Every page is on its way at once, even behind a dozen single pictures; none asked twice.
  const onTheWay = net.held.map((go) => nameOf(go.src)).filter((n) => n.startsWith('atlas/'));
  assert.deepEqual(onTheWay.sort(), Object.keys(pages).sort());
  net.release();
  for (let i = 0; i < 60 && !KZ.preload.done; i++) {
    await sb.settle(4);
    sb.frame();
  }
  assert.equal(KZ.preload.done, true);
  assert.equal(KZ.preload.progress(), 1);
  for (const page of Object.keys(pages)) {
    assert.equal(asked.filter((n) => n === page).length, 1, `${page} fetched once`);
    for (const n of Object.keys(KZ.ATLASES[page])) {
      assert.ok(KZ.img[n], `${n} in`);
      assert.ok(!asked.includes(n), `${n} never fetched as a file`);
    }
  }
  assert.deepEqual(sb.logs.error, []);
});
