#!/usr/bin/env bash
# The desktop clock on the real X server under the real window manager:
# the window loses its frame and stays below the others, is sized and placed
# in the work area of the monitor under it, stores its bounds a second after
# it was moved, turns back into the app window on Escape, a double-click or
# a right-click, and comes back at the next start while its flag is stored.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
nightdial="$build/nightdial"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# --- helpers -----------------------------------------------------------------

# write_prefs <json members>: the store file the program finds at its start.
write_prefs() {
  fresh_data_dir
  printf '{%s}\n' "$1" >"$NIGHTDIAL_DATA_DIR/prefs.json"
}
# pref <key>: the stored value as compact JSON ("missing" when absent).
pref() {
  python3 -c 'import json,sys
v = json.load(open(sys.argv[1])).get(sys.argv[2], "missing")
print(v if isinstance(v, str) else json.dumps(v, separators=(",", ":")))' "$NIGHTDIAL_DATA_DIR/prefs.json" "$1"
}
pref_is() { [ "$(pref "$1")" = "$2" ]; }
expect_pref() {
  wait_for "${3:-5}" pref_is "$1" "$2" || fail "$1 is $(pref "$1"), expected $2"
}

# The program's log at the finest level, a file per start: the test waits
# for what it says was done.
start_app() {
  APP_LOG=$(mktemp)
  NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=$APP_LOG "$nightdial" >/dev/null 2>&1 &
  APP=$!
  pids+=("$APP")
  wait_window "$APP" || fail "no window"
  WIN=$(windows_of "$APP" | tail -n1)
}
stop_app() {
  kill -TERM "$APP"
  wait "$APP" || fail "the program did not end cleanly"
}

# The client window's left, top, width and height on the screen.
client_geometry() {
  xwininfo -id "$WIN" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}
# The window's bounds as the app sees them: the frame's position (the
# client's less the frame's left and top widths) and the client's size.
app_geometry() {
  local x y w h l t
  read -r x y w h < <(client_geometry)
  read -r l t < <(xprop -id "$WIN" _NET_FRAME_EXTENTS | sed -n 's/.*= *\([0-9]*\), *[0-9]*, *\([0-9]*\),.*/\1 \2/p')
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $w $h"
}
geometry_is() { [ "$(client_geometry)" = "$1" ]; }
app_geometry_is() { [ "$(app_geometry)" = "$1" ]; }
frameless() { xprop -id "$WIN" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0'; }
framed() { xprop -id "$WIN" _NET_FRAME_EXTENTS | grep -Eq '= [0-9]+, [0-9]+, [1-9]'; }
below() { xprop -id "$WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_BELOW; }
no_decorations() { xprop -id "$WIN" _MOTIF_WM_HINTS | grep -Eq '= 0x2, 0x0, 0x0'; }

# expect_clock <left top width height>: the window is the desktop clock there.
expect_clock() {
  wait_for 10 frameless || fail "the window kept its frame: $(xprop -id "$WIN" _NET_FRAME_EXTENTS)"
  no_decorations || fail "no decorations not asked for: $(xprop -id "$WIN" _MOTIF_WM_HINTS)"
  wait_for 5 below || fail "not kept below: $(xprop -id "$WIN" _NET_WM_STATE)"
  wait_for 10 geometry_is "$1" || fail "clock at $(client_geometry), expected $1"
}
# expect_app <left top width height>: the app window again, framed, not below.
expect_app() {
  wait_for 10 framed || fail "the frame did not come back"
  wait_for 5 sh -c "! xprop -id $WIN _NET_WM_STATE | grep -q _NET_WM_STATE_BELOW" || fail "still kept below"
  wait_for 10 app_geometry_is "$1" || fail "app window at $(app_geometry), expected $1"
  expect_pref nightdial_desktopClock false
}

readonly appBounds='"nightdial_appBounds": ["200.0", "150.0", "900.0", "600.0"]'

# --- reopened at start with the default choices --------------------------------
# appSize on and the place "left": the app's size where the window is.
write_prefs "\"nightdial_desktopClock\": true, $appBounds"
start_app
wait_for 10 frameless || fail "not the desktop clock at start"
size_is() { read -r _ _ w h < <(client_geometry); [ "$w $h" = "$1" ]; }
wait_for 10 size_is "900 600" || fail "clock is $(client_geometry), expected the app's 900 x 600"
expect_clock "$(client_geometry)"
pref_is nightdial_appBounds '["200.0","150.0","900.0","600.0"]' || fail "app bounds changed: $(pref nightdial_appBounds)"
stop_app
echo "defaults: ok"

# --- appSize off, place left: 360 x 360 where it is, a move is stored ----------
write_prefs "\"nightdial_desktopClock\": true, $appBounds, \"nightdial_appSize\": false"
start_app
wait_for 10 frameless || fail "not the desktop clock"
read -r x y w h < <(client_geometry)
expect_clock "$x $y 360 360"
# The clock's own resize is stored a second later, as a user's would be.
expect_pref nightdial_desktopClockBounds "[\"$x.0\",\"$y.0\",\"360.0\",\"360.0\"]"
moved=$(now)
xdotool windowmove "$WIN" 700 400
wait_for 5 geometry_is "700 400 360 360" || fail "xdotool did not move the clock: $(client_geometry)"
expect_debounced "$moved" 5 pref_is nightdial_desktopClockBounds '["700.0","400.0","360.0","360.0"]' \
  || fail "moved bounds stored as $(pref nightdial_desktopClockBounds)"
stop_app
pref_is nightdial_desktopClock true || fail "quitting turned the flag off"
# The next start comes back as the clock, without a click, where it was left.
start_app
expect_clock "700 400 360 360"
stop_app
echo "left and moved: ok"

# --- leaving: Escape, a double-click, a right-click ---------------------------
for how in escape double-click right-click; do
  write_prefs "\"nightdial_desktopClock\": true, $appBounds, \"nightdial_appSize\": false,
    \"nightdial_desktopClockBounds\": [\"600.0\", \"300.0\", \"360.0\", \"360.0\"]"
  start_app
  expect_clock "600 300 360 360"
  sleep 0.3
  case $how in
    escape)
      xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowfocus --sync "$WIN"
      xdotool key Escape
      ;;
    double-click)
      xdotool mousemove --sync 780 480 click --repeat 2 --delay 60 1
      ;;
    right-click)
      xdotool mousemove --sync 780 480 click 3
      ;;
  esac
  expect_app "200 150 900 600"
  stop_app
  echo "leaving by $how: ok"
