#!/usr/bin/env bash
# SIGTERM (a logout), SIGINT and SIGHUP end the program as closing its main
# window does: during a run on a first start, the exit procedure writes the
# settings file (the viewer's place, the last file shown) and the program ends
# with status 0. A display that goes away writes the same data.
source "$SORAMINE_SOURCE_DIR/tests/e2e/lib.sh"
e2e_setup
# The exit status is the program's own: the sanitizer build's leak report
# ignores what system libraries keep (see the file). A signal can come while
# Qt's D-Bus thread is still connecting; what it leaves is allocated deep in
# Qt, where the fast unwinder loses the stack before the frame that names the
# library, so the leak report unwinds fully here.
export LSAN_OPTIONS=suppressions=$SORAMINE_SOURCE_DIR/tests/lsan.supp
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300
file=$XDG_CONFIG_HOME/soramine/settings.ini

for sig in TERM INT HUP; do
  rm -rf "$XDG_CONFIG_HOME/soramine"
  : > "$E2E_STATE"
  e2e_start "$pics/a.png"
  e2e_wait_window '^a\.png$' 20 >/dev/null
  e2e_expect_state '^state=1 page=1 ' 10
  kill -s "$sig" "$E2E_APP_PID"
  e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "SIG$sig did not end the program"
  wait "$E2E_APP_PID"
  status=$?
  e2e_log "SIG$sig: exit status $status"
  [ "$status" = 0 ] || e2e_fail "SIG$sig: exit status $status"
  [ -f "$file" ] || e2e_fail "SIG$sig: no settings file was written"
  grep -qx 'SettingName=（標準）' "$file" || e2e_fail "SIG$sig: no profile in $(cat "$file")"
  grep -qx "LastFile=$pics/a.png" "$file" || e2e_fail "SIG$sig: the last file shown was not stored"
  sed -n '/^\[Viewer\]/,/^\[/p' "$file" | grep -q '^Width=' || e2e_fail "SIG$sig: no viewer place"
  [ "$(tail -n 1 "$file")" = '; end' ] || e2e_fail "SIG$sig: the file was not written whole"
done
[ ! -s "$E2E_PROMPTS" ] || e2e_fail "unexpected message boxes"

# The display goes away (the X server ends): the platform ends the program at
# once, and the exit procedure's data is written all the same, whole. Last,
# as the server is gone afterwards.
rm -rf "$XDG_CONFIG_HOME/soramine"
: > "$E2E_STATE"
e2e_start "$pics/b.png"
e2e_wait_window '^b\.png$' 20 >/dev/null
e2e_expect_state '^state=1 page=2 ' 10
kill -9 "${E2E_PIDS[0]}"
e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "a lost display did not end the program"
wait "$E2E_APP_PID"
e2e_log "lost display: exit status $?"
[ -f "$file" ] || e2e_fail "lost display: no settings file was written"
grep -qx 'SettingName=（標準）' "$file" || e2e_fail "lost display: no profile in $(cat "$file")"
grep -qx "LastFile=$pics/b.png" "$file" || e2e_fail "lost display: the last file shown was not stored"
sed -n '/^\[Viewer\]/,/^\[/p' "$file" | grep -q '^Width=' || e2e_fail "lost display: no viewer place"
grep -q '^ShowMoviebar=' "$file" || e2e_fail "lost display: no layout"
[ "$(tail -n 1 "$file")" = '; end' ] || e2e_fail "lost display: the file was not written whole"
[ ! -s "$E2E_PROMPTS" ] || e2e_fail "lost display: unexpected message boxes"
e2e_pass
