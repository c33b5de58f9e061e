// The online co-op session (online/online) over a scripted relay: a host retrying taken codes,
// a guest joining by presence, the friend's loadout checked against the catalogues, money
// routed to the right wallet, the ready handshake, snapshots reaching the guest, and both
// ends of a session ending cleanly. The guest never saves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox, recordingContext } from '../lib/sandbox.mjs';
import { combatSandbox, beginRound } from './combat-kit.mjs';

const plain = (v) => JSON.parse(JSON.stringify(v));

// A relay in the page: every socket is welcomed unless `refuse(hello)` names a reason.
function relay(sb, refuse = () => null) {
  const sockets = [];
  class FakeWS {
    constructor(url) {
      this.url = url;
      this.readyState = 0;
      this.bufferedAmount = 0;
      this.sent = [];
      sockets.push(this);
      setImmediate(() => {
        this.readyState = 1;
        this.onopen && this.onopen({});
      });
    }
    send(text) {
      const m = JSON.parse(text);
      this.sent.push(m);
      if (m.t === 'hello') {
        const c = refuse(m);
        this.deliver(c ? { t: 'err', c } : { t: 'welcome', id: 'me', peers: [] });
      }
    }
    close() {
      if (this.readyState === 3) return;
      this.readyState = 3;
      this.onclose && this.onclose({});
    }
    deliver(obj) {
      this.onmessage && this.onmessage({ data: JSON.stringify(obj) });
    }
  }
  sb.window.WebSocket = FakeWS;
  return sockets;
}

async function pageAt(url = '?relay=ws://127.0.0.1:1/ws') {
  const sb = await gameSandbox({ url });
  await sb.until(() => sb.G.state === 'title', 400);
  return sb;
}
async function waitFor(sb, cond, what, steps = 400) {
  for (let i = 0; i < steps && !cond(); i++) {
    await sb.settle();
    sb.frame();
  }
  assert.ok(cond(), what);
}

test('a host retries up to four codes while they are taken', async () => {
  for (const [taken, state, err] of [
    [3, 'ready', null],
    [4, 'error', 'taken'],
  ]) {
    const sb = await pageAt();
    let n = 0;
    const sockets = relay(sb, () => (n++ < taken ? 'taken' : null));
    sb.KZ.net.openP2P(true);
    await waitFor(sb, () => sb.KZ.net.p2pState !== 'connecting', 'the attempt ends');
    assert.equal(sb.KZ.net.p2pState, state);
    assert.equal(sb.KZ.net.p2pErr, err);
    assert.equal(sockets.length, Math.min(4, taken + 1));
    const codes = new Set(sockets.map((s) => s.sent[0].room));
    assert.equal(codes.size, sockets.length, 'a fresh code for every try');
  }
});

test('the friend loadout keeps only catalogue ids', async () => {
  const { KZ } = await pageAt();
  const weapon = Object.keys(KZ.WEAPONS)[1];
  const hull = Object.keys(KZ.HULLS)[1];
  const eq = Object.keys(KZ.EQUIP)[0];
  const l = KZ.netLoadFrom({
    w: weapon,
    h: hull,
    r: '<img src=x>',
    rv: 99,
    w2: 'nope',
    md2: 'x',
    rl: ['x', 'y'],
    eq: [eq, '__proto__', 'constructor'],
    sh: 1,
  });
  assert.equal(l.weapon, weapon);
  assert.equal(l.hull, hull);
  assert.equal(l.rocket, 'none');
  assert.equal(l.reload, KZ.RELOAD.length - 1);
  assert.equal(l.w2, null);
  assert.equal(l.m2, null);
  assert.deepEqual(plain(l.relics), []);
  assert.deepEqual(Object.keys(l.eq), [eq]);
  assert.equal(l.shield, true);
  const junk = KZ.netLoadFrom('garbage');
  assert.equal(junk.weapon, 'petoire');
  assert.equal(junk.hull, 'epave');
});

async function session() {
  const sb = await pageAt();
  const sockets = relay(sb);
  const { KZ, G } = sb;
  KZ.net.openP2P(true);
  await waitFor(sb, () => KZ.net.status === 'hosting', 'hosting');
  const ws = sockets[0];
  ws.deliver({ t: 'join', id: 'g1', nick: 'Bob' });
  ws.deliver({
    t: 'p',
    id: 'g1',
    v: { kz: 1, st: 'join', of: 'me', x: 200, y: 300, tl: 0, rk: 0, ds: 0, rdy: 0, ld: { w: 'petoire', h: 'epave' } },
  });
  await waitFor(sb, () => KZ.net.role === 'host', 'the session starts');
  return { sb, KZ, G, ws };
}

