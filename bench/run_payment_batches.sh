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
#     against the prepared-statement floor (floor_answers) and the shell applying the same writes,
#     journal rows and run row in one transaction, RUNS times (3) in turns, with the program's
#     longest hold of the write lock (lock_probe).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
. "$root/bench/bench_lib.sh"
cmake --build "$build" --target pwcrv-cli bench_payment_selection >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cli="$build/app/pwcrv-cli"
"$cli" sample-installation "$work/program" --tenants 50000 --seed 1 >/dev/null
cp -r "$work/program" "$work/shell"
db="$work/program/rmdatafl.mdb"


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
declare -A times
for run in $(seq "${RUNS:-3}"); do
    times[select]+=" $(timed select "$cli" --folder "$work/program" select-payments)"
    times[floorselect]+=" $(timed floorselect "$floor" select "$work/shell/rmdatafl.mdb")"
    times[shellselect]+=" $(timed shellselect sqlite3 "$work/shell/rmdatafl.mdb" ".read $root/bench/payment_selection_equivalent.sql")"
    times[batch]+=" $(timed batch /usr/bin/time -f "%M" -o "$work/rss" "$cli" --folder "$work/program" make-batch ACH --select all)"
    times[floorbatch]+=" $(timed floorbatch "$floor" batch "$work/shell/rmdatafl.mdb" "$site" "$work/floor_batch.txt")"
    times[shellbatch]+=" $(timed shellbatch sqlite3 "$work/shell/rmdatafl.mdb" ".read $work/lookups.sql")"
done
ratio_row "pwcrv-cli select-payments" "${times[select]}" "${times[floorselect]}"
ratio_row "floor_payments select (prepared statements)" "${times[floorselect]}" "${times[floorselect]}"
ratio_row "sqlite3 shell, name keys indexed" "${times[shellselect]}" "${times[floorselect]}"
ratio_row "pwcrv-cli make-batch ACH --select all" "${times[batch]}" "${times[floorbatch]}"
ratio_row "floor_payments batch (selection + keyed look-ups)" "${times[floorbatch]}" "${times[floorbatch]}"
ratio_row "sqlite3 shell, selection + $(grep -c '^SELECT \* FROM' "$work/lookups.sql") keyed look-ups" "${times[shellbatch]}" "${times[floorbatch]}"
echo "peak memory of pwcrv-cli make-batch: $(( $(cat "$work/rss") / 1024 )) MB"
same() { cmp -s "$1" "$2" && echo "identical" || echo "DIFFERENT"; }
echo "selection rows: program $(wc -l < "$work/out.select"), floor $(wc -l < "$work/out.floorselect") ($(same "$work/out.select" "$work/out.floorselect")), shell $(wc -l < "$work/out.shellselect") (rows before namesake checks are listed once)"
echo "batch lines: program $(wc -l < "$work/program/Corvane/RM_Corvane_ACH_Payments.txt"), floor $(wc -l < "$work/floor_batch.txt") ($(same "$work/program/Corvane/RM_Corvane_ACH_Payments.txt" "$work/floor_batch.txt"))"

echo "== 3. post-processed, every check accepted"
# All three sides start from the program's file as steps 1 and 2 left it, each on a fresh copy after
# sync, RUNS times (3) in turns: the program, the prepared-statement floor (floor_answers processed)
# and the shell, each writing the same rows, journal rows and run row in one transaction (the
# program in groups). lock_probe, beside the program and the floor, times their longest hold of
# the ledger's write lock.
cmake --build "$build" --target floor_answers lock_probe >/dev/null
answers="RM_Corvane_ACH_Payments.txt.ANS"
sqlite3 "$db" "SELECT rowid || '|228731|12/01/2026|Y|ACCEPT|AUTH|' || CASE CkVendorID WHEN -1 THEN 'V' ELSE 'O' END
               || '1B' || CkID || '|' || CkAmount FROM CheckEntered ORDER BY CkID" \
    > "$work/program/Corvane/$answers"
