#!/usr/bin/env bash
# The set-up wizard of the real program as a screen reader meets it, after
# a failed SUBMIT: a real login (the Community Solid Server on loopback, the
# real gnome-keyring in a D-Bus session of its own, the test browser) to a
# Pod that has never seen the app opens the wizard; Enter in both empty key
# fields submits and fails, each field says what it lacks and the column
# scrolls to show it; Tab goes on to SUBMIT. The key fields and SUBMIT then
# report through AT-SPI that they are showing, at places inside the window
# (as X has it) in the order they stand on the screen.
#   setup_wizard_screen_reader.sh <build dir>
# test-needs: desktop
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_WIZARD_READER_INNER:-}" ]; then
  exec env NIGHTDIAL_WIZARD_READER_INNER=1 dbus-run-session -- bash "$0" "$build"
fi
source "$here/../support/x11.sh"
source "$here/common/client_id_document.sh"
[ -n "${DISPLAY:-}" ] || fail "no X display: run under scripts/with-desktop"
python=/usr/bin/python3

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  solid_server_stop
  rm -rf "$work"
}
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
keyring_password=$(node -e "console.log(require('node:crypto').randomBytes(12).toString('base64url'))")
eval "$(printf '%s' "$keyring_password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"

source "$here/solid-server/start.sh" "$work/solid"
trap cleanup EXIT
serve_client_id_document "$python" "$work"

# Every address of the app at loopback; the resolvers at closed ports.
export_loopback_addresses "$NIGHTDIAL_E2E_SOLID_URL"
export NIGHTDIAL_RESOLVERS="127.0.0.1:9,127.0.0.1:9" NIGHTDIAL_LOGIN_TIMEOUT=60
export NIGHTDIAL_BROWSER="$build/tests/nightdial-test-browser"
export NIGHTDIAL_TEST_BROWSER_LOG="$work/browser.log" NIGHTDIAL_TEST_BROWSER_COOKIES="$work/browser-cookies.json"
export NIGHTDIAL_TEST_BROWSER_EMAIL=$NIGHTDIAL_E2E_ALICE_EMAIL NIGHTDIAL_TEST_BROWSER_PASSWORD=$NIGHTDIAL_E2E_ALICE_PASSWORD
export NIGHTDIAL_TEST_BROWSER_WEBID=$NIGHTDIAL_E2E_ALICE_WEBID
export NIGHTDIAL_DATA_DIR="$work/data"
mkdir -p "$NIGHTDIAL_DATA_DIR"
: >"$NIGHTDIAL_TEST_BROWSER_LOG"

start_accessibility_bus
trap 'status=$?; if [ $status -ne 0 ]; then echo "--- app output" >&2; tail -n 60 "$work/app.err" >&2; fi; cleanup; exit $status' EXIT

"$build/nightdial" 2>"$work/app.err" &
pid=$!
pids+=($pid)
wait_window "$pid" || fail "no window"
win=$(windows_of "$pid" | tail -n1)
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
drive() { "$python" "$here/real_login/press_by_name.py" "$pid" "$@"; }
read_tree() { "$python" "$here/../ui/accessibility_reader.py" "$pid" "$work/app.err" "$@"; }

# The login opens the wizard, the focus in the key field.
drive click "Not Logged In" click "Login" showing "Personal Online Datastore Setup Wizard"
read_tree focused "password text:SECURITY KEY"

# Enter in each empty field: the second submits, and the set-up fails.
xdotool key --clearmodifiers Return
read_tree focused "password text:RETYPE SECURITY KEY"
xdotool key --clearmodifiers Return
drive showing "Please enter a security key"
# On past the field's eye to SUBMIT, which scrolls into view.
xdotool key --clearmodifiers Tab Tab
read_tree focused "push button:SUBMIT"
# Each showing inside the window, at the place it has on the screen: the
# fields and SUBMIT one below the other, the eye to the right of its field.
places=$(read_tree placed "password text:SECURITY KEY" placed "push button:Show security key" \
  placed "password text:RETYPE SECURITY KEY" placed "push button:SUBMIT")
read -r key_x key_y eye_x eye_y retype_x retype_y submit_x submit_y <<<"$(echo $places)"
[ "$key_y" -lt "$retype_y" ] && [ "$retype_y" -lt "$submit_y" ] && [ "$eye_x" -gt "$key_x" ] &&
  [ "$eye_y" = "$key_y" ] || fail "the places reported are not the fields' order on the screen: $(echo $places)"
# The window's own idea of where SUBMIT is, from X: its middle is in it.
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$submit_x" -gt "$X" ] && [ "$submit_x" -lt $((X + WIDTH)) ] && [ "$submit_y" -gt "$Y" ] &&
  [ "$submit_y" -lt $((Y + HEIGHT)) ] || fail "SUBMIT reported at $submit_x,$submit_y, outside the window ${WIDTH}x$HEIGHT+$X+$Y"
echo ok
