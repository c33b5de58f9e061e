// The run score and the local history (its cap, the higher score kept, an unreadable store
// kept aside), the ISO week key, the nick, the ranking screen's states and the score card
// with each of its ways out (download, share sheet, failures).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox, drawnTexts } from '../lib/sandbox.mjs';

async function page(o = {}) {
  const sb = await gameSandbox({ seed: 3, ...o });
  await sb.until(() => sb.G.state === 'title', 50);
  return sb;
}
const texts = drawnTexts;

test('the score weighs bounty, stage, difficulty and the campaign mutators', async () => {
  const { KZ, G } = await page();
  KZ.newGame('hard');
  Object.assign(G, { bounty: 5000, roundCash: 0, planetIdx: 1, round: 2, state: 'shop' });
  assert.equal(KZ.scores.stage(), 7);
  assert.equal(KZ.scores.score(), 11700);
  const cases = [
    ['facile', 1000, 0, 600],
    ['normal', 1000, 0, 1000],
    ['insane', 0, 5, 4000],
    ['impossible', 100, 1, 2000],
    ['an-unknown-key', 1000, 0, 1000],
  ];
  for (const [k, bounty, stage, want] of cases) assert.equal(KZ.scores.score(bounty, stage, k), want, k);
  // a round lost in flight still counts its cash; a banked round does not count twice
  Object.assign(G, { bounty: 1000, roundCash: 300, planetIdx: 0, round: 0 });
  G.state = 'gameover';
  assert.equal(KZ.scores.banked(), 1300);
  G.state = 'roundEnd';
  assert.equal(KZ.scores.banked(), 1000);
  // mutators multiply only when the loadout carries them
  KZ.route = { mutMul: (ids) => (ids.includes('verre') ? 1.35 : 1) };
  G.load.mut = ['verre'];
  assert.equal(KZ.scores.score(1000, 0, 'normal'), 1350);
  G.load.mut = [];
  assert.equal(KZ.scores.score(1000, 0, 'normal'), 1000);
});

test('the week key follows the ISO week across the year boundary; a bad date is refused', async () => {
  const { KZ } = await page();
  const rows = [
    [new Date(2025, 11, 29), '2026-01'], // Monday
    [new Date(2026, 0, 4, 23, 30), '2026-01'], // Sunday, late
    [new Date(2026, 10, 26), '2026-48'],
    [new Date(2027, 0, 1), '2026-53'], // a Friday: the week belongs to 2026
    [new Date(2021, 0, 3), '2020-53'],
  ];
  for (const [d, want] of rows) assert.equal(KZ.weekKey(d), want, d.toDateString());
  assert.throws(() => KZ.weekKey('not a date'), /weekKey: not a date/);
});

test('the history keeps the higher score of a run, the 40 best, and survives a bad store', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const S = KZ.scores;
  KZ.newGame('normal');
  G.state = 'shop';
  G.bounty = 3000;
  S.update(false);
  G.bounty = 1000; // a lower score later in the same run
  S.update(false);
  assert.equal(S.runs.length, 1);
  assert.equal(S.runs[0].score, 3000);
  // forty better runs push the weakest out
  for (let i = 0; i < 40; i++) {
    G.runId = 5000 + i;
    G.bounty = 4000 + i * 10;
    S.update(false);
  }
  assert.equal(S.runs.length, 40);
  assert.ok(!S.runs.some((e) => e.score === 3000), 'the 41st best fell out');
  assert.deepEqual(
    S.runs.map((e) => e.score),
    S.runs.map((e) => e.score).sort((a, b) => b - a),
  );
  assert.equal(JSON.parse(sb.storage.get('primara_runs')).length, 40);
  // no run id, a world jump, or the autopilot: nothing recorded
  const n = S.runs.length;
  for (const set of [{ runId: 0 }, { runId: 9, jump: { from: 0 } }]) {
    Object.assign(G, { jump: null }, set);
    assert.equal(S.update(false), null);
  }
  G.jump = null;
  G.runId = 7;
  G.bot.active = true;
  assert.equal(S.update(true), null, 'an autopilot run is not the player’s');
  assert.equal(S.runs.length, n);

  // an unreadable store is kept aside, never overwritten
  const bad = await page({ storage: { primara_runs: '{oops' } });
  assert.equal(bad.KZ.scores.runs.length, 0);
  assert.equal(bad.storage.get('primara_runs_unread'), '{oops');
  assert.match(bad.logs.warn.join('\n'), /history could not be read; kept under primara_runs_unread/);
});

