#!/usr/bin/env bash
# Sets up, builds and starts the program against the built-in analyser simulator (k7sim).
# The simulator's device becomes COM1 through ZORG_PORTS; the program's files go to build/home.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zorg-lite k7sim

link=$(mktemp -u /tmp/k7sim.XXXXXX)
build/bin/k7sim --link "$link" >/dev/null &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done

mkdir -p build/home
ZORG_PORTS="1=$link" build/bin/zorg-lite --home build/home "$@"
