#!/usr/bin/env bash
# The tenant participation screen on a 50,000-tenant sample installation, side by side with the
# sqlite3 shell doing the same work on a copy of the same file: the same queries for opening the
# screen and for each sort change, the same single-row updates in one transaction for select-all,
# and the same join written out as the upload file's lines. Prints every time and its ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake --build "$build" --target pwcrv-cli bench_tenant_enrolment >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/app/pwcrv-cli" sample-installation "$work/program" --tenants 50000 --seed 1 >/dev/null
# Every tenant gets an e-mail, so that the upload is written rather than refused.
sqlite3 "$work/program/rmdatafl.mdb" \
    "UPDATE Tenants SET TEmail1 = 'tenant' || TenantID || '@example.com' WHERE TEmail1 IS NULL"
cp -r "$work/program" "$work/shell"
db="$work/shell/rmdatafl.mdb"
mapfile -t queries < <("$build/bench/bench_tenant_enrolment" --sql 2>/dev/null)

# select-all's updates, one per grid row (a tenant with two units is updated twice, as the grid does).
{
    echo "BEGIN;"
    sqlite3 "$db" "SELECT 'UPDATE Tenants SET TACH = ''Y'' WHERE rowid = ' || __rowid_2 || ';' FROM (${queries[0]})"
    echo "COMMIT;"
} > "$work/select_all.sql"

seconds() { echo "scale=3; ($2 - $1) / 1" | bc; }
declare -A shell
time_shell() { # name, then the command
    local name=$1 start end
    shift
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    shell[$name]=$(echo "($end - $start) * 1000 / 1" | bc)
}

time_shell "open the screen (Rental Unit Address)" sh -c "sqlite3 '$db' \"${queries[0]//\"/\\\"}\" > /dev/null"
names=("sort by Owner Name" "sort by Property/Building Name" "sort by Tenant Name" "sort by Paywick")
for i in 1 2 3 4; do
    time_shell "${names[$((i - 1))]}" sh -c "sqlite3 '$db' \"${queries[$i]//\"/\\\"}\" > /dev/null"
done
time_shell "select all (Yes), one unit of work" sh -c "sqlite3 '$db' < '$work/select_all.sql'"
upload="SELECT ',,T' || UTenantID || ',' || (SELECT replace(trim(CName1), ',', '') FROM Company ORDER BY rowid LIMIT 1)
    || ',' || trim(ifnull(TFirstName1, '')) || ',' || trim(ifnull(TLastName1, '')) || ',' || trim(ifnull(UAddress, ''))
    || ',' || trim(ifnull(PropCity, '')) || ',' || trim(ifnull(PropState, '')) || ',' || trim(ifnull(PropZip, ''))
    || ',United States,' || trim(ifnull(TPhone1, '')) || ',' || trim(TEmail1) || ',,' || abs(TPayment)
    || ',,,12,25,1111111111,111900659,PPD,,,,,M,09/01/2023,0,' FROM (${queries[5]}) WHERE trim(TACH) = 'Y'"
time_shell "Save and Exit: the upload file" sh -c "sqlite3 '$db' \"${upload//\"/\\\"}\" > '$work/upload.csv'"

/usr/bin/time -f "%M" -o "$work/rss" "$build/bench/bench_tenant_enrolment" "$work/program" > "$work/program.out" 2>/dev/null
printf "%-40s %10s %10s %6s\n" "step" "program" "sqlite3" "ratio"
while IFS= read -r line; do
    if [[ $line =~ ^(.*[^ ])\ +([0-9]+)\ ms$ ]]; then
        name=${BASH_REMATCH[1]}
        ms=${BASH_REMATCH[2]}
        if [[ -n ${shell[$name]:-} ]]; then
            printf "%-40s %7s ms %7s ms %6s\n" "$name" "$ms" "${shell[$name]}" \
                "$(echo "scale=2; $ms / ${shell[$name]}" | bc)"
        else
            printf "%-40s %7s ms\n" "$name" "$ms"
        fi
    else
        echo "$line"
    fi
done < "$work/program.out"
echo "peak memory of the benchmark process: $(( $(cat "$work/rss") / 1024 )) MB"
echo "upload lines: program $(( $(wc -l < "$work/program/Corvane/RM_Corvane_Tenant_Recurring_Upload.csv") - 1 )), sqlite3 $(wc -l < "$work/upload.csv")"
