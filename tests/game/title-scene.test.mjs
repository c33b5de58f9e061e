// The night behind the title: each plane of the backdrop draws its picture when it is loaded
// and its vector stand-in, at the same place, when it is not; the stand-ins are baked once,
// not every frame; the frame covers the screen wherever the camera wanders. And every tab of
// the OPTIONS window carries an icon of its own, none of them a door's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

const PLANES = ['title', 'title_aqueduct', 'title_near'];

async function title(missing = []) {
  const gone = new Set(missing);
  const sb = await gameSandbox({ images: (name) => !gone.has(name) });
  await sb.until(() => sb.G.state === 'title', 400);
  return sb;
}
// What a canvas drawn by the scene shows: the plane picture copied into it, else 'stand-in'.
function shows(KZ, cv) {
  const byImage = new Map(PLANES.map((n) => [KZ.img[n], n]));
  const copied = cv.getContext('2d').calls.find((call) => call[0] === 'drawImage' && byImage.has(call[1]));
  return copied ? byImage.get(copied[1]) : 'stand-in';
}
// The backdrop's drawImage calls of one scene frame: [what, x, y, w, h], back to front.
function sceneFrame(sb, t = 1) {
  const { KZ } = sb;
  const c = KZ.ctx;
  c.clearCalls();
  KZ.titleScene.draw(t, 1 / 60, 1);
  const byImage = new Map(PLANES.map((n) => [KZ.img[n], n]));
  return c.calls
    .filter((call) => call[0] === 'drawImage' && (byImage.has(call[1]) || typeof call[1].getContext === 'function'))
    .map((call) => [byImage.get(call[1]) || shows(KZ, call[1]), ...call.slice(-4)]);
}

test('each plane draws its picture, or its stand-in at the same place while the picture is missing', async () => {
  const all = sceneFrame(await title());
  assert.deepEqual(
    all.map((d) => d[0]),
    PLANES,
    'the three pictures, back to front',
  );
  for (const [missing, want] of [
    [['title_near'], ['title', 'title_aqueduct', 'stand-in']],
    [['title'], ['stand-in', 'title_aqueduct', 'title_near']],
    [PLANES, ['stand-in', 'stand-in', 'stand-in']],
  ]) {
    const got = sceneFrame(await title(missing));
    assert.deepEqual(
      got.map((d) => d[0]),
      want,
      `without ${missing.join(', ')}`,
    );
    got.forEach((d, i) => assert.deepEqual(d.slice(1), all[i].slice(1), `${want[i]} lands where ${PLANES[i]} does`));
  }
});

test('the planes are copied once per size, not every frame, with or without their pictures', async () => {
  for (const missing of [PLANES, []]) {
    const sb = await title(missing);
    const TH = sb.KZ.TH;
    const make = TH.newCanvas;
    let made = 0;
    TH.newCanvas = (...a) => {
      made++;
      return make(...a);
    };
    for (let i = 0; i < 5; i++) sceneFrame(sb, 1 + i / 60);
    assert.ok(made <= PLANES.length, `${made} canvases for ${PLANES.length} planes`);
  }
});

test("a plane's copy is made afresh when its picture arrives or changes and when the size changes", async () => {
  const sb = await title(['title_near']);
  const { KZ } = sb;
  const near = () => sceneFrame(sb)[2];
  const first = near();
  assert.equal(first[0], 'stand-in', 'no picture yet');
  const pic = (w) => KZ.TH.newCanvas(w, (w * 290) / 1260);
  const steps = [
    ['the picture arrives', () => (KZ.img.title_near = pic(2520)), 'title_near'],
    ['another picture replaces it', () => (KZ.img.title_near = pic(1260)), 'title_near'],
    ['the pixel scale doubles', () => (KZ.pxScale = 2), 'title_near'],
  ];
  let before = KZ.ctx.calls.filter((c) => c[0] === 'drawImage').map((c) => c[1])[2];
  for (const [what, change, want] of steps) {
    change();
    const c = KZ.ctx;
    c.clearCalls();
    KZ.titleScene.draw(1, 1 / 60, 1);
    const drawn = c.calls.filter((call) => call[0] === 'drawImage')[2][1];
    assert.notEqual(drawn, before, `${what}: a new copy`);
    assert.equal(shows(KZ, drawn), want, what);
    const src = drawn.getContext('2d').calls.find((call) => call[0] === 'drawImage');
    assert.equal(src[1], KZ.img.title_near, `${what}: copied from the current picture`);
    assert.deepEqual(near().slice(3), first.slice(3), `${what}: covers what it did`);
    before = drawn;
  }
  // unchanged: the same copy again
  KZ.ctx.clearCalls();
  KZ.titleScene.draw(1.1, 1 / 60, 1);
  assert.equal(KZ.ctx.calls.filter((call) => call[0] === 'drawImage')[2][1], before, 'nothing changed: the same copy');
});

test('the backdrop covers the screen wherever the camera goes, at both ends of the width range', async () => {
  for (const size of [
    [960, 540],
    [1260, 540],
  ]) {
    const sb = await gameSandbox({ size, images: () => true });
    await sb.until(() => sb.G.state === 'title', 400);
    const { KZ } = sb;
    for (const [mx, my, blend] of [
      [0, 0, 0],
      [KZ.W, 540, 1],
      [0, 540, 1],
      [KZ.W, 0, 0],
    ]) {
      KZ.input.mx = mx;
      KZ.input.my = my;
      for (let i = 0; i < 240; i++) KZ.titleScene.draw(i * 0.1, 0.1, blend);
      for (const t of [0, 30, 60, 90]) {
        const [, x, y, w, h] = sceneFrame(sb, t)[0];
        assert.ok(
          x <= 0 && x + w >= KZ.W && y <= 0 && y + h >= 540,
          `${size[0]} wide, pointer ${mx},${my}: ${[x, y, w, h]}`,
        );
      }
      const near = sceneFrame(sb)[2];
      assert.ok(near[1] <= 0 && near[1] + near[3] >= KZ.W, 'the near dunes span the width');
    }
  }
});

test("every tab of the OPTIONS window has an icon of its own, not a door's", async () => {
  const sb = await title();
  const { KZ } = sb;
  const icons = [...KZ.optionsUI.TABS.map((tb) => tb.icon)];
  const unknown = icons.filter((n) => !KZ.titleIcons.names.includes(n));
  assert.deepEqual(unknown, [], 'an unknown name draws the play triangle');
  assert.equal(new Set(icons).size, icons.length, `shared icons: ${icons.join(', ')}`);
  // A door's icon names the screen it opens: a tab wearing one reads as that screen.
  const doors = [...KZ.titleExtras].filter((e) => e.row === 'wide' && typeof e.icon === 'string').map((e) => e.icon);
  assert.ok(doors.length > 0);
  assert.deepEqual(
    icons.filter((n) => doors.includes(n)),
    [],
  );
});
