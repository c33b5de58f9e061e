// Cut-out pieces: the puppet pictures of the creatures (art/rig/<sprite>.svg) and the part
// pictures of the bosses (art/pp/<boss>/<part>.svg), packed into atlases.
//
// A rig source is one drawing of the creature at rest, facing left, whose top-level groups
// are its pieces:
//   <g data-piece="jaw" data-k="jaw" data-limb="2" data-seg="0" data-joint="40 60"
//      data-tip="12 66" data-front="1" data-prm="amp=0.2 speed=1.4 open=0.4"
//      data-parent="1 0"> … </g>           a limb segment (joint and tip in drawing units)
//   <g data-piece="body" data-k="body"> … </g>   the body (any number of body pieces)
//   <g data-glow="jaw"> … </g>             the emissive painting over piece "jaw" (optional)
//   <g data-point="mz" data-on="jaw" data-at="8 64"/>   a named point riding on a piece
// The root carries data-size (the creature's width in game units; the atlas is drawn at
// twice that) and data-rig="manual" for a hand rig (kinds by name) or "auto" (raw classes).
import { Resvg } from '@resvg/resvg-js';

const attrsOf = (s) => Object.fromEntries([...s.matchAll(/([a-zA-Z-]+)="([^"]*)"/g)].map((m) => [m[1], m[2]]));
const nums = (s, n, what) => {
  const v = String(s || '')
    .trim()
    .split(/[\s,]+/)
    .map(Number);
  if (v.length !== n || v.some((x) => !Number.isFinite(x))) throw new Error(`${what} must be ${n} numbers`);
  return v;
};

// The top-level elements of the root <svg>, nested ones kept inside their parent.
function topLevel(body) {
  const out = [];
  let depth = 0,
    start = -1;
  for (const m of body.matchAll(/<(\/?)([a-zA-Z]+)\b[^>]*?(\/?)>/g)) {
    if (m[1]) {
      if (--depth === 0) out.push(body.slice(start, m.index + m[0].length));
    } else if (m[3]) {
      if (depth === 0) out.push(m[0]);
    } else if (depth++ === 0) start = m.index;
  }
  return out;
}

const KINDS = ['leg', 'dangle', 'tail', 'antenna', 'wing', 'arm', 'head', 'jaw', 'swing', 'turret'];
const RAW = ['down', 'front', 'back', 'up'];

/** An expanded rig source → { root, size, manual, viewBox, defs, pieces, glows, points }. */
export function parseRig(svg, name) {
  const rm = /<svg\b[^>]*>/.exec(svg);
  if (!rm) throw new Error(`${name}: no <svg> root`);
  const ra = attrsOf(rm[0]);
  const size = Number(ra['data-size']);
  if (!(size > 0)) throw new Error(`${name}: the root needs data-size`);
  const viewBox = nums(ra.viewBox, 4, `${name}: viewBox`);
  const manual = ra['data-rig'] !== 'auto';
  const body = svg
    .slice(rm.index + rm[0].length)
    .replace(/<\/svg>\s*$/, '')
    .replace(/<!--[\s\S]*?-->/g, '');
  const defs = [],
    pieces = [],
    glows = new Map(),
    points = [];
  const seen = new Set();
  for (const el of topLevel(body)) {
    const a = attrsOf((/^<[a-zA-Z]+\b[^>]*>/.exec(el) || [''])[0]);
    if (/^<defs\b/.test(el)) defs.push(el);
    else if (a['data-piece']) {
      const id = a['data-piece'];
      const at = `${name}: piece ${id}`;
      if (seen.has(id)) throw new Error(`${at} is defined twice`);
      seen.add(id);
      const k = a['data-k'] || '';
      const p = { id, k, el };
      if (k !== 'body') {
        if (!(manual ? KINDS : RAW).includes(k))
          throw new Error(`${at}: kind "${k}" is not one of body, ${(manual ? KINDS : RAW).join(', ')}`);
        p.limb = nums(a['data-limb'], 1, `${at}: data-limb`)[0];
        p.seg = nums(a['data-seg'] || '0', 1, `${at}: data-seg`)[0];
        p.joint = nums(a['data-joint'], 2, `${at}: data-joint`);
        p.tip = nums(a['data-tip'], 2, `${at}: data-tip`);
        if (a['data-front'] === '1') p.front = true;
        if (a['data-parent']) p.parent = nums(a['data-parent'], 2, `${at}: data-parent`);
        if (a['data-prm']) {
          p.prm = {};
          for (const kv of a['data-prm'].trim().split(/\s+/)) {
            const [key, val] = kv.split('=');
            if (!['amp', 'speed', 'open'].includes(key) || !Number.isFinite(Number(val)))
              throw new Error(`${at}: data-prm "${kv}" (amp, speed or open = a number)`);
            p.prm[key] = Number(val);
          }
        }
      }
      pieces.push(p);
    } else if (a['data-glow']) glows.set(a['data-glow'], (glows.get(a['data-glow']) || '') + el);
    else if (a['data-point']) {
      points.push({ name: a['data-point'], on: a['data-on'] || 'body', at: nums(a['data-at'], 2, `${name}: point`) });
    } else if (el.trim()) throw new Error(`${name}: a top-level element that is no piece: ${el.slice(0, 60)}`);
  }
  if (!pieces.some((p) => p.k === 'body')) throw new Error(`${name}: no body piece`);
  for (const g of glows.keys()) if (!seen.has(g)) throw new Error(`${name}: a glow over the unknown piece ${g}`);
  for (const p of points)
    if (p.on !== 'body' && !seen.has(p.on)) throw new Error(`${name}: point ${p.name} on the unknown piece ${p.on}`);
  // segments of one limb: 0, 1, … without gaps, one kind
  const limbs = new Map();
  for (const p of pieces.filter((x) => x.k !== 'body')) {
    if (!limbs.has(p.limb)) limbs.set(p.limb, []);
    limbs.get(p.limb).push(p);
  }
  for (const [limb, segs] of limbs) {
    segs.sort((a, b) => a.seg - b.seg);
    if (segs.length > 3) throw new Error(`${name}: limb ${limb} has ${segs.length} segments (at most 3)`);
    segs.forEach((p, i) => {
      if (p.seg !== i) throw new Error(`${name}: limb ${limb} misses its segment ${i}`);
    });
  }
  return { root: rm[0], size, manual, viewBox, defs: defs.join(''), pieces, glows, points, limbs };
}

function draw(svg, width) {
  return new Resvg(svg, {
    fitTo: { mode: 'width', value: Math.max(1, Math.round(width)) },
    shapeRendering: 2,
  }).render();
}
function alphaBox({ pixels, width, height }) {
  let x0 = width,
    y0 = height,
    x1 = -1,
    y1 = -1;
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++)
      if (pixels[(y * width + x) * 4 + 3] > 6) {
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
      }
  return x1 < 0 ? null : [x0, y0, x1 + 1, y1 + 1];
}
const svgOf = (vb, w, h, inner) =>
  `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="${vb.join(' ')}" width="${w}" height="${h}">${inner}</svg>`;

