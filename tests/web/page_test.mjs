// The browser page in a real browser (Debian's chromium, driven by playwright-core), against the
// native program run side by side: the same bits, warnings and messages, the board's diodes read
// back from the page's SVG, lists opened and dropped, no request of any kind, hostile names.
// Run as: node --test tests/web/page_test.mjs, with
//   DMCAL_PAGE    the single-file page (dmcal.html)
//   DMCAL_BINARY  the native dmcal
//   DMCAL_WEB_DIR the npm project with playwright-core installed (web/)
//   DMCAL_SHOT    where to write a screenshot of the page (optional)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
const { DMCAL_PAGE: pagePath, DMCAL_BINARY: binary, DMCAL_WEB_DIR: webDir } = process.env;
const { chromium } = createRequire(join(webDir, 'package.json'))('playwright-core');
const pageUrl = pathToFileURL(pagePath).href;
const scratch = mkdtempSync(join(tmpdir(), 'dmcal-web-'));

let browser, context, page;
const requests = [];

before(async () => {
  // The browser's own sandbox cannot start as root.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args });
  context = await browser.newContext({ offline: true, viewport: { width: 1200, height: 900 } });
  // Every request but the page's own file is refused, and each one is counted.
  await context.route('**/*', (route) =>
    route.request().url() === pageUrl ? route.continue() : route.abort());
  context.on('request', (request) => requests.push(request.url()));
  page = await context.newPage();
  page.on('pageerror', (error) => { throw error; });
  await page.goto(pageUrl);
  await page.waitForSelector('body[data-ready=yes]');
});

after(async () => {
  await browser?.close();
});

// ---- The native program -------------------------------------------------------------------

// stdout, and stderr's lines without the usage hint, of `dmcal ARGS`; status 0, 1 or 2.
async function native(args, cwd) {
  try {
    const { stdout, stderr } = await run(binary, args, { cwd, env: { LANG: 'C.UTF-8' } });
    return { stdout, messages: lines(stderr) };
  } catch (failed) {
    if (failed.code > 2 || failed.stdout === undefined) throw failed;
    return { stdout: failed.stdout, messages: lines(failed.stderr) };
  }
}
const lines = (text) => text.split('\n').filter((line) => line && !line.startsWith('Try '));

// `dmcal -f jsonl -- RX TX` for each pair, run by one shell (a process a pair from node costs ten
// times as much): each run's stdout, \1, its stderr, \0.
async function nativePairs(pairs) {
  const input = join(scratch, 'pairs');
  writeFileSync(input, pairs.flat().map((text) => text + '\0').join(''));
  const loop = 'while IFS= read -r -d "" rx && IFS= read -r -d "" tx; do ' +
    '"$0" -f jsonl -- "$rx" "$tx" 2>"$1.err"; printf "\\1%s\\0" "$(<"$1.err")"; done <"$1"';
  const { stdout } = await run('bash', ['-c', loop, binary, input],
                               { env: { LANG: 'C.UTF-8' }, maxBuffer: 1 << 26 });
  return stdout.split('\0').slice(0, pairs.length).map((record) => {
    const [out, err] = record.split('\x01');
    return { stdout: out, messages: lines(err) };
  });
}

// ---- Random pairs -------------------------------------------------------------------------

// A small generator with a seed, so that a failure names a run that can be repeated.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

function frequencyText(random) {
  const pick = random();
  const steps = Math.floor(random() * 60000);
  if (pick < 0.4) return (21.4 + steps * 0.005).toFixed(3);     // on the raster
  if (pick < 0.6) return (100 + random() * 400).toFixed(Math.floor(random() * 7));  // off it
  if (pick < 0.7) return String(Math.floor(random() * 4000) - 1000);  // out of range, negative
  const odd = ['', ' ', 'e', '+', '&H', '145x', '1e99', '-5', '145.6!', '1.456E2', '&H1F',
               '145,6', ' 145 ', '1.2.3', '0', '1e-40', '&O777', '9'.repeat(40), 'RX'];
  return odd[Math.floor(random() * odd.length)];
}

