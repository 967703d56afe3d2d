#!/usr/bin/env bash
# Prints the tests that the last CTest run in a build folder skipped, each
# with the reason its GoogleTest skip gave, from the run's log; prints
# nothing when none was skipped. A skipped test did not run: CTest lists it
# under "The following tests did not run" and still counts it in its
# "tests passed" share, so ./check names them here.
#
#     scripts/skipped-tests.sh <build folder>
#
# Ends non-zero when the folder holds no CTest log.
set -euo pipefail
log=${1:?build folder}/Testing/Temporary/LastTest.log
if [ ! -f "$log" ]; then
    echo "$log: no CTest log (run ctest first)" >&2
    exit 1
fi

# Each test's block names the test ("3/9 Test: Suite.Test"), holds its
# output, where GoogleTest puts a skip's reason after "<file>:<line>:
# Skipped" (up to its traces or "[  SKIPPED ] <test>"), and ends with the
# verdict.
awk '
    /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0; reason = ""; inReason = 0; next }
    /^[^ ].*:[0-9]+: Skipped$/ { inReason = 1; next }
    /^\[  SKIPPED \] / || /^Google Test trace:/ || /^<end of output>$/ { inReason = 0; next }
    inReason && NF > 0 { reason = reason (reason == "" ? "" : " ") $0; next }
    /^Skip regular expression found in output/ {
        if (!count++)
            print "Skipped (not run, not counted as passed):"
        print "  " name ": " (reason == "" ? "no reason given" : reason)
    }
' "$log"
