#!/usr/bin/env bash
# Counts the instructions the program runs from exec to its first frame, under callgrind, in a
# private X server with openbox, which the session library's runner starts for it. The profile is
# dumped as the first frame is handed to the X server (its first image upload), so it holds
# start-up and nothing after it.
# Usage: bench/profile_startup.sh [PROGRAM [ARGS...]]   (default: build/tabula)
# Writes callgrind.out.startup in the current folder and prints the top of its inclusive profile.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$root/build/tabula"
if [ -z "${TABULA_IN_X:-}" ]; then
  PYTHONDONTWRITEBYTECODE=1 TABULA_IN_X=1 exec python3 "$root/tests/lib/run_in_x.py" --wm -- "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1

valgrind --tool=callgrind --callgrind-out-file="$work/out.%p" --dump-before=xcb_shm_put_image --dump-before=xcb_put_image \
  "$@" >/dev/null 2>"$work/valgrind.log" &
program=$!
for _ in $(seq 3000); do
  compgen -G "$work/out.*.1" >/dev/null && break
  kill -0 "$program" 2>/dev/null || { cat "$work/valgrind.log"; exit 1; }
  sleep 0.1
done
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
cp $work/out.*.1 callgrind.out.startup
callgrind_annotate --inclusive=yes callgrind.out.startup 2>/dev/null | sed -n '1,60p'
