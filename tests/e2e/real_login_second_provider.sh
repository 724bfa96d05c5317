#!/usr/bin/env bash
# The real program's login against a second Solid-OIDC provider
# (oidc-provider, tests/e2e/oidc-provider): pushed authorization requests,
# DPoP-bound JWT access tokens of 90 s (inside the app's two-minute margin,
# so every use of the login refreshes), refresh tokens rotated at every
# refresh, no nonce in refreshed ID tokens. The Pod stays on a Community
# Solid Server whose files hold alice's profile, made to name the second
# provider as her only issuer before any token is checked. The program runs
# under the suite's desktop with a real gnome-keyring in a D-Bus session of
# its own; the test browser is its NIGHTDIAL_BROWSER and fills in the
# provider's password form; controls are found by accessible name and used
# with real pointer and key events.
#   1. The login page, alice's WebID typed into the server field, Login:
#      her profile leads to the second provider, the browser logs in there,
#      the set-up wizard takes the security key twice, and Home says
#      "Logged In" with the WebID's server.
#   2. Quit and start again: logged in without the browser, the stored
#      session refreshed at the second provider (the refresh token rotated,
#      the new access token DPoP-bound and naming alice) and the stored key
#      verified against the Pod with that token.
#   3. Log out: the restored session ends on this device (no browser), the
#      refresh token it held no longer works at the provider, and the login
#      and the key are gone from the keyring.
#   real_login_second_provider.sh <build dir>
# test-needs: desktop
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_REAL_LOGIN_INNER:-}" ]; then
  exec env NIGHTDIAL_REAL_LOGIN_INNER=1 dbus-run-session -- bash "$0" "$build"
fi
source "$here/common/real_program.sh"

e2e_work_folder
e2e_keyring_password unlocked

# The server keeps its pods in files, so that alice's profile can be given
# its new issuer before anyone's token is checked against the old one (the
# server remembers a WebID's issuers for two minutes).
source "$here/faults/server_on_disk.sh" "$work/solid"
trap cleanup EXIT
source "$here/oidc-provider/start.sh" "$work/provider" "$NIGHTDIAL_E2E_ALICE_WEBID"
security_key="Nightdial e2e key $(node -e "console.log(require('node:crypto').randomBytes(9).toString('base64url'))")"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$keyring_password" "$NIGHTDIAL_E2E_OP_PASSWORD" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$security_key" \
    >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
solid=$NIGHTDIAL_E2E_SOLID_URL
issuer=$NIGHTDIAL_E2E_OP_URL
webid=$NIGHTDIAL_E2E_ALICE_WEBID
[ "$NIGHTDIAL_E2E_OP_WEBID" = "$webid" ] || fail "the provider's account is not alice's WebID"

# alice moves to the second provider: her profile names it as her only
# issuer.
card=$(grep -lF "<$solid>" "$solid_data"/alice/profile/card* 2>/dev/null | head -n1 || true)
[ -n "$card" ] || fail "alice's profile names no issuer"
sed -i "s|<$solid>|<$issuer>|" "$card"
grep -qF "<$issuer>" "$card" || fail "alice's profile does not name the second provider"

# The status bar names the WebID's server as host/user.
e2e_webid_server "$webid"

serve_client_id_document "$python" "$work"

# Every address of the app at loopback; the resolvers at closed ports. The
# default server stays the Solid server: the WebID the user types is what
# leads to the second provider.
export_loopback_addresses "$solid"
export NIGHTDIAL_RESOLVERS="127.0.0.1:9,127.0.0.1:9"
export NIGHTDIAL_LOGIN_TIMEOUT=60
export NIGHTDIAL_BROWSER="$build/tests/nightdial-test-browser"
e2e_test_browser_account "$NIGHTDIAL_E2E_OP_EMAIL" "$NIGHTDIAL_E2E_OP_PASSWORD" "$NIGHTDIAL_E2E_OP_WEBID"
# A log of the caller's (the no-secrets check) is kept.
e2e_program_files "${NIGHTDIAL_LOG_FILE:-$work/app.log}"

start_accessibility_bus

