#!/usr/bin/env node
// What grows in the page heap over a long round: the rig bench's scene (30 chapter-1 creatures
// pinned on a grid, god mode), two heap snapshots through CDP after GC, the first after A frames
// and the second after B frames of the same scene. Prints, by constructor, the change in object
// count and self size, then for the objects born between the two snapshots and still alive,
// their constructors and one retainer path each (the chain from a GC root, module closures
// included).
//   node bench/heap-diff.mjs [A, default 1000] [B, default 5000] [--flat] [--keep DIR] [--js-flags=…]
import { writeFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import os from 'node:os';
import { mkdtemp, rm } from 'node:fs/promises';
import { chromium } from 'playwright-core';
import { startLauncher, startBrowser, openGame } from '../tests/lib/browser.mjs';
import { takeSnapshot } from './lib/heap.mjs';
import { option, flag } from './lib/args.mjs';
import { pinCreatures } from './lib/pinned.mjs';

const args = process.argv.slice(2);
const nums = args.filter((a, i) => /^\d+$/.test(a) && args[i - 1] !== '--keep').map(Number);
const A = nums[0] || 1000;
const B = nums[1] || 5000;
const flat = flag('--flat');
// --js-flags=… goes to the page's V8 (e.g. "--max-opt=0" to run without optimised code)
const jsFlags = args.find((a) => a.startsWith('--js-flags='));
const keepAt = option('--keep', null);
if (!(B > A)) throw new Error(`the second snapshot (${B} frames) must come after the first (${A})`);

// the tests' headless Chromium with V8 flags of our own
async function browserWith(flags) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'corvexa-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', flags],
    viewport: { width: 960, height: 540 },
  });
  return {
    context,
    async close() {
      await context.close().catch(() => {});
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/** Parses a .heapsnapshot text into flat arrays and helpers. */
function parse(text) {
  const s = JSON.parse(text);
  const m = s.snapshot.meta;
  const nf = m.node_fields.length;
  const ef = m.edge_fields.length;
  const nodeTypes = m.node_fields.indexOf('type');
  const types = m.node_types[nodeTypes];
  const edgeTypes = m.edge_types[m.edge_fields.indexOf('type')];
  const iType = nodeTypes,
    iName = m.node_fields.indexOf('name'),
    iId = m.node_fields.indexOf('id'),
    iSize = m.node_fields.indexOf('self_size'),
    iEdges = m.node_fields.indexOf('edge_count');
  const eType = m.edge_fields.indexOf('type'),
    eName = m.edge_fields.indexOf('name_or_index'),
    eTo = m.edge_fields.indexOf('to_node');
  const n = s.nodes.length / nf;
  const firstEdge = new Uint32Array(n + 1);
  for (let i = 0, e = 0; i < n; i++) {
    firstEdge[i] = e;
    e += s.nodes[i * nf + iEdges] * ef;
    firstEdge[i + 1] = e;
  }
  const node = (i) => ({
    type: types[s.nodes[i * nf + iType]],
    name: s.strings[s.nodes[i * nf + iName]],
    id: s.nodes[i * nf + iId],
    size: s.nodes[i * nf + iSize],
  });
  // retainers: for each node, the (from, edge) pairs pointing at it
  const retainers = Array.from({ length: n }, () => []);
  for (let i = 0; i < n; i++) {
    for (let e = firstEdge[i]; e < firstEdge[i + 1]; e += ef) {
      const t = edgeTypes[s.edges[e + eType]];
      if (t === 'weak') continue;
      retainers[s.edges[e + eTo] / nf].push([i, e]);
    }
  }
  const edgeLabel = (e) => {
    const t = edgeTypes[s.edges[e + eType]];
    const v = s.edges[e + eName];
    return t === 'element' || t === 'hidden' ? `[${v}]` : `${t === 'context' ? 'ctx:' : ''}${s.strings[v]}`;
  };
  // distance from the root (node 0) along strong edges, for short retainer paths
  const dist = new Int32Array(n).fill(-1);
  dist[0] = 0;
  const queue = [0];
  for (let q = 0; q < queue.length; q++) {
    const i = queue[q];
    for (let e = firstEdge[i]; e < firstEdge[i + 1]; e += ef) {
      if (edgeTypes[s.edges[e + eType]] === 'weak') continue;
      const to = s.edges[e + eTo] / nf;
      if (dist[to] < 0) {
        dist[to] = dist[i] + 1;
        queue.push(to);
      }
    }
  }
  const pathTo = (i) => {
    const out = [];
    let cur = i;
    for (let k = 0; k < 40 && cur !== 0; k++) {
      let best = null;
      for (const [from, e] of retainers[cur])
        if (dist[from] >= 0 && (!best || dist[from] < dist[best[0]])) best = [from, e];
      if (!best) break;
      const f = node(best[0]);
      out.push(`${f.type}:${f.name.slice(0, 40)} .${edgeLabel(best[1])}`);
      cur = best[0];
    }
    return out.reverse().join(' → ');
  };
  return { n, node, pathTo };
}

function byKey(snap) {
  const map = new Map();
  for (let i = 0; i < snap.n; i++) {
    const d = snap.node(i);
    const key = `${d.type}:${d.type === 'string' || d.type === 'concatenated string' || d.type === 'sliced string' ? '(string)' : d.name.slice(0, 60)}`;
    const r = map.get(key) || { count: 0, size: 0 };
    r.count++;
    r.size += d.size;
    map.set(key, r);
  }
  return map;
}

const launcher = await startLauncher();
const browser = jsFlags ? await browserWith(jsFlags) : await startBrowser({ width: 960, height: 540 });
try {
  const params = { start: '0,1', god: 1 };
  if (flat) params.norig = 1;
  const game = await openGame({ launcher, browser, width: 960, params });
  await game.waitState('play', 90000);
  await pinCreatures(game, 30);
  const cdp = await game.page.context().newCDPSession(game.page);
  const run = async (n) => {
    for (let done = 0; done < n; done += 250)
      await game.evaluate(
        (k) => {
          for (let i = 0; i < k; i++) {
            window.__pin();
            window.KZ.stepGame(1);
          }
        },
        Math.min(250, n - done),
      );
  };
  const probe = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const used = (await cdp.send('Runtime.getHeapUsage')).usedSize;
    const c = await game.evaluate(() => ({
      size: window.KZ.TH.cache.size,
      bytes: window.KZ.TH.cache.bytes,
      misses: window.KZ.TH.cache.misses,
    }));
    return `V8 heap used ${(used / 1048576).toFixed(2)} MB; bake cache ${c.size} images, ${(c.bytes / 1048576).toFixed(2)} MB, ${c.misses} bakes so far`;
  };
  await run(A);
  console.log(`after ${A} frames: ${await probe()}`);
  const t1 = await takeSnapshot(cdp);
  await run(B - A);
  console.log(`after ${B} frames: ${await probe()}`);
  const t2 = await takeSnapshot(cdp);
  if (game.errors.length) throw new Error(`page errors: ${game.errors.slice(0, 3).join(' | ')}`);
  if (keepAt) {
    await mkdir(keepAt, { recursive: true });
    await writeFile(path.join(keepAt, `a-${A}.heapsnapshot`), t1);
    await writeFile(path.join(keepAt, `b-${B}.heapsnapshot`), t2);
  }
  const s1 = parse(t1);
  const s2 = parse(t2);
  const m1 = byKey(s1),
    m2 = byKey(s2);
  const total = (m) => [...m.values()].reduce((a, r) => a + r.size, 0);
  const kb = (b) => (b / 1024).toFixed(1);
  console.log(
    `${flat ? 'flat (norig=1)' : 'rigged'}: snapshot after ${A} frames ${kb(total(m1))} KB in ${s1.n} objects; after ${B} frames ${kb(total(m2))} KB in ${s2.n} objects`,
  );
  const byType = (snap) => {
    const t = new Map();
    for (let i = 0; i < snap.n; i++) {
      const d = snap.node(i);
      t.set(d.type, (t.get(d.type) || 0) + d.size);
    }
    return t;
  };
  const y1 = byType(s1),
    y2 = byType(s2);
  console.log('self size by node type, first → second snapshot (KB):');
  for (const t of new Set([...y1.keys(), ...y2.keys()]))
    console.log(
      `  ${t.padEnd(22)} ${kb(y1.get(t) || 0).padStart(9)} → ${kb(y2.get(t) || 0).padStart(9)}  (${kb((y2.get(t) || 0) - (y1.get(t) || 0))})`,
    );
  const rows = [];
  for (const key of new Set([...m1.keys(), ...m2.keys()])) {
    const a = m1.get(key) || { count: 0, size: 0 },
      b = m2.get(key) || { count: 0, size: 0 };
    if (a.count !== b.count || a.size !== b.size) rows.push({ key, dc: b.count - a.count, ds: b.size - a.size, b });
  }
  rows.sort((x, y) => Math.abs(y.ds) - Math.abs(x.ds));
  console.log('largest changes by constructor (Δcount, Δself size, now):');
  for (const r of rows.slice(0, 30))
    console.log(
      `  ${r.key.padEnd(60)} ${String(r.dc).padStart(7)} ${kb(r.ds).padStart(9)} KB  (${r.b.count}, ${kb(r.b.size)} KB)`,
    );
  // objects born after the first snapshot and still alive at the second
  const ids1 = new Set();
  for (let i = 0; i < s1.n; i++) ids1.add(s1.node(i).id);
  const born = new Map();
  for (let i = 0; i < s2.n; i++) {
    const d = s2.node(i);
    if (ids1.has(d.id) || d.type === 'synthetic') continue;
    const key = `${d.type}:${d.name.slice(0, 60)}`;
    const r = born.get(key) || { count: 0, size: 0, sample: i };
    r.count++;
    r.size += d.size;
    born.set(key, r);
  }
  const bornRows = [...born.entries()].sort((x, y) => y[1].size - x[1].size);
  const bornTotal = bornRows.reduce((a, [, r]) => a + r.size, 0);
  console.log(`born between the snapshots and alive: ${kb(bornTotal)} KB; largest groups with one retainer path:`);
  for (const [key, r] of bornRows.slice(0, 15)) {
    console.log(`  ${key} ×${r.count} ${kb(r.size)} KB`);
    console.log(`      ${s2.pathTo(r.sample)}`);
  }
} finally {
  await browser.close();
  await launcher.stop();
}
