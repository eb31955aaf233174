#!/usr/bin/env bash
# The load figures of the README's "Several servers on one database": CheckUpdates and Purchase
# throughput with one and three quillmark-server processes on PostgreSQL, against one process on
# SQLite. Runs the release build against throw-away clusters of its own (cluster.sh): the tests'
# (no fsync) and one with PostgreSQL's own durability.
#   tests/pg/load_figures.sh [BUILD_DIR] [SECONDS]    (default build/release, 5 s a load)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."
build=${1:-build/release}
seconds=${2:-5}
server=$build/server/quillmark-server
load=$build/tools/quillmark-load
[ -x "$server" ] && [ -x "$load" ] ||
  { echo "load_figures.sh: build quillmark-server and quillmark-load in $build first" >&2; exit 2; }

work=$(mktemp -d)
pids=()
stop_servers() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  pids=()
}
cleanup() {
  stop_servers
  bash tests/pg/cluster.sh stop "$work/pg" || true
  rm -rf "$work"
}
trap cleanup EXIT

# start COUNT DB: COUNT servers on DB; sets ports.
ports=()
start() {
  local count=$1 db=$2 i port
  ports=()
  for ((i = 0; i < count; i++)); do
    "$server" --port 0 --db "$db" >"$work/out-$i" 2>"$work/log-$i" &
    pids+=($!)
  done
  for ((i = 0; i < count; i++)); do
    port=
    for _ in $(seq 1 200); do
      port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$work/out-$i")
      [ -n "$port" ] && break
      sleep 0.05
    done
    [ -n "$port" ] || { echo "server $i did not start:" >&2; tail -n 20 "$work/log-$i" >&2; exit 1; }
    ports+=(--port "$port")
  done
}

# measure NAME COUNT DB: the loads against COUNT servers on a fresh DB: update checks, purchases
# by 50 accounts, purchases by one account (every transaction on the same balance row).
measure() {
  local name=$1 count=$2 db=$3
  start "$count" "$db"
  echo "== $name"
  "$load" "${ports[@]}" --connections 50 --seconds "$seconds" || true
  "$load" "${ports[@]}" --connections 50 --accounts 50 --seconds "$seconds" --purchase google-play-5 --db "$db" || true
  "$load" "${ports[@]}" --connections 50 --seconds "$seconds" --purchase google-play-5 --db "$db" || true
  stop_servers
}

admin_url=
pg_database() {
  psql -X -q -v ON_ERROR_STOP=1 "$admin_url" -c "CREATE DATABASE $1" >/dev/null
  echo "$admin_url" | sed "s#^postgresql:///[^?]*#postgresql:///$1#"
}

measure "SQLite, 1 process" 1 "$work/load.db"
for mode in fast durable; do
  if [ "$mode" = fast ]; then bash tests/pg/cluster.sh start "$work/pg"; else bash tests/pg/cluster.sh start "$work/pg" durable; fi
  admin_url=$(cat "$work/pg/url")
  measure "PostgreSQL ($mode), 1 process" 1 "$(pg_database load_one)"
  measure "PostgreSQL ($mode), 3 processes" 3 "$(pg_database load_three)"
  bash tests/pg/cluster.sh stop "$work/pg"
done
