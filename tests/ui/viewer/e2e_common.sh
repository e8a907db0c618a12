# Shared by the viewer's end-to-end tests: ways to read the viewer's geometry
# once the window manager has settled it.
source "$SORAMINE_SOURCE_DIR/tests/e2e/lib.sh"

# viewer_id: the window id of the viewer (its caption is the file name).
viewer_id() { e2e_wait_window "$1" "${2:-20}"; }

# stable_geometry ID: the client geometry once it has not changed for 1.5 s.
stable_geometry() {
  local id=$1 last= now= same=0 i
  for i in $(seq 1 60); do
    now=$(e2e_client_geometry "$id" 2>/dev/null)
    if [ -n "$now" ] && [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ $same -ge 5 ] && { echo "$now"; return 0; }
    else
      same=0
    fi
    last=$now
    sleep 0.3
  done
  echo "$now"
}

# frame_extents ID: "LEFT RIGHT TOP BOTTOM" of the window manager's frame.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}

# framed ID: whether the window manager tells a frame with a title bar.
framed() {
  local l r t b
  read -r l r t b <<<"$(frame_extents "$1")"
  [ "${t:-0}" -gt 0 ]
}

# viewer_visible: whether a visible window of the program has this name.
window_visible() { [ -n "$(e2e_find_window "$1")" ]; }

# viewer_options NAME=VALUE ...: the default profile's options in the
# settings file the program reads at start.
viewer_options() {
  e2e_settings '[Main]' 'SettingList=（標準）' 'SettingName=（標準）' '[Options]' "$@"
}
