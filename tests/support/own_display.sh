#!/bin/sh
# Runs a window test program on an X display of its own: a virtual server
# that picks a free display number itself (no race between programs started
# together), so that programs running side by side never take each other's
# focus, pointer, keys or clipboard (the X selections belong to a display).
# The program also gets a runtime folder, a temporary folder and a home of
# its own, removed when it ends: the single-instance socket, the program's
# temporary files, its settings, layouts and recent lists, and anything the
# toolkit keeps for a session are never shared with a program running
# beside it, nor read from or left in the home of whoever runs the tests. Without Xvfb the program runs on the display
# it was given, with the same private folders.
scratch=$(mktemp -d) || exit 1
mkdir -m 700 "$scratch/run" "$scratch/tmp" "$scratch/home"
XDG_RUNTIME_DIR="$scratch/run"
TMPDIR="$scratch/tmp"
HOME="$scratch/home"
XDG_CONFIG_HOME="$HOME/.config"
XDG_DATA_HOME="$HOME/.local/share"
XDG_CACHE_HOME="$HOME/.cache"
# The toolkit's settings stay in memory (no dconf service to share), and no
# accessibility bus is looked for.
GSETTINGS_BACKEND=memory
NO_AT_BRIDGE=1
export XDG_RUNTIME_DIR TMPDIR HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME GSETTINGS_BACKEND NO_AT_BRIDGE
server=
cleanup() {
  if [ -n "$server" ]; then
    kill $server 2>/dev/null
    wait $server 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
if command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/log" &
  server=$!
  # The server writes its display number once it accepts connections.
  tries=0
  while [ ! -s "$scratch/display" ]; do
    if ! kill -0 $server 2>/dev/null || [ $tries -ge 400 ]; then
      echo "own_display: the virtual X server did not start" >&2
      cat "$scratch/log" >&2
      exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
  done
  DISPLAY=":$(head -n 1 "$scratch/display")"
  export DISPLAY
fi
"$@"
status=$?
exit $status
