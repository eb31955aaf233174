#!/usr/bin/env bash
# Runs one driver script in the headless app with a fresh data directory.
#   run.sh APP INSPECT SCRIPT
# Directives in the script's comments:
#   # with-save-file        start as a returning user (default-save.bin, a save file of a default record)
#   # save-json: FILE       start with the save file written from fixtures/FILE by quillmark-inspect
#   # data-file: SRC DEST   copy fixtures/SRC into the data directory as DEST (side files, broken files)
#   # virtual-clock         run with --virtual-clock 1700000000
#   # expect-output: REGEX  a line of the output must match (grep -E)
#   # expect-file: NAME REGEX   after the run, the data directory's file NAME must match (grep -E)
set -euo pipefail
app="$1"
inspect="$2"
script="$3"
here="$(dirname "$0")"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
args=(--headless --script "$script" --data-dir "$data" --settings settings.example.toml)
grep -q '^# with-save-file' "$script" && cp "$here/default-save.bin" "$data/data.bin"
while read -r json; do
  "$inspect" save --from-json "$here/fixtures/$json" --out "$data/data.bin"
done < <(sed -n 's/^# save-json: //p' "$script")
while read -r src dest; do
  cp "$here/fixtures/$src" "$data/$dest"
done < <(sed -n 's/^# data-file: //p' "$script")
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
while read -r name pattern; do
  if ! grep -Eq -- "$pattern" "$data/$name" 2>/dev/null; then
    echo "FAIL file $name: does not match: $pattern"
    status=1
  fi
done < <(sed -n 's/^# expect-file: //p' "$script")
exit "$status"
