# The server prints where it listens, answers, and stops cleanly on SIGTERM,
# promptly even while a client holds an idle kept-alive connection.
source "$(dirname "$0")/common.bash"
start_server
exec 3<>"/dev/tcp/127.0.0.1/$PORT"
printf 'GET /Authenticate?intent=Nope HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n' >&3
reply=$(cat <&3)
exec 3>&-
grep -q '"code":"invalidRequest"' <<<"$reply" || fail "unexpected reply: $reply"
exec 4<>"/dev/tcp/127.0.0.1/$PORT"
printf 'GET /ip HTTP/1.1\r\nHost: x\r\n\r\n' >&4
sleep 0.2
started=$(date +%s%N)
stop_server
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
exec 4>&-
[ "$elapsed_ms" -lt 3000 ] || fail "stopping took ${elapsed_ms} ms with an idle connection open"
grep -q 'stopped' "$WORK/err" || fail "no 'stopped' line"
[ -s "$WORK/backend.db" ] || fail "no database file"
echo "ok"
