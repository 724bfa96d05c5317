#!/usr/bin/env bash
# Revoking shares and the SPARQL updates it sends, against a Community Solid Server on loopback.
#   revoke.sh <build dir>
set -euo pipefail
exec bash "$(dirname "$0")/common/run_against_solid_server.sh" "$1" e2e-revoke
