#!/usr/bin/env bash
# Several seats saving four-line receipts at once on a throw-away PostgreSQL cluster (loopback):
# test_seats with 4 seats x 250 receipts and 16 seats x 100, each run checking every number,
# key, line and log row; prints the total time and the slowest save of each.
#   bench/seats/run.sh [BUILD_DIR]   (build the target test_seats first)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
pg_virtualenv -t -o fsync=off bash -c '
    export QUILLO_TEST_SERVER="Provider=PostgreSQL;Data Source=$PGHOST;Port=$PGPORT;Initial Catalog=$PGDATABASE;User ID=$PGUSER;Password=$PGPASSWORD"
    for run in "4 250" "16 100"; do
        set -- $run
        QT_QPA_PLATFORM=offscreen QUILLO_SEATS=$1 QUILLO_SEAT_RECEIPTS=$2 "$0/tests/receipts/test_seats" \
            | grep -E "seats x|FAIL|Totals"
    done' "$build" 2>&1 | grep -v " UTC \["
