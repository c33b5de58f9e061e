// The hunter's road: level costs and thresholds, prestige levels, who earns, the worked first
// round, world-jump halving, the survival share, titles and frames that fall back when no
// longer reached, locked relics kept out of the offers, mutators on the score, the
// difficulty and the ship, and the road screen drawn in place of the title.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox, drawnTexts } from '../lib/sandbox.mjs';

async function run({ url = '', seed = 5 } = {}) {
  const sb = await gameSandbox({ url, seed });
  await sb.until(() => sb.G.state === 'title', 50);
  sb.KZ.profile.reset();
  sb.KZ.newGame('normal');
  sb.G.state = 'play';
  return sb;
}

test('costs, thresholds and prestige levels', async () => {
  const { KZ } = await run();
  const RT = KZ.route;
  assert.deepEqual(
    [1, 2, 3, 4, 5, 10, 20, 40].map((n) => RT.cum(n)),
    [45, 155, 290, 450, 635, 1935, 6410, 22860],
  );
  for (const [rep, lvl] of [
    [0, 0],
    [44, 0],
    [45, 1],
    [154, 1],
    [155, 2],
    [22859, 39],
    [22860, 40],
    [23259, 40],
    [23260, 41],
    [22860 + 400 * 7, 47],
  ])
    assert.equal(RT.level(rep), lvl, `${rep} points`);
  assert.equal(RT.entry(41).name, 'Prestige 1 : Chasseur de Légende');
  assert.equal(RT.entry(47).name, 'Prestige 7 : Chasseur de Légende V');
  assert.equal(RT.entry(41).kind, 'prestige');
  const p = RT.progress(90);
  assert.equal(p.lvl, 1);
  assert.equal(p.left, 65);
  assert.equal(p.next.name, 'Mutateur : Essaim');
  assert.equal(RT.LEVELS.length, 40);
});

test("a new player's first round pays 30 + 10 + 50 and reaches level 1; the first boss pays once", async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const RT = KZ.route;
  assert.equal(RT.earnOk(), true);
  G.planetIdx = 0;
  G.round = 0;
  RT.roundCleared();
  assert.equal(KZ.profile.get('rep'), 90);
  assert.equal(RT.level(90), 1);
  assert.equal(RT.toasts.length, 1);
  assert.equal(RT.toasts[0].entry.name, 'Peinture Pourpre');
  // The chapter-1 boss round: 10, 80 and its first defeat 150; the second time no bonus.
  G.round = (KZ.ROUNDS_PER_PLANET || 4) - 1;
  const r0 = KZ.profile.get('rep');
  RT.roundCleared();
  assert.equal(KZ.profile.get('rep') - r0, 10 + 80 + 150);
  const r1 = KZ.profile.get('rep');
  RT.roundCleared();
  assert.equal(KZ.profile.get('rep') - r1, 10 + 80);
  assert.equal(RT.runInfo().rounds, 3);
  assert.ok(RT.runInfo().first.length === 1);
  // The log keeps the last 40 gains.
  for (let i = 0; i < 50; i++) RT.add(1);
  assert.equal(KZ.profile.get('repLog').length, 40);
});

test('who earns: not the autopilot, not a start= run, not a guest; a world jump halves, the death share', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const RT = KZ.route;
  G.bot.active = true;
  assert.equal(RT.earnOk(), false);
  G.bot.active = false;
  G.netGuest = true;
  assert.equal(RT.earnOk(), false);
  G.netGuest = false;
  G.load.direct = true;
  assert.equal(RT.earnOk(), false);
  delete G.load.direct;
  // World jump: every gain halved and rounded; a gain rounding to 0 is not recorded.
  G.jump = { skipped: 2 };
  const r0 = KZ.profile.get('rep') || 0;
  assert.equal(RT.earn('rounds', 'x', 15), 8);
  assert.equal(RT.earn('rounds', 'x', 0.9), 0);
  assert.equal(KZ.profile.get('rep') - r0, 8);
  G.jump = null;
  // A death after 10 cleared rounds: round(50 × 10 / 40) = 13.
  G.runId = 777;
  RT.runInfo().rounds = 10;
  const r1 = KZ.profile.get('rep');
  const rec = RT.finish(false);
  assert.equal(KZ.profile.get('rep') - r1, 13);
  assert.equal(rec.pct, 0.25);
  assert.equal(RT.finish(false).rep1, rec.rep1, 'once per run');
});

