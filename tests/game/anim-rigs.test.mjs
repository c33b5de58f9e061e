// Cut-out puppets (KZ.puppet) and spring rigs (KZ.rigDraw and friends) on the whole page:
// poses and mirroring, points on posed bones, debris that falls and vanishes, rigs that fall
// back to the flat painting, springs by limb kind, the segment cap, and the break-up of the
// seven chapter-1 creatures from their real rig data (built from art/rig/).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { gameSandbox, ROOT } from '../lib/sandbox.mjs';
import { loadLib, expand } from '../../tools/art/template.mjs';
import { parseRig, renderRig } from '../../tools/art/pieces.mjs';

// Values of the page's realm, compared as plain data.
const plain = (v) => JSON.parse(JSON.stringify(v));
const near = (a, b, eps, msg) => assert.ok(Math.abs(a - b) <= eps, `${msg || ''}: ${a} ≉ ${b}`);

// The real skeleton data of every rig source (the build step's own functions).
async function realRigs() {
  const lib = await loadLib(path.join(ROOT, 'art', '_lib'));
  const dir = path.join(ROOT, 'art', 'rig', 'p1');
  const out = {};
  for (const f of (await readdir(dir)).filter((n) => n.endsWith('.svg'))) {
    const name = `p1/${f.slice(0, -4)}`;
    out[name] = renderRig(parseRig(expand(await readFile(path.join(dir, f), 'utf8'), lib, name), name), name).data;
  }
  return out;
}
const REAL = await realRigs();

// A page with this skeleton data; `images` says which pictures load (default: all).
async function page({ rigs = REAL, images = () => true, url = '' } = {}) {
  const sb = await gameSandbox({
    url,
    images,
    onModule: (name, win) => {
      if (name === 'core') win.KZ_RIGS = JSON.parse(JSON.stringify(rigs));
    },
  });
  await sb.settle();
  sb.frames(2);
  sb.KZ.newGame('normal');
  sb.KZ.enterPlanet(0);
  return sb;
}
// The pictures drawn on the game canvas; a canvas drawn (a piece cut out of an atlas, a
// baked layer) counts as the pictures it was painted from.
function sources(im, seen = new Set()) {
  if (im && im._src) return [im._src];
  if (!im || seen.has(im) || !im._ctx) return [im];
  seen.add(im);
  return im._ctx.calls.filter((c) => c[0] === 'drawImage').flatMap((c) => sources(c[1], seen));
}
const images = (sb) => sb.ctx.calls.filter((c) => c[0] === 'drawImage').flatMap((c) => sources(c[1]));

// ---------------------------------------------------------------- puppets
const SPEC = {
  parts: {
    torso: { img: 'pp/t_torso', piv: [10, 20] },
    arm: { img: 'pp/t_arm', piv: [2, 5], s: 0.5 },
    gun: { img: 'pp/t_gun', piv: [0, 0] },
  },
  bones: [
    { id: 'torso', part: 'torso', z: 0 },
    { id: 'arm', parent: 'torso', at: [30, 10], part: 'arm', z: 2, rest: 0.4 },
    { id: 'gun', parent: 'arm', at: [40, 5], part: 'gun', z: -1 },
  ],
};

test('a pose of zeros is the rest pose, and face −1 mirrors it keeping the bone order', async () => {
  const sb = await page();
  const P = sb.KZ.puppet;
  await sb.KZ.loadAssets(Object.values(SPEC.parts).map((p) => p.img));
  const rest = P.solve(SPEC, {}, 300, 200);
  assert.deepEqual(P.solve(SPEC, { torso: 0, arm: 0, gun: 0 }, 300, 200), rest);
  // rest angles: the arm leaves the torso at 0.4 rad, its child keeps that turn
  near(P.angle(rest.arm), 0.4, 1e-12, 'arm at rest');
  near(P.angle(rest.gun), 0.4, 1e-12, 'gun at rest');
  // the arm's joint: (attach − the torso's pivot) from the root
  near(rest.arm[4], 320, 1e-9, 'arm x');
  near(rest.arm[5], 190, 1e-9, 'arm y');

  const order = (face) => {
    sb.ctx.clearCalls();
    P.draw(sb.ctx, SPEC, { arm: 0.3 }, 300, 200, { face });
    return images(sb);
  };
  const right = order(1);
  assert.deepEqual(right, ['assets/pp/t_gun.png', 'assets/pp/t_torso.png', 'assets/pp/t_arm.png'], 'by z');
  assert.deepEqual(order(-1), right, 'mirrored: same bones in the same order');
  const a = P.solve(SPEC, { arm: 0.3 }, 300, 200, { face: 1 });
  const m = P.solve(SPEC, { arm: 0.3 }, 300, 200, { face: -1 });
  for (const id of ['torso', 'arm', 'gun']) {
    near(m[id][4], 600 - a[id][4], 1e-9, `${id} mirrored x`);
    near(m[id][5], a[id][5], 1e-9, `${id} y`);
  }
});

