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
expect 1 users --db "$WORK/missing.db"
expect 1 frobnicate --db "$db"
echo "ok"
