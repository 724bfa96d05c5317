#!/usr/bin/env bash
# The keyring daemon killed, and locked, under the real program: Xvfb and
# openbox, a gnome-keyring in a D-Bus session of this test's own that starts
# no service on demand (so a killed daemon stays gone), the Community Solid
# Server on loopback and the test browser.
#   1. The keyring locked before a login: "Login" shows the alert "Cannot
#      access secure storage" with the locked-keyring text; nothing stored.
#   2. The daemon killed while the browser signs in (after the login stored
#      its DPoP session): the alert, the program lives on, the login stays
#      marked unfinished; the next start, with the keyring back, leaves none
#      of the login's entries and clears the mark.
#      The keyring locked while the browser signs in: the alert says so.
#   3. A new login then works and opens the set-up wizard; the daemon killed
#      at its security-key prompt: "Setup failed: " with the keyring's
#      reason, no key stored; with the keyring back the wizard is submitted
#      again and the key is stored, and a start after that needs no prompt.
#   4. The keyring locked at the key card of a later login: the alert with
#      the locked-keyring text over the card, no key stored; unlocked, the
#      same card takes the key and stores it.
#   faults_keyring.sh <build dir>
# test-needs: desktop
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_FAULTS_KEYRING_INNER:-}" ]; then
  bus_dir=$(mktemp -d)
  sed "s|@DIR@|$bus_dir|" "$here/faults/session_bus.conf.in" >"$bus_dir/session.conf"
  status=0
  env NIGHTDIAL_FAULTS_KEYRING_INNER=1 dbus-run-session --config-file="$bus_dir/session.conf" -- \
    bash "$0" "$build" || status=$?
  rm -rf "$bus_dir"
  exit $status
fi
source "$here/common/real_program.sh"
login_dir="$here/real_login"

e2e_work_folder
e2e_keyring_password

source "$here/solid-server/start.sh" "$work/solid"
trap cleanup EXIT
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$keyring_password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
solid=$NIGHTDIAL_E2E_SOLID_URL
e2e_webid_server "$NIGHTDIAL_E2E_ALICE_WEBID"

# Alice's Pod has never seen the app: the first login runs the set-up.
pod_root=$("$python" -c 'import sys, urllib.parse as u; p = u.urlsplit(sys.argv[1]); print("%s://%s/%s/" % (p.scheme, p.netloc, p.path.split("/")[1]))' \
  "$NIGHTDIAL_E2E_ALICE_WEBID")
e2e_security_key

serve_client_id_document "$python" "$work"

# Every address of the app at loopback; the resolvers at closed ports.
export_loopback_addresses "$solid"
export NIGHTDIAL_RESOLVERS="127.0.0.1:9,127.0.0.1:9"
export NIGHTDIAL_LOGIN_TIMEOUT=60
# The test browser behind a hold: the test changes the keyring while it waits.
browser_hold="$work/browser-hold"
export NIGHTDIAL_BROWSER="'$here/faults/keyring_browser_hold.sh' '$browser_hold' '$build/tests/nightdial-test-browser'"
e2e_test_browser_account "$NIGHTDIAL_E2E_ALICE_EMAIL" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_ALICE_WEBID"
e2e_program_files

start_accessibility_bus

show_logs() {
  echo "--- app log" >&2; cat "$NIGHTDIAL_LOG_FILE" >&2 2>/dev/null || true
  echo "--- app output" >&2; cat "$work/app.out" >&2 2>/dev/null || true
  echo "--- browser calls" >&2; cat "$NIGHTDIAL_TEST_BROWSER_LOG"* >&2 2>/dev/null || true
  echo "--- Solid server log" >&2; tail -n 50 "$work/solid/solid-server.log" >&2
}
trap 'status=$?; [ $status -ne 0 ] && show_logs; cleanup; exit $status' EXIT

quit_app() {
  # The window has the focus back, after an alert that had it.
  local win
  win=$(windows_of "$pid" | head -n1)
  [ -z "$win" ] || xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+q
  wait_for 20 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not quit"
  wait "$pid" 2>/dev/null || true
}

