#!/usr/bin/env bash
# Runs one driver script in the headless app with a fresh data directory.
#   run.sh APP INSPECT SCRIPT [SERVER]
# SERVER is quillmark-server; only scripts that start it or run its admin
# commands need it. Run from the repository root (the example settings are read
# from there).
#
# Directives in the script's comments:
#   # with-save-file        start as a returning user (default-save.bin, a save file of a default record)
#   # save-json: FILE       start with the save file written from fixtures/FILE by quillmark-inspect
#   # data-file: SRC DEST   copy fixtures/SRC into the data directory as DEST (side files, broken files)
#   # virtual-clock         run with --virtual-clock 1700000000
#   # virtual-clock: UNIX   run with --virtual-clock UNIX
#   # time-zone: TZ         the app's time zone (a TZ value); UTC without it, so the local hour
#                           under a virtual clock is the same on every machine
#   # expect-output: REGEX  a line of the output must match (grep -E)
#   # expect-file: NAME REGEX   after the run, the data directory's file NAME must match (grep -E)
#   # with-server           start quillmark-server on a free loopback port with a fresh database
#                           (admin code "e2e-admin-code", cheap password hashing) and point every
#                           127.0.0.1:8340 address of the app's settings at it; the app's admin
#                           code is "e2e-admin-code" too. The server is stopped with SIGTERM at the
#                           end and must exit cleanly; its log is printed when anything failed.
#   # client-admin-code: CODE   the app's admin access code instead of "e2e-admin-code" (letters,
#                           digits and "-" only; nothing after the colon: no code at all)
#   # with-dead-backend     point every 127.0.0.1:8340 address at a loopback port nobody listens on
#   # window                run the script in the app window (under xvfb-run when there is no
#                           display) instead of headless; every `screenshot FILE` of the script
#                           must then have written FILE (a non-empty PNG)
# Lines that split the script into several runs of the app on the same data
# directory (and the same server); the lines between two of them are one run's
# script (a part without a command starts no run), and FAIL lines keep the
# script's own line numbers:
#   #@ restart              end this run of the app and start the next
#   #@ admin ARGS...        between two runs: quillmark-server admin ARGS --db DB (quotes keep a
#                           word with spaces whole); its output
#                           goes to the output (for expect-output), a non-zero exit is a FAIL
set -euo pipefail
app="$1"
inspect="$2"
script="$3"
server="${4:-}"
here="$(dirname "$0")"
data="$(mktemp -d)"
out="$data/out.txt"
: >"$out"
status=0
server_pid=""
server_dir="$data/server"
# The server's database: a file in the run's directory, or, when
# QM_E2E_POSTGRES_URL_FILE names a file holding a PostgreSQL URL, a schema of
# the run's own on that database (dropped at the end).
database="$server_dir/backend.db"
pg_url=""
pg_schema=""
if [ -n "${QM_E2E_POSTGRES_URL_FILE:-}" ]; then
  pg_url="$(head -n 1 "$QM_E2E_POSTGRES_URL_FILE")"
  pg_schema="e2e_$$_$RANDOM"
  case "$pg_url" in *\?*) joiner="&" ;; *) joiner="?" ;; esac
  database="${pg_url}${joiner}options=-csearch_path%3D${pg_schema}%2Cpublic"
fi

fail() {
  echo "FAIL $*" | tee -a "$out"
  status=1
}

stop_server() {
  [ -n "$server_pid" ] || return 0
  local pid="$server_pid" code=0
  server_pid=""
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      fail "server: still running 10 s after SIGTERM"
      return 0
    fi
  fi
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || fail "server: exit status $code (it crashed or stopped before the end)"
}

cleanup() {
  local code=$?
  [ "$status" -ne 0 ] || status="$code"
  stop_server
  if [ "$status" -ne 0 ] && [ -s "$server_dir/log" ]; then
    echo "--- quillmark-server log ---"
    cat "$server_dir/log"
  fi
  if [ -n "$pg_schema" ]; then
    psql -q "$pg_url" -c "DROP SCHEMA IF EXISTS $pg_schema CASCADE" >/dev/null 2>&1 || true
  fi
  rm -rf "$data"
  exit "$status"
}
trap cleanup EXIT
trap 'status=130; exit 130' INT TERM

# The app's settings: the example, with the local backend's address replaced.
settings="settings.example.toml"
admin_code="e2e-admin-code"
if grep -q '^# client-admin-code:' "$script"; then
  admin_code=$(sed -n 's/^# client-admin-code: *//p' "$script" | head -n 1 | tr -cd 'A-Za-z0-9-')
fi
client_settings() {
  local address="$1"
  sed -e "s/127\.0\.0\.1:8340/$address/g" \
      -e "s/^access_code = \"\"/access_code = \"$admin_code\"/" settings.example.toml >"$data/settings.toml"
  settings="$data/settings.toml"
}

if grep -q '^# with-server' "$script" || grep -q '^#@ admin' "$script"; then
  if [ -z "$server" ] || [ ! -x "$server" ]; then
    echo "FAIL $script needs quillmark-server as run.sh's 4th argument"
    status=2
    exit 2
  fi
fi

