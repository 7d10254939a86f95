#!/bin/sh
# Runs the secret-service tests of host_tests against a real GNOME Keyring: started on the
# session bus of dbus-run-session (which calls this script), with a fresh login keyring in a
# private home, unlocked with a throw-away password. The daemon ends with its bus.
#   dbus-run-session -- host/tests/with-keyring.sh build/bin/host_tests
set -eu
HOME=$(mktemp -d /tmp/ravn-keyring.XXXXXX)
trap 'rm -rf "$HOME"' EXIT
export HOME XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
export XDG_RUNTIME_DIR=$HOME/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf 'ravn-test' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
export RAVN_TEST_SECRET_SERVICE=1
"$@" --gtest_filter='SecretService.*:BridgeSecrets.*'
