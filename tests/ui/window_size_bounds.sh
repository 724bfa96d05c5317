#!/usr/bin/env bash
# The real program under openbox on a 1920 x 1080 screen keeps its window
# within the screen: a stored size of 480 x 5000 (remembered on a larger
# screen, or typed before sizes had a bound) opens no higher than the work
# area less the window manager's frame, and the size then stored is that
# one; a height of 5000 typed in Settings (real clicks and keys, the controls
# found by name over AT-SPI) is brought within the screen too.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
pid=
pids=()
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

screen_height=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[2]}')
stored() {
  python3 - "$NIGHTDIAL_DATA_DIR/prefs.json" "$1" <<'PY'
import json, sys
print(json.load(open(sys.argv[1])).get(sys.argv[2], "missing"))
PY
}
# outer_height: the window's height with its frame (_NET_FRAME_EXTENTS).
outer_height() {
  local h extents
  h=$(xdotool getwindowgeometry "$win" | awk '/Geometry:/ {split($2, g, "x"); print g[2]}')
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r _ _ top bottom <<<"$extents"
  echo $((h + top + bottom))
}
fits() { local o; o=$(outer_height) && [ "$o" -le "$screen_height" ]; }

fresh_data_dir
printf '{"hearthkit.windowWidth": 480.0, "hearthkit.windowHeight": 5000.0}\n' >"$NIGHTDIAL_DATA_DIR/prefs.json"
"$build/nightdial" &
pid=$!
wait_window "$pid" || fail "no window"
win=$(windows_of "$pid" | tail -n1)
wait_for 10 fits || fail "the window is $(outer_height) high with its frame on a $screen_height high screen"
# What is stored is the size the window took, within the screen.
height_within() { local h; h=$(stored hearthkit.windowHeight); [ "$h" != missing ] && [ "${h%.*}" -lt "$screen_height" ]; }
wait_for 10 height_within || fail "the stored height is $(stored hearthkit.windowHeight)"
[ "$(stored hearthkit.windowWidth)" = "480.0" ] || fail "the stored width is $(stored hearthkit.windowWidth)"
kill -TERM "$pid"
wait "$pid" || fail "the program did not end cleanly"
pid=

# Typed in Settings.
start_accessibility_bus
fresh_data_dir
"$build/nightdial" &
pid=$!
wait_window "$pid" || fail "no window"
win=$(windows_of "$pid" | tail -n1)
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
/usr/bin/python3 "$(dirname "$0")/../e2e/real_login/press_by_name.py" "$pid" click "Profile menu" click "Settings" \
  field "Height" key ctrl+a type 5000 key Return gone "Window Size"
height_changed() { local h; h=$(xdotool getwindowgeometry "$win" | awk '/Geometry:/ {split($2, g, "x"); print g[2]}'); [ "$h" != 600 ]; }
wait_for 10 height_changed || fail "Settings did not change the height"
wait_for 10 fits || fail "after typing 5000 the window is $(outer_height) high with its frame on a $screen_height high screen"
wait_for 10 height_within || fail "the stored height is $(stored hearthkit.windowHeight)"
kill -TERM "$pid"
wait "$pid" || fail "the program did not end cleanly"
pid=
echo ok
