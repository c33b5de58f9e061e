// Every module of js/ together: the autopilot flies chapter 1 from the first round to the
// end card and back to the title, without a single exception in any frame.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

test('the autopilot plays chapter 1 through its end card back to the title', async () => {
  const sb = await gameSandbox({ url: '?bot=1&speed=8', images: () => true });
  await sb.until(() => sb.G.state === 'play', 50);
  let n = 0;
  for (; n < 9000 && sb.G.state !== 'title'; n++) {
    sb.frame();
    if (n % 100 === 0) await sb.settle(1);
  }
  const kz = JSON.parse(JSON.stringify(sb.window.__kz));
  assert.equal(sb.G.state, 'title', `stuck in ${sb.G.state}; log: ${kz.log.slice(-5).join(' | ')}`);
  assert.equal(sb.KZ.lastError, undefined);
  assert.deepEqual(sb.logs.error, []);
  assert.deepEqual(
    kz.rounds.map((r) => `${r.planet} ${r.round}`),
    ['kessa 1', 'kessa 2', 'kessa 3', 'kessa 5'],
  );
  assert.deepEqual(JSON.parse(sb.storage.get('kzp_chapters')), [1]);
  assert.ok(
    kz.rounds.every((r) => r.hp > 0),
    'no round closed on a dead ship',
  );
});
