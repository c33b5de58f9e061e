#!/usr/bin/env node
// Creates a release-signing key pair.
//   node tools/release/keygen.mjs --out FILE
// Writes the private key (PEM, mode 0600, never overwritten) and prints the public-key
// text to build the launcher with: -DCORVEXA_PUBLIC_KEY=<printed text>.
import { open } from 'node:fs/promises';
import { parseArgs } from 'node:util';
import { newKeyPair } from './keys.mjs';

const { values } = parseArgs({ options: { out: { type: 'string' } } });
if (!values.out) {
  console.error('usage: node tools/release/keygen.mjs --out PRIVATE_KEY_FILE');
  process.exit(2);
}
const { privatePem, publicKey } = newKeyPair();
let fh;
try {
  fh = await open(values.out, 'wx', 0o600); // refuses to replace an existing key
} catch (e) {
  console.error(`keygen: ${values.out}: ${e.code === 'EEXIST' ? 'already exists' : e.message}`);
  process.exit(1);
}
await fh.writeFile(privatePem);
await fh.chmod(0o600);
await fh.close();
console.log(publicKey);
