// The program's terminal on the page, in a real browser (Debian's chromium, driven by
// playwright-core): keys pressed on the page's terminal give the screens of the native program
// typed the same keys in a pseudo-terminal, cell by cell (its bytes shown by an xterm.js of the
// test's own), and the result screen of the native goldens. Run as:
// node --test tests/web/console_test.mjs, with
//   DMCAL_PAGE        the single-file page (dmcal.html)
//   DMCAL_BINARY      the native dmcal
//   DMCAL_NATIVE_LOG  console_native_log, which runs it in a pseudo-terminal
//   DMCAL_GOLDENS     the end-to-end tests' goldens (tests/e2e/data)
//   DMCAL_WEB_DIR     the npm project with playwright-core installed (web/)
//   DMCAL_SHOT        where to write a picture of the program's section of the page (optional)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const env = process.env;
const { chromium } = createRequire(join(env.DMCAL_WEB_DIR, 'package.json'))('playwright-core');
const pageUrl = pathToFileURL(env.DMCAL_PAGE).href;
const resultGolden = readFileSync(join(env.DMCAL_GOLDENS, 'result_145_145.6.txt'), 'utf8');

let browser, page;
const refused = [];  // what the page's policy refused, as the browser's console says

// What the page's terminal sends for the keys the steps name (xterm's defaults), as the native
// run is typed them.
const keyBytes = {
  Enter: '\r', Backspace: '\x7f', Delete: '\x1b[3~', Insert: '\x1b[2~', Home: '\x1b[H',
  End: '\x1b[F', ArrowLeft: '\x1b[D', ArrowRight: '\x1b[C', Escape: '\x1b',
  'Control+C': '\x03', 'Control+P': '\x10', 'Control+S': '\x13', 'Control+Z': '\x1a',
};

before(async () => {
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args });
  const context = await browser.newContext({ offline: true });
  await context.route('**/*', (route) =>
    route.request().url() === pageUrl ? route.continue() : route.abort());
  page = await context.newPage();
  page.on('pageerror', (error) => { throw error; });
  page.on('console', (message) => {
    if (/Content.Security.Policy/i.test(message.text())) refused.push(message.text());
  });
  await page.goto(pageUrl);
  // From the page's start to the program's first prompt, as the page's own clock counts.
  const firstPrompt = await page.waitForFunction(() => {
    const terminal = document.getElementById('program-terminal').dmcalTerminal;
    const row = terminal?.buffer.active.getLine(11)?.translateToString(true);
    return row === '?' && performance.now();
  }, null, { polling: 'raf' });
  console.log(`time to the first prompt: ${Math.round(await firstPrompt.jsonValue())} ms`);
});

after(async () => {
  await browser?.close();
});

// ---- The two screens ----------------------------------------------------------------------

// Every cell of a terminal's screen (its characters, width, colours and attributes), its rows as
// text and where its cursor stands: of the page's terminal, or, given bytes (base64), of an
// xterm.js of the test's own, the page's size, that has taken them in. One function for both,
// run in the page: the page's policy allows no code made from text there.
function readScreen(base64) {
  const read = (terminal) => {
    const buffer = terminal.buffer.active;
    const cells = [];
    const text = [];
    for (let y = 0; y < terminal.rows; ++y) {
      const line = buffer.getLine(buffer.viewportY + y);
      for (let x = 0; x < terminal.cols; ++x) {
        const cell = line.getCell(x);
        cells.push(`${cell.getChars() || ' '}/${cell.getWidth()}/${cell.getFgColorMode()}:` +
                   `${cell.getFgColor()}/${cell.getBgColorMode()}:${cell.getBgColor()}/` +
                   `${cell.isInverse()}${cell.isBold()}${cell.isBlink()}`);
      }
      text.push(line.translateToString(true));
    }
    return { cells, text: text.join('\n') + '\n', cursor: [buffer.cursorY + 1, buffer.cursorX + 1] };
  };
  if (base64 === null) return read(document.getElementById('program-terminal').dmcalTerminal);
  return new Promise((resolve) => {
    const terminal = new Terminal({ cols: 80, rows: 25, scrollback: 0 });
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    terminal.write(data, () => resolve(read(terminal)));
  });
}

