// Online co-op end to end: the real relay program on 127.0.0.1, one launcher started with
// -relay pointing the page at it, and two Chromium contexts (two players: storage is per
// context). The host opens a private room from the title's online window, the guest joins
// by code through an invitation link, both shop and play a round; the guest's keys move the
// host's second ship, the friend's gains reach the friend's wallet, the host's boss, his
// attack warnings and the banners show on the guest (its late boss card under the boss bar);
// a third player is refused 'full', an unknown code 'nocode'; closing either page ends the
// session on the other, and a killed relay is noticed.
// Screenshots (build/screenshots/online-*.png) at 960 and 1260 wide.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { launchChromium, requireLauncher, LAUNCHER, SCREENSHOTS } from '../lib/browser.mjs';
import { BUILD, startLauncher, tempDir, removeDir } from '../lib/launcher.mjs';
import { mkdir } from 'node:fs/promises';

const RELAY = path.join(BUILD, 'corvexa-relay');

// Starts the relay on a free port; resolves to { port, proc, stop() } once it listens.
function startRelay() {
  const proc = spawn(RELAY, ['--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the relay printed no address: ' + out)), 10000);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ port: Number(m[1]), proc });
      }
    });
    proc.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the relay exited with ${code}: ${out}`));
    });
  });
}

let relay, launcher, dataDir, browser, base;
const contexts = [];

before(async () => {
  requireLauncher(LAUNCHER);
  requireLauncher(RELAY);
  relay = await startRelay();
  dataDir = await tempDir('corvexa-data-');
  launcher = await startLauncher({
    exe: LAUNCHER,
    dataDir,
    extra: ['-no-update', '-relay', `ws://127.0.0.1:${relay.port}/ws`],
  });
  base = launcher.url; // …/index.html?relay=ws://127.0.0.1:R/ws
  browser = await launchChromium();
});

after(async () => {
  for (const c of contexts) await c.close().catch(() => {});
  await browser?.close();
  await launcher?.stop();
  if (relay && relay.proc.exitCode === null) relay.proc.kill('SIGKILL');
  if (dataDir) await removeDir(dataDir);
});

// A player: a fresh browser context (own storage, tutorial done), the page opened at the
// launcher's address plus `extra` parameters.
async function player(extra = '', { width = 960, height = 540 } = {}) {
  const context = await browser.newContext({ viewport: { width, height } });
  contexts.push(context);
  await context.addInitScript(() => {
    if (!localStorage.getItem('kz_opts_v1')) localStorage.setItem('kz_opts_v1', JSON.stringify({ tutorialDone: true }));
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e && e.stack ? e.stack : e)));
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) errors.push(m.text());
  });
  await page.goto(base + '&menu=1' + extra, { waitUntil: 'load' });
  const net = () =>
    page.evaluate(() => {
      const K = window.KZ;
      const n = K.net;
      return {
        role: n.role,
        status: n.status,
        p2pState: n.p2pState,
        p2pErr: n.p2pErr,
        code: n.p2pCode,
        partner: n.partner,
        banner: n.banner,
        n: n.A ? n.A.n : 0,
        state: K.G.state,
        coop: !!K.G.coop,
        p2Remote: !!K.G.p2Remote,
        netGuest: !!K.G.netGuest,
        noSave: !!K.G.noSave,
        money: K.G.money,
        hp: K.G.p ? Math.round(K.G.p.hp) : null,
        boss: K.G.boss ? K.G.boss.id : null,
      };
    });
  // Waits for fn(arg) in the page; a time-out tells the page's session state.
  const until = (fn, arg, timeout = 30000) =>
    page.waitForFunction(fn, arg, { timeout, polling: 50 }).catch(async (e) => {
      const seen = await net().catch(() => null);
      throw new Error(`${e.message}\nwaiting for ${fn}\nsession: ${JSON.stringify(seen)}`);
    });
  return { context, page, errors, net, until };
}

