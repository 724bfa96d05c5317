#!/usr/bin/env bash
# A start with a stored login shows the clock first, under the real program:
# Xvfb and openbox, a real gnome-keyring in a D-Bus session of its own, and
# the Community Solid Server (on disk) behind a front on loopback
# (faults/hostile_pod_proxy.py), which the test stops and resumes, so that
# every request to the server waits as long as the test says.
#   1. A real login of a new Pod: the set-up wizard makes the app's folders.
#   2. Quit, stop the front, start again: the clock is drawn and Home shows
#      while the restore and the Pod's check cannot have finished; with the
#      front resumed the check passes behind the clock: "Logged In".
#   3. Quit, take a folder of the app out of the Pod, start again: the clock
#      at once, then the check finds the Pod incomplete: the message, "Not
#      Logged In", the stored login and the Pod's mark gone; a login then
#      brings the set-up wizard.
#   clock_first.sh <build dir>
# test-needs: desktop
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_CLOCK_FIRST_INNER:-}" ]; then
  exec env NIGHTDIAL_CLOCK_FIRST_INNER=1 dbus-run-session -- bash "$0" "$build"
fi
source "$here/../support/x11.sh"
source "$here/common/client_id_document.sh"
[ -n "${DISPLAY:-}" ] || fail "no X display: run under scripts/with-desktop"
python=/usr/bin/python3
driver=("$python" "$here/real_login/press_by_name.py")

