#!/usr/bin/env bash
# The run's cluster as the PostgreSQL engine needs it: reachable at the URL the
# tests are given, UTF-8, and able to make the nondeterministic ICU collation
# that compares e-mail addresses without regard to case.
set -euo pipefail
url_file=$1
[ -s "$url_file" ] || { echo "FAIL: no cluster URL in $url_file" >&2; exit 1; }
url=$(cat "$url_file")
got=$(psql -X -q -At -v ON_ERROR_STOP=1 "$url" <<'SQL'
SHOW server_encoding;
CREATE COLLATION pg_temp.check_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
SELECT 'Ann@Example.org' = 'ann@example.org' COLLATE pg_temp.check_ci;
SQL
)
expected=$'UTF8\nt'
[ "$got" = "$expected" ] || { echo "FAIL: expected UTF8 and a case-blind ICU comparison, got: $got" >&2; exit 1; }
