#!/usr/bin/env bash
# Revoking shares and the SPARQL updates it sends, against a Community Solid Server on loopback.
#   revoke.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
cleanup() {
  solid_server_stop
  rm -rf "$work"
}
source "$here/solid-server/start.sh" "$work/solid"
trap cleanup EXIT
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
if ! "$build/tests/e2e-revoke"; then
  echo "--- Solid server log" >&2
  cat "$work/solid/solid-server.log" >&2
  exit 1
fi
