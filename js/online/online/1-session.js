// online/online, part 1 — the online co-op session KZ.net: the room through the relay
// transport (KZ.p2pOpen), roles, the lobby presences, host detection, the guest's join, the
// ready handshake, leaving, and the money of the friend's ship.
// Publishes KZ.net (role, status, room, partner, canHost, p2p, p2pState, p2pErr, p2pHost,
// p2pCode, p2pAutoJoin, ge, seen, seq, snapAt, nid, rk, lastRk, gLoad, extra, rdy,
// hostWaiting, ents, banner, A, lastA; open, openP2P, closeP2P, hosts, hostGame, cancel,
// joinGame, leave, tick, hostTick, pub, setReady, partnerReady, prepareRound, remoteInput)
// and KZ.netBanner(text, colour, seconds).
// Wraps 'earn' (parse): on a host with the friend's ship, the friend's gains go to `ge`;
// 'updateShip' (parse): on a host, the friend's ship follows the friend's presence.
// A link ?code=XXXX joins that room 1.5 s after load; when it also names a relay that is not
// this machine, the player is asked first. The guest never saves (G.noSave).
(function () {
  'use strict';
  const KZ = window.KZ;
  const G = KZ.G;
  const fn = (f) => typeof f === 'function';
  const call = (name, ...a) => {
    try {
      const f = name.split('.').reduce((o, k) => o && o[k], KZ);
      return fn(f) ? f(...a) : undefined;
    } catch (e) {
      console.warn('online:', name, e);
      return undefined;
    }
  };
  const isEvo = () => /evo/i.test(String(G.diffKey || ''));
  const specialMode = () => !!(G.mode && G.mode !== 'normal');

  const net = {
    role: 'off',
    status: 'idle',
    room: null,
    partner: null,
    canHost: false,
    p2p: false,
    p2pState: null,
    p2pErr: null,
    p2pHost: false,
    p2pCode: null,
    p2pAutoJoin: false,
    ge: 0,
    seen: 0,
    seq: 0,
    snapAt: 0,
    nid: 0,
    rk: 0,
    lastRk: 0,
    dk: 0,
    gLoad: null,
    extra: 0,
    rdy: false,
    hostWaiting: false,
    ents: new Map(),
    banner: '',
    A: null,
    lastA: 0,
    oldCoop: false,
    first: true,
    midRound: false,
  };
  KZ.net = net;

  KZ.netBanner = (s, c, d) => call('ui.banner', s, c, d);
  const lobby = () => ({ kz: 1, st: 'lobby' });
  const presence = (rec) => net.room && net.room.presence(rec);
  const partnerPres = () => (net.room && net.partner ? net.room.pres[net.partner] : null);
  const partnerName = () => String((KZ.vps && KZ.vps.partnerNick()) || 'TON AMI').toUpperCase();

  net.open = () => {
    if (!net.room) net.status = 'unavailable';
  };

  net.openP2P = async (host, code) => {
    if (net.p2pState === 'connecting' || !fn(KZ.p2pOpen)) return;
    net.p2pState = 'connecting';
    net.p2pErr = null;
    net.p2pHost = !!host;
    if (net.room) net.closeP2P();
    let room = null;
    let reason = 'network';
    for (let tries = 0; tries < 4 && !room; tries++) {
      const c = host ? KZ.p2pNewCode() : code;
      net.p2pCode = c;
      try {
        room = await KZ.p2pOpen(!!host, c);
      } catch (e) {
        reason = (e && e.message) || 'network';
        if (!host || reason !== 'taken') break;
      }
    }
    if (!room) {
      net.p2pState = 'error';
      net.p2pErr = reason;
      return;
    }
    net.room = room;
    net.p2p = true;
    net.canHost = !!host;
    net.status = 'lobby';
    room.on('a', (d) => call('net.onWorld', d));
    room.on('b', (d) => call('net.onShots', d));
    room.on('bn', (d) => d && G.netGuest && KZ.netBanner(String(d.s || ''), d.c, Number(d.d) || 2, d.u));
    presence(lobby());
    net.p2pState = 'ready';
    if (host) net.hostGame();
    else net.p2pAutoJoin = true;
  };

  net.closeP2P = () => {
    const room = net.room;
    net.room = null;
    net.p2p = false;
    net.p2pAutoJoin = false;
    if (room) room.close();
    if (net.role !== 'off') endSession();
    net.status = 'idle';
    net.open();
  };

  net.hosts = () => (net.room ? net.room.peers().filter((p) => !p.isMe && p.presence && p.presence.st === 'host') : []);

  net.hostGame = () => {
    if (!net.room || isEvo() || specialMode()) return;
    presence({ kz: 1, st: 'host' });
    net.status = 'hosting';
  };
  net.cancel = () => {
    if (!net.room) return;
    presence(lobby());
    net.status = 'lobby';
  };

  // ---------------------------------------------------------------- guest
  net.joinGame = (peer) => {
    net.role = 'guest'; // before the window closes: a room in a session stays open
    net.partner = peer;
    call('onlineUI.close');
    net.status = 'joined';
    G.coop = true;
    Object.assign(net, { ge: 0, seen: 0, rk: 0, dk: 0, rdy: false, first: true, midRound: false, A: null });
    net.ents = new Map();
    call('net.resetAsks');
    let save = null;
    try {
      save = KZ.save && fn(KZ.save.load) ? KZ.save.load() : null;
    } catch (e) {
      save = null;
    }
    if (save && fn(KZ.loadGame)) KZ.loadGame(save);
    else call('newGame', 'normal');
    G.netGuest = true;
    G.noSave = true;
    G.state = 'shop';
    G.boss = null;
    G.enemies.length = 0;
    net.pub(true);
  };

  let lastLd = '';
  let ldUntil = 0;
  const now = () => (window.performance ? window.performance.now() : Date.now());
  const loadRecord = () => {
    const l = G.load || {};
    const eq = Object.keys(l.eq || G.owned?.eq || {}).filter((k) => (l.eq || G.owned?.eq || {})[k]);
    return {
      w: l.weapon,
      r: l.rocket,
      rv: l.reload | 0,
      rl: Array.isArray(l.relics) ? l.relics.slice(0, 8) : null,
      h: l.hull,
      sh: l.shield ? 1 : 0,
      mg: l.magnet ? 1 : 0,
      ar: l.autoroq ? 1 : 0,
      nn: l.nano ? 1 : 0,
      dr: l.drone ? 1 : 0,
      m2: l.mount2 ? 1 : 0,
      w2: l.w2 || null,
      md2: l.m2 || null,
      m3: l.mount3 ? 1 : 0,
      w3: l.w3 || null,
      md3: l.m3 || null,
      at: KZ.workshop && fn(KZ.workshop.wire) && l.att ? KZ.workshop.wire(l.att) : null,
      eq,
      sb: l.shadyBad == null ? null : l.shadyBad,
    };
  };
  net.pub = (full) => {
    if (net.role !== 'guest' || !net.room) return;
    const p = G.p || {};
    const rec = {
      kz: 1,
      st: 'join',
      of: net.partner,
      x: Math.round(p.x || 0),
      y: Math.round(p.y || 0),
      tl: Math.round((p.tilt || 0) * 100) / 100,
      rk: net.rk,
      ds: net.dk,
      rdy: net.rdy ? 1 : 0,
    };
    // The presence goes out at most every 50 ms, the latest record winning: a loadout change
    // rides on the records of the next half second so that a throttled send cannot drop it.
    const ld = loadRecord();
    const text = JSON.stringify(ld);
    if (full || text !== lastLd) ldUntil = now() + 500;
    lastLd = text;
    if (now() < ldUntil) rec.ld = ld;
    presence(rec);
  };
  net.setReady = (on) => {
    net.rdy = !!on;
    net.pub(true);
  };

  // ---------------------------------------------------------------- host
  function startHosting(peer) {
    net.role = 'host';
    net.partner = peer;
    call('onlineUI.close');
    net.status = 'playing';
    net.oldCoop = !!G.coop;
    G.coop = true;
    G.p2Remote = true;
    G.noSave = false;
    Object.assign(net, { ge: 0, gLoad: null, lastRk: 0, lastDk: 0, extra: 0, hostWaiting: false, snapAt: 0 });
    if (!['play', 'shop', 'roundEnd'].includes(G.state)) call('startNew');
    G.p2 = null;
    call('ensureP2');
    if (G.state === 'play') {
      net.prepareRound();
      call('coopReset');
      if (G.p2) G.p2.inv = 2;
      KZ.netBanner(partnerName() + ' REJOINT LA PARTIE !', '#7dff5a', 2.2);
    }
  }
  net.partnerReady = () => {
    const p = partnerPres();
    return !!(p && p.rdy === 1);
  };
  net.prepareRound = () => {
    const p = partnerPres();
    const ld = p && p.ld;
    if (ld) net.gLoad = KZ.netLoadFrom(ld);
    if (!net.gLoad) return;
    const q = G.p2;
    if (q) q.load = net.gLoad;
    const hull = KZ.HULLS && KZ.HULLS[net.gLoad.hull];
    if (hull && q) {
      for (const k of ['w', 'r', 'spd', 'sprite']) if (hull[k] != null) q[k] = hull[k];
      q.shieldOn = !!net.gLoad.shield;
    }
    const bonus = Math.round(((hull && (hull.hp || hull.maxHp)) || 0) * 0.5);
    const grow = bonus - net.extra;
    net.extra = bonus;
    const ownHull = KZ.HULLS && KZ.HULLS[(G.load || {}).hull];
    if (G.p && ownHull && (ownHull.hp || ownHull.maxHp)) {
      G.p.maxHp = (ownHull.hp || ownHull.maxHp) + bonus;
      G.p.hp = Math.min(G.p.maxHp, G.p.hp + Math.max(0, grow));
    }
  };
  net.remoteInput = (ship) => {
    const p = partnerPres();
    if (!ship || !p || !Number.isFinite(p.x) || !Number.isFinite(p.y)) return;
    const dx = p.x - ship.x;
    const dy = p.y - ship.y;
    ship.x += dx * 0.6;
    ship.y += dy * 0.6;
    ship.vx = dx * 0.4 * 10;
    ship.vy = dy * 0.4 * 10;
    ship.tilt = Number.isFinite(p.tl) ? p.tl : 0;
    if (Number.isFinite(p.rk) && p.rk > net.lastRk) {
      net.lastRk = p.rk;
      call('launchRocket', ship);
    }
    if (Number.isFinite(p.ds) && p.ds > (net.lastDk || 0)) {
      net.lastDk = p.ds;
      call('dashRemote', ship);
    }
  };
  net.hostTick = (dt) => {
    if (net.hostWaiting && G.state === 'shop' && net.partnerReady()) {
      net.hostWaiting = false;
      G.shopMsg = '';
      call('beginRound');
    }
    if (G.state !== 'shop') net.hostWaiting = false;
    call('net.hostSend', dt);
  };

  // ---------------------------------------------------------------- every frame
  net.tick = () => {
    const room = net.room;
    if (!room) return;
    if (room.dead && net.role === 'off') {
      net.closeP2P();
      return;
    }
    if (net.p2pAutoJoin && net.role === 'off') {
      const h = net.hosts()[0];
      if (h) {
        net.p2pAutoJoin = false;
        net.joinGame(h.peer);
      }
    }
    if (net.status === 'hosting' && net.role === 'off') {
      const g = room
        .peers()
        .find((p) => !p.isMe && p.presence && p.presence.st === 'join' && p.presence.of === room.label);
      if (g) startHosting(g.peer);
    }
    if (net.role === 'host') {
      const p = partnerPres();
      if (!p || p.st !== 'join' || p.of !== room.label) {
        const who = partnerName();
        net.leave();
        KZ.netBanner(who + ' A QUITTÉ', '#ff8a6a', 2);
      }
    } else if (net.role === 'guest') {
      const p = partnerPres();
      if (!p || p.st !== 'host') {
        net.leave();
        KZ.netBanner("L'HÔTE A QUITTÉ", '#ff8a6a', 2.2);
      }
    }
    const busy = G.state === 'play' || G.state === 'shop';
    if (net.canHost && net.status === 'lobby' && net.role === 'off' && busy && !(G.bot && G.bot.active) && !isEvo())
      net.hostGame();
  };

  function endSession() {
    const wasGuest = net.role === 'guest';
    if (net.role === 'host') {
      G.p2 = null;
      G.p2Remote = false;
      G.coop = net.oldCoop;
    }
    net.role = 'off';
    net.partner = null;
    net.rdy = false;
    net.hostWaiting = false;
    net.banner = '';
    G.netGuest = false;
    G.noSave = false;
    if (wasGuest) {
      G.p2 = null;
      G.boss = null;
      G.enemies.length = 0;
      for (const k of ['pb', 'eb', 'rockets', 'coins']) if (Array.isArray(G[k])) G[k].length = 0;
      net.ents = new Map();
      G.state = 'title';
      call('audio.music', 'title');
    }
  }
  net.leave = () => {
    if (net.role === 'off') return;
    if (net.room) {
      presence({ kz: 1, st: 'lobby', of: null, x: null, y: null });
      setTimeout(() => net.closeP2P(), 0); // after this frame, once the presence is queued
    }
    endSession();
    net.status = net.room ? 'lobby' : 'idle';
  };

  // The friend's ship follows its presence, not this keyboard; its loadout is the friend's.
  KZ.wrap(
    'updateShip',
    'online',
    (prev) =>
      function (ship, dt) {
        if (net.role !== 'host' || !G.p2Remote || ship !== G.p2) return prev.apply(this, arguments);
        if (ship.dead) return undefined;
        if (net.gLoad) ship.load = net.gLoad;
        net.remoteInput(ship);
        ship.inv = Math.max(0, (ship.inv || 0) - dt);
        ship.flame = (ship.flame || 0) + dt;
        return undefined;
      },
  );

  // Money: the friend's ship earns for the friend.
  KZ.wrap(
    'earn',
    'online',
    (prev) =>
      function (v, who) {
        if (net.role === 'host' && G.p2 && (who === G.p2 || who === 'both')) {
          net.ge += Number(v) || 0;
          if (who === G.p2) return undefined;
        }
        return prev.apply(this, arguments);
      },
  );

  // Start-up: no embedding environment; an invitation link joins by itself.
  setTimeout(() => net.open(), 700);
  const P = new URLSearchParams(window.location.search || '');
  const code = KZ.p2pCodeOf ? KZ.p2pCodeOf(P.get('code')) : null;
  if (code)
    setTimeout(() => {
      if (!KZ.vps) return;
      const far = KZ.vps.urls().filter((u) => !/^wss?:\/\/(127\.|localhost|\[::1\])/i.test(u));
      if (P.has('relay') && far.length) {
        const ask =
          'Rejoindre la partie ' + code + ' sur le serveur ' + far.map((u) => u.split('/')[2]).join(', ') + ' ?';
        if (!(fn(window.confirm) && window.confirm(ask))) return;
      }
      call('onlineUI.open', 'code');
      net.openP2P(false, code);
    }, 1500);
})();
