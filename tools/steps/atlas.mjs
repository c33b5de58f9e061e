// Build step: the picture atlases. The PNG pictures that the art step rendered
// (ctx.artPictures) are packed, grouped by when the game needs them, into a few atlas pages:
//   assets/atlas/<group>-<n>.png   the page
//   assets/atlas/<group>-<n>.json  its map { img, pictures: { <name>: [x, y, w, h] } }
// and the packed pictures' own files leave the tree. The union of the maps is handed to
// the page as the build value `atlases`; the runtime's image loader cuts each picture out
// of its page, so KZ.img[name] still gives every picture by its own name.
//
// Groups (no list of names: every picture art/ holds finds one):
//   bosses   the boss sprites (b_*)
//   fx       the effects (fx/*)
//   <world>  each world's creatures and its tower, as the catalogue places them
//   title    what the title draws: top-level pictures, card/*, hull/*, any title*/ folder
//   play     everything else (equipment, the creatures of no world…)
// Pictures stay their own files when the page shell names them by path (the window icon)
// or when a side is longer than SOLO (packing the logo saves no request and would hold
// every picture beside it behind its bytes). Pages are at most PAGE_MAX on a side.
// Output is deterministic (sorted input, stable packing) and cached by the pictures' own
// render keys, like the art cache.
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, readdir, readFile, writeFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { Resvg } from '@resvg/resvg-js';
import { readCatalogue } from '../art/catalogue.mjs';

export const PAGE_MAX = 2048;
export const SOLO = 1024;
const PAD = 2;

const sha = (...parts) => {
  const h = createHash('sha256');
  for (const p of parts) h.update(p);
  return h.digest('hex');
};

/** The group of a picture name; worldOf maps a creature or tower name to its world. */
export function atlasGroup(name, worldOf = new Map()) {
  if (/^b_/.test(name)) return 'bosses';
  if (name.startsWith('fx/')) return 'fx';
  if (worldOf.has(name)) return worldOf.get(name);
  if (!name.includes('/') || /^(card|hull|title[^/]*)\//.test(name)) return 'title';
  return 'play';
}

/**
 * Shelf packing of named boxes [{ name, w, h }] into pages of at most `max` a side, PAD
 * pixels apart → [{ W, H, at: { name: [x, y, w, h] } }]. Tallest first, then widest, then by
 * name, so the same boxes always give the same pages.
 */
export function packPages(boxes, max = PAGE_MAX) {
  for (const b of boxes)
    if (!(b.w > 0 && b.h > 0 && b.w + 2 * PAD <= max && b.h + 2 * PAD <= max))
      throw new Error(`atlas: ${b.name} (${b.w}×${b.h}) does not fit a ${max} px page`);
  const order = boxes
    .slice()
    .sort((a, b) => b.h - a.h || b.w - a.w || (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  const pages = [];
  let page = null,
    x = 0,
    y = 0,
    row = 0;
  const open = () => {
    page = { W: 0, H: 0, at: {} };
    pages.push(page);
    x = PAD;
    y = PAD;
    row = 0;
  };
  open();
  for (const b of order) {
    if (x + b.w + PAD > max) {
      x = PAD;
      y += row + PAD;
      row = 0;
    }
    if (y + b.h + PAD > max) open();
    page.at[b.name] = [x, y, b.w, b.h];
    page.W = Math.max(page.W, x + b.w + PAD);
    page.H = Math.max(page.H, y + b.h + PAD);
    x += b.w + PAD;
    row = Math.max(row, b.h);
  }
  return pages.filter((p) => Object.keys(p.at).length);
}

// One page's PNG, drawn from the pictures' PNG bytes at their places (1:1, no scaling).
function drawPage(page, bytesOf) {
  const images = Object.entries(page.at)
    .map(
      ([name, [x, y, w, h]]) =>
        `<image x="${x}" y="${y}" width="${w}" height="${h}" href="data:image/png;base64,${bytesOf(name).toString('base64')}"/>`,
    )
    .join('');
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${page.W} ${page.H}" width="${page.W}" height="${page.H}">${images}</svg>`;
  return Buffer.from(new Resvg(svg, { fitTo: { mode: 'original' } }).render().asPng());
}

// The pictures the page shell loads by path (its icon): they stay files.
async function shellFiles(root) {
  const shell = path.join(root, 'tools', 'page', 'shell.html');
  if (!existsSync(shell)) return new Set();
  const html = await readFile(shell, 'utf8');
  return new Set([...html.matchAll(/assets\/([^"'\s)]+)\.png/g)].map((m) => m[1]));
}

export async function build(ctx) {
  const { root, gameDir, cacheDir } = ctx;
  const pictures = (ctx.artPictures || []).filter((p) => p.ext === 'png');
  const t0 = Date.now();
  const keep = await shellFiles(root);
  const worldOf = new Map();
  try {
    for (const w of (await readCatalogue(root)).worlds) {
      for (const n of w.creatures) if (!worldOf.has(n)) worldOf.set(n, w.id);
      worldOf.set(`t/${w.id}`, w.id);
    }
  } catch (e) {
    console.warn(`atlas: no world groups (${e.message})`);
  }
  const groups = new Map();
  for (const p of pictures) {
    if (keep.has(p.name) || p.width > SOLO || p.height > SOLO) continue;
    const g = atlasGroup(p.name, worldOf);
    if (!groups.has(g)) groups.set(g, []);
    groups.get(g).push(p);
  }

  const toolKey = sha(await readFile(new URL(import.meta.url)));
  const store = path.join(cacheDir, 'atlas');
  await mkdir(store, { recursive: true });
  await mkdir(path.join(gameDir, 'assets', 'atlas'), { recursive: true });
  const table = {};
  const live = new Set();
  let drawn = 0,
    packed = 0;
  for (const g of [...groups.keys()].sort()) {
    const list = groups.get(g).sort((a, b) => (a.name < b.name ? -1 : 1));
    const byName = new Map(list.map((p) => [p.name, p]));
    const pages = packPages(list.map((p) => ({ name: p.name, w: p.width, h: p.height })));
    for (let i = 0; i < pages.length; i++) {
      const page = pages[i];
      const img = `atlas/${g}-${i + 1}`;
      const names = Object.keys(page.at).sort();
      const key = sha(toolKey, img, ...names.map((n) => `${n}:${byName.get(n).key}:${page.at[n].join(',')}`)).slice(
        0,
        24,
      );
      const file = path.join(store, `${key}.png`);
      live.add(path.basename(file));
      let png;
      if (existsSync(file)) png = await readFile(file);
      else {
        const bytes = new Map();
        for (const n of names) bytes.set(n, byName.get(n).data || (await readFile(byName.get(n).file)));
        png = drawPage(page, (n) => bytes.get(n));
        await writeFile(file, png);
        drawn++;
      }
      const map = {};
      for (const n of names) map[n] = page.at[n];
      await writeFile(path.join(gameDir, 'assets', `${img}.png`), png);
      await writeFile(path.join(gameDir, 'assets', `${img}.json`), JSON.stringify({ img, pictures: map }) + '\n');
      table[img] = map;
      for (const n of names) await rm(path.join(gameDir, 'assets', `${n}.png`), { force: true });
      packed += names.length;
    }
  }
  for (const n of await readdir(store)) if (!live.has(n)) await rm(path.join(store, n));
  ctx.pageValues = { ...ctx.pageValues, atlases: table };
  console.log(
    `atlas: ${packed} pictures in ${Object.keys(table).length} pages (${drawn} drawn) in ${((Date.now() - t0) / 1000).toFixed(1)} s`,
  );
}
