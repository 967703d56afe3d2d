#!/usr/bin/env bash
# Starts the real program on a whole damaged-data table. Each start must
# reach the main menu or end with one error block naming the damaged file,
# within 20 seconds. The test command runs a fixed sample of each table;
# this runs all of one (a minute or a few).
#
#     scripts/damaged-data-table.sh [--words] [build folder]      (build)
#
# Without --words: every data file the program opens before its first main
# menu, damaged each of seven ways (emptied, cut in half, one byte changed,
# bytes appended, first 16 bytes zeroed, replaced by 64 KB of random bytes,
# deleted), in the normal mode and under "-unsafe".
# With --words: every key of every AHS text among those files misspelt, and
# every type a GUI type is built on or a child is made of, under "-unsafe".
#
# Builds what it needs in the folder (configured already, as ./check leaves
# it), with two jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
table=WholeTable
if [ "${1:-}" = "--words" ]; then
    table=WholeMisspeltWordTable
    shift
fi
build=${1:-build}

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake --build "$build" -j 2 --target tools_tests

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build/tests/tools"
exec ./tools_tests --gtest_also_run_disabled_tests --gtest_filter="DamagedDataTest.DISABLED_$table"
