#!/usr/bin/env bash
# Without a title bar the viewer is a frameless window with the same client
# area; holding the left button and moving drags it; its edges and corners
# still resize it; a quick click hides it.
source "$(dirname "$0")/e2e_common.sh"
e2e_setup
pics=$E2E_DIR/pictures
mkdir -p "$pics"
e2e_pictures "$pics" a400x300.png=400x300
viewer_options txtMinutes=60 chkShowTitlebar=0 chkFixForm=1 txtFixX=100 txtFixY=100
e2e_start "$pics"

# The caption is empty: find the viewer by its size.
find_viewer() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '' 2>/dev/null); do
    read -r _ _ cw ch <<<"$(e2e_client_geometry "$w")"
    [ "$cw" = 400 ] && { echo "$w"; return 0; }
  done
  return 1
}
e2e_wait_until 20 find_viewer || e2e_fail "no frameless viewer 400 wide; windows: $(e2e_window_names | tr '\n' ';')"
id=$(find_viewer)
read -r x y w h <<<"$(stable_geometry "$id")"
e2e_log "frameless viewer: ${w}x${h} at $x,$y"
[ "$x $y" = "100 100" ] || e2e_fail "frameless window not at the fixed place (client at $x,$y)"
caption=$(xdotool getwindowname "$id"); e2e_log "caption: [$caption]"; case "$caption" in *a400x300*) e2e_fail "the file name went to the caption";; esac
status=$((h - 300))
[ "$status" -ge 10 ] && [ "$status" -le 60 ] || e2e_fail "client height $h"

# Hold, wait past 0.1 s, move: the window follows the pointer.
xdotool mousemove $((x + 200)) $((y + 150))
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mousemove $((x + 210)) $((y + 155))
sleep 0.2
for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((x + 210 + i * 10)) $((y + 155 + i * 5)); sleep 0.05; done
sleep 0.3
xdotool mouseup 1
sleep 0.5
read -r nx ny nw nh <<<"$(stable_geometry "$id")"
e2e_log "after the drag: ${nw}x${nh} at $nx,$ny"
[ "$nx" -gt $((x + 50)) ] && [ "$ny" -gt $((y + 20)) ] || e2e_fail "the drag did not move the window ($nx,$ny)"
e2e_app_running || e2e_fail "the program ended"
window_ok=$(find_viewer) || e2e_fail "the viewer was hidden by the drag"

# The bottom right corner and the left edge resize it, as a window frame would.
drag() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $(($1 + i * $3 / 10)) $(($2 + i * $4 / 10)); sleep 0.05; done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}
drag $((nx + nw - 2)) $((ny + nh - 2)) 80 60
read -r rx ry rw rh <<<"$(stable_geometry "$id")"
e2e_log "after the corner: ${rw}x${rh} at $rx,$ry"
[ "$rx $ry" = "$nx $ny" ] || e2e_fail "the corner moved the window to $rx,$ry"
[ $((rw - nw)) -ge 70 ] && [ $((rh - nh)) -ge 50 ] || e2e_fail "the corner did not resize the window: ${rw}x${rh} from ${nw}x${nh}"
drag $((rx + 1)) $((ry + rh / 2)) -50 0
read -r lx ly lw lh <<<"$(stable_geometry "$id")"
e2e_log "after the left edge: ${lw}x${lh} at $lx,$ly"
[ $((rx - lx)) -ge 40 ] && [ $((lw - rw)) -ge 40 ] && [ "$lh" = "$rh" ] \
  || e2e_fail "the left edge did not widen the window to the left: ${lw}x${lh} at $lx,$ly"
e2e_screenshot resized
nx=$lx ny=$ly

# A quick click hides it.
xdotool mousemove $((nx + 100)) $((ny + 100))
sleep 0.3
xdotool click 1
e2e_wait_until 5 bash -c "! xdotool search --all --onlyvisible --pid $E2E_APP_PID --name '' | grep -qx $id" \
  || e2e_fail "a quick click did not hide the viewer"
e2e_pass