test('host: the friend joins, earns into its own wallet, is waited for, and leaving ends the session', async () => {
  const { sb, KZ, G, ws } = await session();
  assert.equal(KZ.net.status, 'playing');
  assert.equal(KZ.net.partner, 'g1');
  assert.ok(G.p2 && G.p2Remote && G.coop);
  assert.equal(G.state, 'shop');
  const money = G.money;
  KZ.earn(100, G.p2);
  assert.equal(G.money, money);
  assert.equal(KZ.net.ge, 100);
  KZ.earn(10, G.p);
  assert.equal(G.money, money + 10);
  // Snapshots go out, with the friend's gains.
  ws.sent.length = 0;
  for (let i = 0; i < 20; i++) sb.frame();
  const worlds = ws.sent.filter((m) => m.t === 'e' && m.k === 'a');
  assert.ok(worlds.length >= 1);
  assert.equal(worlds[worlds.length - 1].d.ge, 100);
  assert.equal(worlds[worlds.length - 1].d.st, 's');
  assert.equal(worlds[worlds.length - 1].d.en, undefined, 'no enemies in the shop');
  // Continue waits for the friend, then starts the round when it is ready.
  KZ.flow.shopContinue();
  assert.equal(KZ.net.hostWaiting, true);
  sb.frame();
  assert.equal(G.state, 'shop');
  ws.deliver({ t: 'p', id: 'g1', v: { kz: 1, st: 'join', of: 'me', x: 200, y: 300, tl: 0, rk: 0, ds: 0, rdy: 1 } });
  await waitFor(sb, () => G.state === 'play', 'the round starts');
  // The friend's input moves the second ship.
  ws.deliver({ t: 'p', id: 'g1', v: { kz: 1, st: 'join', of: 'me', x: 300, y: 420, tl: 0.1, rk: 0, ds: 0, rdy: 0 } });
  for (let i = 0; i < 20; i++) sb.frame();
  assert.ok(Math.abs(G.p2.y - 420) < 6, String(G.p2.y));
  // Two seconds of 60 Hz steps send 12 world snapshots a second in play, 4 otherwise.
  for (const [state, want] of [
    ['play', 24],
    ['pause', 8],
  ]) {
    G.state = state;
    ws.sent.length = 0;
    for (let i = 0; i < 120; i++) KZ.net.hostSend(1 / 60);
    const n = ws.sent.filter((m) => m.t === 'e' && m.k === 'a').length;
    assert.ok(Math.abs(n - want) <= 1, `${n} world snapshots in 2 s of ${state}`);
  }
  G.state = 'play';
  // The friend goes: the host plays on alone.
  ws.deliver({ t: 'leave', id: 'g1' });
  await waitFor(sb, () => KZ.net.role === 'off', 'the session ends');
  assert.equal(G.p2Remote, false);
  assert.ok(KZ.ui.banners.some((b) => b.s === 'BOB A QUITTÉ'));
});

