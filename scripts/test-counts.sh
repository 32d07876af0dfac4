#!/usr/bin/env bash
# Counts what a test run ran, from CTest's log of it (build/Testing/Temporary/LastTest.log):
# test functions (distinct Class::function, init and cleanup functions left out) and the
# function runs with their data rows (Qt Test prints one line for each row, and for each
# function without rows),
# with how many of those passed, were skipped and failed.
#
#   scripts/test-counts.sh [build/Testing/Temporary/LastTest.log]
set -euo pipefail
LOG=${1:-build/Testing/Temporary/LastTest.log}
[ -f "$LOG" ] || { echo "test-counts: no log at $LOG (run ctest first)" >&2; exit 1; }
awk '
  match($0, /^(PASS|SKIP|FAIL!|XFAIL|XPASS|BPASS|BFAIL) +: [A-Za-z_][A-Za-z0-9_:]*::[A-Za-z_][A-Za-z0-9_]*\(/) {
    kind = $1
    rest = substr($0, index($0, ": ") + 2)
    name = substr(rest, 1, index(rest, "(") - 1)
    fn = name; sub(/^.*::/, "", fn)
    if (fn == "initTestCase" || fn == "cleanupTestCase" || fn == "init" || fn == "cleanup") next
    functions[name] = 1
    n++
    if (kind == "PASS" || kind == "XFAIL" || kind == "BPASS") pass++
    else if (kind == "SKIP") skip++
    else fail++
  }
  END {
    f = 0; for (k in functions) f++
    printf "test functions: %d\nfunction runs and data rows: %d (passed %d, skipped %d, failed %d)\n", f, n, pass, skip, fail
  }' "$LOG"
