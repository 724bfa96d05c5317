#!/usr/bin/env bash
# Account registration and password change against a Community Solid
# Server on loopback.
#   account.sh <build dir>
set -euo pipefail
exec bash "$(dirname "$0")/common/run_against_solid_server.sh" "$1" e2e-account
