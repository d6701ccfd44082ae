#!/usr/bin/env bash
# The owner and vendor payment road on a 50,000-tenant sample installation (10,000 entered checks),
# each step side by side with the sqlite3 shell doing the same work in its fastest form:
#  1. the selection: pwcrv-cli select-payments against the shell running the selection with indexed
#     name keys (payment_selection_equivalent.sql); and the engine's plain translation of the host's
#     text against the screen's plan (bench_payment_selection);
#  2. Select All and the batch of every row: pwcrv-cli make-batch ACH --select all against the shell
#     running the selection and one keyed look-up of the payee per row;
#  3. the screen's posting of an answer file that accepts every check: pwcrv-cli post-processed
#     against the shell applying the same writes and journal rows in one transaction.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake --build "$build" --target pwcrv-cli bench_payment_selection >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli="$build/app/pwcrv-cli"
"$cli" sample-installation "$work/program" --tenants 50000 --seed 1 >/dev/null
cp -r "$work/program" "$work/shell"
db="$work/program/rmdatafl.mdb"

seconds() { local start=$(date +%s.%N); "$@" >/dev/null; echo "$(date +%s.%N) - $start" | bc; }
ratio() { echo "scale=2; $1 / $2" | bc; }

echo "== 1. selection"
"$build/bench/bench_payment_selection" "$db"
program=$(seconds "$cli" --folder "$work/program" select-payments)
shell=$(seconds sqlite3 "$work/shell/rmdatafl.mdb" < "$root/bench/payment_selection_equivalent.sql")
echo "pwcrv-cli select-payments: ${program} s; sqlite3 shell: ${shell} s; ratio $(ratio "$program" "$shell")"
echo "rows: $("$cli" --folder "$work/program" select-payments | wc -l) program, $(sqlite3 "$work/shell/rmdatafl.mdb" < "$root/bench/payment_selection_equivalent.sql" | wc -l) shell"

echo "== 2. Select All and the batch"
{ cat "$root/bench/payment_selection_equivalent.sql"
  sqlite3 "$work/shell/rmdatafl.mdb" < "$root/bench/payment_selection_equivalent.sql" | awk -F'|' '{
      id = $(NF - 2); if (id < 0) print "SELECT * FROM Owners WHERE OwnerID = " (-id) ";";
      else print "SELECT * FROM Vendors WHERE VenID = " id ";" }'
} > "$work/lookups.sql"
/usr/bin/time -f "%M" -o "$work/rss" "$cli" --folder "$work/program" make-batch ACH --select all >/dev/null || true
program=$(seconds "$cli" --folder "$work/program" make-batch ACH --select all)
shell=$(seconds sqlite3 "$work/shell/rmdatafl.mdb" < "$work/lookups.sql")
echo "pwcrv-cli make-batch ACH --select all: ${program} s, peak memory $(( $(cat "$work/rss") / 1024 )) MB"
echo "sqlite3 shell, selection and $(grep -c '^SELECT \* FROM' "$work/lookups.sql") keyed look-ups: ${shell} s; ratio $(ratio "$program" "$shell")"
echo "batch lines: $(wc -l < "$work/program/Corvane/RM_Corvane_ACH_Payments.txt")"

echo "== 3. post-processed, every check accepted"
sqlite3 "$db" "SELECT rowid || '|228731|12/01/2026|Y|ACCEPT|AUTH|' || CASE CkVendorID WHEN -1 THEN 'V' ELSE 'O' END
               || '1B' || CkID || '|' || CkAmount FROM CheckEntered ORDER BY CkID" \
    > "$work/program/Corvane/RM_Corvane_ACH_Payments.txt.ANS"
{ echo "ATTACH '$work/shell/Corvane/Paywick_Journal.sqlite' AS paywick;"
  echo "CREATE TABLE IF NOT EXISTS paywick.PostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, PaymentDate TEXT,
        Amount TEXT, Payee TEXT, Detail TEXT, PRIMARY KEY (Kind, Reference));"
  echo "BEGIN IMMEDIATE;"
  sqlite3 "$work/shell/rmdatafl.mdb" < "$root/bench/post_answers_equivalent.sql" | grep -v '^BEGIN IMMEDIATE;$' |
      grep -v '^COMMIT;$' | sed "s/'ACH', CASE/NULL, CASE/"
  echo "COMMIT;"
} > "$work/posting.sql"
start=$(date +%s.%N)
/usr/bin/time -f "%M" -o "$work/rss" "$cli" --folder "$work/program" --answers N post-processed > "$work/out"
program=$(echo "$(date +%s.%N) - $start" | bc)
shell=$(seconds sqlite3 "$work/shell/rmdatafl.mdb" < "$work/posting.sql")
echo "pwcrv-cli post-processed: ${program} s, peak memory $(( $(cat "$work/rss") / 1024 )) MB"
echo "sqlite3 shell, same writes and journal rows in one transaction: ${shell} s; ratio $(ratio "$program" "$shell")"
for folder in program shell; do
    echo "$folder: $(sqlite3 "$work/$folder/rmdatafl.mdb" "SELECT (SELECT count(*) FROM CheckDepPrinted) || ' printed, ' ||
        (SELECT count(*) FROM Transactions) || ' ledger rows, ' || (SELECT count(*) FROM CheckEntered) ||
        ' entered left, balances ' || (SELECT round(sum(OCurrBal), 2) FROM Owners) || ' ' ||
        (SELECT round(sum(PCurrBal), 2) FROM Properties) || ' ' || (SELECT round(sum(TCurrBal), 2) FROM Tenants) ||
        ' ' || (SELECT round(sum(UCurrBal), 2) FROM Units)"), journal $(sqlite3 "$work/$folder/Corvane/Paywick_Journal.sqlite" "SELECT count(*) FROM PostedPayments")"
done
