// Assembles index.html: the shell, its style sheet and font declarations, then every
// module of js/ that exists, inline, in load order.
import { readFile, readdir } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { LOAD_ORDER, SKELETON_DATA } from './load-order.mjs';

// The module files in load order, with the file path each comes from. Throws on a
// js/ file that has no place in the order.
export async function moduleFiles(root, gameDir) {
  const jsDir = path.join(root, 'js');
  const present = existsSync(jsDir) ? (await readdir(jsDir)).filter((n) => n.endsWith('.js')) : [];
  const known = new Set(LOAD_ORDER);
  const stray = present.filter((n) => !known.has(n.slice(0, -3)));
  if (stray.length) throw new Error(`js/${stray[0]} is not in the load order (tools/load-order.mjs)`);
  const files = [];
  for (const name of LOAD_ORDER) {
    const file = name === SKELETON_DATA ? path.join(gameDir, ...name.split('/')) : path.join(jsDir, `${name}.js`);
    if (existsSync(file)) files.push({ name, file });
  }
  return files;
}

// Build values: a module may carry a marker `/*@build:key*/<default>` (the default being
// [], {} or null); a build step that produced that value (ctx.pageValues[key]) has it
// written in place of the default as JSON, else the default stays.
export function fillBuildValues(text, values = {}) {
  return text.replace(/\/\*@build:([a-z0-9-]+)\*\/(\[\]|\{\}|null)/g, (m, key, def) =>
    (Object.hasOwn(values, key) ? JSON.stringify(values[key]) : def));
}

function inlineScript(name, text) {
  if (/<\/script/i.test(text)) throw new Error(`${name}: contains "</script", which would end the inline script`);
  return `<script data-m="${name}">\n${text.trimEnd()}\n</script>`;
}

export async function assemblePage({ root, gameDir, pageValues }) {
  const pageDir = path.join(root, 'tools', 'page');
  const shell = await readFile(path.join(pageDir, 'shell.html'), 'utf8');
  const style = await readFile(path.join(pageDir, 'style.css'), 'utf8');
  const fonts = await readFile(path.join(pageDir, 'fonts.css'), 'utf8');
  const scripts = [];
  for (const { name, file } of await moduleFiles(root, gameDir)) {
    scripts.push(inlineScript(name, fillBuildValues(await readFile(file, 'utf8'), pageValues)));
  }
  return shell
    .replace('/*FONTS*/', () => fonts.trim())
    .replace('/*STYLE*/', () => style.trim())
    .replace('<!--SCRIPTS-->', () => scripts.join('\n'));
}
