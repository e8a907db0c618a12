# Helpers for end-to-end tests: a private X server with openbox, the real
# program started in it, and ways to watch its windows and its message boxes.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_setup                       # Xvfb + openbox, DISPLAY exported (E2E_WM=i3: i3 instead)
#   e2e_pictures "$dir" a.png=320x200 b.png=200x300
#   e2e_start /some/folder          # starts soramine with these arguments
#   id=$(e2e_wait_window 'a\.png')  # waits for a window whose name matches
#   e2e_expect_prompt '複数起動'     # waits for a message box with that text
#   e2e_expect_state 'state=3 '     # waits for a run-state line (see below)
#   m=$(e2e_state_mark); …; e2e_expect_state_since "$m" 'state=3 '  # one that came after m
#   e2e_menu alt+o j n              # 制御 > ｼﾞｬﾝﾌﾟ > 次の画像へ, each key once its menu is open
#   e2e_screenshot viewer           # $E2E_ARTIFACTS/<test>-viewer.png (read it back at $(e2e_shot viewer))
#   e2e_pass
#
# Message boxes are not shown: the program appends each to $E2E_PROMPTS
# (tab-separated: box, icon, title, text, answer) and answers from
# $E2E_ANSWERS, one answer per line (Ok, Cancel, Yes, No, text:...).
# Every change of the run state is appended to $E2E_STATE as one line:
#   state=<flags> page=<n> count=<n> kind=<display kind> tray=<0|1> picture=<0 Play,1 Pause,2 Stop>
# Every menu shown or hidden is appended to $E2E_MENUS ("show <name>",
# "hide <name>"; the menu's object name, else its title), and every named
# label that comes into view to $E2E_LABELS ("<name><tab><text>").
set -u

E2E_NAME=$(basename "$0" .sh)
E2E_DIR=${SORAMINE_TEST_DIR:-$(mktemp -d)}/e2e
E2E_PROMPTS=$E2E_DIR/prompts.log
E2E_ANSWERS=$E2E_DIR/answers.txt
E2E_STATE=$E2E_DIR/state.log
E2E_FOCUS=$E2E_DIR/focus.log
E2E_MENUS=$E2E_DIR/menus.log
E2E_LABELS=$E2E_DIR/labels.log
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$E2E_DIR/artifacts}
E2E_PIDS=()
E2E_APP_PID=

e2e_log() { echo "[$E2E_NAME] $*" >&2; }
e2e_fail() {
  # Called in a command substitution (id=$(e2e_wait_window …)), it ends the
  # test itself too, not just the sub-shell.
  if [ "$BASHPID" != "$$" ]; then
    e2e_log "FAIL: $*"
    kill -USR1 $$
    exit 1
  fi
  e2e_log "FAIL: $*"
  if [ -f "$E2E_PROMPTS" ]; then e2e_log "prompts:"; cat "$E2E_PROMPTS" >&2; fi
  [ -f "$E2E_DIR/app.log" ] && { e2e_log "program output:"; tail -n 40 "$E2E_DIR/app.log" >&2; }
  e2e_screenshot failure || true
  exit 1
}
e2e_pass() { e2e_log "PASS"; exit 0; }

e2e_cleanup() {
  # The test ends only when every process it started is gone: an X server
  # still shutting down would remove the socket of the next test's server,
  # which may have been given the same display.
  # (Safe under set -e: a process already gone is no error.)
  local pid i
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do
    for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  return 0
}

# e2e_prepare: the test's folder and empty logs; failures in sub-shells end
# the test (e2e_setup does it; a test on another desktop calls it itself).
e2e_prepare() {
  mkdir -p "$E2E_DIR" "$E2E_ARTIFACTS"
  : > "$E2E_PROMPTS"
  : > "$E2E_STATE"
  : > "$E2E_FOCUS"
  : > "$E2E_MENUS"
  : > "$E2E_LABELS"
  [ -f "$E2E_ANSWERS" ] || : > "$E2E_ANSWERS"
  trap e2e_cleanup EXIT
  trap 'e2e_fail "(see the failure above)"' USR1
}

