// The update path through the real launcher: signed releases made with the maker's tool
// (tools/release) and the test-only key, served by the misbehaving test update server,
// fetched by the test-key launcher in -serve-only mode on a free port and data directory.
import { spawn } from 'node:child_process';
import { cp, mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadPrivateKey } from '../../tools/release/keys.mjs';
import { makeRelease } from '../../tools/release/release.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const BUILD = process.env.CORVEXA_BUILD_DIR || path.join(ROOT, 'build', 'native');
export const LAUNCHER = path.join(BUILD, 'corvexa-primara-testkey');
export const GAME = path.join(BUILD, 'gametree', 'game'); // the built-in tree, release 1
export const TEST_KEY = path.join(ROOT, 'tests', 'keys', 'test-only-release-private.pem');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function tempDir(prefix = 'corvexa-update-') {
  return mkdtemp(path.join(os.tmpdir(), prefix));
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// A copy of the built-in game tree with `changes` applied (path → bytes, or null to remove).
export async function gameVariant(dir, changes = {}) {
  await cp(GAME, dir, { recursive: true });
  for (const [p, bytes] of Object.entries(changes)) {
    const file = path.join(dir, ...p.split('/'));
    if (bytes === null) await rm(file);
    else {
      await mkdir(path.dirname(file), { recursive: true });
      await writeFile(file, bytes);
    }
  }
  return dir;
}

// A signed release directory of `game` (see tools/release/release.mjs for the options).
export async function publish(out, game, opts) {
  const privateKey = await loadPrivateKey(opts.key ?? TEST_KEY);
  return makeRelease({ game, out, privateKey, ...opts });
}

// Starts a launcher program (the test-key build unless `exe`) serving on a free port.
export async function startLauncher({ dataDir, updateBase, exe = LAUNCHER, extra = [] }) {
  if (!existsSync(exe)) throw new Error(`launcher not built: ${exe} (run scripts/build.sh native)`);
  const port = await freePort();
  const args = ['-serve-only', '-port', String(port), '-data-dir', dataDir, ...extra];
  if (updateBase !== undefined) args.push('-update-base', updateBase);
  const proc = spawn(exe, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  proc.stdout.on('data', (d) => { output += d; });
  proc.stderr.on('data', (d) => { output += d; });
  const base = `http://127.0.0.1:${port}`;
  const end = Date.now() + 15000;
  for (;;) {
    if (proc.exitCode !== null) throw new Error(`launcher exited with ${proc.exitCode}: ${output}`);
    try {
      if ((await fetch(`${base}/__corvexa`)).ok) break;
    } catch {}
    if (Date.now() > end) {
      proc.kill('SIGKILL');
      throw new Error(`launcher did not answer: ${output}`);
    }
    await sleep(20);
  }
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  return {
    base, port, proc, dataDir,
    output: () => output,
    async update() {
      const r = await fetch(`${base}/__update`, { cache: 'no-store' });
      return { text: await r.text(), status: r.status };
    },
    async state() { return JSON.parse((await this.update()).text); },
    async check() { return (await fetch(`${base}/__check`)).status; },
    // Polls the update state until pred(state) holds.
    async waitState(pred, ms = 15000) {
      const end = Date.now() + ms;
      let s;
      while (Date.now() < end) {
        s = await this.state();
        if (pred(s)) return s;
        await sleep(10);
      }
      throw new Error(`update state never matched; last: ${JSON.stringify(s)}`);
    },
    async get(p, headers = {}) {
      const r = await fetch(base + p, { headers });
      return { status: r.status, etag: r.headers.get('etag'), body: Buffer.from(await r.arrayBuffer()) };
    },
    async kill(signal = 'SIGKILL') {
      if (proc.exitCode === null && proc.signalCode === null) proc.kill(signal);
      await exited;
    },
  };
}

export async function readJson(file) {
  return JSON.parse(await readFile(file, 'utf8'));
}