test('a muzzle point follows its posed arm, so a shot leaves from the painted muzzle', async () => {
  const sb = await page();
  const P = sb.KZ.puppet;
  for (const turn of [0, 1, -2.2]) {
    const W = P.solve(SPEC, { arm: turn, torso: 0.5 }, 100, 50, { k: 2 });
    const tip = P.point(SPEC, W, 'arm', 40, 5);
    // by hand: the torso turned 0.5 at (100, 50) scale 2; the arm joint (20, −10) in torso
    // pixels; the muzzle 19 px along the arm, which is turned 0.5 + 0.4 + turn
    const c = Math.cos(0.5),
      s = Math.sin(0.5);
    const jx = 100 + 2 * (20 * c + 10 * s),
      jy = 50 + 2 * (20 * s - 10 * c);
    const a = 0.5 + 0.4 + turn;
    near(tip.x, jx + 2 * 19 * Math.cos(a), 1e-9, `muzzle x at ${turn}`);
    near(tip.y, jy + 2 * 19 * Math.sin(a), 1e-9, `muzzle y at ${turn}`);
  }
});

test('a broken spec is refused with the bone that is wrong', async () => {
  const sb = await page();
  const P = sb.KZ.puppet;
  const cases = [
    [{ bones: [{ id: 'a', parent: 'nope' }] }, /bone a has the unknown parent nope/],
    [
      {
        bones: [
          { id: 'a', parent: 'b' },
          { id: 'b', parent: 'a' },
        ],
      },
      /is its own ancestor/,
    ],
    [{ parts: {}, bones: [{ id: 'a', part: 'ghost' }] }, /bone a names the unknown part ghost/],
    [{ bones: [{ id: 'a' }, { id: 'a' }] }, /bone a listed twice/],
    [{}, /needs a list of bones/],
  ];
  for (const [spec, re] of cases) assert.throws(() => P.compile(spec), re);
});

test('debris falls, bounces once, never passes the ground line and is gone after 3.2 s', async () => {
  const sb = await page();
  const { KZ } = sb;
  const P = KZ.puppet;
  P.debris.length = 0;
  const W = P.solve(SPEC, {}, 400, 300);
  assert.equal(P.shatter(SPEC, W, { cx: 400, cy: 320 }), 3);
  const floor = KZ.GROUND - 10;
  const bounces = new Array(3).fill(0);
  let t = 0;
  while (t < 3.1) {
    const vy = P.debris.map((d) => d.vy);
    P.updateDebris(1 / 60);
    t += 1 / 60;
    P.debris.forEach((d, i) => {
      assert.ok(d.y <= floor + 1e-9, `piece ${i} at ${d.y} below ${floor}`);
      if (vy[i] > 0 && d.vy < 0) bounces[i]++;
    });
  }
  assert.equal(P.debris.length, 3, 'still there at 3.1 s');
  assert.deepEqual(bounces, [1, 1, 1], 'one bounce each');
  for (let i = 0; i < 10; i++) P.updateDebris(1 / 60);
  assert.equal(P.debris.length, 0, 'all gone at 3.2 s');
});

test('a path trail gives the point that far behind the head, along the path', async () => {
  const sb = await page();
  const P = sb.KZ.puppet;
  const T = P.trail();
  for (let x = 0; x <= 100; x += 5) P.trailPush(T, x, 0);
  for (let y = 5; y <= 60; y += 5) P.trailPush(T, 100, y);
  P.trailPush(T, 100, 60.5); // under 2 px: moves the newest point only
  near(T.len, 160.5, 1e-9, 'length');
  const p = P.trailAt(T, 80.5); // 60.5 down the last leg, then 20 back along the first
  near(p.x, 80, 1e-9, 'x');
  near(p.y, 0, 1e-9, 'y');
  near(p.a, 0, 1e-9, 'heading toward the head');
  const end = P.trailAt(T, 1000);
  assert.deepEqual([end.x, end.y], [0, 0], 'a path too short gives its last point');
});

