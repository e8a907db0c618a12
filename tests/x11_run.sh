#!/usr/bin/env bash
# Runs a command on a private Xvfb server (no window manager) with Qt on its
# X11 platform, for tests that need what only a real X server gives (OpenGL
# through GLX, for one). The server is gone before this script ends.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/soramine-x11.XXXXXX")
fifo=$dir/displayfd
display=
for attempt in 1 2 3 4 5; do
  rm -f "$fifo"; mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  display=
  read -r -t 20 display <"$fifo"
  # The server must be ours: one started on a display another holds dies.
  if [ -n "$display" ] && sleep 0.3 && kill -0 "$xvfb" 2>/dev/null; then
    break
  fi
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  display=
  sleep 0.5
done
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2
  rm -rf "$dir"
  exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$xvfb" 2>/dev/null
for i in $(seq 1 50); do kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
kill -9 "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit $rc
