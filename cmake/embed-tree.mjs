#!/usr/bin/env node
// Packs the built game tree into the one blob the launcher embeds:
//   node cmake/embed-tree.mjs TREE_DIR OUT_BLOB
// TREE_DIR holds game/ and baseline.json. Fails (and writes nothing) unless the tree holds
// exactly the files that the baseline lists, each with the listed size and SHA-256.
// Blob: "CXTREE01", u32 count, per file u32 path length, path ("game/…"), u64 offset,
// u64 size (little-endian, offsets from the blob's start); then the file bytes.
import { readFile, writeFile, rename } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import path from 'node:path';
import { listTree } from '../tools/manifest.mjs';

async function main() {
  const [treeDir, out] = process.argv.slice(2);
  if (!treeDir || !out) throw new Error('usage: embed-tree.mjs TREE_DIR OUT_BLOB');
  const gameDir = path.join(treeDir, 'game');
  const baseline = JSON.parse(await readFile(path.join(treeDir, 'baseline.json'), 'utf8'));
  const listed = new Map(baseline.files.map((f) => [f.p, f]));
  const present = await listTree(gameDir);

  const problems = [];
  for (const p of present) if (!listed.has(p)) problems.push(`${p}: in the tree, not in baseline.json`);
  const presentSet = new Set(present);
  for (const p of listed.keys()) if (!presentSet.has(p)) problems.push(`${p}: in baseline.json, not in the tree`);

  const files = [];
  for (const p of present.filter((q) => listed.has(q))) {
    const bytes = await readFile(path.join(gameDir, ...p.split('/')));
    const want = listed.get(p);
    const h = createHash('sha256').update(bytes).digest('hex');
    if (bytes.length !== want.s || h !== want.h) problems.push(`${p}: size or hash differs from baseline.json`);
    files.push({ name: `game/${p}`, bytes });
  }
  if (problems.length) throw new Error(`game tree and baseline.json disagree:\n  ${problems.join('\n  ')}`);

  const names = files.map((f) => Buffer.from(f.name, 'utf8'));
  let indexSize = 8 + 4;
  for (const n of names) indexSize += 4 + n.length + 16;
  const header = Buffer.alloc(indexSize);
  header.write('CXTREE01', 0, 'latin1');
  header.writeUInt32LE(files.length, 8);
  let at = 12;
  let offset = indexSize;
  files.forEach((f, i) => {
    header.writeUInt32LE(names[i].length, at);
    names[i].copy(header, at + 4);
    at += 4 + names[i].length;
    header.writeBigUInt64LE(BigInt(offset), at);
    header.writeBigUInt64LE(BigInt(f.bytes.length), at + 8);
    at += 16;
    offset += f.bytes.length;
  });
  await writeFile(`${out}.tmp`, Buffer.concat([header, ...files.map((f) => f.bytes)]));
  await rename(`${out}.tmp`, out);
}

main().catch((e) => { console.error(`embed-tree: ${e.message}`); process.exit(1); });
