# Three servers on one database under purchase load, one of them ended with
# SIGKILL halfway: the other two answer every request of theirs, and the
# database is whole afterwards: no balance below zero, every balance the sum of
# its credited history rows, and every order with its debit.
SERVER=$1
LOAD=$2
source "$(dirname "$0")/several_servers.bash"
SECONDS_OF_LOAD=6
start_servers 3
"$LOAD" --port "${PORTS[0]}" --purchase google-play-5 --db "$DB" --connections 8 --accounts 8 --seconds "$SECONDS_OF_LOAD" \
  >"$WORK/victim.load" 2>&1 &
victim_load=$!
"$LOAD" --port "${PORTS[1]}" --port "${PORTS[2]}" --purchase google-play-5 --db "$DB" --connections 16 --accounts 16 \
  --seconds "$SECONDS_OF_LOAD" >"$WORK/purchases.load" 2>&1 &
purchases=$!
"$LOAD" --port "${PORTS[1]}" --port "${PORTS[2]}" --connections 8 --seconds "$SECONDS_OF_LOAD" \
  >"$WORK/updates.load" 2>&1 &
updates=$!
# The loads run once every account of theirs is registered (8 + 16 + 1).
for _ in $(seq 1 600); do
  [ "$(sql 'SELECT COUNT(*) FROM users')" -ge 25 ] && break
  sleep 0.1
done
[ "$(sql 'SELECT COUNT(*) FROM users')" -ge 25 ] || fail "the loads did not register their accounts within 60 s"
sleep $((SECONDS_OF_LOAD / 2))
kill -KILL "${PIDS[0]}"
wait "${PIDS[0]}" 2>/dev/null || true
PIDS[0]=
status=0
wait "$purchases" || status=$?
cat "$WORK/purchases.load"
[ "$status" -eq 0 ] || fail "purchases on the two other servers: $(cat "$WORK/purchases.load")"
status=0
wait "$updates" || status=$?
cat "$WORK/updates.load"
[ "$status" -eq 0 ] || fail "update checks on the two other servers: $(cat "$WORK/updates.load")"
# The load on the killed server fails, as it must; it only has to end.
wait "$victim_load" || true
grep -q '^Purchase: .* [1-9][0-9]* requests' "$WORK/victim.load" ||
  fail "the killed server answered no purchase before it died: $(cat "$WORK/victim.load")"

negative=$(sql 'SELECT COUNT(*) FROM users WHERE coins < 0')
[ "$negative" = 0 ] || fail "$negative balances below zero"
unbalanced=$(sql "SELECT u.id || ': ' || u.coins || ' against ' || COALESCE((SELECT SUM(t.payout) FROM transactions t
  WHERE t.account = u.id AND t.status = '1'), 0) FROM users u WHERE u.coins <> COALESCE((SELECT SUM(t.payout)
  FROM transactions t WHERE t.account = u.id AND t.status = '1'), 0)")
[ -z "$unbalanced" ] || fail "balances that are not the sum of their history: $unbalanced"
orphans=$(sql "SELECT COUNT(*) FROM purchases p WHERE NOT EXISTS (SELECT 1 FROM transactions t
  WHERE t.account = p.account AND t.transaction_id = p.transaction_id AND t.payout = -p.coins)")
[ "$orphans" = 0 ] || fail "$orphans orders without their debit"
orders=$(sql 'SELECT COUNT(*) FROM purchases')
echo "database whole after the kill: $orders orders, every balance the sum of its history"
stop_servers
