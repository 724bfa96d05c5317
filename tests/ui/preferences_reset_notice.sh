#!/usr/bin/env bash
# A preferences file that cannot be read is set aside and the user is told
# once: the real program opens a "Settings Reset" dialog naming where the
# damaged copy was kept (read over AT-SPI), OK (a real click) closes it, and
# the next start, with the new file, says nothing.
# test-needs: desktop
set -euo pipefail
build=$1
here=$(dirname "$0")
source "$here/../support/x11.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
drive() { /usr/bin/python3 "$here/../e2e/real_login/press_by_name.py" "$pid" "$@"; }
pid=
pids=()
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
start_accessibility_bus

start() {
  "$build/nightdial" &
  pid=$!
  wait_window "$pid" || fail "no window"
}
stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "the program did not end cleanly"
  pid=
}

fresh_data_dir
printf '{"nightdial_analog": tru' >"$NIGHTDIAL_DATA_DIR/prefs.json"
start
drive showing "Settings Reset"
kept=$(ls "$NIGHTDIAL_DATA_DIR" | grep '^prefs.json.corrupt-') || fail "the damaged file was not kept aside"
drive containing "$NIGHTDIAL_DATA_DIR/$kept" click "OK" gone "Settings Reset"
# The app goes on with its defaults and writes a new file.
drive showing "Not Logged In"
stop

start
drive showing "Not Logged In" gone "Settings Reset"
stop
echo ok
