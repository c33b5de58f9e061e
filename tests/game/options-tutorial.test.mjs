// The OPTIONS window and the first-launch tutorial on the whole page: every control's option
// goes through storage and back and acts at once, the « on until refused » toggles, the keys
// of the window, the wipe's safe answer, an options store whose storage throws, and tips
// that can be skipped for good and never reach the autopilot or a direct start.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

const OPTS = 'kz_opts_v1';
const PROFILE = 'primara_profile_v1';

async function page(o = {}) {
  const sb = await gameSandbox(o);
  await sb.until(() => sb.G.state === 'title', 50);
  sb.frame();
  return sb;
}
function tap(sb, key) {
  sb.key(key);
  sb.frame();
  sb.keyUp(key);
}
const plain = (o) => JSON.parse(JSON.stringify(o));
const stored = (sb) => JSON.parse(sb.storage.get(OPTS) || '{}');
const controls = (sb) => sb.KZ.optionsUI.TABS.flatMap((t, i) => sb.KZ.optionsUI.controls(i).map((c) => c));

test('every option of the window round-trips through storage and acts at once', async () => {
  const sb = await page({ url: '?menu=1', audio: true });
  const { KZ } = sb;
  const U = KZ.optionsUI;
  // the phone settings live in the phone module's own save
  let phoneSaves = 0;
  KZ.phone = { left: false, sens: 1, save: () => phoneSaves++ };
  KZ.audio.unlock();
  const want = {};
  for (const c of controls(sb)) {
    if (c.kind === 'action') continue;
    const before = U.value(c);
    const after =
      c.kind === 'slider' ? U.step(c, before >= c.max ? -1 : 1) : c.kind === 'toggle' ? U.toggle(c) : U.choose(c, 1);
    assert.notDeepEqual(after, before, `${c.label} changes`);
    assert.deepEqual(U.value(c), after, `${c.label} reads back`);
    if (c.on === 'phone') assert.equal(KZ.phone.left, after);
    else {
      assert.deepEqual(stored(sb)[c.key], after, `${c.label} is stored at once`);
      want[c.key] = after;
    }
  }
  assert.ok(phoneSaves >= 2, 'the finger sensitivity and the left-handed layout go through the phone save');
  assert.equal(KZ.phone.sens, want.touchSens, 'the finger sensitivity reaches the phone settings');
  // acting at once: the volumes and the effects' quietness
  const io = KZ.audio.internals();
  assert.ok(Math.abs(io.musicGain.gain.value - want.music) < 1e-9, 'music volume');
  assert.ok(Math.abs(io.sfxGain.gain.value - 0.7 * want.sfx) < 1e-9, 'effects volume');
  assert.equal(KZ.fxQuiet(), true, 'fewer flashes quiet the effects');
  // and back after a reload
  const again = await page({ storage: Object.fromEntries(sb.storage) });
  for (const [k, v] of Object.entries(want)) assert.deepEqual(again.KZ.opts.get(k), v, `${k} after a reload`);
});

