// rounds, part 1 of 5: the scripted-round engine. The first three rounds of a world play a
// designed script instead of random waves: a director of timed and gated beats (banners,
// spawns in formations, hazards, stage patterns, code), a spawn queue held under a cap, the
// per-creature extras a script adds (falling, converging, bullet-pattern emitters), the end
// of the round (end wait, straggler grace, safety net) and its statistics.
//
// Publishes: KZ.rounds: CAP, register, defOf, list, validate, pressure, start, update, finish,
// fireBeat, fireHazard, spawnNow, showBanner, alive, busy, hurt, countScale, yOf, stats,
// history, patterns / hazards / forms (the extension tables, filled by parts 2 and 3),
// later(rd, t, fn) (a one-shot timer), run(rd, rec) (a running pattern). G.rd, the live round.
// Wraps: KZ.hurtPlayer (parse: the round's hit counters), KZ.tools.start (ready: the
// ?rounds=<world>:<n> start).
//
// How a round flows. start() builds G.rd and mutes the wave director's random spawner;
// update() then runs every step from the director: clocks, intro banner, the beats that are
// ready (several may fire in one step), the spawn queue, marks, timers, runs, emitters,
// stage patterns and hazards, and last the end. A beat's gate ("after") must hold for its
// whole delay (a failing frame restarts the delay) unless its time-out has passed since the
// previous beat. No step can hang the round: the end wait (4 s), the straggler grace (12 s),
// the gate time-out (25 s) and the safety net (2.2 × target + 40 s) all finish it.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const { clamp, rand } = KZ;
  const fn = (f) => typeof f === 'function';
  const R = (KZ.rounds = KZ.rounds || {});
  R.CAP = 135;
  R.patterns = R.patterns || {};
  R.hazards = R.hazards || {};
  R.forms = R.forms || {};
  R.history = R.history || [];
  R.stats = R.stats || null;
  const defs = new Map();
  const sfx = KZ.playSound;

  // ---------------------------------------------------------------- data
  const GATES = ['allDead', 'clear', 'hazardsDone'];
  // Beat keys that steer the engine; every other key of a hazard or stage beat is an option.
  const CONTROL = new Set([
    'at',
    'in',
    'after',
    'wait',
    'delay',
    'timeout',
    'say',
    'sub',
    'sayCol',
    'sayDur',
    'hazard',
    'fire',
    'fn',
    'tele',
    'repeat',
    'every',
  ]);
  R.CONTROL = CONTROL;
  const planetOf = (id) => (KZ.PLANETS || []).find((p) => p && p.id === id) || null;
  const keyOf = (w, i) => w + ':' + i;

  R.pressure = (w, r) => Math.round((0.1 + 0.85 * clamp((3 * w + r) / 23, 0, 1)) * 1000) / 1000;

  const gateOk = (g) => fn(g) || GATES.includes(g) || (typeof g === 'string' && /^aliveBelow:\d+$/.test(g));
  const shotIds = (s) => (Array.isArray(s) ? s : s ? [s] : []).map((x) => (typeof x === 'string' ? x : x && x.id));

  // Fills a definition's defaults and turns `wait` into `in` / `after`; returns a new record.
  function normalise(def) {
    const d = Object.assign({ name: '', sub: '', mood: '#ffe14a', target: 42, cap: 10 }, def);
    d.beats = (Array.isArray(def.beats) ? def.beats : []).map((b0) => {
      const b = Object.assign({}, b0);
      if (b.wait !== undefined) {
        if (typeof b.wait === 'number' && b.in === undefined) b.in = b.wait;
        else if (typeof b.wait !== 'number' && b.after === undefined) b.after = b.wait;
        delete b.wait;
      }
      return b;
    });
    return d;
  }

  // The list of problems of a definition (empty when sound).
  R.validate = function (worldId, def) {
    const out = [];
    if (!planetOf(worldId)) out.push('unknown planet ' + worldId);
    const types = new Set();
    def.beats.forEach((b, i) => {
      const at = 'beat ' + (i + 1) + ': ';
      if (i > 0 && b.at === undefined && b.in === undefined && b.after === undefined && b.delay === undefined)
        out.push(at + 'no trigger (at / in / after)');
      if (b.after !== undefined && !gateOk(b.after)) out.push(at + 'unknown gate ' + b.after);
      if (b.mon !== undefined)
        for (const m of Array.isArray(b.mon) ? b.mon : [b.mon]) {
          if (KZ.ENEMIES && KZ.ENEMIES[m]) types.add(m);
          else out.push(at + 'unknown monster ' + m);
        }
      for (const p of shotIds(b.shots)) if (!R.patterns[p]) out.push(at + 'unknown pattern ' + p);
      if (b.fire !== undefined && !R.patterns[b.fire]) out.push(at + 'unknown pattern ' + b.fire);
      if (b.hazard !== undefined && !R.hazards[b.hazard]) out.push(at + 'unknown hazard ' + b.hazard);
      if (b.form !== undefined && !R.forms[b.form]) out.push(at + 'unknown form ' + b.form);
    });
    if (types.size < 3) out.push('only ' + types.size + ' monster types (aim for 4-6)');
    return out;
  };

  // Registers a round; returns the problems found (a definition with problems is still
  // registered), or null when it was refused.
  R.register = function (worldId, index, def) {
    if (![0, 1, 2].includes(index)) {
      console.error('KZ.rounds.register: round index must be 0..2');
      return null;
    }
    if (!def || typeof def !== 'object') {
      console.error('KZ.rounds.register: a definition object is needed');
      return null;
    }
    const d = normalise(def);
    const problems = R.validate(worldId, d);
    if (problems.length) console.warn('[rounds] ' + keyOf(worldId, index), problems);
    defs.set(keyOf(worldId, index), d);
    return problems;
  };
  R.defOf = function (world, index) {
    const id = typeof world === 'number' ? KZ.PLANETS[world] && KZ.PLANETS[world].id : world;
    return defs.get(keyOf(id, index)) || null;
  };
  // One row per registered round (monsters: the count at the current difficulty), also shown
  // as a console table.
  R.list = function () {
    const rows = [];
    for (const [id, d] of defs) {
      const types = new Set(),
        haz = new Set(),
        pats = new Set();
      let mons = 0,
        declared = 0;
      for (const b of d.beats) {
        if (b.mon !== undefined) {
          for (const m of Array.isArray(b.mon) ? b.mon : [b.mon]) types.add(m);
          declared += b.n || 1;
          mons += b.fixed ? b.n || 1 : clamp(Math.round((b.n || 1) * R.countScale()), 1, 99);
        }
        if (b.hazard) haz.add(b.hazard);
        if (b.fire) pats.add(b.fire);
        for (const p of shotIds(b.shots)) pats.add(p);
      }
      rows.push({
        id,
        name: d.name,
        types: types.size,
        monsters: mons,
        declared,
        target: d.target,
        cap: d.cap,
        beats: d.beats.length,
        hazards: [...haz].join(' '),
        patterns: [...pats].join(' '),
      });
    }
    if (console.table) console.table(rows);
    return rows;
  };

  // ---------------------------------------------------------------- factors
  const diffOf = () => G.diff || KZ.DIFF.normal;
  const density = () => diffOf().dens * KZ.pressure().dens;
  R.density = density;
  R.countScale = () => clamp(1 + 0.55 * (density() / 1.12 - 1), 0.6, 1.5);
  const shotFactor = () => {
    const s = diffOf().shots;
    return clamp((typeof s === 'number' ? s : 0.8) / 0.8, 0.5, 1.15);
  };
  const rpp = () => KZ.ROUNDS_PER_PLANET || 5;
  const param = (k) => (KZ.params && KZ.params.has(k) ? KZ.params.get(k) : null);

  // Does this round play a script? Only a world's first three wave rounds, in solo play,
  // outside the game modes (?rounds=0 keeps the wave director, for tools and tests). The
  // autopilot plays the same rounds as a player.
  function scriptedHere(W) {
    if (!G.planet || param('rounds') === '0') return false;
    if (W.boss || W.mini || W.secret || W.sage || W.immense || W.giant) return false;
    if (!(G.round >= 0 && G.round <= 2 && G.round < rpp() - 1)) return false;
    if (!R.defOf(G.planet.id, G.round)) return false;
    if (G.mode && G.mode !== 'campaign') return false;
    if (KZ.net && KZ.net.role && KZ.net.role !== 'off') return false;
    return true;
  }
  R.scriptedHere = scriptedHere;

  function timedChallenge() {
    try {
      const st = KZ.routes && fn(KZ.routes.state) ? KZ.routes.state() : null;
      const cur = st && st.cur;
      return !!(cur && cur.type === 'challenge' && cur.ch === 'chrono');
    } catch (e) {
      return false;
    }
  }

  // ---------------------------------------------------------------- start
  R.start = function (W) {
    G.rd = null;
    if (!W || !scriptedHere(W)) return false;
    const w = G.planetIdx || 0,
      r = G.round;
    const def = R.defOf(G.planet.id, r);
    const p = R.pressure(w, r);
    G.rd = {
      def,
      w,
      r,
      world: G.planet.id,
      p,
      k: (0.85 + 0.45 * p) * shotFactor(),
      sp: 0.92 + 0.22 * p,
      tl: clamp(1.12 - 0.3 * p, 0.85, 1.12),
      t: 0,
      real: 0,
      next: 0,
      lastT: 0,
      gateT: null,
      tmul: timedChallenge() ? 1.4 : 1,
      queue: [],
      marks: [],
      hazards: [],
      runs: [],
      timers: [],
      stages: [],
      owned: [],
      bullets: [],
      banners: [],
      cap: def.cap,
      done: false,
      finished: false,
      endT: 0,
      graceT: 0,
      intro: false,
      bannerFree: 0,
      hitCd: 0,
      warnT: -9,
    };
    W.scripted = true;
    for (const k of ['next', 'xt', 'amb', 'ambT']) W[k] = 1e9;
    if (KZ.roundEvents && fn(KZ.roundEvents.cancel)) KZ.roundEvents.cancel();
    R.stats = {
      id: keyOf(G.planet.id, r + 1),
      name: def.name,
      target: def.target,
      spawned: 0,
      peak: 0,
      bullets: 0,
      hazards: 0,
      hits: 0,
      hazardHits: 0,
      potential: 0,
      duration: 0,
      hull0: G.p ? Math.round(G.p.hp) : 0,
      hull1: 0,
      done: false,
      types: {},
    };
    return true;
  };

  // ---------------------------------------------------------------- counts and gates
  const counted = (e) => !e.dead && !e.boss && !(e.d && e.d.chest);
  function liveCount() {
    let n = 0;
    for (const e of G.enemies) if (counted(e)) n++;
    return n;
  }
  R.alive = (rd) => liveCount() + (rd ? rd.queue.length : 0);
  R.busy = (rd) => rd.hazards.length + rd.runs.length + rd.timers.length + rd.stages.length > 0;
  function gate(rd, g) {
    if (fn(g)) return !!g(rd, R.alive(rd));
    if (g === 'allDead') return R.alive(rd) === 0;
    if (g === 'clear') return R.alive(rd) === 0 && !R.busy(rd);
    if (g === 'hazardsDone') return !R.busy(rd);
    const m = /^aliveBelow:(\d+)$/.exec(g);
    if (m) return R.alive(rd) < Number(m[1]);
    return true;
  }

  // Is the beat ready at the round's time? Keeps the gate's hold time on the live round.
  function ready(rd, b) {
    const since = rd.t - rd.lastT;
    if (b.at !== undefined && rd.t < b.at) return false;
    if (b.in !== undefined && since < b.in) return false;
    if (b.after !== undefined) {
      if (since >= (b.timeout !== undefined ? b.timeout : 25)) return true;
      if (!gate(rd, b.after)) {
        rd.gateT = null;
        return false;
      }
      if (rd.gateT === null) rd.gateT = rd.t;
      return rd.t - rd.gateT >= (b.delay || 0);
    }
    if (b.delay !== undefined && since < b.delay) return false;
    return true;
  }

  // ---------------------------------------------------------------- banners
  // Banners never overlap: each starts at the end of the one before (minus 0.15 s), and
  // one shown by another module pushes the round's own banners back the same way.
  function foreignEnd(rd) {
    let end = -Infinity;
    const list = KZ.ui && Array.isArray(KZ.ui.banners) ? KZ.ui.banners : [];
    for (const b of list) if (!b.rd && b.t < b.dur) end = Math.max(end, rd.real + (b.dur - b.t) - 0.15);
    return end;
  }
  function show(rd, q) {
    if (!KZ.ui || !fn(KZ.ui.banner)) return;
    const b = KZ.ui.banner(q.s, q.col, q.dur, q.sub);
    if (b && typeof b === 'object') b.rd = true;
  }
  R.showBanner = function (rd, s, col, dur, sub) {
    const q = { s, col: col || rd.def.mood, dur: dur || 2.1, sub, at: 0 };
    q.at = Math.max(rd.real, rd.bannerFree, foreignEnd(rd));
    rd.bannerFree = q.at + q.dur - 0.15;
    if (q.at <= rd.real) show(rd, q);
    else rd.banners.push(q);
    return q;
  };
  function bannerTick(rd) {
    while (rd.banners.length && rd.banners[0].at <= rd.real) {
      const q = rd.banners[0];
      const f = foreignEnd(rd);
      if (f > rd.real) {
        // another module's banner arrived meanwhile: everything waiting moves back
        const shift = f - q.at;
        for (const o of rd.banners) o.at += shift;
        rd.bannerFree += shift;
        return;
      }
      rd.banners.shift();
      show(rd, q);
    }
  }

  // ---------------------------------------------------------------- spawning
  const FLOOR = () => KZ.GROUND || KZ.H - 34;
  const keepY = (y) => clamp(y, 70, FLOOR() - 95);
  const Y_WORD = { top: 105, mid: 250, low: 385 };
  R.yOf = function (v) {
    if (typeof v === 'number') return keepY(v);
    if (Array.isArray(v) && v.length === 2) return keepY(rand(v[0], v[1]));
    if (v === 'ship') {
      const s = KZ.nearestShip(KZ.W * 0.5, 270);
      return keepY(s ? s.y : 270);
    }
    if (Y_WORD[v] !== undefined) return Y_WORD[v];
    return rand(115, 400);
  };
  const typesOf = (b) => (Array.isArray(b.mon) ? b.mon : [b.mon]).filter((m) => KZ.ENEMIES && KZ.ENEMIES[m]);
  const isGround = (id) => !!(KZ.ENEMIES[id] && KZ.ENEMIES[id].ground);

  function formOf(b, types) {
    let f = b.form;
    if (!f || !R.forms[f]) f = types.length && isGround(types[0]) ? 'ambushGround' : 'scatter';
    if (f === 'ambushGround' && !types.every(isGround)) f = 'scatter';
    return R.forms[f] ? f : 'scatter';
  }

  function spawnBeat(rd, b) {
    const types = typesOf(b);
    if (!types.length) return;
    let n = b.n || 1;
    if (!b.fixed) n = Math.round(n * R.countScale());
    n = clamp(n, 1, 99);
    const form = formOf(b, types);
    const list = R.forms[form](n, b, rd) || [];
    list.forEach((ent, i) => {
      rd.queue.push({ t: ent.dly || 0, type: types[i % types.length], ent, beat: b, idx: i, marked: false });
    });
  }

  // Spawns one creature of a beat now; returns it (or null for an unknown type).
  R.spawnNow = function (rd, type, x, y, beat, ent) {
    beat = beat || {};
    ent = ent || {};
    const o = { idx: ent.idx || 0, hpMul: beat.hpMul || 1, scale: beat.scale || 1 };
    if (beat.speed) o.vx = -beat.speed;
    const e = KZ.spawn(type, x, y, o);
    if (!e) return null;
    if (ent.tx !== undefined) e.tx = ent.tx;
    if (ent.ph !== undefined) e.ph = ent.ph;
    const shots = (Array.isArray(beat.shots) ? beat.shots : beat.shots ? [beat.shots] : [])
      .map((s) => (typeof s === 'string' ? { id: s } : s))
      .filter((s) => s && R.patterns[s.id]);
    const rs = {
      fall: ent.fall || 0,
      to: ent.to !== undefined ? ent.to : y,
      conv: ent.conv !== undefined ? ent.conv : beat.conv || 0,
      replace: shots.length > 0 && beat.mode !== 'add',
      em: shots.map((s, j) => ({
        id: s.id,
        o: s,
        t: (s.first !== undefined ? s.first : rand(1.3, 2.7)) + 0.7 * j,
        wind: 0,
        max: 0,
        ctx: null,
      })),
    };
    if (rs.fall || rs.conv || rs.em.length) {
      e.rs = rs;
      if (rd) rd.owned.push(e);
    }
    if (ent.ground) {
      for (let i = 0; i < 8; i++)
        KZ.pushFx('smoke', x + rand(-24, 24), FLOOR() - rand(0, 10), rand(-60, 60), rand(-160, -40), rand(0.4, 0.8), 9);
      if (G.shake < 3) G.shake = 3;
      sfx('boom', 0.1);
    }
    const st = R.stats;
    if (st && rd) {
      st.spawned++;
      st.types[type] = (st.types[type] || 0) + 1;
    }
    return e;
  };

  function queueTick(rd, dt) {
    const q = rd.queue;
    let room = rd.cap - liveCount();
    for (let i = 0; i < q.length; i++) {
      const s = q[i];
      if (s.t > 0) s.t -= dt;
      if (s.t > 0) continue;
      if (s.ent.ground && !s.marked) {
        // the ground warns first: cracks, dust and a "!" for the warning time
        s.marked = true;
        const tele = s.ent.tele !== undefined ? s.ent.tele : 0.95;
        rd.marks.push({ x: s.ent.x, t: 0, max: tele });
        s.t = tele;
        sfx('warn', 0.25);
        continue;
      }
      if (room <= 0) break; // at the cap: the due entry keeps its turn, nothing behind it jumps
      const x = s.ent.x !== undefined ? s.ent.x : KZ.W + 60 + (s.ent.dx || 0);
      const y = s.ent.y !== undefined ? s.ent.y : R.yOf(s.ent.yw);
      R.spawnNow(rd, s.type, x, y, s.beat, Object.assign({ idx: s.idx }, s.ent));
      s.dead = true;
      room--;
    }
    KZ.compact(q, (s) => !s.dead);
  }

  // ---------------------------------------------------------------- beats
  function hazardOpts(beat) {
    const o = {};
    for (const k in beat) if (!CONTROL.has(k)) o[k] = beat[k];
    return o;
  }
  R.fireHazard = function (rd, beat) {
    const def = R.hazards[beat.hazard];
    if (!def) return null;
    const h = Object.assign({}, def.defaults || {}, hazardOpts(beat));
    h.id = beat.hazard;
    h.def = def;
    h.tele = clamp((beat.tele !== undefined ? beat.tele : def.tele !== undefined ? def.tele : 1) * rd.tl, 0.8, 1.25);
    h.t = 0;
    h.done = false;
    if (fn(def.start)) def.start(h, rd);
    rd.hazards.push(h);
    if (R.stats) R.stats.hazards++;
    sfx('warn', 0.3);
    return h;
  };
  function fireStage(rd, beat) {
    const pat = R.patterns[beat.fire];
    if (!pat) return null;
    const o = hazardOpts(beat);
    const st = {
      pat,
      id: beat.fire,
      o,
      x: beat.x !== undefined ? beat.x : KZ.W - 40,
      y: beat.y !== undefined ? beat.y : 120,
      left: beat.repeat || 1,
      every: beat.every !== undefined ? beat.every : pat.period || 4,
      tele: beat.tele,
      wind: 0,
      max: 0,
      wait: 0,
      ctx: null,
    };
    rd.stages.push(st);
    startStageWind(rd, st);
    return st;
  }
  R.fireBeat = function (rd, b) {
    if (b.say) R.showBanner(rd, b.say, b.sayCol, b.sayDur, b.sub);
    if (b.mon !== undefined) spawnBeat(rd, b);
    else if (b.hazard !== undefined) R.fireHazard(rd, b);
    else if (b.fire !== undefined) fireStage(rd, b);
    else if (fn(b.fn))
      try {
        b.fn(rd);
      } catch (err) {
        console.error('[rounds] fn', err);
      }
  };

  // ---------------------------------------------------------------- patterns: context and emitters
  R.makeCtx = function (rd, e, o, x, y) {
    const ctx = {
      rd,
      e: e || null,
      o: o || {},
      sx: x,
      sy: y,
      k: o && o.k !== undefined ? o.k : rd.k,
      sp: o && o.sp !== undefined ? o.sp : rd.sp,
      tl: o && o.tl !== undefined ? o.tl : rd.tl,
      col: (o && o.col) || (G.planet && G.planet.bullet) || '#ff6b4a',
      aim: Math.PI,
      u: 0,
    };
    ctx.mouth = () => (ctx.e ? [ctx.e.x - 0.3 * ctx.e.w, ctx.e.y] : [ctx.sx, ctx.sy]);
    ctx.count = (n) => Math.max(1, Math.round(n * ctx.k));
    ctx.aimNow = () => {
      const [mx, my] = ctx.mouth();
      const s = KZ.nearestShip(mx, my);
      return s ? Math.atan2(s.y - my, s.x - mx) : Math.PI;
    };
    ctx.aim = ctx.aimNow();
    return ctx;
  };
  function windStart(rd, pat, ctx, tele, base) {
    const w = Math.max(0.45, (tele !== undefined ? tele : pat.windup !== undefined ? pat.windup : base) * ctx.tl);
    if (fn(pat.begin)) pat.begin(ctx);
    if (rd.real - rd.warnT >= 0.3) {
      rd.warnT = rd.real;
      sfx('warn', 0.3);
    }
    return w;
  }
  function fireNow(pat, ctx) {
    try {
      pat.fire(ctx);
    } catch (err) {
      console.error('[rounds] pattern', err);
    }
  }
  const onField = (e) => e.x > 40 && e.x < KZ.W - 30 && !e.buried && !e.ghost;
  function creatureTick(rd, e, dt) {
    const rs = e.rs;
    if (rs.fall && e.by < rs.to) {
      const d = Math.min(rs.fall * dt, rs.to - e.by);
      e.by += d;
      e.y += d;
    }
    if (rs.conv && !(e.d && e.d.ground)) {
      const s = KZ.nearestShip(e.x, e.y);
      if (s && !s.dead) {
        const d = clamp(s.y - e.by, -rs.conv * dt, rs.conv * dt);
        e.by += d;
        e.y += d;
      }
    }
    if (rs.replace) e.fireT = 99;
    for (const em of rs.em) {
      const pat = R.patterns[em.id];
      if (!pat) continue;
      if (!onField(e)) {
        em.wind = 0;
        em.ctx = null;
        continue;
      }
      if (em.wind > 0) {
        em.wind -= dt;
        em.ctx.u = 1 - Math.max(0, em.wind) / em.max;
        if (em.wind <= 0) {
          fireNow(pat, em.ctx);
          em.ctx = null;
          em.t = ((em.o.every !== undefined ? em.o.every : pat.period || 4) * rand(0.9, 1.15)) / Math.sqrt(density());
        }
        continue;
      }
      em.t -= dt;
      if (em.t > 0) continue;
      em.ctx = R.makeCtx(rd, e, em.o);
      em.max = em.wind = windStart(rd, pat, em.ctx, em.o.tele, 0.7);
    }
  }
  function startStageWind(rd, st) {
    st.ctx = R.makeCtx(rd, null, st.o, st.x, st.y);
    st.max = st.wind = windStart(rd, st.pat, st.ctx, st.tele, 0.8);
  }
  function stageTick(rd, st, dt) {
    if (st.wind > 0) {
      st.wind -= dt;
      st.ctx.u = 1 - Math.max(0, st.wind) / st.max;
      if (st.wind > 0) return;
      fireNow(st.pat, st.ctx);
      st.ctx = null;
      st.left--;
      st.wait = st.every;
      return;
    }
    if (st.left <= 0) {
      st.dead = true;
      return;
    }
    st.wait -= dt;
    if (st.wait <= 0) startStageWind(rd, st);
  }
  // The live wind-ups (creature emitters and stage patterns): { pat, ctx } each.
  R.windups = function (rd) {
    const out = [];
    if (!rd) return out;
    for (const e of rd.owned)
      if (!e.dead && e.rs)
        for (const em of e.rs.em) if (em.wind > 0 && em.ctx) out.push({ pat: R.patterns[em.id], ctx: em.ctx });
    for (const st of rd.stages) if (st.wind > 0 && st.ctx) out.push({ pat: st.pat, ctx: st.ctx });
    return out;
  };

  // One-shot timers and running patterns, for the patterns and hazards.
  R.later = (rd, t, f) => {
    rd.timers.push({ t, f });
  };
  R.run = (rd, rec) => {
    rec.t = 0;
    rd.runs.push(rec);
    return rec;
  };

  // ---------------------------------------------------------------- hits
  let hazardHit = false;
  // A hazard's hit on a ship: through KZ.hurtPlayer with the hazard's source word.
  R.hurt = function (h, ship, dmg, src) {
    if (!ship || ship.dead) return false;
    hazardHit = true;
    try {
      return KZ.hurtPlayer(dmg, src || (h && h.def && h.def.src) || 'hazard', ship);
    } finally {
      hazardHit = false;
    }
  };
  KZ.wrap(
    'hurtPlayer',
    'rounds',
    (prev) =>
      function (dmg, src, ship) {
        const rd = G.rd,
          s = ship || G.p;
        if (rd && !rd.finished && R.stats && s && !s.dead && !(s.inv > 0) && rd.hitCd <= 0) {
          rd.hitCd = 0.4;
          R.stats.hits++;
          if (hazardHit) R.stats.hazardHits++;
          R.stats.potential += (Number(dmg) || 0) * diffOf().dmg * KZ.pressure().dmg;
        }
        return prev.apply(this, arguments);
      },
  );

  // ---------------------------------------------------------------- every step
  R.update = function (dt) {
    const rd = G.rd;
    if (!rd || rd.finished) return;
    rd.real += dt;
    rd.t += dt * rd.tmul;
    rd.hitCd -= dt;
    if (!rd.intro && rd.real >= 1) {
      rd.intro = true;
      const q = R.showBanner(rd, rd.def.name, rd.def.mood, 2.5, rd.def.sub);
      rd.bannerFree = Math.max(rd.bannerFree, q.at + 2.3);
    }
    bannerTick(rd);
    const beats = rd.def.beats;
    while (rd.next < beats.length && ready(rd, beats[rd.next])) {
      const b = beats[rd.next++];
      rd.lastT = rd.t;
      rd.gateT = null;
      R.fireBeat(rd, b);
    }
    if (rd.next >= beats.length) rd.done = true;
    queueTick(rd, dt);
    tickRest(rd, dt);
    if (R.stats) R.stats.peak = Math.max(R.stats.peak, liveCount());
    endTick(rd, dt);
  };

  function tickRest(rd, dt) {
    for (const m of rd.marks) m.t += dt;
    KZ.compact(rd.marks, (m) => m.t < m.max);
    for (const tm of rd.timers) {
      tm.t -= dt;
      if (tm.t > 0) continue;
      tm.dead = true;
      try {
        tm.f(rd);
      } catch (err) {
        console.error(err);
      }
    }
    KZ.compact(rd.timers, (tm) => !tm.dead);
    for (const r of rd.runs) {
      if (r.e && r.e.dead) {
        r.dead = true;
        continue;
      }
      r.t += dt;
      try {
        if (fn(r.step)) r.step(r, dt, rd);
      } catch (err) {
        console.error('[rounds] run', err);
        r.dead = true;
      }
      if (r.dur !== undefined && r.t >= r.dur) r.dead = true;
    }
    KZ.compact(rd.runs, (r) => !r.dead);
    KZ.compact(rd.owned, (e) => !e.dead);
    for (const e of rd.owned) creatureTick(rd, e, dt);
    for (const st of rd.stages) stageTick(rd, st, dt);
    KZ.compact(rd.stages, (st) => !st.dead);
    for (const h of rd.hazards) {
      h.t += dt;
      try {
        if (fn(h.def.tick)) h.def.tick(h, dt, rd);
      } catch (err) {
        console.error('[rounds] hazard', err);
        h.done = true;
      }
    }
    KZ.compact(rd.hazards, (h) => !h.done);
    const bl = rd.bullets;
    for (const b of bl) {
      if (b.dead) continue;
      b.age += dt;
      if (fn(b.move)) b.move(b, dt);
    }
    KZ.compact(bl, (b) => !b.dead);
  }

  function endTick(rd, dt) {
    if (KZ.shipDown && KZ.shipDown()) return; // the death countdown owns the end
    if (rd.t > 2.2 * rd.def.target + 40) return R.finish(rd);
    if (!rd.done || rd.queue.length) return;
    if (liveCount() === 0) {
      rd.endT += dt;
      if (!R.busy(rd) || rd.endT >= 4) R.finish(rd);
    } else {
      rd.graceT += dt;
      if (rd.graceT >= 12) R.finish(rd);
    }
  }

  R.finish = function (rd) {
    rd = rd || G.rd;
    if (!rd || rd.finished) return;
    rd.finished = true;
    rd.hazards.length = rd.runs.length = rd.timers.length = rd.stages.length = rd.marks.length = 0;
    rd.banners.length = 0;
    const st = R.stats;
    if (st) {
      st.duration = Math.round(rd.t * 10) / 10;
      st.hull1 = G.p ? Math.round(G.p.hp) : 0;
      st.done = rd.done;
      R.history.push(st);
      if (R.history.length > 60) R.history.splice(0, R.history.length - 60);
    }
    if (G.rd === rd) G.rd = null;
    const W = G.wave;
    if (W && !W.over) {
      W.over = true;
      if (fn(KZ.roundComplete)) KZ.roundComplete();
    }
  };

  // ---------------------------------------------------------------- ?rounds=<world>:<n>
  // Starts a new game straight in a scripted round (with diff, money and god as for start=).
  function urlRound() {
    const v = param('rounds');
    const m = v && /^([a-z0-9_]+):([1-3])$/.exec(v);
    if (!m) return false;
    const idx = (KZ.PLANETS || []).findIndex((p) => p && p.id === m[1]);
    if (idx < 0) {
      console.error('?rounds: unknown planet', m[1]);
      return true;
    }
    KZ.newGame(param('diff') || 'normal');
    if (idx) KZ.enterPlanet(idx);
    G.round = Number(m[2]) - 1;
    if (param('money') !== null) G.money = Number(param('money')) || 0;
    G.godmode = param('god') === '1';
    G.state = 'shop';
    if (!(G.bot && G.bot.active)) KZ.beginRound();
    return true;
  }
  R.urlRound = urlRound;
  KZ.wrap(
    'tools.start',
    'rounds',
    (prev) =>
      function () {
        if (urlRound()) return undefined;
        return prev.apply(this, arguments);
      },
    'ready',
  );
})();