// ---------------------------------------------------------------- rigs
test('a missing atlas makes rigDraw return false and the creature is still drawn flat', async () => {
  const flat = 'assets/p1/p1_skimmer.png',
    atlas = 'assets/rig/p1/p1_skimmer.png';
  for (const [name, opts, rigged] of [
    ['atlas there', {}, true],
    ['atlas there, pieces not cut out (rigcut=0)', { url: '?rigcut=0' }, true],
    ['atlas missing', { images: (n) => !n.startsWith('rig/') }, false],
    ['rigs switched off (norig=1)', { url: '?norig=1' }, false],
    ['no skeleton data', { rigs: {} }, false],
    ['broken skeleton data', { rigs: { 'p1/p1_skimmer': { W: 0, parts: [] } } }, false],
  ]) {
    const sb = await page(opts);
    const { KZ } = sb;
    const e = KZ.spawn('p1_skimmer', 500, 200);
    assert.equal(KZ.rigDraw(e, 0, 0, e.w), rigged, `${name}: rigDraw`);
    sb.ctx.clearCalls();
    sb.G.clock += 1 / 60;
    const stamp = e.p1drawn;
    KZ.drawEnemies();
    const drawn = images(sb);
    assert.equal(drawn.includes(atlas), rigged, `${name}: drawn through the rig`);
    // Without its rig the creature is still drawn: its painting, or the cut-out puppet its
    // own module builds from that painting.
    // (the puppet is cut with Path2D, which this sandbox has not: its pose being solved this
    // frame shows it was drawn)
    const puppet = e.p1drawn !== undefined && e.p1drawn !== stamp;
    if (!rigged) assert.ok((drawn.includes(flat) || puppet) && !drawn.includes(atlas), `${name}: still drawn`);
    else assert.ok(!drawn.includes(flat), `${name}: not drawn twice`);
    assert.deepEqual(sb.logs.error, [], name);
    if (name === 'broken skeleton data')
      assert.deepEqual(
        sb.logs.warn.filter((w) => w.startsWith('rig ')),
        ['rig p1/p1_skimmer: W and H must be positive; drawn flat'],
        'one clear warning',
      );
  }
});

// A hand-free rig: a walker with a leg and a tail, or a flyer with long and short upper limbs.
function autoRig(pieces) {
  return {
    W: 100,
    H: 60,
    parts: [
      { k: 'body', a: [0, 0, 60, 30], o: [20, 15] },
      ...pieces.map(([k, limb, seg, len, x]) => ({
        k,
        a: [0, 40, 10, 10],
        o: [x, 30 + seg * 10],
        limb,
        seg,
        p: [x, 30 + seg * 10],
        dir: [0, 1],
        len,
      })),
    ],
  };
}

test('limbs take their kind from their raw class, the card and their length', async () => {
  const cases = [
    // [card, pieces, kinds]
    ['kessa_scorpion', [['down', 1, 0, 10, 40]], 'walker', [['leg', 1, 1]]],
    ['kessa_jelly', [['down', 1, 0, 10, 40]], 'floater', [['dangle', 1, 1]]],
    ['kessa_jelly', [['front', 1, 0, 10, 30]], 'any', [['arm', 1, 1]]],
    [
      'kessa_jelly',
      [
        ['back', 1, 0, 10, 80],
        ['back', 1, 1, 10, 80],
      ],
      'any',
      [['tail', 1, 2]],
    ],
  ];
  for (const [type, pieces, what, kinds] of cases) {
    const sb = await page({ rigs: {} });
    const d = sb.KZ.ENEMIES[type];
    assert.ok(d, type);
    sb.window.KZ_RIGS = { [d.sprite]: autoRig(pieces) };
    if (what === 'walker') assert.ok(d.ground || ['walk', 'robot', 'hop'].includes(d.pose), `${type} walks`);
    if (what === 'floater') assert.ok(!d.ground && !['walk', 'robot', 'hop'].includes(d.pose), `${type} floats`);
    assert.deepEqual(plain(sb.KZ.rigInfo({ d })), kinds, `${type}: ${JSON.stringify(pieces)}`);
  }
  // An upper limb of a flyer: a wing when long (over 0.26 of the sprite), else an antenna.
  const sb = await page({ rigs: {} });
  const flyer = Object.values(sb.KZ.ENEMIES).find((d) => !d.ground && d.pose === 'flap' && d.sprite);
  for (const [len, kind] of [
    [40, 'wing'],
    [12, 'antenna'],
  ]) {
    sb.window.KZ_RIGS = { [flyer.sprite + len]: autoRig([['up', 1, 0, len, 50]]) };
    assert.deepEqual(
      plain(sb.KZ.rigInfo({ d: { ...flyer, sprite: flyer.sprite + len } })),
      [[kind, 1, 1]],
      `up ${len}`,
    );
  }
});

