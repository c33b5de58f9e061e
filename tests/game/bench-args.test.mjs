// The benchmarks' command-line options: values, defaults, switches, and a clear refusal of a
// missing or non-number value instead of a bench that measures NaN frames.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { option, numberOption, flag } from '../../bench/lib/args.mjs';

const argv = (...a) => ['node', 'bench/x.mjs', ...a];

test('options read their value, fall back to the default, and switches are seen', () => {
  const a = argv('--frames', '120', '--style', 'glass', '--visit-only');
  assert.equal(numberOption('--frames', 300, a), 120);
  assert.equal(numberOption('--runs', 3, a), 3);
  assert.equal(option('--style', 'relief', a), 'glass');
  assert.equal(option('--width', undefined, a), undefined);
  assert.equal(flag('--visit-only', a), true);
  assert.equal(flag('--skip-page', a), false);
});

test('a missing or bad value stops the bench with a message naming the option', () => {
  for (const [a, name, says] of [
    [argv('--frames'), '--frames', /--frames: a value is expected/],
    [argv('--runs', '--skip-page'), '--runs', /--runs: a value is expected/],
    [argv('--frames', 'beaucoup'), '--frames', /--frames: "beaucoup" is not a positive number/],
    [argv('--width', '0'), '--width', /--width: "0" is not a positive number/],
    [argv('--runs', '-2'), '--runs', /not a positive number/],
  ]) {
    assert.throws(() => numberOption(name, 5, a), says, a.join(' '));
  }
  assert.throws(() => option('--style', 'relief', argv('--style')), /--style: a value is expected/);
});