done

# --- a drag moves the clock; stored once, a second after the last motion ------
write_prefs "\"nightdial_desktopClock\": true, $appBounds, \"nightdial_appSize\": false,
  \"nightdial_desktopClockBounds\": [\"600.0\", \"300.0\", \"360.0\", \"360.0\"]"
start_app
expect_clock "600 300 360 360"
# The clock's own placement is stored first, so that what follows is the drag's.
wait_for 10 grep -qF "DesktopWindow => bounds stored: 600.0 300.0 360.0 360.0" "$APP_LOG" ||
  fail "the clock's placement was not stored: $(cat "$APP_LOG")"
seen=$(mktemp)
( while kill -0 "$APP" 2>/dev/null; do pref nightdial_desktopClockBounds >>"$seen" 2>/dev/null || true; sleep 0.05; done ) &
watcher=$!
pids+=("$watcher")
# A pointer starts a drag with a small motion; the window manager moves the
# clock from there on with the pointer.
xdotool mousemove --sync 780 480 mousedown 1
xdotool mousemove --sync 781 480
# The window manager takes the drag over from the program when the program
# asks; the pointer's motion before that does not move the window. Nudged a
# pixel at a time until the window follows, then moved on so that the clock
# ends at (800, 400).
px=781
until ! geometry_is "600 300 360 360"; do
  [ $px -lt 821 ] || fail "the clock never followed the pointer"
  px=$((px + 1))
  xdotool mousemove --sync $px 480
  wait_for 1 sh -c "! xwininfo -id $WIN | grep -q 'Absolute upper-left X: *600\$'" || true
done
read -r wx wy _ _ < <(client_geometry)
tx=$((px + 800 - wx)) ty=$((480 + 400 - wy))
for step in $(seq 1 10); do xdotool mousemove --sync $((px + (tx - px) * step / 10)) $((480 + (ty - 480) * step / 10)); sleep 0.03; done
moved=$(now)
xdotool mouseup 1
wait_for 5 geometry_is "800 400 360 360" || fail "the drag left the clock at $(client_geometry)"
# Stored a second after the last motion, not sooner.
expect_debounced "$moved" 5 pref_is nightdial_desktopClockBounds '["800.0","400.0","360.0","360.0"]' ||
  fail "the drag's bounds stored as $(pref nightdial_desktopClockBounds)"
# The watcher has read the file since the store.
seen_lines=$(wc -l <"$seen")
wait_for 5 sh -c "[ \$(wc -l <'$seen') -ge $((seen_lines + 2)) ]" || fail "the watcher stopped"
kill "$watcher"
values=$(uniq "$seen" | grep -v missing)
[ "$(echo "$values" | wc -l)" = 2 ] || fail "expected the old and the new bounds only, saw: $values"
# A drag from the band along the right edge resizes the clock from there.
xdotool mousemove --sync 1157 580 mousedown 1
xdotool mousemove --sync 1158 580
for step in $(seq 1 5); do xdotool mousemove --sync $((1158 + step * 20)) 580; sleep 0.03; done
xdotool mouseup 1
wait_for 5 geometry_is "800 400 460 360" || fail "the edge drag gave $(client_geometry)"
expect_pref nightdial_desktopClockBounds '["800.0","400.0","460.0","360.0"]' 3
stop_app
echo "drag: ok"

# --- topRight under a panel: the work area (0, 32)-(1920, 1080) ----------------
"$build/tests/fake-dock" 1920 32 >/dev/null &
dock=$!
pids+=("$dock")
wait_for 5 sh -c "xprop -root _NET_WORKAREA | grep -q '= 0, 32, 1920, 1048'" ||
  fail "the panel's strut did not shrink the work area: $(xprop -root _NET_WORKAREA)"
write_prefs "\"nightdial_desktopClock\": true, $appBounds, \"nightdial_appSize\": false,
  \"nightdial_desktopClockPlace\": \"topRight\""
start_app
expect_clock "1544 48 360 360"
stop_app
# centre with the app's size: 900 x 600 in (16, 48)-(1904, 1064).
write_prefs "\"nightdial_desktopClock\": true, $appBounds, \"nightdial_desktopClockPlace\": \"centre\""
start_app
expect_clock "510 256 900 600"
stop_app
kill "$dock"
echo "placed in the work area: ok"

echo ok
