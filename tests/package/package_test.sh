#!/usr/bin/env bash
# Builds the .deb from the build folder, unpacks it into a temporary root and checks what a desktop
# and a support person see: both programs run from it, the desktop entry and AppStream data pass
# their validators, lintian reports no error, and the manual page names all that --help names.
set -euo pipefail
root=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(PWCRV_BUILD_DIR="$build" "$root/scripts/package.sh" --no-build | tail -n 1)
[ -f "$deb" ] || fail "package.sh did not print a package path: $deb"
dpkg-deb --field "$deb" Depends | grep -q libqt6core6 || fail "no Qt dependency in $(dpkg-deb --field "$deb" Depends)"
dpkg-deb --field "$deb" Depends | grep -q libsqlite3 || fail "no SQLite dependency"

dpkg -x "$deb" "$work/root"
usr="$work/root/usr"
help=$("$usr/bin/pwcrv-cli" --help) || fail "pwcrv-cli --help from the package failed"
grep -q '^usage: pwcrv-cli' <<<"$help" || fail "pwcrv-cli --help printed no usage"
"$usr/bin/pwcrv-cli" --version | grep -qx "pwcrv-cli [0-9.]*" || fail "pwcrv-cli --version"
"$usr/bin/pwcrv" --version | grep -qx "pwcrv [0-9.]*" || fail "pwcrv --version"
status=0; bad=$("$usr/bin/pwcrv" --bogus 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q "Unknown option 'bogus'." <<<"$bad" || fail "pwcrv --bogus: $status $bad"
status=0; bad=$("$usr/bin/pwcrv" --folder= 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q "needs a folder" <<<"$bad" || fail "pwcrv --folder=: $status $bad"
for f in share/applications/pwcrv.desktop share/icons/hicolor/scalable/apps/pwcrv.svg \
         share/icons/hicolor/48x48/apps/pwcrv.png share/icons/hicolor/256x256/apps/pwcrv.png \
         share/metainfo/com.corvane.Paywick.metainfo.xml share/man/man1/pwcrv-cli.1.gz \
         share/man/man1/pwcrv.1.gz share/doc/pwcrv/copyright; do
    [ -f "$usr/$f" ] || fail "missing /usr/$f"
done
file "$usr/share/icons/hicolor/48x48/apps/pwcrv.png" | grep -q '48 x 48' || fail "the 48 px icon is not 48 px"
file "$usr/share/icons/hicolor/256x256/apps/pwcrv.png" | grep -q '256 x 256' || fail "the 256 px icon is not 256 px"
grep -qx 'Categories=Office;Finance;' "$usr/share/applications/pwcrv.desktop" || fail "desktop categories"
desktop-file-validate "$usr/share/applications/pwcrv.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/com.corvane.Paywick.metainfo.xml" >&2 || fail "appstreamcli"

# The manual page and --help name the same commands and options.
man=$(gzip -dc "$usr/share/man/man1/pwcrv-cli.1.gz" | sed 's/\\-/-/g')
# Each command heads an entry of its own; each option is named somewhere.
for command in $(grep -oE '^  [a-z][a-z-]+' <<<"$help" | sort -u); do
    grep -qE "^\.BR? $command( |\$)" <<<"$man" || fail "the manual page has no entry for $command"
done
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "$option" <<<"$man" || fail "the manual page does not name $option"
done
for status in 0 1 2 3 4; do
    grep -qE "^\.B $status$" <<<"$man" || fail "the manual page does not give exit status $status"
done

errors=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep '^E:' || true)
[ -z "$errors" ] || fail "lintian: $errors"
echo "package test: the package builds, unpacks, runs and validates"
