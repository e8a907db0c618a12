#!/usr/bin/env bash
# A folder run stepped to its third file is saved as a bookmark through the
# menu; started again with the bookmark file, the program resumes there.
source "$SORAMINE_SOURCE_DIR/tests/e2e/lib.sh"
export LC_ALL=C.UTF-8
e2e_setup

# The main window (it may be minimised) by the start of its caption.
main_window() {
  local id
  for id in $(xdotool search --pid "$E2E_APP_PID" --name '.' 2>/dev/null); do
    [[ "$(xdotool getwindowname "$id" 2>/dev/null)" == "$1"* ]] && { echo "$id"; return 0; }
  done
  return 1
}

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300 c.png=240x240 d.png=300x180
bookmark=$E2E_DIR/run.smb

e2e_start "$pics"
viewer=$(e2e_wait_window '^[a-d]\.png$' 20)
e2e_wait_until 20 main_window 'ソラミネ - ' || e2e_fail "no main window"
main=$(main_window 'ソラミネ - ')

# Two steps with the main window's control menu: 制御(&O) > ｼﾞｬﾝﾌﾟ(&J) > 次の画像へ(&N);
# each is done when the viewer shows another file.
step() {
  local before
  before=$(e2e_window_name "$viewer")
  e2e_activate "$main"
  e2e_menu alt+o j n
  e2e_wait_until 10 bash -c "[ \"\$(xdotool getwindowname $viewer)\" != '$before' ]" \
    || e2e_fail "the step did not move on from $before"
}
step; step
third=$(e2e_window_name "$viewer")
e2e_log "third file: $third"

# 名前を付けてしおりの保存 (Ctrl+S): type the name into the dialog.
xdotool windowactivate --sync "$main" >/dev/null 2>&1
e2e_key ctrl+s
e2e_wait_until 10 main_window 'しおりの保存' || e2e_fail "no save dialog"
dialog=$(main_window 'しおりの保存')
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
e2e_expect_focus fileNameEdit
xdotool type --delay 20 "$bookmark"
e2e_key Return
e2e_wait_until 10 test -f "$bookmark" || e2e_fail "no bookmark was written"
e2e_wait_until 5 bash -c "xdotool getwindowname $main | grep -q '^ソラミネ - run.smb$'" \
  || e2e_fail "main window caption: $(e2e_window_name "$main")"

# The file: the four head lines, then one line per picture, all with CR LF.
page=$(head -n 1 "$bookmark" | tr -d '\r')
[ "$page" = "Page=3" ] || e2e_fail "first line '$page' (the run moved on before saving?)"
[ "$(sed -n 2p "$bookmark")" = $'SettingName=（標準）\r' ] || e2e_fail "second line: $(sed -n 2p "$bookmark")"
[ "$(sed -n 3,4p "$bookmark")" = $'\r\n[Files]\r' ] || e2e_fail "lines 3-4: $(sed -n 3,4p "$bookmark")"
[ "$(sed -n '5,$p' "$bookmark" | wc -l)" = 4 ] || e2e_fail "expected four paths"
[ "$(grep -c $'\r$' "$bookmark")" = 8 ] || e2e_fail "every line must end in CR LF"
saved_third=$(sed -n 7p "$bookmark" | tr -d '\r')
[ "$(basename "$saved_third")" = "$third" ] || e2e_fail "third entry $saved_third, shown was $third"

# 終了 (Ctrl+Q). A question about the moved bookmark is answered with its default.
xdotool windowactivate --sync "$main" >/dev/null 2>&1
e2e_key ctrl+q
e2e_wait_until 15 bash -c "! kill -0 $E2E_APP_PID" || e2e_fail "the program did not end"

e2e_start "$bookmark"
viewer=$(e2e_wait_window "^${third//./\\.}\$" 20)
e2e_wait_until 10 main_window 'ソラミネ - run.smb' || e2e_fail "main window caption"
e2e_screenshot resumed
grep -v 'しおりを上書き保存しますか' "$E2E_PROMPTS" | grep -q . && e2e_fail "unexpected message box"
e2e_pass
