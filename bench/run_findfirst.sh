#!/usr/bin/env bash
# Builds a 50,000-tenant sample installation (timed) and runs the FindFirst benchmark on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
cmake --build "$build" --target pwcrv-cli bench_findfirst >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$(date +%s.%N)
"$build/app/pwcrv-cli" sample-installation "$work/install" --tenants 50000 --seed 1 >/dev/null
end=$(date +%s.%N)
echo "sample-installation --tenants 50000: $(echo "$end - $start" | bc) s"
"$build/bench/bench_findfirst" "$work/install"
