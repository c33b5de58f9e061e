// Build step: the cut-out pieces (tools/art/pieces.mjs).
//   art/rig/<sprite>.svg      a creature's puppet pieces → assets/rig/<sprite>.png (+ _glow.png
//                             when it has an emissive layer) and its entry of the skeleton
//                             data, written as the script assets/rig/rigs (window.KZ_RIGS),
//                             which the page carries inline at its place in the load order
//   art/pp/<boss>/<part>.svg  a boss's part pictures → one atlas assets/pp/<boss>.png and its
//                             table, handed to the page as the build value `pp-atlas`
// Renders are cached by a hash of the expanded sources and the tools. A sheet of every atlas
// is written beside the tree (DIR/contact-sheet-rigs.png) for review; the rigs in motion are
// reviewed in the rig studio (?rigshow=1).
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { loadLib, expand } from '../art/template.mjs';
import { renderPicture } from '../art/render.mjs';
import { parseRig, renderRig, packParts } from '../art/pieces.mjs';
import { contactSheet } from '../art/contact.mjs';

/** Folders of art/ that this step owns (the picture step leaves them alone). */
export const PIECE_ART_DIRS = ['rig', 'pp'];

const sha = (...parts) => {
  const h = createHash('sha256');
  for (const p of parts) h.update(p);
  return h.digest('hex');
};

async function svgsUnder(dir, rel = '') {
  if (!existsSync(path.join(dir, rel))) return [];
  const out = [];
  for (const ent of await readdir(path.join(dir, rel), { withFileTypes: true })) {
    const r = rel ? `${rel}/${ent.name}` : ent.name;
    if (ent.isDirectory()) out.push(...(await svgsUnder(dir, r)));
    else if (ent.name.endsWith('.svg')) out.push(r);
  }
  return out.sort();
}

// One cached job: the files it makes are stored under the cache by key.
async function cached(store, key, make) {
  const meta = path.join(store, `${key}.json`);
  if (existsSync(meta)) {
    const m = JSON.parse(await readFile(meta, 'utf8'));
    const files = {};
    for (const f of m.files) files[f] = await readFile(path.join(store, `${key}-${f}`));
    return { value: m.value, files };
  }
  const { value, files } = await make();
  for (const [f, data] of Object.entries(files)) await writeFile(path.join(store, `${key}-${f}`), data);
  await writeFile(meta, JSON.stringify({ value, files: Object.keys(files) }));
  return { value, files };
}

/** The skeleton data script for a table of rigs. */
export function rigsScript(table) {
  const json = JSON.stringify(table).replace(/</g, '\\u003c');
  return `// The skeleton data of the creatures' spring rigs (built from art/rig/).\nwindow.KZ_RIGS = ${json};\n`;
}

export async function build(ctx) {
  const { root, gameDir, cacheDir } = ctx;
  const artDir = path.join(root, 'art');
  const t0 = Date.now();
  const lib = existsSync(path.join(artDir, '_lib')) ? await loadLib(path.join(artDir, '_lib')) : null;
  const toolKey = sha(
    ...(await Promise.all(
      ['art/template.mjs', 'art/render.mjs', 'art/pieces.mjs'].map((n) => readFile(path.join(root, 'tools', n))),
    )),
  );
  const store = path.join(cacheDir, 'rig-art');
  await mkdir(store, { recursive: true });
  const write = async (rel, data) => {
    const out = path.join(gameDir, 'assets', rel);
    await mkdir(path.dirname(out), { recursive: true });
    await writeFile(out, data);
  };

  // Creatures' rigs.
  const rigs = {};
  const sheet = [];
  const toSheet = (name, data) => {
    // a PNG's size is in its header
    sheet.push({ name, ext: 'png', data, width: data.readUInt32BE(16), height: data.readUInt32BE(20) });
  };
  for (const rel of await svgsUnder(path.join(artDir, 'rig'))) {
    const name = rel.slice(0, -4);
    const at = `art/rig/${rel}`;
    if (!lib) throw new Error(`${at}: no art/_lib`);
    const svg = expand(await readFile(path.join(artDir, 'rig', rel), 'utf8'), lib, at);
    const job = await cached(store, sha(toolKey, 'rig', name, svg).slice(0, 24), async () => {
      const r = renderRig(parseRig(svg, at), at);
      const files = { 'atlas.png': r.atlas };
      if (r.glow) files['glow.png'] = r.glow;
      return { value: r.data, files };
    });
    rigs[name] = job.value;
    await write(`rig/${name}.png`, job.files['atlas.png']);
    toSheet(`rig/${name}`, job.files['atlas.png']);
    if (job.files['glow.png']) {
      await write(`rig/${name}_glow.png`, job.files['glow.png']);
      toSheet(`rig/${name}_glow`, job.files['glow.png']);
    }
  }
  await write('rig/rigs', rigsScript(rigs));

  // Bosses' part atlases.
  const table = {};
  const ppDir = path.join(artDir, 'pp');
  const bosses = existsSync(ppDir)
    ? (await readdir(ppDir, { withFileTypes: true })).filter((d) => d.isDirectory()).map((d) => d.name)
    : [];
  for (const boss of bosses.sort()) {
    if (!/^[a-z]+$/.test(boss)) throw new Error(`art/pp/${boss}: a boss folder is named in lower-case letters only`);
    const files = (await svgsUnder(path.join(ppDir, boss))).filter((f) => !f.includes('/'));
    if (!files.length) continue;
    const srcs = [];
    for (const f of files) {
      const part = `${boss}_${f.slice(0, -4)}`;
      if (!/^[a-z]+_[a-z0-9_]+$/.test(part)) throw new Error(`art/pp/${boss}/${f}: a part is named [a-z0-9_]`);
      srcs.push({ part, svg: expand(await readFile(path.join(ppDir, boss, f), 'utf8'), lib, `art/pp/${boss}/${f}`) });
    }
    const job = await cached(
      store,
      sha(toolKey, 'pp', boss, ...srcs.map((s) => s.part + s.svg)).slice(0, 24),
      async () => {
        const pics = srcs.map(({ part, svg }) => {
          const [main] = renderPicture(svg, `pp/${part}`);
          return { part, data: main.data, width: main.width, height: main.height };
        });
        const { png, parts } = packParts(pics);
        return { value: parts, files: { 'atlas.png': png } };
      },
    );
    table[`pp/${boss}`] = { img: `pp/${boss}`, parts: job.value };
    await write(`pp/${boss}.png`, job.files['atlas.png']);
    toSheet(`pp/${boss}`, job.files['atlas.png']);
  }
  ctx.pageValues = { ...ctx.pageValues, 'pp-atlas': table };
  if (sheet.length) {
    const key = sha('sheet', ...sheet.map((p) => p.name + p.data.length + sha(p.data))).slice(0, 24);
    const cachedSheet = path.join(store, `sheet-${key}.png`);
    if (!existsSync(cachedSheet))
      await writeFile(
        cachedSheet,
        contactSheet(sheet, { title: 'Pièces découpées — rigs et boss', cols: 4, cellW: 320, cellH: 280 }),
      );
    await writeFile(path.join(path.dirname(cacheDir), 'contact-sheet-rigs.png'), await readFile(cachedSheet));
  }

  // Renders of sources that went away stay in the cache until it is cleared: it is small.
  console.log(
    `rig art: ${Object.keys(rigs).length} rigs, ${Object.keys(table).length} part atlases in ${((Date.now() - t0) / 1000).toFixed(1)} s`,
  );
}