show_logs() {
  echo "--- app log" >&2; cat "$NIGHTDIAL_LOG_FILE" >&2 2>/dev/null || true
  echo "--- app output" >&2; cat "$work/app.out" >&2 2>/dev/null || true
  echo "--- browser calls" >&2; cat "$NIGHTDIAL_TEST_BROWSER_LOG"* >&2 2>/dev/null || true
  echo "--- provider log" >&2; tail -n 80 "$work/provider/provider.log" >&2 2>/dev/null || true
  echo "--- provider token events" >&2; provider_events >&2 || true
  echo "--- Solid server log" >&2; tail -n 50 "$work/solid/solid-server.log" >&2 2>/dev/null || true
}
trap 'status=$?; [ $status -ne 0 ] && show_logs; cleanup; exit $status' EXIT

log_count() { grep -cF -- "$1" "$NIGHTDIAL_LOG_FILE" || true; }
browser_openings() { log_count " in the browser"; }

# What the provider's token endpoint handed out, in order (JSON).
provider_events() { node -e "fetch(process.argv[1]).then((r) => r.text()).then(console.log)" "${issuer}test/events"; }
# grant_count <grant type>: the tokens handed out for that grant.
grant_count() {
  provider_events | "$python" -c 'import json, sys; print(sum(e.get("grant") == sys.argv[1] for e in json.load(sys.stdin)))' "$1"
}
# How many refresh tokens the provider would still take.
live_refresh_tokens() {
  node -e "fetch(process.argv[1]).then((r) => r.json()).then((j) => console.log(j.live))" "${issuer}test/refresh-tokens"
}
live_refresh_tokens_are() { [ "$(live_refresh_tokens)" = "$1" ]; }
# Every token the provider handed out was DPoP-bound and named alice; every
# refresh rotated the refresh token and left the nonce out of the ID token.
check_provider_events() {
  provider_events | "$python" -c '
import json, sys
webid = sys.argv[1]
for e in json.load(sys.stdin):
    if not e.get("dpop") or e.get("tokenType") != "DPoP":
        sys.exit("not DPoP-bound: %s" % e)
    if e.get("accessTokenWebId") != webid:
        sys.exit("the access token names another WebID: %s" % e)
    if e.get("grant") == "refresh_token" and (not e.get("rotated") or e.get("idTokenNonce", False)):
        sys.exit("a refresh kept its refresh token or the nonce: %s" % e)
' "$webid" || fail "the provider's tokens are not what the login needs"
}

# The status of a refresh at the second provider with a saved token. It
# spends the token (the provider rotates it), so it is asked only once the
# app no longer holds the login.
refresh_status() {  # refresh_status <prefix>
  node "$here/real_login/refresh_once.mjs" "${issuer}.oidc/token" "$client_id" "$1.token" "$1.key" 2>>"$work/refresh.log"
}
no_secret_anywhere() {  # no_secret_anywhere <secret>...
  local secret place
  for secret in "$@"; do
    for place in "$NIGHTDIAL_DATA_DIR/prefs.json" "$NIGHTDIAL_LOG_FILE" "$work/app.out"; do
      ! grep -qF -- "$secret" "$place" 2>/dev/null || fail "$place holds a secret"
    done
  done
}

# 1. The login from alice's WebID: the second provider, then the set-up.
start_app
drive showing "Not Logged In"
[ "$(browser_calls)" = 0 ] || fail "the browser was called before the login"
# The field holds the default server; the WebID replaces it, typed key by
# key (the field's completion of known servers runs as it is typed).
drive click "Not Logged In" field "Solid Server" key ctrl+a type "$webid" holding "$webid" click "Login" \
  showing "Personal Online Datastore Setup Wizard" \
  field "SECURITY KEY" type "$security_key" key Return type "$security_key" key Return \
  showing "Logged In" containing "$webid_server"
browser_done 1
[ "$(browser_calls)" = 1 ] || fail "the login opened the browser more than once"
# The browser carried only the pushed request's reference to the second
# provider.
head -n1 "$NIGHTDIAL_TEST_BROWSER_LOG" | grep -E "^${issuer}\.oidc/auth\?client_id=[^&]+&request_uri=[^&]+$" >/dev/null ||
  fail "the browser did not get the second provider's authorization URL for a pushed request"
