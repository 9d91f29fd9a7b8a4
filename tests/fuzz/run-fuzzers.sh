#!/usr/bin/env bash
# Runs each fuzz target for the given number of seconds from its seed corpus and prints the
# executions per target. Any finding (a crash, a sanitizer report, a leak, a time-out) fails.
# Usage: run-fuzzers.sh <build-dir> <seconds> <target>...
set -uo pipefail
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$@"; do
    work="$build/fuzz-corpus/$target"
    mkdir -p "$work" "$build/fuzz-findings/$target"
    seeds=()
    case $target in
    fuzz_formula) seeds=("$here/corpus/formula") ;;
    fuzz_jet_dialect) seeds=("$here/corpus/jet_dialect") ;;
    fuzz_receipt_code) seeds=("$here/corpus/receipt_code") ;;
    fuzz_report_file) seeds=("$here/../../resources/Print_bak") ;;
    fuzz_xls) seeds=("$build/tests/fuzz/seeds/xls") ;;
    fuzz_xlsx) seeds=("$build/tests/fuzz/seeds/xlsx") ;;
    esac
    log="$build/fuzz-findings/$target/log.txt"
    ASAN_OPTIONS="suppressions=$here/asan.supp:detect_leaks=1:halt_on_error=1" \
        LSAN_OPTIONS="suppressions=$here/lsan.supp" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" QT_QPA_PLATFORM=offscreen \
        "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target/" \
        "$work" "${seeds[@]}" >"$log" 2>&1
    rc=$?
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    if [ $rc -ne 0 ]; then
        echo "$target: FINDING after ${runs:-?} executions (exit $rc); see $log"
        grep -m5 -E 'ERROR|SUMMARY|runtime error' "$log"
        status=1
    else
        echo "$target: ${runs:-?} executions in ${seconds} s, no finding"
    fi
done
exit $status
