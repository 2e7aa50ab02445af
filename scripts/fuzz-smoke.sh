#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a
# bounded time over its seed corpus, its saved regressions and the sample
# transcripts beside the repository (../shared/data/testchat, when present).
#
#   scripts/fuzz-smoke.sh [SECONDS_PER_TARGET] [TARGET ...]
#
# SECONDS_PER_TARGET defaults to 20 (FUZZ_SECONDS in the environment also
# works); with target names only those run. New inputs go to
# build-fuzz/found/<target>/, not into the repository. A fault stops the
# script with a non-zero status and leaves the input that found it in
# build-fuzz/artifacts/<target>/; copy it into fuzz/regressions/<target>/
# once the fault is fixed, so CTest replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-${FUZZ_SECONDS:-20}}
[ $# -gt 0 ] && shift
jobs=${FUZZ_BUILD_JOBS:-6}

command -v clang++ >/dev/null || { echo "fuzz-smoke: clang++ is needed (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }

mkdir -p build-fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" \
  -DTOLVI_SANITIZE=ON -DTOLVI_FUZZ=ON -DTOLVI_TESTS=OFF >build-fuzz/configure.log 2>&1 \
  || { cat build-fuzz/configure.log >&2; exit 1; }

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ninja -C build-fuzz -t targets all | sed -n 's/^fuzz_\([a-z]*\): phony$/\1/p' | sort -u)
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz-smoke: no fuzz targets are configured" >&2; exit 1; }
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
testchat="$root/../shared/data/testchat"
status=0
for t in "${targets[@]}"; do
  found="build-fuzz/found/$t"; artifacts="build-fuzz/artifacts/$t"
  mkdir -p "$found" "$artifacts"
  dirs=("$found")
  for d in "fuzz/corpus/$t" "fuzz/regressions/$t" "$testchat/good" "$testchat/bad"; do
    [ -d "$d" ] && dirs+=("$d")
  done
  echo "== fuzz_$t: ${seconds} s over ${dirs[*]}"
  if ! "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
        -max_len=8192 -dict=fuzz/chat.dict -print_final_stats=1 -artifact_prefix="$artifacts/" "${dirs[@]}" \
        >"build-fuzz/fuzz_$t.log" 2>&1; then
    echo "fuzz_$t FAILED; see build-fuzz/fuzz_$t.log and $artifacts/" >&2
    tail -40 "build-fuzz/fuzz_$t.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "build-fuzz/fuzz_$t.log" | tr '\n' ' '; echo
  fi
done
exit $status
