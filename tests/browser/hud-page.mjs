// Helpers of the HUD and shop browser tests and the UI benchmarks: builds the game tree
// once into build/g4/page, serves it with the real launcher (-serve-only -game-root) when
// that launcher serves this very page (a launcher that embeds an older build does not),
// else with a plain static server, and opens it in headless Debian Chromium.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { existsSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { LAUNCHER, startLauncher, tempDir, removeDir } from '../lib/launcher.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const OUT = path.join(ROOT, 'build', 'g4', 'page');
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.png': 'image/png', '.jpg': 'image/jpeg', '.woff2': 'font/woff2', '.mp3': 'audio/mpeg', '.json': 'application/json' };

let built = false;
export function buildGame() {
  if (built) return path.join(OUT, 'game');
  try {
    execFileSync(process.execPath, [path.join(ROOT, 'tools', 'build-game.mjs'), '--out', OUT], { stdio: 'pipe' });
  } catch (e) {
    throw new Error(`the game tree does not build: ${String(e.stderr || e.message).trim()}`);
  }
  built = true;
  return path.join(OUT, 'game');
}

// Serves the built tree; resolves to { url, close }.
export async function serveGame() {
  const dir = buildGame();
  if (existsSync(LAUNCHER)) {
    const dataDir = await tempDir('g4-data-');
    try {
      const srv = await startLauncher({ dataDir, extra: ['-no-update', '-game-root', OUT] });
      const url = new URL(srv.url).origin + '/index.html';
      const close = async () => { await srv.stop(); await removeDir(dataDir); };
      // A launcher that embeds its game ignores -game-root: use it only when it serves this
      // very page (the bridge script aside, which it inserts before the last </body>).
      const built = await readFile(path.join(dir, 'index.html'), 'utf8');
      const served = await (await fetch(url)).text();
      if (served.startsWith(built.slice(0, built.lastIndexOf('</body>')))) return { url, close };
      await close();
    } catch (e) {
      await removeDir(dataDir);
      throw e;
    }
    console.warn('hud-page: the launcher serves another build of the game; a static server serves this one');
  }
  const server = http.createServer(async (req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.resolve(dir, rel);
    if (!file.startsWith(dir + path.sep)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream' }).end(body);
    } catch (e) { res.writeHead(404).end(); }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/index.html`, close: () => new Promise((r) => server.close(r)) };
}

// Playwright gives every launch a fresh temporary profile of its own.
export function launch() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--no-first-run', '--disable-quic', '--disable-sync'],
  });
}

// Opens the game at width × 540 CSS pixels (so KZ.W is that width) with the query string.
export async function openGame(browser, url, width, query = '') {
  const page = await browser.newPage({ viewport: { width, height: 540 }, deviceScaleFactor: 1 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // Pictures not drawn yet answer 404; the game draws without them.
  page.on('console', (m) => { if (m.type() === 'error' && !/Failed to load resource/.test(m.text())) errors.push(m.text()); });
  await page.goto(url + query);
  await page.waitForFunction(() => window.KZ && KZ.G && KZ.G.state && KZ.G.state !== 'loading', null, { timeout: 20000 });
  page.errors = errors;
  return page;
}

// Waits for n animation frames of the page.
export function frames(page, n = 2) {
  return page.evaluate((k) => new Promise((r) => { const f = () => (--k <= 0 ? r() : requestAnimationFrame(f)); requestAnimationFrame(f); }), n);
}
