#!/usr/bin/env bash
# The set-up wizard's Pod work against a Pod on loopback that answers 500,
# resets or stalls on every request (no outside service is needed).
#   faults_setup.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
exec "$build/tests/e2e-faults" --gtest_filter='Modes/SetupAgainstHostilePod.*:UpdateAgainstHostilePod.*:ResubmitAfterPartialSetup.*'
