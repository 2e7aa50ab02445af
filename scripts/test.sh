#!/usr/bin/env bash
# Builds Tolvi with AddressSanitizer and UndefinedBehaviorSanitizer, runs each
# libFuzzer target briefly over its saved inputs, then runs every test under
# CTest on Qt's offscreen platform; last, the tests of the code that chooses
# a path by the processor's instruction sets once more, in a build that
# always takes the fallback.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVI_SANITIZE=ON -DTOLVI_TESTS=ON
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
FUZZ_BUILD_JOBS="$(nproc)" bash scripts/fuzz-smoke.sh "${FUZZ_SECONDS:-20}"
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
fallback_tests=(chat_normalize chat_alignment chat_token_split test_match_table frequency_count
                diversity_core diversity_gallivet)
cmake -S . -B build-fallback -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVI_SANITIZE=ON -DTOLVI_TESTS=ON \
  -DTOLVI_ISA_FALLBACKS=ON
cmake --build build-fallback --target "${fallback_tests[@]}"
ctest --test-dir build-fallback --output-on-failure -j "$(nproc)" -R "^($(IFS='|'; echo "${fallback_tests[*]}"))\$"
