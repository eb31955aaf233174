#!/usr/bin/env bash
# The app opens its window, draws 30 frames and writes a screenshot that has
# the window's size and real content (not a blank or single-colour frame).
# Usage: smoke.sh QUILLMARK PNG_STATS [WINDOW_TESTS]
set -euo pipefail

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x1024x24" bash "$0" "$@"
fi
# Mesa's GL driver keeps allocations to the end of the process.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

app="$1"
stats="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_STATE_HOME="$tmp/state"

"$app" --screenshot "$tmp/shot.png" --frames 30 --data-dir "$tmp/data" --settings settings.example.toml

if [[ ! -s "$tmp/shot.png" ]]; then
  echo "FAIL: no screenshot written" >&2
  exit 1
fi
read -r width height colours < <("$stats" "$tmp/shot.png")
echo "screenshot ${width}x${height}, ${colours} colours"
if [[ "$width" != 420 || "$height" != 860 ]]; then
  echo "FAIL: expected a 420x860 screenshot, got ${width}x${height}" >&2
  exit 1
fi
if (( colours < 16 )); then
  echo "FAIL: the screenshot is nearly blank (${colours} colours)" >&2
  exit 1
fi
