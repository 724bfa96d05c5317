#!/usr/bin/env bash
# The login module against a second Solid-OIDC provider on loopback
# (oidc-provider, tests/e2e/oidc-provider), the test browser doing the
# browser's part and the session in a real gnome-keyring of a private D-Bus
# session. The Pod stays on a Community Solid Server: alice's WebID there
# is made to name the second provider as its only issuer, and the server
# accepts that provider's tokens for it.
#   second_provider.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_SECOND_PROVIDER_INNER:-}" ]; then
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_SECOND_PROVIDER_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

work=$(mktemp -d)
source "$here/common/session_home.sh"
e2e_session_home "$work"
e2e_keyring_password unlocked
# The server keeps its pods in files, so that alice's profile can be given
# its new issuer before anyone's token is checked against the old one (the
# server remembers a WebID's issuers for two minutes).
source "$here/faults/server_on_disk.sh" "$work/solid"
source "$here/oidc-provider/start.sh" "$work/provider" "$NIGHTDIAL_E2E_ALICE_WEBID"
trap 'oidc_provider_stop; solid_server_stop; rm -rf "$work"' EXIT
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$keyring_password" "$NIGHTDIAL_E2E_OP_PASSWORD" "$NIGHTDIAL_E2E_ALICE_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
# alice moves to the second provider: her profile names it as her only
# issuer.
card=$(grep -lF "<$NIGHTDIAL_E2E_SOLID_URL>" "$solid_data"/alice/profile/card* 2>/dev/null | head -n1 || true)
grep -qF "<$NIGHTDIAL_E2E_SOLID_URL>" "$card" || { echo "alice's profile names no issuer: $card" >&2; exit 1; }
sed -i "s|<$NIGHTDIAL_E2E_SOLID_URL>|<$NIGHTDIAL_E2E_OP_URL>|" "$card"

export NIGHTDIAL_SOURCE_DIR=${NIGHTDIAL_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
export NIGHTDIAL_LOGIN_MODULE="$build/lib/libnightdial-login-side.so"
export NIGHTDIAL_TEST_BROWSER="$build/tests/nightdial-test-browser"
export NIGHTDIAL_TEST_BROWSER_LOG="$work/browser.log" NIGHTDIAL_TEST_BROWSER_COOKIES="$work/cookies.json"
export NIGHTDIAL_TEST_BROWSER_EMAIL=$NIGHTDIAL_E2E_OP_EMAIL NIGHTDIAL_TEST_BROWSER_PASSWORD=$NIGHTDIAL_E2E_OP_PASSWORD
export NIGHTDIAL_TEST_BROWSER_WEBID=$NIGHTDIAL_E2E_OP_WEBID
NIGHTDIAL_TEST_LISTENER_PORT=$(node -e "const s=require('node:net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
export NIGHTDIAL_TEST_LISTENER_PORT NIGHTDIAL_LOGIN_TIMEOUT=60
# A log of the caller's (the no-secrets check) is kept.
export NIGHTDIAL_LOG=${NIGHTDIAL_LOG:-fine} NIGHTDIAL_LOG_FILE=${NIGHTDIAL_LOG_FILE:-$work/login.log}
export NIGHTDIAL_DEFAULT_SERVER=$NIGHTDIAL_E2E_OP_URL NIGHTDIAL_RESOLVERS="127.0.0.1:9,127.0.0.1:9"
if ! "$build/tests/e2e-second_provider"; then
  echo "--- login log" >&2
  tail -n 60 "$NIGHTDIAL_LOG_FILE" >&2 2>/dev/null || true
  echo "--- provider log" >&2
  tail -n 80 "$work/provider/provider.log" >&2
  echo "--- Solid server log" >&2
  tail -n 30 "$work/solid/solid-server.log" >&2
  echo "--- browser calls" >&2
  cat "$work/browser.log"* >&2 2>/dev/null || true
  exit 1
fi
