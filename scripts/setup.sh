#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the start command need.
# Safe to run again: when everything is present it changes nothing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-serialport-dev libgl-dev qt6-translations-l10n
    libqt6sql6-sqlite libqt6sql6-psql postgresql
    libqcustomplot-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    fonts-dejavu-core poppler-utils
    cups printer-driver-cups-pdf
    libreoffice-draw
    lintian
    xvfb xdotool x11-utils x11-apps netpbm
    dbus at-spi2-core python3-dbus sqlite3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