test('a fresh profile shows the « on until refused » toggles on; Tab, sliders and Échap by keys', async () => {
  const sb = await page({ url: '?menu=1', audio: true, storage: { [OPTS]: JSON.stringify({ shake: 0.5 }) } });
  const { KZ } = sb;
  const U = KZ.optionsUI;
  const on = U.controls(1).filter((c) => c.kind === 'toggle');
  assert.deepEqual(
    plain(on.map((c) => [c.key, U.value(c)])),
    ['dmgNums', 'hitstop', 'announcer', 'dialogues', 'sageTips'].map((k) => [k, true]),
  );
  assert.equal(KZ.opts.get('dialogues'), true, 'the game reads them on too');
  assert.equal(KZ.opts.get('sageTips'), true);
  // Open from the title's OPTIONS icon, by keys: down to the icon row, right to the gear.
  sb.frames(60);
  // down past the doors other modules add, to the icon row's first icon (AIDE)
  for (let i = 0; i < 8 && KZ.titleState.focus !== 'help'; i++) tap(sb, 'ArrowDown');
  tap(sb, 'ArrowRight');
  assert.equal(KZ.titleState.focus, 'options');
  tap(sb, 'Enter');
  assert.equal(U.open, true);
  assert.equal(U.tab, 0);
  tap(sb, 'ArrowDown');
  assert.equal(U.focus, 1, 'on the music slider');
  for (let i = 0; i < 12; i++) tap(sb, 'ArrowLeft');
  assert.equal(KZ.opts.get('music'), 0);
  assert.equal(KZ.audio.internals().musicGain.gain.value, 0, 'the soundtrack is silent at once');
  tap(sb, ' ');
  assert.equal(KZ.opts.get('music'), 0, 'Espace does not act');
  tap(sb, 'Tab');
  assert.deepEqual([U.tab, U.focus], [1, 0], 'Tab changes the tab and puts the focus on the tab column');
  tap(sb, 'ArrowDown');
  sb.key('Shift');
  tap(sb, 'Tab');
  sb.keyUp('Shift');
  assert.deepEqual([U.tab, U.focus], [0, 0], 'Maj+Tab goes back a tab');
  sb.key('Shift');
  tap(sb, 'Tab');
  sb.keyUp('Shift');
  assert.equal(U.tab, U.TABS.length - 1, 'and wraps from the first to the last');
  // a quick Maj+Tab: both keys up again before the next frame reads them
  sb.key('Shift');
  sb.key('Tab', 'keydown', { shiftKey: true });
  sb.keyUp('Tab');
  sb.keyUp('Shift');
  sb.frame();
  assert.equal(U.tab, U.TABS.length - 2, 'a quick Maj+Tab still goes back');
  tap(sb, 'Tab');
  tap(sb, 'Tab');
  tap(sb, 'Tab');
  assert.equal(U.tab, 1);
  tap(sb, 'ArrowDown');
  tap(sb, 'Enter');
  assert.equal(KZ.opts.get('dmgNums'), false, 'Entrée flips a toggle');
  tap(sb, 'Escape');
  assert.equal(U.open, false);
  const again = await page({ storage: Object.fromEntries(sb.storage), audio: true });
  again.KZ.audio.unlock();
  assert.equal(again.KZ.audio.internals().musicGain.gain.value, 0, 'and silent after a reload');
});

test('Effacer: Entrée twice answers NON and keeps the profile; OUI empties it and keeps the run', async () => {
  const sb = await page({ url: '?menu=1', storage: { [PROFILE]: JSON.stringify({ kills: 42, ascMax: 2 }) } });
  const { KZ } = sb;
  const U = KZ.optionsUI;
  KZ.startNew();
  KZ.saveGame();
  KZ.G.state = 'title';
  U.openAt('title', 4);
  sb.frames(5);
  // down the tab's rows to « Effacer la progression » (the game report's row may come first)
  const wipeRow = U.controls(4).findIndex((c) => c.id === 'wipe');
  for (let i = 0; i <= wipeRow; i++) tap(sb, 'ArrowDown');
  tap(sb, 'Enter');
  assert.equal(U.confirm, true);
  tap(sb, 'Enter');
  assert.equal(U.confirm, true, 'answers in the first 0.12 s are ignored');
  sb.frames(10);
  tap(sb, 'Enter');
  assert.equal(U.confirm, false);
  assert.equal(KZ.profile.get('kills'), 42, 'NON, GARDER is the focused answer');
  tap(sb, 'Enter');
  sb.frames(10);
  tap(sb, 'ArrowRight');
  tap(sb, 'Enter');
  assert.equal(KZ.profile.get('kills'), undefined, 'OUI, EFFACER empties the profile');
  assert.ok(KZ.save.load(), 'the run save is kept');
  assert.equal(U.open, true, 'the window stays open');
});

test('options storage that throws: the game plays on and the stored options are never lost', async () => {
  // Everything throws: the options live in memory.
  const sb = await page({ storageFails: true });
  sb.KZ.opts.set('calm', true);
  assert.equal(sb.KZ.opts.get('calm'), true);
  assert.equal(sb.KZ.opts.storage(), 'memory');
  sb.KZ.startNew();
  assert.equal(sb.G.state, 'shop');
  // Reads throw, writes work: nothing is written over the unread options.
  const old = JSON.stringify({ music: 0.3, calm: true });
  const ro = await page({
    storage: { [OPTS]: old },
    onModule(name, win) {
      if (name !== 'core') return;
      const ls = win.localStorage;
      const get = ls.getItem.bind(ls);
      ls.getItem = (k) => {
        if (k === OPTS) throw new Error('denied');
        return get(k);
      };
    },
  });
  ro.KZ.opts.set('sfx', 0.2);
  assert.equal(ro.storage.get(OPTS), old);
  // A damaged entry is copied aside before the first write replaces it.
  const bad = await page({ storage: { [OPTS]: '{"music": 0.3' } });
  assert.equal(bad.KZ.opts.get('music'), 1, 'defaults while unreadable');
  bad.KZ.opts.set('sfx', 0.4);
  assert.equal(bad.storage.get(OPTS + '_unread'), '{"music": 0.3');
  assert.equal(JSON.parse(bad.storage.get(OPTS)).sfx, 0.4);
});

