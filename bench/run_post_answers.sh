#!/usr/bin/env bash
# Posts an answer file that accepts all 10,000 entered checks of a 50,000-tenant sample installation
# with pwcrv-cli, and applies the same writes with the sqlite3 shell (one transaction per check) to a
# copy of the same file, side by side. Prints both times, their ratio and the program's peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake --build "$build" --target pwcrv-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/pwcrv-cli" sample-installation "$work/program" --tenants 50000 --seed 1 >/dev/null
cp -r "$work/program" "$work/shell"
sqlite3 "$work/program/rmdatafl.mdb" \
    "SELECT rowid || '|228731|12/01/2026|Y|ACCEPT|AUTH|' || CASE CkVendorID WHEN -1 THEN 'V' ELSE 'O' END || '1B'
            || CkID || '|' || CkAmount FROM CheckEntered ORDER BY CkID" \
    > "$work/program/Corvane/RM_Corvane_ACH_Payments.txt.ANS"
sqlite3 "$work/shell/rmdatafl.mdb" < "$root/bench/post_answers_equivalent.sql" > "$work/equivalent.sql"
echo "checks: $(wc -l < "$work/program/Corvane/RM_Corvane_ACH_Payments.txt.ANS")"

start=$(date +%s.%N)
/usr/bin/time -f "%M" -o "$work/rss" "$build/app/pwcrv-cli" --folder "$work/program" --yes post-answers > "$work/out"
program=$(echo "$(date +%s.%N) - $start" | bc)
start=$(date +%s.%N)
sqlite3 "$work/shell/rmdatafl.mdb" < "$work/equivalent.sql"
shell=$(echo "$(date +%s.%N) - $start" | bc)

echo "pwcrv-cli --yes post-answers: ${program} s, peak memory $(( $(cat "$work/rss") / 1024 )) MB"
echo "sqlite3 shell, same writes:   ${shell} s"
echo "ratio: $(echo "scale=2; $program / $shell" | bc)"
for db in program shell; do
    echo "$db: $(sqlite3 "$work/$db/rmdatafl.mdb" "SELECT (SELECT count(*) FROM CheckDepPrinted) || ' printed, ' ||
        (SELECT count(*) FROM Transactions) || ' ledger rows, ' || (SELECT count(*) FROM CheckEntered) ||
        ' entered left, balances ' || (SELECT round(sum(OCurrBal), 2) FROM Owners) || ' ' ||
        (SELECT round(sum(PCurrBal), 2) FROM Properties) || ' ' || (SELECT round(sum(TCurrBal), 2) FROM Tenants) ||
        ' ' || (SELECT round(sum(UCurrBal), 2) FROM Units)")"
done
