#!/bin/bash
# The program's window on the accessibility bus, as a screen reader finds it: a private session
# bus starts the accessibility bus on demand (at-spi-bus-launcher, at-spi2-registryd), the
# program runs with the accessibility bridge on (the other window tests switch it off with
# NO_AT_BRIDGE), and the tree read through Atspi must hold the window, the page's web document
# from the sandboxed web process, the menu and the screen's main button.
# Runs on the caller's X display: host/window-tests/a11y-bus.sh PROGRAM
# Prints "ok"/"FAIL" lines and "N passed, N failed".
set -u
BIN=$1
if [ -z "${RAVN_A11Y_IN_BUS:-}" ]; then
  env -u NO_AT_BRIDGE -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS RAVN_A11Y_IN_BUS=1 LANGUAGE=en \
    dbus-run-session -- "$0" "$@" 2>&1 | grep -v '^dbus-daemon\|SpiRegistry daemon'
  exit "${PIPESTATUS[0]}"
fi

"$BIN" >/dev/null 2>&1 &
PID=$!
trap 'kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null' EXIT

# Reads the tree until the screen has drawn (the page loads its core first), up to 30 s, with
# the system's python (the one with the GObject bindings, not whatever python3 is first on
# the path).
TREE=$(dirname "$0")/a11y-tree.py
for _ in $(seq 1 30); do
  /usr/bin/python3 "$TREE" more
  STATUS=$?
  [ "$STATUS" -ne 3 ] && exit "$STATUS"
  sleep 1
done
/usr/bin/python3 "$TREE" last
