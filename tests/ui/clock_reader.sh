#!/usr/bin/env bash
# A screen reader reads the time: through AT-SPI the Clock page, the
# fullscreen clock and the desktop clock are a picture named "Clock" whose
# description is the shown time and date, announced once when the minute
# changes, and whose text holds the live second. The program runs at a
# fixed start time (libfaketime), with the 12-hour clock.
# test-needs: desktop
set -euo pipefail
build=$1
here=$(dirname "$0")
source "$here/../support/x11.sh"
nightdial="$build/nightdial"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
faketime_lib=$(find /usr/lib -name libfaketime.so.1 | head -n1)
[ -n "$faketime_lib" ] || fail "libfaketime is needed (scripts/install-deps --test)"
# libfaketime is loaded before the sanitizer's runtime.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

fresh_data_dir
printf '{"nightdial_hour24": false, "nightdial_transparent": false}\n' >"$NIGHTDIAL_DATA_DIR/prefs.json"
LD_PRELOAD=$faketime_lib FAKETIME="@2027-03-01 10:08:44" FAKETIME_NO_CACHE=1 "$nightdial" >/dev/null 2>&1 &
app=$!
pids+=("$app")
wait_window "$app" || fail "no window"
reader() { "$python" "$here/clock_reader.py" "$@"; }

reader describe "$app" '10:08 AM, Monday 1 March 2027'
reader announce "$app" '10:09 AM, Monday 1 March 2027'

reader press "$app" Fullscreen
reader describe "$app" '10:(09|10) AM, Monday 1 March 2027' width:1920
xdotool key Escape
win=$(windows_of "$app" | tail -n1)
wait_for 10 sh -c "! xprop -id $win _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" ||
  fail "Escape did not leave the full screen"
reader press "$app" "Desktop Clock"
reader describe "$app" '10:(09|10) AM, Monday 1 March 2027' "inside:Desktop clock"
echo ok
