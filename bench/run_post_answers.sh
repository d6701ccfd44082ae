#!/usr/bin/env bash
# Posts an answer file that accepts all 10,000 entered checks of a 50,000-tenant sample installation
# with pwcrv-cli --yes post-answers, with the prepared-statement floor (floor_answers answers) and
# with the sqlite3 shell, each on its own copy of the same ledger file, one transaction per check,
# the journal rows and the run row inside the ledger file. Each side runs RUNS times (default 3),
# in turns, each on a fresh copy and after the disk has settled (sync), so that no side pays for
# another's or the set-up's writes. The copies lie in WORKDIR (default /dev/shm, a memory file
# system, where a commit costs no flush to a disk; WORKDIR=/var/tmp for a disk). Prints every time,
# the median and spread of each side, the time per check, each median's ratio to the floor's, the
# program's peak memory, and the rows of the three files, which must agree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
. "$root/bench/bench_lib.sh"
runs=${RUNS:-3}
cmake --build "$build" --target pwcrv-cli floor_answers >/dev/null
workdir=${WORKDIR:-/dev/shm}
[ -d "$workdir" ] || workdir=${TMPDIR:-/tmp}
work=$(mktemp -d "$workdir/post_answers.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/app/pwcrv-cli" sample-installation "$work/pristine" --tenants 50000 --seed 1 >/dev/null
answers="$work/pristine/Corvane/RM_Corvane_ACH_Payments.txt.ANS"
sqlite3 "$work/pristine/rmdatafl.mdb" \
    "SELECT rowid || '|228731|12/01/2026|Y|ACCEPT|AUTH|' || CASE CkVendorID WHEN -1 THEN 'V' ELSE 'O' END || '1B'
            || CkID || '|' || CkAmount FROM CheckEntered ORDER BY CkID" > "$answers"
sha=$(sha256sum "$answers" | cut -d' ' -f1)
checks=$(wc -l < "$answers")
# The shell writes the same rows, the run's row with the same source, computer and user.
{
    echo "CREATE TEMP TABLE PostingRun AS SELECT 'ANSWERS' AS Kind, 'ACH' AS PaymentType,
          '$(basename "$answers")' AS SourceFile, '$sha' AS SourceSha256, '$(hostname)' AS Computer,
          '${USER:-${USERNAME:-${LOGNAME:-}}}' AS UserName;"
    cat "$root/bench/post_answers_equivalent.sql"
} | sqlite3 "$work/pristine/rmdatafl.mdb" > "$work/equivalent.sql"
echo "checks: $checks, runs: $runs, in $work ($(df --output=fstype "$work" | tail -1))"

summary() { # name times... -> a line with every time, the median, the spread and the time per check
    local name=$1
    shift
    printf '%s: %s s; median %.2f s, spread %.2f s, %.3f ms a check\n' "$name" "$*" "$(median "$@")" \
        "$(spread "$@")" "$(echo "$(median "$@") * 1000 / $checks" | bc -l)"
}
post_program() {
    /usr/bin/time -f "%M" -o "$work/rss" "$build/app/pwcrv-cli" --folder "$work/program" --yes post-answers \
        > "$work/out"
}
post_floor() {
    "$build/bench/floor_answers" answers "$work/floor/rmdatafl.mdb" "$work/floor/Corvane/$(basename "$answers")" "$sha"
}
post_shell() {
    sqlite3 "$work/shell/rmdatafl.mdb" < "$work/equivalent.sql" > /dev/null
}

program_times=()
floor_times=()
shell_times=()
for i in $(seq "$runs"); do
    for side in program floor shell; do
        rm -rf "${work:?}/$side"
        cp -r "$work/pristine" "$work/$side"
    done
    sync
    program_times+=("$(seconds post_program)")
    sync
    floor_times+=("$(seconds post_floor)")
    sync
    shell_times+=("$(seconds post_shell)")
    sync
    echo "run $i: pwcrv-cli ${program_times[-1]} s (peak memory $(( $(cat "$work/rss") / 1024 )) MB)," \
         "floor ${floor_times[-1]} s, sqlite3 shell ${shell_times[-1]} s"
done

summary "pwcrv-cli --yes post-answers" "${program_times[@]}"
summary "floor_answers answers" "${floor_times[@]}"
summary "sqlite3 shell, same writes" "${shell_times[@]}"
floor=$(median "${floor_times[@]}")
echo "program / floor: $(ratio "$(median "${program_times[@]}")" "$floor")," \
     "shell / floor: $(ratio "$(median "${shell_times[@]}")" "$floor")"
for side in program floor shell; do
    sqlite3 "$work/$side/rmdatafl.mdb" < "$root/bench/posting_digest.sql" | sed "s/^/$side /"
done
digests=$(for side in program floor shell; do
    sqlite3 "$work/$side/rmdatafl.mdb" < "$root/bench/posting_digest.sql" | tail -1; done | sort -u | wc -l)
[ "$digests" -eq 1 ] && echo "all three files hold the same rows" || echo "THE FILES DIFFER"
