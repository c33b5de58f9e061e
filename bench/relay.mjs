#!/usr/bin/env node
// The relay under a bounded load on loopback: ROOMS rooms of two, each player sending its
// presence 20 times a second and the host events 24 times a second (a world snapshot of
// about 1.5 KB and a small shot snapshot in turn), for SECONDS seconds. Prints forwarding
// latency (sender → relay → the other player) p50/p99, against the heartbeat's round trip
// (sender → relay → sender) measured in the same run as the reference; the relay's CPU time,
// messages forwarded per second per core of relay CPU, and its memory per room (resident
// size with the rooms open, minus before). The clients run in this one Node process, whose
// own delays are in both figures. Not part of the test command.
//   node --experimental-websocket bench/relay.mjs [--rooms 1000] [--seconds 10]
// Needs build/native/corvexa-relay (scripts/build.sh native).
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const RELAY = process.env.RELAY || path.join(ROOT, 'build/native/corvexa-relay');
const arg = (name, def) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? Number(process.argv[i + 1]) : def;
};
const ROOMS = arg('--rooms', 1000);
const SECONDS = arg('--seconds', 10);
if (typeof WebSocket !== 'function') {
  console.error('relay bench: run with node --experimental-websocket (Node 20) or Node 22+');
  process.exit(2);
}

const now = () => performance.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const pct = (a, p) => (a.length ? a[Math.min(a.length - 1, Math.floor((p / 100) * a.length))] : NaN);
const procStat = (pid) => {
  const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) / 100; // utime + stime, seconds (USER_HZ 100)
};
const rssKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);

const relay = spawn(RELAY, ['--port', '0', '--hello-rate', '100000', '--max-sockets', String(ROOMS * 2 + 100)], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const port = await new Promise((resolve, reject) => {
  let out = '';
  relay.stdout.on('data', (b) => {
    out += b;
    const m = /listening on http:\/\/[^:]+:(\d+)/.exec(out);
    if (m) resolve(Number(m[1]));
  });
  relay.on('exit', () => reject(new Error('relay ended: ' + out)));
});
const url = `ws://127.0.0.1:${port}/ws`;

function connect(hello) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(url);
    ws.onopen = () => ws.send(JSON.stringify(hello));
    ws.onmessage = (ev) => {
      const m = JSON.parse(ev.data);
      if (m.t === 'welcome') resolve(ws);
      else reject(new Error(ev.data));
    };
    ws.onerror = () => reject(new Error('socket error'));
  });
}

const code = (i) => {
  const A = 'ABCDEFGHJKLMNPQRSTUVWXYZ';
  let s = '';
  for (let k = 0; k < 4; k++, i = Math.floor(i / 24)) s += A[i % 24];
  return s;
};
const hello = (i, host) => ({ t: 'hello', v: 1, room: code(i), host, nick: 'Bench', pub: true, build: 1 });

const rssBefore = rssKiB(relay.pid);
const rooms = [];
for (let i = 0; i < ROOMS; i += 50) {
  const batch = [];
  for (let k = i; k < Math.min(ROOMS, i + 50); k++)
    batch.push(connect(hello(k, true)).then(async (h) => ({ h, g: await connect(hello(k, false)) })));
  rooms.push(...(await Promise.all(batch)));
}
await sleep(500);
const rssOpen = rssKiB(relay.pid);

const forward = [];
const echo = [];
let received = 0;
const world = {
  n: 0,
  st: 'p',
  hp: 80,
  en: Array.from({ length: 40 }, (_, i) => [i, 3, 400 + i, 200, 40, 0, 1, 0, 0, 100, 0]),
};
// The send stamp is the last field "s" of each message: read without parsing the whole
// frame, so that the clients' own cost stays small beside the relay's.
const STAMP = /"s":([0-9.]+)\}\}$/;
for (const { h, g } of rooms) {
  for (const ws of [h, g])
    ws.onmessage = (ev) => {
      received++;
      const m = STAMP.exec(ev.data);
      if (m) forward.push(now() - Number(m[1]));
    };
}
// Heartbeat round trips on a few sockets, for the reference.
const probes = rooms.slice(0, 20).map(({ h }) => h);
for (const ws of probes) {
  const prev = ws.onmessage;
  ws.onmessage = (ev) => {
    if (ev.data === '{"t":"h"}' && ws.sentH != null) {
      echo.push(now() - ws.sentH);
      ws.sentH = null;
      return;
    }
    prev(ev);
  };
}