// The tutorial's speech box this frame, after n frames of play or shop.
function run(sb, n = 30) {
  sb.frames(n);
  return sb.KZ.tutorial.shown;
}
const clickPasser = (sb) => {
  const r = sb.KZ.tutorial.rect;
  assert.ok(r, 'a speech box is on screen');
  sb.click(r.x + r.w - 12 - 62, r.y + r.h / 2);
  sb.frame();
};

test('the tutorial: round tips in order, Passer ends it for good, it never returns', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  const T = KZ.tutorial;
  KZ.startNew();
  assert.equal(run(sb, 3).id, 'firstshop', 'the first shop screen hints at CONTINUER');
  KZ.beginRound();
  await sb.until(() => G.state === 'play', 400);
  assert.equal(run(sb, 3).id, 'move');
  const tips = T.roundTips().map((q) => q.id);
  assert.deepEqual(plain(tips), ['move', 'fire', 'dash', 'coins', 'rocket']);
  sb.frames(8 * 60 + 5);
  assert.equal(T.shown.id, 'fire', 'a tip moves on at its maximum time');
  clickPasser(sb);
  assert.equal(T.phase, 'done');
  assert.equal(JSON.parse(sb.storage.get(OPTS)).tutorialDone, true);
  assert.equal(run(sb), null);
  // A new page: no tip in play, in the shop, nor the second arm's.
  const again = await page({ storage: Object.fromEntries(sb.storage) });
  again.KZ.startNew();
  assert.equal(run(again, 3), null);
  again.KZ.beginRound();
  await again.until(() => again.G.state === 'play', 400);
  assert.equal(run(again, 120), null);
  again.G.state = 'shop';
  again.G.round = 1;
  again.G.money = 1e6;
  assert.equal(run(again, 5), null);
  // "Revoir" brings it back.
  const tut = again.KZ.optionsUI.controls(1).find((c) => c.id === 'tutorial');
  again.KZ.optionsUI.act(tut);
  assert.equal(again.KZ.opts.get('tutorialDone'), false);
  assert.equal(again.KZ.tutorial.phase, null);
  assert.equal(run(again, 3).id, 'buy', 'back at the next shop');
});
test('the shop tips: Passer over a shop row does not select it; OK and the purchase move on', async () => {
  const sb = await page();
  const { KZ, G } = sb;
  KZ.startNew();
  G.round = 1;
  G.money = 5000;
  KZ.tutorial.phase = 'shopWait';
  assert.equal(run(sb, 3).id, 'buy');
  const r = KZ.tutorial.rect;
  assert.ok(r.x < 504 && r.y + r.h <= 512, 'the box sits over the shop, left of the item card');
  // OK moves on to the second tip
  sb.click(r.x + r.w - 12 - 124 - 110 + 50, r.y + r.h / 2);
  assert.equal(run(sb, 2).id, 'equip');
  const shop = plain(KZ.ui.shopState());
  const money = G.money;
  clickPasser(sb);
  sb.frames(2);
  assert.deepEqual(plain(KZ.ui.shopState()), shop, 'the click went to the speech box only');
  assert.equal(G.money, money);
  assert.equal(KZ.opts.get('tutorialDone'), true);
  assert.equal(KZ.opts.get('tutArm2'), true, 'Passer also ends the second-arm tip');
});

test('the autopilot, a start= page and an online guest never see a speech box', async () => {
  for (const [name, o] of [
    ['autopilot', { url: '?bot=1&speed=4' }],
    ['start=', { url: '?start=0,1&god=1' }],
  ]) {
    const sb = await gameSandbox(o);
    await sb.until(() => sb.G.state === 'play', 100);
    for (let i = 0; i < 200; i++) {
      sb.frame();
      assert.equal(sb.KZ.tutorial.shown, null, name);
    }
  }
  const sb = await page();
  sb.KZ.startNew();
  sb.G.netGuest = true;
  assert.equal(run(sb, 5), null, 'online guest');
});
