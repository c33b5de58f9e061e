// Bandwidth from the host to the guest during an online round (Node sandbox, the real
// session modules): what the host's snapshots put on the wire per second (the relay's
// frames, as the guest receives them) on an empty field, the reference measured in the same
// run, then on busier fields, with the Sourcier's fight and with a designed round's
// warnings (two hazards and two pattern wind-ups at all times). Not part of the test command.
//   node bench/online-bandwidth.mjs [--seconds 10]
import { step } from '../tests/game/combat-kit.mjs';
import { numberOption } from './lib/args.mjs';
import { fieldRound, fieldLoader } from './lib/field.mjs';

const MIX = ['p1_libellule', 'p1_skimmer', 'p1_scorpion', 'p1_gardien', 'p1_plongeur', 'p1_porteur'];
const SECONDS = numberOption('--seconds', 10);

const { KZ, G } = await fieldRound(5, (kz) => {
  kz.setCoop(true); // the guest's ship is the second one
  kz.ensureP2();
});

// The host's side of a room: every event as the relay forwards it, stamped with the sender.
const wire = { a: 0, b: 0, bn: 0, n: { a: 0, b: 0, bn: 0 }, max: { a: 0, b: 0 } };
const net = KZ.net;
net.role = 'host';
net.partner = 'g1';
net.tick = () => {}; // no friend's presence here: the session must not end
G.p2Remote = false; // the second ship stays on this page's rules; only the snapshots count
net.room = {
  label: 'h1',
  emit(k, d) {
    const bytes = Buffer.byteLength(JSON.stringify({ t: 'e', id: 'h1', k, d }));
    wire[k] = (wire[k] || 0) + bytes;
    wire.n[k] = (wire.n[k] || 0) + 1;
    if (k in wire.max) wire.max[k] = Math.max(wire.max[k], bytes);
  },
  presence() {},
  peers: () => [],
  pres: {},
  close() {},
};

// What a snapshot carries at most: enemy shots at 60, ship shots at 50, coins at 40.
const fill = fieldLoader(KZ, G, { mix: MIX, eb: 60, pb: 50, coins: 40 });
// Keeps a designed round's warnings up: two hazards and two pattern wind-ups at a time.
let k2 = 0;
function warnings() {
  const rd = G.rd;
  if (!rd) return;
  const R = KZ.rounds;
  const ids = Object.keys(R.hazards);
  const pats = Object.keys(R.patterns);
  while (rd.hazards.length < 2) R.fireHazard(rd, { hazard: ids[k2++ % ids.length] });
  while (rd.stages.length < 2) R.fireBeat(rd, { fire: pats[k2++ % pats.length], x: KZ.W - 60, y: 120 + (k2 % 5) * 60 });
}
function run(n, boss, warn) {
  for (const k of ['a', 'b', 'bn']) {
    wire[k] = 0;
    wire.n[k] = 0;
  }
  wire.max.a = wire.max.b = 0;
  G.boss = null;
  if (boss) KZ.startBoss('sourcier');
  fill(n);
  if (warn && !G.rd) throw new Error('no designed round to warn in');
  const steps = Math.round(SECONDS * 60);
  for (let i = 0; i < steps; i++) {
    if (warn) warnings();
    step(KZ, G); // the host's step sends the snapshots
    fill(n);
    if (G.state !== 'play') G.state = 'play';
  }
  const total = wire.a + wire.b + wire.bn;
  return { perSec: total / SECONDS, worlds: wire.n.a / SECONDS, maxA: wire.max.a, maxB: wire.max.b };
}

const kib = (b) => (b / 1024).toFixed(1);
const empty = run(0, false);
console.log(`online bandwidth, host → guest, ${SECONDS} s of play per line (relay frames, JSON text)`);
console.log(
  `  empty field               ${kib(empty.perSec)} KiB/s   ${empty.worlds.toFixed(1)} world snapshots/s   (reference)`,
);
for (const [label, n, boss, warn] of [
  ['30 creatures', 30, false],
  ['64+ creatures (capped)', 80, false],
  ['Sourcier + 30 creatures', 30, true],
  ['round warnings + 30 cr.', 30, false, true],
]) {
  const r = run(n, boss, warn);
  console.log(
    `  ${label.padEnd(25)} ${kib(r.perSec)} KiB/s   ×${(r.perSec / empty.perSec).toFixed(1)} of empty   ` +
      `largest world ${kib(r.maxA)} KiB, shots ${kib(r.maxB)} KiB   (eb ${G.eb.length}, pb ${G.pb.length})`,
  );
}
