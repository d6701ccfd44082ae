#!/usr/bin/env bash
# The rent collection on a sample installation (TENANTS, 50,000 by default) with a payment report of
# LINES lines (20,000): pwcrv-cli import-rent and post-rent side by side with the prepared-statement
# floor (floor_rent, the reference) and the sqlite3 shell doing the same work, each on its own copy of
# the same ledger file, RUNS times in turn (3). Prints every time, the median and spread of each side,
# the ratios of the medians to the floor, the longest hold of the ledger's write lock by each posting
# (lock_probe beside it), the program's peak memory, and the rows of every side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
. "$root/bench/bench_lib.sh"
tenants=${TENANTS:-50000}
lines=${LINES:-20000}
runs=${RUNS:-3}
cmake --build "$build" --target pwcrv-cli floor_rent lock_probe >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rent_sample "$build" "$work" "$tenants" "$lines"
cp -r "$work/program" "$work/shell"
echo "report lines: $(( $(wc -l < "$work/reports/export.csv") - 1 ))"

# The shell's equivalents, made from the same report and ledger before anything is timed.
sqlite3 "$work/scratch.db" <<SQL
.mode csv
.import $work/reports/export.csv report
SQL
sqlite3 "$work/scratch.db" "ATTACH '$work/shell/rmdatafl.mdb' AS ledger" \
    ".read $root/bench/rent_equivalent.sql" "SELECT 1 WHERE 0" > /dev/null
sqlite3 -list "$work/scratch.db" "ATTACH '$work/shell/rmdatafl.mdb' AS ledger" ".once $work/lookups.sql" \
    "SELECT lookup FROM lookups ORDER BY n" ".once $work/post.sql" "SELECT statement FROM writes ORDER BY n, k"
sed -i "s/@SHA256@/$(sha256sum < "$work/reports/export.csv" | cut -d' ' -f1)/" "$work/post.sql"
sed -i "1i CREATE TABLE IF NOT EXISTS PaywickPostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT, RunID INTEGER, Effects TEXT, ReversedBy INTEGER); CREATE UNIQUE INDEX IF NOT EXISTS PaywickPostedPaymentsKey ON PaywickPostedPayments (Kind, Reference) WHERE ReversedBy IS NULL; CREATE INDEX IF NOT EXISTS PaywickPostedPaymentsRun ON PaywickPostedPayments (RunID); CREATE INDEX IF NOT EXISTS PaywickPostedPaymentsReversed ON PaywickPostedPayments (ReversedBy) WHERE ReversedBy IS NOT NULL; CREATE TABLE IF NOT EXISTS PaywickRuns (RunID INTEGER PRIMARY KEY AUTOINCREMENT, Kind TEXT, StartedAt TEXT, FinishedAt TEXT, Computer TEXT, UserName TEXT, SourceFile TEXT, SourceSha256 TEXT, Payments INTEGER, Total TEXT, Deposit TEXT, ReversalOf INTEGER); CREATE TEMP TABLE fx (n INTEGER PRIMARY KEY, rent INTEGER, fee INTEGER, split INTEGER);" "$work/post.sql"
sed -i "1i BEGIN IMMEDIATE;" "$work/post.sql"
echo "COMMIT;" >> "$work/post.sql"
sed -i "1i CREATE TEMP TABLE j AS SELECT Owners.*, Properties.*, Tenants.*, Units.* FROM (Owners INNER JOIN (Properties INNER JOIN Tenants ON Properties.PropID = Tenants.TPropID) ON Owners.OwnerID = Properties.POwnerID) INNER JOIN Units ON Tenants.TenantID = Units.UTenantID; CREATE INDEX temp.jTenant ON j (TenantID);" "$work/lookups.sql"

probed() { # label, ledger, command...: times the command with lock_probe beside it
    "$build/bench/lock_probe" "$2" > "$work/lock.$1" &
    local probe=$!
    sleep 0.1
    times[$1]+=" $(timed "$1" "${@:3}")"
    kill -INT "$probe"
    wait "$probe"
    locks[$1]+=" $(awk '{ print $2 }' "$work/lock.$1")"
}
declare -A locks
mv "$work/program" "$work/clean"
declare -A times
for run in $(seq "$runs"); do
    for side in program shell floor; do
        rm -rf "${work:?}/$side"
        cp -r "$work/clean" "$work/$side"
    done
    sync
    times[import]+=" $(timed import /usr/bin/time -f "%M" -o "$work/rss.import" "$build/app/pwcrv-cli" --folder "$work/program" import-rent "$work/reports/export.csv")"
    times[floorimport]+=" $(timed floorimport "$build/bench/floor_rent" import "$work/floor/rmdatafl.mdb" "$work/reports/export.csv")"
    times[lookups]+=" $(timed lookups sqlite3 "$work/shell/rmdatafl.mdb" ".read $work/lookups.sql")"
    sync
    probed post "$work/program/rmdatafl.mdb" /usr/bin/time -f "%M" -o "$work/rss.post" "$build/app/pwcrv-cli" --folder "$work/program" --yes post-rent "$work/reports/export.csv" --deposit 1 --mgmt-fees
    sync
    probed floorpost "$work/floor/rmdatafl.mdb" "$build/bench/floor_rent" post "$work/floor/rmdatafl.mdb" "$work/reports/export.csv"
    sync
    probed writes "$work/shell/rmdatafl.mdb" sqlite3 "$work/shell/rmdatafl.mdb" ".read $work/post.sql"
