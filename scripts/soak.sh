#!/usr/bin/env bash
# A fault soak: the built program (offscreen) against k7sim with damaged and lost bytes, garbage
# bursts, silences (SIGUSR1) and the device going away and coming back, while the data recording
# and the graph record. Checks that the program never ends, keeps polling to the last, stores in
# its data file no reading the simulator's logs do not show sent, and that its resident memory
# stays flat (the first against the last minute; a third of the run when that is shorter).
#   scripts/soak.sh [minutes, default 1] [build folder, default build]
#   SOAK_FAULTS="..."  the simulator's byte faults (default "--corrupt 0.01 --drop 0.01
#                      --garbage 0.05"; empty: silences and disappearances only)
# Builds nothing; prints its figures and exits non-zero when a check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-1}
build=${2:-build}
program=$build/bin/zorg-lite
sim=$build/bin/k7sim
[ -x "$program" ] && [ -x "$sim" ] || {
    echo "soak: build $program and $sim first" >&2
    exit 2
}
duration=$(awk -v m="$minutes" 'BEGIN { print int(m * 60) }')
[ "$duration" -ge 30 ] || duration=30
window=$((duration / 3 < 60 ? duration / 3 : 60)) # the memory comparison's stretch, in seconds
read -r -a faults <<<"${SOAK_FAULTS---corrupt 0.01 --drop 0.01 --garbage 0.05}"

work=$(mktemp -d)
sim_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -n "${SOAK_KEEP:-}" ] && echo "soak: files kept in $work" || rm -rf "$work"
}
trap cleanup EXIT
failures=()
fail() { failures+=("$*"); }

# k7sim number $1 on the same link path as every one before it; its frames go to sim.$1.log.
incarnations=0
start_sim() {
    incarnations=$((incarnations + 1))
    "$sim" --link "$work/k7" --seed "$incarnations" --log "$work/sim.$incarnations.log" \
        "${faults[@]}" >/dev/null 2>"$work/sim.$incarnations.err" &
    sim_pid=$!
    for _ in $(seq 50); do [ -e "$work/k7" ] && return; sleep 0.1; done
    echo "soak: k7sim made no device" >&2
    exit 2
}
stop_sim() {
    kill -TERM "$sim_pid"
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
}
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null || true; }

start_sim
ZORG_AUTOSTART=data,graph ZORG_PORTS="1=$work/k7" QT_QPA_PLATFORM=offscreen \
    "$program" --home "$work/home" >"$work/program.log" 2>&1 &
program_pid=$!

silences=0
disappearances=0
silent=0
crashed=""
answers_before_end=0
: >"$work/rss"
begin=$SECONDS
while :; do
    t=$((SECONDS - begin))
    [ "$t" -ge "$duration" ] && break
    rss=$(rss_kib)
    if [ -z "$rss" ]; then # gone, or a zombie
        crashed="the program ended after $t s"
        break
    fi
    echo "$t $rss" >>"$work/rss"
    # The faults of the run, none in the last 15 s: every 20 s a silence of 3 s, and every 40 s
    # the device gone for 3 s. Each is a stretch of time, so a late tick of this loop misses none.
    want_silent=0 want_gone=0
    if [ "$t" -le $((duration - 15)) ]; then
        case $((t % 20)) in 5 | 6 | 7) want_silent=1 ;; esac
        case $((t % 40)) in 15 | 16 | 17) want_gone=1 ;; esac
    fi
    if [ "$want_silent" -ne "$silent" ]; then
        kill -USR1 "$sim_pid"
        silent=$want_silent
        silences=$((silences + silent))
    fi
    if [ "$want_gone" -eq 1 ] && [ -n "$sim_pid" ]; then
        stop_sim
        disappearances=$((disappearances + 1))
    elif [ "$want_gone" -eq 0 ] && [ -z "$sim_pid" ]; then
        start_sim
    fi
    # The answers of the last 10 s are counted from here on.
    [ "$t" -ge $((duration - 10)) ] && [ "$answers_before_end" -eq 0 ] &&
        answers_before_end=$(cat "$work"/sim.*.log | grep -c ' out ' || true)
    sleep 1
done
[ -n "$sim_pid" ] || start_sim

polls=$(cat "$work"/sim.*.log | grep -c ' in ' || true)
answers=$(cat "$work"/sim.*.log | grep -c ' out ' || true)
rss_final=$(rss_kib)

# The end: SIGTERM saves the state; the unsaved graph is said and gives status 1.
status=0
if [ -z "$crashed" ]; then
    kill -TERM "$program_pid"
    for _ in $(seq 100); do [ -n "$(rss_kib)" ] || break; sleep 0.1; done
    wait "$program_pid" || status=$?
    program_pid=""
    if [ "$status" -ne 0 ] && ! { [ "$status" -eq 1 ] && grep -q 'график не сохранен' "$work/program.log"; }; then
        fail "ended on SIGTERM with status $status: $(tail -3 "$work/program.log")"
    fi
