#!/usr/bin/env bash
# The Debian package of this build: CPack makes it (dpkg-shlibdeps giving its
# Depends), packaging/check_package.sh unpacks it into a throw-away root and
# checks its files, validators and lintian, and the program started from that
# root, with no library path set, opens its window and runs on the app's
# libraries from the package, not from the build.
# test-needs: desktop
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$0")
top=$(realpath "$here/../..")
source "$here/../support/x11.sh"
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# The package is made in a folder of its own, leaving the build's alone.
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/nightdial_*.deb)
root="$work/root"
"$top/packaging/check_package.sh" "$deb" "$root"

fresh_data_dir
log="$work/app.log"
env -u LD_LIBRARY_PATH -u LD_PRELOAD NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE="$log" "$root/usr/bin/nightdial" \
  >"$work/app.out" 2>&1 &
pid=$!
wait_window "$pid" || { cat "$work/app.out" "$log" >&2 || true; fail "the installed program opened no window"; }
win=$(windows_of "$pid" | tail -n1)
title="Nightdial - Privacy-First Fullscreen Clock"
wait_for 5 sh -c "[ \"\$(xdotool getwindowname $win)\" = '$title' ]" \
  || fail "the window is named '$(xdotool getwindowname "$win")'"
grep -qx "$win" <<<"$(xdotool search --onlyvisible --name "^$title\$")" || fail "no window found by its name"
# Every one of the app's libraries the running program has mapped comes from
# the package's root.
maps=$(grep -o '/[^ ]*libnightdial-[^ ]*\.so' "/proc/$pid/maps" | sort -u)
[ -n "$maps" ] || fail "the program mapped none of the app's libraries"
while read -r lib; do
  [[ "$lib" == "$root/usr/lib/nightdial/lib/"* ]] || fail "the program runs on $lib, not on the package's copy"
done <<<"$maps"
kill "$pid"
wait "$pid" || true
pid=
echo ok
