# 1,000 connections dribble a request head a byte a second and never end it,
# while 50 kept-alive clients send CheckUpdates: the clients see no error and
# a p99 under 50 ms (250 ms in the sanitizer build, whose every request is
# several times slower).
source "$(dirname "$0")/common.bash"
LOAD=$2
ulimit -n "$(ulimit -Hn)"
P99_MS=50
[ -z "${QM_SANITIZED:-}" ] || P99_MS=250
start_server
"$LOAD" --port "$PORT" --connections 50 --seconds 5 --slowloris 1000 --max-p99-ms "$P99_MS" | tee "$WORK/load" ||
  fail "load test: $(cat "$WORK/load")"
grep -q 'slowloris: 1000 connections held' "$WORK/load" || fail "the slow connections were not all opened"
stop_server
