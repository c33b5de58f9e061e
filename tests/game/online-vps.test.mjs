// The relay transport of online co-op (online/net_vps, online/p2p) against a scripted
// WebSocket: relay URLs, nick cleaning (the relay's vectors), codes, opening a room through
// refusals and dead relays, the room's traffic, presence throttle, the send-buffer limit,
// silence, and the open-room list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gameSandbox, ROOT } from '../lib/sandbox.mjs';

// Values from the page's realm, compared as plain data.
const plain = (v) => JSON.parse(JSON.stringify(v));
const VECTORS = JSON.parse(readFileSync(path.join(ROOT, 'relay/tests/nick-vectors.json'), 'utf8'));

// A WebSocket whose relay is a script: behave(ws, url) is called on creation.
function fakeSockets(sb, behave) {
  const made = [];
  class FakeWS {
    constructor(url) {
      this.url = url;
      this.readyState = 0;
      this.bufferedAmount = 0;
      this.sent = [];
      made.push(this);
      behave(this, url);
    }
    send(text) {
      this.sent.push(JSON.parse(text));
      if (this.onsend) this.onsend(JSON.parse(text));
    }
    close() {
      if (this.readyState === 3) return;
      this.readyState = 3;
      if (this.onclose) this.onclose({});
    }
    open() {
      this.readyState = 1;
      if (this.onopen) this.onopen({});
    }
    deliver(obj) {
      if (this.onmessage) this.onmessage({ data: typeof obj === 'string' ? obj : JSON.stringify(obj) });
    }
  }
  sb.window.WebSocket = FakeWS;
  return made;
}

async function page(url = '') {
  return gameSandbox({ modules: ['core', 'p2p', 'net_vps'], url });
}

// Runs the sandbox's timers and promise turns until the promise settles.
async function settle(sb, promise, ms = 8000) {
  let done = false;
  let out;
  promise.then(
    (v) => ((done = true), (out = { v })),
    (e) => ((done = true), (out = { e })),
  );
  for (let t = 0; t < ms && !done; t += 50) {
    await sb.settle();
    if (!done) sb.advance(50);
  }
  await sb.settle();
  return out;
}

test('relay URLs: ?relay= keeps ws and wss entries, hosted pages use their own host, else the secure defaults', async () => {
  const cases = [
    { url: '?relay=ws://127.0.0.1:9/ws,http://x.example/', want: ['ws://127.0.0.1:9/ws'] },
    { url: '?relay=https://x.example/', want: [] },
    { url: '?relay=wss://a.example/ws, ws://b.example/ws', want: ['wss://a.example/ws', 'ws://b.example/ws'] },
  ];
  for (const c of cases) {
    const sb = await page(c.url);
    assert.deepEqual(plain(sb.KZ.vps.urls()), c.want, c.url);
  }
  const sb = await page();
  assert.ok(sb.KZ.vps.urls().length > 0);
  for (const u of sb.KZ.vps.urls()) assert.match(u, /^wss:\/\/.+\/ws$/, 'defaults never fall back to plain ws');
  for (const [proto, host, want] of [
    ['https:', 'play.example', 'wss://play.example/ws'],
    ['http:', 'lan.example:8080', 'ws://lan.example:8080/ws'],
  ]) {
    Object.assign(sb.window.location, {
      protocol: proto,
      host,
      hostname: host.split(':')[0],
      origin: proto + '//' + host,
    });
    assert.deepEqual(plain(sb.KZ.vps.urls()), [want]);
    assert.equal(sb.KZ.vps.siteBase(), proto + '//' + host);
  }
  for (const host of ['localhost', '127.0.0.1']) {
    Object.assign(sb.window.location, { protocol: 'http:', host, hostname: host });
    assert.match(sb.KZ.vps.urls()[0], /^wss:/, host);
  }
  assert.equal(sb.KZ.vps.httpBase('wss://a.example/ws'), 'https://a.example');
  assert.equal(sb.KZ.vps.httpBase('ws://1.2.3.4:9/relay/ws'), 'http://1.2.3.4:9/relay');
});

test('nick cleaning matches the relay vectors', async () => {
  const { KZ } = await page();
  for (const v of VECTORS) assert.equal(KZ.vps.clean(v.input), v.want, v.why);
  KZ.scores = { label: () => '  Zoé  la   Pilote!! ' };
  assert.equal(KZ.vps.nick(), 'Zoé la Pilote');
  KZ.scores = { label: () => null };
  assert.equal(KZ.vps.nick(), 'Joueur');
});

test('codes: four letters of the 24 (no I, no O); the code field keeps A-Z only', async () => {
  const { KZ } = await page();
  const seen = new Set();
  for (let i = 0; i < 400; i++) {
    const c = KZ.p2pNewCode();
    assert.match(c, /^[A-HJ-NP-Z]{4}$/);
    for (const ch of c) seen.add(ch);
  }
  assert.equal(seen.size, 24);
  assert.equal(KZ.p2pCodeOf('ab-cd'), 'ABCD');
  assert.equal(KZ.p2pCodeOf('AB1'), null);
  assert.equal(KZ.p2pCodeOf('abcde'), null);
});

