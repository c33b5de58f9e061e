// The sound-effect synthesiser: graph, limiter (45 ms per name, 6 starts per 120 ms),
// mute, volumes, the sample hook and pitch, on the real core with a recording audio graph.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSandbox } from '../lib/sandbox.mjs';

async function audioBox(opts = {}) {
  const sb = await gameSandbox({ modules: ['core', 'opts'], audio: true, ...opts });
  sb.KZ.audio.unlock();
  const ac = sb.window.AudioContext.instances[0];
  // Sources started since the last call: oscillators and buffer sources.
  let mark = ac.made.length;
  const started = () => {
    const s = ac.made.slice(mark).filter((n) => n.kind === 'oscillator' || n.kind === 'buffer');
    mark = ac.made.length;
    return s;
  };
  return { sb, KZ: sb.KZ, A: sb.KZ.audio, ac, started };
}

test('unlock builds the graph: master → compressor → output, effects and music gains', async () => {
  const { A, ac } = await audioBox({ storage: { kz_opts_v1: JSON.stringify({ sfx: 0.5, music: 'loud' }) } });
  const it = A.internals();
  assert.equal(it.ctx, ac);
  const comp = it.master.outputs[0];
  assert.equal(comp.kind, 'compressor');
  assert.deepEqual(
    [comp.threshold.value, comp.ratio.value, comp.attack.value, comp.release.value],
    [-16, 5, 0.004, 0.18],
  );
  assert.equal(comp.outputs[0], ac.destination);
  assert.ok(Math.abs(it.sfxGain.gain.value - 0.35) < 1e-9, 'effects gain = 0.7 × sfx');
  assert.equal(it.musicGain.gain.value, 1, 'a non-number volume reads as 1');
  A.unlock();
  assert.equal(ac.made.filter((n) => n.kind === 'compressor').length, 1, 'one context, one graph');
});

test('the same name twice within 45 ms plays once, whatever gap the caller asks', async () => {
  const { sb, A, started } = await audioBox();
  A.play('hit', 0);
  assert.equal(started().length, 1);
  A.play('hit', 0);
  sb.advance(44);
  A.play('hit', 0.001);
  assert.equal(started().length, 0);
  sb.advance(2);
  A.play('hit');
  assert.equal(started().length, 1, 'after 45 ms it plays again');
  A.play('coin', 0.5);
  sb.advance(300);
  A.play('coin', 0.5);
  assert.equal(started().length, 2, 'a longer gap asked by the caller holds (coin has two parts)');
});

test('a seventh sound within 120 ms is dropped; a new window opens after', async () => {
  const { sb, A, started } = await audioBox();
  const names = ['hit', 'click', 'nope', 'shield', 'zap', 'coin', 'buy', 'hurt'];
  for (const n of names.slice(0, 6)) {
    A.play(n);
    sb.advance(10);
  }
  const six = started().length;
  assert.ok(six >= 6);
  A.play(names[6]);
  A.play(names[7]);
  assert.equal(started().length, 0, '7th and 8th dropped');
  sb.advance(20);
  A.play('buy', 0);
  assert.equal(started().length, 0, 'a dropped sound keeps its start time: its own 45 ms gap still holds');
  sb.advance(60); // 140 ms after the window opened
  A.play('hurt', 0);
  assert.ok(started().length > 0, 'a new window plays');
});

test('mute swallows every effect, is stored, and is read at start', async () => {
  const { sb, A, started } = await audioBox();
  assert.equal(A.toggleMute(), true);
  assert.equal(sb.storage.get('kz_mute'), '1');
  assert.equal(A.internals().master.gain.value, 0);
  let asked = 0;
  A.sample = () => {
    asked++;
    return false;
  };
  A.play('boom');
  assert.equal(started().length, 0);
  assert.equal(asked, 0, 'the sample hook is not even asked');
  A.toggleMute();
  assert.equal(sb.storage.get('kz_mute'), '0');
  A.play('boom');
  assert.ok(started().length > 0);

  const again = await audioBox({ storage: { kz_mute: '1' } });
  assert.equal(again.A.muted(), true);
  again.A.play('boom');
  assert.equal(again.started().length, 0);
});

