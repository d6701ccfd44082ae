#!/usr/bin/env bash
# Installs what is missing, builds the program, writes a fresh sample installation and opens it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
sample="$root/sample-installation"
rm -rf "$sample"
build/app/pwcrv-cli sample-installation "$sample" --tenants 60 --seed 1
if [ -x build/app/pwcrv ]; then
    exec build/app/pwcrv --folder "$sample"
fi
echo "The sample installation is in $sample (rmdatafl.mdb, IDFILE.DAT, Corvane/)."
