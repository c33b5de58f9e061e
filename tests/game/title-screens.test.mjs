// The title screen on the whole page: the start screen and the menu ignore a key held from
// the screen before, the column of a busy menu still fits, the online ways show only when
// online play is available, the launch panel's keys and what LANCER hands over, and the
// simpler title that takes over when the title throws.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox, drawnTexts } from '../lib/sandbox.mjs';

const PROFILE = 'primara_profile_v1';
const plain = (o) => JSON.parse(JSON.stringify(o));

async function title(o = {}) {
  const sb = await gameSandbox(o);
  await sb.until(() => sb.G.state === 'title', 50);
  sb.frame();
  return sb;
}
const secs = (sb, s) => sb.frames(Math.ceil(s * 60));
// A keypress in the middle of a frame's input: down, one frame, up.
function tap(sb, key) {
  sb.key(key);
  sb.frame();
  sb.keyUp(key);
}
const onlineSession = (hosts) => ({
  role: 'off',
  status: 'idle',
  open() {},
  openP2P() {},
  hosts: () => hosts,
  joinGame() {},
  leave() {},
  tick() {},
  hostTick() {},
});

test('a key held from the previous screen does not act on the start screen nor the menu', async () => {
  const sb = await title();
  const { KZ } = sb;
  const S = KZ.titleState;
  assert.equal(S.phase, 'start');
  // During the studio intro a press jumps to its end; a press in the logo's first 0.5 s does
  // nothing more.
  secs(sb, 1);
  tap(sb, 'x');
  assert.ok(S.t >= KZ.studioIntro.DUR, 'the intro jumped to its end');
  tap(sb, 'Enter');
  assert.equal(S.phase, 'start', 'too early in the logo');
  tap(sb, 'Shift');
  secs(sb, 1);
  tap(sb, 'Shift');
  assert.equal(S.phase, 'start', 'Shift is not « a key »');
  tap(sb, 'Enter');
  assert.equal(S.phase, 'menu');
  assert.equal(S.introShown, true);

  // Back from a run, a press landing on the menu's first frames is ignored.
  KZ.G.state = 'shop';
  sb.frames(3);
  KZ.G.state = 'title';
  tap(sb, 'Enter');
  sb.frames(5);
  assert.equal(KZ.titleLaunch.isOpen(), false, 'the held Enter did not open the launch panel');
  assert.equal(S.phase, 'menu', 'no start screen on a second title');
  assert.equal(S.focus, 'play', 'the focus is back on the primary');
  secs(sb, 1);
  tap(sb, 'Enter');
  assert.equal(KZ.titleLaunch.isOpen(), true, 'once the entrance is over, Enter opens it');
});

test('a busy menu fits in 540 units; the online ways show only when online play is available', async () => {
  const sb = await title({ url: '?menu=1' });
  const { KZ, G } = sb;
  KZ.startNew();
  G.money = 120;
  KZ.saveGame();
  G.state = 'title';
  for (const id of ['route', 'collection', 'modes'])
    KZ.titleExtras.push({ id, label: id.toUpperCase(), row: 'wide', act() {} });
  const TM = KZ.titleMenu;
  // The stand-in session: no REJOINDRE, no « En ligne ».
  assert.deepEqual(plain(TM.entries(true).map((e) => e.id)), ['continue', 'play', 'route', 'collection', 'modes']);
  assert.match(TM.entries(true)[0].sub, /^Kessa · .+ · 120 \$$/i);
  assert.deepEqual(plain(KZ.titleLaunch.players()), ['Solo', 'À deux']);
  // An online session with a friend hosting, a relay configured.
  KZ.net = onlineSession([{ id: 'h1' }]);
  KZ.vps.available = () => true;
  const ids = TM.entries(true).map((e) => e.id);
  assert.deepEqual(plain(ids), ['joinlive', 'continue', 'play', 'route', 'collection', 'modes']);
  assert.equal(TM.entries(true)[2].label, 'NOUVELLE PARTIE');
  assert.deepEqual(plain(KZ.titleLaunch.players()), ['Solo', 'À deux', 'En ligne']);
  const L = TM.layout(ids.length, 540);
  assert.ok(L.total <= 490, `column ${L.total} high`);
  assert.ok(L.prim >= 80 && L.door >= 58 && L.gap >= 6, JSON.stringify(L));
  // The menu draws with them, and its primary is REJOINDRE.
  secs(sb, 1);
  tap(sb, 'Enter');
  assert.equal(G.state, 'title');
  assert.ok(!KZ.lastError, KZ.lastError);
  // No friend hosting, or online play unavailable: no REJOINDRE.
  KZ.net = onlineSession([]);
  assert.equal(TM.entries(true)[0].id, 'continue');
  // Online play is unavailable with the stand-in session (it cannot open a room), without
  // the relay transport, or without a relay: no REJOINDRE, no door, no « En ligne ».
  const transport = KZ.p2pOpen;
  const unavailable = [
    ['the stand-in session', () => (KZ.net = Object.assign(onlineSession([{ id: 'h1' }]), { openP2P: undefined }))],
    ['no relay transport', () => (KZ.p2pOpen = undefined)],
    ['no relay', () => (KZ.vps.available = () => false)],
  ];
  for (const [why, make] of unavailable) {
    KZ.net = onlineSession([{ id: 'h1' }]);
    KZ.vps.available = () => true;
    KZ.p2pOpen = transport;
    make();
    assert.deepEqual(
      plain(TM.entries(true).map((e) => e.id)),
      ['continue', 'play', 'route', 'collection', 'modes'],
      why,
    );
    assert.deepEqual(plain(KZ.titleLaunch.players()), ['Solo', 'À deux'], why);
  }
  // A session that merely reports 'unavailable' (no room offered by an embedding
  // environment) still plays online through the relay; the door opens the online window.
  KZ.net = Object.assign(onlineSession([]), { status: 'unavailable' });
  KZ.vps.available = () => true;
  KZ.p2pOpen = transport;
  const door = TM.entries(true).find((e) => e.id === 'online');
  assert.ok(door, 'the online door');
  assert.ok(!KZ.onlineUI.isOpen());
  door.x.act();
  assert.ok(KZ.onlineUI.isOpen());
  KZ.onlineUI.close();
  // In a session the door gives way.
  KZ.net = Object.assign(onlineSession([]), { role: 'host' });
  assert.ok(!TM.entries(true).some((e) => e.id === 'online'));
});

