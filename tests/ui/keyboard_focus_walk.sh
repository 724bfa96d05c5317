#!/usr/bin/env bash
# The real program driven from the keyboard alone: real key presses through
# XTEST (xdotool), the focus read back through AT-SPI. Tab walks the app
# bar's buttons, the rail and the page's controls in reading order and comes
# round again, Shift+Tab walks back, arrows move within the rail, Enter and
# Space work the control; Ctrl+W, Ctrl+Q and F11 do what they do on a
# desktop, and F10 opens the app's menu: the overflow menu of a narrow
# window, else the profile chip's.
# test-needs: desktop
set -euo pipefail
build=$1
here=$(dirname "$0")
source "$here/../support/x11.sh"
nightdial="$build/nightdial"
walker=(/usr/bin/python3 "$here/keyboard_focus_walk.py")
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
out=$(mktemp -d)

# The accessibility bus of this desktop's D-Bus session, unless one runs.
start_accessibility_bus

pid=
start() {
  "$nightdial" "$@" &
  pid=$!
  pids+=($pid)
  wait_window "$pid" || fail "no window"
  win=$(windows_of "$pid" | tail -n1)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
  sleep 0.3
}
# Answers once the program has ended, within 10 seconds.
ended() { ! kill -0 "$pid" 2>/dev/null; }
expect_lines() {  # expect_lines FILE LINE...
  local file=$1; shift
  local want
  want=$(printf '%s\n' "$@")
  [ "$(cat "$file")" = "$want" ] || fail "$(basename "$file"): the focus went
$(cat "$file")
expected
$want"
}

# The version label comes first; its check fails on the closed loopback port,
# so it reads just the version. The profile chip ends the bar.
bar=("push button:Version 0.1.0" "push button:Theme" "push button:Fullscreen" "push button:Desktop Clock" "push button:About"
  "toggle button:Profile menu")
rail=("push button:Clock" "push button:Display")
# The status bar's login state, after the page.
status="push button:Not Logged In"

# The Clock page: nothing to focus on the page itself.
fresh_data_dir
start
"${walker[@]}" "$pid" expect "push button:Theme" walk Tab 16 "$out/clock-tab" walk shift+Tab 8 "$out/clock-back"
expect_lines "$out/clock-tab" "${bar[@]:2}" "${rail[@]}" "$status" "${bar[@]}" "${rail[@]}" "$status"
expect_lines "$out/clock-back" "${rail[1]}" "${rail[0]}" "${bar[5]}" "${bar[4]}" "${bar[3]}" "${bar[2]}" "${bar[1]}" \
  "${bar[0]}"

# Arrows within the rail, Enter chooses the page; then the Display page's
# switches and its drop-down, in order, and round to the app bar again.
"${walker[@]}" "$pid" press Tab press Tab press Tab press Tab press Tab press Tab expect "${rail[0]}" press Down expect "${rail[1]}" \
  press Up expect "${rail[0]}" press Down press Return showing "Analog clock" \
  walk Tab 10 "$out/display-tab" walk shift+Tab 2 "$out/display-back" \
  toggles "Desktop clock the size of the app" toggles "Desktop clock the size of the app"
switches=("Analog clock" "Digital clock" "Date" "Seconds" "24 hour time" "Burn-in protection"
  "Transparent desktop clock" "Desktop clock the size of the app")
expect_lines "$out/display-tab" "${switches[@]/#/toggle button:}" "combo box:Desktop clock place" "$status"
expect_lines "$out/display-back" "combo box:Desktop clock place" "toggle button:${switches[7]}"

# F11 opens the fullscreen clock from Home and leaves it again; the focus
# comes back to where it was.
fullscreen() { xprop -id "$win" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
"${walker[@]}" "$pid" press F11 showing "Fullscreen clock"
wait_for 5 fullscreen || fail "F11 did not fill the screen"
"${walker[@]}" "$pid" press F11 expect "toggle button:${switches[7]}"
wait_for 5 sh -c "! xprop -id $win _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" || fail "F11 did not leave full screen"

# F10 in a wide window, whose overflow menu is empty, opens the profile
# chip's menu, the app's menu there; Escape closes it.
"${walker[@]}" "$pid" press F10 expect "push button:Profile" press Escape

# Ctrl+W closes the window, and with it the program.
xdotool key --clearmodifiers ctrl+w
wait_for 10 ended || fail "Ctrl+W did not close the window"

# F10 opens the overflow menu of a narrow window, here with About in it;
# Ctrl+Q quits.
/usr/bin/python3 - "$NIGHTDIAL_DATA_DIR/prefs.json" <<'PY'
import json, sys
path = sys.argv[1]
prefs = json.load(open(path))
actions = prefs["hearthkit_appbar_actions"]
items = json.loads(actions) if isinstance(actions, str) else actions
for item in items:
    if item["id"] == "about":
        item["showInOverflow"] = True
prefs["hearthkit_appbar_actions"] = json.dumps(items) if isinstance(actions, str) else items
prefs["hearthkit.windowWidth"] = 480.0
prefs["hearthkit.windowHeight"] = 500.0
json.dump(prefs, open(path, "w"))
PY
start
"${walker[@]}" "$pid" press F10 expect "push button:About"
xdotool key --clearmodifiers Escape
xdotool key --clearmodifiers ctrl+q
wait_for 10 ended || fail "Ctrl+Q did not quit"
echo ok
