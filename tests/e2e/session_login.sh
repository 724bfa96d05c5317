#!/usr/bin/env bash
# The app-side Solid session against a Community Solid Server on loopback:
# login with a headless user agent as the browser, refresh, restore in a
# fresh state and logout, with the login kept in a real gnome-keyring of a
# private D-Bus session.
#   session_login.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_SESSION_E2E_INNER:-}" ]; then
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_SESSION_E2E_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

work=$(mktemp -d)
cleanup() {
  solid_server_stop
  rm -rf "$work"
}
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
password=$(node -e "console.log(require('node:crypto').randomBytes(12).toString('base64url'))")
eval "$(printf '%s' "$password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"

source "$here/solid-server/start.sh" "$work/solid"
trap cleanup EXIT
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
if ! "$build/tests/e2e-session_login"; then
  echo "--- Solid server log" >&2
  cat "$work/solid/solid-server.log" >&2
  exit 1
fi