const pageScreen = () => page.evaluate(readScreen, null);
const nativeScreen = (bytes) => page.evaluate(readScreen, bytes.toString('base64'));

function runNative(steps) {
  const args = [env.DMCAL_BINARY];
  for (const [shown, ...keys] of steps) {
    args.push(shown, keys.map((key) => keyBytes[key] ?? key).join(''));
  }
  return new Promise((resolve, reject) => {
    execFile(env.DMCAL_NATIVE_LOG, args, { encoding: 'buffer', timeout: 60000 },
      (error, stdout, stderr) => {
        if (error && (error.code === 2 || typeof error.code !== 'number')) {
          reject(new Error(`native run: ${stderr}`));
        } else {
          resolve({ bytes: stdout, status: error ? error.code : 0 });
        }
      });
  });
}

// ---- The page's run -----------------------------------------------------------------------

async function waitShown(text) {
  await page.waitForFunction((wanted) => {
    const terminal = document.getElementById('program-terminal').dmcalTerminal;
    const buffer = terminal.buffer.active;
    for (let y = 0; y < terminal.rows; ++y) {
      if (buffer.getLine(buffer.viewportY + y).translateToString(true).includes(wanted)) return true;
    }
    return false;
  }, text);
}

const hitAnyKey = 'Hit any key to return to system';
const ended = '#program[data-state=ended]';

async function press(key) {
  if (keyBytes[key]) await page.keyboard.press(key);
  else await page.keyboard.type(key);
}

// A fresh run, then each step's keys once its text is shown, to the end of the run
// (`firstScreen` is given the screen the first step's text is seen on). After Ctrl+S the next
// key waits for the pause to hold the run, and the run to go on after it. The key wait after a
// report drops what is typed during its short pause, so the keys that answer it are typed again
// until the run ends.
async function runOnPage(steps, firstScreen = () => {}) {
  await page.click('#program-again');
  await page.waitForSelector('#program[data-state=running]');
  for (const [index, [shown, ...keys]] of steps.entries()) {
    await waitShown(shown);
    if (index === 0) firstScreen(await pageScreen());
    if (hitAnyKey.startsWith(shown)) {
      for (let i = 0; i < 100; ++i) {
        for (const key of keys) await press(key);
        if (await page.waitForSelector(ended, { timeout: 100 }).catch(() => null)) break;
      }
      continue;
    }
    for (let i = 0; i < keys.length; ++i) {
      await press(keys[i]);
      if (keys[i] !== 'Control+S') continue;
      await page.waitForSelector('#program[data-state=paused]');
      await press(keys[++i]);
      await page.waitForSelector('#program[data-state=running]');
    }
  }
  await page.waitForSelector(ended);
  return { screen: await pageScreen(), status: Number(await page.getAttribute('#program', 'data-status')) };
}

// The page's run against the native one. `nativeSteps`: the native run's, where they differ
// (Ctrl+Z, which stops the native run, is left out there).
async function sameAsNative(steps, nativeSteps = steps) {
  const [onPage, native] = [await runOnPage(steps), await runNative(nativeSteps)];
  const expected = await nativeScreen(native.bytes);
  assert.equal(onPage.screen.text, expected.text);
  assert.deepEqual(onPage.screen.cells, expected.cells);
  assert.deepEqual(onPage.screen.cursor, expected.cursor);
  assert.equal(onPage.status, native.status);
  return onPage;
}

// ---- The runs -----------------------------------------------------------------------------

