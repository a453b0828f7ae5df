// "The program" on the page: the specified console run in a terminal (xterm.js, 80 x 25), by the
// same run-time compiled to WebAssembly (dmcal_console). What the program draws reaches the
// terminal as the bytes a terminal would get; what is typed there goes back to it as the bytes a
// terminal sends. Each run is a fresh instance of the module; "Run again" leaves the old one
// waiting forever, unseen, and starts anew.
'use strict';

(function () {
  const section = document.getElementById('program');
  if (!section) return;
  const screen = document.getElementById('program-terminal');
  const again = document.getElementById('program-again');
  const status = document.getElementById('program-status');

  // xterm.js sizes and colours its rows through <style> elements of its own, which a policy
  // that allows only this page's own style refuses (and reports). They are kept out of the
  // document: their text, as xterm.js sets it, is carried into constructed style sheets, which
  // the policy does not govern.
  const appendChild = Element.prototype.appendChild;
  const heldStyles = new Map();  // each style element, and its sheet
  const carryStyles = () => {
    for (const [element, sheet] of heldStyles) sheet.replaceSync(element.textContent);
  };
  const styleWatch = new MutationObserver(carryStyles);
  function holdStyle(element) {
    const sheet = new CSSStyleSheet();
    heldStyles.set(element, sheet);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
    styleWatch.observe(element, { subtree: true, childList: true, characterData: true });
    carryStyles();
    return element;
  }
  // What `open` appends, and what the terminal's screen appends later.
  function openHoldingStyles(terminal, element) {
    const append = function (child) {
      return child instanceof HTMLStyleElement ? holdStyle(child) : appendChild.call(this, child);
    };
    Element.prototype.appendChild = append;
    try {
      terminal.open(element);
    } finally {
      Element.prototype.appendChild = appendChild;
    }
    element.querySelector('.xterm-screen').appendChild = append;
  }

  // The terminal's whole width where the page has room for it (a phone's included), in a font
  // no smaller than can still be read; narrower than that, it scrolls sideways.
  const kLargestFont = 15;
  const kSmallestFont = 8;
  function fitToWidth() {
    const drawn = screen.querySelector('.xterm-screen').getBoundingClientRect().width;
    const room = screen.parentElement.clientWidth - (screen.offsetWidth - drawn);
    const perPixel = drawn / terminal.options.fontSize;
    const size = Math.max(kSmallestFont, Math.min(kLargestFont, Math.floor(room / perPixel)));
    if (drawn > 0 && size !== terminal.options.fontSize) terminal.options.fontSize = size;
  }

  const encoder = new TextEncoder();
  let terminal = null;
  let compiled = null;
  let current = null;  // the run the terminal belongs to

  function openTerminal() {
    terminal = new Terminal({
      cols: 80, rows: 25, scrollback: 0, convertEol: false, cursorBlink: false,
      fontFamily: '"DejaVu Sans Mono", monospace', fontSize: kLargestFont,
      theme: { background: '#000000', foreground: '#c0c0c0' },
    });
    openHoldingStyles(terminal, screen);
    // The terminal takes the keys in its input; its scroller, which has nothing to scroll, is no
    // stop of its own for Tab.
    screen.querySelector('.xterm-viewport').tabIndex = -1;
    fitToWidth();
    new ResizeObserver(fitToWidth).observe(screen.parentElement);
    // For the page's tests, which read the terminal's cells.
    screen.dmcalTerminal = terminal;
    // Every key is the program's but Shift+Tab (which the program only answers with the bell):
    // the browser takes it, back to the button before the terminal, so that the keyboard alone
    // can leave the terminal.
    terminal.attachCustomKeyEventHandler((event) => !(event.key === 'Tab' && event.shiftKey));
    // The page makes no sound: the bell is a flash of the terminal.
    terminal.onBell(() => screen.animate([{ filter: 'invert(1)' }, { filter: 'none' }], 150));
    terminal.onData((data) => {
      if (!current) return;
      for (const byte of encoder.encode(data)) current.typed.push(byte);  // a paste may be long
      current.wake();
    });
  }

  // Once the terminal has taken in the run's last bytes.
  function ended(run, code) {
    terminal.write('', () => {
      if (run !== current) return;
      section.dataset.state = 'ended';
      section.dataset.status = String(code);
      status.textContent = `The run ended (status ${code}).`;
    });
  }

  async function start() {
    const run = { typed: [], wake: () => {} };
    current = run;
    terminal.reset();
    section.dataset.state = 'starting';
    delete section.dataset.status;
    status.textContent = 'Running.';
    try {
      if (!compiled) compiled = await WebAssembly.compile(
        await dmcalModuleBytes('dmcal-console-wasm', 'dmcal_console.wasm'));
    } catch (error) {
      status.textContent = 'The program could not start: ' + error.message;
      return;
    }
    const instance = await createDmcalConsole({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((made) => receive(made, compiled));
        return {};
      },
      terminalShow(bytes) {
        if (run === current) terminal.write(bytes);
      },
      typed: run.typed,
      // Settles when a key arrives or the time is up; a run that is no longer the terminal's
      // is never woken again.
      typingArrived(milliseconds) {
        // The first run's first wait for a key: its prompt is on the screen (for the benchmark).
        if (!section.dataset.readyAt) section.dataset.readyAt = String(performance.now());
        return new Promise((resolve) => {
          if (run !== current) return;
          if (run.typed.length) return resolve();
          const timer = milliseconds < 0 ? null : setTimeout(resolve, milliseconds);
          run.wake = () => {
            run.wake = () => {};
            clearTimeout(timer);
            resolve();
          };
        });
      },
      terminalHeld(paused) {
        if (run !== current) return;
        section.dataset.state = paused ? 'paused' : 'running';
        status.textContent = paused ? 'Paused (Ctrl+S): the next key goes on.' : 'Running.';
      },
      terminalReport(text) {
        console.error(text);
      },
    });
    if (run !== current) return;
    section.dataset.state = 'running';
    const code = await instance.ccall('dmcal_console_run', 'number', [], [], { async: true });
    ended(run, code);
  }

  // The forms come first: the terminal opens, and the program starts, once they answer.
  function whenFormsReady(then) {
    const body = document.body;
    if (body.dataset.ready) return then();
    const watch = new MutationObserver(() => {
      if (!body.dataset.ready) return;
      watch.disconnect();
      then();
    });
    watch.observe(body, { attributes: true, attributeFilter: ['data-ready'] });
  }

  whenFormsReady(() => {
    openTerminal();
    again.addEventListener('click', () => {
      start();
      terminal.focus();
    });
    start();
  });
})();
