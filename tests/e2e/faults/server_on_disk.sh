# Sourced by the server fault tests: a Community Solid Server on loopback
# that keeps its data (pods, accounts, the identity provider's keys) in
# files, so that it can be killed with SIGKILL and started again on the
# same data and port, as a real server comes back after a crash.
#   source server_on_disk.sh <work dir>
# Exports what tests/e2e/solid-server/start.sh exports for alice and bob
# (NIGHTDIAL_E2E_SOLID_URL, NIGHTDIAL_E2E_{ALICE,BOB}_{EMAIL,PASSWORD,WEBID},
# NIGHTDIAL_E2E_SOLID_PID) and defines server_kill, server_restart and
# solid_server_stop. The caller's EXIT trap must call solid_server_stop.
solid_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../solid-server" && pwd)
solid_work=$1
solid_data="$solid_work/data"
mkdir -p "$solid_data"

(
  flock 9
  if [ ! -f "$solid_dir/node_modules/.package-lock.json" ] ||
     [ "$solid_dir/package-lock.json" -nt "$solid_dir/node_modules/.package-lock.json" ]; then
    (cd "$solid_dir" && npm ci --no-audit --no-fund --loglevel=error >"$solid_work/npm-ci.log" 2>&1) || {
      cat "$solid_work/npm-ci.log" >&2
      exit 1
    }
  fi
) 9>"$solid_dir/.install.lock"

# A caller that puts a front before the server sets solid_port (where the
# server listens) and solid_base_url (the address the server gives itself
# and everyone uses) before sourcing.
: "${solid_port:=$(node -e "const s=require('node:net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")}"
export NIGHTDIAL_E2E_SOLID_URL="${solid_base_url:-http://localhost:$solid_port/}"
NIGHTDIAL_E2E_SOLID_PID=

# Starts the server on the data folder and waits until it answers; every
# start appends to the one log.
server_launch() {
  echo "--- server start $(date -u +%T.%N)" >>"$solid_work/solid-server.log"
  node --require "$solid_dir/loopback.cjs" "$solid_dir/node_modules/@solid/community-server/bin/server.js" \
    -c @css:config/file.json -f "$solid_data" -b "$NIGHTDIAL_E2E_SOLID_URL" -p "$solid_port" \
    -l "${NIGHTDIAL_E2E_SOLID_LOG_LEVEL:-warn}" >>"$solid_work/solid-server.log" 2>&1 &
  NIGHTDIAL_E2E_SOLID_PID=$!
  export NIGHTDIAL_E2E_SOLID_PID
}

solid_server_stop() {
  if [ -n "${NIGHTDIAL_E2E_SOLID_PID:-}" ]; then
    kill "$NIGHTDIAL_E2E_SOLID_PID" 2>/dev/null || true
    wait "$NIGHTDIAL_E2E_SOLID_PID" 2>/dev/null || true
    NIGHTDIAL_E2E_SOLID_PID=
  fi
}

# SIGKILL: no handler runs, nothing is flushed; the port is closed once
# the process is gone.
server_kill() {
  kill -KILL "$NIGHTDIAL_E2E_SOLID_PID"
  wait "$NIGHTDIAL_E2E_SOLID_PID" 2>/dev/null || true
  NIGHTDIAL_E2E_SOLID_PID=
}

# The same data folder and port again; waits until the server answers.
server_restart() {
  server_launch
  node "$solid_dir/seed.mjs" "$NIGHTDIAL_E2E_SOLID_URL" || {
    echo "The Solid server did not start again; its log:" >&2
    cat "$solid_work/solid-server.log" >&2
    return 1
  }
}

solid_secret() { node -e "console.log(require('node:crypto').randomBytes(12).toString('base64url'))"; }
export NIGHTDIAL_E2E_ALICE_EMAIL=alice@example.com NIGHTDIAL_E2E_BOB_EMAIL=bob@example.com
NIGHTDIAL_E2E_ALICE_PASSWORD=$(solid_secret)
NIGHTDIAL_E2E_BOB_PASSWORD=$(solid_secret)
export NIGHTDIAL_E2E_ALICE_PASSWORD NIGHTDIAL_E2E_BOB_PASSWORD

server_launch
if ! solid_seeded=$(node "$solid_dir/seed.mjs" "$NIGHTDIAL_E2E_SOLID_URL" \
    "alice:$NIGHTDIAL_E2E_ALICE_EMAIL:$NIGHTDIAL_E2E_ALICE_PASSWORD" \
    "bob:$NIGHTDIAL_E2E_BOB_EMAIL:$NIGHTDIAL_E2E_BOB_PASSWORD"); then
  echo "Solid server did not start; its log:" >&2
  cat "$solid_work/solid-server.log" >&2
  solid_server_stop
  exit 1
fi
NIGHTDIAL_E2E_ALICE_WEBID=$(awk '$1 == "alice" { print $2 }' <<<"$solid_seeded")
NIGHTDIAL_E2E_BOB_WEBID=$(awk '$1 == "bob" { print $2 }' <<<"$solid_seeded")
export NIGHTDIAL_E2E_ALICE_WEBID NIGHTDIAL_E2E_BOB_WEBID
