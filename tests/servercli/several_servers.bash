# Shared by the scripts that run several quillmark-server processes on one
# database: a fresh PostgreSQL database on the run's cluster when
# QM_TEST_POSTGRES_URL_FILE names its URL file, else a fresh SQLite file (queried
# with the sqlite3 shell).
#   SERVER=... source several_servers.bash
#   start_servers N [ARGS...]   sets PORTS (and PIDS); each one's log is $WORK/server-I.log
#   sql QUERY                   prints the answer, one row a line, columns split by |
#   stop_servers                SIGTERM to each one still running; each must exit 0
set -euo pipefail
WORK=$(mktemp -d)
PIDS=()
PORTS=()
PG_DATABASE=
DB=

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$WORK"/server-*.log; do
    [ -s "$log" ] && { echo "  $(basename "$log"):" >&2; tail -n 15 "$log" | sed 's/^/    /' >&2; }
  done
  exit 1
}

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid"; wait "$pid" 2>/dev/null || true; fi
  done
  if [ -n "$PG_DATABASE" ]; then
    psql -X -q "$PG_ADMIN_URL" -c "DROP DATABASE IF EXISTS $PG_DATABASE WITH (FORCE)" >/dev/null 2>&1 || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

if [ -n "${QM_TEST_POSTGRES_URL_FILE:-}" ]; then
  [ -s "$QM_TEST_POSTGRES_URL_FILE" ] || fail "no cluster URL in $QM_TEST_POSTGRES_URL_FILE"
  PG_ADMIN_URL=$(cat "$QM_TEST_POSTGRES_URL_FILE")
  PG_DATABASE=qm_several_$$_$RANDOM
  psql -X -q -v ON_ERROR_STOP=1 "$PG_ADMIN_URL" -c "CREATE DATABASE $PG_DATABASE" >/dev/null ||
    fail "cannot create the database $PG_DATABASE"
  # The same cluster and user, another database.
  DB=$(echo "$PG_ADMIN_URL" | sed "s#^postgresql:///[^?]*#postgresql:///$PG_DATABASE#")
else
  DB=$WORK/backend.db
fi

sql() {
  if [ -n "$PG_DATABASE" ]; then
    psql -X -q -At -v ON_ERROR_STOP=1 "$DB" -c "$1"
  else
    sqlite3 "$DB" "$1"
  fi
}

# start_servers N [ARGS...]: all started at once, then each waited for.
start_servers() {
  local count=$1 i port
  shift
  for ((i = 0; i < count; i++)); do
    "$SERVER" --port 0 --db "$DB" "$@" >"$WORK/server-$i.out" 2>"$WORK/server-$i.log" &
    PIDS+=($!)
  done
  for ((i = 0; i < count; i++)); do
    port=
    for _ in $(seq 1 600); do
      port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$WORK/server-$i.out")
      [ -n "$port" ] && break
      kill -0 "${PIDS[$i]}" 2>/dev/null || fail "server $i exited before listening"
      sleep 0.05
    done
    [ -n "$port" ] || fail "server $i did not listen within 30 s"
    PORTS+=("$port")
  done
}

stop_servers() {
  local i status
  for i in "${!PIDS[@]}"; do
    [ -n "${PIDS[$i]}" ] || continue
    kill -0 "${PIDS[$i]}" 2>/dev/null || continue
    kill -TERM "${PIDS[$i]}"
    status=0
    wait "${PIDS[$i]}" || status=$?
    PIDS[$i]=
    [ "$status" -eq 0 ] || fail "server $i: exit status $status after SIGTERM"
  done
}
