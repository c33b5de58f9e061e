// Command-line options shared by the benchmarks: `--name value` pairs and `--name` switches.
// A named option with no value after it, or a number option that is not a positive number,
// stops the bench with a message that names it, instead of measuring with NaN frames.
//   import { option, numberOption, flag } from './lib/args.mjs';
//   const N = numberOption('--frames', 300);

// The value after `name`, or `def` when the option is absent.
export function option(name, def, argv = process.argv) {
  const i = argv.indexOf(name);
  if (i < 0) return def;
  const v = argv[i + 1];
  if (v === undefined || v.startsWith('--')) throw new Error(`${name}: a value is expected after it`);
  return v;
}

// A positive number option, or `def` when absent.
export function numberOption(name, def, argv = process.argv) {
  const v = option(name, undefined, argv);
  if (v === undefined) return def;
  const n = Number(v);
  if (!Number.isFinite(n) || n <= 0) throw new Error(`${name}: "${v}" is not a positive number`);
  return n;
}

// Whether the switch `name` was given.
export const flag = (name, argv = process.argv) => argv.includes(name);
