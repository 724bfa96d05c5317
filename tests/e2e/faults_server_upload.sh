#!/usr/bin/env bash
# The Solid server killed with SIGKILL during a large encrypted upload and
# started again on the same data: the upload fails clearly, the retry is
# refused with "already exists", deleteLargeFile removes the partial
# upload, then the upload goes through (tests/e2e/faults/server_kill_upload_test.cpp).
#   faults_server_upload.sh <build dir>
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_SERVER_UPLOAD_INNER:-}" ]; then
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_SERVER_UPLOAD_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

work=$(mktemp -d)
driver=
cleanup() {
  [ -z "$driver" ] || kill "$driver" 2>/dev/null || true
  solid_server_stop
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/common/session_home.sh"
e2e_session_home "$work"
e2e_keyring_password unlocked
source "$here/faults/server_on_disk.sh" "$work/solid"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$keyring_password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" "$NIGHTDIAL_E2E_BOB_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi

fail() {
  echo "FAIL: $*" >&2
  echo "--- Solid server log" >&2
  cat "$work/solid/solid-server.log" >&2
  exit 1
}
# until_true <seconds> <command...>: polls the condition, never a fixed pause.
until_true() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.01
  done
}
driver_gone() { ! kill -0 "$driver" 2>/dev/null; }
marked_or_gone() { [ -f "$fault/$1" ] || driver_gone; }

fault="$work/fault"
mkdir "$fault"
# A short request time limit: a hang shows within the test's time.
NIGHTDIAL_E2E_FAULT_DIR=$fault NIGHTDIAL_HTTP_TIMEOUT=20 \
  "$build/tests/e2e-faults" --gtest_filter='ServerKilledDuringUpload.*' &
driver=$!

# Each round: the kill when the driver asks for it, the restart once the
# upload has failed.
for round in 1 2; do
  until_true 180 marked_or_gone "kill-$round" || fail "round $round: the driver did not ask for the kill"
  driver_gone && break
  server_kill
  : >"$fault/killed-$round"
  until_true 120 marked_or_gone "failed-$round" || fail "round $round: the upload did not fail after the kill"
  driver_gone && break
  server_restart || fail "round $round: the server did not start again"
  : >"$fault/restarted-$round"
done

status=0
wait "$driver" || status=$?
driver=
[ "$status" = 0 ] || fail "the driver failed ($status)"
