#!/usr/bin/env bash
# The app refuses to start half-configured: a bad settings file exits 2 with
# one error line naming the key; an unknown key only warns.
set -uo pipefail
app="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export XDG_STATE_HOME="$tmp/state"
failures=0
check() {  # name, expected status, pattern expected on stderr, settings text
  local name="$1" want="$2" pattern="$3"
  printf '%s\n' "$4" >"$tmp/settings.toml"
  printf "frames 3\nexpect page welcome\n" >"$tmp/script.qms"
  "$app" --headless --script "$tmp/script.qms" --settings "$tmp/settings.toml" --data-dir "$tmp/data" \
    >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -ne "$want" ] || ! grep -Eq -- "$pattern" "$tmp/err"; then
    echo "FAIL $name: status $got (want $want), stderr:"; cat "$tmp/err"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}
example="$(cat settings.example.toml)"
check missing-key 2 'backend\.signing_key' "$(grep -v '^signing_key' <<<"$example")"
check bad-key 2 'backend\.signing_key' "$(sed 's/^signing_key = .*/signing_key = "short"/' <<<"$example")"
check wrong-type 2 'app\.window_width' "$(sed 's/^window_width = .*/window_width = "wide"/' <<<"$example")"
check not-toml 2 'settings\.toml' 'this is [ not toml'
check unknown-key 0 'unknown setting.*colour_scheme' "$(sed '/^\[app\]/a colour_scheme = "dark"' <<<"$example")"
"$app" --help >/dev/null 2>&1 || { echo "FAIL --help"; failures=$((failures + 1)); }
"$app" --headless >/dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL --headless without a script"; failures=$((failures + 1)); }
"$app" --no-such-option >/dev/null 2>&1; [ $? -eq 2 ] || { echo "FAIL unknown option"; failures=$((failures + 1)); }
"$app" --headless --script "$tmp/none.qms" --settings "$tmp/missing.toml" >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL missing settings file"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
