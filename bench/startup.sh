#!/usr/bin/env bash
# Measures the time from starting the program to the first frame of the splash on screen, and
# the memory it uses once the board is up, under Xvfb with openbox.
# Usage: bench/startup.sh [path/to/tabula] [runs]
set -euo pipefail
binary=${1:-$(dirname "$0")/../build/tabula}
runs=${2:-5}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
sleep 1
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_SCALE_FACTOR=1

# The splash's author text is the only aqua on the screen: its first pixel is the first frame.
aqua_shown() {
  local pixels
  pixels=$(import -window root -crop 216x36+560+195 -depth 8 txt:- 2>/dev/null) || return 1
  [[ $pixels == *'#00FFFF'* ]]
}

for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$binary" >"$work/program.log" 2>&1 &
  pid=$!
  until aqua_shown; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/program.log"; exit 1; }
    sleep 0.005
  done
  shown=$(date +%s%N)
  sleep 8
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "run $run: first splash frame after $(( (shown - start) / 1000000 )) ms; memory with the board up: ${rss} kB resident, ${peak} kB at peak"
done
