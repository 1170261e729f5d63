#!/usr/bin/env bash
# The station's journal in real X windows (Xvfb), each program against a k7sim of its own. The
# controls are found as an assistive tool finds them, by their control names on the
# accessibility bus (a11y.py), and xdotool clicks and types there.
#   1. Two workplaces, each with its own --home, share one PostgreSQL server (the one
#      tests/journal/pg.sh starts for the run; ZORG_TEST_SERVER names its folder): a protocol saved
#      on the first is found in the "Журнал" window of the second by its number, opens there and is
#      exported; serial numbers issued in turn on " НОМЕР " of both are consecutive and distinct.
#   2. One workplace alone keeps its journal in its own Journal.db: its protocol and numbers.
#   The journal window is photographed at three sizes.
#   journal.sh ZORG_LITE K7SIM OUTDIR
set -euo pipefail
[ -z "${ZORG_TRACE:-}" ] || set -x
# A session bus of its own, where the accessibility bus starts; its socket in a runtime folder
# of its own, so runs side by side do not share it.
if [ -z "${ZORG_JOURNAL_SESSION:-}" ]; then
    if ! command -v dbus-run-session >/dev/null || ! /usr/bin/python3 -c 'import dbus' 2>/dev/null ||
        [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
        echo "journal: needs dbus, at-spi2-core and python3-dbus (scripts/setup.sh installs them)"
        [ -n "${CI:-}" ] && exit 1
        exit 77 # ctest's "skipped"
    fi
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    set +e
    env ZORG_JOURNAL_SESSION=1 XDG_RUNTIME_DIR="$runtime" dbus-run-session -- "$0" "$@" \
        2> >(grep -v -e 'fd limit' -e '^dbus-daemon\[' -e SpiRegistry >&2)
    exit $?
fi
program=$1 sim=$2 out=$3
mkdir -p "$out"
name=journal
here=$(cd "$(dirname "$0")" && pwd)
a11y_try() { /usr/bin/python3 "$here/a11y.py" "$@"; }
step() { echo "$name: ${SECONDS} s: $*" >&2; }
# Runs the command until it succeeds, for up to 15 s.
eventually() {
    local _
    for _ in $(seq 75); do "$@" && return 0; sleep 0.2; done
    return 1
}
a11y() { a11y_try "$@" || fail "a11y.py $*"; }
on_failure() {
    for log in "$work"/home*/program.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -15 "$log" >&2; }
    done
    xwd -root -silent 2>/dev/null | xwdtopnm 2>/dev/null | pnmtopng >"$out/journal-failure.png" 2>/dev/null || true
    # Dialogs and menus come out black in a picture of the root window: each top-level window
    # of its own as well.
    local id k=0
    for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ && !/1x1\+/ && !/3x3\+/ {print $1}'); do
        k=$((k + 1))
        xwd -id "$id" -silent 2>/dev/null | xwdtopnm 2>/dev/null |
            pnmtopng >"$out/journal-failure-$k.png" 2>/dev/null || true
    done
}
source "$here/display.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
a11y bus

# ---- the server and the workplaces' folders ----
server=${ZORG_TEST_SERVER:?the PostgreSQL server of tests/journal/pg.sh (ZORG_TEST_SERVER)}
if [ -f "$server/skip" ]; then
    [ -z "${CI:-}" ] || fail "no PostgreSQL server: $(cat "$server/skip")"
    echo "$name: skipped: no PostgreSQL server: $(cat "$server/skip")"
    exit 77 # ctest's "skipped"
fi
# shellcheck disable=SC1091
. "$server/server.env"
database=window_$$_$RANDOM
PGPASSWORD=$PG_ADMIN_PASSWORD psql -h "$PG_HOST" -p "$PG_PORT" -U "$PG_ADMIN" -d postgres -q \
    -v ON_ERROR_STOP=1 -c "CREATE DATABASE $database OWNER $PG_USER" >/dev/null ||
    fail "the database was not made"
