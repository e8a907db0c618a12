#!/usr/bin/env bash
# A run in fast mode with looping on over a folder of hostile files (see
# make_hostile_corpus.py): the program goes round and round without hanging
# on a FIFO, a device or a socket, drops what it cannot show, quits when
# asked, and its peak memory stays bounded (printed).
source "$(dirname "$0")/lib.sh"
e2e_setup

corpus=$E2E_DIR/hostile
python3 "$(dirname "$0")/make_hostile_corpus.py" "$corpus" >/dev/null || e2e_fail "the corpus was not made"
e2e_settings '[Options]' txtMinutes=0 chkLoop=1 chkMinWhenStart=0
# Questions (saving a bookmark on the way out) are answered No.
for i in 1 2 3 4 5; do echo No; done >"$E2E_ANSWERS"

e2e_start "$corpus"
e2e_expect_state '^state=[0-9]+ page=[0-9]+ ' 60
# Round after round: wait until the run has come back to the first file
# twice after a later one.
went_round() {
  awk '/^state=/ { split($2, p, "="); if (p[2] > 1) later = 1; else if (p[2] == 1 && later) { rounds++; later = 0 } }
       END { exit !(rounds >= 2) }' "$E2E_STATE"
}
e2e_wait_until 180 went_round || e2e_fail "the run did not go round twice; last: $(tail -n 1 "$E2E_STATE")"
e2e_app_running || e2e_fail "the program ended by itself"
count=$(tail -n 1 "$E2E_STATE" | sed -n 's/.* count=\([0-9]*\).*/\1/p')
e2e_log "going round over $count of the corpus's files"
[ "$count" -ge 3 ] || e2e_fail "the good pictures were dropped too ($count left)"
[ "$count" -le 12 ] || e2e_fail "$count files left in the run: the bad ones were not dropped"

hwm_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$E2E_APP_PID/status")
e2e_log "peak memory (VmHWM): $((hwm_kb / 1024)) MiB"
# The sanitizer build's own overhead included (its allocator keeps up to
# 256 MiB of freed memory): about 375 MiB here. Broken pictures never reach
# the movie route, whose demuxer and decoder are bounded; the bomb alone
# would take 1.5 GiB, mpv on the broken pictures 50 MiB and more.
[ "$hwm_kb" -lt $((480 * 1024)) ] || e2e_fail "peak memory $((hwm_kb / 1024)) MiB"

# Quit on request: the window manager is asked to close the main window
# (_NET_CLOSE_WINDOW, as its close box does). Not Alt+F4: that closes the
# active window, and the viewer takes the focus each time it comes up.
main=$(xdotool search --all --pid "$E2E_APP_PID" --name '^ソラミネ' 2>/dev/null | head -n 1)
[ -n "$main" ] || e2e_fail "no main window"
wmctrl -i -c "$main" || e2e_fail "the window manager was not asked to close the main window"
e2e_wait_until 60 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end when asked"
e2e_pass