done

echo "report lines: $lines, tenants: $tenants, runs: $runs"
ratio_row "pwcrv-cli import-rent" "${times[import]}" "${times[floorimport]}"
ratio_row "floor_rent import (prepared statements)" "${times[floorimport]}" "${times[floorimport]}"
ratio_row "sqlite3 shell, join once + lookups" "${times[lookups]}" "${times[floorimport]}"
ratio_row "pwcrv-cli post-rent --deposit 1 --mgmt-fees" "${times[post]}" "${times[floorpost]}"
ratio_row "floor_rent post (prepared, one transaction)" "${times[floorpost]}" "${times[floorpost]}"
ratio_row "sqlite3 shell, same writes, one transaction" "${times[writes]}" "${times[floorpost]}"
echo "longest hold of the ledger's write lock (lock_probe):"
ratio_row "  pwcrv-cli post-rent" "${locks[post]}" "${locks[floorpost]}"
ratio_row "  floor_rent post" "${locks[floorpost]}" "${locks[floorpost]}"
ratio_row "  sqlite3 shell" "${locks[writes]}" "${locks[floorpost]}"
echo "peak memory of pwcrv-cli: import-rent $(( $(cat "$work/rss.import") / 1024 )) MB, post-rent $(( $(cat "$work/rss.post") / 1024 )) MB"
echo "printed lines: program $(grep -c '|' "$work/out.import"), floor $(wc -l < "$work/out.floorimport")"
# The rows every side wrote, the time stamps, computer and user left out: the same digest on every side
# means the same ledger rows, balances, deposit, journal rows with their effects and run row.
for db in program shell floor; do
    digest=$(sqlite3 "$work/$db/rmdatafl.mdb" "
        SELECT TransID, TransAccountID, TransPostToID, TransAmount, TransDate, TransCheckNumber, TransRemark,
               TransType, TransStatus, TransOID, TransPID, TransUID, TransTID FROM Transactions ORDER BY TransID;
        SELECT CkID, CkNumber, CkCheckNumber, CkAmount, CkPostToID, CkRemark FROM SplitPrintedChecks ORDER BY CkID;
        SELECT CkID, CkAmount, CkNumber, CkRemark FROM CheckDepPrinted ORDER BY CkID;
        SELECT TenantID, TCurrBal FROM Tenants ORDER BY TenantID; SELECT rowid, UCurrBal FROM Units ORDER BY rowid;
        SELECT Kind, Reference, PaymentDate, Amount, Payee, Detail, RunID, Effects, ReversedBy
        FROM PaywickPostedPayments ORDER BY Reference;
        SELECT RunID, Kind, SourceFile, SourceSha256, Payments, Total, Deposit, ReversalOf FROM PaywickRuns;" |
        sha256sum | cut -c1-16)
    echo "$db: $(sqlite3 "$work/$db/rmdatafl.mdb" "SELECT (SELECT count(*) FROM Transactions) || ' ledger rows, ' ||
        (SELECT count(*) FROM SplitPrintedChecks WHERE CkType = 'D') || ' splits, deposit ' ||
        (SELECT CkAmount FROM CheckDepPrinted WHERE CkType = 'D') || ', balances ' ||
        (SELECT round(sum(TCurrBal), 2) FROM Tenants) || ' ' || (SELECT round(sum(UCurrBal), 2) FROM Units) ||
        ', fees ' || (SELECT round(sum(TransAmount), 2) FROM Transactions WHERE TransType = 'E') ||
        ', journal ' || (SELECT count(*) FROM PaywickPostedPayments) || ' rows (' ||
        (SELECT count(*) FROM PaywickPostedPayments WHERE Effects LIKE '%Deposit:%') || ' with effects), run ' ||
        (SELECT group_concat(RunID || ' ' || Payments || ' ' || Total, ', ') FROM PaywickRuns)"), rows digest $digest"
done
