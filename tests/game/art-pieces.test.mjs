// The cut-out pieces step (tools/steps/rig-art.mjs, tools/art/pieces.mjs): rig sources read
// with clear errors, the real rigs within their limits, and boss part atlases packed with
// their table for the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { ROOT, moduleSource } from '../lib/sandbox.mjs';
import { fillBuildValues } from '../../tools/page.mjs';
import { loadLib, expand } from '../../tools/art/template.mjs';
import { parseRig, renderRig, pack } from '../../tools/art/pieces.mjs';
import { build, rigsScript } from '../../tools/steps/rig-art.mjs';

const lib = await loadLib(path.join(ROOT, 'art', '_lib'));
const rig = (body, root = 'viewBox="0 0 100 60" data-size="50"') =>
  `<svg xmlns="http://www.w3.org/2000/svg" ${root}>${body}</svg>`;
const BODY = '<g data-piece="body" data-k="body"><rect x="10" y="10" width="60" height="30" fill="#c55"/></g>';
const LIMB = (attrs) =>
  `<g data-piece="leg" data-k="leg" data-limb="1" data-joint="40 40" data-tip="40 55" ${attrs}><rect x="36" y="38" width="8" height="18" fill="#733"/></g>`;

test('a rig source with a fault is refused with what and where', () => {
  const cases = [
    [rig(LIMB('')), /no body piece/],
    [rig(BODY + LIMB('').replace('data-k="leg"', 'data-k="flipper"')), /piece leg: kind "flipper" is not one of/],
    [rig(BODY + LIMB('data-seg="1"')), /limb 1 misses its segment 0/],
    [rig(BODY + LIMB('').replace('data-joint="40 40"', 'data-joint="40"')), /piece leg: data-joint must be 2 numbers/],
    [rig(BODY + LIMB('data-prm="amp=big"')), /data-prm "amp=big"/],
    [rig(BODY + '<g data-glow="wing"/>'), /a glow over the unknown piece wing/],
    [rig(BODY + '<g data-point="mz" data-on="gun" data-at="1 2"/>'), /point mz on the unknown piece gun/],
    [rig(BODY + BODY), /piece body is defined twice/],
    [rig(BODY + '<rect width="3" height="3"/>'), /a top-level element that is no piece/],
    [rig(BODY, 'viewBox="0 0 100 60"'), /the root needs data-size/],
    [rig(BODY + LIMB('').replace('data-tip="40 55"', 'data-tip="40 40"')), /tip on its joint/],
  ];
  for (const [svg, re] of cases) assert.throws(() => renderRig(parseRig(svg, 'art/rig/t.svg'), 'art/rig/t.svg'), re);
});

test('a rig renders to sprite space: the creature 2 × its size wide, pieces where they were drawn', () => {
  const r = renderRig(parseRig(rig(BODY + LIMB('data-front="1" data-prm="amp=0.3"')), 't'), 't');
  assert.equal(r.data.W, 100, 'twice data-size');
  const [body, leg] = r.data.parts;
  // the body rectangle starts at the creature's left edge; one drawing unit is 100/60 px
  assert.deepEqual(body.o.map(Math.round), [0, 0]);
  assert.equal(leg.n, 1);
  assert.deepEqual(leg.dir, [0, 1]);
  assert.ok(Math.abs(leg.p[0] - (40 - 10) * (100 / 60)) < 1.5, `joint x ${leg.p[0]}`);
  assert.deepEqual([leg.front, leg.prm], [true, { amp: 0.3 }]);
  for (const p of r.data.parts) assert.ok(p.a[2] > 0 && p.a[3] > 0, p.id);
  assert.equal(r.glow, null, 'no glow layer drawn: no glow atlas');
});

test('the shelf packer never overlaps two boxes', () => {
  const boxes = Array.from({ length: 40 }, (_, i) => [5 + ((i * 37) % 60), 4 + ((i * 53) % 45)]);
  const { W, H, at } = pack(boxes);
  for (let i = 0; i < boxes.length; i++) {
    const [x, y] = at[i],
      [w, h] = boxes[i];
    assert.ok(x >= 0 && y >= 0 && x + w <= W && y + h <= H, `box ${i} inside`);
    for (let j = 0; j < i; j++) {
      const [x2, y2] = at[j],
        [w2, h2] = boxes[j];
      assert.ok(x + w <= x2 || x2 + w2 <= x || y + h <= y2 || y2 + h2 <= y, `boxes ${i} and ${j} apart`);
    }
  }
});

