// Ed25519 release-signing keys: generation, the public-key text the launcher is built
// with (standard base64 of the 32 raw bytes), and the detached manifest signature.
import { createPrivateKey, createPublicKey, generateKeyPairSync, sign } from 'node:crypto';
import { readFile } from 'node:fs/promises';

export function newKeyPair() {
  const { privateKey } = generateKeyPairSync('ed25519');
  return { privatePem: privateKey.export({ type: 'pkcs8', format: 'pem' }), publicKey: publicKeyText(privateKey) };
}

// 44 characters: base64 of the raw key, the last 32 bytes of its SPKI encoding.
export function publicKeyText(key) {
  const der = createPublicKey(key).export({ type: 'spki', format: 'der' });
  return der.subarray(der.length - 32).toString('base64');
}

export async function loadPrivateKey(file) {
  const key = createPrivateKey(await readFile(file));
  if (key.asymmetricKeyType !== 'ed25519') throw new Error(`${file}: not an ed25519 private key`);
  return key;
}

// The signature file's text: base64 of the 64-byte signature over the exact bytes, plus a newline.
export function signatureText(bytes, privateKey) {
  return sign(null, Buffer.from(bytes), privateKey).toString('base64') + '\n';
}
