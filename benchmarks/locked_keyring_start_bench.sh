#!/usr/bin/env bash
# The clock's first frame (the app's own clock-first-draw line) on a device
# that never logged in, beside one with a stored login whose keyring is
# locked, each run in turn under one desktop (run it inside
# scripts/with-desktop). A gnome-keyring of its own in a D-Bus session that
# starts no service on demand, so no unlock prompt can show.
#   locked_keyring_start_bench.sh NIGHTDIAL (BENCH_START_RUNS, 15 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
nightdial=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if [ -z "${NIGHTDIAL_LOCKED_BENCH_INNER:-}" ]; then
  bus=$(mktemp -d)
  trap 'rm -rf "$bus"' EXIT
  sed "s|@DIR@|$bus|" "$here/../tests/e2e/faults/session_bus.conf.in" >"$bus/session.conf"
  NIGHTDIAL_LOCKED_BENCH_INNER=1 dbus-run-session --config-file="$bus/session.conf" -- bash "$0" "$nightdial"
  exit
fi
work=$(mktemp -d)
keyring() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null | sed -n 's/^ *uint32 //p'
}
wait_keyring() { for _ in $(seq 200); do [ -n "$(keyring)" ] && return; sleep 0.05; done; echo "no keyring" >&2; exit 1; }
stop_keyring() { local p; p=$(keyring); [ -z "$p" ] || { kill -KILL "$p"; while kill -0 "$p" 2>/dev/null; do sleep 0.05; done; }; }
trap 'stop_keyring; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# Every address the app may contact at loopback.
export NIGHTDIAL_DEFAULT_SERVER=http://localhost:9 NIGHTDIAL_KNOWN_SERVERS=http://localhost:9
export NIGHTDIAL_CHANGELOG_URL=http://localhost:9/CHANGELOG.md NIGHTDIAL_CLIENT_ID_URL=http://localhost:9/client.jsonld
export NIGHTDIAL_README_URL=http://localhost:9/README.md NIGHTDIAL_PROVIDERS_URL=http://localhost:9/
export NIGHTDIAL_RESOLVERS=127.0.0.1:9,127.0.0.1:9 NIGHTDIAL_BROWSER=/bin/false
webid=http://localhost:9/alice/profile/card#me
# A stored login in the login collection, which is locked once the daemon
# starts again without its password.
head -c 12 /dev/urandom | base64 | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
wait_keyring
printf '{"web_id":"%s","oidc_client_id":"http://localhost:9/client.jsonld","redirect_uri":"http://localhost:4400/redirect.html"}' \
  "$webid" | secret-tool store --label="Nightdial: _gatekeep_data" xdg:schema com.fenwright.nightdial key _gatekeep_data
stop_keyring
gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
wait_keyring
printf '{"hearthkit_last_webid": "%s"}\n' "$webid" >"$work/stored-login-prefs.json"
runs=${BENCH_START_RUNS:-15}
probe=(/usr/bin/python3 "$here/first_frame_probe.py")
echo "| program | device | clock first drawn (median) | range | loaded before the clock |"
echo "|---|---|---|---|---|"
export BENCH_STAGE=clock-first-draw
# Rounds alternate between the two devices, so that both see the same machine.
rounds=${BENCH_ROUNDS:-3}
per=$(( (runs + rounds - 1) / rounds ))
for round in $(seq "$rounds"); do
  BENCH_PREFS= "${probe[@]}" "never logged in (round $round)" "$per" "$nightdial"
  BENCH_PREFS="$work/stored-login-prefs.json" "${probe[@]}" "stored login, keyring locked (round $round)" "$per" "$nightdial"
done
