#!/usr/bin/env bash
# The login module as the program opens it, without the UI: a real login
# through the test browser against a Community Solid Server on loopback, the
# session in a real gnome-keyring of a private D-Bus session, then the
# logout through the end-session page.
#   login_module.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_LOGIN_MODULE_E2E_INNER:-}" ]; then
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_LOGIN_MODULE_E2E_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

source "$here/common/keyring_and_solid_server.sh"
export NIGHTDIAL_SOURCE_DIR=${NIGHTDIAL_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
export NIGHTDIAL_LOGIN_MODULE="$build/lib/libnightdial-login-side.so"
export NIGHTDIAL_TEST_BROWSER="$build/tests/nightdial-test-browser"
export NIGHTDIAL_TEST_BROWSER_LOG="$work/browser.log" NIGHTDIAL_TEST_BROWSER_COOKIES="$work/cookies.json"
export NIGHTDIAL_TEST_BROWSER_EMAIL=$NIGHTDIAL_E2E_ALICE_EMAIL NIGHTDIAL_TEST_BROWSER_PASSWORD=$NIGHTDIAL_E2E_ALICE_PASSWORD
export NIGHTDIAL_TEST_BROWSER_WEBID=$NIGHTDIAL_E2E_ALICE_WEBID
NIGHTDIAL_TEST_LISTENER_PORT=$(node -e "const s=require('node:net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
export NIGHTDIAL_TEST_LISTENER_PORT NIGHTDIAL_LOGIN_TIMEOUT=60
if ! "$build/tests/e2e-login_module"; then
  echo "--- Solid server log" >&2
  tail -n 50 "$work/solid/solid-server.log" >&2
  exit 1
fi
