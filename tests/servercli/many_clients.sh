# 1,000 kept-alive clients at once, each sending CheckUpdates as fast as it is
# answered: every exchange succeeds within a second (2.5 s in the sanitizer
# build).
source "$(dirname "$0")/common.bash"
LOAD=$2
ulimit -n "$(ulimit -Hn)"
TIMEOUT_MS=1000
[ -z "${QM_SANITIZED:-}" ] || TIMEOUT_MS=2500
start_server
"$LOAD" --port "$PORT" --connections 1000 --seconds 4 --timeout-ms "$TIMEOUT_MS" | tee "$WORK/load" ||
  fail "load test: $(cat "$WORK/load")"
stop_server
