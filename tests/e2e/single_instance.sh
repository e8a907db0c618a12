#!/usr/bin/env bash
# A second start hands its argument to the running program, which acts on it
# as on its own command line (a folder, given relative to where the second
# start was made, plays in the order of its names), and ends with status 0;
# a second start without one brings the main window to the front. When the
# running program does not answer, and for "/uninstall", the second start is
# refused. A lock left by a killed instance does not lock the user out;
# "/UNINSTALL" removes the settings folder.
source "$(dirname "$0")/lib.sh"
e2e_setup

pics=$E2E_DIR/pics
e2e_pictures "$pics" p10.png=200x150 p9.png=160x120 P1.png=240x180
e2e_settings '[Main]' 'SettingList=（標準）' 'SettingName=（標準）' '[Options]' txtMinutes=30

e2e_start
e2e_wait_window '^ソラミネ$' 20 >/dev/null
first=$E2E_APP_PID
(cd "$E2E_DIR" && e2e_run pics) || e2e_fail "the second start with a folder ended with status $?"
e2e_wait_window '^P1\.png$' 20 >/dev/null
e2e_log "the running program shows P1.png of the folder handed over"
# The run put the main window out of view (chkMinWhenStart); a start
# without an argument brings it back to the front.
main=$(xdotool search --all --pid "$first" --name '^ソラミネ - ' 2>/dev/null | head -n 1)
[ -n "$main" ] || e2e_fail "no main window"
in_view() { xwininfo -id "$main" | grep -q 'Map State: IsViewable'; }
e2e_wait_until 10 bash -c "! xwininfo -id $main | grep -q 'Map State: IsViewable'" \
  || e2e_fail "the main window stayed in view during the run"
e2e_run || e2e_fail "the second start without an argument ended with status $?"
e2e_wait_until 20 in_view || e2e_fail "the main window did not come back"
e2e_wait_until 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $main ]" || e2e_fail "the main window is not in front"
e2e_log "a start without an argument brought the main window back"
# A file: the run starts anew at it.
e2e_run "$pics/p10.png" || e2e_fail "the second start with a file ended with status $?"
e2e_wait_window '^p10\.png$' 20 >/dev/null
grep -q . "$E2E_PROMPTS" && e2e_fail "unexpected message box: $(cat "$E2E_PROMPTS")"

# "/uninstall" is refused while an instance runs.
e2e_run /uninstall
e2e_expect_prompt $'^box\tcritical\tソラミネ\tソラミネは複数起動できません。' 5

# A running program that does not answer (its socket is gone): refused.
: > "$E2E_PROMPTS"
rm -f "$XDG_RUNTIME_DIR"/soramine-*.socket
e2e_run "$pics" || e2e_fail "the refused start did not end cleanly"
e2e_expect_prompt $'^box\tcritical\tソラミネ\tソラミネは複数起動できません。' 5

kill -9 "$first"
wait "$first" 2>/dev/null
e2e_start
e2e_wait_window '^ソラミネ$' 20 >/dev/null || e2e_fail "a stale lock locked the user out"
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null

mkdir -p "$XDG_CONFIG_HOME/soramine"
echo "[Main]" > "$XDG_CONFIG_HOME/soramine/settings.ini"
: > "$E2E_PROMPTS"
e2e_run /UNINSTALL
e2e_expect_prompt $'^box\tnone\tソラミネ\tレジストリの削除に成功しました。' 5
[ -e "$XDG_CONFIG_HOME/soramine" ] && e2e_fail "the settings folder is still there"
[ -d "$XDG_CONFIG_HOME" ] || e2e_fail "the config home itself was removed"

: > "$E2E_PROMPTS"
e2e_run /uninstall
e2e_expect_prompt 'レジストリの削除に失敗しました。\\nお手数ですが、\\n".*/soramine/settings.ini"\\nを直接削除してください。' 5
e2e_pass