# The workplaces read the password from the environment; nothing of this machine's own.
export ZORG_JOURNAL_PASSWORD=$PG_PASSWORD PGPASSFILE=/nonexistent/pgpass
unset PGPASSWORD
sql() { PGPASSWORD=$PG_ADMIN_PASSWORD psql -h "$PG_HOST" -p "$PG_PORT" -U "$PG_ADMIN" -d "$database" -tA -c "$1"; }

# An analyser for each workplace.
for n in 1 2 3; do
    "$sim" --link "$work/k7-$n" --seed "$n" --no-pace >/dev/null 2>&1 &
    pids+=($!)
done
for n in 1 2 3; do
    for _ in $(seq 50); do [ -e "$work/k7-$n" ] && break; sleep 0.1; done
    [ -e "$work/k7-$n" ] || fail "k7sim $n made no device"
done

# A workplace's settings: a first start writes them, then the service mode with the debug pages,
# the user view on " Отчет " and " НОМЕР " in the adjustment view.
put_int() { # file offset value
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($3 & 255)) $(($3 >> 8 & 255)) $(($3 >> 16 & 255)) $(($3 >> 24 & 255)))" |
        dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
prepare() { # n [server workplace name]
    local home=$work/home$1
    mkdir -p "$home"
    if [ -n "${2:-}" ]; then
        printf 'host=%s\nport=%s\ndatabase=%s\nuser=%s\nworkplace=%s\n' \
            "$PG_HOST" "$PG_PORT" "$database" "$PG_USER" "$2" >"$home/Journal.ini"
    fi
    ZORG_PORTS="1=$work/k7-$1" "$program" --home "$home" >"$home/program.log" 2>&1 &
    local pid=$!
    a11y_try where "$pid" BitBtn25v 30 >/dev/null || fail "workplace $1 did not start"
    kill -TERM "$pid"
    wait "$pid" || fail "workplace $1's first start ended with status $?"
    local settings=$home/ZORG_LITE.dat
    [ "$(stat -c %s "$settings")" -eq 840 ] || fail "no settings record for workplace $1"
    put_int "$settings" 324 255   # the service mode
    put_int "$settings" 356 80734 # the debug pages
    put_int "$settings" 548 1     # closed in the user view
    put_int "$settings" 264 1     # on " Отчет "
    put_int "$settings" 84 6      # " НОМЕР " in the adjustment view
}
start() { # n: the pid in $started
    local home=$work/home$1
    ZORG_PORTS="1=$work/k7-$1" "$program" --home "$home" >>"$home/program.log" 2>&1 &
    started=$!
    pids+=("$started")
}
window_of() { # pid caption-part
    local id=""
    for _ in $(seq 150); do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
# A message box, if one is shown, answered with its first button; its text is printed.
dismiss() { # pid
    local said
    said=$(a11y_try alert "$1") || return 0
    echo "$said"
    a11y answer "$1"
    sleep 0.5
}
# The file dialog's name, as proposed, accepted.
accept_file() { # pid
    a11y_try click "$1" fileNameEdit 10 || fail "no file dialog"
    xdotool key Return
    sleep 1
}

# Types the text into a field as a user does; xdotool now and then loses a letter it has to map
# to a key first (Cyrillic), so the field is read back and typed again when it differs.
type_into() { # pid control text
    local attempt
    for attempt in 1 2 3 4; do
        a11y click "$1" "$2"
        xdotool key ctrl+a BackSpace
        xdotool type --delay 60 "$3"
        [ "$(a11y text "$1" "$2")" = "$3" ] && return 0
    done
    fail "$2 of process $1 holds \"$(a11y text "$1" "$2")\", not \"$3\""
}

# A protocol on " Отчет ": "Оформить" with the vehicle and its owner, and "Сохранить" under the
# name proposed.
save_protocol() { # pid vehicle owner
    [ -n "$(window_of "$1" "К-72")" ] || fail "process $1 never heard its analyser"
    a11y click "$1" BitBtn9g # "Оформить"
    a11y_try where "$1" Edit1 5 >/dev/null || fail "no \"Оформление данных\""
    type_into "$1" Edit1 "$2"
    type_into "$1" Edit2 "$3"
    a11y click "$1" BitBtnOk
    sleep 0.5
    a11y click "$1" BitBtn1g # "Сохранить"
    accept_file "$1"
}

# The adjustment view on " НОМЕР ", with the first coefficient pass after the link came up read
# (it enables nothing).
to_numbers() { # pids...
    local pid
    for pid in "$@"; do
        a11y click "$pid" SpeedButtonView
        a11y click "$pid" BitBtn25N # "Обновить"
    done
    sleep 20
}
# Serial numbers: "Обновить" reads the coefficients (and shows the number to be issued), then
# "ГЕНЕРИРОВАТЬ", enabled for 5 s after the pass, files the record and issues the number shown; a
# click that came too late is tried again after another pass. Prints the number issued.
issue_number() { # pid home
    local attempt shown said
    for attempt in 1 2 3; do
        a11y click "$1" BitBtn25N # "Обновить"
        shown=$(a11y text "$1" Edit9N)
        if a11y_try enabled "$1" BitBtn22N 30 2>/dev/null; then
            a11y click "$1" BitBtn22N
            issued() { [ -f "$2/DbKoeff/K72/K72_$shown.txt" ] || a11y_try alert "$1" >/dev/null; }
            eventually issued "$1" "$2" && break
        fi
        [ "$attempt" -lt 3 ] || fail "\"ГЕНЕРИРОВАТЬ\" issued nothing on $1"
    done
    step "number $shown generated on $1 (attempt $attempt)"
    sleep 0.5 # the printout, or the message that it failed
    said=$(dismiss "$1")
    case "$said" in *"уже выдан"* | *"недоступен"*) fail "number $shown not issued: $said" ;; esac
    [ -f "$2/DbKoeff/K72/K72_$shown.txt" ] || fail "no record K72_$shown.txt in $2 ($said)"
    echo "$shown"
}

