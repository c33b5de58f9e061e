#!/usr/bin/env node
// Renders the soundtrack's pieces to mp3 files for listening (not shipped with the game):
// the page's own music module runs in headless Chromium on an OfflineAudioContext, and each
// piece is written to <out>/<piece>.mp3 (stereo) with sox and lame.
//   node tools/music.mjs [--out build/music] [--scale 1]
// --scale shortens or lengthens every render (0.25: a quick check). The boss render climbs
// through its phases (2 at 40 % of its length, 3 at 70 %).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdir, writeFile, rm } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { moduleSources } from './modules.mjs';

const run = promisify(execFile);
const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const RATE = 44100;
// Seconds of each piece at scale 1: about one pass through each looping piece's sections.
export const LENGTHS = { menu: 80, kessa: 90, boss: 60, fin: 9.5 };

// The music modules with what they use of the core: its base helpers (the seeded generator).
function musicSource() {
  const mods = moduleSources(ROOT, null);
  const mod = mods.find((m) => m.name === 'p_music');
  if (!mod) throw new Error('music: no p_music module in js/');
  const core = mods.find((m) => m.name === 'core');
  const base = core && core.files.find((f) => path.basename(f) === '2-base.js');
  if (!base) throw new Error('music: no core base part (js/runtime/core/2-base.js)');
  return [base, ...mod.files].map((f) => readFileSync(f, 'utf8')).join('\n');
}

/** Renders every piece into outDir; returns [{ name, seconds, mp3, renderMs }]. */
export async function renderPieces({ outDir = path.join(ROOT, 'build', 'music'), scale = 1 } = {}) {
  await mkdir(outDir, { recursive: true });
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
  const out = [];
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.setContent('<!doctype html><html><body></body></html>');
    await page.addScriptTag({ content: `window.KZ = {};\n${musicSource()}` });
    for (const [name, full] of Object.entries(LENGTHS)) {
      const seconds = name === 'fin' ? full : Math.max(4, Math.round(full * scale));
      const opts = name === 'boss' ? { phases: [0.4, 0.7].map((f, i) => ({ at: f * seconds, phase: i + 2 })) } : {};
      // 16-bit interleaved stereo, base64, so a long render crosses to Node in one piece.
      const r = await page.evaluate(
        async ({ name, seconds, opts, rate }) => {
          const a = await globalThis.KZ.pmusic.render(name, seconds, Object.assign({ rate }, opts));
          const n = a.left.length;
          const pcm = new Int16Array(2 * n);
          for (let i = 0; i < n; i++) {
            pcm[2 * i] = Math.max(-32768, Math.min(32767, Math.round(a.left[i] * 32767)));
            pcm[2 * i + 1] = Math.max(-32768, Math.min(32767, Math.round(a.right[i] * 32767)));
          }
          const bytes = new Uint8Array(pcm.buffer);
          let s = '';
          for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          return { b64: btoa(s), renderMs: a.renderMs };
        },
        { name, seconds, opts, rate: RATE },
      );
      if (errors.length) throw new Error(`music: ${name}: ${errors.join('; ')}`);
      const raw = path.join(outDir, `${name}.s16`);
      const wav = path.join(outDir, `${name}.wav`);
      const mp3 = path.join(outDir, `${name}.mp3`);
      await writeFile(raw, Buffer.from(r.b64, 'base64'));
      await run('sox', ['-t', 's16', '-r', String(RATE), '-c', '2', raw, wav]);
      await run('lame', ['--quiet', '-b', '160', '--noreplaygain', wav, mp3]);
      await rm(raw);
      await rm(wav);
      out.push({ name, seconds, mp3, renderMs: r.renderMs });
    }
  } finally {
    await browser.close();
  }
  return out;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const arg = (k, d) => {
    const i = process.argv.indexOf(k);
    return i > 0 ? process.argv[i + 1] : d;
  };
  const list = await renderPieces({
    outDir: path.resolve(arg('--out', 'build/music')),
    scale: Number(arg('--scale', 1)),
  });
  for (const p of list)
    console.log(
      `${p.name}: ${p.seconds} s → ${path.relative(process.cwd(), p.mp3)} (rendered in ${Math.round(p.renderMs)} ms)`,
    );
}
