# Sourced by the real-window tests: a working folder and the processes started, both cleaned up at
# the end, `fail`, and an X display of their own (Xvfb picks a free number and tells it on a
# descriptor). The caller sets `name` (how its failures start) before sourcing.
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "$name: $*" >&2
    if declare -F on_failure >/dev/null; then on_failure; fi
    exit 1
}

exec 5<> <(:)
# -noreset: without it the server resets when its last client goes, and a program started just
# after another one ended (a second run on the same display) finds no display for that moment.
Xvfb -displayfd 5 -screen 0 1280x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 number <&5 || fail "Xvfb did not start"
export DISPLAY=:$number
export QT_QPA_PLATFORM=xcb # a real window, even where the tests run offscreen
