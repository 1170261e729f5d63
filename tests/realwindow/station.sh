#!/usr/bin/env bash
# The first hour at a station, in a real X window (Xvfb): an analyser whose adapter hands its
# answers over in pieces (k7sim --burst 40) and is plugged in after the program started.
#   1. The program starts with no serial device; the adapter appears in the device folder; the
#      port dialog ("Файл" → "Переключить порт", "ОК") presses "Связь" and the analyser answers:
#      its identity becomes the caption and not one request goes into the rest of an answer.
#   2. The same working folder with "Механизм" switched to "OLD" and the default search of the
#      marked ports: the port stays in use well past the seconds the search gives a port, and the
#      conversation goes on.
#   station.sh ZORG_LITE K7SIM OUTDIR
set -euo pipefail
program=$1 sim=$2 out=$3
mkdir -p "$out"
name=station
on_failure() { if [ -s "$work/program.log" ]; then tail -20 "$work/program.log" >&2; fi; backtrace; if [ -f "$work/sim.log" ]; then grep -B3 -A1 "inside an answer" "$work/sim.log" | head -20 >&2; tail -3 "$work/sim.log" >&2; cp "$work/sim.log" "$out/station-sim.log"; fi; }
source "$(dirname "$0")/display.sh"
# A program that dies leaves its core in the working folder (where the system writes cores
# there), and a failure shows where it died.
ulimit -c unlimited 2>/dev/null || true
cd "$work"
backtrace() {
    local core
    core=$(ls -t "$work"/core* 2>/dev/null | head -1) || true
    [ -n "$core" ] && command -v gdb >/dev/null || return 0
    gdb -batch -ex "thread apply all bt 25" "$program" "$core" 2>/dev/null | grep -E '^(#|Thread)' | head -60 >&2
}
unset ZORG_PORTS
mkdir -p "$work/dev" "$work/home"
export ZORG_DEVICES=$work/dev # the serial devices of this computer: none yet

coproc SIM { exec "$sim" --burst 40 --log "$work/sim.log" 2>"$work/sim.err"; }
pids+=($SIM_PID)
read -r -t 10 device <&"${SIM[0]}" || fail "k7sim made no device"

# The window with the given caption (the first one found), or nothing after 15 s.
window_captioned() {
    local id=""
    for _ in $(seq 150); do
        id=$(xwininfo -root -tree | grep -F "\"$1\"" | awk '{print $1}' | head -1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
requests() {
    local n
    n=$(grep -c ' in ' "$work/sim.log" 2>/dev/null) || true
    echo "${n:-0}"
}
close_window() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool key ctrl+q
    for _ in $(seq 100); do kill -0 "$2" 2>/dev/null || return 0; sleep 0.1; done
    fail "still running 10 s after Ctrl+Q"
}

# ---- 1: the adapter comes after the start ----
"$program" --home "$work/home" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
window=$(window_captioned "Программа связи с газоанализатором. — ЗОРГАЛ - К7")
[ -n "$window" ] || fail "no window; windows: $(xwininfo -root -tree | grep -F '"' | head -5)"
sleep 1
[ "$(requests)" -eq 0 ] || fail "requests reached k7sim before its adapter was plugged in"

ln -s "$device" "$work/dev/ttyUSB0"
# "Файл" is the first menu of the bar; "Переключить порт" is the last item but one.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 20 12 click 1
sleep 0.5
xdotool key Up Up Return
sleep 1
xdotool key Return # "ОК" of the port dialog: "Связь"
identified=$(window_captioned "К-72 №001234 — ЗОРГАЛ - К7")
[ -n "$identified" ] || fail "the analyser plugged in after the start was not found"
sleep 3
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/station-late-adapter.png" 2>/dev/null || true
close_window "$identified" "$program_pid"
wait "$program_pid" || fail "ended with status $?: $(cat "$work/program.log")"
first=$(requests)
[ "$first" -ge 20 ] || fail "only $first requests in 3 s on the bursty line"

# ---- 2: "OLD" in the default search ----
settings=$work/home/ZORG_LITE.dat
[ "$(stat -c %s "$settings")" -eq 840 ] || fail "no settings record after the first run"
printf '\0\0\0\0' | dd of="$settings" bs=1 seek=80 conv=notrunc status=none # "Механизм": OLD
"$program" --home "$work/home" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
window=$(window_captioned "Программа связи с газоанализатором. — ЗОРГАЛ - К7")
[ -n "$window" ] || window=$(window_captioned "К-72 №001234 — ЗОРГАЛ - К7")
[ -n "$window" ] || fail "no window in the second run"
sleep 8 # longer than the search gives one port
before=$(requests)
sleep 2
after=$(requests)
[ "$after" -gt "$before" ] || fail "with \"OLD\" the conversation stopped after the search's seconds"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/station-old.png" 2>/dev/null || true
close_window "$window" "$program_pid"
wait "$program_pid" || fail "the second run ended with status $?"

kill "${SIM_PID:-}" 2>/dev/null || true
wait "${SIM_PID:-}" 2>/dev/null || true
mid=$(sed -n 's/.* \([0-9]*\) requests inside an answer.*/\1/p' "$work/sim.err")
[ "${mid:-x}" = 0 ] || fail "requests went into the rest of an answer: ${mid:-no report}"
echo "station: the late adapter found, $first requests on the bursty line, none into an answer;" \
    "with \"OLD\" $((after - before)) requests in 2 s after the search's seconds; screenshots in $out"
