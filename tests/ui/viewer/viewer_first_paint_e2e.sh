#!/usr/bin/env bash
# The viewer's first paint is its final layout: its size, the status bar and
# the picture's place are known before it is drawn (the window manager's
# frame is asked for before the window is shown), so it is not laid out
# again once the window manager has framed it. With "minimise at start" the
# main window is shown minimised straight away, never first in its normal
# state.
source "$(dirname "$0")/e2e_common.sh"
e2e_setup
export SORAMINE_LAYOUT_LOG=$E2E_DIR/layout.log

check_run() { # NAME SIZE: one picture of that size; the viewer's layout log
  local name=$1 size=$2 pics=$E2E_DIR/$1
  e2e_pictures "$pics" "$name.png=$size"
  : >"$SORAMINE_LAYOUT_LOG"
  e2e_start "$pics"
  local id
  id=$(viewer_id "^$name\.png$") || exit 1
  e2e_wait_until 20 framed "$id" || e2e_fail "$name: the window manager never framed the viewer"
  e2e_wait_until 20 grep -q '^paint ' "$SORAMINE_LAYOUT_LOG" || e2e_fail "$name: the viewer was never painted"
  # A round trip through the program's events (its pop-up menu opens and
  # closes again): what came before has been handled.
  local mark
  mark=$(e2e_menu_mark)
  xdotool mousemove --window "$id" 20 20 click 3
  e2e_wait_until 20 bash -c "tail -n +$((mark + 1)) '$E2E_MENUS' | grep -q '^show '" \
    || e2e_fail "$name: the viewer's pop-up menu did not open"
  e2e_key Escape
  e2e_wait_until 20 bash -c "tail -n +$((mark + 1)) '$E2E_MENUS' | grep -q '^hide '" \
    || e2e_fail "$name: the viewer's pop-up menu did not close"
  local log
  log=$(cat "$SORAMINE_LAYOUT_LOG")
  e2e_log "$name: $(echo "$log" | uniq -c | tr -s ' ' | tr '\n' ';')"
  echo "$log" | sed -n '/^paint /,$p' | grep -q '^resize ' \
    && e2e_fail "$name: the viewer was resized after its first paint: $(echo "$log" | tr '\n' ';')"
  [ "$(echo "$log" | grep '^paint ' | sort -u | wc -l)" -eq 1 ] \
    || e2e_fail "$name: the picture area was painted at more than one size: $(echo "$log" | tr '\n' ';')"
  local first_main
  first_main=$(echo "$log" | grep -m1 '^main shown')
  [ "$first_main" = "main shown minimised" ] \
    || e2e_fail "$name: the main window was first shown as '${first_main:-never}', not minimised"
  kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null
}

viewer_options txtMinutes=600
# Larger than the work area with the frame: the window is fitted to the screen.
check_run big 1280x1024
# Smaller than the screen: the window fits the picture and the status bar.
check_run small 320x200
e2e_pass
