#!/bin/bash
# Runs SessionFuzz.exe of the build under Wine, set up as the tests are
# (Xvfb, one warm wineserver), for as many cases or minutes as asked.
# Usage: tools/sessionfuzz/sessionfuzz.sh <seed> <count> [first case [minutes]]
exec "$(dirname "$0")/../benchsupport/run-bench.sh" SessionFuzz "$@"
