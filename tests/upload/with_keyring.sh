#!/bin/sh
# Runs a command inside a private session bus with an unlocked keyring of its
# own (gnome-keyring), so that the desktop secret store can be tested
# without touching the user's. Exits 77 (skipped) when the tools are missing.
set -e
command -v dbus-run-session >/dev/null 2>&1 || exit 77
command -v gnome-keyring-daemon >/dev/null 2>&1 || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch/home"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export UPWINCH_TEST_SECRET_SERVICE=1
# The keyring never prompts (it would wait for a user): the session's bus,
# which starts the prompter, knows no display.
unset DISPLAY WAYLAND_DISPLAY
exec dbus-run-session -- sh -c '
  eval "$(printf "test-keyring" | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
  exec "$@"' sh "$@"
# The keyring daemon ends with the session bus.