else
    wait "$program_pid" || status=$?
    program_pid=""
    fail "$crashed (status $status): $(tail -3 "$work/program.log")"
fi
stop_sim

[ "$answers" -gt "$answers_before_end" ] || fail "no exchange in the last 10 s: polling stopped"
for n in $(seq 2 "$incarnations"); do
    grep -q ' in ' "$work/sim.$n.log" || fail "no request to k7sim number $n: the device was not reopened"
done

# Memory: the average of the first and of the last stretch, after 5 s of start-up.
read -r rss_first rss_last < <(awk -v d="$duration" -v w="$window" '
    $1 >= 5 && $1 < 5 + w { f += $2; nf++ }
    $1 >= d - w { l += $2; nl++ }
    END { printf "%d %d\n", nf ? f / nf : 0, nl ? l / nl : 0 }' "$work/rss")
# Flat: the last stretch within 5 % and 2 MiB of the first.
awk -v f="$rss_first" -v l="$rss_last" 'BEGIN { exit !(f > 0 && l <= f * 1.05 + 2048) }' ||
    fail "memory grew: $rss_first KiB in the first $window s, $rss_last KiB in the last"

# The data file: every reading in it must be a text some k7sim sent in a readings answer (or its
# first 6 characters, which is all the program keeps); a made-up "0" is not one.
data=$(ls "$work"/home/Output/*.txt 2>/dev/null | head -1 || true)
records=0
if [ -z "$data" ]; then
    fail "no data recording file"
else
    header=$(head -1 "$data" | iconv -f WINDOWS-1251 -t UTF-8 | tr -d '\r')
    result=$(cat "$work"/sim.*.log | awk -v header="$header" -v file="$data" '
        BEGIN {
            for (i = 0; i < 256; i++) hex[sprintf("%02X", i)] = i
            n = split(header, names, "\t")
            for (i = 1; i <= n; i++)
                if (names[i] ~ /_%$/ || names[i] ~ /^(n, об\/мин|CO_корр|t °C масла|ЛЯМБДА)$/)
                    reading[i] = names[i]
        }
        # The answers with readings (object 42): group and item bytes, then the text.
        $2 == "out" && $4 == 42 {
            run = ""
            for (i = 1; i <= NF && $i != "data"; i++) {}
            for (i++; i <= NF && $i !~ /^\|/; i++) {
                b = hex[$i]
                if (b >= 32 && b < 127) run = run sprintf("%c", b)
                else { Keep(run); run = "" }
            }
            Keep(run)
        }
        function Keep(text) {
            gsub(/^ +| +$/, "", text)
            if (text != "") { sent[text] = 1; sent[substr(text, 1, 6)] = 1 }
        }
        END {
            line = 0
            while ((getline record < file) > 0) {
                if (++line == 1) continue
                sub(/\r$/, "", record)
                if (record == "") continue
                records++
                m = split(record, f, "\t")
                for (i in reading)
                    if (f[i] != "" && !(f[i] in sent)) { # empty: not arrived yet
                        bad++
                        if (bad <= 5) printf "line %d: %s \"%s\" was never sent\n", line, reading[i], f[i]
                    }
            }
            if (length(reading) < 9) { print "fewer than 9 reading columns in the header"; bad++ }
            printf "records %d bad %d\n", records, bad + 0
        }')
    records=$(sed -n 's/^records \([0-9]*\) .*/\1/p' <<<"$result")
    bad=$(sed -n 's/^records [0-9]* bad \([0-9]*\)/\1/p' <<<"$result")
    [ "${bad:-1}" -eq 0 ] || fail "readings stored that k7sim did not send: $(grep -v '^records' <<<"$result" | tr '\n' ';')"
    [ "$records" -ge $((duration / 2)) ] || fail "only $records records in $duration s"
fi

# The faults k7sim injected, summed over its runs.
injected=$(cat "$work"/sim.*.err | awk '
    /faults:/ { for (i = 1; i <= NF; i++) {
        if ($(i + 1) == "bytes" && $(i + 2) == "corrupted,") c += $i
        if ($(i + 1) == "dropped,") d += $i
        if ($(i + 1) == "garbage") g += $i } }
    END { printf "%d bytes corrupted, %d dropped, %d garbage bursts", c, d, g }')

echo "soak: $duration s, $polls requests ($(awk -v p="$polls" -v d="$duration" 'BEGIN { printf "%.1f", p / d }')/s), $answers answers, $records records"
echo "soak: faults: $injected, $silences silences of 3 s, $disappearances disappearances of 3 s"
echo "soak: resident memory $rss_first KiB in the first $window s, $rss_last KiB in the last $window s (at the end $rss_final KiB)"
if [ ${#failures[@]} -gt 0 ]; then
    printf 'soak: FAILED: %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "soak: passed"
