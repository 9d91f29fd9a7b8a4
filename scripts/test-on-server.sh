#!/usr/bin/env bash
# The test programs that cover the server engine, once more against a throw-away PostgreSQL
# cluster: pg_virtualenv creates it in a temporary folder (also as root), listening on
# loopback only, and removes it when the run ends. Without PostgreSQL the run is skipped.
#   scripts/test-on-server.sh BUILD_DIR TEST_REGEX
set -euo pipefail
build=$(cd "$1" && pwd)
tests=$2
if ! command -v pg_virtualenv >/dev/null 2>&1; then
    echo "PostgreSQL is not installed: the tests on the server engine are skipped"
    exit 0
fi
echo "== The tests again on the server engine (throw-away PostgreSQL cluster) =="
pg_virtualenv -t -o fsync=off bash -c '
    export QUILLO_TEST_SERVER="Provider=PostgreSQL;Data Source=$PGHOST;Port=$PGPORT;Initial Catalog=$PGDATABASE;User ID=$PGUSER;Password=$PGPASSWORD"
    cd "$0" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j2 -R "$1"' "$build" "$tests"
