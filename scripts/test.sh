#!/usr/bin/env bash
# Sets up, builds and runs every test, then the fuzz targets for a bounded time.
#   FUZZ_SECONDS=N   seconds per fuzz target (default 30; 0 skips fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)

# Every source as the formatter writes it.
scripts/format.sh --check

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
log=build/ctest.log
set +e
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300 | tee "$log"
status=${PIPESTATUS[0]}
set -e

# The .deb: built, checked by lintian, installed, run from its installed paths, removed.
package_status=0
scripts/package.sh build || package_status=$?

# One minute of the fault soak against k7sim (scripts/soak.sh).
soak_status=0
# Without byte faults: the frame's one-byte check lets about one damaged answer in 256 through, so
# a damaged value now and then is the line's, not the program's (the long soak in the README
# runs with them).
SOAK_FAULTS="" scripts/soak.sh 1 build || soak_status=$?

fuzz_status=0
scripts/fuzz.sh "${FUZZ_SECONDS:-30}" || fuzz_status=$?

# The closing line: ctest's own count, repeated after the fuzz output.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
failed=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
[ "$fuzz_status" -eq 0 ] || failed=$((failed + 1))
[ "$package_status" -eq 0 ] || failed=$((failed + 1))
[ "$soak_status" -eq 0 ] || failed=$((failed + 1))
echo "tests: $((total - failed)) passed, $failed failed"
[ "$status" -eq 0 ] && [ "$fuzz_status" -eq 0 ] && [ "$package_status" -eq 0 ] &&
    [ "$soak_status" -eq 0 ]
