// The browser page against the native program on this machine (not a timed test): the time from
// opening the file to a usable page (and to the program's first prompt in its terminal), one
// pair, a 100,000-line CHIRP list read in the page beside `dmcal --list FILE -f jsonl`, and the
// page's size and gzip size.
// Usage: node bench/web_bench.mjs PAGE DMCAL WEB_DIR (scripts/bench_web.sh passes them)
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const [pagePath, binary, webDir] = process.argv.slice(2);
const { chromium } = createRequire(resolve(webDir, 'package.json'))('playwright-core');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => value.toFixed(value < 10 ? 3 : 0) + ' ms';

const scratch = mkdtempSync(join(tmpdir(), 'dmcal-web-bench-'));
const lines = ['Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Mode'];
for (let i = 0; i < 100000; ++i) {
  const rx = (144 + (i * 7 % 4000) * 0.005).toFixed(6);
  const duplex = ['', '+', '-', 'split'][i % 4];
  const offset = duplex === 'split' ? (145 + (i % 400) * 0.005).toFixed(6) : '0.600000';
  lines.push(`${i},ch${i},${rx},${duplex},${offset},,88.5,FM`);
}
const list = join(scratch, 'memories.csv');
writeFileSync(list, lines.join('\r\n') + '\r\n');

const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args });
const opened = [];
const prompted = [];  // to the program's first prompt in its terminal
let page;
for (let i = 0; i < 7; ++i) {
  await page?.close();
  page = await browser.newPage();
  await page.goto(pathToFileURL(resolve(pagePath)).href);
  await page.waitForSelector('body[data-ready=yes]');
  opened.push(await page.evaluate(() => Number(document.body.dataset.readyAt)));
  await page.waitForSelector('#program[data-ready-at]');
  prompted.push(await page.evaluate(() =>
    Number(document.getElementById('program').dataset.readyAt)));
}
const pair = await page.evaluate(() => {
  const times = [];
  for (let i = 0; i < 2000; ++i) {
    const start = performance.now();
    window.dmcalPage.call('dmcal_pair', (144 + i * 0.005).toFixed(3), '145.6');
    times.push(performance.now() - start);
  }
  return times.reduce((a, b) => a + b) / times.length;
});
const typed = [];
for (let i = 0; i < 20; ++i) {
  typed.push(await page.evaluate((value) => {
    const start = performance.now();
    const field = document.getElementById('rx');
    field.value = value;
    field.dispatchEvent(new Event('input', { bubbles: true }));
    return performance.now() - start;
  }, (145 + i * 0.005).toFixed(3)));
}
const inPage = [];
for (let i = 0; i < 5; ++i) {
  await page.evaluate(() => { delete document.body.dataset.listDone; });
  await page.setInputFiles('#list-file', list);
  await page.waitForFunction(() => document.body.dataset.listDone !== undefined, null,
                             { timeout: 120000, polling: 50 });
  // The page's own clock, from the file handed to it to the table complete: the waiting above
  // polls, which would add up to its interval.
  inPage.push(await page.evaluate(() => Number(document.body.dataset.listMs)));
}
// Saving the list as JSON lines: the whole of each row, as the command line writes it.
const saved = [];
for (let i = 0; i < 5; ++i) {
  await Promise.all([page.waitForEvent('download'), page.click('#save-jsonl')]);
  saved.push(await page.evaluate(() => Number(document.body.dataset.savedMs)));
}
await browser.close();
const nativeList = [];
for (let i = 0; i < 5; ++i) {
  const start = process.hrtime.bigint();
  execFileSync(binary, ['--list', list, '-f', 'jsonl'], { stdio: ['ignore', 'ignore', 'ignore'] });
  nativeList.push(Number(process.hrtime.bigint() - start) / 1e6);
}
const nativePair = [];
for (let i = 0; i < 20; ++i) {
  const start = process.hrtime.bigint();
  execFileSync(binary, ['-f', 'jsonl', '145', '145.6'], { stdio: ['ignore', 'ignore', 'ignore'] });
  nativePair.push(Number(process.hrtime.bigint() - start) / 1e6);
}
const file = readFileSync(pagePath);
console.log(`opening the file to a usable page: ${ms(median(opened))} (median of 7, headless); ` +
            `to the program's first prompt in its terminal: ${ms(median(prompted))}`);
console.log(`one pair in the page: ${ms(pair)} (the core's answer with every format and the board)` +
            `, ${ms(median(typed))} from a typed field to the page drawn; native process: ` +
            `${ms(median(nativePair))} a run`);
console.log(`100,000-line CHIRP list: page ${ms(median(inPage))}, dmcal --list -f jsonl ` +
            `${ms(median(nativeList))} (${(median(inPage) / median(nativeList)).toFixed(1)}x); ` +
            `saved as JSON lines in the page ${ms(median(saved))} ` +
            `(${(median(saved) / median(nativeList)).toFixed(1)}x)`);
console.log(`page: ${file.length} bytes, gzip -9 ${gzipSync(file, { level: 9 }).length} bytes`);