test('titles and frames fall back when no longer reached; locked relics stay out of the offers', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const RT = KZ.route;
  KZ.profile.set('routeV', 1);
  RT.grant(RT.cum(20));
  KZ.profile.set('routeTitle', 'fauche');
  KZ.profile.set('routeFrame', 'argent');
  assert.equal(RT.title(), 'Fauche-Prime');
  assert.equal(RT.frame(), 'argent');
  assert.equal(RT.has('paint', 'pourpre'), true);
  assert.equal(RT.has('paint', 'nuit'), false);
  assert.equal(RT.has('nope', 'pourpre'), false);
  RT.reset();
  assert.equal(RT.title(), '');
  assert.equal(RT.frame(), 'rouille');
  // Locked relics: none of the twelve is offered below its level.
  for (let seed = 1; seed <= 40; seed++) {
    G.runId = seed;
    const o = Array.from(KZ.relics.offers('w', 'kessa'));
    assert.ok(!o.some((id) => RT.lockedRelics.includes(id)), `${o}`);
  }
  assert.equal(RT.relicLocked('ruee'), true);
  RT.grant(RT.cum(5));
  assert.equal(RT.relicLocked('ruee'), false);
  KZ.profile.set('relicsAll', true);
  assert.equal(RT.relicLocked('colosse'), false);
  // The one-time migration opens every relic to a veteran.
  KZ.profile.reset();
  KZ.profile.set('bestWorld', 3);
  assert.equal(RT.relicLocked('colosse'), false);
});

test('mutators: score product, difficulty and ship; locked ones are dropped from the pick', async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const RT = KZ.route;
  assert.equal(RT.mutMul(['verre', 'essaim']), 1.6875);
  assert.equal(RT.mutMul(['mecene']), 0.85);
  const d = { dens: 1, hp: 1, cash: 1, bspd: 1, dmg: 1 };
  const ctx = RT.mutApplyDiff(d, ['blindes', 'verre', 'bride', 'mecene']);
  assert.equal(d.hp, 1.35);
  assert.equal(d.cash, 1.25);
  assert.equal(ctx.hpMul, 0.6);
  assert.equal(ctx.spdMul, 0.8);
  const max0 = G.p.maxHp,
    spd0 = G.p.spd;
  G.load.mut = ['verre', 'bride'];
  KZ.applyLoadout();
  assert.equal(G.p.maxHp, Math.round(max0 * 0.6));
  assert.ok(Math.abs(G.p.spd - spd0 * 0.8) < 1e-9);
  // Chosen, then locked by a reset: dropped from the pick.
  KZ.profile.set('routeV', 1);
  RT.grant(RT.cum(11));
  KZ.profile.set('lastMut', ['essaim', 'blindes', 'mecene', 'nope']);
  assert.deepEqual(Array.from(RT.mutPick()), ['essaim', 'blindes']);
  RT.reset();
  RT.grant(RT.cum(2));
  assert.deepEqual(Array.from(RT.mutPick()), ['essaim']);
  const L = { mut: [] };
  G.money = 0;
  KZ.profile.set('rep', RT.cum(37));
  KZ.profile.set('lastMut', ['mecene']);
  RT.applyStart(L);
  assert.equal(G.money, 600);
});

