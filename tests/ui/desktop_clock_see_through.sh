#!/usr/bin/env bash
# The see-through desktop clock over a coloured desktop with a compositing
# manager running, and the black one: the pixels round the face are the
# desktop's in the first and black in the second; without a compositing
# manager the see-through choice falls back to black. The screenshots are
# kept in /tmp/nightdial-shots/ to be looked at.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
nightdial="$build/nightdial"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
shots=/tmp/nightdial-shots
mkdir -p "$shots"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# A desktop that no clock colour matches: blue and green stripes, 24 pixels
# wide, as a wallpaper where the compositing manager finds it.
"$build/tests/root-pixmap" 24 336699 66aa44
wait_for 5 sh -c "xprop -root _XROOTPMAP_ID | grep -q pixmap" || fail "no desktop picture"


# run_clock <transparent> <shot>: the clock at (600, 300), 480 × 480, then a
# screenshot; prints the colour of a point inside the window but off the face.
run_clock() {
  fresh_data_dir
  printf '{"nightdial_desktopClock": true, "nightdial_appBounds": ["200.0", "150.0", "900.0", "600.0"],
    "nightdial_appSize": false, "nightdial_transparent": %s,
    "nightdial_desktopClockBounds": ["600.0", "300.0", "480.0", "480.0"]}\n' "$1" >"$NIGHTDIAL_DATA_DIR/prefs.json"
  local drawn
  drawn=$(mktemp)
  NIGHTDIAL_DEBUG_TIMING=1 "$nightdial" >/dev/null 2>"$drawn" &
  local app=$!
  pids+=("$app")
  wait_window "$app" || fail "no window"
  local win
  win=$(windows_of "$app" | tail -n1)
  wait_for 10 sh -c "xwininfo -id $win | grep -q 'Width: 480'" || fail "the clock did not take its bounds"
  # Drawn, so that the desktop seen there is not merely the window not there yet.
  wait_drawn "$drawn" 2 30 || fail "the clock face was not drawn"
  import -window root "$shots/$2"
  pixel 610 310
  kill "$app"
  wait "$app" || true
}

# Without a compositing manager: black, even with the see-through choice.
colour=$(run_clock true desktop-clock-no-compositor.png)
near "$colour" "0,0,0" || fail "without a compositor the clock is $colour, expected black"

xcompmgr >/dev/null 2>&1 &
pids+=($!)
wait_for 10 sh -c "xprop -root | grep -q _NET_WM_CM_S0 || xdpyinfo | grep -q Composite" || fail "no compositor"
sleep 1
background=$(pixel 610 310)
near "$background" "51,102,153" || near "$background" "102,170,68" ||
  fail "the desktop under the compositor is $background, not the stripes"

colour=$(run_clock true desktop-clock-see-through.png)
near "$colour" "$background" || fail "the see-through clock shows $colour there, the desktop is $background"
colour=$(run_clock false desktop-clock-black.png)
near "$colour" "0,0,0" || fail "the black clock is $colour"
echo ok