# ---- 1: two workplaces, one server ----
step "the workplaces' first starts"
prepare 1 "Пост 1"
prepare 2 "Пост 2"
start 1
one=$started
start 2
two=$started
step "a protocol saved on the first"
save_protocol "$one" "А777АА77" "Общий владелец"
saved() { ls "$work/home$1/Text/"*.txt >/dev/null 2>&1; }
eventually saved 1 || fail "the first workplace saved no protocol"
on_server() { [ "$(sql "SELECT vehicle FROM protocols")" = "$1" ]; }
eventually on_server "А777АА77" ||
    fail "the protocol did not reach the server: $(sql "SELECT count(*) FROM protocols") rows"

# "Файл" → "Журнал" (Ctrl+J) of a workplace's window.
open_journal() { # pid
    a11y click "$1" Memo10 # the window takes the keyboard
    xdotool key ctrl+j
}

# The second workplace finds it in its journal window by the number's beginning.
step "found in the journal of the second"
open_journal "$two"
a11y_try where "$two" Edit1J 10 >/dev/null || fail "no journal window"
type_into "$two" Edit1J "а777"
says() { # pid beginning: the journal window's count line begins so
    case "$(a11y_try text "$1" Label1J)" in "$2"*) return 0 ;; *) return 1 ;; esac
}
eventually says "$two" "Протоколов: 1 — общий журнал станции" ||
    fail "the journal window says: $(a11y text "$two" Label1J)"
[ "$(a11y cell "$two" StringGridJ 0 2)" = "А777АА77" ] || fail "the row shows $(a11y cell "$two" StringGridJ 0 2)"
[ "$(a11y cell "$two" StringGridJ 0 4)" = "Общий владелец" ] || fail "the row's owner: $(a11y cell "$two" StringGridJ 0 4)"
[ "$(a11y cell "$two" StringGridJ 0 9)" = "Пост 1" ] || fail "the row's workplace: $(a11y cell "$two" StringGridJ 0 9)"
journal=$(window_of "$two" "^Журнал$")
xdotool windowmove "$journal" 0 0
for size in 760x420 1260x900 1100x560; do
    xdotool windowsize --sync "$journal" "${size%x*}" "${size#*x}" 2>/dev/null || xdotool windowsize "$journal" "${size%x*}" "${size#*x}"
    sleep 1
    xwd -id "$journal" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/journal-$size.png" 2>/dev/null || true