test('typed frequencies give the result screen of the native goldens', async () => {
  const run = await sameAsNative([['?', '145', 'Enter'], ['(TX)', '145.6', 'Enter']]);
  assert.equal(run.screen.text, resultGolden);
  assert.equal(run.status, 0);
  if (env.DMCAL_SHOT) await page.locator('#program').screenshot({ path: env.DMCAL_SHOT });
});

test('the line editor\'s keys edit the line as at the native terminal', async () => {
  // 16, Left, Ins, 4: "146" in insert mode; End (insert off), Backspace, 5: "145"; Home, Del,
  // Ins, 1: "145" again. Ctrl+Z, which stops the native run at a terminal, does nothing on the
  // page, as at a terminal without job control.
  const keys = ['16', 'ArrowLeft', 'Insert', '4', 'End', 'Backspace', '5', 'Home', 'Delete',
                'Insert', '1', 'Enter'];
  const run = await sameAsNative([['?', 'Control+Z', ...keys], ['(TX)', '145.6', 'Enter']],
                                 [['?', ...keys], ['(TX)', '145.6', 'Enter']]);
  assert.equal(run.screen.text, resultGolden);
});

test('bad lines give "Redo from start", a typed Chinese character too; Ctrl+C breaks', async () => {
  const run = await sameAsNative([
    ['?', 'abc', 'Enter'],
    ['Redo from start', '1e99', 'Enter', '中', 'Enter', '12', 'Control+C'],
    ['Hit any key', 'x']]);
  const rows = run.screen.text.split('\n');
  assert.equal(rows.filter((row) => row === 'Redo from start').length, 3, run.screen.text);
  assert.ok(rows.includes('? 中'), run.screen.text);
  assert.ok(rows.includes('? 12*Break*'), run.screen.text);
  assert.equal(run.status, 0);
});

test('Ctrl+S pauses the run and the next key only resumes it', async () => {
  // The 9 that ends the pause is not typed into the line.
  const run = await sameAsNative([['?', '1', 'Control+S', '9', '45', 'Enter'], ['(TX)', '145.6', 'Enter']]);
  assert.equal(run.screen.text, resultGolden);
});

test('a report waits at "Hit any key" and the run ends with status 1', async () => {
  const run = await sameAsNative([['?', '3E36', 'Enter', '145', 'Enter'], ['Hit any key', 'x']]);
  assert.match(run.screen.text, /Overflow in line 40 of module DMCAL/);
  assert.equal(run.status, 1);
});

test('the page has no printer: the printer echo (Ctrl+P) ends the run with "Device timeout"', async () => {
  // The echo's first byte is the line's end (line 13) when the echo is on before Enter, as at
  // a terminal; the next prompt's (line 15) when the keys were typed ahead of it.
  const run = await runOnPage([['?', 'Control+P', '1', 'Enter'], ['Hit any key', 'x']]);
  assert.match(run.screen.text, /^Device timeout in line 1[35] of module DMCAL/m);
  assert.equal(run.status, 1);
});

test('"Run again" in the middle of a line starts afresh', async () => {
  await page.click('#program-again');
  await waitShown('?');
  const fresh = await pageScreen();
  await page.keyboard.type('14');
  await waitShown('? 14');
  const run = await runOnPage([['?', '145', 'Enter'], ['(TX)', '145.6', 'Enter']], (screen) =>
    assert.deepEqual(screen.cells, fresh.cells, 'the new run\'s first screen'));
  assert.equal(run.screen.text, resultGolden);
});

test('the keyboard alone reaches the terminal and leaves it: Tab is the program\'s, Shift+Tab the page\'s', async () => {
  const active = () => page.evaluate(() => document.activeElement.closest('#program-terminal') ? 'terminal'
    : document.activeElement.id);
  await page.focus('#program-again');
  await page.keyboard.press('Tab');
  assert.equal(await active(), 'terminal');
  await page.keyboard.press('Tab');
  assert.equal(await active(), 'terminal');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await active(), 'program-again');
});

test('the terminal needs nothing the page\'s policy refuses', () => {
  assert.deepEqual(refused, []);
});
