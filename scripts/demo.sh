#!/usr/bin/env bash
# Builds ZEL and starts the demo Moxlet. Without a display it runs under
# Xvfb, saves a screenshot of the screen and ends the Moxlet again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"

zel="$root/build/bin/ZEL"
launch="$root/examples/demo/demo.txt"
caption="ZEL Demo" # the demo's TITLE
shot="$root/build/demo-screenshot.png"

if [ -n "${DISPLAY:-}" ]; then
  exec "$zel" "$launch"
fi

# Runs inside xvfb-run: start ZEL, wait for its window, take the picture.
wrapper='
zel=$1 launch=$2 caption=$3 shot=$4
QT_QPA_PLATFORM=xcb "$zel" "$launch" &
pid=$!
shown=""
for _ in $(seq 100); do
  if xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1; then shown=yes; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$shown" ]; then
  echo "The demo window did not appear." >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
# Give the page in the demo's browser a moment to render.
sleep 3
import -window root "$shot"
echo "$shot"
kill "$pid"
wait "$pid" 2>/dev/null || true
'
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$wrapper" demo "$zel" "$launch" "$caption" "$shot"
