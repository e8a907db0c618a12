#!/usr/bin/env bash
# The viewer's own keys and wheel in the real program, with a settings file
# that holds only a long interval: every key and the wheel of the table step
# the run, P pauses; a system-wide hot key bound to → wins over the viewer's
# →; F11 fills the screen and Esc gives the window back at its place; zoomed
# in, the window stops at the screen and scroll bars come, and the next file
# is sized by the rules again, and the mode is kept for the next run; with "キーとホイールで操作する" off the keys,
# the wheel and F11 do nothing and a click hides the viewer at once.
source "$(dirname "$0")/e2e_common.sh"
e2e_setup
pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300 c.png=240x240 d.png=300x200 e.png=600x400

# popup_round_trip ID: the pop-up opened over the viewer and closed again:
# whatever keys and wheel turns came before have been handled by then.
popup_round_trip() {
  local x y w h mark
  read -r x y w h <<<"$(e2e_client_geometry "$1")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  mark=$(e2e_menu_mark)
  xdotool click 3
  e2e_wait_until 10 bash -c "tail -n +$((mark + 1)) '$E2E_MENUS' | grep -qx 'show mnuPopup'" \
    || e2e_fail "the pop-up menu did not open"
  e2e_key Escape
  e2e_wait_until 10 bash -c "tail -n +$((mark + 1)) '$E2E_MENUS' | grep -qx 'hide mnuPopup'" \
    || e2e_fail "the pop-up menu did not close"
}

# key_steps KEY REGEX: presses KEY in the viewer and waits for the run state.
key_steps() {
  e2e_key "$1"
  e2e_expect_state "$2" 10
}

# colour_at X Y SHOT: the screen's colour there, six hex digits.
colour_at() {
  e2e_screenshot "$3" || e2e_fail "no screenshot"
  convert "$(e2e_shot "$3")" -format "%[hex:p{$1,$2}]" info: | tr 'A-F' 'a-f' | cut -c1-6
}

# geometry_becomes ID "X Y W H" or "- - W -": waits (10 s) until the viewer's
# client geometry is that ("-" matches anything).
geometry_becomes() {
  local want=($2) now i k ok
  for i in $(seq 1 100); do
    now=($(e2e_client_geometry "$1" 2>/dev/null))
    ok=1
    for k in 0 1 2 3; do [ "${want[k]}" = - ] || [ "${want[k]}" = "${now[k]:-}" ] || ok=0; done
    [ $ok = 1 ] && return 0
    sleep 0.1
  done
  return 1
}

stop_program() { kill "$E2E_APP_PID" 2>/dev/null; wait "$E2E_APP_PID" 2>/dev/null || true; }

read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')"

# 1. The table of keys and the wheel.
viewer_options txtMinutes=1000
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 count=5 ' 20
id=$(viewer_id '^a\.png$')
read -r x y w h <<<"$(stable_geometry "$id")"
e2e_activate "$id"
key_steps Right '^state=1 page=2 '
key_steps space '^state=1 page=3 '
key_steps Next '^state=1 page=4 '
key_steps Left '^state=1 page=3 '
key_steps BackSpace '^state=1 page=2 '
key_steps Prior '^state=1 page=1 '
key_steps End '^state=1 page=5 '
key_steps Home '^state=1 page=1 '
key_steps p '^state=3 page=1 '
key_steps p '^state=1 page=1 '
xdotool mousemove $((x + w / 2)) $((y + h / 2))
xdotool click 5
e2e_expect_state '^state=1 page=2 ' 10
xdotool click 4
e2e_expect_state '^state=1 page=1 ' 10

# 2. F11 fills the screen without a frame; Esc gives the window back.
id=$(viewer_id '^a\.png$')
read -r x y w h <<<"$(stable_geometry "$id")"
read -r fx fy <<<"$(e2e_frame_position "$id")"
e2e_activate "$id"
e2e_key F11
geometry_becomes "$id" "0 0 $screen_w $screen_h" || e2e_fail "F11 did not fill the screen: $(e2e_client_geometry "$id")"
xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || e2e_fail "the viewer is not in full screen"
# The picture in the middle of the screen, the background colour around it.
[ "$(colour_at $((screen_w / 2)) $((screen_h / 2)) full-centre)" = 3070c0 ] || e2e_fail "the picture is not centred"
[ "$(colour_at 5 5 full-corner)" = ffffff ] || e2e_fail "the background colour does not fill the screen"
# The mode stays through the steps.
key_steps Right '^state=1 page=2 '
[ "$(e2e_client_geometry "$id")" = "0 0 $screen_w $screen_h" ] || e2e_fail "the next file left full screen"
key_steps Left '^state=1 page=1 '
e2e_key Escape
geometry_becomes "$id" "$x $y $w $h" \
  || e2e_fail "Esc did not give the window back: $(e2e_client_geometry "$id"), was $x $y $w $h"
