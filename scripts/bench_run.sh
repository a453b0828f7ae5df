#!/usr/bin/env bash
# Whole-run costs of dmcal against a dynamically linked C "hello world" on this machine:
# instructions (callgrind), wall time (paired runs) and peak resident memory, for a redirected run
# with "145\r\n145.6\r\n". Needs valgrind, python3 and GNU time; prints the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build-release/dmcal}")
for tool in valgrind python3 /usr/bin/time cc; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: valgrind python3 time gcc)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '#include <stdio.h>\nint main(void) { puts("hello world"); return 0; }\n' >"$work/hello.c"
cc -O2 -o "$work/hello" "$work/hello.c"
printf '145\r\n145.6\r\n' >"$work/input"

# Run without a controlling terminal, as a batch job would: there is no screen to draw.
detach=""
if (exec 3</dev/tty) 2>/dev/null; then detach="setsid -w"; fi

instructions() {
  $detach valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" \
    <"$work/input" >/dev/null 2>"$work/cg.log"
  local count
  count=$(sed -n 's/^summary: //p' "$work/cg.out" 2>/dev/null || true)
  [ -n "$count" ] || { echo "callgrind counted nothing for $1:" >&2; cat "$work/cg.log" >&2; exit 1; }
  echo "$count"
}
hello_ir=$(instructions "$work/hello")
dmcal_ir=$(instructions "$binary")
ratio=$(awk -v a="$dmcal_ir" -v b="$hello_ir" 'BEGIN { printf "%.2f", a / b }')
echo "instructions: dmcal $dmcal_ir, hello $hello_ir, ratio $ratio"

# Paired runs: the two programs alternate, so both see the same machine load.
python3 - "$work/input" "$work/hello" "$binary" <<'PY'
import os, sys, time
inp, hello, dmcal = sys.argv[1:]
def once(prog):
    fd = os.open(inp, os.O_RDONLY)
    null = os.open(os.devnull, os.O_WRONLY)
    t = time.perf_counter()
    pid = os.posix_spawn(prog, [prog], os.environ, setsid=True,
                         file_actions=[(os.POSIX_SPAWN_DUP2, fd, 0), (os.POSIX_SPAWN_DUP2, null, 1)])
    os.waitpid(pid, 0)
    t = time.perf_counter() - t
    os.close(fd); os.close(null)
    return t
for _ in range(20): once(hello); once(dmcal)
h, d = [], []
for _ in range(500):
    h.append(once(hello)); d.append(once(dmcal))
h.sort(); d.sort()
hm, dm = h[len(h)//2], d[len(d)//2]
print(f"wall time (median of 500 paired runs): dmcal {dm*1e6:.0f} us, hello {hm*1e6:.0f} us, ratio {dm/hm:.2f}")
PY

rss() { $detach /usr/bin/time -f '%M' "$@" <"$work/input" 2>&1 >/dev/null | tail -n 1; }
echo "peak RSS: dmcal $(rss "$binary") KiB, hello $(rss "$work/hello") KiB"

# An interactive run (145 and 145.6 typed) in a pseudo-terminal: bytes the terminal received
# against the UTF-8 bytes of the non-blank characters it showed.
e2e=$(dirname "$binary")/tests/dmcal_e2e
if [ -x "$e2e" ]; then
  "$e2e" --gtest_filter='InteractiveRun.SendsAtMostTwiceTheBytesItShows' \
    --gtest_output="json:$work/e2e.json" >/dev/null
  python3 - "$work/e2e.json" <<'PY'
import json, sys
case = json.load(open(sys.argv[1]))["testsuites"][0]["testsuite"][0]
sent, shown = int(case["terminal_bytes"]), int(case["shown_bytes"])
print(f"interactive run: {sent} bytes to the terminal for {shown} bytes shown, ratio {sent/shown:.2f}")
PY
fi
