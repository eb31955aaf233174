# SIGTERM in the middle of a slowloris attack and client load: the server
# exits within 2 s with status 0.
source "$(dirname "$0")/common.bash"
LOAD=$2
ulimit -n "$(ulimit -Hn)"
start_server
"$LOAD" --port "$PORT" --connections 50 --seconds 8 --slowloris 1000 --timeout-ms 3000 >"$WORK/load" 2>&1 &
LOAD_PID=$!
for _ in $(seq 1 100); do
  grep -q 'CheckUpdates' "$WORK/err" && break
  sleep 0.05
done
sleep 2
started=$(date +%s%N)
kill -TERM "$SERVER_PID"
status=running
for _ in $(seq 1 300); do
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    status=0
    wait "$SERVER_PID" || status=$?
    break
  fi
  sleep 0.01
done
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$status" != running ] || { kill -KILL "$SERVER_PID"; fail "still running 3 s after SIGTERM"; }
SERVER_PID=
wait "$LOAD_PID" || true
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
[ "$elapsed_ms" -lt 2000 ] || fail "stopping took ${elapsed_ms} ms under load"
echo "stopped in ${elapsed_ms} ms"
