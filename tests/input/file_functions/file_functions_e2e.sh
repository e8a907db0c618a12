#!/usr/bin/env bash
# File functions in the real program under openbox: the "機能3" hot key
# copies the file on show into a folder; "機能4" ("削除") asks, the answer
# Yes moves the file into the trash, and the run drops it from the play list
# when it comes round to it again.
source "$(dirname "$0")/../hot_keys/hot_keys_common.sh"
e2e_setup
export XDG_DATA_HOME=$E2E_DIR/share
pics=$E2E_DIR/pictures
keep=$E2E_DIR/keep
mkdir -p "$keep"
e2e_pictures "$pics" a.png=320x200 b.png=200x300 c.png=240x240
hot_key_settings 'chkLoop=1' '[HotKey]' '次の画像へ=65,3' '機能3=67,3' '機能4=68,3' \
  '[Function]' "3=CP|$keep" '4=RM|'
echo Yes > "$E2E_ANSWERS"
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 count=3 ' 20
e2e_wait_window '^a\.png$' 20 >/dev/null
other=$(other_window)

# Ctrl+Alt+C: a copy of a.png in the folder, the original in place.
xdotool key ctrl+alt+c
e2e_wait_until 10 test -f "$keep/a.png" || e2e_fail "a.png was not copied"
cmp -s "$pics/a.png" "$keep/a.png" || e2e_fail "the copy differs"

# On b.png, Ctrl+Alt+D: the question, answered Yes, sends it to the trash.
xdotool key ctrl+alt+a
e2e_expect_state '^state=1 page=2 count=3 ' 10
xdotool key ctrl+alt+d
e2e_expect_prompt $'\tごみ箱に移動しますか？' 10
e2e_wait_until 10 test -f "$XDG_DATA_HOME/Trash/files/b.png" || e2e_fail "b.png is not in the trash"
[ -e "$pics/b.png" ] && e2e_fail "b.png is still in its folder"
grep -q "^Path=$(printf %s "$pics" | sed 's/[^A-Za-z0-9/._~-]/./g')/b.png$" "$XDG_DATA_HOME/Trash/info/b.png.trashinfo" \
  || e2e_fail "the trash info does not name the file"
tail -n 1 "$E2E_STATE" | grep -q ' count=3 ' || e2e_fail "the play list changed at once"

# Round again: c, a, then b is found gone and dropped.
xdotool key ctrl+alt+a
e2e_expect_state '^state=1 page=3 count=3 ' 10
xdotool key ctrl+alt+a
e2e_expect_state '^state=1 page=1 count=3 ' 10
xdotool key ctrl+alt+a
e2e_expect_state '^state=1 page=2 count=2 ' 10
e2e_app_running || e2e_fail "the program ended"
e2e_pass
