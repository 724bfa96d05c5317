#!/usr/bin/env bash
# A backup of alice's data folder restored into bob's Pod, against a
# Community Solid Server on loopback, with the security keys kept in a real
# gnome-keyring of a private D-Bus session.
#   backup.sh <build dir>
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_BACKUP_E2E_INNER:-}" ]; then
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_BACKUP_E2E_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

source "$here/common/keyring_and_solid_server.sh"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
# The restore's temporary folders go here, so that the test sees what is left.
export TMPDIR="$work/tmp"
mkdir -m 700 "$TMPDIR"
if ! "$build/tests/e2e-backup"; then
  echo "--- Solid server log" >&2
  cat "$work/solid/solid-server.log" >&2
  exit 1
fi
