# 1,000 kept-alive clients at once, each sending CheckUpdates as fast as it is
# answered: every exchange succeeds.
source "$(dirname "$0")/common.bash"
LOAD=$2
ulimit -n "$(ulimit -Hn)"
start_server
"$LOAD" --port "$PORT" --connections 1000 --seconds 4 --timeout-ms 1000 | tee "$WORK/load" ||
  fail "load test: $(cat "$WORK/load")"
stop_server
