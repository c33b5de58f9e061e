// online/online, part 2 — what travels during a session: the host's world snapshots (topic
// "a", 12 a second in play, 4 otherwise) and shot snapshots ("b"), the guest's drawing of
// them, the guest's frame step, and the friend's loadout checked against the catalogues.
// Publishes KZ.netLoadFrom(record) → a loadout holding only catalogue ids; on KZ.net:
// hostSend, world, shots, bossRecord(boss), onWorld, onShots, guestUpdate, resetAsks, sounds.
// A world snapshot in play also carries a designed round's warnings ("rz", part 3).
// Ship arrays carry an 8th item, the ship's dash count: each side draws the other's dashes.
// Wraps 'audio.play' and 'ui.banner' (ready): a host with the friend's ship collects sound
// names for the next snapshot, and every banner of a host in a room is sent ("bn").
// The loadout key "rv" carries the rocket reload level (an index of KZ.RELOAD); "rl" is the
// relic list.
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const net = KZ.net;
  const r0 = Math.round;
  const r1 = (v) => Math.round((Number(v) || 0) * 10) / 10;
  const r2 = (v) => Math.round((Number(v) || 0) * 100) / 100;
  const num = (v) => (Number.isFinite(v) ? v : 0);
  const has = (table, id) => typeof id === 'string' && !!table && Object.prototype.hasOwnProperty.call(table, id);

  // Every id the guest sends is checked; anything unknown falls back to the plain choice.
  KZ.netLoadFrom = (ld) => {
    const l = ld && typeof ld === 'object' ? ld : {};
    const weapon = (id, fallback) => (has(KZ.WEAPONS, id) ? id : fallback);
    const hull = has(KZ.HULLS, l.h) ? l.h : has(KZ.HULL_ALIAS, l.h) ? KZ.HULL_ALIAS[l.h] : 'epave';
    const reloads = Array.isArray(KZ.RELOAD) ? KZ.RELOAD.length : 1;
    const mod = (id) => (KZ.ARM_MODULES && has(KZ.ARM_MODULES, id) ? id : null);
    const relics = Array.isArray(l.rl) ? l.rl.filter((id) => KZ.RELICS && has(KZ.RELICS, id)).slice(0, 8) : [];
    const eq = {};
    for (const id of Array.isArray(l.eq) ? l.eq.slice(0, 64) : []) if (has(KZ.EQUIP, id)) eq[id] = true;
    const out = {
      weapon: weapon(l.w, 'petoire'),
      rocket: has(KZ.ROCKETS, l.r) ? l.r : 'none',
      reload: Math.max(0, Math.min(reloads - 1, Math.floor(num(l.rv)))),
      relics,
      hull,
      shield: l.sh === 1,
      magnet: l.mg === 1,
      autoroq: l.ar === 1,
      nano: l.nn === 1,
      drone: l.dr === 1,
      mount2: l.m2 === 1,
      w2: weapon(l.w2, null),
      m2: mod(l.md2),
      mount3: l.m3 === 1,
      w3: weapon(l.w3, null),
      m3: mod(l.md3),
      eq,
      shadyBad: typeof l.sb === 'number' || typeof l.sb === 'boolean' ? l.sb : null,
    };
    if (l.at != null && KZ.workshop && typeof KZ.workshop.unwire === 'function') {
      try {
        out.att = KZ.workshop.unwire(l.at);
      } catch (e) {
        out.att = null;
      }
    }
    for (const id in eq) out[id] = true;
    return out;
  };

  // ------------------------------------------------------------ host side
  net.sounds = [];
  const STATE = { play: 'p', roundEnd: 'r', shop: 's', gameover: 'g', victory: 'v', pause: 'z', title: 't' };
  const typeIndex = () => {
    const keys = Object.keys(KZ.ENEMIES || {});
    const map = new Map(keys.map((k, i) => [k, i]));
    return { keys, map };
  };
  // A ship: x, y, tilt, invulnerable, dead, sprite, width, and its dash count (so the other
  // side draws its dashes).
  const ship = (p) =>
    p
      ? [r0(p.x), r0(p.y), r2(p.tilt), p.inv > 0 ? 1 : 0, p.dead ? 1 : 0, p.sprite || 0, r0(p.w || 0), p.dashN | 0]
      : null;

  // The boss as the guest draws it: the framework's fields, the definition's own network
  // state (its netState hook), its warning line, lasers, sweep and parts.
  const fn = (f) => typeof f === 'function';
  const bit = (v, k) => (v ? k : 0);
  net.bossRecord = (b) => {
    const def = b.def || (KZ.BOSS_DEFS && KZ.BOSS_DEFS[b.id]) || {};
    let dv = 0;
    if (fn(def.netState)) {
      try {
        dv = def.netState(b) || 0;
      } catch (e) {
        dv = 0;
      }
    }
    const sw = b.sweep;
    return {
      id: String(b.id || ''),
      x: r0(b.x),
      y: r0(b.y),
      hp: r0(b.hp),
      mx: r0(b.maxHp),
      ph: b.phase | 0,
      sp: b.sprite || def.sprite || 0,
      w: r0(b.w || def.w || 0),
      fl: r1(b.flash),
      wk: b.walking || b.walk ? 1 : 0,
      fy: b.flying || b.fly ? 1 : 0,
      sh: b.shield ? 1 : 0,
      rv: b.revenant ? 1 : 0,
      dd: b.dead ? 1 : 0,
      en: b.entering ? 1 : 0,
      dt: r1(b.deathT),
      dv,
      wl: r0(b.warnLine || 0),
      lx: r0(b.laserX || 0),
      lc: b.laserX ? b.laserCol || 0 : 0,
      ls: Array.isArray(b.lasers) ? b.lasers.slice(0, 8).map((l) => [r0(l.y), r2(l.t)]) : [],
      sw: sw
        ? [
            r0(num(sw.x) + (sw.ox == null ? -160 : sw.ox)),
            r0(num(sw.y) + (sw.oy == null ? -40 : sw.oy)),
            r2(sw.a),
            r2(sw.t),
          ]
        : 0,
      pt: (Array.isArray(b.parts) ? b.parts : []).slice(0, 24).map((q) => {
        const max = q.maxHp > 0;
        const flags =
          bit(q.front, 1) |
          bit(q.mortar, 2) |
          bit(q.turret, 4) |
          bit(q.weak, 8) |
          bit(q.core, 16) |
          bit(max, 32) |
          bit(q.turret && q.turretKind === 1, 64);
        return [
          r0(num(q.x != null ? q.x - b.x : q.dx)),
          r0(num(q.y != null ? q.y - b.y : q.dy)),
          r0(q.r),
          q.alive ? 1 : 0,
          max ? r0((100 * Math.max(0, num(q.hp))) / q.maxHp) : 100,
          flags,
          r0((q.flash || 0) * 10),
          q.muzzle ? 1 : 0,
        ];
      }),
    };
  };

  net.world = () => {
    const st = STATE[G.state] || 'p';
    const a = {
      n: ++net.seq,
      st,
      pl: G.planetIdx | 0,
      rd: G.round | 0,
      hp: r0(G.p ? G.p.hp : 0),
      mx: r0(G.p ? G.p.maxHp : 0),
      ge: r0(net.ge),
      cb: G.combo | 0,
      p: [ship(G.p), ship(G.p2)],
      sd: net.sounds.slice(0, 8),
    };
    net.sounds = [];
    if (st === 'p' || st === 'r' || st === 'z') {
      const { map } = typeIndex();
      a.en = G.enemies.slice(0, 64).map((e) => {
        if (!e.nid) e.nid = ++net.nid;
        const bits = (e.state & 15) | (e.buried ? 16 : 0) | (e.walk ? 32 : 0) | (e.air ? 64 : 0);
        return [
          e.nid,
          map.has(e.type) ? map.get(e.type) : -1,
          r0(e.x),
          r0(e.y),
          r0(e.w),
          r0((e.flash || 0) * 9),
          bits,
          r0((e.aim || 0) * 100),
          r0(e.ly || 0),
          e.alpha == null ? 100 : r0(e.alpha * 100),
          r1(e.spin),
        ];
      });
      a.bs = G.boss ? net.bossRecord(G.boss) : 0;
      const rz = net.roundsRecord();
      if (rz) a.rz = rz;
    }
    return a;
  };
  net.shots = (n) => {
    let eb = G.eb.slice(0, 60);
    let pb = G.pb.slice(0, 50);
    const build = () => ({
      n,
      pb: pb.map((b) => [r0(b.x), r0(b.y), r0(b.vx), r0(b.vy), b.kind || 0, r0(b.r || 3), r1(b.rot)]),
      eb: eb.map((b) => [
        r0(b.x),
        r0(b.y),
        r0(b.vx),
        r0(b.vy),
        r0(b.r || 4),
        String(b.col || '').replace('#', ''),
        b.sprite || 0,
        b.missile ? 1 : b.shard ? 2 : 0,
        b.big ? 1 : 0,
      ]),
      rk: G.rockets.slice(0, 12).map((k) => [r0(k.x), r0(k.y), r0(k.vx), r0(k.vy), k.kind || 0, r1(k.t)]),
      co: G.coins.slice(0, 40).map((c) => [r0(c.x), r0(c.y)]),
    });
    let out = build();
    while (JSON.stringify(out).length > 3900 && eb.length > 6) {
      eb = eb.slice(0, r0(eb.length * 0.75));
      pb = pb.slice(0, r0(pb.length * 0.8));
      out = build();
    }
    return out;
  };
  net.hostSend = (dt) => {
    if (net.role !== 'host' || !net.room) return;
    net.snapAt -= dt;
    if (net.snapAt > 0 || !G.p2) return;
    // The period is counted from when the send was due, so 60 Hz steps keep 12 a second
    // (a reset to a full period would round it up to 6 steps: 10 a second).
    const playing = G.state === 'play';
    net.snapAt = Math.max(0, net.snapAt + (playing ? 1 / 12 : 1 / 4));
    const a = net.world();
    net.room.emit('a', a);
    if (a.st === 'p' || a.st === 'r') net.room.emit('b', net.shots(a.n));
  };

  KZ.wrap(
    'audio.play',
    'online',
    (prev) =>
      function (name) {
        if (net.role === 'host' && G.p2 && name !== 'click' && !net.sounds.includes(name) && net.sounds.length < 8)
          net.sounds.push(String(name));
        return prev.apply(this, arguments);
      },
    'ready',
  );
  KZ.wrap(
    'ui.banner',
    'online',
    (prev) =>
      function (s, c, d, u) {
        if (net.role === 'host' && net.room) net.room.emit('bn', { s, c, d, u });
        return prev.apply(this, arguments);
      },
    'ready',
  );

  // ------------------------------------------------------------ guest side
  const GUEST_STATE = { p: 'play', r: 'play', z: 'play', s: 'shop', g: 'gameover', v: 'victory' };
  net.onWorld = (a) => {
    if (!G.netGuest || !a || typeof a !== 'object') return;
    const first = net.first;
    net.first = false;
    net.A = a;
    net.lastA = window.performance ? window.performance.now() : Date.now();
    if ((a.pl | 0) !== (G.planetIdx | 0) || !G.backdrop) {
      try {
        if (typeof KZ.enterPlanet === 'function') KZ.enterPlanet(a.pl | 0);
      } catch (e) {
        /* an unknown planet keeps the current backdrop */
      }
    }
    G.round = a.rd | 0;
    G.combo = a.cb | 0;
    if (num(a.ge) > net.seen) {
      G.money += a.ge - net.seen;
      net.seen = a.ge;
    }
    const want = GUEST_STATE[a.st] || 'play';
    if (first && (a.st === 'p' || a.st === 'r')) net.midRound = true;
    if (want === 'shop' && G.state !== 'shop') {
      net.rdy = false;
      G.state = 'shop';
      net.pub(true);
    } else if (
      want === 'play' &&
      ((G.state === 'shop' && (net.rdy || net.midRound)) || G.state === 'gameover' || G.state === 'victory')
    ) {
      net.midRound = false;
      net.rdy = false;
      G.state = 'play';
      Object.assign(G.p, { x: 120, y: 340, dead: false, inv: 2, rocketT: 0 });
      G.p.shieldOn = !!(G.load && G.load.shield);
      G.boss = null;
    } else if ((want === 'gameover' || want === 'victory') && G.state !== want) {
      G.state = want;
      G.endT = 0;
      G.vT = 0;
    }
    net.banner = a.st === 'r' ? 'MANCHE TERMINÉE' : a.st === 'z' ? 'PAUSE' : '';
    if (G.p) {
      G.p.maxHp = num(a.mx) || G.p.maxHp;
      G.p.hp = num(a.hp);
    }
    const hs = Array.isArray(a.p) && a.p[0];
    if (hs) {
      if (!G.p2) {
        G.p2 = KZ.newPlayer();
        Object.assign(G.p2, { x: hs[0], y: hs[1] });
      }
      const q = G.p2;
      Object.assign(q, {
        on: true,
        tx: hs[0],
        ty: hs[1],
        tilt: num(hs[2]),
        inv: hs[3] ? 0.5 : 0,
        dead: !!hs[4],
        rad: 12,
      });
      if (hs[5]) q.sprite = hs[5];
      if (hs[6]) q.w = hs[6];
      // The partner's dashes: its sheen and trail here (the first count only sets the mark).
      const dn = num(hs[7]);
      if (q.dashSeen == null || dn < q.dashSeen) q.dashSeen = dn;
      else if (dn > q.dashSeen) {
        q.dashSeen = dn;
        if (G.state === 'play' && fn(KZ.dashRemote)) KZ.dashRemote(q);
      }
    }
    const mine = Array.isArray(a.p) && a.p[1];
    if (mine && G.p) G.p.inv = mine[3] ? Math.max(G.p.inv, 0.1) : G.p.inv;
    for (const name of Array.isArray(a.sd) ? a.sd.slice(0, 8) : []) {
      try {
        if (KZ.audio && typeof KZ.audio.play === 'function') KZ.audio.play(String(name));
      } catch (e) {
        /* an unknown sound */
      }
    }
    if (Array.isArray(a.en)) applyEnemies(a.en);
    else if (want !== 'play') G.enemies.length = 0;
    net.onRounds(want === 'play' ? a.rz : 0);
    if (a.bs && typeof a.bs === 'object') applyBoss(a.bs);
    else if (G.boss) bossGone(a.bs === 0 && want === 'play');
  };

  const boom = (x, y, size) => {
    try {
      if (KZ.fx && fn(KZ.fx.boom)) KZ.fx.boom(x, y, size);
    } catch (e) {
      /* drawing only */
    }
  };
  const music = (name) => {
    try {
      if (name && KZ.audio && fn(KZ.audio.music)) KZ.audio.music(name);
    } catch (e) {
      /* sound only */
    }
  };
  const planetMusic = () => music(G.planet && G.planet.music);

  // The host's boss, drawn here: created on a new id (its card and music), then every field
  // follows the snapshots. A boss this page does not know is drawn by the framework's
  // stand-in under its own width.
  function applyBoss(bs) {
    const id = String(bs.id || '');
    const def = has(KZ.BOSS_DEFS, id) ? KZ.BOSS_DEFS[id] : null;
    let b = G.boss;
    if (!b || b.id !== id || !b.netShown) {
      b = G.boss = {
        id,
        def: def || { name: 'BOSS', sub: '', w: num(bs.w) || 200 },
        x: num(bs.x),
        y: num(bs.y),
        t: 0,
        timers: {},
        parts: [],
        netShown: true,
      };
      const name = (def && def.name) || 'BOSS';
      const title = bs.rv ? name + ' — REVENANT' : name;
      const sub = bs.rv ? 'il est revenu, plus abîmé et plus rageur' : (def && def.sub) || '';
      music('boss');
      if (KZ.ui && fn(KZ.ui.bossIntro)) KZ.ui.bossIntro(title, sub);
      if (def && def.zoom) KZ.BOSS_ZOOM = def.zoom;
    }
    Object.assign(b, {
      tx: num(bs.x),
      ty: num(bs.y),
      hp: num(bs.hp),
      maxHp: num(bs.mx) || 1,
      phase: num(bs.ph) || 1,
      sprite: bs.sp || 0,
      w: num(bs.w) || (def && def.w) || 0,
      flash: Math.max(b.flash || 0, num(bs.fl)),
      walking: bs.wk === 1,
      flying: bs.fy === 1,
      shield: bs.sh === 1,
      revenant: bs.rv === 1,
      dead: bs.dd === 1,
      entering: bs.en === 1,
      deathT: num(bs.dt),
      warnLine: num(bs.wl),
      laserX: num(bs.lx),
      laserCol: bs.lc || 0,
    });
    if (def && fn(def.netApply) && bs.dv) {
      try {
        def.netApply(b, bs.dv);
      } catch (e) {
        /* an older or newer network state: the plain drawing stays */
      }
    }
    b.lasers = (Array.isArray(bs.ls) ? bs.ls : []).filter(Array.isArray).map(([y, t]) => ({ y: num(y), t: num(t) }));
    b.sweep = Array.isArray(bs.sw)
      ? { ox: num(bs.sw[0]) - b.x, oy: num(bs.sw[1]) - b.y, a: num(bs.sw[2]), t: num(bs.sw[3]) }
      : null;
    const names = def && fn(def.parts) ? safeParts(def, b) : [];
    b.parts = (Array.isArray(bs.pt) ? bs.pt : []).filter(Array.isArray).map((row, i) => {
      const [dx, dy, r, alive, pc, flags, fl, mz] = row.map(num);
      const q = {
        name: (names[i] && names[i].name) || '',
        dx,
        dy,
        r,
        alive: alive === 1,
        front: !!(flags & 1),
        mortar: !!(flags & 2),
        turret: !!(flags & 4),
        weak: !!(flags & 8),
        core: !!(flags & 16),
        flash: fl / 10,
        muzzle: mz === 1,
        x: b.x + dx,
        y: b.y + dy,
      };
      if (flags & 64) q.turretKind = 1;
      if (flags & 32) Object.assign(q, { hp: pc, maxHp: 100 });
      return q;
    });
  }
  function safeParts(def, b) {
    try {
      return def.parts(b) || [];
    } catch (e) {
      return [];
    }
  }
  // The host's boss is gone: it bursts when it went during play, and the world's music returns.
  function bossGone(burst) {
    const b = G.boss;
    G.boss = null;
    if (!burst) return;
    boom(b.x, b.y, 3);
    planetMusic();
  }

  function applyEnemies(list) {
    const keys = Object.keys(KZ.ENEMIES || {});
    const seen = new Set();
    for (const row of list) {
      if (!Array.isArray(row) || row.length < 11) continue;
      const [id, ti, x, y, w, fl, bits, aim, ly, alpha, spin] = row;
      seen.add(id);
      let e = net.ents.get(id);
      if (!e) {
        const type = keys[ti];
        const d = type && KZ.ENEMIES[type];
        if (!d) continue; // a type this page does not have
        e = {
          type,
          d,
          x,
          y,
          by: y,
          t: 0,
          ph: Math.random() * 6,
          hp: 1,
          maxHp: 1,
          w: d.w,
          h: d.w * 0.72,
          flash: 0,
          vx: 0,
          vy: 0,
          state: 0,
        };
        net.ents.set(id, e);
        G.enemies.push(e);
      }
      Object.assign(e, {
        tx: x,
        ty: y,
        w,
        state: bits & 15,
        buried: !!(bits & 16),
        walk: !!(bits & 32),
        air: !!(bits & 64),
      });
      e.flash = Math.max(e.flash || 0, num(fl) / 9);
      e.aim = num(aim) / 100;
      e.ly = num(ly);
      e.alpha = num(alpha) / 100;
      e.spin = num(spin);
      e.rad = w * (e.d.r || 0.3);
    }
    for (const [id, e] of net.ents) {
      if (seen.has(id)) continue;
      net.ents.delete(id);
      const i = G.enemies.indexOf(e);
      if (i >= 0) G.enemies.splice(i, 1);
      if (e.x > -40 && e.x < KZ.W + 40) boom(e.x, e.y, Math.min(1.3, e.w / 90));
    }
  }

  net.onShots = (b) => {
    if (!G.netGuest || !b || typeof b !== 'object') return;
    const rows = (l) => (Array.isArray(l) ? l.filter(Array.isArray) : []);
    G.pb = rows(b.pb).map(([x, y, vx, vy, kind, r, rot]) => ({ x, y, vx, vy, kind, r, rot, dmg: 0, life: 1 }));
    G.eb = rows(b.eb).map(([x, y, vx, vy, r, col, sprite, k, big]) => ({
      x,
      y,
      vx,
      vy,
      r,
      col: col ? '#' + String(col).replace(/[^0-9a-f]/gi, '') : '#ffffff',
      sprite: sprite || null,
      missile: k === 1,
      shard: k === 2,
      big: !!big,
    }));
    G.rockets = rows(b.rk).map(([x, y, vx, vy, kind, t]) => ({ x, y, vx, vy, kind, t, dead: false }));
    G.coins = rows(b.co).map(([x, y]) => ({ x, y, vx: 0, vy: 0, v: 0, t: 0, g: 0, pull: false, dead: false }));
  };

  // The guest's rockets and dashes reach the host as counts in its presence: what this
  // page asked for since the last frame is added to them.
  let asks = null;
  function countAsks() {
    const now = { rk: G.rkAsk | 0, ds: (G.p && G.p.dashN) | 0 };
    if (asks && net.rk >= 0) {
      if (now.rk > asks.rk) net.rk += now.rk - asks.rk;
      if (now.ds > asks.ds) net.dk += now.ds - asks.ds;
    }
    asks = now;
  }
  net.resetAsks = () => {
    asks = null;
  };

  net.guestUpdate = (dt) => {
    try {
      if (typeof KZ.updateBackdrop === 'function') KZ.updateBackdrop(dt, G.boss ? 0.5 : 1);
    } catch (e) {
      /* drawing only */
    }
    if (G.state === 'play') {
      KZ.updatePlayer(dt);
      countAsks();
      const k = Math.min(1, 14 * dt);
      const near = (o) => {
        if (o && o.tx != null) {
          o.x += (o.tx - o.x) * k;
          o.y += (o.ty - o.y) * k;
        }
      };
      G.enemies.forEach(near);
      near(G.p2);
      const b = G.boss;
      if (b) {
        near(b);
        b.t = (b.t || 0) + dt;
        // the boss's own warnings run on between two snapshots
        if (b.def && fn(b.def.netStep)) {
          try {
            b.def.netStep(b, dt);
          } catch (e) {
            /* drawing only: the next snapshot repairs it */
          }
        }
        b.flash = Math.max(0, (b.flash || 0) - 4 * dt);
        for (const q of b.parts) {
          q.x = b.x + q.dx;
          q.y = b.y + q.dy;
        }
      }
      for (const list of [G.pb, G.eb, G.rockets])
        for (const b of list) {
          b.x += (b.vx || 0) * dt;
          b.y += (b.vy || 0) * dt;
        }
      net.roundsStep(dt);
      G.shake = Math.max(0, (G.shake || 0) - 30 * dt);
      if (typeof KZ.updateFx === 'function') KZ.updateFx(dt);
      if (G.p && G.p.maxHp && G.p.hp < G.p.maxHp * 0.25 && Math.random() < 2 * dt) G.flashRed = 0.08;
    }
    net.pub(false);
  };
})();