const HOST_P = '{"t":"p","v":{"kz":1,"st":"host","s":';
const GUEST_P = '{"t":"p","v":{"kz":1,"st":"join","of":"x","x":120,"y":340,"tl":0.1,"rk":0,"ds":0,"rdy":1,"s":';
const WORLD_E = '{"t":"e","k":"a","d":' + JSON.stringify(world).slice(0, -1) + ',"n":';
const SHOTS_E = '{"t":"e","k":"b","d":{"pb":[[1,2,3,4,0,3,0]],"n":';

const cpu0 = procStat(relay.pid);
const own0 = process.cpuUsage();
const t0 = now();
let sent = 0;
let tick = 0;
const period = 1000 / 120; // a 120 Hz scheduler: presences on 1/6 of the ticks, events on 1/5
await new Promise((resolve) => {
  const timer = setInterval(() => {
    tick++;
    const s = now().toFixed(3);
    // The same texts JSON.stringify would give, built once per tick (the stamp comes last).
    const hostP = `${HOST_P}${s}}}`;
    const guestP = `${GUEST_P}${s}}}`;
    const ev = tick % 2 ? `${WORLD_E}${tick},"s":${s}}}` : `${SHOTS_E}${tick},"s":${s}}}`;
    rooms.forEach(({ h, g }, i) => {
      if ((tick + i) % 6 === 0) {
        h.send(hostP);
        g.send(guestP);
        sent += 2;
      }
      if ((tick + i) % 5 === 0) {
        h.send(ev);
        sent++;
      }
    });
    if (tick % 12 === 0)
      for (const ws of probes) {
        ws.sentH = now();
        ws.send('{"t":"h"}');
      }
    if (now() - t0 >= SECONDS * 1000) {
      clearInterval(timer);
      resolve();
    }
  }, period);
});
const elapsed = (now() - t0) / 1000;
await sleep(300);
const cpu = procStat(relay.pid) - cpu0;
const own = process.cpuUsage(own0);
const ownCpu = (own.user + own.system) / 1e6;
relay.kill('SIGTERM');
await new Promise((r) => relay.on('exit', r));

forward.sort((a, b) => a - b);
echo.sort((a, b) => a - b);
const f = (x) => x.toFixed(2);
const target = ROOMS * (2 * 20 + 24);
console.log(
  `  (clients: ${ownCpu.toFixed(2)} s of CPU in ${elapsed.toFixed(1)} s; machine load ${os
    .loadavg()
    .map((x) => x.toFixed(2))
    .join(' ')})`,
);
console.log(
  `relay bench: ${ROOMS} rooms of two, ${elapsed.toFixed(1)} s, ${sent} messages sent, ${received} received; ` +
    `load reached ${((100 * sent) / elapsed / target).toFixed(0)} % of ${target}/s`,
);
console.log(`  forwarding latency   p50 ${f(pct(forward, 50))} ms   p99 ${f(pct(forward, 99))} ms   (goal p99 ≤ 5 ms)`);
console.log(`  heartbeat round trip p50 ${f(pct(echo, 50))} ms   p99 ${f(pct(echo, 99))} ms   (reference, same run)`);
console.log(
  `  ratio forwarding/reference  p50 ${f(pct(forward, 50) / pct(echo, 50))}   p99 ${f(pct(forward, 99) / pct(echo, 99))}`,
);
console.log(
  `  relay CPU ${f(cpu)} s = ${((100 * cpu) / elapsed).toFixed(0)} % of a core; ` +
    `${Math.round(received / Math.max(cpu, 0.01))} messages forwarded per CPU-second (${Math.round(received / elapsed)}/s)`,
);
console.log(
  `  memory: ${rssBefore} KiB idle, ${rssOpen} KiB with the rooms open: ` +
    `${((rssOpen - rssBefore) / ROOMS).toFixed(1)} KiB per room (goal ≤ 50 KiB)`,
);
