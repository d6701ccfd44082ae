#!/usr/bin/env bash
# The rent collection on a 50,000-tenant sample installation with a 20,000-line payment report:
# pwcrv-cli import-rent and post-rent side by side with the sqlite3 shell doing the same work, on
# copies of the same ledger file. Prints the times, their ratios and the program's peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake --build "$build" --target pwcrv-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/pwcrv-cli" sample-installation "$work/program" --tenants 50000 --seed 1 >/dev/null
mkdir -p "$work/reports"

# The report: 20,000 approved sales of distinct tenants that have a unit and a property, in a mixed order.
sqlite3 "$work/program/rmdatafl.mdb" > "$work/reports/export.csv" <<'SQL'
SELECT '"RecordID","GatewayID","TransDate","TransType","Voided","CardType","Approved","Amount","FirstName","LastName","Address","City","State","Zip","Email","CustomerID","Description"';
SELECT printf('"%d","%d","12/01/2026 %02d:%02d:00","SALE","0","ACH","Y","%.2f","%s","%s","","","","","","T%d","Rent"',
              n, 800000000 + n, 8 + n % 10, n % 60, 900 + (TenantID % 40) * 25, TFirstName1, TLastName1, TenantID)
FROM (SELECT row_number() OVER (ORDER BY (t.TenantID * 7919) % 50021) AS n, t.* FROM Tenants t
      WHERE t.TenantID IN (SELECT UTenantID FROM Units) AND t.TPropID IN (SELECT PropID FROM Properties))
WHERE n <= 20000;
SQL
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
sed -i "1i ATTACH '$work/shell/Corvane/Paywick_Journal.sqlite' AS paywick; CREATE TABLE IF NOT EXISTS paywick.PostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT, PRIMARY KEY (Kind, Reference)); BEGIN IMMEDIATE;" "$work/post.sql"
echo "COMMIT;" >> "$work/post.sql"
sed -i "1i CREATE TEMP TABLE j AS SELECT Owners.*, Properties.*, Tenants.*, Units.* FROM (Owners INNER JOIN (Properties INNER JOIN Tenants ON Properties.PropID = Tenants.TPropID) ON Owners.OwnerID = Properties.POwnerID) INNER JOIN Units ON Tenants.TenantID = Units.UTenantID; CREATE INDEX temp.jTenant ON j (TenantID);" "$work/lookups.sql"

timed() { # label, command...
    local start end
    start=$(date +%s.%N)
    "${@:2}" > "$work/out.$1" 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
import=$(timed import /usr/bin/time -f "%M" -o "$work/rss.import" "$build/app/pwcrv-cli" --folder "$work/program" import-rent "$work/reports/export.csv")
lookups=$(timed lookups sqlite3 "$work/shell/rmdatafl.mdb" ".read $work/lookups.sql")
post=$(timed post /usr/bin/time -f "%M" -o "$work/rss.post" "$build/app/pwcrv-cli" --folder "$work/program" --yes post-rent "$work/reports/export.csv" --deposit 1 --mgmt-fees)
writes=$(timed writes sqlite3 "$work/shell/rmdatafl.mdb" ".read $work/post.sql")

echo "pwcrv-cli import-rent:                  ${import} s, peak memory $(( $(cat "$work/rss.import") / 1024 )) MB"
echo "sqlite3 shell, join once + lookups:     ${lookups} s"
echo "ratio: $(echo "scale=2; $import / $lookups" | bc)"
echo "pwcrv-cli post-rent --deposit 1 --mgmt-fees: ${post} s, peak memory $(( $(cat "$work/rss.post") / 1024 )) MB"
echo "sqlite3 shell, same writes, one transaction: ${writes} s"
echo "ratio: $(echo "scale=2; $post / $writes" | bc)"
for db in program shell; do
    echo "$db: $(sqlite3 "$work/$db/rmdatafl.mdb" "SELECT (SELECT count(*) FROM Transactions) || ' ledger rows, ' ||
        (SELECT count(*) FROM SplitPrintedChecks WHERE CkType = 'D') || ' splits, deposit ' ||
        (SELECT CkAmount FROM CheckDepPrinted WHERE CkType = 'D') || ', balances ' ||
        (SELECT round(sum(TCurrBal), 2) FROM Tenants) || ' ' || (SELECT round(sum(UCurrBal), 2) FROM Units) ||
        ', fees ' || (SELECT round(sum(TransAmount), 2) FROM Transactions WHERE TransType = 'E')"), journal $(sqlite3 "$work/$db/Corvane/Paywick_Journal.sqlite" "SELECT count(*) FROM PostedPayments")"
done