// A relay that welcomes, refuses with a reason, or never answers, per URL.
function relayScript(plan) {
  return (ws, url) => {
    const what = plan[url] || 'network';
    setImmediate(() => {
      if (what === 'network') return ws.close();
      if (what === 'silent') return;
      ws.open();
      if (what === 'welcome')
        ws.deliver({ t: 'welcome', id: 'p7', peers: [{ id: 'p3', nick: 'Ana', v: { st: 'host' } }] });
      else ws.deliver({ t: 'err', c: what });
    });
  };
}

test('opening a room: fatal reasons stop at once, other failures try the next relay', async () => {
  const A = 'ws://127.0.0.1:1/ws';
  const B = 'ws://127.0.0.1:2/ws';
  const cases = [
    { plan: { [A]: 'welcome' }, want: 'room', tried: [A] },
    { plan: { [A]: 'network', [B]: 'welcome' }, want: 'room', tried: [A, B] },
    { plan: { [A]: 'silent', [B]: 'welcome' }, want: 'room', tried: [A, B] },
    { plan: { [A]: 'taken', [B]: 'welcome' }, want: 'taken', tried: [A] },
    { plan: { [A]: 'whatever', [B]: 'nocode' }, want: 'nocode', tried: [A, B] },
    { plan: { [A]: 'silent', [B]: 'silent' }, want: 'timeout', tried: [A, B] },
    { plan: { [A]: 'network', [B]: 'network' }, want: 'network', tried: [A, B] },
  ];
  for (const c of cases) {
    const sb = await page('?relay=' + A + ',' + B);
    const made = fakeSockets(sb, relayScript(c.plan));
    const r = await settle(sb, sb.KZ.p2pOpen(false, 'ABCD'), 20000);
    assert.deepEqual(
      made.map((w) => w.url),
      c.tried,
      JSON.stringify(c.plan),
    );
    if (c.want === 'room') {
      assert.ok(r.v, JSON.stringify(r));
      assert.equal(r.v.label, 'p7');
      assert.deepEqual(plain(r.v.peers()[1]), {
        peer: 'p3',
        isMe: false,
        sameTab: false,
        presence: { st: 'host' },
        nick: 'Ana',
      });
      assert.equal(sb.KZ.vps.base, 'http://127.0.0.1:' + (c.tried.length === 1 ? 1 : 2));
      const hello = made[made.length - 1].sent[0];
      assert.deepEqual(hello, { t: 'hello', v: 1, room: 'ABCD', host: false, nick: 'Joueur', pub: false, build: 1 });
    } else assert.equal(r.e && r.e.message, c.want, JSON.stringify(c.plan));
  }
  const sb = await page('?relay=http://nowhere.example/');
  const r = await settle(sb, sb.KZ.p2pOpen(true, 'ABCD'));
  assert.equal(r.e.message, 'network');
});

async function openRoom(host = true) {
  const sb = await page('?relay=ws://127.0.0.1:1/ws');
  const made = fakeSockets(sb, (ws) =>
    setImmediate(() => {
      ws.open();
      ws.deliver({ t: 'welcome', id: 'me1', peers: [] });
    }),
  );
  const r = await settle(sb, sb.KZ.p2pOpen(host, 'WXYZ'));
  return { sb, room: r.v, ws: made[0] };
}

test('room traffic: join, presence, events to every handler, leave, close; malformed frames ignored', async () => {
  const { room, ws } = await openRoom();
  const got = [];
  room.on('a', () => {
    throw new Error('a failing handler');
  });
  room.on('a', (d, peer) => got.push([d, peer]));
  ws.deliver({ t: 'join', id: 'g1', nick: 'Bob' });
  ws.deliver('not json');
  ws.deliver({ t: 'p', id: 'g1', v: { st: 'join', of: 'me1' } });
  ws.deliver({ t: 'e', id: 'g1', k: 'a', d: { n: 1 } });
  assert.deepEqual(plain(got), [[{ n: 1 }, 'g1']]);
  assert.deepEqual(plain(room.peers()[1]), {
    peer: 'g1',
    isMe: false,
    sameTab: false,
    presence: { st: 'join', of: 'me1' },
    nick: 'Bob',
  });
  ws.deliver({ t: 'leave', id: 'g1' });
  assert.equal(room.peers().length, 1);
  ws.deliver({ t: 'p', id: 'g2', v: { st: 'join' } });
  ws.deliver({ t: 'close' });
  assert.equal(room.peers().length, 1);
  assert.equal(room.dead, false);
});

