#!/usr/bin/env bash
# The app's Pod files (small, large, shared and revoked) against a Community
# Solid Server on loopback, with both users' security keys kept in a real
# gnome-keyring of a private D-Bus session.
#   pod_files.sh <build dir>
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_POD_FILES_E2E_INNER:-}" ]; then
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_POD_FILES_E2E_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

source "$here/common/keyring_and_solid_server.sh"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
# The large file is made here at run time, never kept.
export NIGHTDIAL_E2E_LARGE_FILE_DIR="$work"
if ! "$build/tests/e2e-pod_files"; then
  echo "--- Solid server log" >&2
  cat "$work/solid/solid-server.log" >&2
  exit 1
fi
