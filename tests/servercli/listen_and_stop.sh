# The server prints where it listens, answers, and stops cleanly on SIGTERM.
source "$(dirname "$0")/common.bash"
start_server
exec 3<>"/dev/tcp/127.0.0.1/$PORT"
printf 'GET /Authenticate?intent=Nope HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n' >&3
reply=$(cat <&3)
exec 3>&-
grep -q '"code":"invalidRequest"' <<<"$reply" || fail "unexpected reply: $reply"
stop_server
grep -q 'stopped' "$WORK/err" || fail "no 'stopped' line"
[ -s "$WORK/backend.db" ] || fail "no database file"
echo "ok"
