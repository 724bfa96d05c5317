#!/usr/bin/env bash
# Runs one in-process e2e test program against a Community Solid Server of
# its own on loopback (alice and bob), and shows the server's log when the
# program fails. The accounts' passwords go to the secrets file of the
# no-secrets check, when one is given.
#   run_against_solid_server.sh <build dir> <test program in <build>/tests>
set -euo pipefail
build=$(cd "$1" && pwd)
program=$2
e2e=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
cleanup() {
  solid_server_stop
  rm -rf "$work"
}
source "$e2e/solid-server/start.sh" "$work/solid"
trap cleanup EXIT
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
if ! "$build/tests/$program"; then
  echo "--- Solid server log" >&2
  cat "$work/solid/solid-server.log" >&2
  exit 1
fi
