// Assembles the browser page from the module emscripten built and the page's own files:
//   OUT/dmcal.html   one self-contained file (module in base64, script and style inline, each
//                    allowed by the Content-Security-Policy through its hash)
//   OUT/site/        the same page as separate files, for a web server
// Usage: node web/assemble.mjs MODULE_DIR OUT
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync, copyFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [moduleDir, out] = process.argv.slice(2);
if (!moduleDir || !out) {
  console.error('usage: node web/assemble.mjs MODULE_DIR OUT');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const read = (path) => readFileSync(path, 'utf8');
const template = read(join(here, 'page', 'index.html'));
// In the order the page takes them: the modules' loader, the forms' module and script, then the
// program's terminal (xterm.js, the console module and the script that joins them).
const xterm = join(here, 'node_modules', '@xterm', 'xterm');
const styles = [join(here, 'page', 'page.css'), join(xterm, 'css', 'xterm.css'),
                join(here, 'console', 'console.css')];
const scripts = [join(here, 'page', 'module_bytes.js'), join(moduleDir, 'dmcal_page.js'),
                 join(here, 'page', 'page.js'), join(xterm, 'lib', 'xterm.js'),
                 join(moduleDir, 'console', 'dmcal_console.js'), join(here, 'console', 'console.js')];
// Each module, and the id of the element that carries it in the single file.
const modules = [[join(moduleDir, 'dmcal_page.wasm'), 'dmcal-wasm'],
                 [join(moduleDir, 'console', 'dmcal_console.wasm'), 'dmcal-console-wasm']];
const style = styles.map(read).join('\n');
const script = scripts.map(read).join('\n');

// Nothing of the page may end its inline element early.
for (const [name, text] of [['script', script], ['style', style]]) {
  if (text.toLowerCase().includes('</' + name)) {
    console.error(`assemble: the inline ${name} holds "</${name}"`);
    process.exit(1);
  }
}

const hash = (text) => "'sha256-" + createHash('sha256').update(text, 'utf8').digest('base64') + "'";
// No network of any kind; only this page's own script and style; WebAssembly compiled from bytes.
const policy = (scripts, styles, extra) =>
  ["default-src 'none'", `script-src ${scripts} 'wasm-unsafe-eval'`, `style-src ${styles}`,
   "img-src 'self' data: blob:", "base-uri 'none'", "form-action 'none'", ...extra].join('; ');

const fill = (csp, styleTags, scriptTags) => template.replace('@CSP@', csp)
  .replace('@STYLE@', () => styleTags).replace('@SCRIPTS@', () => scriptTags);

mkdirSync(join(out, 'site'), { recursive: true });
const single = fill(policy(hash(script), hash(style), []), `<style>${style}</style>`,
  modules.map(([path, id]) => `<script type="application/octet-stream" id="${id}">` +
                              `${readFileSync(path).toString('base64')}</script>\n`).join('') +
  `<script>${script}</script>`);
writeFileSync(join(out, 'dmcal.html'), single);

const served = fill(policy("'self'", "'self'", ["connect-src 'self'"]),
  styles.map((path) => `<link rel="stylesheet" href="${basename(path)}">`).join('\n'),
  scripts.map((path) => `<script src="${basename(path)}"></script>`).join('\n'));
writeFileSync(join(out, 'site', 'index.html'), served);
for (const path of [...styles, ...scripts, ...modules.map(([path]) => path)]) {
  copyFileSync(path, join(out, 'site', basename(path)));
}
console.log(`assemble: ${join(out, 'dmcal.html')} (${single.length} bytes) and ${join(out, 'site')}/`);
