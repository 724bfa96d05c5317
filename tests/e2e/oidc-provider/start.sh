#!/usr/bin/env bash
# Starts the second Solid-OIDC provider (provider.mjs) for the end-to-end
# tests, on 127.0.0.1, with one account whose WebID it serves itself. Source
# it from a test script:
#   source tests/e2e/oidc-provider/start.sh <work dir> [WebID]
# With a WebID (one a Solid server holds) the account is that WebID;
# without, the provider serves a WebID of its own.
# It exports NIGHTDIAL_E2E_OP_URL (http://localhost:<port>/, the issuer),
# NIGHTDIAL_E2E_OP_{EMAIL,PASSWORD,WEBID} and NIGHTDIAL_E2E_OP_PID; call
# oidc_provider_stop from the caller's EXIT trap.
set -euo pipefail
op_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
op_work=$1
op_webid=${2:-}
mkdir -p "$op_work"

# npm ci only when the installed packages are missing or older than the
# lockfile; the lock keeps two test scripts from installing at once.
(
  flock 9
  if [ ! -f "$op_dir/node_modules/.package-lock.json" ] ||
     [ "$op_dir/package-lock.json" -nt "$op_dir/node_modules/.package-lock.json" ]; then
    (cd "$op_dir" && npm ci --no-audit --no-fund --loglevel=error >"$op_work/npm-ci.log" 2>&1) || {
      cat "$op_work/npm-ci.log" >&2
      exit 1
    }
  fi
) 9>"$op_dir/.install.lock"

op_port=$(node -e "const s=require('node:net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
export NIGHTDIAL_E2E_OP_EMAIL=alice@example.com
NIGHTDIAL_E2E_OP_PASSWORD=$(node -e "console.log(require('node:crypto').randomBytes(12).toString('base64url'))")
export NIGHTDIAL_E2E_OP_PASSWORD
node "$op_dir/provider.mjs" "$op_port" "$NIGHTDIAL_E2E_OP_EMAIL" "$NIGHTDIAL_E2E_OP_PASSWORD" $op_webid \
  >"$op_work/provider.log" 2>&1 &
export NIGHTDIAL_E2E_OP_PID=$!

oidc_provider_stop() {
  if [ -n "${NIGHTDIAL_E2E_OP_PID:-}" ]; then
    kill "$NIGHTDIAL_E2E_OP_PID" 2>/dev/null || true
    wait "$NIGHTDIAL_E2E_OP_PID" 2>/dev/null || true
    NIGHTDIAL_E2E_OP_PID=
  fi
}

ready=
for _ in $(seq 600); do
  if ready=$(grep -m1 '^ready ' "$op_work/provider.log" 2>/dev/null); then break; fi
  kill -0 "$NIGHTDIAL_E2E_OP_PID" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "the OpenID provider did not start; its log:" >&2
  cat "$op_work/provider.log" >&2
  oidc_provider_stop
  exit 1
fi
export NIGHTDIAL_E2E_OP_URL=$(awk '{ print $2 }' <<<"$ready") NIGHTDIAL_E2E_OP_WEBID=$(awk '{ print $3 }' <<<"$ready")
