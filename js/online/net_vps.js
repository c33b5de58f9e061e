// online/net_vps — the relay transport: rooms of two on the relay server over a WebSocket.
// Publishes KZ.vps (pub, rooms {state, rows, at}, base; urls(), siteBase(), clean(text),
// nick(), refreshRooms(), partnerNick(), tag(who), available(), httpBase(url), FATAL),
// KZ.NET_BUILD, KZ.p2pOpen(host, code) → promise of a room (rejects with an Error whose
// message is the reason) and KZ.shareCode(code) → 'share' | 'copy' | 'none'.
// A room: label, nick, host, h, my, pres, nicks, others, lastRx, lastPres, dead;
// presence(record), emit(topic, data), on(topic, fn), peers(), close().
// Default relays are secure only (wss): a plain relay is used only when named in ?relay= or
// when the page itself came over plain HTTP from that host. Nick cleaning is the relay's too
// (relay/nick.cpp); both are checked against relay/tests/nick-vectors.json.
// Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const NET_BUILD = 1;
  const PROTOCOL = 1;
  const DEFAULT_RELAYS = ['wss://relay.corvexa-primara.example/ws'];
  const SITE = 'https://corvexa-primara.example';
  const CONNECT_MS = 7000;
  const BEAT_MS = 2000;
  const SILENCE_MS = 10000;
  const PRES_GAP_MS = 50;
  const SEND_LIMIT = 262144;
  const LIST_MS = 4000;
  const LIST_ROWS = 8;
  const FATAL = ['taken', 'nocode', 'full', 'bad', 'version', 'busy', 'rate', 'origin'];
  KZ.NET_BUILD = NET_BUILD;

  const now = () => (window.performance && window.performance.now ? window.performance.now() : Date.now());
  const params = () => new URLSearchParams((window.location && window.location.search) || '');
  const toInt = (v) => {
    const n = parseInt(v, 10);
    return Number.isFinite(n) ? n : 0;
  };

  // A page is hosted when it came over HTTP(S) from a host that is not this machine.
  const hosted = () => {
    const l = window.location || {};
    const h = String(l.hostname || '');
    return (l.protocol === 'http:' || l.protocol === 'https:') && !/^(127\.|localhost|\[::1\])/i.test(h) && !!h;
  };

  const clean = (text) => {
    let t = String(text == null ? '' : text)
      .normalize('NFC')
      .replace(/[^\p{L}\p{Nd} _.'-]/gu, '')
      .replace(/\s+/g, ' ')
      .trim()
      .slice(0, 16);
    if (/[\uD800-\uDBFF]$/.test(t)) t = t.slice(0, -1); // never half of a pair
    return t.length < 3 ? 'Joueur' : t;
  };

  const httpBase = (url) => String(url).replace(/^ws/i, 'http').replace(/\/ws$/, '');

  const vps = (KZ.vps = {
    pub: true,
    rooms: { state: 'idle', rows: [], at: 0 },
    base: null,
    FATAL,
    clean,
    httpBase,
    urls() {
      const P = params();
      if (P.has('relay'))
        return String(P.get('relay'))
          .split(',')
          .map((s) => s.trim())
          .filter((u) => /^wss?:\/\//i.test(u));
      if (hosted()) {
        const l = window.location;
        return [(l.protocol === 'https:' ? 'wss://' : 'ws://') + l.host + '/ws'];
      }
      return DEFAULT_RELAYS.slice();
    },
    siteBase() {
      return hosted() ? window.location.origin || window.location.protocol + '//' + window.location.host : SITE;
    },
    // Online play is offered when this transport can reach some relay.
    available() {
      return typeof window.WebSocket === 'function' && vps.urls().length > 0;
    },
    nick() {
      let name = '';
      try {
        if (KZ.scores && typeof KZ.scores.label === 'function') name = KZ.scores.label();
      } catch (e) {
        name = '';
      }
      return clean(name);
    },
    partnerNick() {
      const net = KZ.net;
      const room = net && net.room;
      return (room && net.partner && room.nicks && room.nicks[net.partner]) || '';
    },
    tag(who) {
      const net = KZ.net;
      if (!net || net.role === 'off' || !net.room) return null;
      if (who === 'me') return net.room.nick || vps.nick();
      return vps.partnerNick() || null;
    },
    refreshRooms,
  });

  // ------------------------------------------------------------------ rooms
  function makeRoom(ws, host, id, nick, peers) {
    const room = {
      label: String(id),
      nick,
      host,
      h: {},
      my: null,
      pres: {},
      nicks: {},
      others: new Set(),
      lastRx: now(),
      lastPres: 0,
      dead: false,
    };
    let presTimer = null;
    const send = (obj) => {
      if (ws.readyState !== 1) return;
      try {
        ws.send(JSON.stringify(obj));
      } catch (e) {
        /* a closing socket: the close handler ends the room */
      }
    };
    const forget = () => {
      room.others.clear();
      room.pres = {};
    };
    const lose = () => {
      if (room.dead) return;
      room.dead = true;
      window.clearInterval(beat);
      if (presTimer) window.clearTimeout(presTimer);
      presTimer = null;
      forget();
      try {
        ws.close();
      } catch (e) {
        /* already closed */
      }
    };
    for (const p of Array.isArray(peers) ? peers : []) {
      if (!p || p.id == null) continue;
      const pid = String(p.id);
      room.others.add(pid);
      room.nicks[pid] = typeof p.nick === 'string' ? p.nick : '';
      if (p.v != null) room.pres[pid] = p.v;
    }
    const beat = window.setInterval(() => {
      if (room.dead) return;
      send({ t: 'h' });
      if (now() - room.lastRx > SILENCE_MS) lose();
    }, BEAT_MS);
    ws.onmessage = (ev) => {
      room.lastRx = now();
      let m;
      try {
        m = JSON.parse(ev.data);
      } catch (e) {
        return;
      }
      if (!m || typeof m !== 'object' || room.dead) return;
      const pid = m.id == null ? '' : String(m.id);
      if (m.t === 'join' && pid) {
        room.others.add(pid);
        room.nicks[pid] = typeof m.nick === 'string' ? m.nick : '';
      } else if (m.t === 'leave' && pid) {
        room.others.delete(pid);
        delete room.pres[pid];
      } else if (m.t === 'p' && pid) {
        room.others.add(pid);
        room.pres[pid] = m.v;
      } else if (m.t === 'e' && pid) {
        for (const fn of room.h[m.k] || []) {
          try {
            fn(m.d, pid);
          } catch (e) {
            if (window.console) window.console.warn('online: handler of', m.k, e);
          }
        }
      } else if (m.t === 'close') forget();
    };
    ws.onerror = lose;
    ws.onclose = lose;
    room.presence = (record) => {
      room.my = record;
      if (room.dead || presTimer) return;
      presTimer = window.setTimeout(
        () => {
          presTimer = null;
          if (room.dead) return;
          room.lastPres = now();
          send({ t: 'p', v: room.my });
        },
        Math.max(0, PRES_GAP_MS - (now() - room.lastPres)),
      );
    };
    room.emit = (topic, data) => {
      if (!room.dead && ws.readyState === 1 && (ws.bufferedAmount || 0) < SEND_LIMIT)
        send({ t: 'e', k: topic, d: data });
      return Promise.resolve();
    };
    room.on = (topic, fn) => {
      (room.h[topic] = room.h[topic] || []).push(fn);
    };
    room.peers = () => {
      const list = [{ peer: room.label, isMe: true, sameTab: true, presence: room.my, nick: room.nick }];
      for (const pid of room.others)
        list.push({
          peer: pid,
          isMe: false,
          sameTab: false,
          presence: room.pres[pid] == null ? null : room.pres[pid],
          nick: room.nicks[pid] || '',
        });
      return list;
    };
    room.close = lose;
    return room;
  }

  // One relay URL: resolves with a room, or rejects with the reason.
  function tryUrl(url, host, code, nick) {
    return new Promise((resolve, reject) => {
      let ws;
      let over = false;
      const fail = (reason) => {
        if (over) return;
        over = true;
        window.clearTimeout(timer);
        if (ws) {
          ws.onopen = ws.onmessage = ws.onerror = ws.onclose = null;
          try {
            ws.close();
          } catch (e) {
            /* never opened */
          }
        }
        reject(new Error(reason));
      };
      const timer = window.setTimeout(() => fail('timeout'), CONNECT_MS);
      try {
        ws = new window.WebSocket(url);
      } catch (e) {
        return fail('network');
      }
      ws.onopen = () => {
        ws.send(
          JSON.stringify({
            t: 'hello',
            v: PROTOCOL,
            room: code,
            host: !!host,
            nick,
            pub: host ? !!vps.pub : false,
            build: NET_BUILD,
          }),
        );
      };
      ws.onmessage = (ev) => {
        let m;
        try {
          m = JSON.parse(ev.data);
        } catch (e) {
          return;
        }
        if (!m || typeof m !== 'object') return;
        if (m.t === 'err') return fail(FATAL.includes(m.c) ? m.c : 'network');
        if (m.t !== 'welcome' || m.id == null || over) return;
        over = true;
        window.clearTimeout(timer);
        vps.base = httpBase(url);
        resolve(makeRoom(ws, !!host, m.id, nick, m.peers));
      };
      ws.onerror = () => fail('network');
      ws.onclose = () => fail('network');
    });
  }

  KZ.p2pOpen = async (host, code) => {
    const nick = vps.nick();
    let last = 'network';
    for (const url of vps.urls()) {
      try {
        return await tryUrl(url, host, code, nick);
      } catch (e) {
        last = e.message;
        if (FATAL.includes(last)) break;
      }
    }
    throw new Error(last);
  };

  // ------------------------------------------------------------ open rooms
  let refreshing = false;
  async function fetchList(base) {
    const ctl = typeof window.AbortController === 'function' ? new window.AbortController() : null;
    let timer = null;
    const late = new Promise((resolve, reject) => {
      timer = window.setTimeout(() => {
        if (ctl) ctl.abort();
        reject(new Error('timeout'));
      }, LIST_MS);
    });
    try {
      const res = await Promise.race([
        window.fetch(base + '/api/rooms', { cache: 'no-store', signal: ctl ? ctl.signal : undefined }),
        late,
      ]);
      if (!res || !res.ok) return null;
      const data = await Promise.race([res.json(), late]);
      return Array.isArray(data) ? data : null;
    } catch (e) {
      return null;
    } finally {
      window.clearTimeout(timer);
    }
  }

  // Rows the page shows: well-formed codes of this build, at most 8.
  vps.rowsOf = (list) =>
    list
      .filter((r) => r && typeof r.code === 'string' && /^[A-Z]{4}$/.test(r.code) && toInt(r.build) === NET_BUILD)
      .slice(0, LIST_ROWS)
      .map((r) => ({
        code: r.code,
        host: clean(r.host),
        players: toInt(r.players),
        max: toInt(r.max) || 2,
        age: toInt(r.age),
        build: toInt(r.build),
      }));

  async function refreshRooms() {
    if (refreshing) return;
    refreshing = true;
    const rooms = vps.rooms;
    if (rooms.state === 'idle') rooms.state = 'load';
    try {
      const bases = [];
      for (const b of [vps.base].concat(vps.urls().map(httpBase))) if (b && !bases.includes(b)) bases.push(b);
      for (const base of bases) {
        const list = await fetchList(base);
        if (!list) continue;
        rooms.rows = vps.rowsOf(list);
        rooms.state = 'ok';
        rooms.at = now();
        vps.base = base;
        return;
      }
      rooms.state = 'error';
    } finally {
      refreshing = false;
    }
  }

  // ------------------------------------------------------------ invitation
  vps.inviteText = (code) => {
    const link = vps.siteBase() + '/play/?code=' + code;
    return { link, text: 'Rejoins ma partie de Corvexa : Primara ! Code : ' + code + '\n' + link };
  };
  KZ.shareCode = (code) => {
    const { link, text } = vps.inviteText(code);
    const nav = window.navigator || {};
    try {
      if (typeof nav.share === 'function') {
        Promise.resolve(nav.share({ text, url: link })).catch(() => {});
        return 'share';
      }
      const p = nav.clipboard.writeText(text);
      if (p && p.catch) p.catch(() => {});
      return 'copy';
    } catch (e) {
      return 'none';
    }
  };
})();
