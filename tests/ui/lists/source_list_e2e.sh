#!/usr/bin/env bash
# The real program with a profile whose source list is a folder with a mask:
# the list is loaded from the settings file, the Start command builds the
# play list from it behind the progress dialog, and the exit writes the list
# back.
source "$SORAMINE_SOURCE_DIR/tests/e2e/lib.sh"
e2e_setup

pics=$E2E_DIR/pictures
mkdir -p "$pics"
convert -size 320x200 xc:'#3070c0' "$pics/a.png"
convert -size 200x300 xc:'#c07030' "$pics/b.png"
convert -size 200x300 xc:'#c07030' "$pics/c.jpg"

file=$XDG_CONFIG_HOME/soramine/settings.ini
e2e_settings '[Main]' 'SettingList=（標準）|旅行' SettingName=旅行 \
  '[Options_旅行]' chkMinWhenStart=0 \
  '[List_旅行]' "File1=$pics/" 'Describe1=T ﾌｫﾙﾀﾞ(*.png)' "File2=$pics/c.jpg" 'Describe2=F 画像/動画ﾌｧｲﾙ'
# Gives a window the focus by clicking into its lower right corner.
focus() {
  local x y w h
  read -r x y w h <<<"$(e2e_client_geometry "$1")"
  xdotool mousemove --window "$1" $((w - 3)) $((h - 3)) click 1
  e2e_wait_until 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $1 ]" || e2e_fail "a click did not activate window $1"
}

e2e_start
main=$(e2e_wait_window_named ソラミネ)
focus "$main"
e2e_menu alt+o s
# Only the checked folder row counts, with its mask.
e2e_expect_state 'state=1 .*count=2 '
e2e_screenshot running
e2e_wait_until 20 bash -c "xdotool search --onlyvisible --pid $E2E_APP_PID --name '^[ab]\.png$' | grep -q ." \
  || e2e_fail "the viewer does not show a picture of the folder"
e2e_app_running || e2e_fail "the program ended"

focus "$main"
e2e_key ctrl+q
e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end"
list=$(sed -n '/^\[List_旅行\]/,/^\[/p' "$file")
for kv in "File1=$pics/" 'Describe1=T ﾌｫﾙﾀﾞ(*.png)' "File2=$pics/c.jpg" 'Describe2=F 画像/動画ﾌｧｲﾙ'; do
  grep -qxF "$kv" <<<"$list" || e2e_fail "the exit did not keep '$kv': $list"
done
[ ! -s "$E2E_PROMPTS" ] || e2e_fail "unexpected message boxes"
e2e_pass