e2e_setup() {
  e2e_prepare
  # Xvfb picks a free display itself; when another server takes the same
  # one at the same moment, it is started again. A server starting beside
  # ours can also take the display's socket from under it after our first
  # check (openbox then cannot open the display and ends at once): then the
  # server and openbox are started afresh.
  local try
  for try in 1 2 3; do
    e2e_start_x && return 0
    e2e_log "openbox could not open $DISPLAY (try $try): starting the X server again"
    cat "$E2E_DIR/openbox.log" >&2
    e2e_cleanup
    E2E_PIDS=()
  done
  e2e_fail "openbox did not start"
}

# One try of e2e_setup: a private Xvfb and openbox on it. Fails (status 1)
# when openbox ends without managing the screen.
e2e_start_x() {
  local fifo=$E2E_DIR/displayfd attempt display= xvfb wm
  for attempt in 1 2 3 4 5; do
    rm -f "$fifo"; mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 ${E2E_SCREEN:-1280x1024x24} -nolisten tcp 3>"$fifo" >"$E2E_DIR/xvfb.log" 2>&1 &
    xvfb=$!
    display=
    read -r -t 20 display <"$fifo"
    # The server must be ours: a display another server holds leaves ours dead.
    if [ -n "$display" ] && e2e_wait_until 5 xprop -display ":$display" -root && sleep 0.3 && kill -0 "$xvfb" 2>/dev/null; then
      E2E_PIDS+=($xvfb)
      break
    fi
    kill "$xvfb" 2>/dev/null
    display=
    sleep 0.5
  done
  [ -n "$display" ] || e2e_fail "Xvfb did not start"
  export DISPLAY=":$display"
  if [ "${E2E_WM:-openbox}" = i3 ]; then
    # A tiling manager with no bar: every window is tiled, none is kept
    # minimised.
    printf 'font pango:monospace 8\nfocus_on_window_activation focus\n' >"$E2E_DIR/i3.config"
    i3 -c "$E2E_DIR/i3.config" >"$E2E_DIR/openbox.log" 2>&1 &
  else
    openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
  fi
  wm=$!
  E2E_PIDS+=($wm)
  local i
  for i in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm" 2>/dev/null || return 1
    sleep 0.1
  done
  e2e_log "openbox log:"; cat "$E2E_DIR/openbox.log" >&2
  e2e_log "Xvfb log:"; cat "$E2E_DIR/xvfb.log" >&2
  e2e_fail "openbox did not start on $DISPLAY"
}

# e2e_pictures DIR NAME=WIDTHxHEIGHT ...: plain pictures of those sizes in DIR
# (each in its own colour).
e2e_pictures() {
  local dir=$1 item n=0 colours=('#3070c0' '#c07030' '#30c070' '#c03070' '#7030c0' '#70c030')
  shift
  mkdir -p "$dir"
  for item in "$@"; do
    convert -size "${item#*=}" "xc:${colours[n % ${#colours[@]}]}" "$dir/${item%%=*}"
    n=$((n + 1))
  done
}

# e2e_start ARGS...: starts the program in the background.
e2e_start() {
  # Started as from a desktop or a terminal, not as a script's background
  # job, which would have SIGINT and SIGQUIT ignored (and the program keeps
  # a signal ignored that it was started with ignored).
  SORAMINE_PROMPT_LOG=$E2E_PROMPTS SORAMINE_PROMPT_ANSWERS=$E2E_ANSWERS SORAMINE_STATE_LOG=$E2E_STATE SORAMINE_FOCUS_LOG=$E2E_FOCUS \
    SORAMINE_MENU_LOG=$E2E_MENUS SORAMINE_LABEL_LOG=$E2E_LABELS env --default-signal=INT,QUIT "$SORAMINE_BIN" "$@" >>"$E2E_DIR/app.log" 2>&1 &
  E2E_APP_PID=$!
  E2E_PIDS+=($E2E_APP_PID)
}

