#!/usr/bin/env bash
# Runs a command with a private HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR
# (mode 700), removed afterwards, so no test touches the user's files or
# another test's lock.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/soramine-test.XXXXXX")
mkdir -p "$dir/home/.config" "$dir/run"
chmod 700 "$dir/run"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_RUNTIME_DIR="$dir/run" SORAMINE_TEST_DIR="$dir"
unset XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
"$@"
rc=$?
rm -rf "$dir"
exit $rc
