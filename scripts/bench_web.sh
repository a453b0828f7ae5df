#!/usr/bin/env bash
# The browser page beside the native program (bench/web_bench.mjs): opening to a usable page, one
# pair, a 100,000-line CHIRP list, the file's size. Builds the page first (scripts/web.sh).
# Usage: scripts/bench_web.sh [path/to/dmcal]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build-release/dmcal}")
scripts/web.sh >/dev/null
node bench/web_bench.mjs build-web/dmcal.html "$binary" web
