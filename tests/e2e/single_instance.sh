#!/usr/bin/env bash
# A second start is refused; a lock left by a killed instance does not lock
# the user out; "/UNINSTALL" removes the settings folder.
source "$(dirname "$0")/lib.sh"
e2e_setup

e2e_start
e2e_wait_window '^ソラミネ$' 20 >/dev/null
e2e_run || e2e_fail "the second start did not end cleanly"
e2e_expect_prompt $'^box\tcritical\tソラミネ\tソラミネは複数起動できません。' 5
first=$E2E_APP_PID

# "/uninstall" is refused too while an instance runs.
: > "$E2E_PROMPTS"
e2e_run /uninstall
e2e_expect_prompt '複数起動できません' 5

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