test('the launch panel: keys over its rows, ascension wraps, LANCER hands the ship and ascension', async () => {
  const sb = await title({
    url: '?menu=1',
    storage: { [PROFILE]: JSON.stringify({ ascMax: 3, ach: ['kill1000'] }) },
  });
  const { KZ, G } = sb;
  const L = KZ.titleLaunch;
  secs(sb, 1);
  tap(sb, 'Enter');
  assert.equal(L.isOpen(), true);
  sb.frames(10);
  assert.deepEqual(plain(L.rows()), ['players', 'ship', 'asc']);
  assert.equal(L.state.focus, 'go');
  tap(sb, 'ArrowUp');
  assert.equal(L.state.focus, 'asc');
  for (const want of [1, 2, 3, 0]) {
    tap(sb, 'Enter');
    assert.equal(L.state.asc, want, 'Entrée on ASCENSION: +1, from the maximum back to 0');
  }
  tap(sb, 'ArrowRight');
  tap(sb, 'ArrowUp');
  assert.equal(L.state.focus, 'ship');
  tap(sb, 'ArrowRight');
  assert.equal(L.state.ship, 'chasseur');
  tap(sb, 'ArrowUp');
  tap(sb, 'ArrowUp');
  assert.equal(L.state.focus, 'diff', 'above the first row is the ladder');
  const before = KZ.menuDiff();
  tap(sb, 'ArrowRight');
  assert.notEqual(KZ.menuDiff(), before, 'the ladder moves');
  assert.equal(sb.storage.get('kz_diff'), KZ.menuDiff(), 'and is remembered');
  tap(sb, 'ArrowLeft');
  tap(sb, 'Enter');
  assert.equal(L.state.focus, 'go');
  tap(sb, 'Enter');
  assert.equal(G.state, 'shop');
  assert.equal(G.load.ship, 'chasseur');
  assert.equal(G.load.asc, 1);

  // Échap closes; in the card mode LANCER carries no choices and the rows are inert.
  KZ.save.clear();
  G.state = 'title';
  secs(sb, 1);
  tap(sb, 'Enter');
  assert.equal(L.isOpen(), true);
  sb.frames(10);
  tap(sb, 'Escape');
  assert.equal(L.isOpen(), false);
  KZ.setMenuDiff('evolutif');
  L.open();
  sb.frames(10);
  L.state.focus = 'ship';
  tap(sb, 'ArrowRight');
  assert.equal(L.state.ship, 'chasseur', 'the ship row is inert in the card mode');
  KZ.meta.panel.go = { ship: 'x', asc: 9 };
  assert.equal(L.launch(), 'new');
  assert.equal(KZ.meta.panel.go, null);
});

test('when the title throws, the simpler title takes over and still returns actions', async () => {
  const sb = await title({ url: '?menu=1' });
  const { KZ, G } = sb;
  KZ.titleScene.draw = () => {
    throw new Error('broken backdrop');
  };
  sb.frame();
  assert.equal(KZ.titleMenu.broken, true);
  assert.match(KZ.lastError, /broken backdrop/);
  const diff = KZ.menuDiff();
  tap(sb, 'ArrowDown');
  tap(sb, 'Enter');
  assert.notEqual(KZ.menuDiff(), diff, 'DIFFICULTÉ cycles');
  tap(sb, 'ArrowDown');
  tap(sb, 'Enter');
  assert.equal(G.coop, true, 'JOUEURS toggles the local co-op');
  tap(sb, 'ArrowUp');
  tap(sb, 'ArrowUp');
  tap(sb, 'Enter');
  assert.notEqual(G.state, 'title', 'JOUER starts a run');
  assert.equal(G.diffKey, KZ.menuDiff(), 'at the difficulty chosen on the fallback');
});

test("« En ligne » in the launch panel closes it for the online window; the road's badge under the logo", async () => {
  const sb = await title({ url: '?menu=1' });
  const { KZ } = sb;
  KZ.net = onlineSession([]);
  KZ.vps.available = () => true;
  const L = KZ.titleLaunch;
  L.open();
  sb.frames(10);
  assert.deepEqual(plain(L.players()), ['Solo', 'À deux', 'En ligne']);
  L.state.focus = 'players';
  tap(sb, 'ArrowRight');
  tap(sb, 'ArrowRight');
  assert.equal(KZ.onlineUI.isOpen(), true, 'the online window');
  assert.equal(L.isOpen(), false, 'the launch panel closed under it');
  KZ.onlineUI.close();

  // the badge: the road's level and reputation under the contract tag
  KZ.route.grant(KZ.route.cum(3));
  const seen = drawnTexts(sb, () => sb.frames(3));
  assert.ok(seen.includes('NIV. 3'), seen.join(' | '));
  assert.ok(seen.includes(`${KZ.route.cum(3)} REP`));
});
