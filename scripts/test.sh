#!/usr/bin/env bash
# Builds Tolvi with AddressSanitizer and UndefinedBehaviorSanitizer, runs each
# libFuzzer target briefly over its saved inputs, then runs every test under
# CTest on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVI_SANITIZE=ON -DTOLVI_TESTS=ON
cmake --build build-test
export QT_QPA_PLATFORM=offscreen
FUZZ_BUILD_JOBS="$(nproc)" bash scripts/fuzz-smoke.sh "${FUZZ_SECONDS:-20}"
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
