# Three requests in one write (an update check, the IP lookup, a picture) get
# three answers, in the order asked, on every exchange.
source "$(dirname "$0")/common.bash"
LOAD=$2
start_server
"$LOAD" --port "$PORT" --connections 8 --seconds 2 --pipeline --timeout-ms 3000 | tee "$WORK/load" ||
  fail "pipelined load: $(cat "$WORK/load")"
stop_server
