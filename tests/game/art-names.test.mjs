// Every picture the game can ask for is in the built tree. The real page is assembled with
// the real art and gun-art steps, then started in the sandbox: each image it requests
// while loading is looked up in the tree, and the names the drawing code builds while
// playing (a creature's sprite, 't/' + world, a world's bullet sprite, hull sprites) must
// be among the pictures it loaded; the shop's lazily loaded reactor pictures must exist,
// as a file or on an atlas page.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { build as buildArt } from '../../tools/steps/art.mjs';
import { build as buildAtlas } from '../../tools/steps/atlas.mjs';
import { build as buildGunArt } from '../../tools/steps/gun-art.mjs';
import { build as buildRigArt } from '../../tools/steps/rig-art.mjs';
import { assemblePage } from '../../tools/page.mjs';
import { gameSandbox, ROOT } from '../lib/sandbox.mjs';

// Renders are cached by content (source, shared pieces and renderer code), so a kept cache
// only saves time; the tree itself is rebuilt whole each run.
const OUT = path.join(ROOT, 'build', 'test-art-names');
let gameDir, sb, requested, page, ctx;

before(
  async () => {
    gameDir = path.join(OUT, 'game');
    const cacheDir = path.join(OUT, 'cache');
    await mkdir(path.join(gameDir, 'assets'), { recursive: true });
    ctx = { root: ROOT, gameDir, cacheDir };
    const log = console.log;
    console.log = () => {};
    try {
      await buildArt(ctx);
      await buildAtlas(ctx);
      await buildGunArt(ctx);
      await buildRigArt(ctx);
    } finally {
      console.log = log;
    }
    page = await assemblePage(ctx);
    requested = new Map();
    sb = await gameSandbox({
      page,
      images: (name, src) => {
        if (String(src).startsWith('data:')) return true;
        const ok = existsSync(path.join(gameDir, src));
        requested.set(src, ok);
        return ok;
      },
    });
    await sb.until(() => sb.G && sb.G.state === 'title' && sb.KZ.preload.done, 600);
  },
  { timeout: 600000 },
);

test('the icon the page names for its tab and window is in the built tree', () => {
  const icons = [...page.matchAll(/<link rel="icon"[^>]*href="([^"]+)"/g)].map((m) => m[1]);
  assert.equal(icons.length, 1, 'one icon, so the browser never asks for a missing favicon.ico');
  assert.ok(existsSync(path.join(gameDir, icons[0])), icons[0]);
});

test('every picture the page loads at start is in the built tree, most of them on atlas pages', () => {
  const pages = [...requested.keys()].filter((src) => src.startsWith('assets/atlas/'));
  assert.ok(pages.length >= 5, `the page asked for ${pages.length} atlas pages`);
  assert.ok(requested.size < 60, `the page asked for ${requested.size} files`);
  assert.ok(Object.keys(sb.KZ.img).length > 200, `${Object.keys(sb.KZ.img).length} pictures in`);
  const missing = [...requested]
    .filter(([, ok]) => !ok)
    .map(([src]) => src)
    .sort();
  assert.deepEqual(missing, [], `${missing.length} of ${requested.size} pictures missing`);
  assert.deepEqual(
    sb.logs.warn.filter((w) => w.startsWith('missing')),
    [],
  );
});

test('every name the drawing code builds was loaded: creatures, towers, bullets, hulls, bosses', () => {
  const { KZ } = sb;
  const wanted = [];
  for (const [id, e] of Object.entries(KZ.ENEMIES)) if (e.sprite) wanted.push([`creature ${id}`, e.sprite]);
  for (const p of KZ.PLANETS) {
    wanted.push([`tower of ${p.id}`, `t/${p.id}`]);
    if (p.bulletSpr) wanted.push([`bullet of ${p.id}`, p.bulletSpr]);
  }
  for (const h of KZ.HULLS) if (h.sprite) wanted.push([`hull ${h.id}`, h.sprite]);
  for (const [id, d] of Object.entries(KZ.BOSS_DEFS || {})) if (d.sprite) wanted.push([`boss ${id}`, d.sprite]);
  // Every creature id with an underscore is painted as a sprite of its own.
  const unpainted = Object.keys(KZ.ENEMIES).filter((id) => id.includes('_') && !KZ.ENEMIES[id].sprite);
  assert.deepEqual(unpainted, []);
  const notLoaded = wanted.filter(([, n]) => !KZ.img[n]).map(([what, n]) => `${what}: ${n}`);
  assert.deepEqual(notLoaded, []);
  // The shop loads the pictures of its rows when a row first shows (the reactors are not
  // preloaded): those must be in the tree too.
  const packed = new Set(Object.values(ctx.pageValues.atlases).flatMap((m) => Object.keys(m)));
  const lazy = [...KZ.REACTORS].filter((r) => r.sprite).map((r) => r.sprite);
  assert.ok(lazy.length > 0);
  assert.deepEqual(
    lazy.filter((n) => !packed.has(n) && !existsSync(path.join(gameDir, 'assets', `${n}.png`))),
    [],
  );
  // The boss pictures, with the hurt and rage states, are among the preloaded names.
  const bosses = [...KZ.preloadList()].filter((n) => /^b_/.test(n));
  assert.ok(bosses.some((n) => n.endsWith('_hurt')) && bosses.some((n) => n.endsWith('_rage')));
  assert.deepEqual(
    bosses.filter((n) => !KZ.img[n]),
    [],
  );
});

test('a creature picture is twice the catalogue width, so the hit box and the drawing agree', async () => {
  const { KZ } = sb;
  const { readFile } = await import('node:fs/promises');
  const onPage = new Map(Object.values(ctx.pageValues.atlases).flatMap((m) => Object.entries(m)));
  const wrong = [];
  let seen = 0;
  for (const [id, e] of Object.entries(KZ.ENEMIES)) {
    if (!e.sprite) continue;
    const file = path.join(gameDir, 'assets', `${e.sprite}.png`);
    let w;
    if (onPage.has(e.sprite)) w = onPage.get(e.sprite)[2];
    else if (existsSync(file)) w = (await readFile(file)).readUInt32BE(16);
    else continue;
    seen++;
    if (w !== 2 * e.w) wrong.push(`${id}: ${w} px for ${e.w}`);
  }
  assert.ok(seen > 50, `${seen} creature pictures measured`);
  assert.deepEqual(wrong, []);
});
