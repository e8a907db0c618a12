# Shared by the hot-key end-to-end tests.
source "$SORAMINE_SOURCE_DIR/tests/e2e/lib.sh"

# hot_key_settings LINES...: the settings file the program reads at start
# (LINES are written as they stand, sections included); the profile shows a
# file for a long time, so only hot keys move the run.
hot_key_settings() {
  e2e_settings '[Options]' txtMinutes=1000 chkMinWhenStart=0 optNoSort=False optSortByFileName=True "$@"
}

# other_window: starts another program's window, gives it the focus and
# prints its id.
other_window() {
  xmessage -name other -title other "another program" >/dev/null 2>&1 &
  E2E_PIDS+=($!)
  local id=
  e2e_wait_until 10 bash -c 'xdotool search --onlyvisible --name "^other$" | grep -q .' || e2e_fail "no other window"
  id=$(xdotool search --onlyvisible --name '^other$' | head -n 1)
  focus_window "$id"
  echo "$id"
}

# focus_window ID: activates the window and waits until it has the focus.
focus_window() {
  local i
  for i in 1 2 3 4 5; do
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    e2e_wait_until 3 bash -c "[ \"\$(xdotool getactivewindow)\" = '$1' ]" && return 0
  done
  e2e_fail "window $1 did not get the focus"
}

# stored KEY: the value of KEY in the settings file ("" when absent).
stored() { sed -n "s/^$1=//p" "$XDG_CONFIG_HOME/soramine/settings.ini" | head -n 1; }

# page_of_state: the page of the last run-state line.
page_of_state() { tail -n 1 "$E2E_STATE" | sed -n 's/.* page=\([0-9]*\) .*/\1/p'; }

# main_window: the id of the main window (its caption begins with the
# program's name; compared as text, not with xdotool's patterns).
main_window() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '' 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in ソラミネ*) echo "$w"; return 0 ;; esac
  done
  return 1
}