if grep -q '^# with-server' "$script"; then
  mkdir -p "$server_dir"
  sed -e 's/^admin_access_code = .*/admin_access_code = "e2e-admin-code"/' \
      -e 's/^password_iterations = .*/password_iterations = 1000/' server.example.toml >"$server_dir/settings.toml"
  # The files exist before the server starts: its redirections are opened in
  # the child, which may not have run yet when the first look below happens.
  : >"$server_dir/out"
  : >"$server_dir/log"
  if [ -n "$pg_schema" ] && ! psql -q "$pg_url" -c "CREATE SCHEMA $pg_schema" >/dev/null; then
    fail "cannot make the run's schema on PostgreSQL"
    exit 1
  fi
  "$server" --settings "$server_dir/settings.toml" --port 0 --db "$database" \
    >>"$server_dir/out" 2>>"$server_dir/log" &
  server_pid=$!
  port=""
  for _ in $(seq 1 100); do
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$server_dir/out")"
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    if kill -0 "$server_pid" 2>/dev/null; then
      kill -KILL "$server_pid" 2>/dev/null || true
      wait "$server_pid" 2>/dev/null || true
      fail "server: no \"listening on 127.0.0.1:PORT\" line within 10 s"
    else
      code=0
      wait "$server_pid" || code=$?
      fail "server: exited with status $code before listening"
    fi
    server_pid=""
    cat "$server_dir/out"
    exit 1
  fi
  client_settings "127.0.0.1:$port"
elif grep -q '^# with-dead-backend' "$script"; then
  # A port that refuses connections: nothing listens on it.
  dead=""
  for candidate in 1 9 7 13 19; do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
      dead="$candidate"
      break
    fi
  done
  if [ -z "$dead" ]; then
    fail "no closed loopback port found for the dead backend"
    exit 1
  fi
  client_settings "127.0.0.1:$dead"
fi

shots="$data/shots"
mkdir -p "$shots"
window=""
grep -q '^# window' "$script" && window=1
if [ -n "$window" ]; then
  args=(--data-dir "$data" --settings "$(readlink -f "$settings")")
  # Mesa's GL driver keeps allocations to the end of the process.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  launcher=()
  [ -n "${DISPLAY:-}" ] || launcher=(xvfb-run -a -s "-screen 0 1024x1024x24")
  app="$(readlink -f "$app")"
else
  args=(--headless --data-dir "$data" --settings "$settings")
  launcher=()
fi
grep -q '^# with-save-file' "$script" && cp "$here/default-save.bin" "$data/data.bin"
while read -r json; do
  "$inspect" save --from-json "$here/fixtures/$json" --out "$data/data.bin"
done < <(sed -n 's/^# save-json: //p' "$script")
while read -r src dest; do
  cp "$here/fixtures/$src" "$data/$dest"
done < <(sed -n 's/^# data-file: //p' "$script")
virtual_start=$(sed -n 's/^# virtual-clock: *\([0-9][0-9]*\) *$/\1/p' "$script" | head -n 1)
if [ -n "$virtual_start" ]; then
  args+=(--virtual-clock "$virtual_start")
elif grep -q '^# virtual-clock' "$script"; then
  args+=(--virtual-clock 1700000000)
fi
time_zone=$(sed -n 's/^# time-zone: *//p' "$script" | head -n 1)
time_zone="${time_zone:-UTC0}"

# One run of the app on the script's lines FIRST..LAST; the other lines are
# blanked so the driver reports the script's own line numbers. A part without
# a command (only comments and directives) starts no run, so an admin line at
# the top or next to a restart adds no launch of its own.
run_app() {
  local first="$1" last="$2" part="$data/part.qms" code=0
  awk -v first="$first" -v last="$last" '{ print (NR >= first && NR <= last) ? $0 : "" }' "$script" >"$part"
  grep -Eq '^[[:space:]]*[^#[:space:]]' "$part" || return 0
  # In the window, screenshots are written relative to the working directory.
  local dir="."
  [ -n "$window" ] && dir="$shots"
  (cd "$dir" && TZ="$time_zone" XDG_STATE_HOME="$data/state" "${launcher[@]}" "$app" "${args[@]}" --script "$part") |
    tee -a "$out" || code=$?
  if [ "$code" -ne 0 ] && [ "$status" -eq 0 ]; then status="$code"; fi
}

run_admin() {
  local code=0
  if [ -z "$pg_schema" ] && [ ! -f "$database" ]; then
    fail "admin $*: no server database (the script needs # with-server)"
    return 0
  fi
  "$server" admin "$@" --db "$database" 2>&1 | tee -a "$out" || code=$?
  [ "$code" -eq 0 ] || fail "admin $*: exit status $code"
}

first=1
number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  case "$line" in
    "#@"*) run_app "$first" "$((number - 1))"; first=$((number + 1)) ;;
  esac
  case "$line" in
    "#@ restart") ;;
    "#@ admin "*)
      # Quoted words stay whole ("Install the game"); nothing is evaluated.
      mapfile -d '' admin_args < <(xargs printf '%s\0' <<<"${line#"#@ admin "}")
      run_admin "${admin_args[@]}"
      ;;
    "#@"*) fail "line $number: unknown directive: $line" ;;
  esac
done <"$script"
run_app "$first" "$number"

if [ -n "$window" ]; then
  while read -r shot; do
    [ -s "$shots/$shot" ] || fail "screenshot $shot was not written"
  done < <(sed -n 's/^[[:space:]]*screenshot[[:space:]]\{1,\}\([^[:space:]]*\).*/\1/p' "$script")
fi
while IFS= read -r pattern; do
  if ! grep -Eq -- "$pattern" "$out"; then
    fail "output: no line matches: $pattern"
  fi
done < <(sed -n 's/^# expect-output: //p' "$script")
while read -r name pattern; do
  if ! grep -Eq -- "$pattern" "$data/$name" 2>/dev/null; then
    fail "file $name: does not match: $pattern"
  fi
done < <(sed -n 's/^# expect-file: //p' "$script")
