#!/usr/bin/env bash
# The benchmarks on both engines, side by side: the book generated in a file and in a database
# of a throw-away PostgreSQL cluster (pg_virtualenv: loopback only, removed afterwards), then
# the query window and the reports, then (as they add receipts to the server's book) the
# save/next-number/list/summary/lookup figures with the bare libpq limit. The cluster runs with
# fsync off; the save is measured once more with fsync on.
#   bench/server/run-both.sh BUILD_DIR [RECEIPTS]
set -euo pipefail
build=$(cd "$1" && pwd)
receipts=${2:-100000}
book=$(mktemp -d)
trap 'rm -rf "$book"' EXIT
pg_virtualenv -t -o fsync=off bash -c '
    set -euo pipefail
    build=$0 receipts=$1 book=$2
    createdb --template=template0 --encoding=UTF8 --lc-collate=C --lc-ctype=C quillo_bench
    conn="Provider=PostgreSQL;Data Source=$PGHOST;Port=$PGPORT;Initial Catalog=quillo_bench;User ID=$PGUSER;Password=$PGPASSWORD"
    "$build/bench/generate/quillo-bench" generate "$book" "$receipts"
    "$build/bench/generate/quillo-bench" generate --server "$conn" "$receipts"
    "$build/bench/queries/quillo-bench-queries" "$book" --server "$conn"
    "$build/bench/reports/quillo-bench-reports" "$book" --server "$conn"
    "$build/bench/server/quillo-bench-server" "$book" "$conn" 31
    psql -q -c "alter system set fsync=on" -c "select pg_reload_conf()" quillo_bench
    echo "the same with fsync on:"
    "$build/bench/server/quillo-bench-server" "$book" "$conn" 31' "$build" "$receipts" "$book"