test('guest: joins the host it sees, never saves, draws snapshots and collects its share', async () => {
  const sb = await pageAt();
  const sockets = relay(sb);
  const { KZ, G } = sb;
  KZ.net.openP2P(false, 'ABCD');
  await waitFor(sb, () => KZ.net.p2pState === 'ready', 'connected');
  const ws = sockets[0];
  ws.deliver({ t: 'p', id: 'h1', v: { kz: 1, st: 'host' } });
  await waitFor(sb, () => KZ.net.role === 'guest', 'joined');
  assert.equal(KZ.net.status, 'joined');
  assert.ok(G.netGuest && G.noSave);
  assert.equal(G.state, 'shop');
  const last = () => ws.sent.filter((m) => m.t === 'p').pop();
  await waitFor(sb, () => last().v.st === 'join', 'the join presence goes out');
  const pres = last();
  assert.equal(pres.v.of, 'h1');
  assert.ok(pres.v.ld && pres.v.ld.w);
  const money = G.money;
  const type = Object.keys(KZ.ENEMIES).indexOf(Object.keys(KZ.ENEMIES)[0]);
  const world = (n, st, extra) => ({
    t: 'e',
    id: 'h1',
    k: 'a',
    d: {
      n,
      st,
      pl: 0,
      rd: 0,
      hp: 50,
      mx: 120,
      ge: 100,
      cb: 0,
      p: [
        [300, 200, 0, 0, 0, 0, 60],
        [120, 340, 0, 0, 0, 0, 60],
      ],
      sd: [],
      ...extra,
    },
  });
  ws.deliver(world(1, 'p', { en: [[1, type, 500, 200, 60, 0, 0, 0, 0, 100, 0]], bs: 0 }));
  assert.equal(G.money, money + 100);
  assert.equal(G.state, 'play', 'joined mid-round: plays at once');
  assert.equal(G.p.hp, 50);
  assert.equal(KZ.net.ents.size, 1);
  ws.deliver(world(2, 'z', { en: [], bs: 0 }));
  assert.equal(KZ.net.banner, 'PAUSE');
  assert.equal(KZ.net.ents.size, 0);
  assert.equal(G.money, money + 100, 'a share is paid once');
  // The host goes: back to the title.
  ws.deliver({ t: 'leave', id: 'h1' });
  await waitFor(sb, () => G.state === 'title', 'back to the title');
  assert.equal(G.netGuest, false);
});

// A guest already in a session with host h1, in the shop; returns the relay socket.
async function guestIn(sb) {
  const sockets = relay(sb);
  sb.KZ.net.openP2P(false, 'ABCD');
  await waitFor(sb, () => sb.KZ.net.p2pState === 'ready', 'connected');
  const ws = sockets[0];
  ws.deliver({ t: 'p', id: 'h1', v: { kz: 1, st: 'host' } });
  await waitFor(sb, () => sb.KZ.net.role === 'guest', 'joined');
  return ws;
}
const worldOf = (n, extra) => ({
  t: 'e',
  id: 'h1',
  k: 'a',
  d: { n, st: 'p', pl: 0, rd: 4, hp: 90, mx: 120, ge: 0, cb: 0, sd: [], en: [], bs: 0, ...extra },
});
const ships = (dashes) => [
  [600, 300, 0, 0, 0, 0, 60, dashes],
  [120, 340, 0, 0, 0, 0, 60, 0],
];

test('a boss crosses the link: the host records it, the guest shows its card, draws it and sees it go', async () => {
  // The host: the Sourcier a few seconds into his fight.
  const host = await pageAt();
  host.KZ.startNew();
  host.G.state = 'play';
  host.KZ.startBoss('sourcier');
  const hb = host.G.boss;
  for (let i = 0; i < 240; i++) host.KZ.updateBoss(1 / 60);
  hb.pose.head = { x: 400, y: 260 };
  hb.pose.lift = 40;
  const rec = JSON.parse(JSON.stringify(host.KZ.net.bossRecord(hb)));
  assert.equal(rec.id, 'sourcier');
  assert.equal(rec.pt.length, hb.parts.length);

  const sb = await pageAt();
  const { KZ, G } = sb;
  const ws = await guestIn(sb);
  const cards = [];
  const prevIntro = KZ.ui.bossIntro;
  KZ.ui.bossIntro = (name, sub) => {
    cards.push([name, sub]);
    return prevIntro && prevIntro(name, sub);
  };
  const booms = [];
  const prevBoom = KZ.fx.boom;
  KZ.fx.boom = (x, y, size) => {
    booms.push(size);
    return prevBoom(x, y, size);
  };
  ws.deliver(worldOf(1, { p: ships(0), bs: rec }));
  assert.equal(G.state, 'play');
  const b = G.boss;
  assert.ok(b, 'the boss is shown');
  assert.deepEqual(cards, [[hb.def.name, hb.def.sub]]);
  assert.equal(b.hp, Math.round(hb.hp));
  assert.equal(b.maxHp, Math.round(hb.maxHp));
  // Its pose and its parts stand where the host has them.
  assert.deepEqual(plain(b.pose.head), { x: 400, y: 260 });
  assert.equal(b.pose.lift, 40);
  hb.parts.forEach((q, i) => {
    assert.ok(Math.abs(b.parts[i].x - q.x) <= 1 && Math.abs(b.parts[i].y - q.y) <= 1, q.name);
    assert.equal(b.parts[i].weak, !!q.weak, q.name);
  });
  for (let i = 0; i < 5; i++) sb.frame();
  KZ.drawBoss();
  assert.ok(!KZ.lastError, KZ.lastError);
  // The next snapshot moves it; a second card is never shown for the same boss.
  ws.deliver(worldOf(2, { p: ships(0), bs: { ...rec, x: rec.x - 40, hp: rec.hp - 100 } }));
  assert.equal(G.boss, b);
  assert.equal(b.tx, rec.x - 40);
  assert.equal(b.hp, rec.hp - 100);
  assert.equal(cards.length, 1);
  // Gone in play: it bursts.
  ws.deliver(worldOf(3, { p: ships(0), bs: 0 }));
  assert.equal(G.boss, null);
  assert.ok(booms.includes(3), 'a size-3 burst');
  // A revenant, and a boss this page does not know: drawn all the same.
  ws.deliver(worldOf(4, { p: ships(0), bs: { ...rec, rv: 1 } }));
  assert.deepEqual(cards[1], [hb.def.name + ' — REVENANT', 'il est revenu, plus abîmé et plus rageur']);
  ws.deliver(worldOf(5, { p: ships(0), bs: { ...rec, id: 'inconnu', dv: [1, 2] } }));
  assert.equal(G.boss.id, 'inconnu');
  KZ.drawBoss();
  assert.ok(!KZ.lastError, KZ.lastError);
  // Into the shop: it leaves quietly.
  booms.length = 0;
  ws.deliver(worldOf(6, { st: 's', p: ships(0), en: undefined, bs: undefined }));
  assert.equal(G.boss, null);
  assert.deepEqual(booms, []);
});

