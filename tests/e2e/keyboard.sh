#!/usr/bin/env bash
# The real program driven with the keyboard alone (menus by their access
# keys): add a folder source, start the run, pause, step to the next file,
# stop and exit; the settings file then holds the source and the profile.
source "$(dirname "$0")/lib.sh"
e2e_setup

pics="$E2E_DIR/my pictures"
e2e_pictures "$pics" a.png=320x200 b.png=200x300 c.png=240x240

e2e_start
main=$(e2e_wait_window_named ソラミネ)
xdotool windowactivate --sync "$main"
e2e_expect_focus

# Tab 1: the source list. "追加" opens the add menu, D the folder dialog.
e2e_tab_to cmdAdd
e2e_menu space d
e2e_wait_until 10 bash -c "[ \"\$(tail -n 1 '$E2E_FOCUS')\" != 'focus=cmdAdd' ]" || e2e_fail "the add-folder dialog did not open"
e2e_key alt+f
e2e_expect_focus txtFolderName
e2e_key ctrl+a
xdotool type --delay 20 "$pics"
e2e_key Return
e2e_expect_focus cmdAdd
e2e_screenshot source-added

# Tab 3: the run must not minimise the window, so the menus stay at hand.
e2e_key ctrl+Tab ctrl+Tab
e2e_key alt+w
e2e_expect_focus chkMinWhenStart
# The check box toggles when its click ends, on its own 100 ms timer.
sleep 0.3

focus_mark=$(wc -l <"$E2E_FOCUS")
e2e_menu alt+o s
e2e_expect_state '^state=1 page=1 count=3 ' 20
# The viewer takes the focus when it comes up; then the main window gets it back.
e2e_wait_window '^[abc]\.png$' 20 >/dev/null
e2e_wait_until 10 bash -c "tail -n +$((focus_mark + 1)) '$E2E_FOCUS' | grep -qx 'focus='" || e2e_fail "the viewer did not take the focus"
e2e_activate "$main"
e2e_menu alt+o p
e2e_expect_state '^state=3 page=1 ' 10
e2e_menu alt+o j n
e2e_expect_state '^state=3 page=2 ' 10
e2e_menu alt+o s
e2e_expect_state '^state=0 page=2 ' 10
e2e_key ctrl+q
e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end"

ini=$XDG_CONFIG_HOME/soramine/settings.ini
[ -f "$ini" ] || e2e_fail "no settings file"
grep -q "^File1=$pics/\$" "$ini" || { cat "$ini" >&2; e2e_fail "the folder source is not stored"; }
grep -q '^Describe1=T ﾌｫﾙﾀﾞ(\*\.\*)$' "$ini" || { cat "$ini" >&2; e2e_fail "the source's kind is not stored"; }
grep -q '^SettingName=（標準）$' "$ini" || { cat "$ini" >&2; e2e_fail "the profile is not stored"; }
grep -q '^chkMinWhenStart=0$' "$ini" || { cat "$ini" >&2; e2e_fail "the changed option is not stored"; }
e2e_pass
