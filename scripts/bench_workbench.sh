#!/usr/bin/env bash
# The list form against an awk script that computes the same patterns (bench/list_bits.awk):
# a list of 1,000,000 channels with --format=bits, both outputs checked equal, wall times side by
# side (hyperfine), lines per second, and dmcal's peak resident memory for that list and for one
# four times as long. The same channels as a CHIRP CSV file (split, + and - rows) are read too:
# the same patterns, its time beside the plain list's, and its peak memory.
# Then every output format over the plain list: lines per second and peak memory each, side by
# side with bits and mawk (goal: every format within 3x of bits, at most 4 MiB).
# Usage: scripts/bench_workbench.sh [path/to/dmcal]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build-release/dmcal}")
for tool in hyperfine mawk gawk /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: hyperfine mawk gawk time python3)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lines=1000000

# On-raster channels across the band, a few outside what 15 bits express, comments and labels.
make_list() {
  awk -v n="$1" 'BEGIN {
    srand(14)
    for (i = 0; i < n; i++) {
      if (i % 1000 == 0) { print "# block " i; continue }
      rx = 21.4 + int(rand() * 66000) * 0.005
      tx = int(rand() * 66000) * 0.005
      printf "%.3f %.3f ch%d\n", rx, tx, i
    }
  }' >"$2"
}
# The same channels, from the same random sequence, as CHIRP rows: every fourth a split, the
# others + or - with the offset worked out in whole kHz; the comment lines become empty rows.
make_chirp() {
  awk -v n="$1" 'function mhz(t) { return sprintf("%d.%03d000", int(t / 1000), t % 1000) }
  BEGIN {
    srand(14)
    print "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL"
    for (i = 0; i < n; i++) {
      if (i % 1000 == 0) { print ",,,,,,,,,,,,,,,,"; continue }
      rx = 21400 + int(rand() * 66000) * 5
      tx = int(rand() * 66000) * 5
      if (i % 4 == 0) { duplex = "split"; offset = tx }
      else if (tx >= rx) { duplex = "+"; offset = tx - rx }
      else { duplex = "-"; offset = rx - tx }
      printf "%d,ch%d,%s,%s,%s,,88.5,88.5,023,NN,FM,5.00,,,,,\n", i, i, mhz(rx), duplex, mhz(offset)
    }
  }' >"$2"
}
make_list "$lines" "$work/list"
make_list $((4 * lines)) "$work/list4"
make_chirp "$lines" "$work/chirp"
make_chirp $((4 * lines)) "$work/chirp4"
channels=$(grep -vc '^#' "$work/list")

"$binary" --list "$work/list" --format=bits >"$work/dmcal.out"
mawk -f bench/list_bits.awk "$work/list" >"$work/awk.out"
cmp "$work/dmcal.out" "$work/awk.out"
echo "outputs equal: $channels channels of $lines lines"
"$binary" --list "$work/chirp" --format=bits 2>/dev/null | cmp - "$work/dmcal.out"
echo "the CHIRP file gives the same patterns"

hyperfine -N --warmup 1 --runs 3 --export-json "$work/times.json" \
  -n dmcal "$binary --list $work/list --format=bits" \
  -n chirp "$binary --list $work/chirp --format=bits" \
  -n mawk "mawk -f bench/list_bits.awk $work/list" \
  -n gawk "gawk -f bench/list_bits.awk $work/list"

peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'
}
rss1=$(peak_kib "$binary" --list "$work/list" --format=bits)
rss4=$(peak_kib "$binary" --list "$work/list4" --format=bits)
rss_stdin=$(peak_kib "$binary" --list - --format=bits <"$work/list4")
chirp_rss1=$(peak_kib "$binary" --list "$work/chirp" --format=bits)
chirp_rss4=$(peak_kib "$binary" --list "$work/chirp4" --format=bits)
python3 - "$work/times.json" "$lines" "$rss1" "$rss4" "$rss_stdin" "$chirp_rss1" "$chirp_rss4" \
  "$(stat -c %s "$work/list")" "$(stat -c %s "$work/chirp")" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
