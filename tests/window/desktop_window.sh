#!/usr/bin/env bash
# The desktop window's own tests (input, deferred actions, popups, scrolling,
# screenshots) under a display.
# Usage: desktop_window.sh QUILLMARK PNG_STATS WINDOW_TESTS
set -euo pipefail

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x1024x24" bash "$0" "$@"
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

exec "$3"