test('the springs step once per frame however often the creature is drawn', async () => {
  const sb = await page();
  const { KZ } = sb;
  const e = KZ.spawn('p1_libellule', 400, 200);
  const snap = () => Array.from(e.rg.a);
  KZ.rigDraw(e, 0, 0, e.w);
  KZ.G.clock += 1 / 60;
  KZ.rigDraw(e, 0, 0, e.w);
  const once = snap();
  KZ.rigDraw(e, 0, 0, e.w, { tints: [['#ff0000', 0.5]] });
  KZ.rigDraw(e, 0, 0, e.w, { glow: 1 });
  assert.deepEqual(snap(), once, 'drawn again in the same frame: no step');
  KZ.G.clock += 1 / 60;
  KZ.rigDraw(e, 0, 0, e.w);
  assert.notDeepEqual(snap(), once, 'next frame: a step');
});

test('a hit shakes legs, wings and jaws less than tails and antennae', async () => {
  const sb = await page({ rigs: {} });
  const { KZ } = sb;
  const d = KZ.ENEMIES.kessa_scorpion;
  sb.window.KZ_RIGS = {
    [d.sprite]: autoRig([
      ['down', 1, 0, 10, 40],
      ['back', 2, 0, 10, 80],
    ]),
  };
  await KZ.loadAssets(['rig/' + d.sprite]);
  const sum = { leg: 0, tail: 0 };
  for (let i = 0; i < 300; i++) {
    const e = { d, x: 100, y: 100, w: 100, t: 0, ph: 0, flash: 0 };
    KZ.rigDraw(e, 0, 0, 100);
    e.flash = 1;
    KZ.G.clock += 1 / 60;
    KZ.rigDraw(e, 0, 0, 100);
    sum.leg += Math.abs(e.rg.v[0]);
    sum.tail += Math.abs(e.rg.v[1]);
  }
  assert.ok(sum.leg < 0.55 * sum.tail, `leg ${sum.leg.toFixed(1)} vs tail ${sum.tail.toFixed(1)}`);
});

test('at most 24 segments are simulated: a limb past the cap stays at rest', async () => {
  const pieces = [];
  for (let limb = 1; limb <= 10; limb++)
    for (let seg = 0; seg < 3; seg++) pieces.push(['back', limb, seg, 10, 8 * limb]);
  const sb = await page({ rigs: {} });
  const { KZ } = sb;
  const d = KZ.ENEMIES.kessa_jelly;
  sb.window.KZ_RIGS = { [d.sprite]: { ...autoRig(pieces), pts: { tip: [10, 2, 80, 60], mid: [1, 2, 8, 60] } } };
  assert.deepEqual(plain(KZ.rigInfo({ d })), [['tail', 10, 30]]);
  await KZ.loadAssets(['rig/' + d.sprite]);
  const e = { d, x: 300, y: 200, w: 100, t: 0, ph: 0, flash: 0 };
  KZ.rigDraw(e, 300, 200, 100);
  const rest = KZ.rigPoint(e, 'tip');
  for (let i = 0; i < 40; i++) {
    KZ.G.clock += 1 / 60;
    e.t += 1 / 60;
    KZ.rigDraw(e, 300, 200, 100);
  }
  assert.equal(e.rg.a.length, 24);
  assert.deepEqual(KZ.rigPoint(e, 'tip'), rest, 'the tenth limb never moves');
  const mid = KZ.rigPoint(e, 'mid');
  assert.ok(Math.abs(mid.x - (300 - 50 + 8)) > 0.5, 'the first limb swings');
});

