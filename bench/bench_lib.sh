# What the benchmark scripts share; they source it, it is never run by itself.

# The middle of the times given (the upper one of an even count).
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
# The slowest of the times given less the fastest.
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.6f\n", high - low }'; }
# timed LABEL COMMAND...: runs the command with its output in $work/out.LABEL; prints its seconds.
timed() {
    local start end
    start=$(date +%s.%N)
    "${@:2}" > "$work/out.$1" 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
# "median spread" of the times given, to the millisecond.
stats() { printf '%.3f %.3f' "$(median "$@")" "$(spread "$@")"; }
# seconds COMMAND...: runs the command, its output dropped; prints its seconds.
seconds() {
    local start
    start=$(date +%s.%N)
    "$@" >/dev/null
    echo "$(date +%s.%N) - $start" | bc
}
# ratio A B: A / B to two decimals.
ratio() { echo "scale=2; $1 / $2" | bc; }
# ratio_row LABEL "TIMES" "FLOOR TIMES": one side's line: every time, their median and spread, and the
# median's ratio to the floor's median.
ratio_row() {
    local median spread floor
    read -r median spread <<< "$(stats $2)"
    read -r floor _ <<< "$(stats $3)"
    printf '%-52s %-28s median %s s, spread %s s, %s x the floor\n' "$1" "${2# }" "$median" "$spread" \
        "$(ratio "$median" "$floor")"
}

# rent_sample BUILD WORK TENANTS LINES: a sample installation of TENANTS tenants in WORK/program and
# the rent benchmarks' payment report in WORK/reports/export.csv: LINES approved sales of distinct
# tenants that have a unit and a property, in a mixed order.
rent_sample() {
    local build=$1 work=$2 tenants=$3 lines=$4
    "$build/app/pwcrv-cli" sample-installation "$work/program" --tenants "$tenants" --seed 1 >/dev/null
    mkdir -p "$work/reports"
    sqlite3 "$work/program/rmdatafl.mdb" > "$work/reports/export.csv" <<SQL
SELECT '"RecordID","GatewayID","TransDate","TransType","Voided","CardType","Approved","Amount","FirstName","LastName","Address","City","State","Zip","Email","CustomerID","Description"';
SELECT printf('"%d","%d","12/01/2026 %02d:%02d:00","SALE","0","ACH","Y","%.2f","%s","%s","","","","","","T%d","Rent"',
              n, 800000000 + n, 8 + n % 10, n % 60, 900 + (TenantID % 40) * 25, TFirstName1, TLastName1, TenantID)
FROM (SELECT row_number() OVER (ORDER BY (t.TenantID * 7919) % 50021) AS n, t.* FROM Tenants t
      WHERE t.TenantID IN (SELECT UTenantID FROM Units) AND t.TPropID IN (SELECT PropID FROM Properties))
WHERE n <= $lines;
SQL
}
