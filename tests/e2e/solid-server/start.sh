#!/usr/bin/env bash
# Starts a Community Solid Server for the end-to-end tests, on 127.0.0.1
# only, with its data in memory, and creates the test users alice and bob,
# each with a pod. Source it from a test script:
#   source tests/e2e/solid-server/start.sh <work dir>
# It exports NIGHTDIAL_E2E_SOLID_URL (http://localhost:<port>/),
# NIGHTDIAL_E2E_{ALICE,BOB}_{EMAIL,PASSWORD,WEBID} and
# NIGHTDIAL_E2E_SOLID_PID, and stops the server when the sourcing shell exits
# (call solid_server_stop yourself if you set your own EXIT trap).
set -euo pipefail
solid_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
solid_work=$1
mkdir -p "$solid_work"

# npm ci only when the installed packages are missing or older than the
# lockfile; the lock keeps two test scripts from installing at once.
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

solid_port=$(node -e "const s=require('node:net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
# The server answers only under the exact host of its base URL.
export NIGHTDIAL_E2E_SOLID_URL="http://localhost:$solid_port/"

node --require "$solid_dir/loopback.cjs" "$solid_dir/node_modules/@solid/community-server/bin/server.js" \
  -c @css:config/default.json -b "$NIGHTDIAL_E2E_SOLID_URL" -p "$solid_port" -l "${NIGHTDIAL_E2E_SOLID_LOG_LEVEL:-warn}" \
  >"$solid_work/solid-server.log" 2>&1 &
export NIGHTDIAL_E2E_SOLID_PID=$!

solid_server_stop() {
  if [ -n "${NIGHTDIAL_E2E_SOLID_PID:-}" ]; then
    kill "$NIGHTDIAL_E2E_SOLID_PID" 2>/dev/null || true
    wait "$NIGHTDIAL_E2E_SOLID_PID" 2>/dev/null || true
    NIGHTDIAL_E2E_SOLID_PID=
  fi
}
trap solid_server_stop EXIT

# Fresh passwords each run: nothing to guess, nothing built in.
solid_secret() { node -e "console.log(require('node:crypto').randomBytes(12).toString('base64url'))"; }
export NIGHTDIAL_E2E_ALICE_EMAIL=alice@example.com NIGHTDIAL_E2E_BOB_EMAIL=bob@example.com
NIGHTDIAL_E2E_ALICE_PASSWORD=$(solid_secret)
NIGHTDIAL_E2E_BOB_PASSWORD=$(solid_secret)
export NIGHTDIAL_E2E_ALICE_PASSWORD NIGHTDIAL_E2E_BOB_PASSWORD

if ! solid_seeded=$(node "$solid_dir/seed.mjs" "$NIGHTDIAL_E2E_SOLID_URL" \
    "alice:$NIGHTDIAL_E2E_ALICE_EMAIL:$NIGHTDIAL_E2E_ALICE_PASSWORD" \
    "bob:$NIGHTDIAL_E2E_BOB_EMAIL:$NIGHTDIAL_E2E_BOB_PASSWORD"); then
  echo "Solid server did not start; its log:" >&2
  cat "$solid_work/solid-server.log" >&2
  exit 1
fi
NIGHTDIAL_E2E_ALICE_WEBID=$(awk '$1 == "alice" { print $2 }' <<<"$solid_seeded")
NIGHTDIAL_E2E_BOB_WEBID=$(awk '$1 == "bob" { print $2 }' <<<"$solid_seeded")
export NIGHTDIAL_E2E_ALICE_WEBID NIGHTDIAL_E2E_BOB_WEBID
