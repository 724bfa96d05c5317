#!/usr/bin/env bash
# test-needs: desktop
# A device with a stored login whose keyring cannot give it, under the real
# program: Xvfb and openbox, a gnome-keyring in a D-Bus session of this
# test's own that starts no service on demand.
#   1. The login collection locked: the clock opens as on a device that
#      never logged in, the status bar says that the secure storage cannot be
#      read and offers "Retry". A retry with the keyring still locked keeps
#      the notice; with the keyring unlocked it goes.
#   2. The keyring daemon stopped (it keeps its bus name and never answers):
#      the clock opens all the same, with the notice.
#   keyring_locked_start.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_LOCKED_START_INNER:-}" ]; then
  bus_dir=$(mktemp -d)
  sed "s|@DIR@|$bus_dir|" "$here/faults/session_bus.conf.in" >"$bus_dir/session.conf"
  status=0
  env NIGHTDIAL_LOCKED_START_INNER=1 dbus-run-session --config-file="$bus_dir/session.conf" -- \
    bash "$0" "$build" || status=$?
  rm -rf "$bus_dir"
  exit $status
fi
source "$here/common/real_program.sh"

e2e_work_folder
daemon=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "$daemon" ]; then kill -CONT "$daemon" 2>/dev/null || true; kill -KILL "$daemon" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
e2e_keyring_password
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then printf '%s\n' "$keyring_password" >>"$NIGHTDIAL_E2E_SECRETS_FILE"; fi

# Every address at loopback; no Solid server is needed: the stored login is
# never read.
serve_client_id_document "$python" "$work"
export_loopback_addresses "http://localhost:9"
export NIGHTDIAL_RESOLVERS="127.0.0.1:9,127.0.0.1:9"
export NIGHTDIAL_BROWSER=/bin/false
export NIGHTDIAL_KEYRING_TIMEOUT=3
export NIGHTDIAL_DATA_DIR="$work/data" NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE="$work/app.log"
mkdir -p "$NIGHTDIAL_DATA_DIR"
webid="http://localhost:9/alice/profile/card#me"
# A login succeeded on this device once.
printf '{"hearthkit_last_webid": "%s"}\n' "$webid" >"$NIGHTDIAL_DATA_DIR/prefs.json"

start_accessibility_bus

show_logs() {
  echo "--- app log" >&2; cat "$NIGHTDIAL_LOG_FILE" >&2 2>/dev/null || true
  echo "--- app output" >&2; cat "$work/app.out" >&2 2>/dev/null || true
}
trap 'status=$?; [ $status -ne 0 ] && show_logs; cleanup; exit $status' EXIT

keyring_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
    sed -n 's/^ *uint32 //p'
}
keyring_up() {
  wait_for 20 sh -c "[ -n \"\$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null)\" ]" ||
    fail "the keyring daemon did not start"
  daemon=$(keyring_pid)
}
keyring_start_unlocked() {
  printf '%s' "$keyring_password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  keyring_up
}
# Without a prompter on this bus the collection stays locked.
keyring_start_locked() {
  gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
  keyring_up
}
keyring_stop() {
  [ -n "$daemon" ] || return 0
  kill -CONT "$daemon" 2>/dev/null || true
  kill -KILL "$daemon" 2>/dev/null || true
  wait_for 20 sh -c "! kill -0 $daemon 2>/dev/null" || fail "the keyring daemon did not die"
  daemon=
}

quit_app() {
  local win
  win=$(windows_of "$pid" | head -n1)
  [ -z "$win" ] || xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+q
  wait_for 20 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not quit"
  wait "$pid" 2>/dev/null || true
}
notice="Cannot access secure storage. If your system keyring is locked, please unlock it and try again."

# The stored login, in the keyring's login collection.
keyring_start_unlocked
printf '{"web_id":"%s","oidc_client_id":"%s","redirect_uri":"http://localhost:%s/redirect.html"}' \
  "$webid" "$NIGHTDIAL_CLIENT_ID_URL" "$listener_port" |
  secret-tool store --label="Nightdial: _gatekeep_data" xdg:schema com.fenwright.nightdial key _gatekeep_data
keyring_stop

# 1. Locked.
keyring_start_locked
launch_app
drive showing "Clock" showing "Not Logged In" showing "$notice" showing "Retry" gone "Loading"
grep -q "The secure store cannot be read" "$NIGHTDIAL_LOG_FILE" || fail "the reason is not logged"
# Retried with the keyring still locked: the notice stays.
drive click "Retry"
wait_for 30 grep -q "The secure store is still unavailable" "$NIGHTDIAL_LOG_FILE" ||
  fail "the retry against the locked keyring did not end"
drive showing "$notice" showing "Retry" showing "Clock"
# Unlocked, a retry reads the stored login (which holds no tokens): no
# notice, not logged in.
keyring_stop
keyring_start_unlocked
drive click "Retry" lacking "Cannot access secure storage" showing "Not Logged In" showing "Clock"
quit_app

# 2. The daemon stopped.
kill -STOP "$daemon"
launch_app
drive showing "Clock" showing "Not Logged In" showing "$notice" gone "Loading"
kill -CONT "$daemon"
quit_app
echo ok
