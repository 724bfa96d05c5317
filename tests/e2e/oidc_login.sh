#!/usr/bin/env bash
# A real Solid-OIDC login with the app's OpenID Connect client against a
# Community Solid Server on loopback, a headless user agent doing the
# browser's part, and the tokens kept in a real gnome-keyring of a private
# D-Bus session.
#   oidc_login.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_OIDC_E2E_INNER:-}" ]; then
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_OIDC_E2E_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

source "$here/common/keyring_and_solid_server.sh"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
if ! "$build/tests/e2e-oidc_login"; then
  echo "--- Solid server log" >&2
  cat "$work/solid/solid-server.log" >&2
  exit 1
fi
