// The play journal and the death cause: who hit the ship, the analysis of the last seconds,
// absorbed hits and earlier rounds kept out of it, the journal's cap and its bad store, who
// is recorded at all, runs closed as quit, and the report text's byte budget.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

async function flying(o = {}) {
  const sb = await gameSandbox({ seed: 5, ...o });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ, G } = sb;
  KZ.newGame('normal');
  G.state = 'shop';
  KZ.beginRound();
  G.state = 'play';
  sb.frames(2);
  return sb;
}
const boss = (G, st) => {
  G.boss = { id: 'sourcier', def: { name: 'Le Sourcier' }, ai: { st }, phase: 2, hp: 90, maxHp: 1000, parts: [] };
  G.boss.x = 800;
  G.boss.y = 270;
};
// One enemy shot fired near the creature, then spent on the ship.
function shotFrom(sb, mon) {
  const { KZ, G } = sb;
  const b = { x: mon.x - 10, y: mon.y, vx: 0, vy: 0, dead: false, kind: 'shot' };
  G.eb.push(b);
  KZ.telemetry.stamp();
  Object.assign(b, { dead: true, x: G.p.x, y: G.p.y });
  return b;
}

test('during a boss fight, three creature shots outweigh the boss’s killing slam', async () => {
  const sb = await flying();
  const { KZ, G } = sb;
  const T = KZ.telemetry;
  const mon = KZ.spawn('p1_libellule', G.p.x + 200, G.p.y);
  boss(G, 'slam');
  const name = KZ.codexNames ? KZ.codexNames.monName('p1_libellule') : 'p1_libellule';
  const at = (rt, dmg, src) => {
    const who = T.whoHit(src, G.p);
    G.eb.length = 0;
    return T.record(Object.assign({ rt, ck: rt, seq: T.seq, dmg, pc: 50, abs: false, w: 0, r: 3, dash: false }, who));
  };
  for (const rt of [10, 11, 12]) {
    shotFrom(sb, mon);
    at(rt, 10, undefined);
  }
  at(13.5, 25, 'beam');
  const an = T.analyse();
  assert.equal(an.cause.label, 'Tir de ' + name);
  assert.equal(an.cause.pct, 55);
  assert.equal(an.blow.label, 'Le Sourcier — écrasement');
  assert.equal(an.n, 4);
  assert.equal(an.boss, 'sourcier');

  // the same through the real hit: a shot stamped by the creature, then the boss
  T.hits.length = 0;
  G.p.hp = G.p.maxHp = 500;
  shotFrom(sb, mon);
  G.p.inv = 0;
  KZ.hurtPlayer(10, undefined, G.p);
  G.eb.length = 0;
  G.p.inv = 0;
  KZ.hurtPlayer(25, 'beam', G.p);
  assert.deepEqual(
    Array.from(T.hits, (h) => T.labelOf(h)),
    ['Tir de ' + name, 'Le Sourcier — écrasement'],
  );
  assert.ok(T.hits.every((h) => h.dmg > 0 && !h.abs));
});

test('absorbed hits stay out of the analysis, and so do earlier rounds and older seconds', async () => {
  const sb = await flying();
  const { KZ, G } = sb;
  const T = KZ.telemetry;
  G.p.hp = G.p.maxHp = 400;
  G.p.shieldOn = true; // the plate takes the first hit
  G.p.inv = 0;
  KZ.hurtPlayer(30, 'beam', G.p);
  assert.equal(T.hits.length, 1);
  assert.equal(T.hits[0].abs, true);
  assert.equal(T.hits[0].dmg, 0);
  assert.equal(T.analyse(), null, 'nothing but an absorbed hit');
  const rec = (seq, rt, dmg) => T.record({ rt, seq, dmg, pc: 40, abs: false, kind: 'rayon', w: 0, r: 0, dash: false });
  rec(T.seq - 1, 50, 80); // the round before
  rec(T.seq, 2, 40); // more than 6 s before the blow
  rec(T.seq, 9, 10);
  rec(T.seq, 10, 12);
  const an = T.analyse();
  assert.equal(an.n, 2);
  assert.equal(an.total, 22);
  assert.equal(an.rt, 10);
  // god mode and an invulnerable ship pass untouched
  const n = T.hits.length;
  G.godmode = true;
  KZ.hurtPlayer(10, 'beam', G.p);
  G.godmode = false;
  G.p.inv = 1;
  KZ.hurtPlayer(10, 'beam', G.p);
  assert.equal(T.hits.length, n);
});