// What each attack's warning drawing reads, for comparing the host's run with the guest's.
const near = (a, b, tol, what) => {
  assert.equal(a.length, b.length, what);
  a.forEach((v, i) => {
    if (typeof v === 'number') assert.ok(Math.abs(v - b[i]) <= tol, `${what}: ${v} vs ${b[i]}`);
    else assert.deepEqual(v, b[i], what);
  });
};
const WARNINGS = [
  // id, phase, seconds in, what the drawing reads, whether the guest can move it on alone
  ['strike', 1, 0.4, (r) => [r.stage, r.rx, r.ry], false],
  ['mud', 2, 1.3, (r) => [r.aimed, ...r.globs.filter((g) => !g.done).flatMap((g) => [g.x1, g.x, g.y])], true],
  ['stomp', 2, 1.4, (r) => [r.slam, ...r.waves.flatMap((w) => [w.x, w.h])], true],
  ['steam', 1, 1.3, (r) => [[...r.hot].sort().join(','), r.front], true],
  ['jet', 2, 0.5, (r) => [r.a, r.dir], false],
  ['jet', 2, 1.2, (r) => [r.a, r.a0, r.dir], true],
  ['lance', 3, 1.05, (r) => [r.y, r.bx], true],
  ['geysers', 3, 0.6, (r) => [[...r.wells].sort().join(',')], true],
  ['lance', 3, 0.6, (r) => [r.y, r.bx], true],
  ['rocks', 3, 1.05, (r) => r.rocks.filter((k) => !k.done).flatMap((k) => [k.x, k.y]), true],
];

