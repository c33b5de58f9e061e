// A release directory laid out as an update server serves it:
//   updates/manifest.json, updates/manifest.json.sig, play/<path>, downloads/<file>.
// The manifest lists every file of the game tree; the signature covers its exact bytes.
import { copyFile, mkdir, rm, stat, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileEntries, manifestText, sha256File } from '../manifest.mjs';
import { signatureText } from './keys.mjs';

const PLATFORM_KEY = /^[a-z0-9]+-[a-z0-9]+$/;

// A build output (holding game/) or the game folder itself.
export function gameRoot(dir) {
  const inner = path.join(dir, 'game');
  return existsSync(path.join(inner, 'index.html')) ? inner : dir;
}

// launcher: { version, files: { 'linux-amd64': '/path/exe', … } } or null.
export async function makeRelease({ game, out, privateKey, version, name = '', date = '', notes = [], launcher = null }) {
  if (!Number.isInteger(version) || version < 1) throw new Error('release: version must be a whole number ≥ 1');
  const root = gameRoot(game);
  if (!existsSync(path.join(root, 'index.html'))) throw new Error(`release: ${root}: no index.html`);
  const files = await fileEntries(root);

  await rm(out, { recursive: true, force: true });
  for (const { p } of files) {
    const dest = path.join(out, 'play', ...p.split('/'));
    await mkdir(path.dirname(dest), { recursive: true });
    await copyFile(path.join(root, ...p.split('/')), dest);
  }

  let launcherSection = null;
  if (launcher) {
    if (!Number.isInteger(launcher.version) || launcher.version < 1) throw new Error('release: launcher version must be a whole number ≥ 1');
    launcherSection = { version: launcher.version, files: {} };
    const used = new Set();
    for (const [key, exe] of Object.entries(launcher.files)) {
      if (!PLATFORM_KEY.test(key)) throw new Error(`release: bad platform key ${JSON.stringify(key)}`);
      const url = `downloads/${key}/${path.basename(exe)}`;
      if (used.has(url)) throw new Error(`release: two launchers at ${url}`);
      used.add(url);
      const dest = path.join(out, ...url.split('/'));
      await mkdir(path.dirname(dest), { recursive: true });
      await copyFile(exe, dest);
      const s = (await stat(exe)).size;
      if (s < 1) throw new Error(`release: ${exe}: empty launcher`);
      launcherSection.files[key] = { url, h: await sha256File(exe), s };
    }
  }

  const text = manifestText({ version, name, date, notes, files, launcher: launcherSection });
  await mkdir(path.join(out, 'updates'), { recursive: true });
  await writeFile(path.join(out, 'updates', 'manifest.json'), text);
  await writeFile(path.join(out, 'updates', 'manifest.json.sig'), signatureText(text, privateKey));
  return { manifest: JSON.parse(text), text };
}