# e2e_run ARGS...: runs the program in the foreground (for one that should end at once).
e2e_run() {
  SORAMINE_PROMPT_LOG=$E2E_PROMPTS SORAMINE_PROMPT_ANSWERS=$E2E_ANSWERS \
    timeout 60 "$SORAMINE_BIN" "$@" >>"$E2E_DIR/app.log" 2>&1
}

e2e_app_running() { [ -n "$E2E_APP_PID" ] && kill -0 "$E2E_APP_PID" 2>/dev/null; }

# e2e_wait_until TIMEOUT COMMAND...: polls every 0.1 s until COMMAND succeeds.
e2e_wait_until() {
  local timeout=$1; shift
  local end=$(( $(date +%s%N) + timeout * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$end" ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# e2e_find_window REGEX: the id of a visible window of the program whose name matches.
e2e_find_window() {
  xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name "$1" 2>/dev/null | head -n 1
}

# e2e_wait_window REGEX [TIMEOUT]: waits for such a window and prints its id.
e2e_wait_window() {
  local re=$1 timeout=${2:-20} id=
  e2e_wait_until "$timeout" bash -c "xdotool search --all --onlyvisible --pid $E2E_APP_PID --name '$re' | grep -q ." \
    || e2e_fail "no window named /$re/ within ${timeout}s; windows: $(e2e_window_names | tr '\n' ';')"
  e2e_find_window "$re"
}

e2e_window_names() {
  local id
  for id in $(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '' 2>/dev/null); do
    xdotool getwindowname "$id"
  done
}

e2e_window_name() { xdotool getwindowname "$1"; }

# e2e_popup_menu: the id of a visible pop-up menu of the program (an
# override-redirect window of its class larger than a tray icon, which may
# be override-redirect too).
e2e_popup_menu() {
  local w info
  for w in $(xdotool search --onlyvisible --classname soramine 2>/dev/null); do
    info=$(xwininfo -id "$w") || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    [ "$(awk '/Width:/ {print $2}' <<<"$info")" -gt 64 ] || [ "$(awk '/Height:/ {print $2}' <<<"$info")" -gt 64 ] \
      && { echo "$w"; return 0; }
  done
  return 1
}

# e2e_tray_icon: the id of the program's icon in the tray host (a small,
# visible window of the program's class).
e2e_tray_icon() {
  local w info
  for w in $(xdotool search --onlyvisible --classname soramine 2>/dev/null); do
    info=$(xwininfo -id "$w") || continue
    [ "$(awk '/Width:/ {print $2}' <<<"$info")" -le 64 ] && [ "$(awk '/Height:/ {print $2}' <<<"$info")" -le 64 ] \
      && { echo "$w"; return 0; }
  done
  return 1
}

# e2e_start_into_tray REGEX ARGS...: starts the program with ARGS for a run
# that goes into the tray of a tray host already running, until the run's
# first line shows it there (matches REGEX). The program looks for the tray
# when the run starts: a host that is mapped but does not yet own the tray is
# seen in the log (tray=0), and the program is started again (five times at
# the most). Sets E2E_START_MARK to the state mark before the start kept.
e2e_start_into_tray() {
  local re=$1 attempt; shift
  for attempt in 1 2 3 4 5; do
    E2E_START_MARK=$(e2e_state_mark)
    e2e_start "$@"
    e2e_expect_state_since "$E2E_START_MARK" '^state=1 page=1 .* tray=[01]' 20
    tail -n +$((E2E_START_MARK + 1)) "$E2E_STATE" | grep -q -E -- "$re" && return 0
    e2e_log "the tray was not ready yet (attempt $attempt)"
    kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null
  done
  e2e_expect_state_since "$E2E_START_MARK" "$re" 1
}

# e2e_movie_in_viewer FILE SHOT WIDTH HEIGHT: starts the program with the
# movie FILE, waits for the viewer named after it until its client area
# holds WIDTH x HEIGHT, and takes the screenshot SHOT (the first frames may
# come later: the caller looks again). Sets E2E_VIEWER (its window) and
# E2E_AREA ("X Y WIDTH HEIGHT").
e2e_movie_in_viewer() {
  local name pattern
  name=$(basename "$1")
  pattern="^$(sed 's/[.[\*^$]/\\&/g' <<<"$name")\$"
  e2e_start "$1"
  E2E_VIEWER=$(e2e_wait_window "$pattern" 20)
  holds() { local x y w h; read -r x y w h <<<"$(e2e_client_geometry "$E2E_VIEWER")"; [ "${w:-0}" -ge "$1" ] && [ "${h:-0}" -ge "$2" ]; }
  e2e_wait_until 10 holds "$3" "$4"
  e2e_screenshot "$2"
  E2E_AREA=$(e2e_client_geometry "$E2E_VIEWER")
  e2e_log "viewer client area: $E2E_AREA"
  local x y w h
  read -r x y w h <<<"$E2E_AREA"
  [ "$w" -ge "$3" ] && [ "$h" -ge "$4" ] || e2e_fail "the viewer ($w x $h) is smaller than the clip $name"
}

# e2e_client_geometry ID: "X Y WIDTH HEIGHT" of the client area in screen pixels.
e2e_client_geometry() {
  local info x y w h
  info=$(xwininfo -id "$1") || return 1
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  echo "$x $y $w $h"
}

# e2e_frame_position ID: "X Y" of the outer window (frame included) on the screen.
e2e_frame_position() {
  local x y w h extents left top
  read -r x y w h <<<"$(e2e_client_geometry "$1")"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
  left=$(cut -d, -f1 <<<"$extents" | tr -d ' ')
  top=$(cut -d, -f3 <<<"$extents" | tr -d ' ')
  echo "$((x - ${left:-0})) $((y - ${top:-0}))"
}

# e2e_expect_prompt REGEX [TIMEOUT]: waits for a message box whose line matches.
e2e_expect_prompt() {
  local re=$1 timeout=${2:-20}
  e2e_wait_until "$timeout" grep -q -E -- "$re" "$E2E_PROMPTS" || e2e_fail "no message box matching /$re/"
}

# e2e_focused: the object name of the widget that has the keyboard focus
# (the program logs every change to $E2E_FOCUS).
e2e_focused() { tail -n 1 "$E2E_FOCUS" 2>/dev/null | sed 's/^focus=//'; }

# e2e_tab_to NAME [MAX]: presses Tab until the widget named NAME has the focus.
e2e_tab_to() {
  local i mark
  for i in $(seq 1 "${2:-40}"); do
    [ "$(e2e_focused)" = "$1" ] && return 0
    # Each press once the one before has moved the focus (a busy program
    # would take several at once and pass the widget).
    mark=$(wc -l <"$E2E_FOCUS")
    e2e_key Tab
    e2e_wait_until 5 bash -c "[ \$(wc -l <'$E2E_FOCUS') -gt $mark ]" || true
  done
  [ "$(e2e_focused)" = "$1" ] || e2e_fail "Tab never reached $1 (last: $(e2e_focused))"
}

# e2e_window_named TEXT: a visible window of the program whose name is
# exactly TEXT (compared as text: xdotool's patterns are not reliable with
# Japanese).
e2e_window_named() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return 0; }
  done
  return 1
}

# e2e_main_window: the id of the program's visible main window (named
# "ソラミネ", or "ソラミネ - " and what it shows).
e2e_main_window() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '' 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in ソラミネ | "ソラミネ - "*) echo "$w"; return 0 ;; esac
  done
  return 1
}