test('the nick keeps letters, digits and _-.! trimmed to 14, and renames the run', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const S = KZ.scores;
  const rows = [
    ['  Zoé_42 ??', 'Zoé_42'],
    ['<b>Kessa</b>!', 'bKessab!'],
    ['a.b-c d', 'a.b-c d'],
    ['ABCDEFGHIJKLMNOPQ', 'ABCDEFGHIJKLMN'],
    ['   ', ''],
  ];
  for (const [typed, want] of rows) assert.equal(S.cleanNick(typed), want, typed);
  assert.equal(S.label(), 'LE BLEU');
  KZ.newGame('normal');
  G.state = 'shop';
  G.bounty = 500;
  S.update(false);
  S.edit();
  S.closeField(true, '  Chasseuse ??');
  assert.equal(S.name, 'Chasseuse');
  assert.equal(sb.storage.get('kz_name'), 'Chasseuse');
  assert.equal(S.runs[0].name, 'Chasseuse');
  S.edit();
  S.closeField(false, 'ignored');
  assert.equal(S.name, 'Chasseuse', 'Escape cancels');
  const again = await page({ storage: { kz_name: 'Chasseuse' } });
  assert.equal(again.KZ.scores.label(), 'Chasseuse');
});

test('the ranking screen: an empty history invites a round; online tabs are unavailable here', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const S = KZ.scores;
  S.open();
  assert.equal(G.state, 'board');
  let seen = texts(sb, () => sb.frames(3));
  assert.ok(seen.includes('Aucune partie pour le moment.'));
  S.tab = 1;
  S.fetchTop();
  seen = texts(sb, () => sb.frames(3));
  assert.ok(seen.includes('Classement en ligne indisponible ici.'));
  assert.equal(S.topState, 'none');
  S.tab = 0;
  KZ.newGame('hard');
  Object.assign(G, { state: 'board', bounty: 1234, planetIdx: 0, round: 3 });
  S.update(true);
  seen = texts(sb, () => sb.frames(3));
  assert.ok(seen.includes('★ KESSA 4/5'), seen.join('|'));
  assert.ok(seen.includes('Toi · n° 1'));
  sb.press('Escape');
  sb.frames(2);
  assert.equal(G.state, 'title');
});

test('the score card is 1200 × 630 and reaches the player by share sheet, download or not at all', async () => {
  const sb = await page();
  const { KZ, G, window: win, document: doc } = sb;
  KZ.newGame('normal');
  Object.assign(G, { bounty: 2500, roundCash: 49.6, state: 'gameover' });
  const cv = KZ.share.card(false);
  assert.equal(cv.width, 1200);
  assert.equal(cv.height, 630);
  assert.equal(KZ.share.fileName(), 'corvexa-primara-kessa-2550.png');
  assert.equal(KZ.share.facts(true).head, 'VICTOIRE ★');
  assert.equal(KZ.share.facts(false).tiles[2][0], 'BOSS VAINCU');

  // no share sheet and no link: nothing pretends to have worked
  assert.equal(await KZ.share.go(false), 'Partage impossible ici.');
  // a link that can be clicked: the download, released after 4 s
  const made = [];
  const create = doc.createElement;
  doc.createElement = (tag) => {
    if (tag !== 'a') return create(tag);
    const a = {
      style: {},
      click() {
        made.push({ href: this.href, download: this.download });
      },
    };
    return a;
  };
  assert.equal(await KZ.share.go(false), 'Image téléchargée ✔');
  assert.equal(made[0].download, 'corvexa-primara-kessa-2550.png');
  assert.match(made[0].href, /^data:image\/png/);
  // the share sheet, refused by the player
  win.File = class {
    constructor(parts, name) {
      this.name = name;
    }
  };
  const blobCanvas = KZ.TH.newCanvas;
  KZ.TH.newCanvas = (w, h) => {
    const c = blobCanvas(w, h);
    c.toBlob = (cb) => cb({ size: 1 });
    return c;
  };
  win.navigator.canShare = () => true;
  win.navigator.share = () => Promise.reject(Object.assign(new Error('no'), { name: 'AbortError' }));
  assert.equal(await KZ.share.go(true), 'Partage annulé.');
  win.navigator.share = () => Promise.resolve();
  assert.equal(await KZ.share.go(true), 'Partagé ✔');
  // a card that cannot be drawn
  KZ.TH.newCanvas = () => {
    throw new Error('no canvas');
  };
  assert.equal(await KZ.share.go(true), "Impossible de créer l'image.");
});

test('the chapter’s end card records a won run at its boss round', async () => {
  const { KZ, G } = await page();
  KZ.newGame('normal');
  G.state = 'shop';
  G.bounty = 2000;
  G.round = 4;
  KZ.scores.update(false);
  // the round end has put the round back to 0 before the end card
  G.round = 0;
  KZ.chapters.end();
  const e = KZ.scores.runs[0];
  assert.equal(e.win, true);
  assert.equal(e.stage, 4);
  assert.equal(e.score, 2000 + 4 * 400);
});
