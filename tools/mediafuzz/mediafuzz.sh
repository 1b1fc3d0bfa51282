#!/bin/bash
# Runs MediaFuzz.exe of the build under Wine, set up as the tests are (Xvfb,
# one warm wineserver). Usage: tools/mediafuzz/mediafuzz.sh <seed> <count> [first case [show]]
# A long run takes seeds never used before and a count of thousands; at
# most two at once on a shared machine, and one per build folder, since the
# end of a run stops the Wine server of its build's prefix. A fault prints
# the command that replays its case.
exec "$(dirname "$0")/../benchsupport/run-bench.sh" MediaFuzz "$@"
