#!/usr/bin/env bash
# Stops the server started with STATE_DIR and removes the folder.
# Usage: stop.sh STATE_DIR
set -uo pipefail
state=$1
if [ -f "$state/pid" ]; then
  pid=$(cat "$state/pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
fi
# Kept in the test log for a post-mortem of failed runs.
for log in "$state"/*.log; do [ -f "$log" ] && { echo "== $log"; tail -n 3000 "$log"; }; done
rm -rf "$state"
exit 0