# e2e_alive_after_events: the program is still there once it has handled
# what came before: a menu asked for now opens and closes (a program on its
# way out would be gone first). Activates the main window.
e2e_alive_after_events() {
  local main
  e2e_wait_until 20 e2e_main_window || e2e_fail "no main window; windows: $(e2e_window_names | grep . | tr '\n' ';')"
  main=$(e2e_main_window)
  e2e_activate "$main"
  e2e_menu alt+o Escape
  e2e_app_running || e2e_fail "the program ended"
}

# e2e_wait_window_named TEXT [TIMEOUT]: waits for the window e2e_window_named
# finds and prints its id.
e2e_wait_window_named() {
  local timeout=${2:-20}
  e2e_wait_until "$timeout" e2e_window_named "$1" \
    || e2e_fail "no window named '$1' within ${timeout}s; windows: $(e2e_window_names | grep . | tr '\n' ';')"
  e2e_window_named "$1"
}

# e2e_shown_until_end REGEX LAST [TRIES]: watches a running slideshow (every
# 0.2 s, at most TRIES times, 150 by default) until, after a window named
# LAST was shown, no window whose name matches REGEX is left; fails when the
# program ends on the way or the run does not reach its end. Prints the
# names shown, each once, sorted and separated by spaces.
e2e_shown_until_end() {
  local re=$1 last=$2 tries=${3:-150} seen=$E2E_DIR/seen.txt ended= i names
  : > "$seen"
  for i in $(seq 1 "$tries"); do
    names=$(e2e_window_names | grep -E "$re" || true)
    [ -n "$names" ] && echo "$names" >> "$seen"
    e2e_app_running || e2e_fail "the program ended (crash?)"
    if [ -z "$names" ] && grep -q -- "$last" "$seen"; then ended=1; break; fi
    sleep 0.2
  done
  [ -n "$ended" ] || e2e_fail "the run did not reach its end; shown: $(sort -u "$seen" | tr '\n' ' ')"
  sort -u "$seen" | tr '\n' ' ' | sed 's/ $//'
}

