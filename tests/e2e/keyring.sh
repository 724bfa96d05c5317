#!/usr/bin/env bash
# The secure store against a real gnome-keyring: a private D-Bus session with
# its own keyring daemon, unlocked with a test password, then locked.
#   keyring.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${NIGHTDIAL_KEYRING_INNER:-}" ]; then
  # Run again inside a session bus of our own, so that neither the user's
  # keyring nor the desktop's bus is ever touched. Without a display the
  # keyring's unlock prompt cannot open, which the locked phase relies on.
  exec env -u DISPLAY -u WAYLAND_DISPLAY NIGHTDIAL_KEYRING_INNER=1 \
    dbus-run-session -- bash "$0" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/common/session_home.sh"
e2e_session_home "$work"

password=${NIGHTDIAL_KEYRING_TEST_PASSWORD:-nightdial-keyring-test-pw}
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then echo "$password" >>"$NIGHTDIAL_E2E_SECRETS_FILE"; fi
# The daemon exits with this session bus.
eval "$(printf '%s' "$password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"

program="$build/tests/e2e-keyring"
NIGHTDIAL_KEYRING_PHASE=unlocked "$program" --gtest_filter='SecureStoreUnlocked.*'

# The entry is kept under the app's own schema, findable by its name.
value=$(secret-tool lookup xdg:schema com.fenwright.nightdial key _nightdial_probe)
if [ "$value" != "probe-value" ]; then
  echo "secret-tool did not find the probe entry under the app's schema" >&2
  exit 1
fi

gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
  --method org.freedesktop.Secret.Service.Lock "['/org/freedesktop/secrets/collection/login']" >/dev/null
NIGHTDIAL_KEYRING_PHASE=locked "$program" --gtest_filter='SecureStoreLocked.*'

# The daemon stopped: it keeps its bus name and never answers.
daemon=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | sed -n 's/^ *uint32 //p')
[ -n "$daemon" ] || { echo "the keyring daemon's process was not found" >&2; exit 1; }
kill -STOP "$daemon"
status=0
NIGHTDIAL_KEYRING_PHASE=stopped "$program" --gtest_filter='SecureStoreStopped.*' || status=$?
kill -CONT "$daemon"
[ $status = 0 ] || exit $status

NIGHTDIAL_KEYRING_PHASE=noservice DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus" \
  "$program" --gtest_filter='SecureStoreNoService.*'