test('the Sourcier warns the guest: each attack warning arrives with its clock and runs on', async () => {
  const host = await pageAt();
  host.KZ.startNew();
  host.G.state = 'play';
  host.KZ.startBoss('sourcier');
  const hb = host.G.boss;
  const S = host.KZ.sourcier;
  for (let i = 0; i < 200; i++) host.KZ.updateBoss(1 / 60);
  assert.equal(hb.entering, false);
  hb.parts.find((q) => q.name === 'grille').alive = false;
  hb.s.drill = 1;
  const sb = await pageAt();
  const { KZ, G } = sb;
  const ws = await guestIn(sb);
  let n = 0;
  const send = () => ws.deliver(worldOf(++n, { p: ships(0), bs: plain(host.KZ.net.bossRecord(hb)) }));
  const guestRun = (id) => [G.boss.s.body, ...G.boss.s.arena].find((r) => r && r.def.id === id);
  const dt = 1 / 60;
  for (const [id, phase, secs, look, runsOn] of WARNINGS) {
    const what = `${id} at ${secs} s`;
    hb.phase = phase;
    hb.s.body = null;
    hb.s.arena = [];
    const run = S.start(hb, id);
    const hostStep = () => {
      run.t += dt;
      S.MOVES[id].update(hb, run, dt);
    };
    for (let t = 0; t < secs; t += dt) hostStep();
    send();
    const g = guestRun(id);
    assert.ok(g, what + ': on the guest');
    assert.equal(g.def.kind, run.def.kind, what);
    assert.ok(Math.abs(g.t - run.t) < 0.01, what + ': its clock');
    near(look(g), look(run), 3, what);
    KZ.drawBoss();
    assert.ok(!KZ.lastError, KZ.lastError);
    if (!runsOn) continue;
    // A quarter of a second without a snapshot: the guest's copy keeps up with the host.
    for (let i = 0; i < 15; i++) {
      hostStep();
      KZ.net.guestUpdate(dt);
    }
    assert.ok(Math.abs(g.t - run.t) < 0.01, what + ': its clock runs on');
    near(look(g), look(run), 4, what + ' a quarter second on');
  }
  // An attack that ended on the host is gone from the guest at the next snapshot.
  hb.s.body = null;
  hb.s.arena = [];
  send();
  assert.equal(G.boss.s.body, null);
  assert.equal(G.boss.s.arena.length, 0);

  // The ultimate: the next shelters, then each wave's burning columns around them, on time.
  hb.phase = 3;
  S.ultimate(hb);
  for (let t = 0; t < 2.4; t += dt) S.update(hb, dt);
  send();
  const u = G.boss.s.ult;
  assert.ok(u && Math.abs(u.t - hb.s.ult.t) < 0.01, 'the ultimate and its clock');
  assert.deepEqual(plain(S.shelters(u, u.waves)), plain(S.shelters(hb.s.ult, hb.s.ult.waves)), 'the next shelters');
  for (let i = 0; i < 30; i++) {
    S.update(hb, dt);
    KZ.net.guestUpdate(dt);
  }
  assert.equal(u.waves, hb.s.ult.waves, 'the first wave burns on the guest without a snapshot');
  assert.deepEqual(plain(u.burn.map((w) => w.pair)), plain(hb.s.ult.burn.map((w) => w.pair)));
  KZ.drawBoss();
  assert.ok(!KZ.lastError, KZ.lastError);

  // A record of another shape draws no warning and breaks nothing: the pose still applies.
  const rec = plain(host.KZ.net.bossRecord(hb));
  for (const warn of [undefined, 'x', [[[99, 1], 'x', [5, 'a']], 'bad', [[1, 'a']], 'z'], [[[3, 0.5, 'hot']]]]) {
    const dv = rec.dv.slice(0, 11);
    if (warn !== undefined) dv.push(warn);
    ws.deliver(worldOf(++n, { p: ships(0), bs: { ...rec, dv } }));
    assert.equal(G.boss.s.ult, null, JSON.stringify(warn));
    assert.ok(
      [G.boss.s.body, ...G.boss.s.arena].every((r) => !r || r.def),
      JSON.stringify(warn),
    );
    assert.equal(G.boss.pose.lift, rec.dv[1]);
    KZ.net.guestUpdate(dt);
    KZ.drawBoss();
    assert.ok(!KZ.lastError, KZ.lastError);
  }
});