/** Shelf packing of [w, h] boxes (2 px apart) → { W, H, at: [[x, y], …] } in the boxes' order. */
export function pack(boxes, pad = 2) {
  const area = boxes.reduce((s, [w, h]) => s + (w + pad) * (h + pad), 0);
  const widest = Math.max(...boxes.map(([w]) => w + pad * 2));
  const W = Math.max(widest, Math.ceil(Math.sqrt(area) * 1.25));
  const order = boxes.map((b, i) => i).sort((a, b) => boxes[b][1] - boxes[a][1] || a - b);
  const at = new Array(boxes.length);
  let x = pad,
    y = pad,
    row = 0;
  for (const i of order) {
    const [w, h] = boxes[i];
    if (x + w + pad > W) {
      x = pad;
      y += row + pad;
      row = 0;
    }
    at[i] = [x, y];
    x += w + pad;
    row = Math.max(row, h);
  }
  return { W, H: y + row + pad, at };
}

/**
 * Renders a parsed rig: { data (the KZ_RIGS entry), atlas (PNG), glow (PNG or null) }.
 * Sprite space is the atlas's pixels: the pieces at rest fill W = 2 × size wide.
 */
export function renderRig(rig, name) {
  const M = 16; // pixels of room around each render
  const vb = rig.viewBox;
  // 1. Where the whole creature shows, in drawing units.
  const m0 = 0.15 * Math.max(vb[2], vb[3]);
  const big = [vb[0] - m0, vb[1] - m0, vb[2] + 2 * m0, vb[3] + 2 * m0];
  const s1 = (4 * rig.size) / vb[2];
  const all = draw(svgOf(big, big[2] * s1, big[3] * s1, rig.defs + rig.pieces.map((p) => p.el).join('')), big[2] * s1);
  const box = alphaBox(all);
  if (!box) throw new Error(`${name}: nothing to draw`);
  const k1 = big[2] / all.width;
  const cx = big[0] + box[0] * k1,
    cy = big[1] + box[1] * k1,
    cw = (box[2] - box[0]) * k1,
    ch = (box[3] - box[1]) * k1;
  const S = (2 * rig.size) / cw; // pixels per drawing unit
  const W = Math.round(cw * S),
    H = Math.round(ch * S);
  // 2. Each piece alone over the creature's box (with room), trimmed to what shows.
  const rw = W + 2 * M,
    rh = H + 2 * M;
  const rvb = [cx - M / S, cy - M / S, rw / S, rh / S];
  const cut = rig.pieces.map((p) => {
    const img = draw(svgOf(rvb, rw, rh, rig.defs + p.el), rw);
    const b = alphaBox(img);
    if (!b) throw new Error(`${name}: piece ${p.id} draws nothing`);
    return { p, b, w: b[2] - b[0], h: b[3] - b[1] };
  });
  const lay = pack(cut.map((c) => [c.w, c.h]));
  // 3. The atlas: each piece moved from its render to its rectangle, clipped to it.
  const place = (c, i, inner) =>
    `<clipPath id="rigclip${i}"><rect x="${lay.at[i][0]}" y="${lay.at[i][1]}" width="${c.w}" height="${c.h}"/></clipPath>` +
    `<g clip-path="url(#rigclip${i})"><g transform="translate(${lay.at[i][0] - c.b[0]} ${lay.at[i][1] - c.b[1]}) scale(${S}) translate(${-rvb[0]} ${-rvb[1]})">${inner}</g></g>`;
  const atlasSvg = (pick) =>
    svgOf([0, 0, lay.W, lay.H], lay.W, lay.H, rig.defs + cut.map((c, i) => place(c, i, pick(c.p))).join(''));
  const atlas = draw(
    atlasSvg((p) => p.el),
    lay.W,
  ).asPng();
  const glow = rig.glows.size
    ? draw(
        atlasSvg((p) => rig.glows.get(p.id) || ''),
        lay.W,
      ).asPng()
    : null;
  // 4. The rig data.
  const sp = ([x, y]) => [round((x - cx) * S), round((y - cy) * S)];
  const parts = cut.map((c, i) => {
    const p = c.p;
    const part = { id: p.id, k: p.k, a: [lay.at[i][0], lay.at[i][1], c.w, c.h], o: [c.b[0] - M, c.b[1] - M] };
    if (p.k !== 'body') {
      const j = sp(p.joint),
        t = sp(p.tip);
      const len = Math.hypot(t[0] - j[0], t[1] - j[1]);
      if (!(len > 0)) throw new Error(`${name}: piece ${p.id} has its tip on its joint`);
      Object.assign(part, {
        limb: p.limb,
        seg: p.seg,
        n: rig.limbs.get(p.limb).length,
        p: j,
        dir: [round((t[0] - j[0]) / len, 1e4), round((t[1] - j[1]) / len, 1e4)],
        len: round(len),
      });
      if (p.front) part.front = true;
      if (p.prm) part.prm = p.prm;
      if (p.parent) part.parent = p.parent;
    }
    return part;
  });
  const byId = new Map(rig.pieces.map((p) => [p.id, p]));
  const pts = {};
  for (const q of rig.points) {
    const on = q.on === 'body' ? null : byId.get(q.on);
    pts[q.name] = [on && on.k !== 'body' ? on.limb : -1, on && on.k !== 'body' ? on.seg : 0, ...sp(q.at)];
  }
  const data = { W, H, manual: rig.manual, parts };
  if (rig.points.length) data.pts = pts;
  return { data, atlas, glow };
}
const round = (v, k = 100) => Math.round(v * k) / k;

/** Packs rendered part pictures [{ part, data (PNG), width, height }] into one atlas. */
export function packParts(pics) {
  const lay = pack(pics.map((p) => [p.width, p.height]));
  const inner = pics
    .map(
      (p, i) =>
        `<image x="${lay.at[i][0]}" y="${lay.at[i][1]}" width="${p.width}" height="${p.height}" href="data:image/png;base64,${Buffer.from(p.data).toString('base64')}"/>`,
    )
    .join('');
  const png = draw(svgOf([0, 0, lay.W, lay.H], lay.W, lay.H, inner), lay.W).asPng();
  const parts = {};
  pics.forEach((p, i) => (parts[p.part] = [lay.at[i][0], lay.at[i][1], p.width, p.height]));
  return { png, parts };
}
