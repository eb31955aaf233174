#!/usr/bin/env bash
# ./quillmark with stand-ins for cmake and dpkg-query: `run` builds only the
# app and the server, `server` only the server, the first build says that it
# takes a few minutes, and `server` leaves standard output to the server.
set -uo pipefail
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

repo="$tmp/repo"
mkdir -p "$repo" "$tmp/bin"
cp quillmark settings.example.toml "$repo/"

# cmake: logs each call; a configure writes build.ninja, a build prints
# progress on its standard output and leaves stand-in binaries that echo
# their arguments.
cat >"$tmp/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "$*" >>"$STUB_LOG"
if [ "$1" = "--preset" ]; then
  mkdir -p "build/$2" && : >"build/$2/build.ninja"
  echo "-- Configuring done"
  exit 0
fi
echo "[1/2] Building CXX object main.cpp.o"
mkdir -p build/release/server
printf '#!/usr/bin/env bash\necho "server: $*"\n' >build/release/server/quillmark-server
printf '#!/usr/bin/env bash\necho "app: $*"\n' >build/release/quillmark
chmod +x build/release/server/quillmark-server build/release/quillmark
STUB
printf '#!/usr/bin/env bash\nprintf "install ok installed"\n' >"$tmp/bin/dpkg-query"
chmod +x "$tmp/bin/cmake" "$tmp/bin/dpkg-query"
export PATH="$tmp/bin:$PATH" STUB_LOG="$tmp/cmake.log"

"$repo/quillmark" server admin users --db some.db >"$tmp/out" 2>"$tmp/err" || fail "server: exit status $?"
[ "$(cat "$tmp/out")" = "server: admin users --db some.db" ] || fail "server: standard output was: $(cat "$tmp/out")"
grep -q "few minutes" "$tmp/err" || fail "server: the first build did not say it takes a few minutes: $(cat "$tmp/err")"
grep -q "Building CXX" "$tmp/err" || fail "server: the build's output is not on standard error"
grep -Eq -- "--build --preset release .*--target quillmark-server$" "$tmp/cmake.log" ||
  fail "server: built $(grep -- --build "$tmp/cmake.log")"

: >"$tmp/cmake.log"
"$repo/quillmark" run --settings my.toml --headless >"$tmp/out" 2>"$tmp/err" || fail "run: exit status $?"
[ "$(cat "$tmp/out")" = "app: --settings my.toml --headless" ] || fail "run: standard output was: $(cat "$tmp/out")"
grep -q "few minutes" "$tmp/err" && fail "run: a later build still says it is the first"
grep -Eq -- "--build --preset release .*--target quillmark quillmark-server$" "$tmp/cmake.log" ||
  fail "run: built $(grep -- --build "$tmp/cmake.log")"

[ "$failures" -eq 0 ] && echo "ok"
exit "$failures"