log_in() {
  drive click "Not Logged In" click "Login" showing "Logged In" containing "$webid_server"
}
# After a logout the login page is the only page; its Continue button
# ("Clock") goes on to Home as a guest.
log_out() {
  drive click "Logged In" click "OK" showing "Login" click "Clock" showing "Not Logged In"
}

# The keyring daemon of this session: started unlocked with the test's
# password, started locked (its collection stays locked: no prompt can be
# shown without a prompter service), or killed with SIGKILL.
keyring_pid() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
    sed -n 's/^ *uint32 //p'
}
keyring_up() {
  local end=$((SECONDS + 20))
  until [ -n "$(keyring_pid)" ]; do
    [ $SECONDS -ge $end ] && fail "the keyring daemon did not start"
    sleep 0.05
  done
}
# The first start makes the login collection; later starts unlock it.
keyring_start_unlocked() {
  printf '%s' "$keyring_password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  keyring_up
}
keyring_start_locked() {
  gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
  keyring_up
}
keyring_stop() {
  local p
  p=$(keyring_pid)
  [ -n "$p" ] || return 0
  kill -KILL "$p" 2>/dev/null || true
  wait_for 20 sh -c "! kill -0 $p" || fail "the keyring daemon did not die"
}
# The login's entries in the keyring (the stored login, the client's tokens
# and its DPoP session) and the security key, one name a line.
login_entries=(_gatekeep_data _gatekeep_oidc.tokens _gatekeep_oidc.gatekeep_issuer_uri _gatekeep_oidc.gatekeep_scopes
  _gatekeep_oidc.gatekeep_rsa_private _gatekeep_oidc.gatekeep_rsa_public)
# How many of the login's entries the keyring holds.
login_held() {
  local names held=0
  names=$(keyring_entries | cut -f1)
  for entry in "${login_entries[@]}"; do
    if grep -qxF -- "$entry" <<<"$names"; then held=$((held + 1)); fi
  done
  echo "$held"
}
# whole_or_none <what>: every entry of the login is there, or none is.
whole_or_none() {
  local held
  held=$(login_held)
  if [ "$held" != 0 ] && [ "$held" != "${#login_entries[@]}" ]; then
    printf 'keyring holds:\n%s\n' "$(keyring_entries | cut -f1)" >&2
    fail "$1: the keyring holds $held of the login's ${#login_entries[@]} entries"
  fi
  echo "$held"
}
holds_none() { [ "$(login_held)" = 0 ]; }
# The preferences still mark a login that did not finish.
marked_unfinished() { grep -q '"nightdial_unfinished_login"' "$NIGHTDIAL_DATA_DIR/prefs.json" 2>/dev/null; }
alive() { kill -0 "$pid" 2>/dev/null || fail "$1: the program died"; }

# 1. The keyring locked before a login.
keyring_start_unlocked
keyring_stop
keyring_start_locked
start_app
drive showing "Not Logged In" click "Not Logged In" click "Login" showing "Cannot access secure storage" \
  containing "Your system keyring is locked" click "OK" gone "Cannot access secure storage"
alive "locked keyring at login"
[ "$(browser_calls)" = 0 ] || fail "the browser was opened with the keyring locked"
keyring_stop
keyring_start_unlocked
[ "$(whole_or_none "locked keyring at login")" = 0 ] || fail "a login was stored with the keyring locked"

# 2. The daemon killed while the browser signs in: the session's DPoP key is
# stored before the browser opens, the tokens and the login after it come
# back. The program says so, keeps nothing of the login, and the next start
# (with the keyring back) removes what the dead daemon kept.
: >"$browser_hold"
drive click "Login"
wait_for 60 test -e "$browser_hold.held" || fail "the browser was not opened"
wait_for 30 sh -c "[ \$(secret-tool search --all xdg:schema com.fenwright.nightdial 2>&1 | grep -c gatekeep_rsa_private) -ge 1 ]" ||
  fail "the login's DPoP session was not stored before the browser"
