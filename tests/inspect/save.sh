#!/usr/bin/env bash
# quillmark-inspect save: JSON -> save file -> JSON keeps every member (the
# token masked), and bad input gives one line on stderr with exit status 1.
set -uo pipefail
inspect="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
expect_status() {  # name, wanted status, command...
  local name="$1" want="$2"
  shift 2
  "$@" >"$tmp/out" 2>"$tmp/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    fail "$name: status $got (want $want)"; cat "$tmp/err"
  elif [ "$want" -eq 1 ] && [ "$(wc -l <"$tmp/err")" -ne 1 ]; then
    fail "$name: stderr is not one line:"; cat "$tmp/err"
  else
    echo "ok $name"
  fi
}

full='{"coins":2500,"coinValue":1000,"coinBuyValue":100,"userId":"41","token":"0123abcd","woodChests":1,"ironChests":2,"bronzeChests":3,"silverChests":4,"goldChests":5,"firstName":"Zoë","lastName":"","email":"zoe@example.org","phoneNumber":"KzQ5","paypalEmail":"pay@example.org","bitcoinAddress":"bc1q","steamProfileUrl":"cA==","steamTradeUrl":"dA==","coinsEarned":9000,"coinsSpent":-6500,"lastDailyReward":1700000000,"finishedTutorialOffer":1,"usedReferralCode":0,"hasConfirmedCountry":1,"countryName":"Germany","countryCode":"DE","downloadOfferImages":false,"sessionNumber":7}'
printf '%s\n' "$full" >"$tmp/full.json"
expect_status from-json 0 "$inspect" save --from-json "$tmp/full.json" --out "$tmp/data.bin"
expect_status print 0 "$inspect" save "$tmp/data.bin"
if [ "$(cat "$tmp/out")" != "${full/\"0123abcd\"/\"********\"}" ]; then
  fail "round trip:"; echo " got  $(cat "$tmp/out")"; echo " want ${full/\"0123abcd\"/\"********\"}"
fi
[ "$(stat -c %a "$tmp/data.bin")" = 600 ] || fail "the save file is readable by others"

# Members left out keep their defaults; an empty token stays empty.
printf '{"coins":5}' >"$tmp/partial.json"
expect_status partial 0 "$inspect" save --from-json "$tmp/partial.json" --out "$tmp/partial.bin"
"$inspect" save "$tmp/partial.bin" >"$tmp/out"
grep -q '^{"coins":5,"coinValue":0,.*"token":"",.*"downloadOfferImages":true,"sessionNumber":0}$' "$tmp/out" ||
  fail "partial: $(cat "$tmp/out")"

# A printed record cannot be written back with its masked token.
"$inspect" save "$tmp/data.bin" >"$tmp/masked.json"
expect_status masked-token 1 "$inspect" save --from-json "$tmp/masked.json" --out "$tmp/masked.bin"
grep -q 'token is masked' "$tmp/err" || fail "masked-token: $(cat "$tmp/err")"
[ ! -e "$tmp/masked.bin" ] || fail "masked-token: a file was written"

head -c 300 "$tmp/data.bin" >"$tmp/truncated.bin"
expect_status truncated 1 "$inspect" save "$tmp/truncated.bin"
grep -q 'truncated' "$tmp/err" || fail "truncated: $(cat "$tmp/err")"
printf 'not a save file' >"$tmp/text.bin"
expect_status not-nrbf 1 "$inspect" save "$tmp/text.bin"
expect_status missing-file 1 "$inspect" save "$tmp/none.bin"
printf '[1,2]' >"$tmp/array.json"
expect_status json-array 1 "$inspect" save --from-json "$tmp/array.json" --out "$tmp/x.bin"
printf '{"coins":"many"}' >"$tmp/bad.json"
expect_status json-bad-member 1 "$inspect" save --from-json "$tmp/bad.json" --out "$tmp/x.bin"

expect_status no-arguments 2 "$inspect"
expect_status save-alone 2 "$inspect" save
expect_status out-without-json 2 "$inspect" save --out "$tmp/x.bin"
expect_status file-and-json 2 "$inspect" save "$tmp/data.bin" --from-json "$tmp/full.json" --out "$tmp/x.bin"
expect_status unknown-subcommand 2 "$inspect" load "$tmp/data.bin"
grep -q "unknown subcommand 'load'" "$tmp/err" || fail "unknown-subcommand: $(cat "$tmp/err")"

# A directory is named as one, wherever a file is expected.
mkdir "$tmp/dir"
expect_status directory-save 1 "$inspect" save "$tmp/dir"
grep -q "$tmp/dir: it is a directory" "$tmp/err" || fail "directory-save: $(cat "$tmp/err")"
expect_status directory-json 1 "$inspect" save --from-json "$tmp/dir" --out "$tmp/x.bin"
grep -q "$tmp/dir: it is a directory" "$tmp/err" || fail "directory-json: $(cat "$tmp/err")"
expect_status directory-out 1 "$inspect" save --from-json "$tmp/full.json" --out "$tmp/dir"
grep -qi "$tmp/dir: .*directory" "$tmp/err" || fail "directory-out: $(cat "$tmp/err")"

[ "$failures" -eq 0 ]
