#!/usr/bin/env bash
# The tray icon with a tray host: a run started from the command line
# minimises the main window into the tray; a left click pauses and resumes,
# the right button opens the tray menu, a double click brings the main
# window back. Without a tray the minimised window stays in the task bar.
source "$(dirname "$0")/lib.sh"
e2e_setup

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300

# Without a tray: the window is minimised, never hidden out of reach.
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 .* tray=0' 20
main=$(xdotool search --all --pid "$E2E_APP_PID" --name '^ソラミネ - ' | head -n 1)
[ -n "$main" ] || e2e_fail "no main window"
e2e_wait_until 10 bash -c "xprop -id $main WM_STATE | grep -q Iconic" || e2e_fail "the main window is not minimised"
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null
sleep 0.5

trayer --edge top --align right --widthtype request --height 32 --SetDockType true >"$E2E_DIR/trayer.log" 2>&1 &
E2E_PIDS+=($!)
# The tray host is ready once its panel is mapped.
e2e_wait_until 20 bash -c "xdotool search --onlyvisible --name '^panel$' | grep -q ." || e2e_fail "the tray host did not start"
sleep 0.5
: > "$E2E_STATE"
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 .* tray=1 picture=1$' 20
e2e_wait_until 10 e2e_tray_icon || e2e_fail "no tray icon"
icon=$(e2e_tray_icon)
e2e_screenshot tray
main=$(xdotool search --all --pid "$E2E_APP_PID" --name '^ソラミネ - ' | head -n 1)
xwininfo -id "$main" | grep -q IsViewable && e2e_fail "the main window is still shown while in the tray"

xdotool mousemove --window "$icon" 8 8 click 1
e2e_expect_state '^state=3 .* tray=1 picture=0$' 10
sleep 0.6 # let the double-click time pass
xdotool mousemove --window "$icon" 8 8 click 1
e2e_expect_state '^state=1 .* tray=1 picture=1$' 10

sleep 0.6
xdotool mousemove --window "$icon" 8 8 click 3
e2e_wait_until 10 e2e_popup_menu || e2e_fail "the tray menu did not open"
e2e_screenshot tray-menu
xdotool key Escape
sleep 0.6

xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
e2e_wait_until 10 bash -c "xwininfo -id $main | grep -q IsViewable" || e2e_fail "the double click did not show the main window"
# Shown in its normal state during a run: the tray icon goes and the run pauses.
e2e_expect_state '^state=3 .* tray=0' 10
e2e_screenshot main-window
e2e_pass
