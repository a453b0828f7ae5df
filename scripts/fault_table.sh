#!/bin/sh
# The table of what every system call's failure does to each kind of run, from the fault test:
# call, errno, and for each kind of run the outcomes of its runs (one a call made to fail: "status
# 0 x9" is nine runs that ended well, "-" a kind of run that never makes the call). Needs a build
# configured with -DDMCAL_FAULT_INJECTION=ON (the default with the tests); the test's cases run
# side by side, as ctest runs them. Usage: scripts/fault_table.sh [BUILD_DIR] [JOBS]
# (default: build, 8)
set -eu
build=${1:-build}
jobs=${2:-8}
test -x "$build/faults/dmcal" || {
  echo "fault_table.sh: no $build/faults/dmcal (configure with -DDMCAL_FAULT_INJECTION=ON)" >&2
  exit 2
}
kinds="batch list picture picture-replace picture-in-place picture-too-large terminal Ctrl+C Ctrl+Z hang-up"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
passed=0
(cd "$build" && ctest -j "$jobs" -V -R 'SystemCallFaults') >"$log" 2>&1 || passed=$?
sed -n 's/^[0-9]*: fault-table: //p' "$log" |
  awk -v kinds="$kinds" '
  BEGIN {
    count = split(kinds, kind, " ")
    header = "| call | errno |"; rule = "| --- | --- |"
    for (k = 1; k <= count; ++k) { header = header " " kind[k] " |"; rule = rule " --- |" }
    print header; print rule
  }
  {
    call = $1; error = $2; which = $3
    $1 = $2 = $3 = ""; sub(/^ +/, "")
    key = call " " error
    if (!(call in seenCall)) { seenCall[call] = 1; calls[++callCount] = call }
    if (!(key in seenKey)) { seenKey[key] = 1; errors[call] = errors[call] " " error }
    cell[key, which] = $0 == "not reached" ? "-" : $0
  }
  END {
    for (c = 1; c <= callCount; ++c) {
      n = split(errors[calls[c]], list, " ")
      for (e = 1; e <= n; ++e) {
        key = calls[c] " " list[e]
        row = "| " calls[c] " | " list[e] " |"
        for (k = 1; k <= count; ++k) row = row " " cell[key, kind[k]] " |"
        print row
      }
    }
  }'
if [ "$passed" -ne 0 ]; then
  echo "fault_table.sh: the fault test failed; its cells in capitals (HANG, RAW, SIGNAL ...) are the faults" >&2
  exit 1
fi
