// Build step: the pictures. Every art/**/*.svg (but art/_lib, the shared pieces) is
// expanded (tools/art/template.mjs) and rendered (tools/art/render.mjs) to the PNG or JPG
// name the game loads under assets/; art/**/*.json files (the logo kit) are copied as they
// are. Renders are cached by a hash of the expanded source, so an unchanged build only
// copies files; the list of pictures is left on ctx.artPictures for the atlas step. The contact sheets (every picture, each world, the bosses) are written
// beside the game tree (DIR/contact-sheet*.png), never into it.
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, readdir, readFile, writeFile, copyFile, rm } from 'node:fs/promises';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import path from 'node:path';
import { loadLib, expand } from '../art/template.mjs';
import { renderPicture } from '../art/render.mjs';
import { contactSheet } from '../art/contact.mjs';
import { readCatalogue } from '../art/catalogue.mjs';
import { GUN_ART_DIRS } from './gun-art.mjs';
import { PIECE_ART_DIRS } from './rig-art.mjs';

const run = promisify(execFile);

// The display and technical faces of the game, as TrueType for the renderer.
const FONTS = [
  ['baloo-2', 'baloo-2-latin-800-normal'],
  ['russo-one', 'russo-one-latin-400-normal'],
];

async function walk(dir, rel = '') {
  const out = [];
  for (const ent of await readdir(path.join(dir, rel), { withFileTypes: true })) {
    const r = rel ? `${rel}/${ent.name}` : ent.name;
    // The gun pictures travel inside the page (tools/steps/gun-art.mjs), not as files; the
    // cut-out pieces are packed into atlases (tools/steps/rig-art.mjs).
    if (ent.isDirectory()) {
      const skip = !rel && (GUN_ART_DIRS.includes(ent.name) || PIECE_ART_DIRS.includes(ent.name));
      if (ent.name !== '_lib' && !skip) out.push(...(await walk(dir, r)));
    } else out.push(r);
  }
  return out.sort();
}

async function fontFiles(root, cacheDir) {
  const dir = path.join(cacheDir, 'fonts');
  await mkdir(dir, { recursive: true });
  const files = [];
  for (const [pkg, base] of FONTS) {
    const ttf = path.join(dir, `${base}.ttf`);
    if (!existsSync(ttf)) {
      const woff2 = path.join(dir, `${base}.woff2`);
      await copyFile(path.join(root, 'node_modules', '@fontsource', pkg, 'files', `${base}.woff2`), woff2);
      try {
        await run('woff2_decompress', [woff2]);
      } catch (e) {
        console.warn(`art: woff2_decompress failed (${e.code || e.message}); texts fall back to system fonts`);
        return [];
      }
    }
    files.push(ttf);
  }
  return files;
}

