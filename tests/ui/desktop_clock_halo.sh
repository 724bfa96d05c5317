#!/usr/bin/env bash
# The see-through desktop clock reads on any desktop, and follows a
# compositing manager that starts or stops while it shows:
# - opened before any compositing manager runs it is black; once xcompmgr
#   starts it turns see-through by itself, and black again when it stops;
# - over a white desktop its strokes have a dark halo (dark pixels on the
#   clock), over a black one they stay light.
# The screenshots over white, black and stripes are kept in
# /tmp/nightdial-shots/ to be looked at.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
nightdial="$build/nightdial"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
shots=${NIGHTDIAL_SHOTS:-/tmp/nightdial-shots}
mkdir -p "$shots"
pids=()
compositor=
cleanup() {
  for p in "${pids[@]}" $compositor; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# wait_colour <x> <y> <r,g,b> <seconds>: until the screen shows that colour
# there, and still does a second later (a window being rebuilt lets the
# desktop through for a moment).
wait_colour() {
  local end=$((SECONDS + $4))
  until near "$(pixel "$1" "$2")" "$3" && sleep 1 && near "$(pixel "$1" "$2")" "$3"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}
# The clock window's face area (the window less its 16-pixel margin).
face=448x448+616+316
# count <shot> <darker|lighter> <percent>: pixels of the face darker or
# lighter than that grey level.
count() {
  local op=$2 level=$3
  if [ "$op" = darker ]; then
    convert "$1" -crop "$face" +repage -colorspace Gray -threshold "$level%" -format '%[fx:round((1-mean)*w*h)]' info:
  else
    convert "$1" -crop "$face" +repage -colorspace Gray -threshold "$level%" -format '%[fx:round(mean*w*h)]' info:
  fi
}
start_compositor() {
  xcompmgr >/dev/null 2>&1 &
  compositor=$!
  wait_for 10 sh -c "xprop -root | grep -q _NET_WM_CM_S0 || xdpyinfo | grep -q Composite" || fail "no compositor"
}
stop_compositor() {
  kill "$compositor"
  wait "$compositor" 2>/dev/null || true
  compositor=
}

# A white desktop, and the see-through clock at (600, 300), 480 × 480,
# opened while no compositing manager runs.
"$build/tests/root-pixmap" 64 ffffff ffffff
fresh_data_dir
printf '{"nightdial_desktopClock": true, "nightdial_appBounds": ["200.0", "150.0", "900.0", "600.0"],
  "nightdial_appSize": false, "nightdial_transparent": true,
  "nightdial_desktopClockBounds": ["600.0", "300.0", "480.0", "480.0"]}\n' >"$NIGHTDIAL_DATA_DIR/prefs.json"
faketime_lib=$(find /usr/lib -name libfaketime.so.1 | head -n1)
drawn=$(mktemp)
if [ -n "$faketime_lib" ]; then
  # The same time in every run, for screenshots that can be compared.
  LD_PRELOAD=$faketime_lib FAKETIME="@2027-03-01 10:08:42" FAKETIME_NO_CACHE=1 \
    ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 NIGHTDIAL_DEBUG_TIMING=1 "$nightdial" >/dev/null 2>"$drawn" &
else
  NIGHTDIAL_DEBUG_TIMING=1 "$nightdial" >/dev/null 2>"$drawn" &
fi
app=$!
pids+=("$app")
wait_window "$app" || fail "no window"
win=$(windows_of "$app" | tail -n1)
wait_for 10 sh -c "xwininfo -id $win | grep -q 'Width: 480'" || fail "the clock did not take its bounds"
wait_drawn "$drawn" 2 30 || fail "the clock face was not drawn"
colour=$(pixel 610 310)
near "$colour" "0,0,0" || fail "without a compositor the clock is $colour, expected black"

# The compositing manager starts: the clock lets the white desktop through.
start_compositor
wait_colour 610 310 255,255,255 10 || fail "after xcompmgr started the clock shows $(pixel 610 310), not the white desktop"
sleep 1
import -window root "$shots/desktop-clock-halo-white.png"
dark=$(count "$shots/desktop-clock-halo-white.png" darker 40)
[ "$dark" -ge 1500 ] || fail "over white only $dark pixels of the clock are dark: its strokes have no halo"

# It stops: black again. The desktop turns black meanwhile (xcompmgr reads
# the desktop picture when it starts), and the compositing manager comes
# back: see-through again, the strokes light over black.
stop_compositor
wait_colour 610 310 0,0,0 10 || fail "after xcompmgr stopped the clock shows $(pixel 610 310), not black"
"$build/tests/root-pixmap" 64 000000 000000
start_compositor
wait_colour 610 310 0,0,0 10 || fail "the black desktop does not show through: $(pixel 610 310)"
import -window root "$shots/desktop-clock-halo-black.png"
light=$(count "$shots/desktop-clock-halo-black.png" lighter 60)
[ "$light" -ge 1500 ] || fail "over black only $light pixels of the clock are light"

# Stripes, for looking at.
stop_compositor
"$build/tests/root-pixmap" 40 f4f4f4 262626
start_compositor
wait_colour 650 310 244,244,244 10 || fail "the striped desktop does not show through: $(pixel 650 310)"
import -window root "$shots/desktop-clock-halo-striped.png"
echo "dark over white: $dark, light over black: $light"
echo ok
