#!/usr/bin/env bash
# The rent review screen on a sample installation of TENANTS tenants (50,000) with a payment report of
# LINES approved sales (20,000): from the main menu's "Post Rent Payments" to the first paint of the
# review grid with its rows, against a plain Qt table over the same reads (bench_rent_review --plain),
# RUNS times in turn (3), each side its own process, offscreen. Prints every time, the median and
# spread of each side, the ratio of the medians and the rows each side showed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
. "$root/bench/bench_lib.sh"
tenants=${TENANTS:-50000}
lines=${LINES:-20000}
runs=${RUNS:-3}
cmake --build "$build" --target pwcrv-cli bench_rent_review >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rent_sample "$build" "$work" "$tenants" "$lines"
echo "report lines: $(( $(wc -l < "$work/reports/export.csv") - 1 )), tenants: $tenants, runs: $runs"

export QT_QPA_PLATFORM=offscreen
declare -A times rows
side() { # key, command... : one process, its time to the first paint and its rows
    local out
    out=$("${@:2}" 2> "$work/err.$1")
    read -r _ shown _ ms <<< "$out"
    times[$1]+=" $(printf '%.3f' "$(echo "scale=3; $ms / 1000" | bc)")"
    rows[$1]+=" $shown"
}
for run in $(seq "$runs"); do
    sync
    side program "$build/bench/bench_rent_review" "$work/program" "$work/reports/export.csv"
    sync
    side plain "$build/bench/bench_rent_review" --plain "$work/program/rmdatafl.mdb" "$work/reports/export.csv"
done

read -r program spread_program <<< "$(stats ${times[program]})"
read -r plain spread_plain <<< "$(stats ${times[plain]})"
printf '%-44s %-24s median %s s, spread %s s\n' "review screen, click to first paint" "${times[program]# }" \
    "$program" "$spread_program"
printf '%-44s %-24s median %s s, spread %s s\n' "plain Qt table, same reads" "${times[plain]# }" "$plain" \
    "$spread_plain"
echo "ratio of the medians: $(ratio "$program" "$plain") (goal: at most 2)"
echo "rows shown: program${rows[program]}, plain${rows[plain]}"
if grep -q '^box: ' "$work/err.program"; then
    echo "boxes the program's last load showed:"
    sed -n 's/^box: /  /p' "$work/err.program"
fi