test('attack tokens and damage sources read as French words', async () => {
  const { KZ } = await flying();
  const T = KZ.telemetry;
  assert.equal(Object.keys(T.WORDS).length, 77);
  const rows = [
    ['slam', 'écrasement'],
    ['CRUSH', 'écrasement'],
    ['homing!', 'missiles guidés'],
    ['vents', 'fumeurs noirs'],
    ['Claws', 'griffe'], // plural falls back to the singular
    ['tidal', 'marée'],
    ['nothing-like-it', null],
    [null, null],
  ];
  for (const [tok, want] of rows) assert.equal(T.word(tok), want, String(tok));
  const labels = [
    [{ kind: 'tir-boss', n: null }, 'Tir de boss'],
    [{ kind: 'boss', n: 'Le Sourcier', a: null }, 'Le Sourcier'],
    [{ kind: 'tir', n: null }, 'Un tir ennemi'],
    [{ kind: 'contact', n: 'Écumeur' }, 'Contact : Écumeur'],
    [{ kind: 'danger', n: 'un danger du décor' }, 'Un danger du décor'],
    [{ kind: 'explosion', bk: 'mine' }, 'Une mine'],
    [{ kind: 'explosion' }, 'Une explosion'],
    [{ kind: 'acide' }, "L'acide"],
    [{ kind: 'what' }, 'Un tir ennemi'],
  ];
  for (const [h, want] of labels) assert.equal(T.labelOf(h), want, JSON.stringify(h));
});

test('the journal keeps the newest 600 events and sets an unreadable store aside', async () => {
  const sb = await flying();
  const T = sb.KZ.telemetry;
  for (let i = 0; i < 700; i++) T.push({ ev: 'round', n: i });
  assert.equal(T.ev.length, 600);
  assert.equal(T.ev[0].n, 100, 'the oldest fell out first');
  sb.advance(1300);
  assert.equal(JSON.parse(sb.storage.get('primara_tel')).length, 600);
  // text() keeps the newest events within the byte budget, the summary whole
  const text = T.text(4000);
  const [head, body] = text.split('\n');
  assert.match(
    head,
    /^Rapport de partie Corvexa : Primara : colle ce texte dans la conversation \(v1, 600 événements, /,
  );
  const o = JSON.parse(body);
  assert.ok(Buffer.byteLength(body) <= 4000 + 200);
  assert.ok(o.events.length > 0 && o.events.length < 600);
  assert.equal(o.events[o.events.length - 1].n, 699);
  T.clear();
  assert.equal(sb.storage.has('primara_tel'), false);

  const bad = await gameSandbox({ storage: { primara_tel: 'not json' } });
  assert.equal(bad.KZ.telemetry.ev.length, 0);
  assert.equal(bad.storage.get('primara_tel_unread'), 'not json');
});

test('only real play is recorded: not the autopilot, not an online guest even with tel=1', async () => {
  const rows = [
    ['', (G) => (G.bot.active = true), false],
    ['tel=1', (G) => (G.bot.active = true), true],
    ['tel=1', (G) => (G.netGuest = true), false],
    ['start=0,2', () => {}, false],
    ['', () => {}, true],
  ];
  for (const [url, set, want] of rows) {
    const sb = await gameSandbox({ url });
    await sb.until(() => sb.G.state === 'title' || sb.G.state === 'shop' || sb.G.state === 'play', 80);
    const { KZ, G } = sb;
    KZ.newGame('normal');
    G.state = 'shop';
    set(G);
    assert.equal(KZ.telemetry.live(), want, url + ' ' + set.toString());
  }
});

test('rounds close as cleared, died or quit; a new run closes the open one as quit', async () => {
  const sb = await flying();
  const { KZ, G } = sb;
  const T = KZ.telemetry;
  const first = G.runId;
  KZ.roundComplete();
  sb.frames(2);
  let rounds = T.rounds();
  assert.equal(rounds.at(-1).res, 'cleared');
  // a round opened and left open (the page closed mid-round) stays null in the store
  G.state = 'shop';
  KZ.beginRound();
  G.state = 'play';
  sb.frames(2);
  assert.equal(T.rounds().at(-1).res, null);
  sb.advance(1300);
  const stored = JSON.parse(sb.storage.get('primara_tel')).filter((e) => e.ev === 'round');
  assert.equal(stored.at(-1).res, null);
  // a new run: the open round and run close as quit
  KZ.newGame('normal');
  assert.notEqual(G.runId, first);
  G.state = 'shop';
  sb.frames(2);
  const run = T.ev.filter((e) => e.ev === 'run').at(-1);
  assert.equal(run.res, 'quit');
  assert.equal(run.rounds, 1);
  rounds = T.rounds();
  assert.equal(rounds.at(-1).res, 'quit');
  // a death: round died, a death event with its cause, the run died with its killer
  KZ.beginRound();
  G.state = 'play';
  sb.frames(2);
  G.p.hp = 1;
  G.p.inv = 0;
  KZ.hurtPlayer(40, 'beam', G.p);
  await sb.until(() => G.state === 'gameover', 400);
  sb.frames(2);
  const death = T.ev.filter((e) => e.ev === 'death').at(-1);
  assert.equal(death.cause.label, 'Un rayon ennemi');
  const last = T.ev.filter((e) => e.ev === 'run').at(-1);
  assert.deepEqual([last.res, last.killer], ['died', 'Un rayon ennemi']);
  assert.equal(T.rounds().at(-1).deaths, 1);
  const sum = T.summary();
  assert.equal(sum.deaths, 1);
  assert.equal(sum.last[0].res, 'died');
  assert.equal(T.panel.rows()[0][1], 'MORT');
  assert.equal(T.panel.rows()[0][5], 'Un rayon ennemi');
});
