#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for one test run.
#   cluster.sh start STATE_DIR   initdb a cluster in a fresh temporary directory, start it on a Unix
#                                socket only, create the database "quillmark" and write its libpq URL
#                                to STATE_DIR/url (and the data directory to STATE_DIR/datadir)
#   cluster.sh start STATE_DIR durable
#                                the same with PostgreSQL's own durability (fsync, a flush per
#                                commit): for load figures, not for the tests
#   cluster.sh stop STATE_DIR    stop that cluster and remove its directory; nothing running is fine
# PostgreSQL refuses to run as root: as root the cluster belongs to the "postgres" system user.
set -euo pipefail

usage() {
  echo "usage: cluster.sh start STATE_DIR [durable] | cluster.sh stop STATE_DIR" >&2
  exit 2
}
[ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$1" = start ] && [ "$3" = durable ]; } || usage
command=$1
state=$2
durable=${3:-}

fail() {
  echo "cluster.sh: $*" >&2
  exit 1
}

bindir() {
  local dir=""
  if command -v pg_config >/dev/null 2>&1; then dir=$(pg_config --bindir 2>/dev/null || true); fi
  [ -x "$dir/initdb" ] || dir=/usr/lib/postgresql/15/bin
  [ -x "$dir/initdb" ] || fail "no PostgreSQL server binaries (initdb, pg_ctl): install postgresql-15"
  echo "$dir"
}

# as_owner CMD...: runs a server binary as the cluster's owner (from /: the
# current directory may be closed to the postgres user).
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    "$@"
  fi
}

stop_cluster() {
  local datadir="" bin
  [ -f "$state/datadir" ] && datadir=$(cat "$state/datadir")
  if [ -n "$datadir" ] && [ -d "$datadir" ]; then
    bin=$(bindir)
    # status 3: no server runs (never started, or gone with a stale pid file).
    if as_owner "$bin/pg_ctl" status -D "$datadir/data" >/dev/null 2>&1; then
      as_owner "$bin/pg_ctl" stop -D "$datadir/data" -m fast -w -t 30 >/dev/null 2>&1 ||
        as_owner "$bin/pg_ctl" stop -D "$datadir/data" -m immediate -w -t 30 >/dev/null 2>&1 ||
        echo "cluster.sh: the cluster in $datadir did not stop" >&2
    fi
    rm -rf "$datadir"
  fi
  rm -f "$state/url" "$state/datadir"
}

start_cluster() {
  local bin root data log
  bin=$(bindir)
  stop_cluster
  mkdir -p "$state"
  # Outside the build tree: a clone under /root is closed to the postgres user,
  # and so may be a TMPDIR of root's.
  if [ "$(id -u)" -eq 0 ]; then
    getent passwd postgres >/dev/null || fail "running as root needs the postgres system user (package postgresql-15)"
    root=$(env -u TMPDIR mktemp -d -t qm-pg.XXXXXX)
  else
    root=$(mktemp -d -t qm-pg.XXXXXX)
  fi
  echo "$root" >"$state/datadir"
  data=$root/data
  log=$root/server.log
  [ "$(id -u)" -eq 0 ] && chown postgres: "$root"
  if ! as_owner "$bin/initdb" -D "$data" --auth=trust --username=quillmark --encoding=UTF8 \
    --locale=C.UTF-8 --no-sync >"$root/initdb.log" 2>&1; then
    cat "$root/initdb.log" >&2
    stop_cluster
    fail "initdb failed"
  fi
  # A cluster for one run: durability buys nothing here. Every server process
  # of the parallel test run holds a connection per worker.
  local fast="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  [ "$durable" = durable ] && fast=""
  if ! as_owner "$bin/pg_ctl" start -D "$data" -l "$log" -w -t 60 -o "-c listen_addresses='' \
    -c unix_socket_directories='$root' $fast -c max_connections=1000" >/dev/null 2>&1; then
    [ -f "$log" ] && tail -n 20 "$log" >&2
    stop_cluster
    fail "the cluster did not start"
  fi
  if ! "$bin/psql" -X -q -h "$root" -U quillmark -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE DATABASE quillmark" >"$root/createdb.log" 2>&1; then
    cat "$root/createdb.log" >&2
    stop_cluster
    fail "cannot create the database quillmark"
  fi
  echo "postgresql:///quillmark?host=$root&user=quillmark" >"$state/url"
}

case "$command" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  *) usage ;;
esac
