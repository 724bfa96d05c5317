# Sourced by the e2e scripts that drive the real program in a D-Bus session
# of their own, once they run in it. Brings tests/support/x11.sh and
# client_id_document.sh, checks that there is a display, and sets python and
# driver (press_by_name.py). Each function below sets up one part; the
# scripts call the ones they need, in their own order.
e2e_common=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$e2e_common/../../support/x11.sh"
source "$e2e_common/client_id_document.sh"
source "$e2e_common/session_home.sh"
[ -n "${DISPLAY:-}" ] || fail "no X display: run under scripts/with-desktop"
python=/usr/bin/python3
driver=("$python" "$e2e_common/../real_login/press_by_name.py")

# A work folder $work for this run, with the session's runtime folder and
# home inside it; the array pids; and cleanup, which kills every process in
# pids, stops the second provider and the keyring when the script started
# them, stops the Solid server and removes $work. The caller sets the EXIT
# trap once the Solid server has set its own.
e2e_work_folder() {
  work=$(mktemp -d)
  pids=()
  cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    if declare -F oidc_provider_stop >/dev/null; then oidc_provider_stop; fi
    if declare -F keyring_stop >/dev/null; then keyring_stop; fi
    if declare -F solid_server_stop >/dev/null; then solid_server_stop; fi
    rm -rf "$work"
  }
  e2e_session_home "$work"
}

# A fresh security key in security_key (noted in the no-secrets check's
# file, when there is one).
e2e_security_key() {
  security_key="Nightdial e2e key $(node -e "console.log(require('node:crypto').randomBytes(9).toString('base64url'))")"
  if [ -n "${NIGHTDIAL_E2E_SECRETS_FILE:-}" ]; then printf '%s\n' "$security_key" >>"$NIGHTDIAL_E2E_SECRETS_FILE"; fi
}

# The WebID's server as the status bar names it, host/user, in webid_server.
#   e2e_webid_server <WebID>
e2e_webid_server() {
  webid_server=$("$python" -c 'import sys, urllib.parse as u; p = u.urlsplit(sys.argv[1]); print(p.hostname + "/" + p.path.split("/")[1])' \
    "$1")
}

# The test browser logs in with this account, its calls and cookies in $work.
#   e2e_test_browser_account <email> <password> <WebID>
e2e_test_browser_account() {
  export NIGHTDIAL_TEST_BROWSER_LOG="$work/browser.log" NIGHTDIAL_TEST_BROWSER_COOKIES="$work/browser-cookies.json"
  export NIGHTDIAL_TEST_BROWSER_EMAIL=$1 NIGHTDIAL_TEST_BROWSER_PASSWORD=$2
  export NIGHTDIAL_TEST_BROWSER_WEBID=$3
}

# The program's data folder in $work, and its log at the fine level in
# <log file> ($work/app.log unless given); the browser's log starts empty.
#   e2e_program_files [log file]
e2e_program_files() {
  export NIGHTDIAL_DATA_DIR="$work/data" NIGHTDIAL_LOG=fine NIGHTDIAL_LOG_FILE=${1:-$work/app.log}
  mkdir -p "$NIGHTDIAL_DATA_DIR"
  : >"$NIGHTDIAL_TEST_BROWSER_LOG"
}

# launch_app: the program, its output in $work/app.out, its PID in pid, its
# window shown. start_app: the same, and the window is given the focus.
# quit_app: Ctrl+Q, and the program is gone. drive <press_by_name.py
# arguments>: the driver on the program.
pid=
launch_app() {
  "$build/nightdial" >>"$work/app.out" 2>&1 &
  pid=$!
  pids+=($pid)
  wait_window "$pid" || fail "no window"
}
start_app() {
  launch_app
  local win
  win=$(windows_of "$pid" | tail -n1)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win"
}
quit_app() {
  xdotool key --clearmodifiers ctrl+q
  wait_for 20 sh -c "! kill -0 $pid" || fail "Ctrl+Q did not quit"
  wait "$pid" 2>/dev/null || true
}
drive() { "${driver[@]}" "$pid" "$@"; }
browser_calls() { wc -l <"$NIGHTDIAL_TEST_BROWSER_LOG"; }

# browser_done N: the browser has finished N runs, each of them well.
browser_done() {
  wait_for 60 sh -c "[ \$(wc -l <'$NIGHTDIAL_TEST_BROWSER_LOG.done' 2>/dev/null || echo 0) -ge $1 ]" ||
    fail "the browser did not finish its run $1"
  ! grep -v '^0 ' "$NIGHTDIAL_TEST_BROWSER_LOG.done" || fail "a browser run failed"
}

# The app's secure-store entries, "name<TAB>secret" with the secret on one
# line (JSON-escaped), read back from the keyring.
keyring_entries() {
  # secret-tool writes the attributes of what it found to standard error.
  secret-tool search --all xdg:schema com.fenwright.nightdial 2>&1 >/dev/null |
    sed -n 's/^attribute\.key = //p' | sort -u | while IFS= read -r key; do
      printf '%s\t%s\n' "$key" "$(secret-tool lookup xdg:schema com.fenwright.nightdial key "$key" |
        "$python" -c 'import json,sys; print(json.dumps(sys.stdin.read()))')"
    done
}
# grep reads to the end (no -q), so no writer of the pipe is cut off.
keyring_has() { keyring_entries | cut -f1 | grep -x -- "$1" >/dev/null; }
# Saves the login's refresh token and DPoP private key from the keyring.
save_login_secrets() {  # save_login_secrets <prefix>
  keyring_entries >"$work/entries"
  "$python" - "$work/entries" "$1" <<'PY' || fail "no refresh token and DPoP key in the keyring"
import json, sys
entries, prefix = sys.argv[1:]
token = key = None
for line in open(entries):
    name, secret = line.rstrip("\n").split("\t", 1)
    secret = json.loads(secret)
    try:
        value = json.loads(secret)
    except ValueError:
        value = None
    if isinstance(value, dict) and isinstance(value.get("refresh_token"), str):
        token = value["refresh_token"]
    if "PRIVATE KEY-----" in secret:
        key = secret
if not token or not key:
    sys.exit(1)
open(prefix + ".token", "w").write(token)
open(prefix + ".key", "w").write(key)
PY
}
