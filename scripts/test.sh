#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci -j2
ctest --preset ci -j2 --timeout 600
# The benchmark figures once, briefly, so that the command cannot rot; never fails on a ratio.
BUILD=build-ci scripts/bench.sh --quick
