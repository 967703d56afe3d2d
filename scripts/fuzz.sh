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
# go on after a finding.
#
# A target's own settings, when it has them, are in fuzz/<target>.options,
# in the section [libfuzzer], one "name = value" a line, each given to
# libFuzzer as -name=value (lines starting with # or ; are comments):
#     [libfuzzer]
#     max_len = 65536
#     timeout = 2
# and fuzz/<target>.dict, when present, is its dictionary (-dict=). Without
# them: 1 s an input, 512 MB for one allocation, 2560 MB in all (the
# sanitizers' own share included), and the longest input libFuzzer chooses
# from the corpus (4096 bytes for a corpus of small inputs).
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

# The libFuzzer options of a target: the defaults, then its options file's
# (a later option wins), then its dictionary.
target_options() {
  local t=$1 file=fuzz/$1.options section="" line name value
  local -A given=([timeout]=1 [rss_limit_mb]=2560 [malloc_limit_mb]=512)
  local order=(timeout rss_limit_mb malloc_limit_mb)
  if [ -f "$file" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
      line=${line%$'\r'}
      case "$line" in
        ''|'#'*|';'*) continue ;;
        '['*']') section=${line#[}; section=${section%]}; continue ;;
      esac
      [ "$section" = libfuzzer ] || continue
      if [[ ! "$line" =~ ^[[:space:]]*([A-Za-z_]+)[[:space:]]*=[[:space:]]*(.*[^[:space:]])[[:space:]]*$ ]]; then
        echo "fuzz: $file: not an option: $line" >&2
        exit 2
      fi
      name=${BASH_REMATCH[1]} value=${BASH_REMATCH[2]}
      [ -n "${given[$name]+set}" ] || order+=("$name")
      given[$name]=$value
    done <"$file"
  fi
  for name in "${order[@]}"; do printf -- '-%s=%s\n' "$name" "${given[$name]}"; done
  if [ -f "fuzz/$t.dict" ]; then printf -- '-dict=%s\n' "$PWD/fuzz/$t.dict"; fi
}

# Absolute paths: a target may change the working directory while it reads
# an input (ArgumentsFile does), and a time-out or crash is written then.
status=0
for t in "${targets[@]}"; do
  corpus=$PWD/build-fuzz/corpus/$t
  findings=$PWD/build-fuzz/findings/$t
  mkdir -p "$corpus" "$findings" "tests/fuzz/corpus/$t"
  option_lines=$(target_options "$t")
  mapfile -t options <<<"$option_lines"
  echo "== fuzz: $t for ${seconds}s ${options[*]}"
  if ! build-fuzz/fuzz/fuzz_"$t" "$corpus" "$PWD/tests/fuzz/corpus/$t" \
      -max_total_time="$seconds" "${options[@]}" \
      -artifact_prefix="$findings/" -print_final_stats=1 ${HM_FUZZ_FLAGS:-}; then
    echo "fuzz: $t found a fault; its input is in $findings/" >&2
    status=1
  fi
done
exit $status
