#!/usr/bin/env bash
# Posts an answer file that accepts all 10,000 entered checks of a 50,000-tenant sample installation
# with pwcrv-cli, and applies the same writes with the sqlite3 shell (one transaction per check, the
# same journal rows in an attached journal file) to a copy of the same file. Each side runs RUNS
# times (default 3), in turns, each on a fresh copy and after the disk has settled (sync), so that
# neither side pays for the other's or the set-up's writes. Prints every time, the median and spread
# of each side, the ratio of the medians, the program's peak memory, and the resulting counts and
# balance totals of both files, which must agree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
runs=${RUNS:-3}
cmake --build "$build" --target pwcrv-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/pwcrv-cli" sample-installation "$work/pristine" --tenants 50000 --seed 1 >/dev/null
sqlite3 "$work/pristine/rmdatafl.mdb" \
    "SELECT rowid || '|228731|12/01/2026|Y|ACCEPT|AUTH|' || CASE CkVendorID WHEN -1 THEN 'V' ELSE 'O' END || '1B'
            || CkID || '|' || CkAmount FROM CheckEntered ORDER BY CkID" \
    > "$work/pristine/Corvane/RM_Corvane_ACH_Payments.txt.ANS"
# The baseline writes the same journal rows, into a journal file attached as the program attaches its own.
{
    echo "ATTACH '$work/shell/Corvane/Paywick_Journal.sqlite' AS paywick;"
    echo "CREATE TABLE IF NOT EXISTS paywick.PostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT,"
    echo "    PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT, PRIMARY KEY (Kind, Reference));"
    sqlite3 "$work/pristine/rmdatafl.mdb" < "$root/bench/post_answers_equivalent.sql"
} > "$work/equivalent.sql"
echo "checks: $(wc -l < "$work/pristine/Corvane/RM_Corvane_ACH_Payments.txt.ANS"), runs: $runs"

seconds() { # command... -> elapsed seconds on stdout
    local start
    start=$(date +%s.%N)
    "$@"
    echo "$(date +%s.%N) - $start" | bc
}
summary() { # name times... -> a line with every time, the median and the spread; then the median
    local name=$1
    shift
    local sorted median spread
    sorted=$(printf '%s\n' "$@" | sort -n)
    median=$(echo "$sorted" | sed -n "$(( ($# + 1) / 2 ))p")
    spread=$(echo "$(echo "$sorted" | tail -1) - $(echo "$sorted" | head -1)" | bc)
    printf '%s: %s s; median %.1f s, spread %.1f s\n%s\n' "$name" "$*" "$median" "$spread" "$median"
}
post_program() {
    /usr/bin/time -f "%M" -o "$work/rss" "$build/app/pwcrv-cli" --folder "$work/program" --yes post-answers \
        > "$work/out"
}
post_shell() {
    sqlite3 "$work/shell/rmdatafl.mdb" < "$work/equivalent.sql" > /dev/null
}

program_times=()
shell_times=()
for i in $(seq "$runs"); do
    rm -rf "$work/program" "$work/shell"
    cp -r "$work/pristine" "$work/program"
    cp -r "$work/pristine" "$work/shell"
    rm -f "$work/shell/Corvane/Paywick_Journal.sqlite"
    sync
    program_times+=("$(seconds post_program)")
    sync
    shell_times+=("$(seconds post_shell)")
    sync
    echo "run $i: pwcrv-cli ${program_times[-1]} s (peak memory $(( $(cat "$work/rss") / 1024 )) MB)," \
         "sqlite3 shell ${shell_times[-1]} s"
done

program=$(summary "pwcrv-cli --yes post-answers" "${program_times[@]}")
shell=$(summary "sqlite3 shell, same writes" "${shell_times[@]}")
echo "$program" | head -1
echo "$shell" | head -1
echo "ratio of the medians: $(echo "scale=2; $(echo "$program" | tail -1) / $(echo "$shell" | tail -1)" | bc)"
for db in program shell; do
    echo "$db: $(sqlite3 "$work/$db/rmdatafl.mdb" "SELECT (SELECT count(*) FROM CheckDepPrinted) || ' printed, ' ||
        (SELECT count(*) FROM Transactions) || ' ledger rows, ' || (SELECT count(*) FROM CheckEntered) ||
        ' entered left, balances ' || (SELECT round(sum(OCurrBal), 2) FROM Owners) || ' ' ||
        (SELECT round(sum(PCurrBal), 2) FROM Properties) || ' ' || (SELECT round(sum(TCurrBal), 2) FROM Tenants) ||
        ' ' || (SELECT round(sum(UCurrBal), 2) FROM Units)")"
    echo "$db journal: $(sqlite3 "$work/$db/Corvane/Paywick_Journal.sqlite" "SELECT count(*) || ' rows, amounts ' ||
        round(sum(Amount), 2) FROM PostedPayments")"
done
