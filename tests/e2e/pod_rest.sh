#!/usr/bin/env bash
# The Pod REST client against a Community Solid Server on loopback.
#   pod_rest.sh <build dir>
set -euo pipefail
exec bash "$(dirname "$0")/common/run_against_solid_server.sh" "$1" e2e-pod_rest