grep -qF "Initialising OIDC client for issuer: $issuer" "$NIGHTDIAL_LOG_FILE" || fail "the login did not go to the second provider"
[ "$(grant_count authorization_code)" = 1 ] || fail "the second provider did not hand out the login's tokens"
check_provider_events
keyring_has _gatekeep_data || fail "the login is not in the keyring"
keyring_has _solid_security_key || fail "the security key is not in the keyring"
keyring_entries | cut -f1 | grep -x -- "_pod_init_done_nightdial_$webid" >/dev/null || fail "the Pod is not marked as set up"
save_login_secrets "$work/first"
for secret in "PRIVATE KEY" "access_token" "refresh_token"; do
  ! grep -qF -- "$secret" "$NIGHTDIAL_DATA_DIR/prefs.json" || fail "prefs.json holds a secret of the session"
done
no_secret_anywhere "$(cat "$work/first.token")" "$security_key"

# 2. Quit and start again: the stored login, refreshed at the provider.
quit_app
refreshes=$(grant_count refresh_token)
restores=$(log_count 'Session restored for: ')
log_lines=$(wc -l <"$NIGHTDIAL_LOG_FILE")
start_app
drive showing "Logged In" containing "$webid_server"
wait_for 30 sh -c "[ \$(grep -cF 'Session restored for: $webid' '$NIGHTDIAL_LOG_FILE') -gt $restores ]" ||
  fail "the stored login was not restored"
wait_for 30 sh -c "tail -n +$((log_lines + 1)) '$NIGHTDIAL_LOG_FILE' |
  grep -F 'SecurityKeyNotifier: Cached key verified successfully - Cached Locally' >/dev/null" ||
  fail "the stored security key was not verified after the start"
drive gone "Submit"
[ "$(browser_calls)" = 1 ] || fail "the browser was called to restore the stored login"
[ "$(grant_count refresh_token)" -gt "$refreshes" ] || fail "the second provider saw no refresh after the start"
tail -n +"$((log_lines + 1))" "$NIGHTDIAL_LOG_FILE" >"$work/app-since-start.log"
grep -qF "POST ${issuer}.oidc/token (grant_type=refresh_token)" "$work/app-since-start.log" ||
  fail "the app did not refresh at the second provider"
grep -qF "Tokens refreshed" "$work/app-since-start.log" || fail "the app's refresh did not end well"
! grep -qF "The tokens could not be refreshed" "$work/app-since-start.log" || fail "a refresh failed"
check_provider_events

# 3. Log out: the restored session ends on this device and the provider
# takes none of its refresh tokens any more. The app refreshes at nearly
# every use, so the token saved here may be spent by the app before the
# logout; the provider's count of usable tokens says what the logout did.
save_login_secrets "$work/last"
cmp -s "$work/first.token" "$work/last.token" && fail "the refresh token in the keyring was not rotated"
# A refresh spends one token before the next is stored: the count is
# waited for.
wait_for 10 live_refresh_tokens_are 1 || fail "the login does not hold exactly one usable refresh token"
opened=$(browser_openings) logouts=$(log_count 'gatekeep.OidcClient: Logged out')
drive click "Logged In" click "OK" showing "Login" click "Clock" showing "Not Logged In"
wait_for 30 sh -c "[ \$(grep -cF 'gatekeep.OidcClient: Logged out' '$NIGHTDIAL_LOG_FILE') -gt $logouts ]" ||
  fail "the logout did not end"
[ "$(browser_openings)" = "$opened" ] || fail "the logout of a restored session opened the browser"
[ "$(browser_calls)" = 1 ] || fail "the logout of a restored session opened the browser"
[ "$(live_refresh_tokens)" = 0 ] || fail "a refresh token of the login still works after the logout"
[ "$(refresh_status "$work/last")" = 400 ] || fail "the refresh token still works after the logout"
! keyring_has _gatekeep_data || fail "the login is still in the keyring"
! keyring_has _solid_security_key || fail "the security key is still in the keyring after the logout"
no_secret_anywhere "$(cat "$work/first.token")" "$(cat "$work/last.token")" "$security_key"
quit_app
echo ok
