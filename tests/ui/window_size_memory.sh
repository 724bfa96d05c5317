#!/usr/bin/env bash
# The real program under openbox remembers the size it was left at: a resize
# to 800 × 500 is stored a second later and the next start opens at it; with
# remembering off nothing is stored.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
nightdial="$build/nightdial"
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; }
trap cleanup EXIT

start() {
  "$nightdial" &
  pid=$!
  wait_window "$pid" || fail "no window"
  win=$(windows_of "$pid" | tail -n1)
  sleep 0.3
}
stop() {
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
}
size_of() { xdotool getwindowgeometry "$1" | awk '/Geometry:/ {print $2}'; }
stored() {
  python3 - "$NIGHTDIAL_DATA_DIR/prefs.json" "$1" <<'PY'
import json, sys
try:
    print(json.load(open(sys.argv[1])).get(sys.argv[2], "missing"))
except FileNotFoundError:
    print("missing")
PY
}

fresh_data_dir
start
[ "$(size_of "$win")" = "900x600" ] || fail "first start is $(size_of "$win"), not 900x600"
[ "$(stored hearthkit.windowWidth)" = "missing" ] || fail "a size was stored before any resize"
# Several resizes in quick succession, the last one 800 × 500.
# Nothing may be stored until a second after the last of them.
for s in "700 450" "760 470" "800 500"; do t=$(now); xdotool windowsize "$win" $s; sleep 0.2; done
width_is() { [ "$(stored hearthkit.windowWidth)" = "$1" ]; }
expect_debounced "$t" 5 width_is 800.0 || fail "width stored as $(stored hearthkit.windowWidth)"
[ "$(stored hearthkit.windowHeight)" = "500.0" ] || fail "height stored as $(stored hearthkit.windowHeight)"
stop

start
[ "$(size_of "$win")" = "800x500" ] || fail "second start is $(size_of "$win"), not 800x500"
stop

# Remembering off: resizing stores nothing, the stored size still opens.
python3 - "$NIGHTDIAL_DATA_DIR/prefs.json" <<'PY'
import json, sys
p = sys.argv[1]
d = json.load(open(p))
d["hearthkit.rememberWindowSize"] = False
json.dump(d, open(p, "w"))
PY
log=$(mktemp)
NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=$log start
xdotool windowsize "$win" 640 480
# The size memory's second has passed once it says it let the size go.
wait_for 10 grep -qF "SolidWindowSize => not remembered, remembering is off: 640 x 480" "$log" ||
  fail "the resize was not passed by: $(cat "$log")"
[ "$(stored hearthkit.windowWidth)" = "800.0" ] || fail "remembering off still stored $(stored hearthkit.windowWidth)"
stop
echo ok
