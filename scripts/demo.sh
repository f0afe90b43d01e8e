#!/usr/bin/env bash
# Builds ZEL and starts the demo Moxlet (scripts/run-demo.sh). Without a
# display it runs under Xvfb, saves a screenshot of the screen, prints its
# path and ends the Moxlet again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"

exec bash scripts/run-demo.sh "$root/build/bin/ZEL" "$root/build/demo-screenshot.png"
