#!/usr/bin/env bash
# Builds Tolvi and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVI_TESTS=OFF
cmake --build build-run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
Tolvi is built, but there is no display to show its window on (neither
DISPLAY nor WAYLAND_DISPLAY is set). On a machine without a screen, start it
under a virtual X server:

    xvfb-run -a build-run/bin/tolvi

or start Xvfb yourself (Xvfb :99 &) and run DISPLAY=:99 build-run/bin/tolvi.
MSG
  exit 1
fi
exec build-run/bin/tolvi
