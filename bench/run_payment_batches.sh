#!/usr/bin/env bash
# The owner and vendor payment road on a 50,000-tenant sample installation (10,000 entered checks),
# each step side by side with the sqlite3 shell doing the same work in its fastest form:
#  1. the selection: pwcrv-cli select-payments against the prepared-statement floor (floor_payments
#     select, the reference) and the shell running the selection with indexed name keys
#     (payment_selection_equivalent.sql); and the engine's opening of the host's text for each sort
#     option (bench_payment_selection);
#  2. Select All and the batch of every row: pwcrv-cli make-batch ACH --select all against the floor
#     (floor_payments batch) and the shell running the selection and one keyed look-up of the payee
#     per row; the program's and the floor's rows and batch lines compared;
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

echo "== 1. selection, 2. Select All and the batch"
# Each side RUNS times in turn (3): the program, the prepared-statement floor (floor_payments, the
# reference) and the shell; median and spread of each, the ratio of the medians to the floor.
cmake --build "$build" --target floor_payments >/dev/null
floor="$build/bench/floor_payments"
"$build/bench/bench_payment_selection" "$db"
{ cat "$root/bench/payment_selection_equivalent.sql"
  sqlite3 "$work/shell/rmdatafl.mdb" < "$root/bench/payment_selection_equivalent.sql" | awk -F'|' '{
      id = $(NF - 2); if (id < 0) print "SELECT * FROM Owners WHERE OwnerID = " (-id) ";";
      else print "SELECT * FROM Vendors WHERE VenID = " id ";" }'
} > "$work/lookups.sql"
site=$("$cli" --folder "$work/program" settings | sed -n 's/^SiteID=//p')
timed_run() { # key, command... (its output in $work/out.key)
    local start end
    start=$(date +%s.%N)
    "${@:2}" > "$work/out.$1" 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
declare -A times
for run in $(seq "${RUNS:-3}"); do
    times[select]+=" $(timed_run select "$cli" --folder "$work/program" select-payments)"
    times[floorselect]+=" $(timed_run floorselect "$floor" select "$work/shell/rmdatafl.mdb")"
    times[shellselect]+=" $(timed_run shellselect sqlite3 "$work/shell/rmdatafl.mdb" ".read $root/bench/payment_selection_equivalent.sql")"
    times[batch]+=" $(timed_run batch /usr/bin/time -f "%M" -o "$work/rss" "$cli" --folder "$work/program" make-batch ACH --select all)"
    times[floorbatch]+=" $(timed_run floorbatch "$floor" batch "$work/shell/rmdatafl.mdb" "$site" "$work/floor_batch.txt")"
    times[shellbatch]+=" $(timed_run shellbatch sqlite3 "$work/shell/rmdatafl.mdb" ".read $work/lookups.sql")"
done
median_row() { # label, key, floor key
    local median spread floor_median
    read -r median spread <<< "$(printf '%s\n' ${times[$2]} | sort -g |
        awk '{ t[NR] = $1 } END { printf "%.3f %.3f", t[int((NR + 1) / 2)], t[NR] - t[1] }')"
    floor_median=$(printf '%s\n' ${times[$3]} | sort -g | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] }')
    printf '%-52s %-24s median %s s, spread %s s, %s x the floor\n' "$1" "${times[$2]# }" "$median" "$spread" \
        "$(echo "scale=2; $median / $floor_median" | bc)"
}
median_row "pwcrv-cli select-payments" select floorselect
median_row "floor_payments select (prepared statements)" floorselect floorselect
median_row "sqlite3 shell, name keys indexed" shellselect floorselect
median_row "pwcrv-cli make-batch ACH --select all" batch floorbatch
median_row "floor_payments batch (selection + keyed look-ups)" floorbatch floorbatch
median_row "sqlite3 shell, selection + $(grep -c '^SELECT \* FROM' "$work/lookups.sql") keyed look-ups" shellbatch floorbatch
echo "peak memory of pwcrv-cli make-batch: $(( $(cat "$work/rss") / 1024 )) MB"
same() { cmp -s "$1" "$2" && echo "identical" || echo "DIFFERENT"; }
echo "selection rows: program $(wc -l < "$work/out.select"), floor $(wc -l < "$work/out.floorselect") ($(same "$work/out.select" "$work/out.floorselect")), shell $(wc -l < "$work/out.shellselect") (rows before namesake checks are listed once)"
echo "batch lines: program $(wc -l < "$work/program/Corvane/RM_Corvane_ACH_Payments.txt"), floor $(wc -l < "$work/floor_batch.txt") ($(same "$work/program/Corvane/RM_Corvane_ACH_Payments.txt" "$work/floor_batch.txt"))"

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