# e2e_settings LINE...: the settings file the program reads at start, these
# lines as they stand (sections included), with the closing "; end".
e2e_settings() {
  local folder=$XDG_CONFIG_HOME/soramine line
  mkdir -p "$folder"
  {
    for line in "$@"; do printf '%s\n' "$line"; done
    printf '; end\n'
  } > "$folder/settings.ini"
}

# e2e_expect_state REGEX [TIMEOUT]: waits until the last run-state line matches.
e2e_expect_state() {
  local re=$1 timeout=${2:-20}
  e2e_wait_until "$timeout" bash -c "tail -n 1 '$E2E_STATE' 2>/dev/null | grep -q -E -- '$re'" \
    || e2e_fail "the run state did not become /$re/; last: $(tail -n 1 "$E2E_STATE" 2>/dev/null)"
}

# e2e_state_mark: the number of run-state lines so far, for e2e_expect_state_since.
e2e_state_mark() { wc -l <"$E2E_STATE" | tr -d ' '; }

# e2e_expect_state_since MARK REGEX [TIMEOUT]: waits for a run-state line
# after the first MARK lines that matches, whatever lines follow it (a run
# that moves on meanwhile does not hide it).
e2e_expect_state_since() {
  local mark=$1 re=$2 timeout=${3:-20}
  e2e_wait_until "$timeout" bash -c "tail -n +$((mark + 1)) '$E2E_STATE' | grep -q -E -- '$re'" \
    || e2e_fail "no run-state line /$re/ came; since then: $(tail -n +$((mark + 1)) "$E2E_STATE" | tr '\n' ';')"
}

# e2e_shot NAME: the test's own copy of the screenshot NAME, to read back
# (the one in $E2E_ARTIFACTS may be another run's of the same test).
e2e_shot() { echo "$E2E_DIR/shots/$E2E_NAME-$1.png"; }

# e2e_hold_grab KEYSYM MODIFIERS...: another X client (SORAMINE_GRAB_HELPER)
# grabs the key with each modifier mask and holds it until the test ends or
# e2e_release_grab.
e2e_hold_grab() {
  local fifo=$E2E_DIR/helper.in
  rm -f "$fifo"
  mkfifo "$fifo"
  "$SORAMINE_GRAB_HELPER" hold "$@" <"$fifo" >"$E2E_DIR/helper.out" 2>&1 &
  E2E_PIDS+=($!)
  exec 7>"$fifo"
  e2e_wait_until 10 grep -q ready "$E2E_DIR/helper.out" || e2e_fail "the helper did not grab $*"
}
e2e_release_grab() { exec 7>&-; }

