#!/usr/bin/env bash
# How CTest reports the tests that may skip, on a machine made to refuse
# mount namespaces (HM_TEST_REFUSE_MOUNT_NAMESPACE, read by the tests'
# helper):
#   1. their own entries, as the build made them, show as skipped, none as
#      passed, and scripts/skipped-tests.sh gives each one's reason;
#   2. the same tests run in their suite's process (entries made by
#      cmake/ListTestSuites.cmake with every other test of the program
#      alone) fail that suite rather than pass it.
# Works in a temporary folder: CTest keeps its log where it runs.
#
#     SkippedTestsTest.sh <ctest> <cmake> <source root> <test program>
#                         <its CTest folder> <its SKIPS filter>
# Ends non-zero, saying what was wrong, on any failed check.
set -euo pipefail
ctest=$1 cmake=$2 source=$3 program=$4 test_folder=$5 may_skip=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
}

# The tests the filter names, and a CTest pattern for their own entries.
mapfile -t names < <("$program" --gtest_list_tests "--gtest_filter=$may_skip" |
                     awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
if [ ${#names[@]} -eq 0 ]; then
    echo "FAILED: $program lists no test for $may_skip" >&2
    exit 1
fi
pattern="^($(printf '%s|' "${names[@]}" | sed 's/\./\\./g; s/|$//'))\$"

# 1. The build's own entries, reached from a folder of the check's.
mkdir "$work/own"
echo "subdirs([==[$test_folder]==])" > "$work/own/CTestTestfile.cmake"
if ! output=$(HM_TEST_REFUSE_MOUNT_NAMESPACE=1 "$ctest" --test-dir "$work/own" -R "$pattern" --no-tests=error 2>&1); then
    fail "ctest did not end with 0 when the tests skipped:"$'\n'"$output"
fi
skipped=$("$source/scripts/skipped-tests.sh" "$work/own")
for name in "${names[@]}"; do
    grep -Eq "Test +#[0-9]+: $name \.*\*\*\*Skipped" <<<"$output" || fail "$name is not reported skipped:"$'\n'"$output"
    grep -Fq -- "- $name (Skipped)" <<<"$output" || fail "$name is not among the tests that did not run:"$'\n'"$output"
    grep -Eq "^  $name: needs .*mount namespace.*\(a mount namespace: Operation not permitted\)" <<<"$skipped" ||
        fail "the skipped tests' list does not give $name's reason:"$'\n'"$skipped"
done
grep -q "Passed" <<<"$output" && fail "a test that skipped is reported passed:"$'\n'"$output"

# 2. The same tests in their suite's process.
mkdir "$work/suite"
"$cmake" "-DPROGRAM=$program" "-DOUTPUT=$work/suite/CTestTestfile.cmake" "-DSLOW_FILTER=*-$may_skip" \
         -DSKIP_FILTER= -P "$source/cmake/ListTestSuites.cmake"
if output=$(HM_TEST_REFUSE_MOUNT_NAMESPACE=1 "$ctest" --test-dir "$work/suite" -R '\.\*$' --no-tests=error 2>&1); then
    fail "a suite whose tests skipped passed:"$'\n'"$output"
fi
grep -q "Error regular expression found in output" <<<"$output" ||
    fail "the suite did not fail on the skip:"$'\n'"$output"

exit $((failures > 0))