keyring_stop
rm -f "$browser_hold"
drive showing "Cannot access secure storage" containing "could not read or write the system secure storage" click "OK" \
  gone "Cannot access secure storage"
alive "keyring killed during the login"
browser_done 1
marked_unfinished || fail "the login that lost its keyring is not marked unfinished"
keyring_start_unlocked
quit_app
[ "$(login_held)" != 0 ] || fail "the dead daemon kept nothing of the login: the clean-up at the next start is not exercised"
start_app
drive showing "Not Logged In"
wait_for 60 holds_none || fail "the next start left $(login_held) of the login's entries: $(keyring_entries | cut -f1 | tr '\n' ' ')"
wait_for 30 sh -c "! grep -q nightdial_unfinished_login '$NIGHTDIAL_DATA_DIR/prefs.json'" ||
  fail "the unfinished login is still marked once its remnants are gone"
alive "the start after the keyring died"

# The keyring locked while the browser signs in: the alert says it is
# locked; whatever the locked keyring kept goes with the next login.
: >"$browser_hold"
drive click "Not Logged In" click "Login"
wait_for 60 test -e "$browser_hold.held" || fail "the browser was not opened again"
keyring_stop
keyring_start_locked
rm -f "$browser_hold"
drive showing "Cannot access secure storage" containing "Your system keyring is locked" click "OK" \
  gone "Cannot access secure storage"
alive "keyring locked during the login"
browser_done 2
keyring_stop
keyring_start_unlocked

# 3. A new login works: Alice's Pod has never seen the app, so the set-up
# wizard asks for the security key. The daemon is killed at that prompt:
# the set-up fails with the keyring's reason, the program lives on and no
# key is stored; with the keyring back, the wizard is submitted again.
# The login page is still shown after the alert.
drive click "Login" showing "Personal Online Datastore Setup Wizard"
browser_done 3
[ "$(whole_or_none "the login after the keyring came back")" = "${#login_entries[@]}" ] ||
  fail "the login after the keyring came back is not stored"
keyring_stop
drive field "SECURITY KEY" type "$security_key" key Return type "$security_key" key Return \
  containing "Setup failed: secure store"
alive "keyring killed at the set-up's key prompt"
keyring_start_unlocked
! keyring_has _solid_security_key || fail "a security key was stored by the set-up that lost its keyring"
drive field "SECURITY KEY" key ctrl+a key BackSpace type "$security_key" \
  field "RETYPE SECURITY KEY" key ctrl+a key BackSpace type "$security_key" key Return \
  showing "Logged In" containing "$webid_server"
keyring_has _solid_security_key || fail "the set-up did not store the security key once the keyring was back"
[ "$(whole_or_none "the set-up after the keyring came back")" = "${#login_entries[@]}" ] ||
  fail "the login is not whole after the set-up"

# A start after the faults: the stored login and key, no prompt.
quit_app
start_app
drive showing "Logged In" containing "$webid_server"
wait_for 30 grep -qF "SecurityKeyNotifier: Cached key verified successfully - Cached Locally" "$NIGHTDIAL_LOG_FILE" ||
  fail "the stored security key was not verified after the start"

# 4. The keyring locked at the key card of a later login: the secure-storage
# alert with the locked-keyring text over the card, no key stored; once
# unlocked, the same card takes the key.
log_out
! keyring_has _solid_security_key || fail "the security key is still stored after the logout"
drive click "Not Logged In" click "Login" showing "Currently logged in as:"
browser_done 4
keyring_stop
keyring_start_locked
drive field "Security Key" type "$security_key" key Return showing "Cannot access secure storage" \
  containing "Your system keyring is locked"
drive click "OK" gone "Cannot access secure storage" showing "Currently logged in as:"
alive "keyring locked at the key card"
keyring_stop
keyring_start_unlocked
! keyring_has _solid_security_key || fail "a security key was stored with the keyring locked"
drive field "Security Key" key ctrl+a key BackSpace type "$security_key" key Return \
  showing "Logged In" containing "$webid_server"
keyring_has _solid_security_key || fail "the key card did not store the key once the keyring was unlocked"
quit_app
echo ok
