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
