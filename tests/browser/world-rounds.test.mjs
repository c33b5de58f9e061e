// The real page through the launcher: a designed round of Kessa played to its end in god
// mode (the autopilot plays all three in chapter-one.test.mjs), and pictures of the bullet
// patterns and hazards at 960 and 1260 wide (build/screenshots/rounds-*.png).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openGame, startLauncher, frames } from '../lib/browser.mjs';

let launcher;
test.before(async () => {
  launcher = await startLauncher();
});
test.after(async () => {
  if (launcher) await launcher.stop();
});

test('a designed round (kessa, round 2) plays to its end in god mode', { timeout: 240000 }, async () => {
  // nobody at the controls: the hunter's experience stays off, or its first level-up would
  // hold the round on the talent choice
  const game = await openGame({ launcher, params: { start: '0,1', god: 1, speed: 16, xp: 0 } });
  try {
    await game.waitState('play', 30000);
    const name = await game.evaluate(() => window.KZ.G.rd && window.KZ.G.rd.def.name);
    assert.equal(name, "LES GARDIENS DE L'EAU");
    await game.page.waitForFunction(() => window.__kz.rounds.length >= 1, null, { timeout: 200000, polling: 250 });
    const st = await game.evaluate(() => JSON.parse(JSON.stringify(window.KZ.rounds.history)));
    assert.equal(st.length, 1);
    assert.equal(st[0].id, 'kessa:2');
    assert.equal(st[0].done, true, 'every beat fired');
    assert.ok(st[0].spawned >= 20, `spawned ${st[0].spawned}`);
    assert.ok(
      Object.keys(st[0].types).every((t) => t.startsWith('p1_')),
      JSON.stringify(st[0].types),
    );
    assert.equal(await game.evaluate(() => window.KZ.lastError || null), null);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

// Sets up one picture: a scripted round held still, with the given hazards and stage
// patterns started and the clock advanced `t` seconds.
async function scene(game, spec) {
  await game.evaluate((sp) => {
    const KZ = window.KZ,
      G = KZ.G,
      R = KZ.rounds;
    KZ.labManual = true;
    G.enemies.length = 0;
    G.eb.length = 0;
    KZ.ui.banners.length = 0;
    if (KZ.ui.hudState) KZ.ui.hudState.remindT = 0;
    const rd = G.rd;
    rd.intro = true;
    rd.banners.length = 0;
    rd.hazards.length = rd.stages.length = rd.runs.length = rd.timers.length = 0;
    // the script itself stays quiet, on a gate that never opens
    rd.def = Object.assign({}, rd.def, { beats: rd.def.beats.concat([{ after: () => false, timeout: 1e9 }]) });
    rd.next = rd.def.beats.length - 1;
    rd.queue.length = 0;
    rd.endT = rd.graceT = 0;
    G.p.x = sp.ship[0];
    G.p.y = sp.ship[1];
    for (const b of sp.beats) {
      if (b.hazard) R.fireHazard(rd, b);
      else R.fireBeat(rd, b);
    }
  }, spec);
  await game.step(Math.round(spec.t * 60));
}

const SCENES = [
  {
    name: 'warn',
    ship: [300, 300],
    t: 0.5,
    beats: [
      { fire: 'rain', n: 4, step: 95 },
      { hazard: 'boulders', n: 2 },
      { fire: 'ring8', x: 760, y: 250 },
      { fire: 'laserSweep', x: 880, y: 420 },
    ],
  },
  {
    name: 'fire',
    ship: [260, 200],
    t: 1.35,
    beats: [
      { hazard: 'geysers', n: 3 },
      { fire: 'fan5', x: 820, y: 180 },
      { fire: 'laserSweep', x: 900, y: 120, tele: 0.5 },
      { fire: 'comb', x: 900, y: 300 },
    ],
  },
  {
    name: 'hazards',
    ship: [240, 260],
    t: 2.6,
    beats: [{ hazard: 'lavaRise', h: 110 }, { hazard: 'mines' }, { hazard: 'lightning' }, { hazard: 'sandWind' }],
  },
  {
    name: 'lanes',
    ship: [240, 260],
    t: 1.5,
    beats: [{ hazard: 'laserLanes' }, { fire: 'delayedBombs', x: 880, y: 300 }, { hazard: 'meteors' }],
  },
];

test('pictures of the patterns and hazards at 960 and 1260 wide', { timeout: 180000 }, async () => {
  for (const width of [960, 1260]) {
    const game = await openGame({ launcher, width, params: { rounds: 'kessa:2', god: 1 } });
    try {
      await game.waitState('play', 30000);
      await frames(game.page, 5);
      for (const sc of SCENES) {
        await scene(game, sc);
        await game.screenshot(`rounds-${sc.name}-${width}`);
        const n = await game.evaluate(() => window.KZ.G.rd.hazards.length + window.KZ.G.rd.stages.length);
        assert.ok(n > 0, `${sc.name}: something is on screen`);
      }
      assert.equal(await game.evaluate(() => window.KZ.lastError || null), null);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  }
});
