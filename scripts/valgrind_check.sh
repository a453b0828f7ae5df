#!/usr/bin/env bash
# Runs dmcal under Valgrind's memcheck: a redirected batch run with the full leak summary
# printed, then the end-to-end Valgrind tests (redirected runs on every way a run ends, and runs
# in a pseudo-terminal with typing, a break and the key wait). Builds with debug information in
# build-valgrind first. Exits non-zero on any memcheck error or leak.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)"; exit 2; }
dir=build-valgrind
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target dmcal dmcal_e2e

log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "== batch run: 145 / 145.6 with standard input and output redirected"
printf '145\r\n145.6\r\n' |
  setsid valgrind --error-exitcode=99 --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=definite,indirect,possible --log-file="$log" "$dir/dmcal" >/dev/null
grep -E "HEAP SUMMARY|in use at exit|total heap usage|LEAK SUMMARY|definitely|indirectly|possibly|still reachable|All heap blocks|ERROR SUMMARY" "$log" |
  sed 's/^==[0-9]*== *//'

echo "== end-to-end runs under memcheck"
"$dir/tests/dmcal_e2e" --gtest_filter='Valgrind.*'
