// Page heap snapshots through CDP for the benchmarks: take one after garbage collection, and
// split its V8 part into compiled code (bytecode, optimised machine code and their tables,
// which V8 grows as more functions get hot) and everything else (the game's own objects).

/** A .heapsnapshot text of the page behind the CDP session, taken after two GC passes. */
export async function takeSnapshot(cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const chunks = [];
  const onChunk = (m) => chunks.push(m.chunk);
  cdp.on('HeapProfiler.addHeapSnapshotChunk', onChunk);
  try {
    await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
  } finally {
    cdp.off('HeapProfiler.addHeapSnapshotChunk', onChunk);
  }
  return chunks.join('');
}

/**
 * Bytes of the snapshot's V8 heap: { code, objects } — code is the 'code' node type, objects
 * every other V8 node (strings, arrays, closures, numbers, shapes…); Blink's own 'native'
 * objects are left out, as Runtime.getHeapUsage leaves them out.
 */
export function v8Split(text) {
  const s = JSON.parse(text);
  const m = s.snapshot.meta;
  const nf = m.node_fields.length;
  const iType = m.node_fields.indexOf('type'),
    iSize = m.node_fields.indexOf('self_size');
  const types = m.node_types[iType];
  const out = { code: 0, objects: 0 };
  for (let i = 0; i < s.nodes.length; i += nf) {
    const t = types[s.nodes[i + iType]];
    if (t === 'native' || t === 'synthetic') continue;
    out[t === 'code' ? 'code' : 'objects'] += s.nodes[i + iSize];
  }
  return out;
}