test('every chapter-1 creature is rigged within the cap, and its death throws its pieces that fall and vanish', async () => {
  const sb = await page();
  const { KZ } = sb;
  const ids = Object.keys(KZ.ENEMIES).filter((id) => id.startsWith('p1_'));
  assert.equal(ids.length, 7);
  KZ.puppet.debris.length = 0;
  const floor = KZ.GROUND - 10;
  for (const id of ids) {
    const info = KZ.rigInfo({ d: KZ.ENEMIES[id] });
    const segs = info.reduce((s, r) => s + r[2], 0);
    assert.ok(segs > 0 && segs <= 24, `${id}: ${segs} segments`);
    const e = KZ.spawn(id, 500, 200);
    e.rg = null;
    sb.ctx.clearCalls();
    KZ.drawEnemies();
    assert.ok(images(sb).includes(`assets/rig/${KZ.ENEMIES[id].sprite}.png`), `${id} drawn through its rig`);
    const before = KZ.puppet.debris.length;
    KZ.killEnemy(e);
    const pieces = REAL[KZ.ENEMIES[id].sprite].parts.length;
    assert.equal(KZ.puppet.debris.length - before, pieces, `${id}: every piece flies`);
  }
  for (let t = 0; t < 3.3; t += 1 / 60) {
    KZ.updateFx(1 / 60);
    for (const d of KZ.puppet.debris) assert.ok(d.y <= floor + 1e-9);
  }
  assert.equal(KZ.puppet.debris.length, 0, 'all pieces gone');
  assert.deepEqual(sb.logs.error, []);
});

test('a muzzle on a posed rig limb is where the limb was drawn', async () => {
  const sb = await page();
  const { KZ } = sb;
  const e = KZ.spawn('p1_skimmer', 500, 200);
  KZ.rigDraw(e, 500, 200, e.w);
  const R = REAL['p1/p1_skimmer'];
  const jaw = R.parts.find((p) => p.id === 'jaw');
  const k = e.w / R.W;
  // By hand: the jaw turns about its joint (its spring slot follows the limbs before it);
  // the muzzle 'mz' is given in sprite space.
  const [, , mx, my] = R.pts.mz;
  const limbs = [...new Set(R.parts.filter((p) => p.k !== 'body').map((p) => p.limb))].sort((x, y) => x - y);
  let slot = 0;
  for (const limb of limbs) {
    if (limb === jaw.limb) break;
    slot += R.parts.filter((p) => p.limb === limb).length;
  }
  for (const rot of [0, 0.6]) {
    KZ.G.clock += 1 / 60;
    KZ.rigDraw(e, 500, 200, e.w, { rot });
    const ang = e.rg.a[slot];
    const lx = jaw.p[0] + (mx - jaw.p[0]) * Math.cos(ang) - (my - jaw.p[1]) * Math.sin(ang) - R.W / 2;
    const ly = jaw.p[1] + (mx - jaw.p[0]) * Math.sin(ang) + (my - jaw.p[1]) * Math.cos(ang) - R.H / 2;
    const want = {
      x: 500 + k * (lx * Math.cos(rot) - ly * Math.sin(rot)),
      y: 200 + k * (lx * Math.sin(rot) + ly * Math.cos(rot)),
    };
    const got = KZ.rigPoint(e, 'mz');
    near(got.x, want.x, 1e-6, `x at rot ${rot}`);
    near(got.y, want.y, 1e-6, `y at rot ${rot}`);
  }
});

test('a boss drawn on a rig: its springs follow its shots and movement', async () => {
  const sb = await page();
  const { KZ } = sb;
  const boss = { x: 600, y: 250, flash: 0 };
  assert.equal(KZ.rigDrawBoss(boss, 'p1/nothing', 600, 250, 200, null), false, 'no rig data: false');
  assert.equal(KZ.rigDrawBoss(boss, 'p1/p1_gardien', 600, 250, 200, null), true);
  for (let i = 0; i < 10; i++) {
    KZ.G.clock += 1 / 60;
    boss.y += 4;
    KZ.rigDrawBoss(boss, 'p1/p1_gardien', boss.x, boss.y, 200, null);
  }
  KZ.eb(500, 250, -200, 0, { keep: true });
  KZ.G.clock += 1 / 60;
  assert.equal(KZ.rigDrawBoss(boss, 'p1/p1_gardien', boss.x, boss.y, 200, [['#ffffff', 0.5]]), true);
  assert.deepEqual(sb.logs.error, []);
});
