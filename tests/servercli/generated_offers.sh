# Generated offers through the binary: the settings' count, then the admin
# command's, which the running server follows at once.
source "$(dirname "$0")/common.bash"
sed 's/^generated_offers = .*/generated_offers = 5000/' server.example.toml >"$WORK/server.toml"
grep -q '^generated_offers = 5000$' "$WORK/server.toml" || fail "the example settings have no generated_offers line"
start_server --settings "$WORK/server.toml"
generated() {  # the generated offers in the ayeT-Studios feed
  curl -sf "http://127.0.0.1:$PORT/offers/live/get/dev-ayet-placement?apiKey=dev-ayet-api-key" >"$WORK/feed.json" ||
    fail "no feed"
  grep -o '"id":7[0-9]\{8\},' "$WORK/feed.json" | wc -l
}
[ "$(generated)" -eq 5000 ] || fail "settings: $(generated) generated offers, expected 5000"
"$SERVER" admin generate-offers --count 20 --db "$WORK/backend.db" >"$WORK/a.out" 2>&1 || fail "$(cat "$WORK/a.out")"
grep -q "20 generated offers" "$WORK/a.out" || fail "admin: $(cat "$WORK/a.out")"
[ "$(generated)" -eq 20 ] || fail "admin: $(generated) generated offers, expected 20"
"$SERVER" admin generate-offers --count 0 --db "$WORK/backend.db" >"$WORK/a.out" 2>&1 || fail "$(cat "$WORK/a.out")"
[ "$(generated)" -eq 0 ] || fail "admin: $(generated) generated offers, expected none"
stop_server
echo "ok"
