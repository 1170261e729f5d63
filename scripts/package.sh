#!/usr/bin/env bash
# Builds the .deb from the build folder, checks it with lintian, installs it, runs the installed
# commands from their installed paths, and removes the package again.
#   scripts/package.sh [build folder, default build]
# Installing needs root (or sudo); without either the package is built and checked only.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake --build "$build" -j "$(nproc)" --target zorg-lite k7sim packaging_files
rm -f "$build"/zorg-lite_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zorg-lite_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n '/Depends/p;/Recommends/p'
# The journal needs Qt SQL's SQLite driver; a station's shared journal its PostgreSQL driver.
dpkg-deb -f "$deb" Depends | grep -q 'libqt6sql6-sqlite' ||
    { echo "package: no dependency on libqt6sql6-sqlite" >&2; exit 1; }
dpkg-deb -f "$deb" Recommends | grep -q 'libqt6sql6-psql' ||
    { echo "package: libqt6sql6-psql is not recommended" >&2; exit 1; }
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package: lintian found no errors"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then sudo="sudo"; else
        echo "package: not installed (needs root or sudo)"
        exit 0
    fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y --no-install-recommends "./$deb" >/dev/null
trap '$sudo apt-get remove -y zorg-lite >/dev/null' EXIT
/usr/bin/zorg-lite --version
/usr/bin/k7sim --help | head -1
test -f /usr/share/applications/zorg-lite.desktop
test -f /usr/share/man/man1/zorg-lite.1.gz
echo "package: installed, ran and removed"