work=$(mktemp -d)
pids=()
front=
cleanup() {
  [ -z "$front" ] || kill -CONT "$front" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  solid_server_stop
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
keyring_password=$(node -e "console.log(require('node:crypto').randomBytes(12).toString('base64url'))")
eval "$(printf '%s' "$keyring_password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"

# The server gives itself the front's address: the login, the issuer and
# the Pod are all reached through it.
front_port=$(free_port)
solid_port=$(free_port)
solid_base_url="http://localhost:$front_port/"
front_log="$work/front.log"
: >"$front_log"
"$python" "$here/faults/hostile_pod_proxy.py" "$front_port" "$solid_port" /alice/ "$work/fault" "$front_log" &
front=$!
pids+=($front)
source "$here/faults/server_on_disk.sh" "$work/solid"
solid=$NIGHTDIAL_E2E_SOLID_URL
[ "$solid" = "$solid_base_url" ] || fail "the server is not behind the front"
webid_server=$("$python" -c 'import sys, urllib.parse as u; p = u.urlsplit(sys.argv[1]); print(p.hostname + "/" + p.path.split("/")[1])' \
  "$NIGHTDIAL_E2E_ALICE_WEBID")
security_key="Nightdial e2e key $(node -e "console.log(require('node:crypto').randomBytes(9).toString('base64url'))")"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$keyring_password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" "$security_key" \
    >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi

serve_client_id_document "$python" "$work"

# Every address of the app at loopback; requests, and the restore that
# makes some, may wait for the stopped front longer than the test stops it.
export_loopback_addresses "$solid"
export NIGHTDIAL_RESOLVERS="127.0.0.1:$docs_port,127.0.0.1:$docs_port"
export NIGHTDIAL_LOGIN_TIMEOUT=60 NIGHTDIAL_HTTP_TIMEOUT=120 NIGHTDIAL_KEYRING_TIMEOUT=120
export NIGHTDIAL_BROWSER="$build/tests/nightdial-test-browser"
export NIGHTDIAL_TEST_BROWSER_LOG="$work/browser.log" NIGHTDIAL_TEST_BROWSER_COOKIES="$work/browser-cookies.json"
export NIGHTDIAL_TEST_BROWSER_EMAIL=$NIGHTDIAL_E2E_ALICE_EMAIL NIGHTDIAL_TEST_BROWSER_PASSWORD=$NIGHTDIAL_E2E_ALICE_PASSWORD
export NIGHTDIAL_TEST_BROWSER_WEBID=$NIGHTDIAL_E2E_ALICE_WEBID
export NIGHTDIAL_DATA_DIR="$work/data" NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=${NIGHTDIAL_LOG_FILE:-$work/app.log}
export NIGHTDIAL_DEBUG_TIMING=1
mkdir -p "$NIGHTDIAL_DATA_DIR"
: >"$NIGHTDIAL_TEST_BROWSER_LOG"

unset NO_AT_BRIDGE
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
wait_for 30 sh -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q 'boolean true'" || fail "no accessibility bus"

show_logs() {
  echo "--- app log" >&2; tail -n 80 "$NIGHTDIAL_LOG_FILE" >&2 2>/dev/null || true
  echo "--- app output" >&2; grep -v '^nightdial-tick ' "$work/app.out" >&2 2>/dev/null || true
  echo "--- front" >&2; tail -n 40 "$front_log" >&2
  echo "--- Solid server log" >&2; tail -n 30 "$work/solid/solid-server.log" >&2
}
trap 'status=$?; [ $status -ne 0 ] && show_logs; cleanup; exit $status' EXIT

pid=
start_app() {
  : >"$work/app.out"
  "$build/nightdial" >>"$work/app.out" 2>&1 &
  pid=$!
  pids+=($pid)
  wait_window "$pid" || fail "no window"
  local win
  win=$(windows_of "$pid" | tail -n1)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
}
quit_app() {
  xdotool key --clearmodifiers ctrl+q
  wait_for 20 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not quit"
  wait "$pid" 2>/dev/null || true
}
drive() { "${driver[@]}" "$pid" "$@"; }
log_count() { grep -cF -- "$1" "$NIGHTDIAL_LOG_FILE" || true; }
keyring_names() {
  # secret-tool writes the attributes of what it found to standard error.
  secret-tool search --all xdg:schema com.fenwright.nightdial 2>&1 >/dev/null |
    sed -n 's/^attribute\.key = //p' | sort -u
}
mark="_pod_init_done_nightdial_$NIGHTDIAL_E2E_ALICE_WEBID"
# at <name>: a screenshot of what the user sees, kept in NIGHTDIAL_E2E_SHOTS
# when that names a folder.
at() { [ -z "${NIGHTDIAL_E2E_SHOTS:-}" ] || import -window root "$NIGHTDIAL_E2E_SHOTS/$1.png" 2>/dev/null || true; }

# 1. A real login of a new Pod: the wizard sets it up.
start_app
drive showing "Not Logged In" click "Not Logged In" click "Login" \
  showing "Personal Online Datastore Setup Wizard" field "SECURITY KEY" type "$security_key" key Return \
  type "$security_key" key Return showing "Logged In" containing "$webid_server"
keyring_names | grep -qx -- "$mark" || fail "the set-up did not mark the Pod"
quit_app

# 2. Every request to the server waits: the clock shows all the same.
checks=$(log_count "initialStructureTest: ")
complete=$(log_count "initialStructureTest: all present")
restores=$(log_count "Session restored for: ")
kill -STOP "$front"
start_app
wait_drawn "$work/app.out" 2 60 || fail "the clock was not drawn while the server did not answer"
drive showing "Fullscreen" showing "Clock" gone "Loading"
at "stored-login-server-waiting"
[ "$(log_count "initialStructureTest: ")" = "$checks" ] || fail "the Pod was checked while the server was stopped"
[ "$(log_count "Session restored for: ")" = "$restores" ] || fail "the restore finished while the server was stopped"
kill -CONT "$front"
drive showing "Logged In" containing "$webid_server"
wait_for 60 sh -c "[ \$(grep -cF 'initialStructureTest: all present' '$NIGHTDIAL_LOG_FILE') -gt $complete ]" ||
  fail "the Pod was not checked behind the clock"
drive lacking "Your Pod directory structure"
quit_app

# 3. The Pod lost a folder of the app: found after the clock shows.
folder=$(find "$work/solid/data/alice/nightdial" -mindepth 1 -maxdepth 1 -type d | sort | head -n1)
[ -n "$folder" ] || fail "the set-up made no folder on disk"
rm -rf "$folder"
start_app
wait_drawn "$work/app.out" 2 60 || fail "the clock was not drawn"
drive showing "Fullscreen" showing "Your Pod directory structure is not initialised or is incomplete. Please log in to initialise your Pod." \
  showing "Not Logged In"
at "stored-login-pod-incomplete"
wait_for 30 sh -c "! secret-tool search --all xdg:schema com.fenwright.nightdial 2>&1 >/dev/null | grep -qx 'attribute.key = _gatekeep_data'" ||
  fail "the login of an incomplete Pod is still stored"
! keyring_names | grep -qx -- "$mark" || fail "the mark of an incomplete Pod survived"
# A login now runs the set-up again (once the message over the status bar
# has gone).
drive lacking "Your Pod directory structure" click "Not Logged In" click "Login" showing "Personal Online Datastore Update Wizard"
quit_app
echo ok
