#!/usr/bin/env bash
# The pictures' figures: whole-process time of one pair in each picture format beside the bits
# form (hyperfine), a 1,000-channel list's PDF sheet (pages per second, peak resident memory),
# and with --million the peak memory of a 1,000,000-channel sheet (about 40,000 pages: it takes
# a quarter of an hour).
# Usage: scripts/bench_pictures.sh [path/to/dmcal] [--million]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build-release/dmcal}")
for tool in hyperfine /usr/bin/time pdfinfo; do
  command -v "$tool" >/dev/null || { echo "needs $tool (Debian: hyperfine time poppler-utils)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hyperfine -N --warmup 20 --runs 200 \
  "$binary -f bits 145 145.6" "$binary -f svg 145 145.6" "$binary -f pdf 145 145.6" \
  "$binary -f png 145 145.6" "$binary --change 145 145.6 145.5 146.1 -f png"

# On-raster channels from 144 MHz, each labelled.
make_list() {
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) {
    k = 144000 + 5 * (i % 20000)
    printf "%d.%03d %d.%03d ch%d\n", k / 1000, k % 1000, k / 1000 + 1, k % 1000, i } }' >"$2"
}
sheet() {
  make_list "$1" "$work/list.txt"
  /usr/bin/time -f "%e %M" -o "$work/time" "$binary" --list "$work/list.txt" -f pdf -o "$work/sheet.pdf"
  read -r seconds rss <"$work/time"
  pages=$(pdfinfo "$work/sheet.pdf" | sed -n 's/^Pages: *//p')
  echo "$1 channels: $pages pages in $seconds s ($(awk -v p="$pages" -v s="$seconds" 'BEGIN { printf "%.1f", p / s }') pages/s), peak RSS $rss KiB"
}
sheet 1000
if [ "${2:-}" = --million ]; then sheet 1000000; fi
