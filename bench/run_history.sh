#!/usr/bin/env bash
# The posting history on a 50,000-tenant sample: a 20,000-payment rent run posted and then reversed
# (the reversal against the posting), then 500 runs holding 250,000 journal rows listed by
# `pwcrv-cli history` and by the History screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
. "$root/bench/bench_lib.sh"
cmake --build "$build" --target pwcrv-cli bench_history_screen >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/pwcrv-cli" sample-installation "$work/program" --tenants 50000 --seed 1 >/dev/null
mkdir -p "$work/reports"
sqlite3 "$work/program/rmdatafl.mdb" > "$work/reports/export.csv" <<'SQL'
SELECT '"RecordID","GatewayID","TransDate","TransType","Voided","CardType","Approved","Amount","FirstName","LastName","Address","City","State","Zip","Email","CustomerID","Description"';
SELECT printf('"%d","%d","12/01/2026 %02d:%02d:00","SALE","0","ACH","Y","%.2f","%s","%s","","","","","","T%d","Rent"',
              n, 800000000 + n, 8 + n % 10, n % 60, 900 + (TenantID % 40) * 25, TFirstName1, TLastName1, TenantID)
FROM (SELECT row_number() OVER (ORDER BY (t.TenantID * 7919) % 50021) AS n, t.* FROM Tenants t
      WHERE t.TenantID IN (SELECT UTenantID FROM Units) AND t.TPropID IN (SELECT PropID FROM Properties))
WHERE n <= 20000;
SQL

sync
post=$(timed post "$build/app/pwcrv-cli" --folder "$work/program" --yes post-rent "$work/reports/export.csv" --deposit 1 --mgmt-fees)
sync
reverse=$(timed reverse "$build/app/pwcrv-cli" --folder "$work/program" --yes reverse-run 1)
echo "post-rent, 20,000 payments with fees and a deposit: ${post} s"
echo "reverse-run of that run:                            ${reverse} s"
echo "ratio: $(echo "scale=2; $reverse / $post" | bc)"
echo "balances back: $(sqlite3 "$work/program/rmdatafl.mdb" "SELECT count(*) FROM (SELECT TransTID FROM Transactions GROUP BY TransTID HAVING sum(TransAmount) <> 0)") tenants whose rows do not sum to zero"

# 498 more runs of 460 payments each: 500 runs, about 250,000 journal rows.
sqlite3 "$work/program/rmdatafl.mdb" <<'SQL'
BEGIN;
WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 498)
INSERT INTO PaywickRuns (Kind, StartedAt, FinishedAt, Computer, UserName, SourceFile, SourceSha256, Payments, Total, Deposit)
SELECT 'RENT', datetime('2026-01-01', '+' || (i * 17 / 24) || ' days'), NULL, 'office', 'clerk', 'export.csv', '', 460, '460000', i FROM r;
WITH RECURSIVE p(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM p WHERE i < 498 * 460 - 1)
INSERT INTO PaywickPostedPayments (Kind, Reference, PostedAt, PaymentDate, Amount, Payee, Detail, RunID, Effects)
SELECT 'RENT', 'B' || i, '2026-01-01T08:00:00', '2026-01-01', '1000', 'T' || (1 + i % 50000), '1',
       3 + i / 460, 'Transactions:1;Balance:Tenants:1:TCurrBal:1000' FROM p;
COMMIT;
SQL
echo "runs: $(sqlite3 "$work/program/rmdatafl.mdb" "SELECT count(*) FROM PaywickRuns"), journal rows: $(sqlite3 "$work/program/rmdatafl.mdb" "SELECT count(*) FROM PaywickPostedPayments")"
history=$(timed history "$build/app/pwcrv-cli" --folder "$work/program" history)
echo "pwcrv-cli history: ${history} s ($(wc -l < "$work/out.history") lines)"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_history_screen" "$work/program/rmdatafl.mdb" "$work/program/Corvane"