test('without an audio context nothing plays and nothing throws', async () => {
  const sb = await gameSandbox({ modules: ['core', 'opts'] });
  sb.KZ.audio.unlock();
  sb.KZ.audio.play('boom');
  sb.KZ.audio.music('title');
  assert.equal(sb.KZ.audio.internals().ctx, null);
});

test('the sample hook claims a name first; a throwing hook or recipe costs nothing', async () => {
  const { A, started } = await audioBox();
  const calls = [];
  A.sample = (name, pitch) => {
    calls.push([name, pitch]);
    return name === 'hit';
  };
  A.play('hit', 0, 1.25);
  assert.equal(started().length, 0, 'claimed: no synthesis');
  assert.deepEqual(calls[0], ['hit', 1.25]);
  A.play('click');
  assert.equal(started().length, 1, 'declined: the recipe plays');
  A.sample = () => {
    throw new Error('broken');
  };
  A.play('nope');
  A.play('nosuchsound');
  assert.equal(started().length, 0);
});

test('pitch: jittered names vary by ±7 %, others play at 1; delayed parts play unshifted', async () => {
  const { sb, A, started } = await audioBox();
  const f0 = (s) => s.find((n) => n.kind === 'oscillator').frequency.events[0][1];
  for (let i = 0; i < 20; i++) {
    sb.advance(200);
    A.play('shoot');
    const f = f0(started());
    assert.ok(f >= 180 * 0.93 - 1e-9 && f <= 180 * 1.07 + 1e-9, `shoot ${f}`);
  }
  sb.advance(200);
  A.play('shield');
  assert.equal(f0(started()), 700);
  sb.advance(200);
  A.play('warn', 0.03, 2);
  assert.equal(f0(started()), 1040, 'the caller pitch applies to the first part');
  sb.advance(160);
  assert.equal(f0(started()), 390, 'the stretch 0.16 s later is unshifted');
});

test('volumes follow the options; music wishes go to the soundtrack once', async () => {
  const { KZ, A } = await audioBox();
  KZ.opts.set('sfx', 2);
  assert.ok(Math.abs(A.internals().sfxGain.gain.value - 0.7) < 1e-9, 'clamped to 1');
  KZ.opts.set('music', 0.3);
  assert.ok(Math.abs(A.internals().musicGain.gain.value - 0.3) < 1e-9);
  const asked = [];
  KZ.pmusic = { request: (n) => asked.push(n) };
  A.music('title');
  A.music('title');
  A.music('boss');
  assert.deepEqual(asked, ['title', 'boss']);
  assert.equal(A.internals().music, 'boss');
});

test("without the hull-sound module, 'hull' plays the hurt recipe", async () => {
  const { sb, A, started } = await audioBox();
  assert.equal(sb.KZ.hullSfx, undefined, 'core alone has no hull sound');
  A.play('hurt', 0, 1);
  const hurt = started().map((n) => n.kind);
  sb.advance(200);
  A.play('hull', 0, 1);
  assert.deepEqual(
    started().map((n) => n.kind),
    hurt,
  );
  assert.ok(hurt.length > 0);
});

test('KZ.playSound reaches the play of the moment, and is silent without one', async () => {
  const { KZ, A, started } = await audioBox();
  KZ.playSound('hit', 0);
  assert.equal(started().length > 0, true, 'the synthesiser plays through the shared call');
  const heard = [];
  const real = A.play;
  A.play = (...a) => heard.push(a);
  KZ.playSound('coin', 0.2, 1.5);
  assert.deepEqual(heard, [['coin', 0.2, 1.5]], 'a replaced play is followed, with gap and pitch');
  A.play = real;
  for (const gone of [() => delete KZ.audio.play, () => (KZ.audio.play = 'muet'), () => (KZ.audio = null)]) {
    gone();
    assert.doesNotThrow(() => KZ.playSound('boom'));
  }
});
