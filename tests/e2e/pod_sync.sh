#!/usr/bin/env bash
# Pod documents changed by more than one device at once, against a Community
# Solid Server on loopback: conditional writes, interrupted changes of keys,
# two set-ups at once, and two device processes adding and removing files.
# NIGHTDIAL_E2E_SYNC_FILES sets how many files each device writes (50).
#   pod_sync.sh <build dir>
# test-processors: 3
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_POD_SYNC_E2E_INNER:-}" ]; then
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_POD_SYNC_E2E_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

source "$here/common/keyring_and_solid_server.sh"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
export NIGHTDIAL_E2E_SYNC_WORK="$work"
if ! "$build/tests/e2e-pod_sync"; then
  echo "--- Solid server log" >&2
  cat "$work/solid/solid-server.log" >&2
  exit 1
fi
