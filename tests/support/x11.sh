# Helpers for the out-of-process UI tests (sourced).

fail() { echo "FAIL: $*" >&2; exit 1; }

# wait_for <seconds> <command...>: retries the command until it succeeds.
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# Visible windows of a process, one id per line.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }

# wait_window <pid> [seconds]: waits until the process shows a window. The
# window shows within a second here; the limit (60 s) is for a loaded
# machine. When none shows, what the desktop and the process were doing goes
# to standard error, for the failure that follows.
wait_window() {
  local pid=$1 limit=${2:-60} w
  wait_for "$limit" windows_of "$pid" && return 0
  {
    echo "no visible window of process $pid within ${limit}s"
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "(the process has ended)"
    else
      for w in $(xdotool search --pid "$pid" 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -E 'Window id|Map State|Width|Height'
      done
      xprop -root _NET_SUPPORTING_WM_CHECK _NET_CLIENT_LIST 2>&1
      if [ -n "${NIGHTDIAL_DESKTOP_WM_PID:-}" ]; then
        echo "the window manager:"
        ps -o pid,stat,wchan:24,etime,time,args -p "$NIGHTDIAL_DESKTOP_WM_PID" 2>&1
        command -v gdb >/dev/null &&
          timeout 30 gdb -q -batch -p "$NIGHTDIAL_DESKTOP_WM_PID" -ex 'bt 15' 2>/dev/null | grep -E '^#' | head -20
      fi
      command -v gdb >/dev/null &&
        timeout 30 gdb -q -batch -p "$pid" -ex 'thread apply all bt 15' 2>/dev/null | grep -E '^(Thread|#)' | head -120
    fi
  } >&2
  return 1
}

# Starts a private Xvfb (no window manager) on a display number the server
# picks and takes itself, and sets DISPLAY; the caller kills $XVFB_PID.
start_private_xvfb() {
  local ready
  ready=$(mktemp)
  Xvfb -screen 0 "${1:-1280x800x24}" -nolisten tcp -displayfd 3 3>"$ready" >/dev/null 2>&1 &
  XVFB_PID=$!
  wait_for 30 grep -q . "$ready" || fail "private Xvfb did not start"
  export DISPLAY=":$(cat "$ready")"
  rm -f "$ready"
}

# A data folder of its own for each run of the program.
fresh_data_dir() {
  NIGHTDIAL_DATA_DIR=$(mktemp -d)
  export NIGHTDIAL_DATA_DIR
}

# now: seconds since the epoch with fractions.
now() { date +%s.%N; }

# expect_debounced <start> <limit> <command...>: waits up to <limit> seconds
# for the command to succeed and fails unless that happened at least a second
# after <start> (taken with `now` before the change was made). A slow machine
# only makes the store later, so this holds however loaded the machine is.
expect_debounced() {
  local start=$1 limit=$2; shift 2
  wait_for "$limit" "$@" || return 1
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[2]) - float(sys.argv[1]) >= 0.95 else 1)' "$start" "$(now)" \
    || fail "stored less than a second after the change"
}

# pixel <x> <y>: the screen's colour there as "r,g,b" (0..255).
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# near <r,g,b> <r,g,b>: within 8 on every channel.
near() {
  local -a x y
  IFS=, read -r -a x <<<"$1"
  IFS=, read -r -a y <<<"$2"
  [ ${#x[@]} = 3 ] && [ ${#y[@]} = 3 ] || return 1
  for i in 0 1 2; do
    [ $(( x[i] > y[i] ? x[i] - y[i] : y[i] - x[i] )) -le 8 ] || return 1
  done
}

# Starts the accessibility bus of this desktop's D-Bus session unless one
# runs, for tests that read the program through AT-SPI; its process joins
# the caller's array pids.
start_accessibility_bus() {
  unset NO_AT_BRIDGE
  a11y_bus_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
  }
  a11y_bus_owned && return 0
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  pids+=($!)
  wait_for 30 a11y_bus_owned || fail "no accessibility bus"
}

# wait_drawn <file> <n> <seconds>: until the program (run with
# NIGHTDIAL_DEBUG_TIMING=1, its standard error in <file>) has drawn its clock
# face n times; the first frame is on the screen once the next is drawn.
wait_drawn() {
  wait_for "$3" sh -c "[ \$(grep -c '^nightdial-tick ' '$1' 2>/dev/null || echo 0) -ge $2 ]"
}
