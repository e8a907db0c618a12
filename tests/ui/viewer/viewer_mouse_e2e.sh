#!/usr/bin/env bash
# A left click hides the viewer until the pointer leaves the place it had;
# the close box ends the run and the program stays open.
source "$(dirname "$0")/e2e_common.sh"
e2e_setup
pics=$E2E_DIR/pictures
mkdir -p "$pics"
e2e_pictures "$pics" a400x300.png=400x300
e2e_pictures "$pics" b500x200.png=500x200
viewer_options txtMinutes=60 optNoSort=False optSortByFileName=True
e2e_start "$pics"

id=$(viewer_id a400x300) || exit 1
read -r x y w h <<<"$(stable_geometry "$id")"
xdotool mousemove $((x + 200)) $((y + 150))
sleep 0.3
xdotool click 1
e2e_wait_until 5 bash -c "! xdotool search --all --onlyvisible --pid $E2E_APP_PID --name a400x300 | grep -q ." \
  || e2e_fail "a left click did not hide the viewer"
# Still over the place it had: it stays away.
xdotool mousemove $((x + 50)) $((y + 50))
sleep 1
window_visible a400x300 && e2e_fail "the viewer came back while the pointer was over its place"
# While the pointer stands still the watch sleeps: the user-interface
# thread wakes for its one look a second, not twenty times (a count of
# wake-ups, whatever the machine's load).
woken() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$E2E_APP_PID/task/$E2E_APP_PID/status"; }
w0=$(woken)
sleep 3
w1=$(woken)
e2e_log "user-interface thread woke $((w1 - w0)) times in 3 s while hidden"
[ $((w1 - w0)) -le 15 ] || e2e_fail "the hidden viewer's watch woke $((w1 - w0)) times in 3 s"
# Moves of the pointer device (XTest's, as a mouse's) are reported: small
# steps over the place keep it away, the step out brings it back.
xdotool mousemove_relative 20 20
sleep 0.5
window_visible a400x300 && e2e_fail "the viewer came back on a move over its place"
xdotool mousemove_relative $((w + 100)) $((h + 100))
e2e_wait_until 5 window_visible a400x300 || e2e_fail "the viewer did not return when the pointer left"
# A pointer a program puts elsewhere (no device moved) is found too.
xdotool mousemove $((x + 200)) $((y + 150))
sleep 0.3
xdotool click 1
e2e_wait_until 5 bash -c "! xdotool search --all --onlyvisible --pid $E2E_APP_PID --name a400x300 | grep -q ." \
  || e2e_fail "a second left click did not hide the viewer"
xdotool mousemove $((x + w + 100)) $((y + h + 100))
e2e_wait_until 5 window_visible a400x300 || e2e_fail "the viewer did not return when the pointer was put outside"

# The right button opens the pop-up menu; Escape closes it and the run goes on.
xdotool mousemove $((x + 200)) $((y + 150))
sleep 0.3
xdotool click 3
e2e_wait_until 5 e2e_popup_menu || e2e_fail "the right button did not open the pop-up menu"
e2e_screenshot popup
xdotool key Escape
e2e_wait_until 10 bash -c "tail -n 1 '$E2E_MENUS' | grep -qx 'hide mnuPopup'" || e2e_fail "Escape did not close the pop-up menu"
window_visible a400x300 || e2e_fail "the viewer went with the pop-up menu"

# The close box: the run ends, the viewer goes, the program and its main window stay.
read -r x y w h <<<"$(stable_geometry "$id")"
read -r fl fr ft fb <<<"$(frame_extents "$id")"
xdotool mousemove $((x + w + fr - 2 - 8)) $((y - ft / 2))
sleep 0.3
e2e_screenshot before-close
xdotool click 1
e2e_wait_until 5 bash -c "! xdotool search --all --onlyvisible --pid $E2E_APP_PID --name a400x300 | grep -q ." \
  || e2e_fail "the close box did not end the run"
# The run has ended (state 0), and the program is still there.
e2e_expect_state '^state=0 ' 10
e2e_alive_after_events
window_visible b500x200 && e2e_fail "the run went on after the close box"
window_visible 'ソラミネ' || e2e_fail "the main window is gone"
e2e_pass