test('presence: thirty calls in 100 ms send at most 3 messages, the last carrying the thirtieth', async () => {
  const { sb, room, ws } = await openRoom();
  ws.sent.length = 0;
  for (let i = 1; i <= 30; i++) {
    room.presence({ i });
    sb.advance(100 / 30);
  }
  sb.advance(60);
  const p = ws.sent.filter((m) => m.t === 'p');
  assert.ok(p.length >= 1 && p.length <= 3, String(p.length));
  assert.deepEqual(p[p.length - 1].v, { i: 30 });
});

test('emit drops events at the send-buffer limit and still resolves', async () => {
  const { room, ws } = await openRoom();
  ws.sent.length = 0;
  ws.bufferedAmount = 262143;
  await room.emit('a', { n: 1 });
  ws.bufferedAmount = 262144;
  const p = room.emit('a', { n: 2 });
  assert.ok(p instanceof Promise || typeof p.then === 'function');
  await p;
  assert.deepEqual(
    ws.sent.map((m) => m.d),
    [{ n: 1 }],
  );
});

test('heartbeat every 2 s; 10 s of silence loses the link within 12 s; a loss forgets the peers', async () => {
  const { sb, room, ws } = await openRoom();
  ws.deliver({ t: 'join', id: 'g1', nick: 'Bob' });
  ws.sent.length = 0;
  sb.advance(2000);
  assert.deepEqual(ws.sent, [{ t: 'h' }]);
  for (let t = 0; t < 8000; t += 500) sb.advance(500);
  assert.equal(room.dead, false);
  sb.advance(2000);
  sb.advance(2000);
  assert.equal(room.dead, true);
  assert.equal(room.peers().length, 1);
  assert.equal(ws.readyState, 3);
  ws.sent.length = 0;
  room.presence({ late: 1 });
  await room.emit('a', 1);
  sb.advance(3000);
  assert.deepEqual(ws.sent, []);
});

test('open-room list: bad codes and other builds left out, 8 rows at most, hosts cleaned, errors reported', async () => {
  const sb = await page('?relay=ws://127.0.0.1:1/ws,wss://b.example/ws');
  const good = (i) => ({
    code: 'ABC' + 'DEFGHJKLMN'[i],
    host: '  Ana  ' + i,
    players: '1',
    max: 0,
    age: 3.7,
    build: 1,
  });
  const list = [{ code: 'abcd', build: 1 }, { code: 'ABCDE', build: 1 }, { code: 'WXYZ', build: 2 }, null].concat(
    Array.from({ length: 10 }, (_, i) => good(i)),
  );
  const asked = [];
  sb.window.fetch = (url) => {
    asked.push(url);
    if (url.startsWith('http://127.0.0.1:1')) return Promise.reject(new Error('refused'));
    return Promise.resolve({ ok: true, status: 200, json: () => Promise.resolve(list) });
  };
  const { vps } = sb.KZ;
  assert.equal(vps.rooms.state, 'idle');
  await settle(sb, vps.refreshRooms());
  assert.deepEqual(asked, ['http://127.0.0.1:1/api/rooms', 'https://b.example/api/rooms']);
  assert.equal(vps.rooms.state, 'ok');
  assert.equal(vps.rooms.rows.length, 8);
  assert.deepEqual(plain(vps.rooms.rows[0]), { code: 'ABCD', host: 'Ana 0', players: 1, max: 2, age: 3, build: 1 });
  assert.equal(vps.base, 'https://b.example');
  // The base reached last is tried first; nothing answering sets 'error' and keeps the rows.
  asked.length = 0;
  sb.window.fetch = (url) => (asked.push(url), Promise.resolve({ ok: false, status: 500 }));
  await settle(sb, vps.refreshRooms());
  assert.equal(asked[0], 'https://b.example/api/rooms');
  assert.equal(vps.rooms.state, 'error');
  // A relay that never answers is given up after 4 s.
  sb.window.fetch = () => new Promise(() => {});
  const r = settle(sb, vps.refreshRooms(), 9000);
  assert.equal(await vps.refreshRooms(), undefined, 'one refresh at a time');
  await r;
  assert.equal(vps.rooms.state, 'error');
});

test('invitation: the share sheet when there is one, else the clipboard, else nothing', async () => {
  const { KZ, window } = await page();
  const copied = [];
  window.navigator.clipboard = { writeText: (t) => (copied.push(t), Promise.resolve()) };
  assert.equal(KZ.shareCode('WXYZ'), 'copy');
  assert.deepEqual(copied, [
    'Rejoins ma partie de Corvexa : Primara ! Code : WXYZ\nhttps://corvexa-primara.example/play/?code=WXYZ',
  ]);
  const shared = [];
  window.navigator.share = (d) => (shared.push(d), Promise.reject(new Error('dismissed')));
  assert.equal(KZ.shareCode('WXYZ'), 'share');
  assert.equal(shared[0].url, 'https://corvexa-primara.example/play/?code=WXYZ');
  delete window.navigator.share;
  window.navigator.clipboard = {
    writeText: () => {
      throw new Error('denied');
    },
  };
  assert.equal(KZ.shareCode('WXYZ'), 'none');
});
