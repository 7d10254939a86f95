#!/bin/bash
# The program's window on the accessibility bus, as a screen reader finds it: a private session
# bus starts the accessibility bus on demand (at-spi-bus-launcher, at-spi2-registryd), the
# program runs with the accessibility bridge on (the other window tests switch it off with
# NO_AT_BRIDGE), and the tree read through Atspi must hold the window, the page's web document
# from the sandboxed web process, the menu, the first screen's heading and its main button.
# Runs on the caller's X display: host/window-tests/a11y-bus.sh PROGRAM
# Prints "ok"/"FAIL" lines and "N passed, N failed"; exit status 0 only when nothing failed.
set -u
BIN=$1
if [ -z "${RAVN_A11Y_IN_BUS:-}" ]; then
  # A new user, so that the program opens on its first screen whatever earlier runs stored;
  # the session bus and the accessibility bus it starts live in this user's folders too.
  PROFILE=$(mktemp -d /tmp/ravn-a11y.XXXXXX)
  mkdir -p "$PROFILE/config" "$PROFILE/data" "$PROFILE/cache"
  env -u NO_AT_BRIDGE -u GTK_A11Y -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS \
    HOME="$PROFILE" XDG_CONFIG_HOME="$PROFILE/config" XDG_DATA_HOME="$PROFILE/data" \
    XDG_CACHE_HOME="$PROFILE/cache" GSETTINGS_BACKEND=memory RAVN_A11Y_IN_BUS=1 LANGUAGE=en \
    dbus-run-session -- "$0" "$@" 2>&1 | grep -v '^dbus-daemon\|SpiRegistry daemon'
  STATUS=${PIPESTATUS[0]}
  rm -rf "$PROFILE"
  exit "$STATUS"
fi

# The system's python: the one with the GObject bindings, not whatever python3 is first on
# the path.
TREE=(/usr/bin/python3 "$(dirname "$0")/a11y-tree.py")

# This session's accessibility bus is started first and named to every client (the program's
# bridge, WebKit's web process, the reader) in the environment. Without that, a client takes
# the bus named on the X root window before it asks the session bus, and on a shared display
# that name can be stale: an earlier program there (the other window tests, which have no
# session bus of their own) autolaunched a session bus over X11 whose accessibility bus the
# root window still names. The program's bridge registered on that old bus, this session's
# accessibility bus started a moment later and renamed the root window, and the reader found
# this session's bus empty.
AT_SPI_BUS_ADDRESS=$("${TREE[@]}" address)
if [ -z "$AT_SPI_BUS_ADDRESS" ]; then
  echo "FAIL the session bus starts an accessibility bus"
  echo "0 passed, 1 failed"
  exit 1
fi
export AT_SPI_BUS_ADDRESS

"$BIN" >/dev/null 2>&1 &
PID=$!
trap 'kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null' EXIT

# Reads the tree until the screen has drawn (the page loads its core first). The deadline is
# generous because a loaded machine can take many seconds to start the sandboxed web process;
# a drawn screen ends the wait at once.
DEADLINE=$((SECONDS + 120))
while [ "$SECONDS" -lt "$DEADLINE" ] && kill -0 "$PID" 2>/dev/null; do
  "${TREE[@]}" more
  STATUS=$?
  [ "$STATUS" -ne 3 ] && exit "$STATUS"
  sleep 0.5
done
kill -0 "$PID" 2>/dev/null || echo "the program ended before its screen was on the bus"
"${TREE[@]}" last