test('a designed round warns the guest as it warns the host: hazards, wind-ups, marks', async () => {
  const host = await combatSandbox({ world: 0, round: 0 });
  beginRound(host.KZ, host.G);
  const rd = host.G.rd;
  assert.ok(rd, 'the host plays a designed round');
  const R = host.KZ.rounds;
  const sb = await pageAt();
  const { KZ, G } = sb;
  const ws = await guestIn(sb);
  let n = 0;
  const send = () => ws.deliver(worldOf(++n, { p: ships(0), rz: plain(host.KZ.net.roundsRecord()) }));
  // What each page draws over the field, the clock's pulse aside.
  const drawn = (page) => {
    const c = recordingContext({ width: 960, height: 540 });
    const prev = page.KZ.ctx;
    page.KZ.ctx = c;
    page.G.clock = 5;
    try {
      page.KZ.rounds.drawOver();
      page.KZ.rounds.drawBack();
    } finally {
      page.KZ.ctx = prev;
    }
    return plain(c.calls);
  };
  // (loose: only the strokes' kinds, for a drawing that jitters at random, the lightning's bolt)
  const same = (what, loose) => {
    const [a, b] = [drawn(host), drawn(sb)];
    assert.ok(a.length > 0, what + ': the host draws a warning');
    assert.deepEqual(
      b.map((call) => call[0]),
      a.map((call) => call[0]),
      what,
    );
    if (!loose) a.forEach((call, i) => near(b[i], call, 2, `${what}: ${call[0]}`));
  };
  const clear = () => {
    for (const k of ['hazards', 'stages', 'marks', 'runs', 'bullets']) rd[k].length = 0;
  };
  // Every hazard, in its warning and as it acts (its cosmetics aside: see drawn()).
  for (const id of Object.keys(R.hazards)) {
    clear();
    const h = R.fireHazard(rd, { hazard: id });
    for (const t of [0.3, h.tele + 0.1]) {
      while (h.t < t && !h.done) {
        h.t += 1 / 60;
        h.def.tick(h, 1 / 60, rd);
      }
      send();
      const g = G.rd.hazards[0];
      assert.ok(g && g.id === id && Math.abs(g.t - h.t) < 0.01, `${id}: on the guest with its clock`);
      for (const o of [g, h]) for (const k of ['streaks', 'blobs']) if (o[k]) o[k] = [];
      same(`${id} at ${t.toFixed(2)} s`, id === 'lightning' && t > h.tele);
    }
  }
  // Every pattern's wind-up, half way; its glow grows on the guest between snapshots.
  for (const id of Object.keys(R.patterns)) {
    clear();
    R.fireBeat(rd, { fire: id, x: 900, y: 200 });
    const st = rd.stages[0];
    st.wind = st.max / 2;
    st.ctx.u = 0.5;
    send();
    same(`${id} winding up`);
    const g = G.rd.stages[0];
    KZ.net.guestUpdate(st.max / 4);
    assert.ok(Math.abs(g.ctx.u - 0.75) < 0.01, `${id}: the wind-up runs on`);
  }
  // A ground ambush's mark; then a round that ended leaves nothing drawn.
  clear();
  rd.queue.length = 0;
  R.fireBeat(rd, { mon: 'p1_scorpion', n: 1, fixed: true, form: 'ambushGround' });
  for (let i = 0; i < 60 && !rd.marks.length; i++) R.update(1 / 60);
  assert.ok(rd.marks.length, 'a mark');
  send();
  same('a ground mark');
  ws.deliver(worldOf(++n, { p: ships(0) }));
  assert.equal(G.rd, null);
  // A record of another shape draws nothing it does not know, and breaks nothing.
  ws.deliver(
    worldOf(++n, {
      p: ships(0),
      rz: {
        h: [[1, 'nope', {}], 'x', [2, 'boulders', 'bad']],
        w: [['nope', 1, 2, 3, 4, {}], [1]],
        m: [[1, 'a']],
        y: 'x',
      },
    }),
  );
  assert.equal(G.rd.hazards.length, 0, 'no hazard drawn from a broken or unknown entry');
  assert.equal(G.rd.stages.length, 0);
  KZ.net.guestUpdate(1 / 60);
  KZ.rounds.drawOver();
  KZ.rounds.drawBack();
  assert.deepEqual(sb.logs.error, []);
});

