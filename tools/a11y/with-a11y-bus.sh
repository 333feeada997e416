#!/usr/bin/env bash
# Runs a command the way it runs on a desktop with a screen reader: a private
# session bus with the AT-SPI accessibility bus on it, and Qt told that an
# assistive technology listens. Usage: with-a11y-bus.sh COMMAND [ARG]...
set -euo pipefail
if [ -z "${TAGLOOM2_A11Y_INNER:-}" ]; then
  export TAGLOOM2_A11Y_INNER=1
  exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi
/usr/libexec/at-spi-bus-launcher &
launcher=$!
trap 'kill $launcher 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