test('1,000 random pairs give the bits, warnings and messages of dmcal -f jsonl', async () => {
  const random = generator(2027);
  const pairs = Array.from({ length: 1000 }, () => [frequencyText(random), frequencyText(random)]);
  const answers = await page.evaluate(
    (all) => all.map(([rx, tx]) => {
      const { errors, warnings, jsonl } = window.dmcalPage.call('dmcal_pair', rx, tx);
      return { errors, warnings, jsonl };
    }), pairs);
  const expected = await nativePairs(pairs);
  let computed = 0;
  pairs.forEach(([rx, tx], i) => {
    const answer = answers[i];
    const said = [...answer.errors, ...answer.warnings];
    assert.deepEqual(said, expected[i].messages, `messages for RX '${rx}' TX '${tx}'`);
    assert.equal(answer.jsonl ?? '', expected[i].stdout, `jsonl for RX '${rx}' TX '${tx}'`);
    computed += answer.errors.length === 0;
  });
  assert.ok(computed > 500 && computed < 1000, `${computed} of the pairs computed`);
});

// ---- The fields and the board --------------------------------------------------------------

async function typePair(rx, tx) {
  await page.fill('#rx', rx);
  await page.fill('#tx', tx);
}

test('the fields show the table, the warnings and a diode exactly where each bit is 0', async () => {
  for (const [rx, tx] of [['145', '145.6'], ['145.001', '14'], ['430.0125', '439.9875'],
                          ['21.4', '163.835']]) {
    await typePair(rx, tx);
    const { stdout } = await native(['-f', 'jsonl', rx, tx]);
    const channel = JSON.parse(stdout);
    const table = await native([rx, tx]);
    assert.equal(await page.textContent('#pair-table'), table.stdout);
    assert.deepEqual(await page.$$eval('#pair-messages li', (items) => items.map((i) => i.textContent)),
                     table.messages);
    // A diode's body is a filled triangle inside the position's group.
    const bodies = await page.$$eval('#pair-board svg g[data-cell]', (groups) =>
      Object.fromEntries(groups.map((g) => [g.dataset.cell,
        [...g.querySelectorAll('polygon')].some((p) => p.getAttribute('fill') !== 'none')])));
    for (const [side, bits] of [['RX', channel.rx_bits], ['TX', channel.tx_bits]]) {
      for (let bit = 15; bit >= 1; --bit) {
        assert.equal(bodies[`${side} ${bit}`], bits[15 - bit] === '0', `${side} ${bit} of ${rx} ${tx}`);
      }
    }
  }
  await typePair('145', '145.6');
  if (process.env.DMCAL_SHOT) await page.screenshot({ path: process.env.DMCAL_SHOT });
});

test('a bad field gives the command line\'s messages and no board', async () => {
  await typePair('145x', '1e99');
  const { messages } = await native(['145x', '1e99']);
  assert.deepEqual(await page.$$eval('#pair-messages li', (items) => items.map((i) => i.textContent)),
                   messages);
  assert.equal(await page.$$eval('#pair-board svg', (found) => found.length), 0);
  assert.equal(await page.textContent('#pair-table'), '');
  await typePair('145', '145.6');
});

// ---- Lists --------------------------------------------------------------------------------

const hostile = ['<img src=x onerror="window.__injected=1">', '<script>window.__injected=1</script>',
                 'javascript:window.__injected=1', 'tab\there', 'bell\u0007', '&amp;&lt;', '"quoted"'];

const chirpFile = ['Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Mode',
  '1,Repeater,145.600000,-,0.600000,Tone,88.5,FM',
  '2,Simplex,145.500000,,0.000000,,88.5,FM',
  '3,Off raster,145.601000,,0.000000,,88.5,FM',
  '4,Bad,abc,,0.000000,,88.5,FM',
  '# a comment row',
  ...hostile.map((name, i) => `${10 + i},"${name.replaceAll('"', '""')}",433.500000,+,1.600000,,88.5,FM`),
  '20,Split,145.000000,split,146.000000,,88.5,FM',
  '21,No TX,145.000000,off,0.000000,,88.5,FM'].join('\r\n') + '\r\n';

const plainFile = ['# RX TX label', '145 145.6 first', '145.001 145.6 off the raster',
  '', '145 x bad TX', '12 13 below the range', '433.5 434.5 ' + hostile[0],
  '146 146.6 ' + hostile[1], 'only-one'].join('\n') + '\n';

function writeList(name, text) {
  const path = join(scratch, name);
  writeFileSync(path, text);
  return path;
}

async function pageRows() {
  return page.evaluate(() => window.dmcalPage.listRows());
}

