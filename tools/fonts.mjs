// The two self-hosted font families, latin and latin-ext subsets, from @fontsource.
import { copyFile, mkdir } from 'node:fs/promises';
import path from 'node:path';

const FONTS = [
  ['baloo-2/files/baloo-2-latin-800-normal.woff2', 'baloo2-latin.woff2'],
  ['baloo-2/files/baloo-2-latin-ext-800-normal.woff2', 'baloo2-latin-ext.woff2'],
  ['russo-one/files/russo-one-latin-400-normal.woff2', 'russoone-latin.woff2'],
  ['russo-one/files/russo-one-latin-ext-400-normal.woff2', 'russoone-latin-ext.woff2'],
];

export async function copyFonts({ root, gameDir }) {
  const dest = path.join(gameDir, 'assets', 'fonts');
  await mkdir(dest, { recursive: true });
  for (const [src, name] of FONTS) {
    await copyFile(path.join(root, 'node_modules', '@fontsource', src), path.join(dest, name));
  }
}
