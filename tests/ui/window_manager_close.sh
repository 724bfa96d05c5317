#!/usr/bin/env bash
# Quitting is not leaving: the real program under openbox, closed by the
# window manager (wmctrl -c, Alt+F4) or ended by SIGTERM while the desktop
# clock or the fullscreen clock shows, keeps what was stored before. The
# desktop clock's flag and both bounds stay, the remembered window size is
# the app window's, and the next start is the desktop clock where it was, or
# the app window at its own size.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
nightdial="$build/nightdial"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
here=$(dirname "$0")
APP=
pids=()
cleanup() {
  [ -n "$APP" ] && kill "$APP" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
expect_logged() { wait_for 10 grep -qF "$1" "$APP_LOG" || fail "the log lacks \"$1\": $(cat "$APP_LOG")"; }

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
expect_stored() {
  local now
  now=$(pref "$1")
  [ "$now" = "$2" ] || fail "$3: $1 is $now, expected $2"
}

# The program's log at the finest level, a file per start: the test waits
# for what it says was done.
start_app() {
  APP_LOG=$(mktemp)
  NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=$APP_LOG "$nightdial" >/dev/null 2>&1 &
  APP=$!
  wait_window "$APP" || fail "no window"
  WIN=$(windows_of "$APP" | tail -n1)
}
gone() { ! kill -0 "$APP" 2>/dev/null; }
# close_app <how>: ends the program by a window-manager close or a signal.
close_app() {
  case $1 in
    wmctrl) wmctrl -i -c "$WIN" ;;
    alt+F4)
      # The keys go to the window with the focus: this one, once it has it.
      wait_for 10 sh -c "{ xdotool windowactivate --sync $WIN || xdotool windowfocus --sync $WIN; } >/dev/null 2>&1;
        [ \"\$(xdotool getwindowfocus)\" = $WIN ]" || fail "the window did not take the focus for alt+F4"
      xdotool key alt+F4
      ;;
    SIGTERM) kill -TERM "$APP" ;;
  esac
  # An ASan program on a loaded machine may take a while to end.
  wait_for 30 gone || fail "$1 did not end the program"
  wait "$APP" || fail "the program did not end cleanly after $1"
  APP=
}

client_geometry() {
  xwininfo -id "$WIN" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}
geometry_is() { [ "$(client_geometry)" = "$1" ]; }
size_is() { read -r _ _ w h < <(client_geometry); [ "$w $h" = "$1" ]; }
frameless() { xprop -id "$WIN" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0'; }
below() { xprop -id "$WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_BELOW; }
full_screen() { xprop -id "$WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
expect_clock() {
  wait_for 10 frameless || fail "not the desktop clock: $(xprop -id "$WIN" _NET_FRAME_EXTENTS)"
  wait_for 5 below || fail "not kept below: $(xprop -id "$WIN" _NET_WM_STATE)"
  wait_for 10 geometry_is "$1" || fail "clock at $(client_geometry), expected $1"
}

readonly appBounds='["200.0","150.0","900.0","600.0"]'
readonly clockBounds='["600.0","300.0","360.0","360.0"]'
readonly stored="\"nightdial_appBounds\": $appBounds, \"nightdial_desktopClockBounds\": $clockBounds,
  \"nightdial_appSize\": false, \"hearthkit.windowWidth\": 800.0, \"hearthkit.windowHeight\": 500.0"

# --- the desktop clock -----------------------------------------------------------
for how in wmctrl alt+F4 SIGTERM; do
  write_prefs "\"nightdial_desktopClock\": true, $stored"
  start_app
  expect_clock "600 300 360 360"
  # A 360 x 360 clock is not the app's size: the size memory passes it by.
  # The clock's own bounds are stored a second after its placement, after
  # any size the memory had taken before.
  expect_logged "SolidWindowSize => not remembered while paused: 360 x 360"
  expect_logged "DesktopWindow => bounds stored: 600.0 300.0 360.0 360.0"
  close_app "$how"
  expect_stored nightdial_desktopClock true "closed by $how"
  expect_stored nightdial_appBounds "$appBounds" "closed by $how"
  expect_stored nightdial_desktopClockBounds "$clockBounds" "closed by $how"
  expect_stored hearthkit.windowWidth 800.0 "closed by $how"
  expect_stored hearthkit.windowHeight 500.0 "closed by $how"
  # The next start is the desktop clock again, where it was left.
  start_app
  expect_clock "600 300 360 360"
  close_app SIGTERM
  echo "desktop clock closed by $how: ok"
done

# --- the fullscreen clock -----------------------------------------------------
# The app bar's Fullscreen action, found by its name and clicked with the
# pointer.
start_accessibility_bus
press_fullscreen() { /usr/bin/python3 "$here/../e2e/real_login/press_by_name.py" "$APP" click "Fullscreen"; }
for how in wmctrl alt+F4 SIGTERM; do
  write_prefs "$stored"
  start_app
  wait_for 10 size_is "800 500" || fail "the app window is $(client_geometry), expected 800 x 500"
  press_fullscreen
  wait_for 10 full_screen || fail "Fullscreen did not fill the screen: $(xprop -id "$WIN" _NET_WM_STATE)"
  wait_for 5 size_is "1920 1080" || fail "full screen is $(client_geometry)"
  # The full screen is not the app's size: the size memory passes it by.
  expect_logged "SolidWindowSize => not remembered while paused: 1920 x 1080"
  close_app "$how"
  expect_stored hearthkit.windowWidth 800.0 "full screen closed by $how"
  expect_stored hearthkit.windowHeight 500.0 "full screen closed by $how"
  expect_stored nightdial_desktopClock missing "full screen closed by $how"
  start_app
  wait_for 10 size_is "800 500" || fail "after full screen the app window is $(client_geometry), expected 800 x 500"
  full_screen && fail "the next start is full screen"
  close_app SIGTERM
  echo "full screen closed by $how: ok"
done

echo ok
