// Assembles the browser page from the module emscripten built and the page's own files:
//   OUT/dmcal.html   one self-contained file (module in base64, script and style inline, each
//                    allowed by the Content-Security-Policy through its hash)
//   OUT/site/        the same page as separate files, for a web server
// Usage: node web/assemble.mjs MODULE_DIR OUT
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync, copyFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [moduleDir, out] = process.argv.slice(2);
if (!moduleDir || !out) {
  console.error('usage: node web/assemble.mjs MODULE_DIR OUT');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const read = (path) => readFileSync(path, 'utf8');
const template = read(join(here, 'page', 'index.html'));
const style = read(join(here, 'page', 'page.css'));
const script = read(join(moduleDir, 'dmcal_page.js')) + '\n' + read(join(here, 'page', 'page.js'));
const wasm = readFileSync(join(moduleDir, 'dmcal_page.wasm'));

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
  `<script type="application/octet-stream" id="dmcal-wasm">${wasm.toString('base64')}</script>\n` +
  `<script>${script}</script>`);
writeFileSync(join(out, 'dmcal.html'), single);

const served = fill(policy("'self'", "'self'", ["connect-src 'self'"]),
  '<link rel="stylesheet" href="page.css">',
  '<script src="dmcal_page.js"></script>\n<script src="page.js"></script>');
writeFileSync(join(out, 'site', 'index.html'), served);
copyFileSync(join(here, 'page', 'page.css'), join(out, 'site', 'page.css'));
copyFileSync(join(here, 'page', 'page.js'), join(out, 'site', 'page.js'));
copyFileSync(join(moduleDir, 'dmcal_page.js'), join(out, 'site', 'dmcal_page.js'));
copyFileSync(join(moduleDir, 'dmcal_page.wasm'), join(out, 'site', 'dmcal_page.wasm'));
console.log(`assemble: ${join(out, 'dmcal.html')} (${single.length} bytes) and ${join(out, 'site')}/`);
