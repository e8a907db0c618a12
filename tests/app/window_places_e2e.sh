#!/usr/bin/env bash
# Window places from one start to the next. The stored place of the viewer
# and of the file-list editor is that of the whole window, frame included, and
# it is read back the same way: a window that was shown, moved or not, comes
# back exactly where it was, start after start, whether the program ended
# during a run or after it. A screen-sized viewer of fixed size resumed from a
# bookmark fits the screen with its status bar. The file-list editor opens
# with its title bar on the screen when no place is stored.
source "$SORAMINE_SOURCE_DIR/tests/ui/viewer/e2e_common.sh"
e2e_setup

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=400x300 b.png=300x200
folder=$XDG_CONFIG_HOME/soramine
file=$folder/settings.ini
viewer_options txtMinutes=100 chkLoop=1 optNoSort=False optSortByFileName=True

# The program's window whose name starts with TEXT, visible or not (the main
# window is minimised during a run; names are compared as text: xdotool's own
# patterns are not reliable with Japanese).
window_starting() {
  local w
  for w in $(xdotool search --pid "$E2E_APP_PID" --name '.' 2>/dev/null); do
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == "$1"* ]] && { echo "$w"; return 0; }
  done
  return 1
}
quit_program() {
  local main
  e2e_wait_until 20 window_starting ソラミネ || e2e_fail "no main window"
  main=$(window_starting ソラミネ)
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  e2e_key ctrl+q
  e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end"
}
# drag_to ID X Y: the user drags the window by its title bar until its frame is at X,Y.
drag_to() {
  local x y w h
  read -r x y w h <<<"$(outer "$1")"
  xdotool mousemove $((x + 60)) $((y + 8)) mousedown 1
  sleep 0.2
  xdotool mousemove $((x + 80)) $((y + 28))
  sleep 0.2
  xdotool mousemove $(($2 + 60)) $(($3 + 8))
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
}
section() { sed -n "/^\[$1\]/,/^\[/p" "$file" | grep -E '^(Top|Left|Width|Height)=' | tr '\n' ' '; }
# outer ID: "X Y WIDTH HEIGHT" of the whole window, frame included, once it has settled.
outer() {
  local x y w h fl fr ft fb
  read -r x y w h <<<"$(stable_geometry "$1")"
  read -r fl fr ft fb <<<"$(frame_extents "$1")"
  echo "$((x - fl)) $((y - ft)) $((w + fl + fr)) $((h + ft + fb))"
}

# Three starts with a run in each. In the first the user moves the viewer and
# the program ends during the run; in the second the run is ended first (制御
# > 中止, the viewer is hidden); the third shows the viewer once more.
stored=
for start in 1 2 3; do
  : > "$E2E_STATE"
  e2e_start "$pics"
  id=$(viewer_id '^a\.png$') || exit 1
  if [ $start = 1 ]; then
    drag_to "$id" 300 200
  fi
  read -r x y w h <<<"$(outer "$id")"
  e2e_log "start $start: the viewer at $x,$y, ${w}x$h with its frame"
  [ "$x $y" = "300 200" ] || e2e_fail "start $start: the viewer is at $x,$y, not where the user put it (300,200)"
  if [ $start = 2 ]; then
    main=$(window_starting ソラミネ)
    e2e_activate "$main"
    e2e_menu alt+o s
    e2e_expect_state '^state=0 ' 10
  fi
  quit_program
  now=$(section Viewer)
  e2e_log "stored: $now"
  [ "$now" = "Top=3000 Left=4500 Width=$((w * 15)) Height=$((h * 15)) " ] \
    || e2e_fail "start $start stored '$now' for a viewer at $x,$y, ${w}x$h"
  [ -z "$stored" ] || [ "$now" = "$stored" ] || e2e_fail "the stored place moved from '$stored' to '$now'"
  stored=$now
done

# A viewer of fixed size as large as the screen, resumed from a bookmark:
# the whole window is on the screen, the status bar too, and its size is
# stored unchanged.
viewer_options txtMinutes=100 chkLoop=1 chkFixFormSize=1 chkShowStatusbar=1
printf '[Viewer]\nTop=0\nLeft=0\nWidth=19200\nHeight=15360\n; end\n' >> "$file"
printf 'Page=2\r\nSettingName=（標準）\r\n\r\n[Files]\r\n%s\r\n%s\r\n' "$pics/a.png" "$pics/b.png" > "$E2E_DIR/run.smb"
e2e_start "$E2E_DIR/run.smb"
id=$(viewer_id '^b\.png$') || exit 1
read -r x y w h <<<"$(outer "$id")"
e2e_log "resumed: the viewer at $x,$y, ${w}x$h with its frame"
e2e_screenshot screen-sized
[ "$x $y $w $h" = "0 0 1280 1024" ] || e2e_fail "the screen-sized viewer is at $x,$y, ${w}x$h with its frame, not the screen"
quit_program
[ "$(section Viewer)" = "Top=0 Left=0 Width=19200 Height=15360 " ] || e2e_fail "stored '$(section Viewer)'"

# The file-list editor, with no place stored; closed and opened again, then
# moved by the user; at the next start it opens where the user left it.
want="0 0"
for start in 1 2; do
  e2e_start
  main=$(e2e_wait_window_named ソラミネ)
  e2e_activate "$main"
  e2e_menu alt+v f
  editor=$(e2e_wait_window_named ﾌｧｲﾙﾘｽﾄの作成)
  read -r x y w h <<<"$(outer "$editor")"
  e2e_log "start $start: the editor at $x,$y, ${w}x$h with its frame"
  [ "$x $y" = "$want" ] || e2e_fail "start $start: the editor's frame is at $x,$y instead of $want"
  # Closed (ﾌｧｲﾙ > 閉じる) and opened again.
  e2e_activate "$editor"
  e2e_menu alt+f c
  e2e_wait_until 10 bash -c "! xwininfo -id $editor | grep -q IsViewable" || e2e_fail "the editor did not close"
  e2e_activate "$main"
  e2e_menu alt+v f
  editor=$(e2e_wait_window_named ﾌｧｲﾙﾘｽﾄの作成) # opened again
  read -r x y w h <<<"$(outer "$editor")"
  [ "$x $y" = "$want" ] || e2e_fail "start $start: opened again, the editor's frame is at $x,$y"
  if [ $start = 1 ]; then
    drag_to "$editor" 200 150
    want="200 150"
    read -r x y w h <<<"$(outer "$editor")"
    [ "$x $y" = "$want" ] || e2e_fail "the editor did not move: $x,$y"
  fi
  quit_program
  [ "$(section FileListEditor | cut -d' ' -f1-2)" = "Top=$(( ${want#* } * 15 )) Left=$(( ${want% *} * 15 ))" ] \
    || e2e_fail "the editor at $want stored '$(section FileListEditor)'"
done
[ ! -s "$E2E_PROMPTS" ] || e2e_fail "unexpected message boxes"
e2e_pass
