// Crash consistency: the launcher is killed (SIGKILL) at random moments while it downloads
// a multi-file release, and restarted each time. Every start serves one complete release,
// the old or the new one; no blob under a hash name is partial; the cached manifest is
// never half-written; content/tmp is cleared at start.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash, createPublicKey, verify } from 'node:crypto';
import { existsSync } from 'node:fs';
import { cp, readdir, readFile, rm } from 'node:fs/promises';
import path from 'node:path';
import { startUpdateServer } from '../lib/update-server.mjs';
import { GAME, ROOT, gameVariant, publish, sleep, startLauncher, tempDir } from '../lib/update-env.mjs';

const BUDGET_MS = Number(process.env.CRASH_BUDGET_MS || 35000);
const sha = (b) => createHash('sha256').update(b).digest('hex');
const cleanup = [];
after(async () => {
  for (const f of cleanup.reverse()) await f();
});

// Seeded, so a failing run can be replayed with CRASH_SEED.
function prng(seed) {
  let s = seed >>> 0;
  return () => (s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32;
}

async function testPublicKey() {
  const raw = Buffer.from(
    (await readFile(path.join(ROOT, 'tests/keys/test-only-release-public.txt'), 'utf8')).trim(),
    'base64',
  );
  const spki = Buffer.concat([Buffer.from('302a300506032b6570032100', 'hex'), raw]);
  return createPublicKey({ key: spki, format: 'der', type: 'spki' });
}

test('SIGKILL at random moments during a download never breaks the store', async () => {
  const work = await tempDir();
  cleanup.push(() => rm(work, { recursive: true, force: true }));
  const page = await readFile(path.join(GAME, 'index.html'), 'utf8');
  const mark = (v) => page.replace(/<\/body>(?![\s\S]*<\/body>)/, `<p id="release">${v}</p></body>`);

  // Release 2 (the old one, cached) and 3 (the new one): 24 files of 96 KB each change.
  const files = (v) => {
    const out = { 'index.html': mark(`r${v}`) };
    for (let i = 0; i < 24; i++) out[`assets/crash/f${i}.bin`] = Buffer.alloc(96 * 1024, (v * 31 + i) & 255);
    return out;
  };
  const releases = {};
  for (const v of [2, 3]) {
    const { manifest, text } = await publish(
      path.join(work, `r${v}`),
      await gameVariant(path.join(work, `g${v}`), files(v)),
      { version: v, name: `R${v}` },
    );
    releases[v] = { manifest, text, byPath: new Map(manifest.files.map((f) => [f.p, f])) };
  }
  const pub = await testPublicKey();
  const changed = Object.keys(files(2));

  const srv = await startUpdateServer(path.join(work, 'r2'));
  cleanup.push(() => srv.close());
  const dataDir = path.join(work, 'data');
  const oldState = path.join(work, 'data-with-r2');

  // The old release, downloaded and cached.
  let l = await startLauncher({ dataDir, updateBase: srv.base });
  await l.check();
  await l.waitState((s) => s.state === 'uptodate' && s.contentVersion === 2);
  await l.kill();
  await cp(dataDir, oldState, { recursive: true });

  // The new release drips, so a download lasts long enough to be cut anywhere: every file in
  // four chunks, the page (the whole game, megabytes) as much as a small file, so that a
  // start lives long enough to finish any one file and the download can still complete.
  srv.setRoot(path.join(work, 'r3'));
  const r3 = files(3);
  for (const p of changed) {
    const chunk = Math.max(24 * 1024, Math.ceil(Buffer.byteLength(r3[p]) / 4));
    srv.misbehave(`/play/${p}`, { kind: 'drip', chunk, every: 8 });
  }

  const seed = Number(process.env.CRASH_SEED || Date.now() % 100000);
  const rand = prng(seed);
  let kills = 0,
    completed = 0,
    servedOld = 0,
    servedNew = 0;
  const end = Date.now() + BUDGET_MS;

  async function checkDisk(when) {
    const content = path.join(dataDir, 'content');
    for (const name of await readdir(path.join(content, 'files')).catch(() => [])) {
      assert.equal(sha(await readFile(path.join(content, 'files', name))), name, `${when}: blob ${name} is whole`);
    }
    const m = await readFile(path.join(content, 'manifest.json'), 'utf8');
    const sig = await readFile(path.join(content, 'manifest.json.sig'), 'utf8');
    assert.ok(m === releases[2].text || m === releases[3].text, `${when}: the cached manifest is one whole release`);
    const signs = (text) => verify(null, Buffer.from(text), pub, Buffer.from(sig.trim(), 'base64'));
    // Cut between the two renames, the new manifest waits whole in manifest.json.tmp and
    // the next start completes the pair.
    const staged = await readFile(path.join(content, 'manifest.json.tmp'), 'utf8').catch(() => null);
    assert.ok(signs(m) || (staged !== null && signs(staged)), `${when}: manifest and signature belong together`);
  }

  while (Date.now() < end) {
    l = await startLauncher({ dataDir, updateBase: srv.base });
    const tmp = path.join(dataDir, 'content', 'tmp');
    assert.ok(!existsSync(tmp) || (await readdir(tmp)).length === 0, 'content/tmp is cleared at start');

    // One complete release is served, old or new, every changed file from the same one.
    const index = (await l.get('/index.html')).body.toString();
    const v = index.includes('<p id="release">r3</p>') ? 3 : index.includes('<p id="release">r2</p>') ? 2 : 0;
    assert.ok(v, `kill ${kills}: the page is release 2 or 3`);
    for (const p of changed.slice(1)) {
      const r = await l.get(`/${p}`);
      assert.equal(r.status, 200, `kill ${kills}: ${p} is served`);
      assert.equal(sha(r.body), releases[v].byPath.get(p).h, `kill ${kills}: ${p} is from release ${v}`);
    }
    if (v === 2) servedOld++;
    else servedNew++;

    if (v === 3) {
      // Done: start again from the old release for more kill points.
      completed++;
      await l.kill();
      await rm(dataDir, { recursive: true, force: true });
      await cp(oldState, dataDir, { recursive: true });
      continue;
    }
    await l.check();
    await sleep(Math.floor(rand() * 900));
    await l.kill('SIGKILL');
    kills++;
    await checkDisk(`after kill ${kills}`);
  }
  console.log(
    `crash consistency: ${kills} kill points tried (seed ${seed}); ${servedOld} starts served the old release, ${servedNew} the new one; ${completed} downloads completed across kills`,
  );
  assert.ok(kills >= 10, 'enough kill points');
  assert.ok(completed >= 1, 'the download still completes across kills');
});
