#!/usr/bin/env bash
# What the real program connects to, recorded while it runs some minutes of
# its own time (NIGHTDIAL_PRIVACY_MINUTES, 2 by default; 10 for a long run). strace follows the program and all its threads and records
# every connect, sendto, sendmsg and sendmmsg with the address it names; a
# small preloaded library records every host name the program resolves.
# tests/e2e/privacy/connections.py prints the list and fails on anything
# but the run's loopback destinations.
#
# Ten minutes of program time pass in about one of the wall clock:
# libfaketime runs the program's clocks, CLOCK_MONOTONIC included, ten times
# faster and shortens the waits of poll, epoll, select and nanosleep alike,
# so GLib's timers (on the monotonic clock) fire ten times as often. The
# clock's own "nightdial-tick" lines (NIGHTDIAL_DEBUG_TIMING) show it: a run
# ends when the drawn seconds span its minutes, and most of them must have
# been drawn.
#   1. No login: the only network connection is the version labels'
#      changelog fetch, to its configured address, one GET per label made:
#      the wide app bar's (kept when the bar is rebuilt for a new theme),
#      the drawer's once the narrow window's drawer opens, and the wide bar's
#      new label once the window is wide again.
#   2. A real login (the set-up wizard) against the Community Solid Server
#      at the real speed (the Home before it and the Home made after it
#      each have a label), then a start with the stored session for ten
#      minutes of program time (one label): only the Solid server (which is
#      its own issuer here), the Client ID document's host and the
#      changelog.
# The browser of the login is a program of its own, as a user's browser is:
# the app hands it the address and the test runs it outside the trace.
# Unix sockets (the X display, D-Bus, the accessibility bus, the keyring)
# and kernel sockets are listed apart: they never leave the machine.
#   privacy.sh <build dir>
# test-needs: desktop
# test-processors: 2
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# A session bus of its own for the keyring and the accessibility bus.
if [ -z "${NIGHTDIAL_PRIVACY_INNER:-}" ]; then
  exec env NIGHTDIAL_PRIVACY_INNER=1 dbus-run-session -- bash "$0" "$build"
fi
source "$here/../support/x11.sh"
source "$here/common/client_id_document.sh"
[ -n "${DISPLAY:-}" ] || fail "no X display: run under scripts/with-desktop"
python=/usr/bin/python3
driver=("$python" "$here/real_login/press_by_name.py")
checker=("$python" "$here/privacy/connections.py")
command -v strace >/dev/null || fail "strace is needed (scripts/install-deps --test)"
faketime_lib=$(find /usr/lib -name libfaketimeMT.so.1 | head -n1)
[ -n "$faketime_lib" ] || fail "libfaketime is needed (scripts/install-deps --test)"
# The preloaded libraries come before the sanitizer's runtime.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0
speed=10
minutes=${NIGHTDIAL_PRIVACY_MINUTES:-2}
[[ $minutes =~ ^[1-9][0-9]*$ ]] || fail "NIGHTDIAL_PRIVACY_MINUTES must be a whole number of minutes"
program_seconds=$((minutes * 60))

work=$(mktemp -d)
pids=()
tracer=
pid=
cleanup() {
  # The traced program first: strace ends with it.
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ "$(type -t solid_server_stop)" = function ] && solid_server_stop
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"

# The checker itself fails on what it must catch.
if "${checker[@]}" "$here/privacy/fixture.strace" "$here/privacy/fixture.lookups" changelog=4100 \
    >"$work/fixture.out" 2>&1; then
  cat "$work/fixture.out" >&2
  fail "the connection check passed a list with outside destinations"
fi
for caught in "192.0.2.53 port 53" "2606:4700::1111 port 443" "192.0.2.7 port 4100" "/run/tor/socks" \
    "'raw.githubusercontent.com'" "'192.0.2.9'"; do
  grep -qF -- "$caught" "$work/fixture.out" || fail "the connection check missed $caught"
done
! grep '^FAIL' "$work/fixture.out" | grep -q "127.0.0.1 port 4100\|'localhost'\|'127.0.0.1'\|'(null)'\|X11-unix" ||
  fail "the connection check refused an allowed destination"

