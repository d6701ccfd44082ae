#!/usr/bin/env bash
# Installs what is missing, builds the program, writes a fresh sample installation and opens it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
sample="$root/sample-installation"
rm -rf "$sample"
"$root/build/app/pwcrv-cli" sample-installation "$sample" --tenants 60 --seed 1
echo "Opening Paywick on the sample installation in $sample"
exec "$root/build/app/pwcrv" --folder "$sample"
