#!/usr/bin/env bash
# A desktop keyring of the tests' own: a private D-Bus session bus and
# gnome-keyring-daemon's Secret Service on it, its login keyring unlocked with
# a test password, in a home folder under STATE_DIR (never the user's). The
# bus address goes to $state/address, the two daemons' pids to $state/pids.
# Usage: start-keyring.sh STATE_DIR
set -euo pipefail
state=$1
if [ -f "$state/pids" ]; then kill $(cat "$state/pids") 2>/dev/null || true; fi
rm -rf "$state"
mkdir -p "$state/home/.local/share" "$state/run"
chmod 700 "$state/run"
export HOME="$state/home" XDG_DATA_HOME="$state/home/.local/share" XDG_RUNTIME_DIR="$state/run"
unset DBUS_SESSION_BUS_ADDRESS
dbus-daemon --session --fork --address="unix:path=$state/bus" --print-pid=3 3>"$state/dbus.pid"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$state/bus"
printf '%s' "tagloom2-test" | gnome-keyring-daemon --unlock --components=secrets --daemonize >"$state/gkd.env" 2>"$state/gkd.log"
cat "$state/dbus.pid" > "$state/pids"
# Ready once the Secret Service answers on the bus; the bus names its pid.
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
       org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Service string:Collections >/dev/null 2>&1; then
    gkd=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | sed -n 's/.*uint32 //p')
    echo "$(cat "$state/dbus.pid") $gkd" > "$state/pids"
    echo "$DBUS_SESSION_BUS_ADDRESS" > "$state/address"
    exit 0
  fi
  sleep 0.1
done
echo "the Secret Service did not answer" >&2
exit 1
