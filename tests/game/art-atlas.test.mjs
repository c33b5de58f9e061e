// The picture atlases: packing into pages, grouping by when the game needs a picture, and
// the build step on a small set of rendered pictures (pages and maps in the tree, packed
// files gone, pixels where the map says, the cache).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, readFile, readdir, mkdir, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Resvg } from '@resvg/resvg-js';
import { packPages, atlasGroup, build, PAGE_MAX, SOLO } from '../../tools/steps/atlas.mjs';
import { ROOT } from '../lib/sandbox.mjs';

const overlaps = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];

test('packing: every box on a page, inside it, none overlapping; same pages whatever the input order', () => {
  const boxes = [];
  for (let i = 0; i < 40; i++) boxes.push({ name: `p${i}`, w: 60 + ((i * 37) % 500), h: 40 + ((i * 53) % 700) });
  const pages = packPages(boxes);
  assert.ok(pages.length > 1, 'more than one page of pictures splits');
  const placed = pages.flatMap((p) => Object.keys(p.at));
  assert.deepEqual(placed.sort(), boxes.map((b) => b.name).sort());
  for (const p of pages) {
    assert.ok(p.W <= PAGE_MAX && p.H <= PAGE_MAX, `page ${p.W}×${p.H}`);
    const rects = Object.values(p.at);
    for (const [x, y, w, h] of rects) assert.ok(x >= 0 && y >= 0 && x + w <= p.W && y + h <= p.H);
    for (let i = 0; i < rects.length; i++)
      for (let j = i + 1; j < rects.length; j++) assert.ok(!overlaps(rects[i], rects[j]), 'no overlap');
  }
  for (const b of boxes) {
    const [, , w, h] = pages.find((p) => p.at[b.name]).at[b.name];
    assert.deepEqual([w, h], [b.w, b.h], 'a picture keeps its size');
  }
  assert.deepEqual(packPages(boxes.slice().reverse()), pages, 'deterministic');
  assert.throws(() => packPages([{ name: 'huge', w: PAGE_MAX, h: 10 }]), /huge \(2048×10\) does not fit/);
});

test('groups: bosses, effects, each world, the title, the rest', () => {
  const worldOf = new Map([
    ['p1/p1_skimmer', 'kessa'],
    ['w/toxa_slug', 'toxa'],
    ['t/toxa', 'toxa'],
  ]);
  for (const [name, group] of [
    ['b_hive', 'bosses'],
    ['b_alpha1_rage', 'bosses'],
    ['fx/saw', 'fx'],
    ['p1/p1_skimmer', 'kessa'],
    ['w/toxa_slug', 'toxa'],
    ['t/toxa', 'toxa'],
    ['studio_mark', 'title'],
    ['ship1', 'title'],
    ['card/comete', 'title'],
    ['hull/kell', 'title'],
    ['title_scene/moon', 'title'],
    ['e/drone', 'play'],
    ['w/x_echo', 'play'],
  ])
    assert.equal(atlasGroup(name, worldOf), group, name);
});

// A flat-coloured picture of a given size, as the art step hands it on.
function picture(name, w, h, colour) {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}"><rect x="1" y="1" width="${w - 2}" height="${h - 2}" fill="${colour}"/></svg>`;
  const data = Buffer.from(new Resvg(svg).render().asPng());
  return { name, ext: 'png', data, width: w, height: h, key: `${name}-${w}-${colour}` };
}
// A PNG's pixels (RGBA, unpremultiplied), decoded through the renderer.
function decode(png) {
  const w = png.readUInt32BE(16),
    h = png.readUInt32BE(20);
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}"><image width="${w}" height="${h}" href="data:image/png;base64,${png.toString('base64')}"/></svg>`;
  return new Resvg(svg, { fitTo: { mode: 'original' } }).render();
}

test('build: pages and maps in the tree, packed files gone, pixels where the map says, cached', async () => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'atlas-'));
  try {
    const gameDir = path.join(dir, 'game');
    const pics = [
      picture('b_one', 300, 200, '#c0402a'),
      picture('b_two', 120, 260, '#e8a030'),
      picture('fx/spark', 40, 40, '#7fe3ff'),
      picture('e/drone', 64, 64, '#3a6ea8'),
      picture('icon', 64, 64, '#222222'), // the page shell names it: stays a file
      picture('logo', SOLO + 2, 100, '#ffffff'), // too large to pack: stays a file
    ];
    const run = async () => {
      await rm(gameDir, { recursive: true, force: true });
      for (const p of pics) {
        await mkdir(path.dirname(path.join(gameDir, 'assets', p.name)), { recursive: true });
        await writeFile(path.join(gameDir, 'assets', `${p.name}.png`), p.data);
      }
      const ctx = { root: ROOT, gameDir, cacheDir: path.join(dir, 'cache'), artPictures: pics };
      const log = console.log;
      let said = '';
      console.log = (s) => (said = s);
      try {
        await build(ctx);
      } finally {
        console.log = log;
      }
      return { ctx, said };
    };
    const { ctx, said } = await run();
    const table = ctx.pageValues.atlases;
    assert.deepEqual(Object.keys(table).sort(), ['atlas/bosses-1', 'atlas/fx-1', 'atlas/play-1']);
    assert.deepEqual(Object.keys(table['atlas/bosses-1']).sort(), ['b_one', 'b_two']);
    for (const n of ['icon', 'logo']) assert.ok(existsSync(path.join(gameDir, 'assets', `${n}.png`)), n);
    for (const n of ['b_one', 'b_two', 'fx/spark', 'e/drone'])
      assert.ok(!existsSync(path.join(gameDir, 'assets', `${n}.png`)), `${n} left the tree`);
    for (const img of Object.keys(table)) {
      const map = JSON.parse(await readFile(path.join(gameDir, 'assets', `${img}.json`), 'utf8'));
      assert.deepEqual(map, { img, pictures: table[img] });
    }
    // Each picture's rectangle on its page holds that picture: its colour inside, and
    // its transparent 1 px border at the rectangle's edge.
    const page = decode(await readFile(path.join(gameDir, 'assets', 'atlas/bosses-1.png')));
    const at = (x, y) => Array.from(page.pixels.subarray((y * page.width + x) * 4, (y * page.width + x) * 4 + 4));
    for (const [name, rgb] of [
      ['b_one', [0xc0, 0x40, 0x2a]],
      ['b_two', [0xe8, 0xa0, 0x30]],
    ]) {
      const [x, y, w, h] = table['atlas/bosses-1'][name];
      assert.deepEqual(at(x + (w >> 1), y + (h >> 1)), [...rgb, 255], `${name} centre`);
      assert.deepEqual(at(x + 2, y + h - 2), [...rgb, 255], `${name} inner corner`);
      assert.equal(at(x, y)[3], 0, `${name} border`);
    }
    assert.match(said, /4 pictures in 3 pages \(3 drawn\)/);
    const again = await run();
    assert.match(again.said, /\(0 drawn\)/, 'an unchanged build draws no page');
    assert.deepEqual(again.ctx.pageValues.atlases, table);
    assert.equal((await readdir(path.join(dir, 'cache', 'atlas'))).length, 3);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
});
