# A malformed settings value stops the server with one line naming the key.
source "$(dirname "$0")/common.bash"
printf '[server]\nsigning_key = "devKey0000000000000000000000000000000001"\ncoinValue = "lots"\n' >"$WORK/s.toml"
status=0
"$SERVER" --settings "$WORK/s.toml" --port 0 --db "$WORK/b.db" >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 2 ] || fail "exit status $status, expected 2"
grep -q 'coinValue' "$WORK/err" || fail "the error does not name the key: $(cat "$WORK/err")"
status=0
"$SERVER" --settings "$WORK/missing.toml" --port 0 >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 2 ] || fail "a missing settings file gave exit status $status"
echo "ok"
