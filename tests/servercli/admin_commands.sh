# The admin subcommands of the binary: one line each, exit 0 or 1.
source "$(dirname "$0")/common.bash"
start_server
stop_server
db="$WORK/backend.db"
expect() {  # expect STATUS COMMAND...
  local want=$1 status=0 lines
  shift
  "$SERVER" admin "$@" >"$WORK/a.out" 2>"$WORK/a.err" || status=$?
  [ "$status" -eq "$want" ] || fail "admin $*: exit $status, expected $want: $(cat "$WORK/a.out" "$WORK/a.err")"
  lines=$(cat "$WORK/a.out" "$WORK/a.err" | wc -l)
  [ "$lines" -eq 1 ] || fail "admin $*: $lines lines of output"
}
expect 0 users --db "$db"
expect 0 set coinValue 900 --db "$db"
expect 1 set noSuchValue 1 --db "$db"
expect 1 set coinValue lots --db "$db"
expect 0 add-promo --code SPRING25 --coins 25 --db "$db"
expect 1 complete-offer --user nobody@example.org --offer demo-1 --payout 10 --db "$db"
expect 1 revoke-offer --user nobody@example.org --offer demo-1 --db "$db"
expect 0 generate-offers --count 10 --db "$db"
expect 1 generate-offers --count 50001 --db "$db"
expect 1 users --db "$WORK/missing.db"
expect 1 frobnicate --db "$db"
expect 0 orders --db "$db"
grep -qx "no orders" "$WORK/a.out" || fail "orders: $(cat "$WORK/a.out")"
expect 1 orders --user nobody@example.org --db "$db"
expect 1 set-delivery --order 1 --status 2 --db "$db"
grep -q "no order 1" "$WORK/a.err" || fail "set-delivery: $(cat "$WORK/a.err")"
expect 1 set-delivery --order 1 --status 3 --db "$db"
expect 1 set-delivery --status 2 --db "$db"

# Without --db: the database of the server's settings, found as the server
# finds them (--settings FILE, else the user's settings file, else the
# built-in values, whose database is under XDG_DATA_HOME). A missing database
# is named, which shows the path each way leads to.
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
settings_with_db() { sed "s#^db = .*#db = \"$1\"#" server.example.toml; }
expect_named() {  # expect_named PATH ARGS...: exit 1 naming PATH as the database
  local path=$1
  shift
  expect 1 "$@"
  grep -qF "no database at $path " "$WORK/a.err" || fail "admin $*: $(cat "$WORK/a.err")"
}
settings_with_db "$db" >"$WORK/server.toml"
expect 0 set coinValue 901 --settings "$WORK/server.toml"
grep -q "coinValue is now 901" "$WORK/a.out" || fail "--settings: $(cat "$WORK/a.out")"
expect_named "$WORK/data/quillmark-server/backend.db" users
mkdir -p "$WORK/config/quillmark-server"
settings_with_db "$WORK/user.db" >"$WORK/config/quillmark-server/settings.toml"
expect_named "$WORK/user.db" users
settings_with_db "$WORK/given.db" >"$WORK/given.toml"
expect_named "$WORK/given.db" users --settings "$WORK/given.toml"
expect 0 users --settings "$WORK/given.toml" --db "$db"
expect 1 users --settings "$WORK/missing.toml"
grep -q "missing.toml" "$WORK/a.err" || fail "missing settings: $(cat "$WORK/a.err")"
echo "ok"
