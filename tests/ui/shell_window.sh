#!/usr/bin/env bash
# The real program under the real window manager: a plain title under
# openbox, a header bar under a window manager that calls itself
# "GNOME Shell", and two starts running side by side as two instances.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
nightdial="$build/nightdial"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# Under openbox: a plain title, no header bar.
fresh_data_dir
log=$(mktemp)
NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=$log "$nightdial" &
pids+=($!)
wait_window "${pids[0]}" || fail "no window under openbox"
grep -q "MyApplication => title bar: plain title" "$log" || fail "expected a plain title under openbox: $(cat "$log")"
win=$(windows_of "${pids[0]}" | tail -n1)
# The shell's plain title gives way to the app's title once the app starts.
title="Nightdial - Privacy-First Fullscreen Clock"
[ "$(xdotool getwindowname "$win")" = "$title" ] || fail "window title is '$(xdotool getwindowname "$win")'"
# The window manager decorates it (openbox sets its frame extents).
wait_for 5 sh -c "xprop -id $win _NET_FRAME_EXTENTS | grep -q '='" || fail "openbox did not frame the window"
# The app's own icon reaches the window manager, not GTK's fallback (48 x 48):
# the first two numbers of _NET_WM_ICON are its width and height.
has_icon() {
  xprop -id "$win" -f _NET_WM_ICON 32c ' $0 $1\n' _NET_WM_ICON | awk '($2 + 0) >= 64 && ($3 + 0) >= 64 {ok = 1} END {exit !ok}'
}
wait_for 10 has_icon ||
  fail "the window has no icon: $(xprop -id "$win" -f _NET_WM_ICON 32c ' $0 $1\n' _NET_WM_ICON)"

# A second start is its own instance: both windows stay.
"$nightdial" &
pids+=($!)
wait_window "${pids[1]}" || fail "the second start opened no window"
sleep 0.5
kill -0 "${pids[0]}" && kill -0 "${pids[1]}" || fail "an instance ended when the other started"
[ "$(xdotool search --onlyvisible --name "^$title\$" | wc -l)" -ge 2 ] || fail "expected two windows"
cleanup; pids=()

# A window manager named "GNOME Shell" (announced the EWMH way on a display
# of its own) gets the header bar.
start_private_xvfb
pids+=($XVFB_PID)
"$build/tests/fake-wm-name" "GNOME Shell" >/dev/null &
pids+=($!)
wait_for 5 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "no window manager announced"
fresh_data_dir
log=$(mktemp)
NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=$log "$nightdial" &
pids+=($!)
wait_for 20 sh -c "xdotool search --onlyvisible --name '^$title\$'" || fail "no window under 'GNOME Shell'"
grep -q "MyApplication => title bar: header bar" "$log" || fail "expected a header bar: $(cat "$log")"
echo ok
