#!/usr/bin/env python3
"""The user's cursor in a real xterm, on a virtual X display: the terminal is given a shape of
the user's own, asked for it (DECRQSS for DECSCUSR) and for its blink mode (DECRQM 12) before
and after a whole interactive run, and must answer the same after as before. The keys are typed
into the terminal (TIOCSTI) once the program's grid dump shows it waiting on its line.

Usage: real_xterm_cursor_test.py DMCAL. Exits 77 (skipped) where xterm, Xvfb or TIOCSTI is
missing."""

import fcntl
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import tty

SKIPPED = 77
QUESTIONS = b"\x1bP$q q\x1b\\\x1b[?12$p\x1b[c"
ATTRIBUTES = re.compile(rb"\x1b\[\?[0-9;]*c")
# Every wait is bounded, against a hang; none is a speed check.
LIMIT = 20


def ask(fd):
    """The terminal's answers about the cursor, without the device attributes that end them."""
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        os.write(fd, QUESTIONS)
        answers = b""
        deadline = time.monotonic() + LIMIT
        while not ATTRIBUTES.search(answers) and time.monotonic() < deadline:
            if select.select([fd], [], [], 0.5)[0]:
                answers += os.read(fd, 256)
        return ATTRIBUTES.sub(b"", answers)
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, saved)


def grid_records(path):
    """(cursor row, cursor shape) of each record of a grid dump (host/grid_dump.h)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return []
    records, pos = [], 0
    while True:
        eol = data.find(b"\n", pos)
        head = data[pos:eol].split() if eol >= 0 else []
        if len(head) < 7 or head[0] != b"DMCAL-GRID":
            return records
        rows, columns, row, _, shape = (int(x) for x in head[1:6])
        pos = eol + 1 + 3 * rows * columns + 1
        if pos > len(data):
            return records
        records.append((row, shape))


def wait_for(predicate):
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.02)
    return False


def can_type(fd):
    """TIOCSTI works here: a byte typed with it is read back."""
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        fcntl.ioctl(fd, termios.TIOCSTI, b"x")
        return select.select([fd], [], [], LIMIT)[0] and os.read(fd, 16) == b"x"
    except OSError:
        return False
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, saved)


def inside(out, dmcal, shape, grid, term):
    """In the xterm: the user's shape, the question, the run, the question again."""
    fd = os.open("/dev/tty", os.O_RDWR)
    lines = []
    if not can_type(fd):
        lines.append(b"skip: TIOCSTI is not allowed here")
    else:
        os.write(fd, b"\x1b[%d q" % int(shape))
        lines.append(ask(fd))
        env = dict(os.environ, DMCAL_DEBUG_GRID=grid, LC_ALL="C.UTF-8")
        env.pop("TERM", None)
        if term:
            env["TERM"] = term
        run = subprocess.Popen([dmcal], env=env)
        waiting = lambda: [r for r in grid_records(grid) if r[1] == 1]  # the underline: its line
        seen = wait_for(waiting)
        first = waiting()[-1][0] if seen else 0
        for key in b"145\r":
            fcntl.ioctl(fd, termios.TIOCSTI, bytes([key]))
        seen = seen and wait_for(lambda: any(r[0] != first for r in waiting()))
        for key in b"145.6\r":
            fcntl.ioctl(fd, termios.TIOCSTI, bytes([key]))
        try:
            status = run.wait(LIMIT)
        except subprocess.TimeoutExpired:
            run.kill()
            status = "hung"
        lines.append(ask(fd))
        lines.append(b"status %s, waits seen %s" % (str(status).encode(), str(seen).encode()))
    with open(out, "wb") as f:
        f.write(b"\n".join(lines) + b"\n")


def start_display():
    """A virtual X display on a free number, or None."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + LIMIT
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        if not select.select([read_end], [], [], 0.5)[0]:
            continue
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        server.kill()
        return server, None
    return server, ":" + number.decode().strip()


def outside(dmcal):
    for tool, package in (("xterm", "xterm"), ("Xvfb", "xvfb")):
        if shutil.which(tool) is None:
            print("skipped: %s is not installed (package %s)" % (tool, package))
            return SKIPPED
    server, display = start_display()
    if display is None:
        print("skipped: Xvfb did not start")
        return SKIPPED
    failures = 0
    try:
        with tempfile.TemporaryDirectory() as scratch:
            for term in ("xterm-256color", "", "tmux-256color"):
                for shape in (1, 4, 5, 6):
                    out = os.path.join(scratch, "answers")
                    grid = os.path.join(scratch, "grid-%s-%d" % (term or "unset", shape))
                    subprocess.run(
                        ["xterm", "-tn", "xterm-256color", "-e", sys.executable, __file__,
                         "--inside", out, dmcal, str(shape), grid, term],
                        env=dict(os.environ, DISPLAY=display), timeout=3 * LIMIT, check=False)
                    if not os.path.exists(out):
                        print("skipped: xterm did not run on the virtual display")
                        return SKIPPED
                    with open(out, "rb") as f:
                        lines = f.read().split(b"\n")
                    os.unlink(out)
                    if lines[0].startswith(b"skip"):
                        print("skipped:", lines[0].decode())
                        return SKIPPED
                    before, after, run = lines[0], lines[1], lines[2].decode()
                    good = (before.startswith(b"\x1bP1$r%d q\x1b\\" % shape) and after == before
                            and run == "status 0, waits seen True")
                    failures += not good
                    print("TERM=%s, shape %d: before %r, after %r, %s: %s" %
                          (term or "(unset)", shape, before, after, run, "ok" if good else "WRONG"))
    finally:
        server.terminate()
        server.wait()
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 7 and sys.argv[1] == "--inside":
        inside(*sys.argv[2:])
    elif len(sys.argv) == 2:
        sys.exit(outside(sys.argv[1]))
    else:
        sys.exit(__doc__)