# e2e_capture FILE: the whole screen into FILE (another desktop's library
# replaces it).
e2e_capture() { import -window root "$1" 2>/dev/null; }

e2e_screenshot() {
  local shot
  shot=$(e2e_shot "$1")
  mkdir -p "$E2E_ARTIFACTS" "$E2E_DIR/shots"
  e2e_capture "$shot" || return 1
  # Into the artifacts whole (renamed there), never half written.
  cp "$shot" "$E2E_ARTIFACTS/.$E2E_NAME-$1.png.$$" && mv -f "$E2E_ARTIFACTS/.$E2E_NAME-$1.png.$$" "$E2E_ARTIFACTS/$E2E_NAME-$1.png"
}

# e2e_key KEYS...: sends keys to the focused window.
e2e_key() { xdotool key --clearmodifiers "$@"; }

# e2e_menu_mark: the number of menu-log lines so far.
e2e_menu_mark() { wc -l <"$E2E_MENUS" | tr -d ' '; }

# e2e_menu_key KEY [TIMEOUT]: presses KEY and waits until a menu is shown
# after it (a menu bar's access key, a sub-menu's key, a button's menu).
e2e_menu_key() {
  local mark timeout=${2:-20}
  mark=$(e2e_menu_mark)
  e2e_key "$1"
  e2e_wait_until "$timeout" bash -c "tail -n +$((mark + 1)) '$E2E_MENUS' | grep -q '^show '" \
    || e2e_fail "$1 opened no menu within ${timeout}s; menus since: $(tail -n +$((mark + 1)) "$E2E_MENUS" | tr '\n' ';') focus: $(e2e_focused)"
}

# e2e_menu KEY... ITEM: opens a menu with each KEY in turn, each once the one
# before is open, then presses ITEM and waits until every menu opened on
# the way is closed again (a menu closes before its item's command runs).
e2e_menu() {
  local mark
  mark=$(e2e_menu_mark)
  while [ $# -gt 1 ]; do e2e_menu_key "$1"; shift; done
  e2e_key "$1"
  e2e_wait_until 20 bash -c "tail -n +$((mark + 1)) '$E2E_MENUS' | awk '/^show /{n++} /^hide /{n--} END{exit (n > 0)}'" \
    || e2e_fail "the menus stayed open after $1; menus since: $(tail -n +$((mark + 1)) "$E2E_MENUS" | tr '\n' ';')"
}

# e2e_has_focus NAME: whether the widget named NAME has the keyboard focus.
e2e_has_focus() { [ "$(e2e_focused)" = "$1" ]; }

# e2e_expect_focus [NAME] [TIMEOUT]: waits until the widget named NAME has the
# keyboard focus (without NAME: until any widget of the program has it, that
# is until one of its windows is active).
e2e_expect_focus() {
  local name=${1:-} timeout=${2:-20}
  if [ -n "$name" ]; then
    e2e_wait_until "$timeout" e2e_has_focus "$name" \
      || e2e_fail "$name did not get the focus within ${timeout}s (last: $(e2e_focused))"
  else
    e2e_wait_until "$timeout" test -s "$E2E_FOCUS" || e2e_fail "no widget of the program got the focus within ${timeout}s"
  fi
}

# e2e_activate ID: activates the program's window ID and, unless it was the
# active window already, waits until the program has moved the keyboard
# focus (a widget of that window takes it).
e2e_activate() {
  local mark
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
  mark=$(wc -l <"$E2E_FOCUS" | tr -d ' ')
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  e2e_wait_until 10 bash -c "[ \$(wc -l <'$E2E_FOCUS') -gt $mark ]" \
    || e2e_fail "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) did not take the focus (last: $(e2e_focused))"
}
