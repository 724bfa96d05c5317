#!/usr/bin/env bash
# The real program as a screen reader meets it: driven with real pointer
# and key events (xdotool, through XTEST), read through AT-SPI.
#   1. The current page is the selected destination of the rail, and of the
#      bottom bar of a narrow window; choosing another page moves it.
#   2. The "Desktop clock place" drop-down reports the keyboard focus when
#      Tab reaches it (its inner button, which holds it, is not in the tree).
#   3. The About dialog's two links are named by the text they show.
#   4. After About, Settings and the changelog (its text holding a link,
#      served on loopback) close, a walk of the whole tree makes the
#      program print no GLib critical: nothing of a closed dialog is left.
# test-needs: desktop
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x11.sh"
python=/usr/bin/python3
pids=()
work=$(mktemp -d)
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_accessibility_bus

# A changelog on loopback whose text holds a link, for the version label.
mkdir "$work/docs"
cat >"$work/docs/CHANGELOG.md" <<'EOF'
# Changelog

## [0.1.0 20261220] First release

- The first release; see [the release notes](http://localhost:9/notes).
EOF
docs_port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$python" -m http.server "$docs_port" --bind 127.0.0.1 --directory "$work/docs" >"$work/docs.log" 2>&1 &
pids+=($!)
changelog_served() { "$python" -c 'import sys, urllib.request as u; u.urlopen(sys.argv[1], timeout=5)' "$1"; }
export NIGHTDIAL_CHANGELOG_URL="http://localhost:$docs_port/CHANGELOG.md"
wait_for 30 changelog_served "$NIGHTDIAL_CHANGELOG_URL" || fail "the changelog is not served"
# The About dialog's links, at loopback addresses (never followed here).
export NIGHTDIAL_SOURCE_URL=http://localhost:9/source NIGHTDIAL_AUTHOR_URL=http://localhost:9/author

pid=
err=
start() {  # start <name>: the program, its standard error in $work/<name>.err
  err="$work/$1.err"
  "$build/nightdial" 2>"$err" &
  pid=$!
  pids+=($pid)
  wait_window "$pid" || fail "no window"
  local win
  win=$(windows_of "$pid" | tail -n1)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
}
drive() { "$python" "$here/../e2e/real_login/press_by_name.py" "$pid" "$@"; }
read_tree() { "$python" "$here/accessibility_reader.py" "$pid" "$err" "$@"; }
quit() {
  xdotool key --clearmodifiers ctrl+q
  wait_for 20 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not quit"
}

# A wide window: the rail.
fresh_data_dir
start wide
read_tree walk has "push button:Clock" selected has "push button:Display" -selected
drive click Display showing "Analog clock"
read_tree has "push button:Display" selected has "push button:Clock" -selected

# Tab from the Display destination: the eight switches, then the drop-down.
for _ in $(seq 9); do xdotool key --clearmodifiers Tab; sleep 0.1; done
read_tree focused "combo box:Desktop clock place"

# About, its links named; each dialog closed, the tree is walked.
drive click About showing Close
read_tree links "link:http://localhost:9/source" "link:http://localhost:9/author"
drive click Close gone Close
read_tree walk
drive click "Profile menu" click Settings showing Cancel click Cancel gone Cancel
read_tree walk
version=$(drive text "Version 0.1.0")
drive click "$version" showing Close
read_tree links "link:the release notes"
drive click Close gone Close
read_tree walk
quit

# A narrow window: the bottom bar.
"$python" - "$NIGHTDIAL_DATA_DIR/prefs.json" <<'PY'
import json, sys
path = sys.argv[1]
prefs = json.load(open(path))
prefs["hearthkit.windowWidth"] = 480.0
prefs["hearthkit.windowHeight"] = 640.0
json.dump(prefs, open(path, "w"))
PY
start narrow
read_tree has "push button:Display" selected has "push button:Clock" -selected
drive click Clock
read_tree has "push button:Clock" selected has "push button:Display" -selected walk
quit
echo ok
