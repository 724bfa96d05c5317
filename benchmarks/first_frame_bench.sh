#!/usr/bin/env bash
# Start-up to the clock's first frame with no stored login, as the app's own
# timing line gives it (for the X server's view see start_bench.py), on a desktop
# without a keyring daemon and on one with an unlocked gnome-keyring, for
# each program given (e.g. this build and one of an older main). Run it
# inside scripts/with-desktop.
#   first_frame_bench.sh NIGHTDIAL... (BENCH_START_RUNS, 15 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=${BENCH_START_RUNS:-15}
probe=(/usr/bin/python3 "$here/first_frame_probe.py")
echo "| program | desktop | own first-draw line (median) | range | loaded before the first frame |"
echo "|---|---|---|---|---|"
# No keyring daemon: a session bus of its own in which nothing can start one.
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
# The standard session bus, but without its service folders: nothing is
# started on demand, a keyring daemon included.
sed -e '/<standard_session_servicedirs/d' -e '/<servicedir>/d' /usr/share/dbus-1/session.conf >"$empty/session.conf"
dbus-run-session --config-file="$empty/session.conf" -- "${probe[@]}" "no keyring daemon" "$runs" "$@"
# An unlocked gnome-keyring in a session of its own.
dbus-run-session -- bash -c '
  export HOME=$(mktemp -d) XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(head -c 12 /dev/urandom | base64 | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
  "$@"' bench "${probe[@]}" "gnome-keyring running" "$runs" "$@"
