#!/usr/bin/env bash
# A folder given on the command line is shown file after file in the viewer,
# whose caption is each file's name; a FIFO in the folder does not block it.
source "$(dirname "$0")/lib.sh"
e2e_setup

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300 d.png=240x240
mkfifo "$pics/c-pipe.png"

e2e_start "$pics"
first=$(e2e_wait_window '^[abd]\.png$' 20)
name1=$(e2e_window_name "$first")
e2e_log "first file: $name1"
e2e_screenshot first
# The default interval is 10 seconds.
e2e_wait_until 25 bash -c "[ \"\$(xdotool getwindowname $first)\" != '$name1' ]" \
  || e2e_fail "the caption stayed '$name1'"
name2=$(e2e_window_name "$first")
e2e_log "second file: $name2"
[[ "$name2" =~ ^[abd]\.png$ ]] || e2e_fail "unexpected caption '$name2'"
e2e_app_running || e2e_fail "the program ended"
grep -q . "$E2E_PROMPTS" && e2e_fail "unexpected message box"
e2e_pass
