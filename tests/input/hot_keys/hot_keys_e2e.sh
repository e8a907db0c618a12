#!/usr/bin/env bash
# System-wide hot keys in the real program under openbox: a stored Ctrl+Alt+A
# on "次の画像へ" moves the run while another window has the focus, also with
# Num Lock on; binding Ctrl+Alt+B on the page stores it at once and it acts;
# a combination another client holds fails with the message and keeps the old
# value; "ソラミネの終了" ends the program.
source "$(dirname "$0")/hot_keys_common.sh"
e2e_setup
pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300 c.png=240x240 d.png=300x200 e.png=200x200
hot_key_settings '[HotKey]' '次の画像へ=65,3' 'ソラミネの終了=81,3'
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 count=5 ' 20
e2e_wait_window '^a\.png$' 20 >/dev/null

other=$(other_window)
xdotool key ctrl+alt+a
e2e_expect_state '^state=1 page=2 ' 10
[ "$(xdotool getactivewindow)" = "$other" ] || e2e_fail "the other window lost the focus"

xdotool key Num_Lock
xdotool key ctrl+alt+a
e2e_expect_state '^state=1 page=3 ' 10
xdotool key Num_Lock

# Bind Ctrl+Alt+B to "前の画像へ" on the page.
main=$(main_window) || e2e_fail "no main window"
focus_window "$main"
for i in 1 2 3 4 5; do e2e_key ctrl+Tab; sleep 0.15; done
e2e_tab_to lstHotKey_Function
e2e_key Down             # 前の画像へ
e2e_tab_to lstHotKey
e2e_key Home
for i in $(seq 1 14); do e2e_key Down; done   # （未登録）, F1 … F12, A, B
e2e_tab_to chkHotKey_Alt
e2e_key space
e2e_tab_to chkHotKey_Ctrl
e2e_key space
e2e_tab_to cmdHotKey_Save
e2e_key space
e2e_expect_prompt $'\t登録しました。' 10
e2e_screenshot bound
[ "$(stored 前の画像へ)" = "66,3" ] || e2e_fail "the binding is not in the settings file: '$(stored 前の画像へ)'"
focus_window "$other"
xdotool key ctrl+alt+b
e2e_expect_state '^state=1 page=2 ' 10

# Another client holds Ctrl+Alt+C (with every lock variant): binding it fails.
e2e_hold_grab 0x63 0x0c 0x0e 0x1c 0x1e
focus_window "$main"
e2e_tab_to lstHotKey
e2e_key Down             # C; Alt and Ctrl stay checked
e2e_tab_to cmdHotKey_Save
: > "$E2E_PROMPTS"
e2e_key space
e2e_expect_prompt $'\t登録に失敗しました。' 10
grep -q $'exclamation' "$E2E_PROMPTS" || e2e_fail "the failure is not a warning"
[ "$(stored 前の画像へ)" = "66,3" ] || e2e_fail "the old binding was not kept: '$(stored 前の画像へ)'"
e2e_release_grab

# Ctrl+Alt+Q: "ソラミネの終了".
focus_window "$other"
xdotool key ctrl+alt+q
e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end"
[ "$(stored SettingName)" = "（標準）" ] || e2e_fail "the exit procedure did not write the settings"
[ "$(stored 次の画像へ)" = "65,3" ] || e2e_fail "the stored hot key was lost"
e2e_pass
