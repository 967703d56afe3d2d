#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs one or all of them.
#
#     scripts/fuzz.sh [target|all] [seconds per target]     (all, 60)
#     scripts/fuzz.sh --list
#
# Each run starts from the committed corpus tests/fuzz/corpus/<target>/ and
# keeps what it finds in build-fuzz/corpus/<target>/; a finding leaves its
# input in build-fuzz/findings/<target>/ and ends the script non-zero. To
# keep a new input for good, minimise into the committed corpus:
#     build-fuzz/fuzz/fuzz_<target> -merge=1 tests/fuzz/corpus/<target> build-fuzz/corpus/<target>
# HM_FUZZ_FLAGS adds libFuzzer options, e.g. "-fork=1 -ignore_crashes=1" to
# go on after a finding. The limits: 1 s an input, 512 MB for one allocation, 2560 MB in all
# (the sanitizers' own share included).
set -euo pipefail
cd "$(dirname "$0")/.."

# clang comes with the project's packages: ./check builds with it too.
bash scripts/setup.sh

targets=()
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  case "$name" in FuzzSupport|FuzzScripts|ReplayMain) continue ;; esac
  targets+=("$name")
done
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi

which=${1:-all}
seconds=${2:-60}
if [ "$which" != all ]; then
  found=0
  for t in "${targets[@]}"; do [ "$t" = "$which" ] && found=1; done
  if [ $found -eq 0 ]; then
    echo "fuzz: no target $which (scripts/fuzz.sh --list)" >&2
    exit 2
  fi
  targets=("$which")
fi

# HM_FUZZ_NO_BUILD=1 runs what is built, so that several runs can share the
# build folder.
if [ -z "${HM_FUZZ_NO_BUILD:-}" ]; then
  jobs=${HM_FUZZ_BUILD_JOBS:-4}
  export CC=clang CXX=clang++
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHM_FUZZ=ON \
    -DHM_BUILD_TESTS=OFF -DHM_BUILD_BENCH=OFF >/dev/null
  ninja -C build-fuzz -j "$jobs" $(printf 'fuzz/fuzz_%s ' "${targets[@]}")
fi

# Sounds and windows never reach a device; leaks are findings.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The file the header target loads changes millions of times: memory, not disk.
if [ -z "${HM_FUZZ_TMP:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export HM_FUZZ_TMP=/dev/shm
fi

# Absolute paths: a target may change the working directory while it reads
# an input (ArgumentsFile does), and a time-out or crash is written then.
status=0
for t in "${targets[@]}"; do
  corpus=$PWD/build-fuzz/corpus/$t
  findings=$PWD/build-fuzz/findings/$t
  mkdir -p "$corpus" "$findings" "tests/fuzz/corpus/$t"
  echo "== fuzz: $t for ${seconds}s"
  if ! build-fuzz/fuzz/fuzz_"$t" "$corpus" "$PWD/tests/fuzz/corpus/$t" \
      -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2560 -malloc_limit_mb=512 \
      -artifact_prefix="$findings/" -print_final_stats=1 ${HM_FUZZ_FLAGS:-}; then
    echo "fuzz: $t found a fault; its input is in $findings/" >&2
    status=1
  fi
done
exit $status