// Waits until the page is a guest in the room `code`. A connection that timed out while the
// page was busy starting (a loaded machine) is tried again, as a player would.
async function joined(p, code) {
  for (let i = 0; i < 3; i++) {
    await p.until(
      () => window.KZ && (window.KZ.net.role === 'guest' || window.KZ.net.p2pState === 'error'),
      null,
      40000,
    );
    const n = await p.net();
    if (n.role === 'guest') return;
    assert.equal(n.p2pErr, 'timeout', `joining ${code}`);
    await p.page.evaluate((c) => window.KZ.net.openP2P(false, c), code);
  }
  assert.fail(`never joined ${code}`);
}

// Waits for a failed join and returns its reason; a time-out is tried again as above.
async function refusal(p, code) {
  for (let i = 0; i < 3; i++) {
    await p.until(() => window.KZ && window.KZ.net.p2pState === 'error', null, 40000);
    const n = await p.net();
    if (n.p2pErr !== 'timeout') return n.p2pErr;
    await p.page.evaluate((c) => window.KZ.net.openP2P(false, c), code);
  }
  return 'timeout';
}

const shot = async (page, name) => {
  await mkdir(SCREENSHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SCREENSHOTS, `online-${name}.png`) });
};
const rooms = async () => (await fetch(`http://127.0.0.1:${relay.port}/api/rooms`)).json();

// Opens a private room on the host page through the title's online window; returns the code.
async function hostPrivate(host) {
  await host.until(() => window.KZ && window.KZ.G.state === 'title' && window.KZ.onlineReady(), null, 40000);
  await host.page.evaluate(() => {
    const door = window.KZ.titleMenu.entries(!!window.KZ.save.load()).find((e) => e.id === 'online');
    door.x.act();
    window.KZ.vps.pub = false;
    window.KZ.net.openP2P(true);
  });
  await host.until(() => window.KZ.net.p2pState === 'ready' && window.KZ.net.status === 'hosting');
  return (await host.net()).code;
}

