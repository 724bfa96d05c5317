#!/usr/bin/env bash
# The HTTP client and the Pod REST client against misbehaving servers of
# their own on loopback (no outside service is needed).
#   hostile_server.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
exec "$build/tests/e2e-hostile_server"
