#!/usr/bin/env bash
# The file-list editor in the real program: opened from the View menu, a
# folder added through the add-folder dialog (its own files, not the
# subfolder's), the list saved to a file.
source "$SORAMINE_SOURCE_DIR/tests/e2e/lib.sh"
e2e_setup

pics=$E2E_DIR/pictures
mkdir -p "$pics/sub"
convert -size 32x32 xc:red "$pics/a.png"
convert -size 32x32 xc:blue "$pics/b.jpg"
convert -size 32x32 xc:green "$pics/sub/c.png"
out=$E2E_DIR/list.txt

gone() { ! e2e_window_named "$1" >/dev/null; }

# Gives a window the focus by clicking into its margin.
focus() {
  xdotool mousemove --window "$1" 3 3 click 1
  e2e_wait_until 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $1 ]" || e2e_fail "a click did not activate window $1"
}

e2e_start
main=$(e2e_wait_window_named ソラミネ)
focus "$main"
e2e_menu alt+v f
editor=$(e2e_wait_window_named ﾌｧｲﾙﾘｽﾄの作成)
focus "$editor"
e2e_menu alt+f d
dialog=$(e2e_wait_window_named フォルダの選択)
focus "$dialog"
# The folder box (its label's access key), then OK.
e2e_key alt+f
e2e_expect_focus txtFolderName
e2e_key ctrl+a
xdotool type --delay 20 "$pics"
sleep 0.3
e2e_screenshot dialog
e2e_key Return
e2e_wait_until 10 gone フォルダの選択 || e2e_fail "the add-folder dialog stayed open"
e2e_screenshot editor
focus "$editor"
e2e_menu alt+f s
save=$(e2e_wait_window_named ファイルリストの保存)
e2e_expect_focus fileNameEdit
xdotool type --delay 5 "$out"
e2e_key Return
e2e_wait_until 10 test -s "$out" || e2e_fail "no list was written"
expected=$(printf '%s\r\n' "$pics/a.png" "$pics/b.jpg" | sort)
actual=$(sort "$out")
[ "$actual" = "$expected" ] || e2e_fail "the list holds: $(cat -A "$out")"
grep -q . "$E2E_PROMPTS" && e2e_fail "unexpected message box"
e2e_app_running || e2e_fail "the program ended"
e2e_pass