[ "$(e2e_frame_position "$id")" = "$fx $fy" ] || e2e_fail "the window is not back at its place"

# 3. Zoom: the window grows to the screen, then scroll bars; the next file is sized by the rules.
key_steps End '^state=1 page=5 '
id=$(viewer_id '^e\.png$')
read -r x y w h <<<"$(stable_geometry "$id")"
[ "$w" = 600 ] || e2e_fail "e.png's viewer is $w wide"
e2e_key plus
geometry_becomes "$id" "- - 750 -" \
  || e2e_fail "one zoom step did not make the viewer 750 wide: $(e2e_client_geometry "$id")"
for i in 1 2 3 4 5; do e2e_key plus; done # 600 x 1.25^6: beyond the screen
read -r x y w h <<<"$(stable_geometry "$id")"
[ $((x + w)) -le "$screen_w" ] || e2e_fail "the zoomed viewer went beyond the screen: $x $y $w $h"
right=$(colour_at $((x + w - 4)) $((y + h / 3)) zoom-right)
[ "$right" != 7030c0 ] && [ "$right" != ffffff ] || e2e_fail "no vertical scroll bar at the limit (#$right)"
key_steps Home '^state=1 page=1 '
id=$(viewer_id '^a\.png$')
read -r x y w h <<<"$(stable_geometry "$id")"
[ "$w" = 320 ] || e2e_fail "the next file is not sized by the rules: $w wide"

# The mode is kept for the next run of the program.
e2e_key F11
geometry_becomes "$id" "0 0 $screen_w $screen_h" || e2e_fail "F11 did not fill the screen again"
stop_program
grep -qx 'FullScreen=True' "$XDG_CONFIG_HOME/soramine/settings.ini" || e2e_fail "the full-screen mode was not stored"
e2e_start "$pics"
id=$(viewer_id '^a\.png$')
geometry_becomes "$id" "0 0 $screen_w $screen_h" || e2e_fail "the next run did not start in full screen"
e2e_key Escape
geometry_becomes "$id" "$x $y $w $h" || e2e_fail "leaving full screen in the next run: $(e2e_client_geometry "$id"), not $x $y $w $h"
stop_program

# 4. A system-wide hot key on → wins: → goes back, not on.
e2e_settings '[Main]' 'SettingList=（標準）' 'SettingName=（標準）' '[Options]' txtMinutes=1000 \
  '[HotKey]' '前の画像へ=39,0'
: > "$E2E_STATE"
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 count=5 ' 20
id=$(viewer_id '^a\.png$')
e2e_activate "$id"
key_steps space '^state=1 page=2 '
key_steps space '^state=1 page=3 '
key_steps Right '^state=1 page=2 '
key_steps Right '^state=1 page=1 '
stop_program

# 5. The option off: only the scrolling keys are the viewer's, a click hides at once.
viewer_options txtMinutes=1000 chkViewerKeys=0
: > "$E2E_STATE"
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 count=5 ' 20
id=$(viewer_id '^a\.png$')
read -r x y w h <<<"$(stable_geometry "$id")"
e2e_activate "$id"
e2e_key Right space Next End F11 plus r
xdotool mousemove $((x + w / 2)) $((y + h / 2))
xdotool click 5
popup_round_trip "$id"
e2e_expect_state '^state=1 page=1 ' 5
[ "$(e2e_client_geometry "$id")" = "$x $y $w $h" ] || e2e_fail "with the option off the viewer changed: $(e2e_client_geometry "$id")"
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.3
xdotool click 1
e2e_wait_until 5 bash -c "! xdotool search --all --onlyvisible --pid $E2E_APP_PID --name '^a\\.png\$' | grep -q ." \
  || e2e_fail "a click did not hide the viewer"
e2e_expect_state '^state=5 page=1 ' 5
e2e_pass
