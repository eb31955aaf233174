# Shared by the quillmark-server command-line tests: start a server on a free
# port with a fresh database and stop it again.
set -euo pipefail
SERVER=$1
WORK=$(mktemp -d)
SERVER_PID=
cleanup() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then kill -TERM "$SERVER_PID"; wait "$SERVER_PID" || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; [ -f "$WORK/err" ] && sed 's/^/  server: /' "$WORK/err" >&2; exit 1; }

# start_server [ARGS...]: sets PORT once the server says it is listening.
start_server() {
  "$SERVER" --port 0 --db "$WORK/backend.db" "$@" >"$WORK/out" 2>"$WORK/err" &
  SERVER_PID=$!
  for _ in $(seq 1 200); do
    if grep -q '^listening on ' "$WORK/out"; then
      PORT=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$WORK/out")
      [ -n "$PORT" ] || fail "unexpected line: $(cat "$WORK/out")"
      return 0
    fi
    kill -0 "$SERVER_PID" 2>/dev/null || fail "the server exited before listening"
    sleep 0.05
  done
  fail "no 'listening on' line within 10 s"
}

# stop_server: SIGTERM, then the exit status must be 0 within 10 s.
stop_server() {
  kill -TERM "$SERVER_PID"
  for _ in $(seq 1 200); do
    if ! kill -0 "$SERVER_PID" 2>/dev/null; then
      local status=0
      wait "$SERVER_PID" || status=$?
      SERVER_PID=
      [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
      return 0
    fi
    sleep 0.05
  done
  fail "still running 10 s after SIGTERM"
}
