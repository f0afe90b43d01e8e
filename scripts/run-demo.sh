#!/usr/bin/env bash
# Starts the demo Moxlet with a built ZEL. On a desktop it simply runs it.
# Without a display it starts its own Xvfb, waits for the demo's window,
# saves a screenshot of the screen, prints the screenshot's path and ends
# the Moxlet again.
#
#   bash scripts/run-demo.sh [ZEL [SCREENSHOT]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
zel=${1:-$root/build/bin/ZEL}
shot=${2:-$root/build/demo-screenshot.png}
launch="$root/examples/demo/demo.txt"
caption="ZEL Demo" # the demo's TITLE

# Inside the Xvfb this script started: run ZEL, wait for its window, take
# the picture.
if [ "${1:-}" = "--under-xvfb" ]; then
  zel=$2 shot=$3
  QT_QPA_PLATFORM=xcb "$zel" "$launch" &
  pid=$!
  shown=""
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1; then
      shown=yes
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$shown" ]; then
    echo "run-demo.sh: the demo window did not appear." >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  # Pictures and pages of the Moxlet need a moment to render.
  sleep 3
  import -window root "$shot"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$shot"
  exit 0
fi

if [ ! -x "$zel" ]; then
  echo "run-demo.sh: no ZEL program at $zel; build it first (bash scripts/demo.sh)." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ]; then
  exec "$zel" "$launch"
fi

mkdir -p "$(dirname "$shot")"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --under-xvfb "$zel" "$shot"
