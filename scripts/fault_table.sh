#!/bin/sh
# The table of what every system call's failure does to each kind of run, from the fault test:
# call, errno, kind of run, and the outcomes of its runs (one a call made to fail: "status 0 x9"
# is nine runs that ended well). Needs a build configured with -DDMCAL_FAULT_INJECTION=ON (the
# default with the tests). Usage: scripts/fault_table.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
test -x "$build/faults/dmcal" || {
  echo "fault_table.sh: no $build/faults/dmcal (configure with -DDMCAL_FAULT_INJECTION=ON)" >&2
  exit 2
}
echo "| call | errno | batch | list | picture | terminal |"
echo "| --- | --- | --- | --- | --- | --- |"
"$build/tests/dmcal_e2e" --gtest_filter='*SystemCallFaults*' --gtest_brief=1 |
  sed -n 's/^fault-table: //p' |
  awk '{
    call = $1; error = $2; kind = $3
    $1 = $2 = $3 = ""; sub(/^ +/, "")
    key = call " " error
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    cell[key, kind] = $0
  }
  END {
    for (i = 1; i <= n; ++i) {
      split(order[i], part, " ")
      printf "| %s | %s | %s | %s | %s | %s |\n", part[1], part[2], cell[order[i], "batch"],
             cell[order[i], "list"], cell[order[i], "picture"], cell[order[i], "terminal"]
    }
  }'
