#!/usr/bin/env bash
# The Solid server killed with SIGKILL during a login of the real program
# (Xvfb and openbox, a real gnome-keyring in a D-Bus session of its own,
# controls pressed by accessible name with real pointer events), and
# started again on the same data and port:
#   1. killed before the login starts: the provider's discovery fails; the
#      program says the server is not responding, calls no browser, stores
#      nothing in the keyring and stays usable;
#   2. killed after the browser has signed in and consented, before the
#      authorization code reaches the program: the token exchange fails;
#      the same message, nothing of the login in the keyring;
#   3. with the server back, a login goes through (the set-up wizard, then
#      "Logged In") and the session is in the keyring.
#   faults_server_login.sh <build dir>
# test-needs: desktop
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_SERVER_LOGIN_INNER:-}" ]; then
  exec env NIGHTDIAL_SERVER_LOGIN_INNER=1 dbus-run-session -- bash "$0" "$build"
fi
source "$here/common/real_program.sh"

e2e_work_folder
trap cleanup EXIT
e2e_keyring_password unlocked

source "$here/faults/server_on_disk.sh" "$work/solid"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$keyring_password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" \
    >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
solid=$NIGHTDIAL_E2E_SOLID_URL
solid_host=$("$python" -c 'import sys, urllib.parse as u; print(u.urlsplit(sys.argv[1]).hostname)' "$solid")
e2e_webid_server "$NIGHTDIAL_E2E_ALICE_WEBID"
e2e_security_key

serve_client_id_document "$python" "$work"

# Every address of the app at loopback. The diagnosis of a failed login
# tries the resolvers to tell "offline" from "server down": the documents'
# server stands in for a resolver that answers, as on a machine that is
# online while its Solid server is down.
export_loopback_addresses "$solid"
export NIGHTDIAL_RESOLVERS="127.0.0.1:$docs_port,127.0.0.1:$docs_port"
export NIGHTDIAL_LOGIN_TIMEOUT=60 NIGHTDIAL_HTTP_TIMEOUT=20
control="$work/control"
mkdir "$control"
export NIGHTDIAL_BROWSER="$here/faults/server_kill_browser.py" NIGHTDIAL_SERVER_KILL_DIR=$control
export NIGHTDIAL_SERVER_KILL_REAL_BROWSER="$build/tests/nightdial-test-browser"
e2e_test_browser_account "$NIGHTDIAL_E2E_ALICE_EMAIL" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_ALICE_WEBID"
e2e_program_files

start_accessibility_bus

show_logs() {
  echo "--- app log" >&2; tail -n 80 "$NIGHTDIAL_LOG_FILE" >&2 2>/dev/null || true
  echo "--- app output" >&2; cat "$work/app.out" >&2 2>/dev/null || true
  echo "--- browser calls" >&2; cat "$NIGHTDIAL_TEST_BROWSER_LOG"* >&2 2>/dev/null || true
  echo "--- Solid server log" >&2; tail -n 50 "$work/solid/solid-server.log" >&2
}
trap 'status=$?; [ $status -ne 0 ] && show_logs; cleanup; exit $status' EXIT

alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended ($1)"; }

# The names of the app's secure-store entries.
keyring_names() {
  # secret-tool writes the attributes of what it found to standard error.
  secret-tool search --all xdg:schema com.fenwright.nightdial 2>&1 >/dev/null |
    sed -n 's/^attribute\.key = //p' | sort -u
}
# no_half_login <step>: the keyring holds what it held before any login.
no_half_login() {
  local now
  now=$(keyring_names)
  [ "$now" = "$before_login" ] || fail "$1: the keyring holds a part of the failed login: $(echo $now)"
}
# The message of a login whose server went away: the login's own prefix and
# the diagnosis of the server's address.
down_message="Unable to authenticate with $solid. $solid_host is not responding — the server may be down, or blocked by a firewall."
# at <name>: a screenshot of what the user sees, kept in NIGHTDIAL_E2E_SHOTS
# when that names a folder.
at() { [ -z "${NIGHTDIAL_E2E_SHOTS:-}" ] || import -window root "$NIGHTDIAL_E2E_SHOTS/$1.png" 2>/dev/null || true; }

start_app
drive showing "Not Logged In"
before_login=$(keyring_names)

# 1. The server is gone before the login starts.
server_kill
drive click "Not Logged In" click "Login" showing "$down_message"
at down-before-discovery
alive "after the failed discovery"
[ "$(browser_calls)" = 0 ] || fail "the browser was called without a server"
no_half_login "killed before the login"
# The login page is usable again: it is back with its Login button.
drive showing "Login"
server_restart || fail "the server did not start again"

# 2. The server is gone between the browser's consent and the token
# exchange.
: >"$control/hold"
drive click "Login"
wait_for 60 test -f "$control/at-redirect" || fail "the browser did not get to the redirect"
server_kill
: >"$control/go"
drive showing "$down_message"
at down-before-token
alive "after the failed token exchange"
[ "$(browser_calls)" = 1 ] || fail "the browser was called $(browser_calls) times"
grep -q "^${solid}\.oidc/auth?" "$NIGHTDIAL_TEST_BROWSER_LOG" || fail "the browser did not get the authorization URL"
no_half_login "killed before the token exchange"
drive showing "Login"
server_restart || fail "the server did not start again"
rm "$control/hold" "$control/at-redirect" "$control/go"

# 3. The server is back: the login goes through, set-up wizard and all.
drive click "Login" showing "Personal Online Datastore Setup Wizard" \
  field "SECURITY KEY" type "$security_key" key Return type "$security_key" key Return \
  showing "Logged In" containing "$webid_server"
keyring_names | grep -x -- _gatekeep_data >/dev/null || fail "the login is not in the keyring"
keyring_names | grep -x -- _solid_security_key >/dev/null || fail "the security key is not in the keyring"
alive "after the login"
xdotool key --clearmodifiers ctrl+q
wait_for 20 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not quit"
echo ok
