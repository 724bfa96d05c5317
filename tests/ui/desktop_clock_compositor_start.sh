#!/usr/bin/env bash
# The see-through desktop clock opened from the app after a compositing
# manager started: the app's window was made without the RGBA visual, so the
# clock rebuilds it on opening. The rebuilt window is still the desktop clock
# the user chose: see-through (32 bits deep), kept below the other windows,
# without a frame, in the chosen corner and not where the app window was.
# test-needs: desktop
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x11.sh"
nightdial="$build/nightdial"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

start_accessibility_bus
composited() {
  /usr/bin/python3 -c 'import gi, sys
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
sys.exit(0 if Gdk.Screen.get_default().is_composited() else 1)'
}
composited && fail "a compositing manager runs already"

# The app window at (200, 150), 900 x 600; the clock 360 x 360 in the top
# right corner of the 1920 x 1080 screen, 16 pixels from its edges.
fresh_data_dir
printf '{"hearthkit.windowWidth": 900.0, "hearthkit.windowHeight": 600.0,
  "nightdial_appSize": false, "nightdial_transparent": true, "nightdial_desktopClockPlace": "topRight"}\n' \
  >"$NIGHTDIAL_DATA_DIR/prefs.json"
log=$(mktemp)
NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=$log "$nightdial" >/dev/null 2>&1 &
app=$!
pids+=("$app")
wait_window "$app" || fail "no window"
first=$(windows_of "$app" | tail -n1)
xdotool windowmove "$first" 200 150
wait_for 10 sh -c "xwininfo -id $first | grep -q 'Depth: 24'" || fail "the app window is not 24 bits deep"

xcompmgr >/dev/null 2>&1 &
pids+=($!)
wait_for 10 composited || fail "no compositing manager"

/usr/bin/python3 "$here/../e2e/real_login/press_by_name.py" "$app" click "Desktop Clock"
wait_for 30 grep -qF "RgbaWindow => a compositing manager runs" "$log" || fail "the window was not rebuilt: $(cat "$log")"
# The rebuilt window is a new X window.
rebuilt() {
  WIN=$(windows_of "$app" | tail -n1)
  [ -n "$WIN" ] && xwininfo -id "$WIN" | grep -q 'Depth: 32'
}
wait_for 30 rebuilt || fail "no see-through window after the rebuild"
geometry() {
  xwininfo -id "$WIN" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}
geometry_is() { [ "$(geometry)" = "$1" ]; }
below() { xprop -id "$WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_BELOW; }
frameless() { xprop -id "$WIN" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0'; }
wait_for 10 geometry_is "1544 16 360 360" || fail "the rebuilt clock is at $(geometry), expected 1544 16 360 360"
wait_for 10 below || fail "the rebuilt clock is not kept below: $(xprop -id "$WIN" _NET_WM_STATE)"
wait_for 10 frameless || fail "the rebuilt clock has a frame: $(xprop -id "$WIN" _NET_FRAME_EXTENTS)"
echo ok
