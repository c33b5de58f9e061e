// online/online, part 3 — a designed round's warnings for the guest. The guest simulates
// no round, so its page had no G.rd and drew none of what warns of a round's dangers. The
// host's world snapshot carries them under "rz" while a scripted round has any (lists
// that are empty stay off the wire); the guest keeps a drawing-only round record (no
// beats, no director: KZ.rounds.update never runs on a guest) so that the rounds' own
// drawing shows them as on the host:
//   k, sp, tl: the round's count, speed and time factors (the previews read them);
//   h: hazards, [network id, hazard id, its fields] (its cosmetic streaks and blobs are
//      drawn from the guest's own start of the same hazard);
//   m: ground ambush marks, [x, t, max];
//   w: wind-ups of emitters and stage patterns, [pattern id, mouth x, mouth y, wind, max,
//      the pattern's own fields (its aim, columns, rows, spots, gap…), its count factor k];
//   y: laser rays, [x, y, angle, length]; f: fused bombs and drifting mines, [x, y, r,
//      fuse or −1, 1 if a mine, age].
// Between two snapshots every clock runs on: hazards warn and wind-ups glow on time.
//
// Publishes on KZ.net: roundsRecord() (host), onRounds(record), roundsStep(dt) (guest).
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const net = KZ.net;
  const R = KZ.rounds;
  const fn = (f) => typeof f === 'function';
  const num = (v) => (Number.isFinite(v) ? v : 0);
  const r1 = (v) => Math.round(v * 10) / 10;
  const r2 = (v) => Math.round(v * 100) / 100;
  const r3 = (v) => Math.round(v * 1000) / 1000; // an angle, true to a pixel along a ray
  // counts are round(n × k): k keeps enough decimals that no count flips on the guest
  const r4 = (v) => Math.round(num(v) * 1e4) / 1e4;
  const rows = (v) => (Array.isArray(v) ? v.filter(Array.isArray) : []);
  const has = (table, id) => typeof id === 'string' && !!table && Object.prototype.hasOwnProperty.call(table, id);

  // Plain data only, numbers cut to 3 decimals, at most 4 levels deep: what a hazard or a
  // wind-up holds beyond its links (its definition, the round, its creature) and its
  // cosmetics. A Set travels as {$s: [...]}.
  const SKIP = new Set(['def', 'rd', 'e', 'id', 'nid', 'done', 'streaks', 'blobs', 'hit']);
  function pack(v, depth) {
    if (typeof v === 'number') return Number.isFinite(v) ? r3(v) : 0;
    if (typeof v === 'string' || typeof v === 'boolean' || v === null) return v;
    if (depth > 3 || !v || typeof v !== 'object') return undefined;
    if (v instanceof Set) return { $s: [...v].map((x) => pack(x, depth + 1)) };
    if (Array.isArray(v)) return v.slice(0, 64).map((x) => ((x = pack(x, depth + 1)) === undefined ? null : x));
    const proto = Object.getPrototypeOf(v);
    if (proto !== Object.prototype && proto !== null) return undefined;
    const out = {};
    for (const k of Object.keys(v)) {
      if (SKIP.has(k) || fn(v[k])) continue;
      const x = pack(v[k], depth + 1);
      if (x !== undefined) out[k] = x;
    }
    return out;
  }
  function unpack(v) {
    if (Array.isArray(v)) return v.map(unpack);
    if (!v || typeof v !== 'object') return v;
    if (Array.isArray(v.$s)) return new Set(v.$s.map(unpack));
    const out = {};
    for (const k of Object.keys(v)) if (k !== '__proto__' && !SKIP.has(k)) out[k] = unpack(v[k]);
    return out;
  }
  const fields = (v) => {
    const o = unpack(v);
    return o && typeof o === 'object' && !Array.isArray(o) ? o : {};
  };

  // ------------------------------------------------------------ host side
  let hid = 0;
  net.roundsRecord = function () {
    const rd = G.rd;
    if (!rd || rd.finished) return 0;
    const wind = [];
    for (const e of rd.owned)
      if (!e.dead && e.rs) for (const em of e.rs.em) if (em.wind > 0 && em.ctx) wind.push([em.id, em]);
    for (const st of rd.stages) if (st.wind > 0 && st.ctx) wind.push([st.id, st]);
    const out = {
      k: r4(rd.k),
      sp: r2(num(rd.sp)),
      tl: r2(num(rd.tl)),
      h: rd.hazards.slice(0, 8).map((h) => [h.nid || (h.nid = ++hid), String(h.id), pack(h, 0)]),
      m: rd.marks.slice(0, 16).map((m) => [Math.round(m.x), r2(m.t), r2(m.max)]),
      w: wind.slice(0, 12).map(([id, w]) => {
        const [mx, my] = w.ctx.mouth();
        return [String(id), Math.round(mx), Math.round(my), r2(w.wind), r2(w.max), pack(w.ctx, 0), r4(w.ctx.k)];
      }),
      y: rd.runs
        .filter((r) => r.beam)
        .slice(0, 8)
        .map(({ beam: b }) => [Math.round(b.x), Math.round(b.y), r2(b.a), Math.round(b.len)]),
      f: rd.bullets
        .filter((b) => !b.dead && (b.mine || (b.fuse !== undefined && b.vx === 0 && b.vy === 0)))
        .slice(0, 24)
        .map((b) => [
          Math.round(b.x),
          Math.round(b.y),
          Math.round(b.r || 7),
          b.fuse === undefined ? -1 : r2(b.fuse),
          b.mine ? 1 : 0,
          r1(b.age || 0),
        ]),
    };
    // only what is there travels; a round with nothing to warn of sends nothing
    let any = false;
    for (const key of ['h', 'm', 'w', 'y', 'f'])
      if (out[key].length) any = true;
      else delete out[key];
    return any ? out : 0;
  };

  // ------------------------------------------------------------ guest side
  // The drawing-only round: the same lists the rounds' drawing reads, nothing it could run.
  function guestRound() {
    if (!G.rd || !G.rd.netGuest)
      G.rd = {
        netGuest: true,
        def: null,
        finished: false,
        k: 1,
        sp: 1,
        tl: 1,
        hazards: [],
        marks: [],
        runs: [],
        bullets: [],
        owned: [],
        stages: [],
        timers: [],
        queue: [],
      };
    return G.rd;
  }
  const byNid = new Map();
  net.onRounds = function (rz) {
    if (!G.netGuest) return;
    if (!rz || typeof rz !== 'object') {
      G.rd = null;
      byNid.clear();
      return;
    }
    const rd = guestRound();
    rd.k = num(rz.k) || 1;
    rd.sp = num(rz.sp) || 1;
    rd.tl = num(rz.tl) || 1;
    // Hazards by network id: a new one starts here too (its cosmetics), then takes the
    // host's fields; one the host no longer sends is gone.
    const seen = new Set();
    rd.hazards = [];
    for (const [nid, id, v] of rows(rz.h)) {
      const def = has(R.hazards, id) ? R.hazards[id] : null;
      // a hazard this page does not have, or one without its fields, is not drawn at all
      if (!def || !v || typeof v !== 'object' || Array.isArray(v)) continue;
      seen.add(nid);
      let h = byNid.get(nid);
      if (!h) {
        h = Object.assign({}, def.defaults || {}, fields(v), { id, def, t: 0, done: false });
        try {
          if (fn(def.start)) def.start(h, rd);
        } catch (e) {
          /* drawing only: the host's fields below are what counts */
        }
        byNid.set(nid, h);
      }
      Object.assign(h, fields(v), { id, def, done: false });
      rd.hazards.push(h);
    }
    for (const nid of [...byNid.keys()]) if (!seen.has(nid)) byNid.delete(nid);
    rd.marks = rows(rz.m).map(([x, t, max]) => ({ x: num(x), t: num(t), max: num(max) || 1 }));
    rd.stages = [];
    for (const [id, mx, my, wind, max, v, k] of rows(rz.w)) {
      const pat = has(R.patterns, id) ? R.patterns[id] : null;
      if (!pat) continue;
      const o = fields(v);
      const ctx = R.makeCtx(rd, null, fields(o.o), num(mx), num(my));
      Object.assign(ctx, o, { rd, e: null, o: ctx.o, sx: num(mx), sy: num(my), k: num(k) || ctx.k });
      ctx.mouth = () => [ctx.sx, ctx.sy];
      rd.stages.push({ pat, ctx, wind: num(wind), max: num(max) || 1 });
    }
    rd.runs = rows(rz.y).map(([x, y, a, len]) => ({ beam: { x: num(x), y: num(y), a: num(a), len: num(len) } }));
    rd.bullets = rows(rz.f).map(([x, y, r, fuse, mine, age]) => {
      const b = { x: num(x), y: num(y), r: num(r) || 7, vx: 0, vy: 0, age: num(age), dead: false };
      if (fuse >= 0) b.fuse = num(fuse);
      if (mine === 1) b.mine = true;
      return b;
    });
  };

  net.roundsStep = function (dt) {
    const rd = G.rd;
    if (!rd || !rd.netGuest || !(dt > 0)) return;
    for (const h of rd.hazards) h.t = num(h.t) + dt;
    for (const m of rd.marks) m.t += dt;
    for (const st of rd.stages) {
      st.wind -= dt;
      st.ctx.u = 1 - Math.max(0, st.wind) / st.max;
    }
    rd.stages = rd.stages.filter((st) => st.wind > 0);
    for (const b of rd.bullets) b.age += dt;
  };
})();
