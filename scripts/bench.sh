#!/usr/bin/env bash
# Builds and runs the benchmarks; they print figures and judge nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

echo "== exchange of the readings list against k7sim paced at 9600 baud (20 s)"
build/bin/bench_exchange 20
echo "== the same on an unpaced line (5 s)"
build/bin/bench_exchange 5 --no-pace
echo "== the structure tree: one poll of task 5 and one variable answer, up to 50 000 variables"
build/bin/bench_old
echo "== the graph's data model: one tick with the shift, and .dan files"
build/bin/bench_graph
echo "== the graph's chart: a tick, repaints, opening a .dan, memory (offscreen)"
build/bin/bench_chart
echo "== the norm diagram: one TimerDia tick, offscreen"
QT_QPA_PLATFORM=offscreen build/bin/bench_norms 500
echo "== the pages keeping their proportions: a new window size laid out, offscreen"
QT_QPA_PLATFORM=offscreen build/bin/bench_layout 5
echo "== the journal with a million protocols: SQLite, then a PostgreSQL server of its own (a few minutes, about 7 GB of disk while it runs)"
server=build/bench-journal-server
trap 'tests/journal/pg.sh stop "$server"' EXIT
tests/journal/pg.sh start "$server" --durable
if [ -f "$server/server.txt" ]; then
    (cd build && bin/bench_journal --server bench-journal-server)
else
    (cd build && bin/bench_journal)
fi
tests/journal/pg.sh stop "$server"
echo "== the journal's window over a million protocols, offscreen (about a minute and 4.5 GB of disk to fill)"
QT_QPA_PLATFORM=offscreen build/bin/bench_journal_window --rows 1000000
echo "== the whole program offscreen: start-up, memory, processor share and wake-ups (about 3 minutes)"
build/bin/bench_window 60
if command -v xvfb-run >/dev/null; then
    echo "== the same with a real window (Xvfb)"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_window 60
fi