async function expectListAsNative(path) {
  await page.waitForFunction(() => document.body.dataset.listDone !== undefined);
  const { stdout, messages } = await native(['--list', basename(path), '-f', 'jsonl'], dirname(path));
  const rows = await pageRows();
  // The table's columns, from the native row of each channel.
  const expected = lines(stdout).map((line) => JSON.parse(line)).map((row) => ({
    location: row.location ?? null, label: row.label, rx: row.rx_mhz, tx: row.tx_mhz,
    rxBits: row.rx_bits, txBits: row.tx_bits,
  }));
  assert.deepEqual(rows.map(({ warnings, ...columns }) => columns), expected);
  assert.deepEqual(await page.$$eval('#list-messages li', (items) => items.map((i) => i.textContent)),
                   messages);
  return rows;
}

async function openFile(path) {
  await page.evaluate(() => { delete document.body.dataset.listDone; });
  await page.setInputFiles('#list-file', path);
}

// As a file dropped on the zone: a DataTransfer made in the page with the file's bytes.
async function dropFile(path) {
  await page.evaluate(() => { delete document.body.dataset.listDone; });
  const bytes = [...readFileSync(path)];
  const transfer = await page.evaluateHandle(([name, data]) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([new Uint8Array(data)], name));
    return dropped;
  }, [basename(path), bytes]);
  await page.dispatchEvent('#drop-zone', 'drop', { dataTransfer: transfer });
}

test('a CHIRP file opened and a plain list dropped give the rows of dmcal --list -f jsonl', async () => {
  await openFile(writeList('memories.csv', chirpFile));
  const chirp = await expectListAsNative(join(scratch, 'memories.csv'));
  assert.equal(chirp.length, 12);
  await dropFile(writeList('bands.txt', plainFile));
  await expectListAsNative(join(scratch, 'bands.txt'));
});

// What a save button hands the browser, as text.
async function saved(button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: download.suggestedFilename(), text: readFileSync(await download.path(), 'utf8') };
}

test('a list saved in each format holds the output of dmcal --list -f FORMAT', async () => {
  await openFile(writeList('memories.csv', chirpFile));
  await page.waitForFunction(() => document.body.dataset.listDone !== undefined);
  const formats = [['csv', 'memories.csv'], ['json', 'memories.json'], ['jsonl', 'memories.jsonl'],
                   ['chirp', 'memories-chirp.csv']];
  for (const [format, name] of formats) {
    const { stdout } = await native(['--list', 'memories.csv', '-f', format], scratch);
    assert.deepEqual(await saved('#save-' + format), { name, text: stdout }, format);
  }
});

test('hostile names are shown as text and run no script', async () => {
  await openFile(writeList('hostile.csv', chirpFile));
  await page.waitForFunction(() => document.body.dataset.listDone !== undefined);
  const names = await page.$$eval('#list-table td.name', (cells) => cells.map((c) => c.textContent));
  const { stdout } = await native(['--list', 'hostile.csv', '-f', 'table'], scratch);
  for (const name of hostile.slice(0, 3)) assert.ok(names.includes(name), name);
  assert.ok(stdout.includes(hostile[0]));
  assert.equal(await page.$$eval('#list-table img, #list-table script, #list-table a',
                                 (found) => found.length), 0);
  assert.equal(await page.evaluate(() => window.__injected), undefined);
});

// The text of each page of a PDF, as poppler reads it, without the marks that set a label's
// writing direction apart (which are not drawn, and which each PDF writer keeps or drops).
async function pdfPages(path) {
  const { stdout } = await run('pdftotext', [path, '-']);
  return stdout.replace(/[\u2066-\u2069]/g, '').split('\f').slice(0, -1)
    .map((text) => text.split('\n').filter((line) => line));
}

