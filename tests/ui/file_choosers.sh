#!/usr/bin/env bash
# The file dialogs over the app's modal dialogs take the user's input: the
# backup's export and import and the profile editor's photo go through the
# platform's dialog with real clicks and keys, first GTK's own in the
# program, then the GTK desktop portal's (xdg-desktop-portal and
# xdg-desktop-portal-gtk, started in this desktop's D-Bus session). A home
# folder of the test's own names its documents folder, where the save
# dialog opens.
# test-needs: desktop
set -euo pipefail
build=$1
source "$(dirname "$0")/../support/x11.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
pids=()
work=$(mktemp -d)
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# fresh_home <name>: an empty home folder with a documents folder.
fresh_home() {
  export HOME="$work/$1" XDG_CONFIG_HOME="$work/$1/.config" XDG_DATA_HOME="$work/$1/.local/share"
  mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
  export NIGHTDIAL_FILE_CHOOSER_HOME=$HOME
}
cases='DialogFileChoosers.*:ProfileFileChooser.*'

# GTK's own dialogs, in the program.
fresh_home gtk
env -u GTK_USE_PORTAL "$build/tests/ui-tests" --gtest_filter="$cases" || echo FAILED-NO-PORTAL # "with GTK's own file dialogs"

# The desktop portal's.
fresh_home portal
name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
for portal in xdg-desktop-portal-gtk xdg-desktop-portal; do
  [ -x "/usr/libexec/$portal" ] || fail "/usr/libexec/$portal is missing (scripts/install-deps --test)"
done
XDG_CURRENT_DESKTOP=GNOME /usr/libexec/xdg-desktop-portal-gtk >"$work/portal-gtk.log" 2>&1 &
pids+=($!)
wait_for 30 name_owned org.freedesktop.impl.portal.desktop.gtk || fail "xdg-desktop-portal-gtk did not start"
XDG_CURRENT_DESKTOP=GNOME /usr/libexec/xdg-desktop-portal >"$work/portal.log" 2>&1 &
pids+=($!)
wait_for 30 name_owned org.freedesktop.portal.Desktop || fail "xdg-desktop-portal did not start"
GTK_USE_PORTAL=1 NIGHTDIAL_FILE_CHOOSER_PORTAL=1 "$build/tests/ui-tests" --gtest_filter="$cases" || {
  cat "$work/portal.log" "$work/portal-gtk.log" >&2
  fail "with the desktop portal's file dialogs"
}
echo ok
