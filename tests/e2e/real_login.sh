#!/usr/bin/env bash
# The real login, out of process: the real program under Xvfb and openbox,
# a real gnome-keyring in a D-Bus session of its own, the Community Solid
# Server on loopback, the app's Client ID document served from
# http://localhost:<port>/, and the test browser as NIGHTDIAL_BROWSER. The
# controls are found by accessible name and clicked with real pointer events.
#   1. "Not Logged In" -> the login page -> "Login": the browser logs in to
#      a Pod that has never seen the app, so the set-up wizard opens; the
#      security key is typed twice with real key events and SUBMIT creates
#      the app's folders, keys and access lists; the app is back on Home,
#      "Logged In" with the WebID's server. The session and the security key
#      are in the keyring and nowhere in prefs.json or the log.
#   2. Quit and start again: Home, logged in, the stored key verified
#      against the Pod without a prompt.
#   3. "Logged In" -> the logout dialog -> OK: the restored session ends on
#      this device (no browser), the login page is back and Continue leads
#      to Home with "Not Logged In"; the refresh token is revoked and the
#      security key is gone from the keyring.
#   4. Log in again: the Pod is set up, the device has no key, so the key
#      card asks for it; a wrong key shows "Incorrect Security Key", the
#      right one opens Home. The logout of this fresh login goes through
#      the browser's end-session page.
#   5. Log in again (the key card once more), quit and start again: logged
#      in without the browser or a prompt; the logout of that restored
#      session ends on this device and still revokes the refresh token.
#   6. Log in again and cancel the key card: Home opens without the key.
#      Saving a name in Edit Profile (a private profile) asks for the key
#      on the same card over the editor; given, the profile is saved and
#      the key is in the keyring.
#   real_login.sh <build dir>
# test-needs: desktop
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# A session bus of its own for the keyring and the accessibility bus; the
# X display and window manager come from the desktop the suite runs in.
if [ -z "${NIGHTDIAL_REAL_LOGIN_INNER:-}" ]; then
  exec env NIGHTDIAL_REAL_LOGIN_INNER=1 dbus-run-session -- bash "$0" "$build"
fi
source "$here/common/real_program.sh"

e2e_work_folder
e2e_keyring_password unlocked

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
export NIGHTDIAL_BROWSER="$build/tests/nightdial-test-browser"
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

# The program's own count of the pages it opened in the browser, and of the
# logouts and restores it finished: it logs an opening before it ends the
# step that makes it.
log_count() { grep -cF -- "$1" "$NIGHTDIAL_LOG_FILE" || true; }
browser_openings() { log_count " in the browser"; }
# after_logout <logouts before>: the logout has ended.
after_logout() {
  wait_for 30 sh -c "[ \$(grep -cF 'gatekeep.OidcClient: Logged out' '$NIGHTDIAL_LOG_FILE') -gt $1 ]" ||
    fail "the logout did not end"
}

refresh_status() {  # refresh_status <prefix>
  node "$here/real_login/refresh_once.mjs" "${solid}.oidc/token" "$client_id" "$1.token" "$1.key" 2>>"$work/refresh.log"
}
log_in() {
  drive click "Not Logged In" click "Login" showing "Logged In" containing "$webid_server"
}
# After a logout the login page is the only page; its Continue button
# ("Clock") goes on to Home as a guest.
log_out() {
  drive click "Logged In" click "OK" showing "Login" click "Clock" showing "Not Logged In"
}

# anonymous_status <url>: the HTTP status of a GET without credentials.
anonymous_status() { node -e "fetch(process.argv[1]).then((r) => console.log(r.status), () => console.log(0))" "$1"; }
no_key_anywhere() {
  for place in "$NIGHTDIAL_DATA_DIR/prefs.json" "$NIGHTDIAL_LOG_FILE" "$work/app.out"; do
    ! grep -qF -- "$security_key" "$place" 2>/dev/null || fail "$place holds the security key"
  done
}

# 1. A fresh login through the browser to a fresh Pod: the set-up wizard.
start_app
drive showing "Not Logged In"
[ "$(browser_calls)" = 0 ] || fail "the browser was called before the login"
# A missing file in a private folder is answered 401 to anyone unknown.
case "$(anonymous_status "${pod_root}nightdial/sharing/public-key.ttl")" in
  401 | 404) ;;
  *) fail "the Pod already holds the app's keys" ;;
esac
# Enter in the first field moves on to the retype field; Enter there
# submits, as SUBMIT would.
drive click "Not Logged In" click "Login" showing "Personal Online Datastore Setup Wizard" \
  field "SECURITY KEY" type "$security_key" key Return type "$security_key" key Return \
  showing "Logged In" containing "$webid_server"
browser_done 1
grep -q "^${solid}\.oidc/auth?" "$NIGHTDIAL_TEST_BROWSER_LOG" || fail "the browser did not get the authorization URL"
save_login_secrets "$work/first"
keyring_has _gatekeep_data || fail "the login is not in the keyring"
keyring_has _solid_security_key || fail "the security key is not in the keyring"
keyring_entries | cut -f1 | grep -x -- "_pod_init_done_nightdial_$NIGHTDIAL_E2E_ALICE_WEBID" >/dev/null ||
  fail "the Pod is not marked as set up"
