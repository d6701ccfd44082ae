#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and run PW-Crv. Quick when all is there.
set -euo pipefail
# e2fsprogs: chattr, with which the tests make a file read-only even for root.
packages=(g++ cmake ninja-build qt6-base-dev libsqlite3-dev sqlite3 libgtest-dev libgmock-dev googletest
          libbenchmark-dev xvfb xauth bc time e2fsprogs)
# The rent print test reads the words of its PDF with pdftotext.
packages+=(poppler-utils)
# The package: its icons are drawn with rsvg-convert; the package test checks it with these.
packages+=(librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