shim="$work/record_lookups.so"
cc -shared -fPIC -O1 -o "$shim" "$here/privacy/record_lookups.c" -ldl || fail "the lookup recorder does not build"

# The published changelog, on loopback; its server logs each request.
changelog_port=$(free_port)
mkdir -p "$work/changelog"
cp "$here/../../CHANGELOG.md" "$work/changelog/CHANGELOG.md"
"$python" -m http.server "$changelog_port" --bind 127.0.0.1 --directory "$work/changelog" >"$work/changelog.log" 2>&1 &
pids+=($!)
changelog_url="http://localhost:$changelog_port/CHANGELOG.md"
wait_for 30 node -e "fetch(process.argv[1]).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))" \
  "$changelog_url" || fail "the changelog is not served"
changelog_gets() { grep -c '"GET /CHANGELOG.md ' "$work/changelog.log" || true; }
served_before=$(changelog_gets)
# served <n>: the changelog server has answered n GETs since $served_before.
served() {
  wait_for 30 sh -c "[ \$(grep -c '\"GET /CHANGELOG.md ' '$work/changelog.log') -ge $((served_before + $1)) ]"
}
# served_exactly <run> <n>: once the program has ended, exactly n GETs for
# the run's n version labels.
served_exactly() {
  local got=$(($(changelog_gets) - served_before))
  [ "$got" = "$2" ] || fail "$1: $2 version labels made $got changelog requests"
  echo "$1: $got changelog GETs for $2 version labels"
  served_before=$(changelog_gets)
}

# The accessibility bus of this session, for the driver.
start_accessibility_bus

export NIGHTDIAL_CHANGELOG_URL=$changelog_url NIGHTDIAL_DEBUG_TIMING=1 NIGHTDIAL_LOG=fine
# Until the login's run, every other address is a closed loopback port.
export NIGHTDIAL_DEFAULT_SERVER=http://localhost:9/ NIGHTDIAL_KNOWN_SERVERS=http://localhost:9/
export NIGHTDIAL_RESOLVERS="127.0.0.1:9,127.0.0.1:9" NIGHTDIAL_CLIENT_ID_URL=http://localhost:9/client-profile.jsonld
export NIGHTDIAL_README_URL=http://localhost:9/README.md NIGHTDIAL_PROVIDERS_URL=http://localhost:9/providers
export NIGHTDIAL_AUTHOR_URL=http://localhost:9/ NIGHTDIAL_SOURCE_URL=http://localhost:9/

