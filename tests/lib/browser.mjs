// The real page in headless Debian Chromium (playwright-core), served by the real
// launcher in -serve-only mode on a free port with a temporary data directory.
//   const game = await openGame({ params: { bot: 1, speed: 8 } });
//   await game.waitState('play'); const kz = await game.kz(); await game.close();
// The launcher is build/native/corvexa-primara unless CORVEXA_LAUNCHER names another;
// it embeds the game tree of its build, so scripts/build.sh native comes first.
// Every browser test and UI benchmark goes through these helpers.
import { mkdtemp, mkdir, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { ROOT } from './sandbox.mjs';
import { LAUNCHER as BUILT_LAUNCHER, startLauncher as runServeOnly, tempDir, removeDir } from './launcher.mjs';

export { freePort } from './launcher.mjs';
export const LAUNCHER = process.env.CORVEXA_LAUNCHER || BUILT_LAUNCHER;
export const SCREENSHOTS = path.join(ROOT, 'build', 'screenshots');
const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--no-first-run',
  '--disable-quic',
  '--disable-sync',
];

/** Throws a clear error when the launcher file is not built. */
export function requireLauncher(exe = LAUNCHER) {
  if (!existsSync(exe)) throw new Error(`launcher not built: ${exe} (run scripts/build.sh native)`);
  return exe;
}

/** Starts the launcher serving the built-in game; returns { base, port, dataDir, stop() }. */
export async function startLauncher() {
  requireLauncher();
  const dataDir = await tempDir('corvexa-data-');
  let srv;
  try {
    srv = await runServeOnly({ exe: LAUNCHER, dataDir, extra: ['-no-update'] });
  } catch (e) {
    await removeDir(dataDir);
    throw e;
  }
  return {
    base: new URL(srv.url).origin,
    port: srv.port,
    dataDir,
    proc: srv.proc,
    async stop() {
      const t = setTimeout(() => srv.proc.kill('SIGKILL'), 3000);
      await srv.stop();
      clearTimeout(t);
      await removeDir(dataDir);
    },
  };
}

/** Headless Chromium with a fresh profile; returns { context, close() }. */
export async function startBrowser({ width = 960, height = 540 } = {}) {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'corvexa-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: { width, height },
  });
  return {
    context,
    async close() {
      await context.close().catch(() => {});
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/** Headless Chromium without a profile of its own: each of its contexts starts empty. */
export function launchChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
}

// One Chromium per test process serves every openGame() that brings no browser of its own:
// each game gets a fresh context (empty storage, own viewport), which costs milliseconds where
// a new browser costs seconds. The browser closes a second after its last game closes.
let shared = null;
let sharedUsers = 0;
let sharedIdle = null;

function takeShared() {
  clearTimeout(sharedIdle);
  sharedIdle = null;
  if (!shared)
    shared = launchChromium().catch((e) => {
      shared = null;
      throw e;
    });
  sharedUsers++;
  return shared;
}

function releaseShared() {
  if (--sharedUsers > 0) return;
  sharedIdle = setTimeout(() => {
    const b = shared;
    shared = null;
    sharedIdle = null;
    spare.clear();
    if (b) b.then((x) => x.close()).catch(() => {});
  }, 1000);
}

// A closed game's page is kept, parked on about:blank, for the next game on the same launcher
// address: its context's HTTP cache already holds the page and its pictures, so the next game
// starts in a fraction of the time a fresh context takes. The next game still starts on empty
// storage (the origin's storage is wiped before it loads), its own viewport and init script
// (the earlier game's is removed). Pages that carry listeners of a test's own are not kept.
const spare = new Map(); // launcher origin -> { context, page }
const ownListeners = new WeakMap(); // page -> its listener counts before any game's

function listenerCounts(page) {
  return new Map(page.eventNames().map((e) => [e, page.listenerCount(e)]));
}
function onlyOwnListeners(page) {
  const was = ownListeners.get(page);
  if (!was) return false;
  const now = listenerCounts(page);
  return now.size === was.size && [...now].every(([e, n]) => was.get(e) === n);
}

async function parkPage(base, context, page) {
  if (spare.has(base) || !shared || page.isClosed() || !onlyOwnListeners(page)) return false;
  try {
    // the tab's session storage outlives its navigations: emptied with the game still loaded
    await page.evaluate(() => sessionStorage.clear());
    await page.goto('about:blank');
  } catch {
    return false;
  }
  if (spare.has(base) || !shared) return false;
  spare.set(base, { context, page });
  return true;
}

async function takeSparePage(base, width, height) {
  const kept = spare.get(base);
  if (!kept) return null;
  spare.delete(base);
  const { context, page } = kept;
  try {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Storage.clearDataForOrigin', {
      origin: base,
      storageTypes: 'cookies,local_storage,indexeddb,websql,file_systems,cache_storage,service_workers',
    });
    await cdp.detach();
    await context.clearCookies();
    await page.setViewportSize({ width, height });
    return kept;
  } catch {
    await context.close().catch(() => {});
    return null;
  }
}

/**
 * An init script (openGame's `init`) that stands a standard-mapping gamepad in for the real
 * ones: window.__pad, whose buttons tapPad() presses and releases.
 */
