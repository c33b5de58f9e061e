// The heap benchmarks' split of a page heap snapshot: compiled code apart from the game's
// objects, Blink's native objects left out, fields found by the names the snapshot declares.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { v8Split } from '../../bench/lib/heap.mjs';

// A tiny snapshot: `fields` orders the node fields, `rows` are [type, self size] per node.
function snapshot(fields, rows) {
  const types = ['hidden', 'array', 'string', 'object', 'code', 'closure', 'native', 'synthetic', 'number'];
  const nodes = [];
  rows.forEach(([type, size], id) => {
    const v = { type: types.indexOf(type), name: 0, id: id * 2 + 1, self_size: size, edge_count: 0 };
    for (const f of fields) nodes.push(v[f] ?? 0);
  });
  return JSON.stringify({
    snapshot: { meta: { node_fields: fields, node_types: fields.map((f) => (f === 'type' ? types : 'number')) } },
    nodes,
    edges: [],
    strings: [''],
  });
}

test('code and the game objects are counted apart; native and synthetic nodes are not counted', () => {
  const rows = [
    ['synthetic', 0],
    ['code', 4000],
    ['object', 100],
    ['array', 60],
    ['native', 9000],
    ['code', 500],
    ['string', 30],
    ['closure', 32],
    ['number', 12],
  ];
  for (const fields of [
    ['type', 'name', 'id', 'self_size', 'edge_count', 'trace_node_id', 'detachedness'],
    ['name', 'id', 'edge_count', 'self_size', 'type'],
  ]) {
    assert.deepEqual(v8Split(snapshot(fields, rows)), { code: 4500, objects: 234 }, fields.join(','));
  }
});