done
# Exported: the rows shown, in a table file under the name proposed.
a11y click "$two" BitBtn3J
accept_file "$two"
exported() { ls "$work/home2/"Журнал_*.csv >/dev/null 2>&1; }
eventually exported || fail "no CSV written"
csv=$(ls "$work/home2/"Журнал_*.csv | head -1)
iconv -f cp1251 -t utf-8 "$csv" | grep -q ';А777АА77;' || fail "the CSV lacks the protocol: $(iconv -f cp1251 -t utf-8 "$csv" | head -3)"
# Opened: the second workplace's report page shows the protocol.
a11y click "$two" BitBtn1J
shows_protocol() { a11y_try text "$two" Memo10 | grep -q "А777АА77"; }
eventually shows_protocol || fail "the protocol opened from the journal is not on \" Отчет \""
a11y click "$two" BitBtn6J # "Закрыть"

# Serial numbers in turn, one workplace after the other.
step "numbers in turn"
to_numbers "$one" "$two"
numbers=()
for turn in 1 2 3 4; do
    if [ $((turn % 2)) -eq 1 ]; then numbers+=("$(issue_number "$one" "$work/home1")")
    else numbers+=("$(issue_number "$two" "$work/home2")"); fi
done
[ "${numbers[*]}" = "1 2 3 4" ] || fail "the numbers issued in turn were ${numbers[*]}"
on_server=$(sql "SELECT string_agg(number || ' ' || workplace, ', ' ORDER BY number) FROM numbers")
[ "$on_server" = "1 Пост 1, 2 Пост 2, 3 Пост 1, 4 Пост 2" ] || fail "the server issued: $on_server"

# ---- 2: one workplace alone ----
step "one workplace alone"
prepare 3
start 3
three=$started
save_protocol "$three" "В123ВВ99" "Один"
open_journal "$three"
eventually says "$three" "Протоколов: 1 — журнал этого рабочего места" ||
    fail "alone, the journal window says: $(a11y text "$three" Label1J)"
[ "$(a11y cell "$three" StringGridJ 0 2)" = "В123ВВ99" ] || fail "alone, the row shows $(a11y cell "$three" StringGridJ 0 2)"
a11y click "$three" BitBtn6J
to_numbers "$three"
alone=("$(issue_number "$three" "$work/home3")" "$(issue_number "$three" "$work/home3")")
[ "${alone[*]}" = "1 2" ] || fail "alone, the numbers were ${alone[*]}"
kept=$(sqlite3 "$work/home3/Journal.db" "SELECT group_concat(number, ' ') FROM (SELECT number FROM numbers ORDER BY number)")
[ "$kept" = "1 2" ] || fail "Journal.db keeps the numbers $kept"
[ "$(sqlite3 "$work/home3/Journal.db" "SELECT vehicle FROM protocols")" = "В123ВВ99" ] || fail "Journal.db lacks the protocol"

# "Выход" everywhere: each program ends with status 0.
step "the end"
for pid in "$one" "$two" "$three"; do
    step "\"Выход\" of $pid"
    # The window takes the keyboard (xdotool alone: the accessibility registry is slow to let
    # go of a program that ended, which the one before has).
    win=$(window_of "$pid" "К-72")
    xdotool windowraise "$win"
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key ctrl+q
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        fail "process $pid still running 10 s after Ctrl+Q: $(a11y_try alert "$pid")"
    fi
    wait "$pid" || fail "process $pid ended with status $?"
done
echo "$name: a protocol of \"Пост 1\" found, opened and exported on \"Пост 2\"; numbers ${numbers[*]} issued in turn;" \
    "alone: a protocol and numbers ${alone[*]} in Journal.db; pictures in $out"
