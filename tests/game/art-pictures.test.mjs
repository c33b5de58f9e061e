// The game's own pictures, rendered by the real art step: every name the game loads is
// there, at 2× its drawn width, with the aspect ratios and anchor points the code relies on
// (logo kit, studio mark, hull nozzles), the contact sheet beside the tree, and the cache.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, readFile, stat, readdir, cp } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Resvg } from '@resvg/resvg-js';
import { build } from '../../tools/steps/art.mjs';
import { gameSandbox, ROOT } from '../lib/sandbox.mjs';

let dir, assets, KZ;
before(async () => {
  dir = await mkdtemp(path.join(os.tmpdir(), 'kz-art-'));
  await build({ root: ROOT, gameDir: path.join(dir, 'game'), cacheDir: path.join(dir, 'cache') });
  assets = path.join(dir, 'game', 'assets');
  KZ = (await gameSandbox({ modules: ['core', 'opts', 'data'] })).KZ;
});
after(() => rm(dir, { recursive: true, force: true }));

const size = async (name, ext = 'png') => {
  const b = await readFile(path.join(assets, `${name}.${ext}`));
  if (ext === 'png') return [b.readUInt32BE(16), b.readUInt32BE(20)];
  for (let i = 2; i < b.length;) {
    // JPEG: the first start-of-frame marker
    const m = b[i + 1],
      len = b.readUInt16BE(i + 2);
    if (m >= 0xc0 && m <= 0xc2) return [b.readUInt16BE(i + 7), b.readUInt16BE(i + 5)];
    i += 2 + len;
  }
  throw new Error(`${name}: no frame`);
};
const plain = (x) => JSON.parse(JSON.stringify(x));
// Pixels of a PNG, through the renderer (an image filling an SVG of its own size).
const pixelsOf = (buf) => {
  const [w, h] = [buf.readUInt32BE(16), buf.readUInt32BE(20)];
  return new Resvg(
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}"><image width="${w}" height="${h}" href="data:image/png;base64,${buf.toString('base64')}"/></svg>`,
  ).render();
};

test('the title screen pictures: logo kit, logo variants, studio mark, title night', async () => {
  const kit = JSON.parse(await readFile(path.join(assets, 'logo.json'), 'utf8'));
  assert.deepEqual(kit, {
    w: 1300,
    h: 562,
    rocket: { x: 968, y: 5, w: 270, h: 140, rot: 0 },
    flame: { x: 1002, y: 70 },
    trail_end: { x: 828, y: 141 },
    nose: { x: 1215, y: 15 },
    heading: -20,
    glow: { x: 998, y: 69, r: 46 },
  });
  assert.deepEqual(await size('logo'), [1300, 562]);
  assert.deepEqual(await size('logo_norocket'), [1300, 562]);
  assert.deepEqual(await size('logo_rocket'), [kit.rocket.w, kit.rocket.h]);
  const [w, h] = await size('studio_mark');
  assert.equal(h, Math.round((w * 591) / 576));
  assert.deepEqual(await size('title', 'jpg'), [2520, 1080]);
});

test('the ship is drawn where the kit says: nose and flame inside the ship image', async () => {
  const img = pixelsOf(await readFile(path.join(assets, 'logo_rocket.png')));
  const kit = JSON.parse(await readFile(path.join(assets, 'logo.json'), 'utf8'));
  const alpha = (x, y) => img.pixels[(Math.round(y - kit.rocket.y) * img.width + Math.round(x - kit.rocket.x)) * 4 + 3];
  assert.ok(alpha(kit.nose.x - 6, kit.nose.y + 2) > 100, 'hull at the nose');
  assert.ok(alpha(kit.flame.x + 8, kit.flame.y - 2) > 100, 'engine at the flame point');
});

