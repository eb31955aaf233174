# 50 kept-alive connections send CheckUpdates for 10 s: no errors allowed.
source "$(dirname "$0")/common.bash"
LOAD=$2
start_server
"$LOAD" --port "$PORT" --connections 50 --seconds 10 | tee "$WORK/load" || fail "load test: $(cat "$WORK/load")"
stop_server
