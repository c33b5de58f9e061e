#!/usr/bin/env node
// The relay under a bounded load on loopback: ROOMS rooms of two, each player sending its
// presence 20 times a second and the host events 24 times a second (a world snapshot of
// about 1.5 KB and a small shot snapshot in turn), for SECONDS seconds. Prints forwarding
// latency (sender → relay → the other player) p50/p99, against the heartbeat's round trip
// (sender → relay → sender) measured in the same run as the reference; the relay's CPU time,
// messages forwarded per second per core of relay CPU, and its memory per room (resident
// size with the rooms open, minus before). The load comes from bench/relay-client.cpp, one
// C++ thread, so that the load generator stays far cheaper than the relay it measures; its
// own delays are in both latency figures. Not part of the test command.
//   node bench/relay.mjs [--rooms 1000] [--seconds 10]
// Needs the native build (scripts/build.sh native); builds the client target if missing.
import { spawn, spawnSync } from 'node:child_process';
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
const CLIENT = path.join(ROOT, 'build/native/relay-bench-client');
const built = spawnSync('cmake', ['--build', path.join(ROOT, 'build/native'), '--target', 'relay-bench-client'], {
  stdio: ['ignore', 'ignore', 'inherit'],
});
if (built.status !== 0) {
  console.error('relay bench: could not build relay-bench-client (run scripts/build.sh native first)');
  process.exit(2);
}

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
const rssBefore = rssKiB(relay.pid);
// The client says "open" when every room is joined, as its load starts, and "done {…}" last.
const client = spawn(CLIENT, [String(port), String(ROOMS), String(SECONDS)], { stdio: ['ignore', 'pipe', 'inherit'] });
let rssOpen = 0;
let cpu0 = 0;
const result = await new Promise((resolve, reject) => {
  let out = '';
  client.stdout.on('data', (b) => {
    out += b;
    if (!rssOpen && /^open$/m.test(out)) {
      rssOpen = rssKiB(relay.pid);
      cpu0 = procStat(relay.pid);
    }
    const m = /^done (.*)$/m.exec(out);
    if (m) resolve(JSON.parse(m[1]));
  });
  client.on('exit', (code) => (code ? reject(new Error(`relay-bench-client ended with ${code}`)) : 0));
});
const cpu = procStat(relay.pid) - cpu0;
relay.kill('SIGTERM');
await new Promise((r) => relay.on('exit', r));

const { elapsed, sent, received } = result;
const [f50, f99] = result.forward;
const [e50, e99] = result.echo;
const f = (x) => x.toFixed(2);
const target = ROOMS * (2 * 20 + 24);
console.log(
  `  (client: ${result.cpu.toFixed(2)} s of CPU in ${elapsed.toFixed(1)} s; machine load ${os
    .loadavg()
    .map((x) => x.toFixed(2))
    .join(' ')})`,
);
console.log(
  `relay bench: ${ROOMS} rooms of two, ${elapsed.toFixed(1)} s, ${sent} messages sent, ${received} received; ` +
    `load reached ${((100 * sent) / elapsed / target).toFixed(0)} % of ${target}/s`,
);
console.log(`  forwarding latency   p50 ${f(f50)} ms   p99 ${f(f99)} ms   (goal p99 ≤ 5 ms)`);
console.log(`  heartbeat round trip p50 ${f(e50)} ms   p99 ${f(e99)} ms   (reference, same run)`);
console.log(`  ratio forwarding/reference  p50 ${f(f50 / e50)}   p99 ${f(f99 / e99)}`);
console.log(
  `  relay CPU ${f(cpu)} s = ${((100 * cpu) / elapsed).toFixed(0)} % of a core; ` +
    `${Math.round(received / Math.max(cpu, 0.01))} messages forwarded per CPU-second (${Math.round(received / elapsed)}/s)`,
);
console.log(
  `  memory: ${rssBefore} KiB idle, ${rssOpen} KiB with the rooms open: ` +
    `${((rssOpen - rssBefore) / ROOMS).toFixed(1)} KiB per room (goal ≤ 50 KiB)`,
);
