#!/usr/bin/env bash
# The profile's documents against a Community Solid Server on loopback.
#   profile.sh <build dir>
set -euo pipefail
exec bash "$(dirname "$0")/common/run_against_solid_server.sh" "$1" e2e-profile
