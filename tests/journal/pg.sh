#!/usr/bin/env bash
# A private PostgreSQL server for the journal's tests and benchmarks, on a free TCP port of
# 127.0.0.1 with password (scram) authentication:
#
#   pg.sh start DIR [--durable]   initdb + start; DIR/server.env then names it (see below)
#   pg.sh stop DIR                stop the server and remove its data
#   pg.sh pause DIR               stop the server, keeping its data and port
#   pg.sh resume DIR              start it again on the same port
#
# DIR/server.env holds shell assignments (DIR/server.txt the same unquoted, for the tests): PG_HOST, PG_PORT, PG_USER and PG_PASSWORD (a role that
# may create databases, as a station's journal role would be), PG_ADMIN and PG_ADMIN_PASSWORD (the
# superuser), PG_DATA (the cluster's folder). The tests' server runs without fsync (it is thrown
# away); --durable keeps PostgreSQL's defaults, for the benchmarks.
#
# As root (CI) the server runs as the user postgres, which owns the data folder. When the server
# cannot be started, DIR/skip says why; with CI set the script then fails, so the tests that need
# it cannot pass silently.
set -euo pipefail

command=${1:?usage: pg.sh start|stop|pause|resume DIR [--durable]}
dir=${2:?usage: pg.sh start|stop|pause|resume DIR [--durable]}
durable=${3:-}

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

give_up() {
    echo "$1" >"$dir/skip"
    echo "pg.sh: $1" >&2
    if [ -n "${CI:-}" ]; then exit 1; fi
    exit 0
}

find_bin() {
    for candidate in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
        if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
            echo "$candidate"
            return
        fi
    done
    if command -v pg_ctl >/dev/null && command -v initdb >/dev/null; then
        dirname "$(command -v pg_ctl)"
    fi
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start_server() { # $1 = port
    local options="-p $1 -c listen_addresses=127.0.0.1 -c unix_socket_directories=$PG_DATA"
    [ "$durable" = "--durable" ] || options+=" -c fsync=off -c full_page_writes=off"
    as_owner "$bin/pg_ctl" -D "$PG_DATA" -l "$PG_DATA/server.log" -w -t 60 -o "$options" start >/dev/null
}

case "$command" in
start)
    mkdir -p "$dir"
    rm -f "$dir/skip" "$dir/server.env" "$dir/server.txt"
    bin=$(find_bin)
    [ -n "$bin" ] || give_up "PostgreSQL is not installed (scripts/setup.sh installs postgresql)"
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
        give_up "running as root, but there is no user postgres to run the server"
    fi
    PG_DATA=$(mktemp -d "${TMPDIR:-/tmp}/zorg-pg.XXXXXX")
    chmod 755 "$PG_DATA"
    [ "$(id -u)" -ne 0 ] || chown postgres "$PG_DATA"
    PG_ADMIN=zorg_admin
    PG_ADMIN_PASSWORD="admin-$RANDOM$RANDOM"
    PG_USER=station
    PG_PASSWORD="pass-$RANDOM$RANDOM-'\"x"
    printf '%s\n' "$PG_ADMIN_PASSWORD" >"$PG_DATA/pw"
    [ "$(id -u)" -ne 0 ] || chown postgres "$PG_DATA/pw"
    if ! as_owner "$bin/initdb" -D "$PG_DATA/data" -U "$PG_ADMIN" --pwfile="$PG_DATA/pw" \
        --auth-host=scram-sha-256 --auth-local=scram-sha-256 -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1; then
        give_up "initdb failed: $(tail -3 "$dir/initdb.log" | tr '\n' ' ')"
    fi
    rm -f "$PG_DATA/pw"
    PG_DATA="$PG_DATA/data"
    started=""
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        port_in_use "$port" && continue
        if start_server "$port"; then
            started=$port
            break
        fi
    done
    [ -n "$started" ] || give_up "the server did not start: $(tail -3 "$PG_DATA/server.log" 2>/dev/null | tr '\n' ' ')"
    # The station's role: it logs in with its password and owns the databases the tests make.
    escaped=${PG_PASSWORD//\'/\'\'}
    PGPASSWORD="$PG_ADMIN_PASSWORD" "$bin/psql" -h 127.0.0.1 -p "$started" -U "$PG_ADMIN" \
        -d postgres -v ON_ERROR_STOP=1 -q \
        -c "CREATE ROLE $PG_USER LOGIN CREATEDB PASSWORD '$escaped'" >/dev/null
    {
        printf 'PG_HOST=127.0.0.1\nPG_PORT=%s\n' "$started"
        printf 'PG_USER=%q\nPG_PASSWORD=%q\n' "$PG_USER" "$PG_PASSWORD"
        printf 'PG_ADMIN=%q\nPG_ADMIN_PASSWORD=%q\n' "$PG_ADMIN" "$PG_ADMIN_PASSWORD"
        printf 'PG_DATA=%q\nPG_BIN=%q\n' "$PG_DATA" "$bin"
    } >"$dir/server.env"
    # The same, unquoted, one KEY=value a line, for the tests to read.
    {
        printf 'PG_HOST=127.0.0.1\nPG_PORT=%s\nPG_USER=%s\nPG_PASSWORD=%s\n' "$started" "$PG_USER" "$PG_PASSWORD"
        printf 'PG_ADMIN=%s\nPG_ADMIN_PASSWORD=%s\n' "$PG_ADMIN" "$PG_ADMIN_PASSWORD"
    } >"$dir/server.txt"
    echo "PostgreSQL on 127.0.0.1:$started ($PG_DATA)"
    ;;
stop | pause)
    [ -f "$dir/server.env" ] || exit 0
    # shellcheck disable=SC1091
    . "$dir/server.env"
    as_owner "$PG_BIN/pg_ctl" -D "$PG_DATA" -m fast -w stop >/dev/null 2>&1 || true
    if [ "$command" = stop ]; then
        rm -rf "$(dirname "$PG_DATA")"
        rm -f "$dir/server.env" "$dir/server.txt"
    fi
    ;;
resume)
    # shellcheck disable=SC1091
    . "$dir/server.env"
    bin=$PG_BIN
    start_server "$PG_PORT"
    ;;
*)
    echo "usage: pg.sh start|stop|pause|resume DIR [--durable]" >&2
    exit 2
    ;;
esac
