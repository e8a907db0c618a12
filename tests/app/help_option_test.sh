#!/usr/bin/env bash
# --help, -h and --version answer on standard output and end with status 0,
# with no display to open, no platform chosen, and nothing written.
set -u
fail() { echo "FAIL: $*" >&2; exit 1; }
export LSAN_OPTIONS=suppressions=$SORAMINE_SOURCE_DIR/tests/lsan.supp
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$SORAMINE_BIN" "$@" 2>"$TMPDIR/err"; }
TMPDIR=$(mktemp -d)
for option in --help -h; do
  out=$(run "$option") || fail "$option: exit status $? ($(cat "$TMPDIR/err"))"
  for part in 'soramine [' フォルダ しおりファイル 設定の名前 /uninstall --version; do
    grep -qF -- "$part" <<<"$out" || fail "$option: the usage lacks '$part': $out"
  done
done
out=$(run --version) || fail "--version: exit status $?"
grep -qE '^soramine .*[0-9]+\.[0-9]+' <<<"$out" || fail "--version printed: $out"
[ ! -s "$TMPDIR/err" ] || fail "something on standard error: $(cat "$TMPDIR/err")"
[ ! -e "$XDG_CONFIG_HOME/soramine" ] || fail "the settings folder was made"
echo PASS
