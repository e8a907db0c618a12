#!/usr/bin/env bash
# The tray icon with a tray host: a run started from the command line
# minimises the main window into the tray; a left click pauses and resumes,
# the right button opens the tray menu, a double click brings the main
# window back. Without a tray the minimised window stays in the task bar.
#
# Every step waits for what the program reports in its run-state log (or for
# a window it maps), never for a fixed time; the only pauses are the
# double-click interval between separate clicks, which the X server's event
# times measure, not the program's speed.
source "$(dirname "$0")/lib.sh"
e2e_setup

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300
# Longer than any test step: the run stays on its first file.
e2e_settings '[Main]' 'SettingList=（標準）' 'SettingName=（標準）' '[Options]' txtMinutes=600
# More than Qt's double-click interval (400 ms) between two separate clicks.
click_gap() { sleep 0.6; }

# Without a tray: the window is minimised, never hidden out of reach.
e2e_start "$pics"
e2e_expect_state_since 0 '^state=1 page=1 .* tray=0' 20
main=$(xdotool search --all --pid "$E2E_APP_PID" --name '^ソラミネ - ' | head -n 1)
[ -n "$main" ] || e2e_fail "no main window"
e2e_wait_until 10 bash -c "xprop -id $main WM_STATE | grep -q Iconic" || e2e_fail "the main window is not minimised"
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null

trayer --edge top --align right --widthtype request --height 32 --SetDockType true >"$E2E_DIR/trayer.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_until 20 bash -c "xdotool search --onlyvisible --name '^panel$' | grep -q ." || e2e_fail "the tray host did not start"
e2e_start_into_tray '^state=1 page=1 .* tray=1 picture=1$' "$pics"
tray_windows() {
  local w
  for w in $(xdotool search --classname soramine 2>/dev/null); do
    xwininfo -id "$w" | awk -v w="$w" '/Width:|Height:|Map State:/ {v = v " " $NF} END {print w v}'
  done | tr '\n' ';'
}
e2e_wait_until 20 e2e_tray_icon || e2e_fail "no tray icon; the program's windows: $(tray_windows) tray host: $(tr '\n' ';' <"$E2E_DIR/trayer.log") windows: $(xwininfo -root -tree | grep -E '"(panel|soramine)"|\(has no name\).* 2[0-9]x2[0-9]' | tr -s ' ' | tr '\n' ';')"
icon=$(e2e_tray_icon)
e2e_screenshot tray
main=$(xdotool search --all --pid "$E2E_APP_PID" --name '^ソラミネ - ' | head -n 1)
xwininfo -id "$main" | grep -q IsViewable && e2e_fail "the main window is still shown while in the tray"

mark=$(e2e_state_mark)
xdotool mousemove --window "$icon" 8 8 click 1
e2e_expect_state_since "$mark" '^state=3 .* tray=1 picture=0$' 20
click_gap
mark=$(e2e_state_mark)
xdotool mousemove --window "$icon" 8 8 click 1
e2e_expect_state_since "$mark" '^state=1 .* tray=1 picture=1$' 20

click_gap
xdotool mousemove --window "$icon" 8 8 click 3
e2e_wait_until 20 e2e_popup_menu || e2e_fail "the tray menu did not open"
e2e_screenshot tray-menu
xdotool key Escape
no_popup_menu() { ! e2e_popup_menu; }
e2e_wait_until 20 no_popup_menu || e2e_fail "the tray menu did not close"
click_gap

mark=$(e2e_state_mark)
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
e2e_wait_until 20 bash -c "xwininfo -id $main | grep -q IsViewable" || e2e_fail "the double click did not show the main window: $(xwininfo -id "$main" | grep -E 'Map State|geometry' | tr '\n' ';') $(xprop -id "$main" WM_STATE _NET_WM_STATE | tr '\n' ';') states: $(tail -n +$((mark + 1)) "$E2E_STATE" | tr '\n' ';')"
# Shown in its normal state during a run: the tray icon goes and the run pauses.
e2e_expect_state_since "$mark" '^state=3 .* tray=0' 20
e2e_screenshot main-window
e2e_pass
