#!/usr/bin/env bash
# zanfray-server's figures, on SQLite and on PostgreSQL, with one and with two server processes:
#   board reads per second and their 99th percentile (wrk) while 1,000 players post campaigns at once;
#   the posts' own rate and latency; and, given real replays, verified campaigns per second on one core
#   and one posted total end to end (hyperfine).
# Usage: bench/server/run.sh BUILD_DIR [CAMPAIGN_DIR]   (BUILD_DIR built with -DZANFRAY_BUILD_BENCH=ON;
#        CAMPAIGN_DIR holds fight1.replay .. fight9.replay of one won campaign, with its fighter in "fighter")
set -euo pipefail
build=$(realpath "${1:?build directory}")
campaign=${2:-}
load=$build/bench/server_load
seconds=${SECONDS_PER_RUN:-10}
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -n "${pgbin:-}" ] && [ -d "$work/pg" ]; then $asuser "$pgbin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# A private PostgreSQL cluster on a Unix socket (as the postgres account when run as root).
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
asuser=""
[ "$(id -u)" -eq 0 ] && asuser="runuser -u postgres --"
pgurl=""
if [ -n "$pgbin" ]; then
    [ -n "$asuser" ] && chown postgres "$work"
    $asuser "$pgbin/initdb" -D "$work/pg" -A trust -U zanfray --no-sync >/dev/null
    $asuser "$pgbin/pg_ctl" -D "$work/pg" -o "-k $work -p 5999 -c listen_addresses= -c max_connections=300 -c synchronous_commit=off" -l "$work/pg.log" -w start >/dev/null
    pgurl="postgresql:///postgres?host=$work&port=5999&user=zanfray"
fi

fresh_db() {  # $1 sqlite|postgres, $2 name
    if [ "$1" = sqlite ]; then echo "$work/$2.db"; return; fi
    psql -q -h "$work" -p 5999 -U zanfray -d postgres -c "CREATE DATABASE $2" >/dev/null
    echo "postgresql:///$2?host=$work&port=5999&user=zanfray"
}

start_server() {  # $1 db, $2 port; the serving process of the load generator (stand-in replays)
    "$load" serve --db "$1" --port "$2" > "$work/server-$2.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do curl -sf "http://127.0.0.1:$2/v1/health" >/dev/null && return; sleep 0.1; done
    echo "server on $2 did not start" >&2; cat "$work/server-$2.log" >&2; exit 1
}