test('hulls: 2× their drawn width, the engine drawn at every nozzle fraction', async () => {
  for (const hull of KZ.HULLS) {
    const file = path.join(assets, `${hull.sprite}.png`);
    const img = pixelsOf(await readFile(file));
    assert.equal(img.width, 2 * hull.w, hull.id);
    for (const [u, v, half] of plain(hull.eng)) {
      for (const dv of [-half * 0.6, 0, half * 0.6]) {
        const x = Math.round(u * img.width) + 1,
          y = Math.round((v + dv) * img.height);
        const a = img.pixels[(y * img.width + x) * 4 + 3];
        assert.ok(a > 200, `${hull.id}: nozzle (${u}, ${v + dv}) is drawn`);
      }
    }
  }
});

test('every chapter-1 picture the game loads exists, creatures at 2× their width', async () => {
  const names = [];
  for (const [id, e] of Object.entries(KZ.ENEMIES)) {
    if (!id.startsWith('p1_')) continue;
    names.push(e.sprite);
    assert.equal((await size(e.sprite))[0], 2 * e.w, id);
  }
  assert.equal(names.length, 7);
  const wanted = [
    't/kessa',
    'e/reload',
    ...['rocket_seek', 'rocket_torp', 'cluster', 'saw', 'cannonball', 'orb_purple', 'spit', 'orb_dark', 'tracer'].map(
      (n) => `fx/${n}`,
    ),
    ...plain(KZ.EQUIP)
      .filter((q) => !q.noArt)
      .map((q) => `e/${q.id}`),
    ...plain(KZ.ROCKETS)
      .filter((r) => r.id !== 'none')
      .map((r) => `e/${r.id}`),
    ...plain(KZ.EXTRA_SPRITES).filter((n) => n.startsWith('hull/')),
  ];
  const missing = wanted.filter((n) => !existsSync(path.join(assets, `${n}.png`)));
  assert.deepEqual(missing, []);
  const icons = await Promise.all(wanted.filter((n) => n.startsWith('e/')).map((n) => size(n)));
  assert.ok(
    icons.every(([w, h]) => w === h),
    'icons are square',
  );
});

test('the contact sheets lie beside the game tree; a rebuild into a fresh tree renders nothing again', async () => {
  for (const sheet of [
    'contact-sheet.png',
    'contact-sheet-kessa.png',
    'contact-sheet-glacis.png',
    'contact-sheet-bosses.png',
  ]) {
    assert.ok(existsSync(path.join(dir, sheet)), sheet);
  }
  assert.ok(!(await readdir(assets)).some((n) => n.includes('contact')));
  const store = path.join(dir, 'cache', 'art');
  const times = async () =>
    Promise.all((await readdir(store)).sort().map(async (n) => [n, (await stat(path.join(store, n))).mtimeMs]));
  const before = await times();
  const logs = [];
  const log = console.log;
  console.log = (...a) => logs.push(a.join(' '));
  try {
    // Into a fresh tree, as the game build does: every file comes back from the cache.
    await build({ root: ROOT, gameDir: path.join(dir, 'again'), cacheDir: path.join(dir, 'cache') });
    // A cache copied to another place (a new build tree seeded from an old one) is as warm.
    await cp(path.join(dir, 'cache'), path.join(dir, 'moved', 'cache'), { recursive: true });
    await build({ root: ROOT, gameDir: path.join(dir, 'moved', 'game'), cacheDir: path.join(dir, 'moved', 'cache') });
  } finally {
    console.log = log;
  }
  assert.deepEqual(await times(), before);
  assert.deepEqual(
    logs.filter((l) => l.startsWith('art:')).map((l) => /\((\d+) rendered\)/.exec(l)[1]),
    ['0', '0'],
    'nothing rendered again, in place or moved',
  );
  const files = async (d) => (await readdir(d, { recursive: true })).sort();
  const first = await files(assets);
  assert.deepEqual(await files(path.join(dir, 'again', 'assets')), first);
  for (const f of first.filter((n) => n.endsWith('.png')).slice(0, 40)) {
    assert.ok((await readFile(path.join(dir, 'again', 'assets', f))).equals(await readFile(path.join(assets, f))), f);
  }
});