export function standInPad() {
  const b = () => ({ pressed: false, touched: false, value: 0 });
  window.__pad = {
    id: 'test pad',
    index: 0,
    connected: true,
    mapping: 'standard',
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, b),
    timestamp: 0,
  };
  navigator.getGamepads = () => [window.__pad];
}

/** Presses button i of the stand-in pad for 3 frames, then releases it for 3. */
export async function tapPad(page, i) {
  const set = (k, on) =>
    page.evaluate(
      ([k, on]) => {
        window.__pad.buttons[k] = { pressed: on, touched: on, value: on ? 1 : 0 };
      },
      [k, on],
    );
  await set(i, true);
  await frames(page, 3);
  await set(i, false);
  await frames(page, 3);
}

/** Waits for n animation frames of the page. */
export function frames(page, n = 2) {
  return page.evaluate(
    (k) =>
      new Promise((r) => {
        const f = () => (--k <= 0 ? r() : requestAnimationFrame(f));
        requestAnimationFrame(f);
      }),
    n,
  );
}

/**
 * Opens the game page with URL parameters. Options: params (object), width, height,
 * launcher (a running one to reuse; else one is started and stopped with the page),
 * browser (a running startBrowser() to open a new page in; else the page comes from the
 * process's shared Chromium: a fresh context, or the page a closed game on the same launcher
 * left, its storage wiped), init (a function run in the page before its own scripts, e.g.
 * a stand-in gamepad; removed when the game closes). Pages of one browser share its storage.
 * Returns helpers: page, errors (console errors and page errors), missing (names of
 * "missing" image warnings), failedLoads (URLs the server refused), kz() (window.__kz), evaluate(fn, arg), state(),
 * waitState(s) (for any state but the title, also every picture loaded), step(n) (stops the live loop and advances exactly n steps),
 * screenshot(name) (build/screenshots/<name>.png), close().
 */
export async function openGame({
  params = {},
  width = 960,
  height = 540,
  launcher = null,
  browser = null,
  init = null,
} = {}) {
  const own = !launcher;
  const srv = launcher || (await startLauncher());
  let context = null;
  let page;
  if (browser) {
    page = await browser.context.newPage();
    await page.setViewportSize({ width, height });
  } else {
    try {
      const b = await takeShared();
      const kept = await takeSparePage(srv.base, width, height);
      if (kept) ({ context, page } = kept);
      else {
        context = await b.newContext({ viewport: { width, height } });
        page = await context.newPage();
        ownListeners.set(page, listenerCounts(page));
      }
    } catch (e) {
      if (context) await context.close().catch(() => {});
      releaseShared();
      if (own) await srv.stop();
      throw e;
    }
  }
  const errors = [];
  const missing = [];
  const failedLoads = [];
  const onConsole = (m) => {
    const text = m.text();
    // The browser's own line for a 404 is not a script error: the game reports
    // missing images itself with "missing" warnings.
    if (m.type() === 'error' && text.startsWith('Failed to load resource'))
      failedLoads.push((m.location() || {}).url || text);
    else if (m.type() === 'error') errors.push(text);
    else if (m.type() === 'warning' && text.startsWith('missing')) missing.push(text.slice(8));
  };
  const onPageError = (e) => errors.push(String(e && e.stack ? e.stack : e));
  page.on('console', onConsole);
  page.on('pageerror', onPageError);
  const initScript = init ? await page.addInitScript(init) : null;
  const q = new URLSearchParams(Object.entries(params).map(([k, v]) => [k, String(v)])).toString();
  await page.goto(`${srv.base}/index.html${q ? '?' + q : ''}`, { waitUntil: 'load' });
  const game = {
    page,
    errors,
    missing,
    failedLoads,
    base: srv.base,
    kz: () => page.evaluate(() => JSON.parse(JSON.stringify(window.__kz || null))),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    state: () => page.evaluate(() => (window.KZ && window.KZ.G ? window.KZ.G.state : null)),
    async waitState(s, timeout = 20000) {
      await page.waitForFunction((want) => window.KZ && window.KZ.G && window.KZ.G.state === want, s, {
        timeout,
        polling: 50,
      });
      // The title opens on its own pictures while the rest load behind it; anything else is
      // tested once every picture is in (until then the game shows its loading card).
      if (s !== 'title')
        await page.waitForFunction(() => !window.KZ.preload || window.KZ.preload.done, null, {
          timeout: 60000,
          polling: 50,
        });
    },
    step: (n) =>
      page.evaluate((k) => {
        window.KZ.labManual = true;
        window.KZ.stepGame(k);
      }, n),
    async screenshot(name) {
      await mkdir(SCREENSHOTS, { recursive: true });
      const file = path.join(SCREENSHOTS, `${name}.png`);
      await page.screenshot({ path: file });
      return file;
    },
    async close() {
      if (browser) await page.close().catch(() => {});
      else {
        page.off('console', onConsole);
        page.off('pageerror', onPageError);
        const removed =
          !initScript ||
          (await initScript.dispose().then(
            () => true,
            () => false,
          ));
        if (own || !removed || !(await parkPage(srv.base, context, page))) await context.close().catch(() => {});
        releaseShared();
      }
      if (own) await srv.stop();
    },
  };
  return game;
}
