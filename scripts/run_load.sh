#!/usr/bin/env bash
# ./check load: a real velkor-server on one core, then another on six, driven over loopback by velkor-load,
# velkor-room-load and wrk from other cores, each figure beside its budget. With VELKOR_TEST_DATABASE set (./check sets
# it inside a throwaway cluster) each server runs on a fresh PostgreSQL database there; otherwise on SQLite.
set -euo pipefail
build=${1:?usage: run_load.sh BUILD_FOLDER}
clients=${VELKOR_LOAD_CLIENTS:-1000}
seconds=${VELKOR_LOAD_SECONDS:-10}

work=$(mktemp -d)
server=
cleanup() {
  if [[ -n $server ]]; then kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# One descriptor a client: 20,000 chat clients and their server need more than the usual hard limit, which root may raise.
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"
# A fresh database of that name for a server, as its switches, on PostgreSQL; none on SQLite.
storage=SQLite
[[ -z ${VELKOR_TEST_DATABASE:-} ]] || storage=PostgreSQL
fresh_database() {
  [[ $storage == PostgreSQL ]] || return 0
  psql -q "$VELKOR_TEST_DATABASE" -c "CREATE DATABASE $1" >/dev/null
  echo --database "${VELKOR_TEST_DATABASE%/*}/$1"
}
read -ra database <<<"$(fresh_database "velkor_load_$$")"

# The cores, the idlest of the last half second first: on a shared machine the server and its clients take those.
idlest_cores() {
  python3 - <<'END'
import time
def sample():
    with open("/proc/stat") as stat:
        return {f[0]: (int(f[4]) + int(f[5]), sum(map(int, f[1:]))) for f in (l.split() for l in stat)
                if f[0].startswith("cpu") and f[0] != "cpu"}
first = sample(); time.sleep(0.5); second = sample()
idle = {c: (second[c][0] - first[c][0]) / max(1, second[c][1] - first[c][1]) for c in second}
print(" ".join(c[3:] for c in sorted(idle, key=idle.get, reverse=True)))
END
}

# Takes SERVER_CORES cores for the server and up to CLIENT_CORES others for its clients, as taskset prefixes.
take_cores() {
  local idlest
  read -ra idlest <<<"$(idlest_cores)"
  server_cores=()
  client_cores=()
  if ((${#idlest[@]} >= $1 + 2)); then
    server_cores=(taskset -c "$(IFS=,; echo "${idlest[*]:0:$1}")")
    client_cores=(taskset -c "$(IFS=,; echo "${idlest[*]:$1:$2}")")
  else
    echo "fewer than $(($1 + 2)) cores: the server shares them with its clients" >&2
  fi
}

# Starts a server on the cores taken, with a data folder and the switches given; sets $server and $port.
start_server() {
  "${server_cores[@]}" "$build/velkor-server" --data "$1" --listen 127.0.0.1:0 "${@:2}" >"$1.out" 2>&1 &
  server=$!
  for _ in $(seq 300); do
    port=$(head -n 1 "$1.out" 2>/dev/null || true)
    [[ $port =~ ^[0-9]+$ ]] && return 0
    kill -0 "$server" 2>/dev/null || { cat "$1.out" >&2; exit 1; }
    sleep 0.05
  done
  echo "the server did not start" >&2
  exit 1
}

stop_server() {
  kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  server=
}

# The server on one core, the clients on four others, so that the server's figures are one core's.
take_cores 1 4
start_server "$work/data" "${database[@]}"
load_before=$(cut -d ' ' -f 1 /proc/loadavg)

# First as fast as the clients can go, for what one core does; then at the budget's rate, for the latency there.
load() { "${client_cores[@]}" "$build/velkor-load" --port "$port" --clients "$clients" --seconds "$seconds" --threads 4 "$@"; }
load >"$work/fast.out"
load --rate 20000 >"$work/paced.out"
load --logins 1 >"$work/logins.out"
# Purchases are writes: each charges, grants and commits, grouped by the writer.
load --purchases 1 >"$work/purchases.out"
load --purchases 1 --rate 500 >"$work/purchases-paced.out"
# The chat: every client polls the global chat's newest ten messages twice a second, as an open chat window does.
load --rate $((clients * 2)) --function GetMessagesFromChat --parameter '{"ChatID": "QRVGlobalChat", "Count": 10}' \
  >"$work/chat.out"
figure() { awk -v name="$2" '$1 == name { print $2 }' "$work/$1.out"; }

# wrk drives the same call with one session, on as many connections.
token=$(curl -sf -X POST "http://127.0.0.1:$port/Client/LoginWithDevice" -d '{"DeviceId": "velkor-load-wrk"}' |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["data"]["SessionToken"])')
cat >"$work/call.lua" <<END
wrk.method = "POST"
wrk.body = '{"FunctionName": "CheckHealth", "FunctionParameter": {}}'
wrk.headers["Content-Type"] = "application/json"
wrk.headers["X-Velkor-Session"] = "$token"
END
"${client_cores[@]}" wrk -t 4 -c "$clients" -d "${seconds}s" --latency -s "$work/call.lua" \
  "http://127.0.0.1:$port/Client/ExecuteFunction" >"$work/wrk.out"
wrkRate=$(awk '/^Requests\/sec:/ { printf "%.0f", $2 }' "$work/wrk.out")
wrkP99=$(awk '$1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms/, "", v) } else if (v ~ /s$/) { sub(/s/, "", v); v *= 1000 }; printf "%.2f", v }' "$work/wrk.out")
wrkErrors=$(awk '/Non-2xx|Socket errors/ { print }' "$work/wrk.out")

# The weekly kill board with 1,000,000 rows: last week's, then this week's too, written straight into the database
# as the server's own tables hold them. The clients' first kills of the week are the first writes after a reset, with
# last week's rows still there; then they read this week's top page, and their own places with the rows around them.
board_rows=${VELKOR_LOAD_BOARD_ROWS:-1000000}
now_ms=$(python3 -c 'import time; print(int(time.time() * 1000))')
week=$(((now_ms - 4 * 86400000) / (7 * 86400000)))
# The rows reached their values over the week: all of last week, this week until now.
seed_board() {
  local period=$1 values counts hours start step
  start=$((period * 604800000 + 345600000))
  step=$(((now_ms - start < 604800000 ? now_ms - start : 604800000) / board_rows + 1))
  values="INSERT INTO statistic_values (statistic, period, profile_id, value, updated_ms)"
  counts="INSERT INTO statistic_counts (statistic, period, value, entries) SELECT statistic, period, value, COUNT(*)
    FROM statistic_values WHERE statistic = 'WeeklyKillCount' AND period = $period AND profile_id LIKE 'seeded-%'
    GROUP BY statistic, period, value
    ON CONFLICT (statistic, period, value) DO UPDATE SET entries = statistic_counts.entries + excluded.entries"
  hours="INSERT INTO statistic_hour_counts (statistic, period, value, hour, entries) SELECT statistic, period, value,
    updated_ms / 3600000, COUNT(*) FROM statistic_values WHERE statistic = 'WeeklyKillCount' AND period = $period AND
    profile_id LIKE 'seeded-%' GROUP BY statistic, period, value, updated_ms / 3600000 ON CONFLICT
    (statistic, period, value, hour) DO UPDATE SET entries = statistic_hour_counts.entries + excluded.entries"
  # Few players kill much: a value is 1 + 1000 r^2 for r uniform in [0, 1), so the low values hold long ties.
  if [[ $storage == PostgreSQL ]]; then
    psql -q "${database[1]}" -c "INSERT INTO statistic_boards VALUES ('WeeklyKillCount', $((week - 1)))
      ON CONFLICT DO NOTHING" -c "$values SELECT 'WeeklyKillCount', $period, 'seeded-' || i,
      1 + floor(1000 * r * r), $start + i::bigint * $step FROM (SELECT i, random() AS r
      FROM generate_series(0, $((board_rows - 1))) i) n" -c "$counts" -c "$hours" -c "ANALYZE" >/dev/null
  else
    sqlite3 "$work/data/velkor.db" ".timeout 10000" "INSERT INTO statistic_boards VALUES ('WeeklyKillCount',
      $((week - 1))) ON CONFLICT DO NOTHING" "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n
      WHERE i < $((board_rows - 1))) $values SELECT 'WeeklyKillCount', $period, 'seeded-' || i,
      1 + CAST(1000 * (abs(random()) % 1000000 / 1e6) * (abs(random()) % 1000000 / 1e6) AS INTEGER),
      $start + i * $step FROM n" "$counts" "$hours" "ANALYZE" "PRAGMA wal_checkpoint(TRUNCATE)"
  fi
}
# Few clients at a steady pace, so that the figures are the board's own latency, not a queue's.
board() { load --clients 10 --rate 500 --board "$1" >"$work/board-$2.out"; }
seed_board $((week - 1))
board top reset
seed_board "$week"
board top top
board around around

# The community hub with 100,000 items, stored straight into the database. Players page through its missions in the
# five sorts, and search it by words, as its screen asks: few clients at a steady pace, for the latency of each list.
hub_items=${VELKOR_LOAD_HUB_ITEMS:-100000}
if [[ $storage == PostgreSQL ]]; then
  "$build/velkor-load" --seed-hub "$hub_items" --database "${database[1]}" >/dev/null
  psql -q "${database[1]}" -c "VACUUM ANALYZE" >/dev/null  # as the autovacuum soon would
else
  "$build/velkor-load" --seed-hub "$hub_items" --sqlite "$work/data/velkor.db" >/dev/null
  sqlite3 "$work/data/velkor.db" ".timeout 10000" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
fi
hub() { load --clients 10 --rate 200 --hub "$1" >"$work/hub-$1.out"; }
# First a pass that is not measured, as a server that has run a while has had: each connection has prepared its
# statements for the lists' shapes, and the items' pages are in memory.
load --clients 10 --rate 200 --seconds 10 --hub search >/dev/null
hub browse
hub search

# Six cores: a server of its own on a fresh store, its clients on up to eight other cores.
stop_server
take_cores 6 8
read -ra database6 <<<"$(fresh_database "velkor_load_$$_6")"
# Room for the 20,000 chat clients' connections, and for those of the run before while they close; a room host a core.
mkdir -p "$work/data6"
echo '{"MaxConnections": 30000, "RoomHosts": 6}' >"$work/data6/server.json"
start_server "$work/data6" "${database6[@]}"
load_six=$(cut -d ' ' -f 1 /proc/loadavg)
wide() { "${client_cores[@]}" "$build/velkor-load" --port "$port" --seconds "$seconds" --threads 8 "$@"; }
wide --clients 1000 --logins 1 >"$work/logins6.out" || true
# Durable writes: each stores a value of the player's data and is answered once its commit is on the disk.
write=(--function SetProfilesData --parameter '{"Key": "loadout", "Value": "T-72B3 with reactive armour, 22 rounds"}')
read=(--function GetProfilesData --parameter '{"Keys": ["loadout"]}')
wide --clients 2000 "${write[@]}" >"$work/writes6.out" || true
wide --clients 2000 --rate 8000 "${write[@]}" >"$work/writes6-paced.out" || true
wide --clients 2000 "${read[@]}" >"$work/reads6.out" || true
wide --clients 2000 --rate 40000 "${read[@]}" >"$work/reads6-paced.out" || true
# The chat's clients poll as the one core's did, from two programs of half as many each, as one program's descriptors
# would not hold them all. Each is one of the server's descriptors too, which the machine's hard limit bounds.
chat_clients=${VELKOR_LOAD_CHAT_CLIENTS:-20000}
most_clients=$(($(ulimit -Hn) - 500))
((chat_clients <= most_clients)) || chat_clients=$most_clients
chat() {
  wide --clients $((chat_clients / 2)) --rate "$chat_clients" --function GetMessagesFromChat \
    --parameter '{"ChatID": "QRVGlobalChat", "Count": 10}' >"$work/$1.out" || true
}
chat chat6a &
chat chat6b
wait $!
# The rooms: members in rooms of eight, each writing its vehicle's state 20 times a second, relayed to the other seven.
members=${VELKOR_LOAD_ROOM_MEMBERS:-18000}
"${client_cores[@]}" "$build/velkor-room-load" --port "$port" --members "$members" --room-size 8 --rate 20 \
  --seconds "$seconds" --threads 8 --transfer-kb 1024 >"$work/rooms.out" || true
# A 1 MB reliable transfer between two members on a bad line: each datagram is held 50 ms on its way to the server
# and 50 ms on its way back, a round trip of 100 ms, and one in a hundred is dropped each way.
"${client_cores[@]}" "$build/velkor-room-load" --port "$port" --members 2 --seconds 1 --threads 1 \
  --transfer-kb 1024 --link-delay-ms 50 --link-loss 100 >"$work/transfer.out" || true
load_after=$(cut -d ' ' -f 1 /proc/loadavg)

row() { printf '%-52s %12s %12s  %s\n' "$1" "$2" "$3" "$4"; }
verdict() { awk -v got="$1" -v budget="$2" -v kind="$3" 'BEGIN {
  if (got == "") { print "missing"; exit }
  if (got + 0 < 0) { print "FAILED"; exit }
  ok = kind == "most" ? got + 0 <= budget + 0 : got + 0 >= budget + 0
  print ok ? "within" : "OVER BUDGET" }'; }
echo
echo "velkor-server on one core, $storage, $clients clients for ${seconds}s; the machine's load $load_before of $(nproc) cores"
row "" measured budget ""
logins=$(figure logins calls_per_second)
row "device logins a second" "$logins" 10000 "$(verdict "$logins" 10000 least)"
row "device logins p99 ms, each client at once" "$(figure logins call_p99_ms)" - "(queueing: clients/rate)"
rate=$(figure fast calls_per_second)
row "CheckHealth calls a second a core (velkor-load)" "$rate" 20000 "$(verdict "$rate" 20000 least)"
row "CheckHealth calls a second a core (wrk)" "$wrkRate" 20000 "$(verdict "$wrkRate" 20000 least)"
paced=$(figure paced calls_per_second)
p99=$(figure paced call_p99_ms)
row "CheckHealth p99 ms at $paced calls a second" "$p99" 10 "$(verdict "$p99" 10 most)"
row "CheckHealth p99 ms, each client calling at once" "$(figure fast call_p99_ms)" - "(queueing: clients/rate)"
row "CheckHealth p99 ms under wrk, each connection at once" "$wrkP99" - ""
bought=$(figure purchases calls_per_second)
row "store purchases a second a core" "$bought" 2000 "$(verdict "$bought" 2000 least)"
boughtPaced=$(figure purchases-paced calls_per_second)
boughtP99=$(figure purchases-paced call_p99_ms)
row "store purchase p99 ms at $boughtPaced a second" "$boughtP99" 50 "$(verdict "$boughtP99" 50 most)"
row "store purchase p99 ms, each client buying at once" "$(figure purchases call_p99_ms)" - "(queueing: clients/rate)"
polled=$(figure chat calls_per_second)
chatP99=$(figure chat call_p99_ms)
row "chat poll p99 ms at $polled polls a second" "$chatP99" 50 "$(verdict "$chatP99" 50 most)"
failed=$(($(figure fast failures) + $(figure paced failures) + $(figure logins failures) + $(figure chat failures)))
failed=$((failed + $(figure purchases failures) + $(figure purchases-paced failures)))
row "failed calls (velkor-load)" "$failed" 0 ""
[[ -z $wrkErrors ]] || echo "wrk: $wrkErrors"
resetP99=$(figure board-reset update_p99_ms)
row "first kills after a weekly reset p99 ms, 1M rows kept" "$resetP99" 1000 "$(verdict "$resetP99" 1000 most)"
topP99=$(figure board-top call_p99_ms)
row "board top page p99 ms, 1M rows, at $(figure board-top calls_per_second)/s" "$topP99" 5 "$(verdict "$topP99" 5 most)"
row "board top page p50 ms" "$(figure board-top call_p50_ms)" - ""
aroundP99=$(figure board-around call_p99_ms)
row "board own place and rows around p99 ms, 1M rows" "$aroundP99" 5 "$(verdict "$aroundP99" 5 most)"
row "board own place and rows around p50 ms" "$(figure board-around call_p50_ms)" - ""
browseP99=$(figure hub-browse call_p99_ms)
row "hub browse p99 ms, $hub_items items, at $(figure hub-browse calls_per_second)/s" "$browseP99" 20 "$(verdict "$browseP99" 20 most)"
searchP99=$(figure hub-search call_p99_ms)
row "hub search p99 ms, $hub_items items, at $(figure hub-search calls_per_second)/s" "$searchP99" 20 "$(verdict "$searchP99" 20 most)"
row "hub failed calls" "$(($(figure hub-browse failures) + $(figure hub-search failures)))" 0 ""
row "board failed calls" "$(($(figure board-reset failures) + $(figure board-top failures) + $(figure board-around failures)))" 0 ""

echo
echo "velkor-server on six cores, $storage, for ${seconds}s a figure; the machine's load $load_six to $load_after of $(nproc) cores"
row "" measured budget ""
logins6=$(figure logins6 calls_per_second)
row "device logins a second" "$logins6" 10000 "$(verdict "$logins6" 10000 least)"
writes6=$(figure writes6 calls_per_second)
row "durable writes a second" "$writes6" 8000 "$(verdict "$writes6" 8000 least)"
writesP99=$(figure writes6-paced call_p99_ms)
row "durable write p99 ms at $(figure writes6-paced calls_per_second) a second" "$writesP99" 20 "$(verdict "$writesP99" 20 most)"
reads6=$(figure reads6 calls_per_second)
row "reads a second" "$reads6" 40000 "$(verdict "$reads6" 40000 least)"
readsP99=$(figure reads6-paced call_p99_ms)
row "read p99 ms at $(figure reads6-paced calls_per_second) a second" "$readsP99" 20 "$(verdict "$readsP99" 20 most)"
# The two halves' polls are counted together, and the worse of their p99s stands for both.
chatP99=$(printf '%s\n' "$(figure chat6a call_p99_ms)" "$(figure chat6b call_p99_ms)" | sort -g | tail -n 1)
polls=$(($(figure chat6a calls_per_second || true) + $(figure chat6b calls_per_second || true) + 0))
chatters=$(($(figure chat6a logged_in || true) + $(figure chat6b logged_in || true) + 0))
row "chat poll p99 ms, $chatters clients at $polls/s" "$chatP99" 50 "$(verdict "$chatP99" 50 most)"
failed=0
for run in logins6 writes6 writes6-paced reads6 reads6-paced chat6a chat6b; do
  count=$(figure $run failures || true)
  failed=$((failed + ${count:-1}))  # a run that printed nothing failed
done
row "failed calls" "$failed" 0 ""
relayP99=$(figure rooms relay_p99_ms)
lost=$(figure rooms relays_lost)
row "room members ready, of $members in rooms of 8" "$(figure rooms ready)" "$members" "$(verdict "$(figure rooms ready)" "$members" least)"
relayed=$(figure rooms relays_received || true)
row "states relayed a second, 20 a member" "$((${relayed:-0} / seconds))" - ""
row "relay p99 ms" "$relayP99" 10 "$(verdict "$relayP99" 10 most)"
row "relay p50 ms" "$(figure rooms relay_p50_ms)" - ""
row "relayed states lost" "$lost" 0 "$(verdict "$lost" 0 most)"
transfer=$(figure transfer transfer_ms)
row "1 MB transfer ms, round trip 100 ms, 1 % lost" "$transfer" 2000 "$(verdict "$transfer" 2000 most)"
