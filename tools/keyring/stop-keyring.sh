#!/usr/bin/env bash
# Stops what start-keyring.sh started with STATE_DIR and removes the folder.
set -uo pipefail
state=$1
if [ -f "$state/pids" ]; then
  for pid in $(cat "$state/pids"); do kill "$pid" 2>/dev/null || true; done
fi
rm -rf "$state"
exit 0