for secret in "$(cat "$work/first.token")" "PRIVATE KEY" "access_token" "refresh_token"; do
  ! grep -qF -- "$secret" "$NIGHTDIAL_DATA_DIR/prefs.json" || fail "prefs.json holds a secret of the session"
done
! grep -qF -- "$(cat "$work/first.token")" "$NIGHTDIAL_LOG_FILE" "$work/app.out" || fail "the log holds the refresh token"
[ "$(refresh_status "$work/first")" = 200 ] || fail "the stored refresh token does not work"
# What the set-up made: the public key readable by anyone, the key file by
# no one but the owner.
[ "$(anonymous_status "${pod_root}nightdial/sharing/public-key.ttl")" = 200 ] || fail "the public key is not public"
[ "$(anonymous_status "${pod_root}nightdial/encryption/enc-keys.ttl")" = 401 ] || fail "the key file is readable without a login"
no_key_anywhere

# 2. A start with the stored session and key: Home, no prompt.
quit_app
start_app
drive showing "Logged In" containing "$webid_server"
wait_for 30 grep -qF "SecurityKeyNotifier: Cached key verified successfully - Cached Locally" "$NIGHTDIAL_LOG_FILE" ||
  fail "the stored security key was not verified after the start"
drive gone "Submit"
[ "$(browser_calls)" = 1 ] || fail "the browser was called to restore the stored login"

# 3. Logout of the restored session: it ends on this device (no browser),
# revokes the refresh token and clears the security key.
opened=$(browser_openings) logouts=$(log_count 'gatekeep.OidcClient: Logged out')
log_out
after_logout "$logouts"
[ "$(browser_openings)" = "$opened" ] || fail "the logout of a restored session opened the browser"
[ "$(browser_calls)" = 1 ] || fail "the logout of a restored session opened the browser"
[ "$(refresh_status "$work/first")" = 400 ] || fail "the refresh token still works after the logout"
! keyring_has _gatekeep_data || fail "the login is still in the keyring"
! keyring_has _solid_security_key || fail "the security key is still in the keyring after the logout"

# 4. Log in again: the key card, a wrong key, then the right one.
drive click "Not Logged In" click "Login" showing "Currently logged in as:" \
  field "Security Key" type "$security_key!" key Return showing "Incorrect Security Key"
! keyring_has _solid_security_key || fail "a wrong security key was stored"
drive field "Security Key" key ctrl+a key BackSpace type "$security_key" key Return \
  showing "Logged In" containing "$webid_server"
browser_done 2
keyring_has _solid_security_key || fail "the right security key was not stored"
save_login_secrets "$work/second"
# A fresh login's logout goes through the browser's end-session page.
log_out
browser_done 3
sed -n 3p "$NIGHTDIAL_TEST_BROWSER_LOG" | grep "^${solid}\.oidc/session/end?" >/dev/null ||
  fail "the end-session page did not go through the browser"
[ "$(refresh_status "$work/second")" = 400 ] || fail "the refresh token still works after the logout"

# 5. Log in again, then a start with the stored session.
drive click "Not Logged In" click "Login" showing "Currently logged in as:" \
  field "Security Key" type "$security_key" key Return showing "Logged In" containing "$webid_server"
browser_done 4
save_login_secrets "$work/third"
quit_app
opened=$(browser_openings) restores=$(log_count 'Session restored for: ')
start_app
drive showing "Logged In" containing "$webid_server"
wait_for 30 sh -c "[ \$(grep -cF 'Session restored for: ' '$NIGHTDIAL_LOG_FILE') -gt $restores ]" ||
  fail "the stored login was not restored"
[ "$(browser_openings)" = "$opened" ] || fail "the browser was opened to restore the stored login"
[ "$(browser_calls)" = 4 ] || fail "the browser was called to restore the stored login"
drive gone "Submit"
logouts=$(log_count 'gatekeep.OidcClient: Logged out')
log_out
after_logout "$logouts"
[ "$(browser_openings)" = "$opened" ] || fail "the logout of a restored session opened the browser"
[ "$(browser_calls)" = 4 ] || fail "the logout of a restored session opened the browser"
[ "$(refresh_status "$work/third")" = 400 ] || fail "the restored session's refresh token still works"

# 6. The key card cancelled; a private profile's save asks for the key.
drive click "Not Logged In" click "Login" showing "Currently logged in as:" click "Cancel" \
  showing "Logged In" containing "$webid_server"
browser_done 5
! keyring_has _solid_security_key || fail "a key was stored although the card was cancelled"
drive click "Profile menu" click "Profile" field "Display Name" type "Lark" click "Save" \
  showing "Currently logged in as:" field "Security Key" type "$security_key" key Return \
  showing "Profile saved."
keyring_has _solid_security_key || fail "the key given for the save was not stored"
! grep -F "Profile save error" "$NIGHTDIAL_LOG_FILE" || fail "the profile was not saved"
no_key_anywhere
quit_app
echo ok
