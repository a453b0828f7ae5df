// The page: the command-line forms of dmcal, run by its own core compiled to WebAssembly. Every
// text that comes from the core or from a file is set as text (textContent, attributes), never
// as markup.
'use strict';

(function () {
  const svgNs = 'http://www.w3.org/2000/svg';
  const byId = (id) => document.getElementById(id);

  // ---- The module --------------------------------------------------------------------------

  // The single file carries the module in base64; the page served as files fetches it.
  async function moduleBytes() {
    const embedded = byId('dmcal-wasm');
    if (embedded) {
      const text = atob(embedded.textContent.trim());
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      return bytes;
    }
    const answer = await fetch('dmcal_page.wasm');
    return new Uint8Array(await answer.arrayBuffer());
  }

  // Two instances of the module: the forms answer the fields at once even while a list, paused
  // between chunks in the other, is being read (a paused instance takes no other call).
  let core = null;
  let listCore = null;
  let listReady = null;
  const call = (name, ...args) =>
    JSON.parse(core.ccall(name, 'string', args.map(() => 'string'), args));

  // ---- Small pieces ------------------------------------------------------------------------

  function element(tag, text, className) {
    const made = document.createElement(tag);
    if (text !== undefined) made.textContent = text;
    if (className) made.className = className;
    return made;
  }

  function showMessages(list, errors, warnings) {
    list.replaceChildren();
    for (const text of errors || []) list.append(element('li', text, 'error'));
    for (const text of warnings || []) list.append(element('li', text));
  }

  function save(name, type, parts) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob(parts, { type }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  async function copy(text, what) {
    const status = byId('copy-status');
    try {
      await navigator.clipboard.writeText(text);
      status.textContent = what + ' copied.';
    } catch (error) {
      // Without the clipboard's permission: the text selected in a field, for Ctrl+C.
      const field = element('textarea');
      field.value = text;
      document.body.append(field);
      field.select();
      const done = document.execCommand('copy');
      field.remove();
      status.textContent = done ? what + ' copied.' : 'The clipboard refused: ' + error.message;
    }
  }

  // ---- The board as SVG, painted from the core's layout --------------------------------------

  const rgb = (colour) => 'rgb(' + colour.map((part) => Math.round(part * 255)).join(',') + ')';

  function paintShape(shape) {
    const p = shape.points;
    let made;
    if (shape.kind === 'rect') {
      made = document.createElementNS(svgNs, 'rect');
      made.setAttribute('x', p[0]);
      made.setAttribute('y', p[1]);
      made.setAttribute('width', p[2]);
      made.setAttribute('height', p[3]);
    } else if (shape.kind === 'circle') {
      made = document.createElementNS(svgNs, 'circle');
      made.setAttribute('cx', p[0]);
      made.setAttribute('cy', p[1]);
      made.setAttribute('r', shape.radius);
    } else if (shape.kind === 'polygon') {
      made = document.createElementNS(svgNs, 'polygon');
      made.setAttribute('points', p.join(' '));
    } else if (shape.kind === 'line') {
      made = document.createElementNS(svgNs, 'line');
      made.setAttribute('x1', p[0]);
      made.setAttribute('y1', p[1]);
      made.setAttribute('x2', p[2]);
      made.setAttribute('y2', p[3]);
    } else {
      return paintText(shape);
    }
    if (shape.fill) {
      made.setAttribute('fill', rgb(shape.colour));
    } else {
      made.setAttribute('fill', 'none');
      made.setAttribute('stroke', rgb(shape.colour));
      made.setAttribute('stroke-width', shape.lineWidth);
      if (shape.dash.length) made.setAttribute('stroke-dasharray', shape.dash.join(' '));
    }
    return made;
  }

  // A text longer than its width loses its end, or its middle, to an ellipsis, as the pictures'
  // texts do.
  const measure = document.createElement('canvas').getContext('2d');
  function fitted(shape) {
    if (!(shape.width > 0)) return shape.text;
    // Measured large and scaled down: a small size's advances are rounded to the screen's pixels,
    // a printed text's are not.
    const font = (shape.bold ? 'bold ' : '') + '100px "DejaVu Sans", sans-serif';
    if (measure.font !== font) measure.font = font;
    const width = (text) => measure.measureText(text).width * shape.size / 100;
    if (width(shape.text) <= shape.width) return shape.text;
    const characters = [...shape.text];
    const cut = (kept) => {
      const head = shape.cut === 'middle' ? Math.ceil(kept / 2) : kept;
      return characters.slice(0, head).join('') + '\u2026' +
        characters.slice(characters.length - (kept - head)).join('');
    };
    let kept = characters.length;
    while (kept > 0 && width(cut(kept)) > shape.width) kept -= 1;
    return cut(kept);
  }

  // The layout gives a text's top-left corner; SVG places a baseline (DejaVu Sans ascends 0.93 em).
  function paintText(shape) {
    const made = document.createElementNS(svgNs, 'text');
    const anchors = { left: ['start', 0], centre: ['middle', 0.5], right: ['end', 1] };
    const [anchor, share] = anchors[shape.align];
    made.setAttribute('x', shape.points[0] + share * shape.width);
    made.setAttribute('y', shape.points[1] + 0.93 * shape.size);
    made.setAttribute('font-size', shape.size);
    if (shape.bold) made.setAttribute('font-weight', 'bold');
    made.setAttribute('text-anchor', anchor);
    made.setAttribute('fill', rgb(shape.colour));
    made.setAttributeNS('http://www.w3.org/XML/1998/namespace', 'xml:space', 'preserve');
    made.textContent = fitted(shape);
    return made;
  }

  function paintBoard(drawing) {
    const svg = document.createElementNS(svgNs, 'svg');
    svg.setAttribute('xmlns', svgNs);
    svg.setAttribute('viewBox', '0 0 ' + drawing.width + ' ' + drawing.height);
    svg.setAttribute('width', drawing.width + 'pt');
    svg.setAttribute('height', drawing.height + 'pt');
    svg.setAttribute('font-family', 'DejaVu Sans, sans-serif');
    svg.setAttribute('role', 'img');
    for (const group of drawing.groups) {
      const g = document.createElementNS(svgNs, 'g');
      if (group.name) g.setAttribute('data-cell', group.name);
      for (const shape of group.shapes) g.append(paintShape(shape));
      svg.append(g);
    }
    return svg;
  }

  // ---- The list's sheet, painted from the core's layout of its pages --------------------------

  const use = (id, x, y) => {
    const made = document.createElementNS(svgNs, 'use');
    made.setAttribute('href', '#' + id);
    made.setAttribute('x', x);
    made.setAttribute('y', y);
    return made;
  };

  // Each state of a cell and a side's row of empty cells, drawn once and placed where they stand;
  // each row of cells that the sheet holds (the states along one line) is drawn once too.
  let cellRuns = new Map();
  let sheetCell = [0, 0];  // a cell's box on the sheet
  function sheetStamps() {
    cellRuns = new Map();
    const svg = document.createElementNS(svgNs, 'svg');
    svg.setAttribute('width', '0');
    svg.setAttribute('height', '0');
    svg.setAttribute('class', 'sheet-cells');  // out of the pages' flow
    const defs = document.createElementNS(svgNs, 'defs');
    const stamps = call('dmcal_sheet_stamps');
    sheetCell = stamps.cell;
    stamps.shapes.forEach((shapes, i) => {
      const g = document.createElementNS(svgNs, 'g');
      g.id = i < 4 ? 'sheet-cell-' + i : 'sheet-boxes';
      for (const shape of shapes) g.append(paintShape(shape));
      defs.append(g);
    });
    svg.append(defs);
    return svg;
  }

  // The cells of one line as one picture of its own, placed at the first one's centre: a
  // reference to shapes (<use>) costs the browser a copy of them at every place, a picture is
  // drawn once however often it is placed. Each line of states the sheet holds is made once.
  function cellRun(cells, from, to) {
    const [, x0, y0] = cells[from];
    const key = cells.slice(from, to).map(([state, x, y]) =>
      state + ':' + Math.round((x - x0) * 1000) + ':' + Math.round((y - y0) * 1000)).join(' ');
    let run = cellRuns.get(key);
    if (!run) {
      // Room for a cell and its marks around every centre.
      const [width, height] = sheetCell;
      const right = cells[to - 1][1] - x0;
      run = { left: -width, top: -height, width: right + 2 * width, height: 2 * height };
      const svg = document.createElementNS(svgNs, 'svg');
      svg.setAttribute('xmlns', svgNs);
      svg.setAttribute('viewBox', [run.left, run.top, run.width, run.height].join(' '));
      svg.setAttribute('width', run.width);
      svg.setAttribute('height', run.height);
      for (let i = from; i < to; ++i) {
        const [state, x, y] = cells[i];
        const cell = byId('sheet-cell-' + state).cloneNode(true);
        cell.removeAttribute('id');
        cell.setAttribute('transform', 'translate(' + (x - x0) + ' ' + (y - y0) + ')');
        svg.append(cell);
      }
      run.url = 'data:image/svg+xml;charset=utf-8,' +
        encodeURIComponent(new XMLSerializer().serializeToString(svg));
      cellRuns.set(key, run);
    }
    const image = document.createElementNS(svgNs, 'image');
    image.setAttribute('href', run.url);
    image.setAttribute('x', x0 + run.left);
    image.setAttribute('y', y0 + run.top);
    image.setAttribute('width', run.width);
    image.setAttribute('height', run.height);
    return image;
  }

  function paintSheetPage(layout) {
    const box = element('div', undefined, 'sheet-page');
    const svg = document.createElementNS(svgNs, 'svg');
    svg.setAttribute('viewBox', '0 0 ' + layout.width + ' ' + layout.height);
    svg.setAttribute('width', layout.width + 'pt');
    svg.setAttribute('height', layout.height + 'pt');
    svg.setAttribute('font-family', 'DejaVu Sans, sans-serif');
    for (const shape of layout.shapes) svg.append(paintShape(shape));
    for (const [x, y] of layout.boxes) svg.append(use('sheet-boxes', x, y));
    const cells = layout.cells;
    for (let from = 0, to = 0; from < cells.length; from = to) {
      while (to < cells.length && cells[to][2] === cells[from][2]) ++to;
      svg.append(cellRun(cells, from, to));
    }
    box.append(svg);
    return box;
  }

  // ---- One channel, a decode, a change -------------------------------------------------------

  let pair = null;

  function showPair() {
    pair = call('dmcal_pair', byId('rx').value, byId('tx').value);
    showMessages(byId('pair-messages'), pair.errors, pair.warnings);
    byId('pair-table').textContent = pair.table || '';
    byId('pair-board').replaceChildren(...(pair.board ? [paintBoard(pair.board)] : []));
    for (const id of ['copy-bits', 'copy-csv', 'copy-json', 'save-svg']) {
      byId(id).disabled = !pair.board;
    }
  }

  function showDecode() {
    const decoded = call('dmcal_decode', byId('rx-bits').value, byId('tx-bits').value);
    showMessages(byId('decode-messages'), decoded.errors, []);
    byId('decode-table').textContent = decoded.table || '';
  }

  function showChange() {
    const ids = ['old-rx', 'old-tx', 'new-rx', 'new-tx'];
    const change = call('dmcal_change', ...ids.map((id) => byId(id).value));
    showMessages(byId('change-messages'), change.errors, change.warnings);
    byId('change-table').textContent = change.table || '';
    byId('change-board').replaceChildren(...(change.board ? [paintBoard(change.board)] : []));
  }

  // ---- A list --------------------------------------------------------------------------------

  const kPageRows = 200;
  const kShownMessages = 10000;  // the rest are counted
  const kFormats = { csv: 2, json: 3, jsonl: 4, chirp: 5 };
  const list = { file: null, bytes: null, offset: 0, rows: null, first: 0, running: false };

  // A turn of the event loop without setTimeout's clamping.
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  const yieldToPage = () => new Promise((resume) => { waiting.push(resume); channel.port2.postMessage(0); });

  let lastYield = 0;
  let chunks = 0;
  let onProgress = () => {};

  // The core's list source: the next chunk of the file (64 KB), after letting the page draw and
  // answer input every 50 ms (the longest a task may take for the page to feel at once), and at
  // least every 2 MB of the file, so that the progress bar moves whatever the machine's speed; and
  // before the first chunk, so that every run takes the same way through its pauses.
  async function readList(into, size) {
    chunks += 1;
    if (chunks === 1 || performance.now() - lastYield > 50 || chunks % 32 === 0) {
      onProgress();
      await yieldToPage();
      lastYield = performance.now();
    }
    const taken = Math.min(size, list.bytes.length - list.offset);
    listCore.HEAPU8.set(list.bytes.subarray(list.offset, list.offset + taken), into);
    list.offset += taken;
    return taken;
  }

  // The rows as the core hands them, a chunk at a time: kept as its bytes and decoded only when
  // a row of the chunk is shown, so that a long list costs the page a copy of each chunk.
  class RowStore {
    constructor() {
      this.chunks = [];  // { bytes, first, count, lines }
      this.length = 0;
      this.utf8 = new TextDecoder();
    }
    add(bytes, count) {
      this.chunks.push({ bytes: bytes.slice(), first: this.length, count, lines: null });
      this.length += count;
    }
    linesOf(chunk) {
      if (!chunk.lines) chunk.lines = this.utf8.decode(chunk.bytes).split('\n', chunk.count);
      return chunk.lines;
    }
    // The lines of rows `from` to `to` (not included); only the chunk decoded last is kept so.
    slice(from, to) {
      const lines = [];
      let i = this.chunks.findIndex((chunk) => chunk.first + chunk.count > from);
      for (; i >= 0 && i < this.chunks.length && this.chunks[i].first < to; ++i) {
        const chunk = this.chunks[i];
        if (this.decoded && this.decoded !== chunk) this.decoded.lines = null;
        lines.push(...this.linesOf(chunk).slice(Math.max(0, from - chunk.first), to - chunk.first));
        this.decoded = chunk;
      }
      return lines;
    }
    all() {
      return this.chunks.flatMap((chunk) => this.utf8.decode(chunk.bytes).split('\n', chunk.count));
    }
  }

  // A row as the core hands it: [location, label, RX, TX, RX bits, TX bits, [warnings]].
  function rowEntry(line) {
    const [location, label, rx, tx, rxBits, txBits, warnings] = JSON.parse(line);
    return { location, label, rx, tx, rxBits, txBits, warnings };
  }

  function rowCells(line) {
    const row = rowEntry(line);
    const cells = [
      [row.location ?? '', ''], [row.label, 'name'], [String(row.rx), 'number'],
      [row.tx === null ? 'off' : String(row.tx), 'number'], [row.rxBits, 'bits'],
      [row.txBits ?? '', 'bits'], [row.warnings.join('\n'), 'warn'],
    ];
    const tr = document.createElement('tr');
    for (const [text, className] of cells) tr.append(element('td', text, className));
    return tr;
  }

  function showRows() {
    const shown = list.rows.slice(list.first, list.first + kPageRows);
    byId('list-table').tBodies[0].replaceChildren(...shown.map(rowCells));
    const last = list.first + shown.length;
    byId('page-shown').textContent = list.rows.length
      ? 'Rows ' + (list.first + 1) + ' to ' + last + ' of ' + list.rows.length : '';
    byId('page-back').disabled = list.first === 0;
    byId('page-next').disabled = last >= list.rows.length;
  }

  function showCounts(summary) {
    byId('list-progress').max = Math.max(list.bytes.length, 1);
    byId('list-progress').value = list.offset;
    byId('list-counts').textContent = list.file.name + ': ' + (summary
      ? summary.channels + ' channels, ' + summary.badLines + ' bad lines, ' +
        summary.warnings + ' warnings'
      : list.rows.length + ' channels and ' + list.messages + ' messages so far');
  }

  // `entry` (dmcal_list, dmcal_sheet) over the list's file, with its number argument.
  async function runList(entry, argument, onRows, onMessage, onOutput) {
    list.offset = 0;
    chunks = 0;
    lastYield = performance.now();
    Object.assign(listCore, { onRows, onMessage, onOutput });
    return JSON.parse(await listCore.ccall(entry, 'string', ['string', 'number'],
                                           [list.file.name, argument], { async: true }));
  }

  function setListBusy(busy) {
    list.running = busy;
    for (const name of Object.keys(kFormats)) byId('save-' + name).disabled = busy || !list.file;
    byId('print-sheet').disabled = busy || !list.file;
    byId('list-file').disabled = busy;
  }

  async function openList(file) {
    if (list.running || !file) return;
    const started = performance.now();
    setListBusy(true);
    await listReady;
    Object.assign(list, { file, bytes: new Uint8Array(await file.arrayBuffer()), rows: new RowStore(),
                          first: 0, messages: 0 });
    const messages = byId('list-messages');
    messages.replaceChildren();
    showRows();
    let drawnRows = 0;
    onProgress = () => {
      showCounts(null);
      if (drawnRows < kPageRows && list.rows.length > drawnRows) {
        drawnRows = list.rows.length;
        showRows();
      }
    };
    const summary = await runList('dmcal_list', -1, (bytes, count) => {
      list.rows.add(bytes, count);
    }, (text) => {
      list.messages += 1;
      if (messages.childElementCount < kShownMessages) messages.append(element('li', text));
    }, () => {});
    showCounts(summary);
    showRows();
    setListBusy(false);
    document.body.dataset.listMs = String(performance.now() - started);
    document.body.dataset.listDone = String(summary.channels);
  }

  async function saveList(name) {
    const started = performance.now();
    setListBusy(true);
    const parts = [];
    await runList('dmcal_list', kFormats[name], () => {}, () => {}, (bytes) => parts.push(bytes));
    const base = list.file.name.replace(/\.[^.]*$/, '');
    const ending = { csv: '.csv', json: '.json', jsonl: '.jsonl', chirp: '-chirp.csv' }[name];
    save(base + ending, name === 'json' || name === 'jsonl' ? 'application/json' : 'text/csv', parts);
    setListBusy(false);
    document.body.dataset.savedMs = String(performance.now() - started);
  }

  // The sheet of the list's channels, on the paper chosen, for the browser's print (to paper or
  // to PDF); it stays built until the print is over.
  async function printSheet() {
    setListBusy(true);
    const paper = byId('sheet-paper').value;
    const sheet = byId('sheet');
    const status = byId('sheet-status');
    sheet.replaceChildren(sheetStamps());
    const utf8 = new TextDecoder();
    const layouts = [];
    onProgress = () => { status.textContent = 'Laying out page ' + (layouts.length + 1) + '\u2026'; };
    await runList('dmcal_sheet', paper === 'letter' ? 1 : 0, (bytes, count) => {
      layouts.push(...utf8.decode(bytes).split('\n', count));
    }, () => {}, () => {});
    // Drawn a few pages at a time, the page answering in between.
    const pages = layouts.length;
    for (let drawn = 0; drawn < pages;) {
      const until = performance.now() + 50;
      while (drawn < pages && performance.now() < until) {
        sheet.append(paintSheetPage(JSON.parse(layouts[drawn])));
        layouts[drawn++] = null;
      }
      status.textContent = 'Drawing page ' + drawn + ' of ' + pages + '\u2026';
      await yieldToPage();
    }
    status.textContent = pages + (pages === 1 ? ' page' : ' pages') + ' to print.';
    setListBusy(false);
    for (const rule of document.styleSheets[0].cssRules) {
      if (rule instanceof CSSPageRule) rule.style.setProperty('size', paper === 'letter' ? 'letter' : 'A4');
    }
    document.body.classList.add('sheet-print');
    document.body.dataset.sheetPages = String(pages);
    window.print();
  }

  // ---- Wiring --------------------------------------------------------------------------------

  function wire() {
    byId('pair-form').addEventListener('input', showPair);
    byId('decode-form').addEventListener('input', showDecode);
    byId('change-form').addEventListener('input', showChange);
    for (const form of ['pair-form', 'decode-form', 'change-form']) {
      byId(form).addEventListener('submit', (event) => event.preventDefault());
    }
    byId('copy-bits').addEventListener('click', () => copy(pair.bits, 'The bits'));
    byId('copy-csv').addEventListener('click', () => copy(pair.csv, 'The CSV'));
    byId('copy-json').addEventListener('click', () => copy(pair.json, 'The JSON'));
    byId('save-svg').addEventListener('click', () => {
      const svg = byId('pair-board').querySelector('svg');
      save('board.svg', 'image/svg+xml', [new XMLSerializer().serializeToString(svg)]);
    });
    byId('list-file').addEventListener('change', async (event) => {
      await openList(event.target.files[0]);
      event.target.value = '';  // the same file chosen again is read again
    });
    const zone = byId('drop-zone');
    zone.addEventListener('dragover', (event) => { event.preventDefault(); zone.classList.add('over'); });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      openList(event.dataTransfer.files[0]);
    });
    for (const name of Object.keys(kFormats)) {
      byId('save-' + name).addEventListener('click', () => saveList(name));
    }
    byId('print-sheet').addEventListener('click', printSheet);
    window.addEventListener('afterprint', () => {
      document.body.classList.remove('sheet-print');
      byId('sheet').replaceChildren();
    });
    byId('page-back').addEventListener('click', () => {
      list.first = Math.max(0, list.first - kPageRows);
      showRows();
    });
    byId('page-next').addEventListener('click', () => {
      list.first += kPageRows;
      showRows();
    });
  }

  async function start() {
    try {
      const bytes = await moduleBytes();
      const instance = () => createDmcal({
        wasmBinary: bytes, readList, onRows() {}, onMessage() {}, onOutput() {}, print() {},
        printErr() {},
      });
      core = await instance();
      listReady = instance().then((made) => { listCore = made; });
    } catch (error) {
      byId('status').textContent = 'The calculator could not start: ' + error.message;
      return;
    }
    wire();
    showPair();
    showDecode();
    showChange();
    byId('status').textContent = 'Ready.';
    document.body.dataset.readyAt = String(performance.now());
    document.body.dataset.ready = 'yes';
    // For the page's tests: the core's answers, and the rows of the last list as read.
    window.dmcalPage = { call, listRows: () => list.rows.all().map(rowEntry) };
  }

  start();
})();
