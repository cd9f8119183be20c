// Bundles the UI: src/main.tsx -> <out>/app.js (an ES module), the parts that the launcher and
// the design view do not need (the code view, the help guide, big dialogs) as chunks under
// <out>/chunks/ that the page loads on first use, plus index.html and app.css.
// `--list FILE` also writes every output file as "rel<TAB>abs" lines, for the host to embed.
// KELO_UI_NAMES=1 keeps the functions' names (for CPU profiles that say where the time went).
import { build } from 'esbuild';
import { copyFileSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const arg = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const out = resolve(arg('--out') ?? join(here, 'dist'));
const list = arg('--list');
mkdirSync(out, { recursive: true });
// Chunk names carry their content's hash: the old ones go, so that only this build's are embedded.
rmSync(join(out, 'chunks'), { recursive: true, force: true });

const result = await build({
  entryPoints: { app: join(here, 'src/main.tsx') },
  bundle: true,
  outdir: out,
  format: 'esm',
  splitting: true,
  chunkNames: 'chunks/[name]-[hash]',
  target: ['es2020', 'safari15'],
  minifyWhitespace: true,
  minifySyntax: true,
  minifyIdentifiers: process.env.KELO_UI_NAMES !== '1',
  sourcemap: false,
  jsx: 'automatic',
  jsxImportSource: 'preact',
  loader: { '.json': 'json' },
  logLevel: 'warning',
  legalComments: 'none',
  metafile: true,
});
copyFileSync(join(here, 'src/index.html'), join(out, 'index.html'));
copyFileSync(join(here, 'src/app.css'), join(out, 'app.css'));

if (list) {
  const files = [...Object.keys(result.metafile.outputs).map((f) => resolve(f)), join(out, 'index.html'), join(out, 'app.css')];
  writeFileSync(list, files.map((f) => `${relative(out, f)}\t${f}\n`).join(''));
}