// fn over items, at most `limit` at a time; results in the items' order.
async function mapLimit(items, limit, fn) {
  const out = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const i = next++;
      out[i] = await fn(items[i]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
  return out;
}

const sha = (...parts) => {
  const h = createHash('sha256');
  for (const p of parts) h.update(p);
  return h.digest('hex');
};

export async function build(ctx) {
  const { root, gameDir, cacheDir } = ctx;
  const artDir = path.join(root, 'art');
  if (!existsSync(artDir)) return;
  const t0 = Date.now();
  const lib = await loadLib(path.join(artDir, '_lib'));
  const fonts = await fontFiles(root, cacheDir);
  const font = {
    fontFiles: fonts,
    loadSystemFonts: fonts.length === 0,
    defaultFontFamily: fonts.length ? 'Baloo 2' : 'DejaVu Sans',
  };
  // The renderer's own code and the fonts' bytes are part of every key: a change there
  // renders everything again. Never a path: a cache copied to another build tree (or
  // worktree) stays warm.
  const toolKey = sha(
    ...(await Promise.all(['template.mjs', 'render.mjs'].map((n) => readFile(path.join(root, 'tools', 'art', n))))),
    ...(await Promise.all(fonts.map((f) => readFile(f)))),
    fonts.length ? 'fonts' : 'system fonts',
  );
  const store = path.join(cacheDir, 'art');
  await mkdir(store, { recursive: true });

  // Each source is expanded and looked up in the cache concurrently (reads and copies
  // overlap); only pictures without a cached render are drawn, one at a time. Cached
  // renders are copied file to file and read back only if a contact sheet must be redrawn.
  const sources = (await walk(artDir)).filter((rel) => rel.endsWith('.json') || rel.endsWith('.svg'));
  const made = new Map();
  const dirOf = (file) => {
    const d = path.dirname(file);
    if (!made.has(d)) made.set(d, mkdir(d, { recursive: true }));
    return made.get(d);
  };
  let rendered = 0;
  const found = await mapLimit(sources, 16, async (rel) => {
    const src = path.join(artDir, rel);
    if (rel.endsWith('.json')) {
      const out = path.join(gameDir, 'assets', rel);
      await dirOf(out);
      await copyFile(src, out);
      return null;
    }
    const name = rel.slice(0, -4);
    const svg = expand(await readFile(src, 'utf8'), lib, name);
    const key = sha(toolKey, name, svg).slice(0, 24);
    const metaFile = path.join(store, `${key}.json`);
    let outs = null;
    try {
      outs = JSON.parse(await readFile(metaFile, 'utf8'));
    } catch {
      return { rel, name, svg, key, outs: null };
    }
    await Promise.all(
      outs.map(async (o) => {
        o.file = path.join(store, `${key}-${o.i}.${o.ext}`);
        const out = path.join(gameDir, 'assets', `${o.name}.${o.ext}`);
        await dirOf(out);
        await copyFile(o.file, out);
      }),
    );
    return { rel, name, key, outs };
  });
  const pictures = [];
  const keys = [];
  for (const job of found.filter(Boolean)) {
    keys.push(job.key);
    if (!job.outs) {
      try {
        job.outs = renderPicture(job.svg, job.name, { font }).map((o, i) => ({ ...o, i }));
      } catch (e) {
        throw new Error(`art/${job.rel}: ${e.message}`, { cause: e });
      }
      for (const o of job.outs) {
        o.file = path.join(store, `${job.key}-${o.i}.${o.ext}`);
        await writeFile(o.file, o.data);
        const out = path.join(gameDir, 'assets', `${o.name}.${o.ext}`);
        await dirOf(out);
        await writeFile(out, o.data);
      }
      await writeFile(path.join(store, `${job.key}.json`), JSON.stringify(job.outs.map(({ data, file, ...o }) => o)));
      rendered++;
    }
    for (const o of job.outs) pictures.push({ ...o, key: `${job.key}-${o.i}` });
  }

  // Renders of sources that changed or went away are dropped.
  const live = new Set(keys);
  for (const n of await readdir(store)) {
    const k = n.slice(0, 24);
    if (!n.startsWith('sheet-') && !live.has(k)) await rm(path.join(store, n));
  }

  // The atlas step packs them (tools/steps/atlas.mjs).
  ctx.artPictures = pictures;
  await writeSheets({ root, out: path.dirname(cacheDir), store, pictures, font });
  console.log(
    `art: ${pictures.length} pictures (${rendered} rendered) in ${((Date.now() - t0) / 1000).toFixed(1)} s; contact sheets ${path.relative(process.cwd(), path.join(path.dirname(cacheDir), 'contact-sheet*.png'))}`,
  );
}

// The review sheets beside the tree (DIR/contact-sheet*.png): every picture; one per world
// (its creatures, tower and boss at game size on its sky); every boss; the creatures that
// belong to no world and the legacy ships. Each is cached by the renders it shows.
async function writeSheets({ root, out, store, pictures, font }) {
  const byName = new Map(pictures.map((p) => [p.name, p]));
  const pick = (names) => [...new Set(names)].map((n) => byName.get(n) || { name: n, missing: true });
  const sheets = [{ file: 'contact-sheet.png', list: pictures, opts: {} }];
  let cat = null;
  try {
    cat = await readCatalogue(root);
  } catch (e) {
    console.warn(`art: no world sheets (${e.message})`);
  }
  const bosses = pictures.filter((p) => /^b_/.test(p.name)).map((p) => p.name);
  if (cat) {
    for (const w of cat.worlds) {
      sheets.push({
        file: `contact-sheet-${w.id}.png`,
        list: pick([...w.creatures, `t/${w.id}`, ...(w.boss ? [w.boss] : [])]),
        opts: {
          title: `${w.name} — créatures, tour, boss`,
          sky: [w.sky, w.haze],
          gameSize: true,
          order: 'given',
          cols: 6,
          cellW: 260,
          cellH: 190,
        },
      });
    }
    bosses.push(...cat.worlds.map((w) => w.boss).filter(Boolean));
    const ships = pictures
      .filter((p) => /^ship\d+$/.test(p.name))
      .map((p) => p.name)
      .sort((a, b) => a.localeCompare(b, 'en', { numeric: true }));
    sheets.push({
      file: 'contact-sheet-extras.png',
      list: pick([...cat.extras, ...ships]),
      opts: {
        title: 'Hors monde — créatures de partout, vaisseaux',
        gameSize: true,
        order: 'given',
        cols: 6,
        cellW: 260,
        cellH: 190,
      },
    });
  }
  sheets.push({
    file: 'contact-sheet-bosses.png',
    list: pick(bosses.sort()),
    opts: { title: 'Boss', gameSize: true, order: 'given', cols: 4, cellW: 420, cellH: 320 },
  });

  const keep = new Set();
  for (const s of sheets) {
    const key = sha(s.file, JSON.stringify(s.opts), ...s.list.map((p) => `${p.name}:${p.key || '-'}`)).slice(0, 24);
    const cached = path.join(store, `sheet-${key}.png`);
    keep.add(path.basename(cached));
    if (!existsSync(cached)) {
      await Promise.all(
        s.list.map(async (p) => {
          if (!p.missing && !p.data) p.data = await readFile(p.file);
        }),
      );
      await writeFile(cached, contactSheet(s.list, { ...s.opts, font }));
    }
    await copyFile(cached, path.join(out, s.file));
  }
  for (const n of await readdir(store)) if (n.startsWith('sheet-') && !keep.has(n)) await rm(path.join(store, n));
}
