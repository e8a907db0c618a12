#!/usr/bin/env bash
# Under a tiling window manager (i3), which keeps no window minimised, a run
# started with the default settings (the main window minimised at the start,
# into the tray) goes on: the window manager putting the window back is no
# restore by the user, so the run is not paused and the tray icon stays. A
# restore from the tray still pauses the run. With the tray icon off the main
# window stays where i3 tiled it, and the run goes on.
source "$(dirname "$0")/lib.sh"
E2E_WM=i3 e2e_setup

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300 c.png=240x240
# The default settings, but one second a picture.
e2e_settings '[Main]' 'SettingList=（標準）' 'SettingName=（標準）' '[Options]' txtMinutes=1

# i3's bar holds the tray.
e2e_start_into_tray '^state=1 page=1 .* tray=1' "$pics"
mark=$E2E_START_MARK
e2e_expect_state_since "$mark" '^state=1 page=3 .* tray=1' 20
since() { tail -n +$((mark + 1)) "$E2E_STATE"; }
since | grep -q -E '^state=3 |^state=1 page=[1-9].* tray=0' \
  && e2e_fail "the run was paused or left the tray: $(since | tr '\n' ';')"
main=$(xdotool search --all --pid "$E2E_APP_PID" --name '^ソラミネ' | head -n 1)
[ -n "$main" ] || e2e_fail "no main window"
xwininfo -id "$main" | grep -q IsViewable && e2e_fail "the main window is shown while in the tray"
e2e_wait_until 20 e2e_tray_icon || e2e_fail "no tray icon"
icon=$(e2e_tray_icon)
e2e_screenshot tray

# The user's restore from the tray still pauses the run.
mark=$(e2e_state_mark)
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
e2e_wait_until 20 bash -c "xwininfo -id $main | grep -q IsViewable" || e2e_fail "the double click did not show the main window"
e2e_expect_state_since "$mark" '^state=3 .* tray=0' 20
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null

# Without the tray icon the main window stays as i3 leaves it; the run goes on.
e2e_settings '[Main]' 'SettingList=（標準）' 'SettingName=（標準）' '[Options]' txtMinutes=1 chkShowTaskTray=0
mark=$(e2e_state_mark)
e2e_start "$pics"
e2e_expect_state_since "$mark" '^state=1 page=3 .* tray=0' 20
since | grep -q -E '^state=3 ' && e2e_fail "the run was paused: $(since | tr '\n' ';')"
main=$(xdotool search --all --pid "$E2E_APP_PID" --name '^ソラミネ' | head -n 1)
xwininfo -id "$main" | grep -q IsViewable || e2e_fail "the main window is not shown"
e2e_screenshot no-tray
e2e_pass