test('the road screen is drawn in place of the title; keys move the selection; Échap closes and notes the level', async () => {
  const sb = await gameSandbox({ seed: 5 });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ } = sb;
  const RT = KZ.route;
  KZ.profile.set('routeV', 1);
  RT.grant(RT.cum(12));
  RT.open();
  assert.equal(RT.screenState().sel, 12);
  sb.frames(5);
  const texts = sb.ctx.texts().join('|');
  assert.ok(texts.includes('Niveau 12'), 'the header');
  sb.key('ArrowRight');
  sb.frame();
  sb.key('ArrowRight', 'keyup');
  assert.equal(RT.screenState().sel, 13);
  sb.key('Escape');
  sb.frame();
  sb.key('Escape', 'keyup');
  sb.frames(2);
  assert.equal(RT.isOpen(), false);
  assert.equal(KZ.profile.get('routeSeen'), 12);
  assert.deepEqual(sb.logs.error, []);
});

test("a new campaign takes the mutators picked, and the run's difficulty carries them", async () => {
  const sb = await run();
  const { KZ, G } = sb;
  const RT = KZ.route;
  RT.grant(RT.cum(11)); // essaim and blindes open
  for (const [picked, dens, hp] of [
    [[], 1, 1],
    [['essaim'], 1.35, 1],
    [['essaim', 'blindes'], 1.35, 1.35],
  ]) {
    KZ.profile.set('lastMut', picked);
    KZ.profile.set('lastShip', 'epave');
    KZ.profile.set('lastAsc', 0);
    KZ.toTitle();
    KZ.startNew();
    const base = KZ.DIFF[G.diffKey];
    assert.deepEqual(Array.from(G.load.mut || []), picked, `${picked}: on the run`);
    assert.ok(Math.abs(G.diff.dens - base.dens * dens) < 1e-9, `${picked}: density ${G.diff.dens}`);
    assert.ok(Math.abs(G.diff.hp - base.hp * hp) < 1e-9, `${picked}: hit points ${G.diff.hp}`);
    assert.equal(KZ.DIFF[G.diffKey].dens, base.dens, 'the table row stays as it was');
  }
  // a side mode never carries them
  KZ.toTitle();
  KZ.modes.start('rush', { kit: 'artilleur' });
  assert.ok(!(G.load.mut && G.load.mut.length), 'no mutators in the rush');
});

test("the title's road door and the launch panel's mutator panel", async () => {
  const sb = await gameSandbox({ seed: 5 });
  await sb.until(() => sb.G.state === 'title', 50);
  const { KZ } = sb;
  const RT = KZ.route;
  KZ.profile.reset();
  RT.grant(RT.cum(11)); // essaim and blindes open
  const door = KZ.titleMenu.entries(false).find((e) => e.id === 'route');
  assert.ok(door, 'the door');
  assert.equal(door.chip, 'Niv. 11');
  door.x.act();
  assert.equal(RT.isOpen(), true);
  RT.close();

  const seen = drawnTexts(sb, () => {
    KZ.titleLaunch.open();
    sb.frames(3);
    assert.equal(KZ.mutators.unlocked(), true);
    KZ.profile.set('lastMut', ['essaim']);
    KZ.mutators.open();
    sb.frames(3);
  });
  assert.ok(seen.includes('Score ×1,25'), 'the panel over the launch panel');
  sb.press('Enter'); // Valider: the panel closes, the launch panel stays
  sb.frames(3);
  assert.equal(KZ.mutators.isOpen(), false);
  assert.equal(KZ.titleLaunch.isOpen(), true, 'the launch panel stays, its LANCER not pressed');
  assert.equal(KZ.G.state, 'title');
  assert.deepEqual(Array.from(KZ.profile.get('lastMut')), ['essaim']);
  assert.equal(KZ.mutators.count(), 1);
  assert.equal(KZ.mutators.factor(), 1.25);

  // the window's own cross closes it too, and the launch panel stays
  KZ.mutators.open();
  sb.frames(40);
  const W = KZ.W,
    w = Math.min(1100, W - 20);
  sb.click((W - w) / 2 + w - 8, 46);
  sb.frames(3);
  assert.equal(KZ.mutators.isOpen(), false, 'the cross closes the panel');
  assert.equal(KZ.titleLaunch.isOpen(), true);
});
