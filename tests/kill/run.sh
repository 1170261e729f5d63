#!/usr/bin/env bash
# kill -9 safety: the program against k7sim with the data recording and the graph running is
# killed (SIGKILL) at random moments, again and again in one working folder: while it records,
# and a few milliseconds after SIGTERM, while the close writes the settings. After every round
# ZORG_LITE.dat is whole (840 bytes, and the next start loads it: no .bad copy appears) and every
# recording file holds whole records, except possibly its last line.
#   run.sh ZORG_LITE K7SIM [ROUNDS, default 30]
set -euo pipefail
program=$1 sim=$2 rounds=${3:-30}
work=$(mktemp -d)
home=$work/home
sim_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -n "${KILL_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "kill test, round $round: $*" >&2
    exit 1
}

round=0
"$sim" --link "$work/k7" >/dev/null 2>&1 &
sim_pid=$!
for _ in $(seq 50); do [ -e "$work/k7" ] && break; sleep 0.1; done
[ -e "$work/k7" ] || fail "k7sim made no device"

# Every recording file: the header and each record end in TAB CR LF, a record with the header's
# fields but its last ("Интервал=…") and, when one is due, without the comment; only the last line
# may be cut short.
check_records() {
    local file
    for file in "$home"/Output/*.txt; do
        [ -e "$file" ] || continue
        local whole=1
        [ -s "$file" ] && [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" != '\n' ] && whole=0
        awk -v whole="$whole" '
            NR == 1 { fields = split($0, f, "\t") }
            { lines[NR] = $0 }
            END {
                last = whole ? NR : NR - 1
                for (i = 1; i <= last; i++)
                    if (lines[i] !~ /\t\r$/ || (n = split(lines[i], f, "\t")) > fields ||
                        (i > 1 && n < fields - 2)) {
                        printf "line %d of %d is not a whole record\n", i, NR
                        exit 1
                    }
            }' "$file" || fail "$(basename "$file"): not whole records"
    done
}

settings_saves=0
kills_recording=0
kills_closing=0
for round in $(seq "$rounds"); do
    ZORG_AUTOSTART=data,graph ZORG_PORTS="1=$work/k7" QT_QPA_PLATFORM=offscreen \
        "$program" --home "$home" >"$work/program.log" 2>&1 &
    program_pid=$!
    # Recording runs once the analyser has answered (well within 1.5 s), for a random while.
    sleep "$((15 + RANDOM % 20))e-1"
    if ((round % 2)); then
        kill -KILL "$program_pid"
        kills_recording=$((kills_recording + 1))
    else
        # The close: the recording file closed, the settings and window state written.
        kill -TERM "$program_pid"
        sleep "$((RANDOM % 30))e-3"
        kill -KILL "$program_pid" 2>/dev/null && kills_closing=$((kills_closing + 1))
    fi
    wait "$program_pid" 2>/dev/null || true
    program_pid=""

    settings=$home/ZORG_LITE.dat
    if [ -e "$settings" ]; then
        size=$(stat -c %s "$settings")
        [ "$size" -eq 840 ] || fail "ZORG_LITE.dat is $size bytes, not 840"
        settings_saves=$((settings_saves + 1))
    fi
    bad=$(ls "$home" | grep '\.bad' || true)
    [ -z "$bad" ] || fail "a state file was put aside as damaged: $bad; $(cat "$work/program.log")"
    grep -q 'поврежд\|damaged' "$work/program.log" && fail "$(cat "$work/program.log")"
    check_records
    # The file names carry the second: the next round's file must not be this one's.
    sleep 1
done
[ "$settings_saves" -gt 0 ] || fail "no round ever left ZORG_LITE.dat"
records=$(cat "$home"/Output/*.txt | grep -c . || true)
leftovers=$(ls -A "$home" | grep -v '^\(Output\|Text\|Graph\|ZORG_LITE\.dat\)$' | tr '\n' ' ' || true)
echo "kill test: $rounds rounds ($kills_recording killed while recording, $kills_closing within" \
    "30 ms of SIGTERM): ZORG_LITE.dat whole every time, $records whole lines in" \
    "$(ls "$home"/Output | wc -l) recording files${leftovers:+; also in the folder: $leftovers}"