lines = int(sys.argv[2])
d = times["dmcal"]["mean"]
print(f"dmcal: {d * 1000:.0f} ms for {lines} lines, {lines / d / 1e6:.1f} million lines/s")
for awk in ("mawk", "gawk"):
    a = times[awk]["mean"]
    print(f"{awk}: {a * 1000:.0f} ms, {lines / a / 1e6:.2f} million lines/s; dmcal is {a / d:.1f}x faster")
print(f"dmcal peak RSS: {int(sys.argv[3]) / 1024:.2f} MiB (1M lines), "
      f"{int(sys.argv[4]) / 1024:.2f} MiB (4M lines), {int(sys.argv[5]) / 1024:.2f} MiB (4M lines, stdin)")
c = times["chirp"]["mean"]
print(f"CHIRP file ({int(sys.argv[9]) / 2**20:.0f} MiB against the plain list's "
      f"{int(sys.argv[8]) / 2**20:.0f} MiB): {c * 1000:.0f} ms, {lines / c / 1e6:.1f} million rows/s, "
      f"{c / d:.2f}x the plain list's time (goal: at most 2x)")
print(f"CHIRP peak RSS: {int(sys.argv[6]) / 1024:.2f} MiB (1M rows), {int(sys.argv[7]) / 1024:.2f} MiB (4M rows)")
PY

formats=(bits table csv json jsonl chirp)
format_args=()
for f in "${formats[@]}"; do format_args+=(-n "$f" "$binary --list $work/list -q -f $f"); done
hyperfine -N --warmup 1 --runs 3 --export-json "$work/formats.json" "${format_args[@]}" \
  -n mawk "mawk -f bench/list_bits.awk $work/list"
format_rss=()
for f in "${formats[@]}"; do format_rss+=("$(peak_kib "$binary" --list "$work/list" -q -f "$f")"); done
python3 - "$work/formats.json" "$lines" "${formats[*]}" "${format_rss[*]}" <<'PY'
import json, sys
times = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
lines, formats, rss = int(sys.argv[2]), sys.argv[3].split(), [int(k) for k in sys.argv[4].split()]
bits, mawk = times["bits"], times["mawk"]
print(f"{'format':8} {'ms':>7} {'Mlines/s':>9} {'x bits':>7} {'x mawk':>7} {'RSS MiB':>8}")
for name, kib in zip(formats, rss):
    t = times[name]
    print(f"{name:8} {t * 1000:7.0f} {lines / t / 1e6:9.2f} {t / bits:7.2f} {t / mawk:7.2f} {kib / 1024:8.2f}")
print(f"{'mawk':8} {mawk * 1000:7.0f} {lines / mawk / 1e6:9.2f} {mawk / bits:7.2f} {1:7.2f}")
PY

# The progress line's cost: the plain list with standard error on a terminal (a pseudo-terminal
# whose screen side is read all along), the line forced on against it turned off, runs in pairs
# so that both see the same machine load; then the default with the warnings on that terminal.
python3 - "$binary" "$work/list" <<'PY'
import os, pty, sys, threading, time
binary, listing = sys.argv[1:]
master, slave = pty.openpty()
def drain():
    while True:
        try:
            if not os.read(master, 1 << 16): break
        except OSError:
            break
threading.Thread(target=drain, daemon=True).start()
env = dict(os.environ, TERM="xterm-256color")
def once(*flags):
    null = os.open(os.devnull, os.O_WRONLY)
    t = time.perf_counter()
    pid = os.posix_spawn(binary, [binary, "--list", listing, "-f", "bits", *flags], env,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                       (os.POSIX_SPAWN_DUP2, slave, 2)])
    os.waitpid(pid, 0)
    os.close(null)
    return time.perf_counter() - t
def paired(name, off, on, runs=21):
    once(*off); once(*on)
    a, b = [], []
    for _ in range(runs):
        a.append(once(*off)); b.append(once(*on))
    a.sort(); b.sort()
    ma, mb = a[runs // 2], b[runs // 2]
    print(f"progress line, {name}: off {ma * 1000:.0f} ms, on {mb * 1000:.0f} ms, "
          f"{(mb / ma - 1) * 100:+.1f}% (median of {runs} paired runs; goal: within 2%)")
paired("-q, forced on", ("-q", "--no-progress"), ("-q", "--progress"))
paired("warnings at the terminal, by default", ("--no-progress",), ())
PY