echo "| database | processes | board reads/s alone | p99 alone | board reads/s while 1,000 post | p99 | posts/s | post p99 |"
echo "|---|---|---|---|---|---|---|---|"
n=0
for db in sqlite postgres; do
    [ "$db" = postgres ] && [ -z "$pgurl" ] && { echo "| postgres | - | not installed | | | |"; continue; }
    for procs in 1 2; do
        n=$((n + 1))
        where=$(fresh_db "$db" "load$n")
        ports=""
        for i in $(seq "$procs"); do
            port=$((18800 + n * 10 + i))
            start_server "$where" "$port"
            ports="${ports:+$ports,}$port"
        done
        "$load" seed --ports "$ports" --players 1000 >/dev/null
        # The floor: the board read alone.
        alone=0; alonep99=""; readers=()
        for port in ${ports//,/ }; do
            wrk -t2 -c32 -d"${seconds}s" --latency "http://127.0.0.1:$port/v1/leaderboards/leaderboardMain?limit=100" > "$work/alone-$port.txt" &
            readers+=($!)
        done
        wait "${readers[@]}"
        for port in ${ports//,/ }; do
            alone=$(awk -v a="$alone" -v b="$(awk '/Requests\/sec/ {print $2}' "$work/alone-$port.txt")" 'BEGIN {print a + b}')
            alonep99="${alonep99:+$alonep99 / }$(awk '$1 == "99%" {print $2}' "$work/alone-$port.txt")"
        done
        "$load" load --ports "$ports" --posters 1000 --seconds $((seconds + 4)) > "$work/load.txt" &
        loader=$!
        sleep 2
        reads=0; p99s=""; readers=()
        for port in ${ports//,/ }; do
            wrk -t2 -c32 -d"${seconds}s" --latency "http://127.0.0.1:$port/v1/leaderboards/leaderboardMain?limit=100" > "$work/wrk-$port.txt" &
            readers+=($!)
        done
        wait "${readers[@]}"
        wait "$loader"
        for port in ${ports//,/ }; do
            r=$(awk '/Requests\/sec/ {print $2}' "$work/wrk-$port.txt")
            reads=$(awk -v a="$reads" -v b="$r" 'BEGIN {print a + b}')
            p99s="${p99s:+$p99s / }$(awk '$1 == "99%" {print $2}' "$work/wrk-$port.txt")"
        done
        read -r posts p99 < <(sed -E 's/.*: ([0-9]+)\/s, p50 [0-9.]+ ms, p99 ([0-9.]+) ms.*/\1 \2/' "$work/load.txt")
        echo "| $db | $procs | ${alone%.*} | $alonep99 | ${reads%.*} | $p99s | $posts | ${p99} ms |"
        for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
        wait "${pids[@]}" 2>/dev/null || true
        pids=()
    done
done

# Real replays: one core's verification rate, and one posted total end to end on the real server.
if [ -n "$campaign" ]; then
    files=$(for k in 1 2 3 4 5 6 7 8 9; do printf '%s ' "$campaign/fight$k.replay"; done)
    echo
    hyperfine --warmup 1 --runs 5 --export-json "$work/verify.json" "$build/zanfray-server verify $files" >/dev/null
    mean=$(python3 -c "import json;print(json.load(open('$work/verify.json'))['results'][0]['mean'])")
    python3 -c "m=$mean; print(f'verify, one process (one core): {m:.3f} s a campaign of nine fights, {1/m:.2f} campaigns/s per core')"
    python3 - "$campaign" "$build" "$work" "$pgurl" <<'PY'
import base64, json, os, subprocess, sys, time, urllib.request
campaign, build, work, pgurl = sys.argv[1:5]
fighter = int(open(os.path.join(campaign, "fighter")).read())
files = [open(os.path.join(campaign, f"fight{k}.replay"), "rb").read() for k in range(1, 10)]
score = int(open(os.path.join(campaign, "score")).read())
body = json.dumps({"leaderboard": "leaderboardSpecial" if fighter == 14 else "leaderboardMain", "score": score,
                   "fighter": fighter, "replays": [base64.b64encode(f).decode() for f in files]}).encode()
def call(port, method, path, data=None, token=None):
    req = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data, method=method)
    req.add_header("Content-Type", "application/json")
    if token: req.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(req, timeout=120) as r: return r.status, json.load(r)
for name, db in (("sqlite", os.path.join(work, "e2e.db")), ("postgres", pgurl)):
    if not db: continue
    if name == "postgres":
        subprocess.run(["psql", "-q", "-h", work, "-p", "5999", "-U", "zanfray", "-d", "postgres", "-c", "CREATE DATABASE e2e"], check=True)
        db = db.replace("/postgres?", "/e2e?")
    times = []
    for run in range(3):
        port = 18990 + run + (10 if name == "postgres" else 0)
        server = subprocess.Popen([os.path.join(build, "zanfray-server"), "--db", db, "--port", str(port)], stdout=subprocess.DEVNULL)
        try:
            for _ in range(100):
                try: call(port, "GET", "/v1/health"); break
                except Exception: time.sleep(0.1)
            token = call(port, "POST", "/v1/players", b"{}")[1]["token"]
            start = time.monotonic()
            status, answer = call(port, "POST", "/v1/campaigns", body, token)
            times.append(time.monotonic() - start)
            assert status == 201, answer
            subprocess.run([os.path.join(build, "zanfray-server"), "admin", "--db", db, "delete", answer["campaign"]], check=True, stdout=subprocess.DEVNULL)
        finally:
            server.terminate(); server.wait()
    print(f"one posted total end to end ({name}): {min(times):.3f} s best, {sum(times)/len(times):.3f} s mean of {len(times)}")
PY
fi