test('dashes and rockets cross the link both ways', async () => {
  const sb = await pageAt();
  const { KZ, G } = sb;
  const ws = await guestIn(sb);
  const last = () => ws.sent.filter((m) => m.t === 'p').pop().v;
  // The host's ship: its first count only marks; a rise is a dash drawn here.
  ws.deliver(worldOf(1, { p: ships(5) }));
  assert.equal(G.state, 'play');
  assert.ok(!(G.p2.dashInv > 0), 'no dash from the first count');
  ws.deliver(worldOf(2, { p: ships(6) }));
  assert.ok(G.p2.dashInv > 0 && G.p2.dashTrail > 0, 'the partner dashes');
  // The guest's own dashes and rockets go out as counts in its presence.
  await waitFor(sb, () => last().st === 'join', 'the join presence goes out');
  const before = last();
  G.p.dashN = (G.p.dashN | 0) + 1;
  KZ.launchRocket(G.p);
  KZ.launchRocket(G.p);
  for (let i = 0; i < 6; i++) {
    await sb.settle();
    sb.frame();
  }
  assert.equal(last().ds, before.ds + 1);
  assert.equal(last().rk, before.rk + 2);

  // On the host, a rise of the friend's counts dashes and fires its ship.
  const host = await pageAt();
  const hs = relay(host);
  host.KZ.vps.pub = false;
  host.KZ.net.openP2P(true);
  await waitFor(host, () => host.KZ.net.status === 'hosting', 'hosting');
  const code = host.KZ.net.room.label;
  const hw = hs[hs.length - 1];
  const join = (extra) =>
    hw.deliver({
      t: 'p',
      id: 'g1',
      v: { kz: 1, st: 'join', of: code, x: 200, y: 300, rk: 0, ds: 0, rdy: 0, ...extra },
    });
  join({});
  await waitFor(host, () => host.KZ.net.role === 'host', 'the friend joined');
  host.G.state = 'play';
  const fired = [];
  const dashed = [];
  const prevRk = host.KZ.launchRocket;
  host.KZ.launchRocket = (ship) => fired.push(ship);
  const prevDash = host.KZ.dashRemote;
  host.KZ.dashRemote = (ship) => dashed.push(ship) && prevDash(ship);
  host.KZ.net.remoteInput(host.G.p2);
  join({ rk: 1, ds: 1 });
  host.KZ.net.remoteInput(host.G.p2);
  host.KZ.net.remoteInput(host.G.p2);
  assert.equal(fired.length, 1);
  assert.equal(dashed.length, 1);
  assert.equal(fired[0], host.G.p2);
  host.KZ.launchRocket = prevRk;
});

test('the "Jouer en ligne" window: main view, the list, a failure text, and the waiting host', async () => {
  const sb = await pageAt('?relay=ws://127.0.0.1:1/ws');
  relay(sb, () => 'nocode');
  const { KZ } = sb;
  const texts = () => sb.ctx.texts().join(' | ');
  KZ.onlineUI.open();
  sb.ctx.calls.length = 0;
  for (let i = 0; i < 3; i++) sb.frame();
  await sb.settle();
  sb.frame();
  for (const t of ['Ton pseudo', 'Parties ouvertes', 'Rejoindre avec un code', 'Créer une partie privée'])
    assert.ok(texts().includes(t), t);
  assert.ok(texts().includes('Serveur injoignable.'), 'the list fetch failed');
  KZ.net.openP2P(false, 'ABCD');
  await waitFor(sb, () => KZ.net.p2pState === 'error', 'refused');
  sb.ctx.calls.length = 0;
  sb.frame();
  assert.ok(texts().includes('Code introuvable : vérifie les 4 lettres.'), texts());
  // A private room waits with its code in large letters.
  relay(sb);
  KZ.vps.pub = false;
  KZ.net.openP2P(true);
  await waitFor(sb, () => KZ.net.status === 'hosting', 'hosting');
  sb.ctx.calls.length = 0;
  sb.frame();
  assert.ok(texts().includes('PARTIE PRIVÉE : seul ton ami a le code'), texts());
  assert.ok(texts().includes(KZ.net.p2pCode));
  KZ.onlineUI.close();
  assert.equal(KZ.net.room, null, 'closing the window closes a room without a session');
});

test('an invitation link joins by itself on this machine, and asks first for a relay elsewhere', async () => {
  for (const [url, answer, joins] of [
    ['?relay=ws://127.0.0.1:9/ws&code=abcd', null, true],
    ['?relay=ws://far.example/ws&code=abcd', false, false],
    ['?relay=ws://far.example/ws&code=abcd', true, true],
    ['?relay=ws://127.0.0.1:9/ws&code=AB1', null, false],
  ]) {
    const sb = await gameSandbox({ url });
    const sockets = relay(sb);
    const asked = [];
    sb.window.confirm = (q) => (asked.push(q), answer);
    for (let i = 0; i < 120; i++) sb.frame(1000 / 60);
    await sb.settle();
    assert.equal(sockets.length > 0, joins, url);
    assert.equal(asked.length, answer === null ? 0 : 1, url);
    if (asked.length) assert.match(asked[0], /ABCD.*far\.example/);
    if (joins) assert.equal(sockets[0].sent[0].room, 'ABCD');
  }
});
