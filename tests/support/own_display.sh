#!/bin/sh
# Runs a window test program on an X display of its own: a virtual server
# that picks a free display number itself (no race between programs started
# together), so that programs running side by side never take each other's
# focus, pointer or keys. Without Xvfb the program runs on the display it was
# given.
command -v Xvfb >/dev/null 2>&1 || exec "$@"
scratch=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/log" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$scratch"' EXIT
# The server writes its display number once it accepts connections.
tries=0
while [ ! -s "$scratch/display" ]; do
  if ! kill -0 $server 2>/dev/null || [ $tries -ge 200 ]; then
    echo "own_display: the virtual X server did not start" >&2
    cat "$scratch/log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$scratch/display")"
export DISPLAY
"$@"
status=$?
exit $status