test(
  'two players through the relay: a private room, a shared round, and every way it ends',
  { timeout: 360000 },
  async (t) => {
    const start = Date.now();
    // Each step is logged with the seconds it took to get there.
    const phase = (what) => t.diagnostic(`${((Date.now() - start) / 1000).toFixed(1)} s: ${what}`);
    phase("The host's online window, before and after opening a room, at both widths");
    const host = await player();
    await host.until(() => window.KZ && window.KZ.G.state === 'title' && window.KZ.onlineReady(), null, 40000);
    assert.ok(
      await host.page.evaluate(() => window.KZ.titleMenu.entries(false).some((e) => e.id === 'online')),
      'the title offers « Jouer en ligne »',
    );
    for (const width of [960, 1260]) {
      await host.page.setViewportSize({ width, height: 540 });
      await host.page.evaluate(() => window.KZ.onlineUI.open());
      await host.page.waitForTimeout(600); // the window's open rooms are fetched once
      await shot(host.page, `window-${width}`);
      await host.page.evaluate(() => window.KZ.onlineUI.close());
    }
    await host.page.setViewportSize({ width: 960, height: 540 });
    const code = await hostPrivate(host);
    assert.match(code, /^[A-Z]{4}$/);
    assert.ok(!(await rooms()).some((r) => r.code === code), 'a private room is not listed');
    await shot(host.page, 'hosting-960');

    phase('The guest follows the invitation link');
    const guest = await player(`&code=${code}`);
    await joined(guest, code);
    await guest.until(() => window.KZ.G.state === 'shop');
    const g = await guest.net();
    assert.equal(g.status, 'joined');
    assert.ok(g.netGuest && g.noSave);
    await host.until(() => window.KZ.net.role === 'host' && window.KZ.G.state === 'shop');
    let h = await host.net();
    assert.equal(h.status, 'playing');
    assert.ok(h.coop && h.p2Remote && h.partner);
    assert.ok(await host.page.evaluate(() => window.KZ.onlineUI.isOpen() === false), 'the window closed');

    phase('Both press C in the shop: the guest is ready first, the host starts the round');
    // (The shop takes keys once its entrance is over: a key is pressed until it acts.)
    const pressUntil = async (who, key, done) => {
      for (let i = 0; i < 60 && !(await who.page.evaluate(done)); i++) {
        await who.page.keyboard.press(key);
        await who.page.waitForTimeout(250);
      }
      assert.ok(await who.page.evaluate(done), `${key} acted`);
    };
    await pressUntil(guest, 'c', () => window.KZ.net.rdy);
    await host.until(() => window.KZ.net.partnerReady());
    await pressUntil(host, 'c', () => window.KZ.net.hostWaiting || window.KZ.G.state === 'play');
    await host.until(() => window.KZ.G.state === 'play');
    await guest
      .until(() => window.KZ.G.state === 'play')
      .catch(async (e) => {
        throw new Error(`the guest stays out of play: ${JSON.stringify(await guest.net())}; ${e.message}`);
      });

    phase("Snapshots: 12 a second of the host's game time, every one reaching the guest; a shared hull");
    // (Game time, not wall time: a loaded machine slows the frames, not the rate.)
    const sent = () => host.page.evaluate(() => ({ seq: window.KZ.net.seq, clock: window.KZ.G.clock }));
    const s0 = await sent();
    await host.until((t) => window.KZ.G.clock >= t, s0.clock + 2.5, 40000);
    const s1 = await sent();
    const rate = (s1.seq - s0.seq) / (s1.clock - s0.clock);
    assert.ok(rate > 10.8 && rate < 13.2, `${rate.toFixed(1)} world snapshots a second`);
    await guest.until((n) => window.KZ.net.A.n >= n, s1.seq);
    // The hull held still on the host (god mode from here on) shows the same on the guest.
    const hull = await host.page.evaluate(() => {
      window.KZ.G.godmode = true;
      return Math.round(window.KZ.G.p.hp);
    });
    await guest.until((hp) => Math.round(window.KZ.G.p.hp) === hp, hull);

    phase("The guest's keys move the host's second ship");
    await guest.page.keyboard.down('s');
    await guest.page.waitForTimeout(700);
    await guest.page.keyboard.up('s');
    const gy = await guest.page.evaluate(() => window.KZ.G.p.y);
    assert.ok(gy > 360, `the guest flew down (${gy})`);
    await host
      .until((y) => Math.abs(window.KZ.G.p2.y - y) <= 8, gy)
      .catch(async (e) => {
        const hy = await host.page.evaluate(() => window.KZ.G.p2.y);
        throw new Error(`the host's second ship stays at ${hy} for ${gy}: ${e.message}`);
      });

    phase('Money goes to the wallet of the ship that earned it');
    // (The round goes on: both keep earning from their own kills meanwhile.)
    const before = await guest.page.evaluate(() => ({ money: window.KZ.G.money, seen: window.KZ.net.seen }));
    const hostSide = await host.page.evaluate(() => {
      const K = window.KZ;
      const m = K.G.money;
      const ge = K.net.ge;
      K.earn(100, K.G.p2);
      return { own: K.G.money - m, friend: K.net.ge - ge, ge: K.net.ge };
    });
    assert.deepEqual({ own: hostSide.own, friend: hostSide.friend }, { own: 0, friend: 100 });
    await guest.until((ge) => window.KZ.net.seen >= ge, Math.round(hostSide.ge));
    const after = await guest.page.evaluate(() => ({ money: window.KZ.G.money, seen: window.KZ.net.seen }));
    assert.ok(after.seen - before.seen >= 100);
    assert.equal(after.money - before.money, after.seen - before.seen, "the guest's wallet takes its share");

    phase("The host's boss and banners show on the guest");
    await host.page.evaluate(() => window.KZ.startBoss('sourcier'));
    await guest.until(() => window.KZ.G.boss && window.KZ.G.boss.id === 'sourcier');
    await host.until(() => window.KZ.G.boss && !window.KZ.G.boss.entering); // his entrance
    // His warnings reach the guest as the host sees them: the geysers' wells and the
    // reticle of his strike. The boss card shown late (as a guest sees it) sits under the bar.
    const warned = await host.page.evaluate(() => {
      const K = window.KZ;
      const b = K.G.boss;
      b.phase = 2;
      b.s.body = null;
      b.s.arena = [];
      for (const a of K.sourcier.ATTACKS) b.s.cd[a.id] = 99;
      K.sourcier.start(b, 'geysers');
      K.sourcier.start(b, 'strike');
      return [...b.s.arena[0].wells].sort().join(',');
    });
    await guest.until((wells) => {
      const s = window.KZ.G.boss && window.KZ.G.boss.s;
      return !!(
        s &&
        s.body &&
        s.body.def.id === 'strike' &&
        s.arena.some((r) => [...r.wells].sort().join(',') === wells)
      );
    }, warned);
    await guest.page.evaluate(() => window.KZ.ui.bossIntro('LE SOURCIER', window.KZ.BOSS_DEFS.sourcier.sub));
    for (const width of [960, 1260]) {
      await guest.page.setViewportSize({ width, height: 540 });
      await guest.page.waitForTimeout(300);
      await shot(guest.page, `guest-round-${width}`);
    }
    await shot(host.page, 'host-round-960');
    await host.page.keyboard.press('p');
    await guest.until(() => window.KZ.net.banner === 'PAUSE');
    await host.page.keyboard.press('p');
    await guest.until(() => window.KZ.net.banner === '');

    phase('A third player is refused; so is a code without a room');
    const third = await player(`&code=${code}`);
    assert.equal(await refusal(third, code), 'full');
    await third.page.evaluate(() => window.KZ.net.openP2P(false, 'ZZZZ'));
    assert.equal(await refusal(third, 'ZZZZ'), 'nocode');

    phase('The guest closes its page: the host goes on alone');
    const t0 = Date.now();
    await guest.context.close();
    await host.until(() => window.KZ.net.role === 'off', null, 12000);
    assert.ok(Date.now() - t0 <= 12000);
    h = await host.net();
    assert.ok(!h.p2Remote, 'the second ship is the host own again');
    assert.equal(h.state, 'play', 'the host plays on');

    phase('A new room; the host closes its page: the guest is back on the title');
    await host.page.evaluate(() => {
      window.KZ.G.state = 'title';
      window.KZ.G.boss = null;
    });
    const code2 = await hostPrivate(host);
    const guest2 = await player(`&code=${code2}`);
    await joined(guest2, code2);
    await host.until(() => window.KZ.net.role === 'host');
    await host.context.close();
    await guest2.until(() => window.KZ.G.state === 'title' && window.KZ.net.role === 'off', null, 12000);

    phase('A third room through a relay that dies: both ends notice');
    const host3 = await player();
    const code3 = await hostPrivate(host3);
    await guest2.page.evaluate((c) => window.KZ.net.openP2P(false, c), code3);
    await joined(guest2, code3);
    await host3.until(() => window.KZ.net.role === 'host');
    const t1 = Date.now();
    relay.proc.kill('SIGKILL');
    await host3.until(() => window.KZ.net.role === 'off' && !window.KZ.net.room, null, 12000);
    await guest2.until(() => window.KZ.G.state === 'title' && !window.KZ.net.room, null, 12000);
    assert.ok(Date.now() - t1 <= 12000, 'the lost relay is noticed within 12 s');

    for (const p of [host, guest, third, guest2, host3]) assert.deepEqual(p.errors, [], 'no page error');
  },
);