# start_traced <run> [speed]: the program under strace, at that many times
# the real speed; sets $tracer (strace) and $pid (the program).
start_traced() {
  local run=$1 rate=${2:-} preload=$shim clock=()
  if [ -n "$rate" ]; then
    preload="$shim:$faketime_lib"
    # The time limits are program time: stretched, they give the keyring
    # and the server their usual wall time.
    clock=(-E "FAKETIME=+0 x$rate" -E "NIGHTDIAL_KEYRING_TIMEOUT=$((10 * rate))" -E "NIGHTDIAL_HTTP_TIMEOUT=$((60 * rate))")
  fi
  strace -f --seccomp-bpf -qq -yy -s 128 -e trace=connect,sendto,sendmsg,sendmmsg -o "$work/$run.strace" \
    -E "LD_PRELOAD=$preload" -E "NIGHTDIAL_PRIVACY_LOOKUPS=$work/$run.lookups" "${clock[@]}" \
    "$build/nightdial" >>"$work/$run.out" 2>&1 &
  tracer=$!
  wait_for 30 pgrep -P "$tracer" || fail "strace did not start the program"
  pid=$(pgrep -P "$tracer" | head -n1)
  wait_window "$pid" || fail "no window"
  win=$(windows_of "$pid" | tail -n1)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
}
quit_traced() {
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+q
  wait_for 60 sh -c "! kill -0 $tracer" || fail "Ctrl+Q did not quit"
  wait "$tracer" 2>/dev/null || true
  pid=
}
drive() { "${driver[@]}" "$pid" "$@"; }
# run_program_minutes <run>: waits until the clock has drawn $minutes
# minutes of program time.
run_program_minutes() {
  local run=$1 started=$SECONDS span=0 drawn=0
  while :; do
    read -r span drawn < <("$python" "$here/privacy/program_time.py" "$work/$run.out")
    [ "$span" -ge "$program_seconds" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended during its $minutes minutes"
    [ $((SECONDS - started)) -lt $((program_seconds / 3 + 20)) ] ||
      fail "only $span s of program time passed in $((SECONDS - started)) s"
    sleep 1
  done
  echo "$run: $span s of program time with $drawn seconds drawn in $((SECONDS - started)) s"
  # A timer that did not run faster would have drawn one second in ten.
  [ "$drawn" -ge $((program_seconds * 8 / 10)) ] ||
    fail "the clock drew only $drawn of $span seconds: its timers did not run at speed"
}
# check_connections <run> ROLE=PORT...: prints the run's list and checks it.
check_connections() {
  local run=$1; shift
  echo "--- $run: connections of the program"
  NIGHTDIAL_PRIVACY_COUNTS="$work/$run.counts" "${checker[@]}" "$work/$run.strace" "$work/$run.lookups" "$@" ||
    fail "$run: the program connected to something it must not"
}
attempts() { awk -v role="$2" '$0 ~ "^" role " [0-9]+$" { print $NF }' "$work/$1.counts"; }

stage() { echo "[${SECONDS}s] $*"; }

# The session's keyring, unlocked from the start as on a desktop: else the
# desktop portal, which the program wakes, starts one of its own that asks
# for a password nobody types.
keyring_password=$(node -e "console.log(require('node:crypto').randomBytes(12).toString('base64url'))")
eval "$(printf '%s' "$keyring_password" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"

# 1. Without a login.
stage "without a login"
start_traced guest "$speed"
drive showing "Not Logged In" containing "Version "
served 1 || fail "the app bar's version label did not fetch the changelog"
# A new theme rebuilds the bar around the same label.
drive click "Theme"
# Narrow: the bar has no label; the drawer's is made when it first opens.
xdotool windowsize "$win" 520 760
drive click "Menu"
served 2 || fail "the drawer's version label did not fetch the changelog"
xdotool key --clearmodifiers Escape
# Wide again: the bar's new label.
xdotool windowsize "$win" 1200 800
served 3 || fail "the wide bar's new version label did not fetch the changelog"
drive showing "Not Logged In" containing "Version "
run_program_minutes guest
quit_traced
served_exactly guest 3
check_connections guest changelog="$changelog_port"
[ "$(attempts guest changelog)" -ge 3 ] || fail "strace did not see the changelog fetches"

# 2. A login, then some minutes with the stored session.
stage "the Solid server"
source "$here/solid-server/start.sh" "$work/solid"
trap cleanup EXIT
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then
  printf '%s\n' "$keyring_password" "$NIGHTDIAL_E2E_ALICE_PASSWORD" >>"$NIGHTDIAL_E2E_SECRETS_FILE"
fi
solid=$NIGHTDIAL_E2E_SOLID_URL
solid_port=$("$python" -c 'import sys, urllib.parse as u; print(u.urlsplit(sys.argv[1]).port)' "$solid")
webid_server=$("$python" -c 'import sys, urllib.parse as u; p = u.urlsplit(sys.argv[1]); print(p.hostname + "/" + p.path.split("/")[1])' \
  "$NIGHTDIAL_E2E_ALICE_WEBID")
security_key="Nightdial e2e key $(node -e "console.log(require('node:crypto').randomBytes(9).toString('base64url'))")"
if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then printf '%s\n' "$security_key" >>"$NIGHTDIAL_E2E_SECRETS_FILE"; fi

serve_client_id_document "$python" "$work"

export NIGHTDIAL_CLIENT_ID_URL=$client_id
export NIGHTDIAL_REDIRECT_URIS="com.fenwright.nightdial://redirect,http://localhost:$listener_port/redirect.html"
export NIGHTDIAL_DEFAULT_SERVER=$solid NIGHTDIAL_KNOWN_SERVERS=$solid
export NIGHTDIAL_LOGIN_TIMEOUT=60
export NIGHTDIAL_DATA_DIR="$work/data" NIGHTDIAL_LOG_FILE="$work/app.log"
mkdir -p "$NIGHTDIAL_DATA_DIR"

# The browser: the app runs a command that hands over the address; the test
# runs the headless browser with it, outside the trace.
export NIGHTDIAL_TEST_BROWSER_LOG="$work/browser.log" NIGHTDIAL_TEST_BROWSER_COOKIES="$work/browser-cookies.json"
export NIGHTDIAL_TEST_BROWSER_EMAIL=$NIGHTDIAL_E2E_ALICE_EMAIL NIGHTDIAL_TEST_BROWSER_PASSWORD=$NIGHTDIAL_E2E_ALICE_PASSWORD
export NIGHTDIAL_TEST_BROWSER_WEBID=$NIGHTDIAL_E2E_ALICE_WEBID
: >"$NIGHTDIAL_TEST_BROWSER_LOG"
: >"$work/browser.queue"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$work/browser.queue" >"$work/hand-to-browser"
chmod +x "$work/hand-to-browser"
export NIGHTDIAL_BROWSER="$work/hand-to-browser"
(
  handed=0
  while :; do
    while [ "$(wc -l <"$work/browser.queue")" -gt "$handed" ]; do
      handed=$((handed + 1))
      "$build/tests/nightdial-test-browser" "$(sed -n "${handed}p" "$work/browser.queue")" || true
    done
    sleep 0.1
  done
) >>"$work/browser.out" 2>&1 &
pids+=($!)

show_logs() {
  echo "--- app log" >&2; tail -n 80 "$NIGHTDIAL_LOG_FILE" >&2 2>/dev/null || true
  echo "--- app output" >&2; grep -v '^nightdial-tick' "$work"/*.out >&2 2>/dev/null | tail -n 60 || true
  echo "--- browser calls" >&2; cat "$NIGHTDIAL_TEST_BROWSER_LOG"* >&2 2>/dev/null || true
  echo "--- Solid server log" >&2; tail -n 50 "$work/solid/solid-server.log" >&2 2>/dev/null || true
}
trap 'status=$?; [ $status -ne 0 ] && show_logs; cleanup; exit $status' EXIT

# 2a. The login, at the real speed: the server's checks of the login's
# proofs allow the client's clock to run ahead by a little only.
stage "the login"
start_traced login
drive showing "Not Logged In"
served 1 || fail "the version label did not fetch the changelog"
drive click "Not Logged In" click "Login" showing "Personal Online Datastore Setup Wizard" \
  field "SECURITY KEY" type "$security_key" key Return type "$security_key" key Return \
  showing "Logged In" containing "$webid_server"
# Home is made anew after the login, with a label of its own.
served 2 || fail "the new Home's version label did not fetch the changelog"
wait_for 60 sh -c "[ \$(wc -l <'$NIGHTDIAL_TEST_BROWSER_LOG.done' 2>/dev/null || echo 0) -ge 1 ]" ||
  fail "the browser did not finish the login"
! grep -v '^0 ' "$NIGHTDIAL_TEST_BROWSER_LOG.done" || fail "the browser's login failed"
quit_traced
served_exactly login 2

# 2b. Minutes of program time with the stored session, which is
# restored and its security key checked against the Pod.
stage "the stored session"
start_traced session "$speed"
drive showing "Logged In" containing "$webid_server"
wait_for 60 grep -qF "SecurityKeyNotifier: Cached key verified successfully" "$NIGHTDIAL_LOG_FILE" ||
  fail "the stored security key was not verified against the Pod"
served 1 || fail "the version label did not fetch the changelog"
run_program_minutes session
quit_traced
served_exactly session 1
[ "$(wc -l <"$NIGHTDIAL_TEST_BROWSER_LOG")" = 1 ] || fail "the browser was called again after the login"

for run in login session; do
  check_connections "$run" "Solid server and its issuer=$solid_port" "Client ID document's host=$docs_port" \
    changelog="$changelog_port"
  [ "$(attempts "$run" "Solid server and its issuer")" -ge 1 ] || fail "$run: strace saw no connection to the Solid server"
done
echo ok
