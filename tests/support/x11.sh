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

# Starts a private Xvfb on a free display (no window manager) and sets
# DISPLAY; the caller kills $XVFB_PID.
start_private_xvfb() {
  local num=150
  while [ -e "/tmp/.X${num}-lock" ]; do num=$((num + 1)); done
  Xvfb ":$num" -screen 0 "${1:-1280x800x24}" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$num"
  wait_for 10 xdpyinfo || fail "private Xvfb did not start"
}

# A data folder of its own for each run of the program.
fresh_data_dir() {
  NIGHTDIAL_DATA_DIR=$(mktemp -d)
  export NIGHTDIAL_DATA_DIR
}
