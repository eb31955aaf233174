#!/usr/bin/env bash
# Runs one driver script in the headless app with a fresh data directory.
# Directives in the script's comments:
#   # with-save-file   start as a returning user (a save file exists)
#   # virtual-clock    run with --virtual-clock 1700000000
#   # expect-output: REGEX   a line of the output must match (grep -E)
set -euo pipefail
app="$1"
script="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
args=(--headless --script "$script" --data-dir "$data" --settings settings.example.toml)
grep -q '^# with-save-file' "$script" && : >"$data/data.bin"
grep -q '^# virtual-clock' "$script" && args+=(--virtual-clock 1700000000)
out="$data/out.txt"
status=0
XDG_STATE_HOME="$data/state" "$app" "${args[@]}" | tee "$out" || status=$?
while IFS= read -r pattern; do
  if ! grep -Eq -- "$pattern" "$out"; then
    echo "FAIL output: no line matches: $pattern"
    status=1
  fi
done < <(sed -n 's/^# expect-output: //p' "$script")
exit "$status"