test('the chapter-1 rigs: every creature, its pieces, at most 24 segments and 3 per limb', async () => {
  const dir = path.join(ROOT, 'art', 'rig', 'p1');
  const files = (await readdir(dir)).filter((n) => n.endsWith('.svg')).sort();
  assert.deepEqual(
    files.map((f) => f.slice(0, -4)),
    ['p1_gardien', 'p1_libellule', 'p1_mine', 'p1_plongeur', 'p1_porteur', 'p1_scorpion', 'p1_skimmer'],
  );
  // the puppets of the three creatures whose piece counts are fixed
  const counts = { p1_skimmer: 11, p1_gardien: 14, p1_libellule: 20 };
  for (const f of files) {
    const name = `art/rig/p1/${f}`;
    const parsed = parseRig(expand(await readFile(path.join(dir, f), 'utf8'), lib, name), name);
    if (counts[f.slice(0, -4)]) assert.equal(parsed.pieces.length, counts[f.slice(0, -4)], `${f} pieces`);
    const segs = parsed.pieces.filter((p) => p.k !== 'body').length;
    assert.ok(segs <= 24, `${f}: ${segs} segments`);
    assert.ok(parsed.glows.size > 0, `${f}: an emissive layer`);
    assert.ok(
      parsed.points.some((p) => p.name === 'mz'),
      `${f}: a muzzle point`,
    );
  }
});

test('boss part atlases: packed with their table for the page, bad names refused', async () => {
  const root = await mkdtemp(path.join(os.tmpdir(), 'corvexa-pieces-'));
  try {
    await cp(path.join(ROOT, 'art', '_lib'), path.join(root, 'art', '_lib'), { recursive: true });
    await cp(path.join(ROOT, 'tools', 'art'), path.join(root, 'tools', 'art'), { recursive: true });
    const part = (w, c) =>
      `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${w} 20" data-size="${w}"><rect width="${w}" height="20" fill="${c}"/></svg>`;
    await mkdir(path.join(root, 'art', 'pp', 'testboss'), { recursive: true });
    await writeFile(path.join(root, 'art', 'pp', 'testboss', 'head.svg'), part(30, '#c33'));
    await writeFile(path.join(root, 'art', 'pp', 'testboss', 'arm_l.svg'), part(50, '#3c3'));
    const ctx = { root, gameDir: path.join(root, 'game'), cacheDir: path.join(root, 'cache') };
    await build(ctx);
    const table = ctx.pageValues['pp-atlas'];
    assert.deepEqual(Object.keys(table), ['pp/testboss']);
    assert.equal(table['pp/testboss'].img, 'pp/testboss');
    const parts = table['pp/testboss'].parts;
    assert.deepEqual(Object.keys(parts).sort(), ['testboss_arm_l', 'testboss_head']);
    assert.deepEqual([parts.testboss_head[2], parts.testboss_arm_l[2]], [60, 100], 'each part at twice its size');
    const png = await readFile(path.join(root, 'game', 'assets', 'pp', 'testboss.png'));
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    // no rig sources: an empty table, still a valid script
    const ctxWin = { window: {} };
    vm.runInNewContext(await readFile(path.join(root, 'game', 'assets', 'rig', 'rigs'), 'utf8'), ctxWin);
    assert.deepEqual(Object.keys(ctxWin.window.KZ_RIGS), []);

    await mkdir(path.join(root, 'art', 'pp', 'Bad-Name'), { recursive: true });
    await writeFile(path.join(root, 'art', 'pp', 'Bad-Name', 'x.svg'), part(10, '#333'));
    await assert.rejects(build(ctx), /art\/pp\/Bad-Name: a boss folder is named in lower-case letters only/);
  } finally {
    await rm(root, { recursive: true, force: true });
  }
});

test('the skeleton data script cannot end the page script it is inlined in', () => {
  const text = rigsScript({ 'p1/x': { W: 1, H: 1, parts: [{ id: '</script><b>', k: 'body' }] } });
  assert.ok(!/<\/script/i.test(text));
  const win = {};
  vm.runInNewContext(text, { window: win });
  assert.equal(win.KZ_RIGS['p1/x'].parts[0].id, '</script><b>');
});

test('the page carries the part atlas table the build made, and preloads every part', () => {
  const table = {
    'pp/testboss': { img: 'pp/testboss', parts: { testboss_head: [2, 2, 60, 40], testboss_arm: [64, 2, 30, 20] } },
  };
  const text = fillBuildValues(moduleSource('ppatlas'), { 'pp-atlas': table });
  const win = { KZ: { PP_SPRITES: ['pp/other_x'] } };
  win.window = win;
  vm.runInNewContext(text, win);
  assert.deepEqual(JSON.parse(JSON.stringify(win.KZ.PP_ATLAS)), table);
  assert.deepEqual([...win.KZ.PP_SPRITES].sort(), ['pp/other_x', 'pp/testboss_arm', 'pp/testboss_head']);
  // without the build value the table is empty and nothing is preloaded
  const bare = { KZ: {} };
  bare.window = bare;
  vm.runInNewContext(moduleSource('ppatlas'), bare);
  assert.deepEqual(Object.keys(bare.KZ.PP_ATLAS), []);
  assert.equal(bare.KZ.PP_SPRITES.length, 0);
});
