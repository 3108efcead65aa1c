#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests of the second engine.
#   pgserver.sh start DIR   makes a new cluster in DIR, starts it listening only on a unix
#                           socket in DIR (no TCP) and prints the connection string:
#                           host=DIR port=5432 dbname=postgres user=tevtest
#   pgserver.sh stop DIR    stops it and removes DIR.
#   pgserver.sh down DIR    stops it (every connection ends) and keeps the cluster: a fast
#                           shutdown, since a crash would lose what was committed last
#                           (no syncs, see below);
#   pgserver.sh up DIR      starts it again: a server that went away and came back.
# The server refuses to run as root: run as root, the cluster belongs to the system user
# tevtest (made when missing). Its superuser tevtest connects without a password over the
# socket; the role tevpassword needs the password "tevpassword" (for the tests of a refused one).
set -euo pipefail

what="${1:-}"
dir="${2:-}"
if [ -z "$what" ] || [ -z "$dir" ]; then
    echo "usage: $0 start|stop|down|up DIR" >&2
    exit 2
fi

bin="${PG_BIN:-}"
if [ -z "$bin" ]; then
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
if [ ! -x "$bin/pg_ctl" ]; then
    echo "no PostgreSQL server found (install the package postgresql)" >&2
    exit 1
fi

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u tevtest -- "$@"
    else
        "$@"
    fi
}

serve() {
    # Nothing of a throwaway cluster needs to survive a crash: no syncs.
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -s \
        -o "-c listen_addresses='' -k '$dir' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=50" \
        start
}

case "$what" in
start)
    if [ "$(id -u)" -eq 0 ] && ! id tevtest >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin tevtest
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    [ "$(id -u)" -eq 0 ] && chown tevtest "$dir"
    chmod 700 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U tevtest --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    # The password role first: every other role of the socket is trusted.
    { echo "local all tevpassword scram-sha-256"; cat "$dir/data/pg_hba.conf"; } >"$dir/hba.new"
    [ "$(id -u)" -eq 0 ] && chown tevtest "$dir/hba.new"
    mv "$dir/hba.new" "$dir/data/pg_hba.conf"
    serve
    as_owner "$bin/psql" -q -h "$dir" -U tevtest -d postgres \
        -c "CREATE ROLE tevpassword LOGIN PASSWORD 'tevpassword'" >/dev/null
    echo "host=$dir port=5432 dbname=postgres user=tevtest"
    ;;
stop)
    if [ -d "$dir/data" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -s stop || true
    fi
    rm -rf "$dir"
    ;;
down)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -s stop
    ;;
up)
    dir=$(cd "$dir" && pwd)
    serve
    ;;
*)
    echo "usage: $0 start|stop|down|up DIR" >&2
    exit 2
    ;;
esac
