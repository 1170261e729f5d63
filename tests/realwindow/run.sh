#!/usr/bin/env bash
# The program in a real X window (Xvfb), against k7sim: the window appears with the analyser's
# identity as its caption, centred at three quarters of the screen on a first start, the readings
# are live, a screenshot is kept, and "Выход" (Ctrl+Q) ends the program with status 0.
#   run.sh ZORG_LITE K7SIM OUTDIR
set -euo pipefail
program=$1 sim=$2 out=$3
mkdir -p "$out"
name="real window"
source "$(dirname "$0")/display.sh"

"$sim" --link "$work/k7" >/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/k7" ] && break; sleep 0.1; done
[ -e "$work/k7" ] || fail "k7sim made no device"

ZORG_PORTS="1=$work/k7" "$program" --home "$work/home" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)

# The caption is the analyser's type and number once it has answered.
caption="К-72 №001234 — ЗОРГАЛ - К7"
window=""
for _ in $(seq 150); do
    window=$(xwininfo -root -tree | grep -F "\"$caption\"" | awk '{print $1}' | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window captioned \"$caption\"; windows: $(xwininfo -root -tree | grep -F '"' | head -5)"

# A first start: the largest 4:3 box within three quarters of the 1280x1000 screen, centred.
geometry=$(xwininfo -root -tree | grep -F "\"$caption\"" | awk '{print $(NF-1)}' | head -1)
[ "$geometry" = "960x720+160+140" ] || fail "a first start opened at $geometry, not at 960x720+160+140"

# Live readings: two screenshots a few seconds apart differ (the values drift).
sleep 3
xwd -root -silent >"$out/window-1.xwd"
sleep 3
xwd -root -silent >"$out/window.xwd"
cmp -s "$out/window-1.xwd" "$out/window.xwd" && fail "the window did not change in 3 s: no live readings"
rm -f "$out/window-1.xwd"
if command -v xwdtopnm >/dev/null && command -v pnmtopng >/dev/null; then
    xwdtopnm "$out/window.xwd" 2>/dev/null | pnmtopng >"$out/window.png" 2>/dev/null && rm -f "$out/window.xwd"
fi

# "Выход": the program closes its window and ends by itself.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "still running 10 s after Ctrl+Q"
set +e
wait "$program_pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "ended with status $status: $(cat "$work/program.log")"
echo "real window: caption \"$caption\", live readings, closed with status 0; screenshot in $out"