// The list's sheet printed by the page (chromium's print to PDF) beside `dmcal --list NAME -f pdf`:
// their pages' texts.
async function printedSheets(name, paper) {
  await page.selectOption('#sheet-paper', paper);
  await page.evaluate(() => { delete document.body.dataset.sheetPages; });
  await page.click('#print-sheet');
  await page.waitForFunction(() => document.body.dataset.sheetPages !== undefined);
  const printed = join(scratch, `page-${paper}.pdf`);
  writeFileSync(printed, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  const made = join(scratch, `native-${paper}.pdf`);
  await native(['--list', name, '-f', 'pdf', `--paper=${paper}`, '-o', made], scratch);
  const { stdout: sizes } = await run('pdfinfo', [printed]);
  assert.match(sizes, paper === 'a4' ? /\(A4\)/ : /\(letter\)/);
  return [await pdfPages(printed), await pdfPages(made)];
}

test('the printed sheet has the pages and labels of dmcal --list -f pdf', {
  skip: process.env.DMCAL_PICTURES !== 'ON' && 'the native build has no pictures',
}, async () => {
  // The browser's print dialog is left out: the test prints the page itself.
  await page.evaluate(() => { window.print = () => { window.printed = (window.printed ?? 0) + 1; }; });
  // Three pages and a bit on either paper: warned rows, markup and a label too long for its
  // column, which ends in an ellipsis; then a CHIRP file, with its locations and hostile names.
  const long = 'A label much too long for the column it is printed in';
  const rows = Array.from({ length: 75 }, (_, i) => `${(145 + i * 0.005).toFixed(3)} 145.6 ch${i}`);
  rows.push('145.001 145.6 off the raster', '433.5 434.5 <b>bold</b>', `146 146.6 ${long}`);
  const lists = [['sheet.txt', rows.join('\n') + '\n', ['a4', 'letter']],
                 ['memories.csv', chirpFile, ['a4']]];
  for (const [name, text, papers] of lists) {
    await openFile(writeList(name, text));
    await page.waitForFunction(() => document.body.dataset.listDone !== undefined);
    for (const paper of papers) {
      const [pages, expected] = await printedSheets(name, paper);
      assert.equal(pages.length, expected.length, `${name} on ${paper}`);
      pages.forEach((lines, i) => {
        // An ellipsis cuts where the font's measures say, and the text of the native PDF keeps
        // a cut label whole: each ellipsis of the page stands for what the native text has
        // there. A page's lines are compared as one text, as a reader may group them otherwise.
        const pattern = lines.join(' ').split('\u2026')
          .map((part) => part.replace(/[\\^$.*+?()[\]{}|]/g, '\\$&')).join('[^]*?');
        if (!new RegExp('^' + pattern + '$').test(expected[i].join(' '))) {
          assert.deepEqual(lines, expected[i], `${name} on ${paper}, page ${i + 1}`);
        }
      });
      if (name === 'sheet.txt') {
        const last = pages.at(-1);
        assert.ok(pages.length > 1);
        assert.ok(last.some((line) => line.includes('\u2026') &&
                                      long.startsWith(line.split('\u2026')[0])));
        assert.ok(last.includes('<b>bold</b>'));
      }
    }
  }
  assert.equal(await page.evaluate(() => window.printed), 3);
  assert.equal(await page.$$eval('#sheet > *', (found) => found.length), 0);
});

test('a million-line list completes with the progress bar moving and the page answering', async () => {
  const count = 1000000;
  const text = Array.from({ length: count }, (_, i) => `${(145 + (i % 1000) * 0.005).toFixed(3)} 145.6 n${i}\n`);
  const path = writeList('long.txt', text.join(''));
  // What the page shows, as it changes: each value of the progress bar, and the progress at
  // each change of the channel's table.
  await page.evaluate(() => {
    const bar = document.getElementById('list-progress');
    window.seen = { progress: new Set(), answered: [] };
    new MutationObserver(() => window.seen.progress.add(bar.value))
      .observe(bar, { attributes: true });
    new MutationObserver(() => window.seen.answered.push(bar.value / bar.max))
      .observe(document.getElementById('pair-table'), { childList: true, characterData: true });
  });
  await openFile(path);
  for (let typed = 0; await page.evaluate(() => document.body.dataset.listDone === undefined); ++typed) {
    await page.fill('#rx', String(146 + typed % 2));
  }
  assert.equal(await page.evaluate(() => document.body.dataset.listDone), String(count));
  const { progress, answered } = await page.evaluate(
    () => ({ progress: window.seen.progress.size, answered: window.seen.answered }));
  assert.ok(progress >= 10, `the progress bar took ${progress} values`);
  assert.ok(answered.some((share) => share < 1), `the table changed at ${answered}`);
  assert.equal(await page.textContent('#list-counts'), 'long.txt: 1000000 channels, 0 bad lines, 0 warnings');
  await typePair('145', '145.6');
});

// ---- Nothing leaves the machine -------------------------------------------------------------

test('the page made no request beyond its own file', () => {
  assert.deepEqual(requests.filter((url) => url !== pageUrl), []);
});
