#!/usr/bin/env bash
# Builds the Debian package of both programs and prints its path as the last line.
#   scripts/package.sh              install what is missing, build, then package
#   scripts/package.sh --no-build   package what build/ already holds (the package test uses it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${PWCRV_BUILD_DIR:-$root/build}"
if [ "${1:-}" != "--no-build" ]; then
    "$root/scripts/build.sh" >&2
fi
# cpack writes its progress to standard output; only the package's path goes there from here.
(cd "$build" && cpack --config CPackConfig.cmake -G DEB) >&2
deb=$(ls -t "$build"/package/pwcrv_*.deb | head -n 1)
echo "$deb"