rm -rf "$work/posting"
cp -r "$work/program" "$work/posting"
sha=$(sha256sum "$work/posting/Corvane/$answers" | cut -d' ' -f1)
{ echo "CREATE TEMP TABLE PostingRun AS SELECT 'PROCESSED' AS Kind, NULL AS PaymentType, '$answers' AS SourceFile,
        '$sha' AS SourceSha256, '$(hostname)' AS Computer, '${USER:-${USERNAME:-${LOGNAME:-}}}' AS UserName;"
  cat "$root/bench/post_answers_equivalent.sql"
} | sqlite3 "$work/posting/rmdatafl.mdb" > "$work/equivalent.sql"
{ echo "BEGIN IMMEDIATE;"
  grep -v '^BEGIN IMMEDIATE;$' "$work/equivalent.sql" | grep -v '^COMMIT;$'
  echo "COMMIT;"
} > "$work/posting.sql"
probed() { # side command... -> runs the command with lock_probe beside it; the probe's line in $work/lock-side
    local side=$1 probe
    shift
    "$build/bench/lock_probe" "$work/posted-$side/rmdatafl.mdb" > "$work/lock-$side" &
    probe=$!
    "$@"
    kill -INT "$probe"
    wait "$probe"
}
post_program() {
    /usr/bin/time -f "%M" -o "$work/rss" "$cli" --folder "$work/posted-program" --yes post-processed > "$work/out"
}
post_floor() {
    "$build/bench/floor_answers" processed "$work/posted-floor/rmdatafl.mdb" "$work/posted-floor/Corvane/$answers" "$sha"
}
post_shell() { sqlite3 "$work/posted-shell/rmdatafl.mdb" < "$work/posting.sql"; }
program_times=(); floor_times=(); shell_times=(); holds=()
for i in $(seq "${RUNS:-3}"); do
    for side in program floor shell; do
        rm -rf "$work/posted-$side"
        cp -r "$work/posting" "$work/posted-$side"
    done
    sync
    program_times+=("$(seconds probed program post_program)")
    holds+=("$(sed 's/^longest \([0-9.]*\) s.*/\1/' "$work/lock-program")")
    sync
    floor_times+=("$(seconds probed floor post_floor)")
    sync
    shell_times+=("$(seconds post_shell)")
    sync
    echo "run $i: pwcrv-cli post-processed ${program_times[-1]} s, peak memory $(( $(cat "$work/rss") / 1024 )) MB," \
         "write lock: $(cat "$work/lock-program"); floor ${floor_times[-1]} s (write lock: $(cat "$work/lock-floor"));" \
         "sqlite3 shell ${shell_times[-1]} s"
done
floor=$(median "${floor_times[@]}")
echo "pwcrv-cli post-processed: ${program_times[*]} s; median $(median "${program_times[@]}") s, spread $(spread "${program_times[@]}") s"
echo "floor_answers processed: ${floor_times[*]} s; median $floor s, spread $(spread "${floor_times[@]}") s"
echo "sqlite3 shell, same writes in one transaction: ${shell_times[*]} s; median $(median "${shell_times[@]}") s, spread $(spread "${shell_times[@]}") s"
echo "program / floor $(ratio "$(median "${program_times[@]}")" "$floor"), shell / floor $(ratio "$(median "${shell_times[@]}")" "$floor")"
echo "longest write-lock hold of pwcrv-cli post-processed: ${holds[*]} s; median $(median "${holds[@]}") s"
for side in program floor shell; do
    sqlite3 "$work/posted-$side/rmdatafl.mdb" < "$root/bench/posting_digest.sql" | sed "s/^/$side /"
done
digests=$(for side in program floor shell; do
    sqlite3 "$work/posted-$side/rmdatafl.mdb" < "$root/bench/posting_digest.sql" | tail -1; done | sort -u | wc -l)
[ "$digests" -eq 1 ] && echo "all three files hold the same rows" || echo "THE FILES DIFFER"
