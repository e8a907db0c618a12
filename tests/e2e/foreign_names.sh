#!/usr/bin/env bash
# Pictures whose names are not UTF-8 (a Latin-1 name, a Shift_JIS name, as
# unpacked archives leave them) are shown in a run like any other, with
# their undecodable bytes as U+FFFD in the caption; a picture named so on
# the command line starts the run at it.
source "$SORAMINE_SOURCE_DIR/tests/ui/viewer/e2e_common.sh"
e2e_setup

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a-写真.png=320x200 latin1.png=200x300 sjis.png=240x240
latin1=$(printf 'b-caf\xe9.png')
sjis=$(printf 'c-\x83\x65\x83\x58\x83\x67.png')
mv "$pics/latin1.png" "$pics/$latin1"
mv "$pics/sjis.png" "$pics/$sjis"
expected=$'a-写真.png\nb-caf\uFFFD.png\nc-\uFFFDe\uFFFDX\uFFFDg.png'
viewer_options txtMinutes=1 optNoSort=False optSortByFileName=True

# run_until_end ARGS: starts the program and records the captions of the
# viewer until the run has ended (the run-state log says so).
run_until_end() {
  : > "$E2E_STATE"
  : > "$E2E_DIR/seen.txt"
  e2e_start "$@"
  e2e_expect_state '^state=1 ' 20
  local i
  for i in $(seq 1 300); do
    e2e_window_names | grep -E '\.png$' >> "$E2E_DIR/seen.txt" || true
    e2e_app_running || e2e_fail "the program ended (crash?)"
    grep -q '^state=0 ' "$E2E_STATE" && break
    sleep 0.1
  done
  grep -q '^state=0 ' "$E2E_STATE" || e2e_fail "the run did not end; last state: $(tail -n 1 "$E2E_STATE")"
  # Every file was shown: none was dropped from the list.
  grep -q 'count=[012] ' "$E2E_STATE" && e2e_fail "a file was dropped from the run: $(cat "$E2E_STATE")"
  grep -q '表示可能なファイルがありません' "$E2E_PROMPTS" && e2e_fail "no showable file was found"
  kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null
  return 0
}

run_until_end "$pics"
shown=$(sort -u "$E2E_DIR/seen.txt")
e2e_log "shown: $(tr '\n' ' ' <<<"$shown")"
[ "$shown" = "$expected" ] || e2e_fail "the captions were: $(tr '\n' ' ' <<<"$shown")"
for page in 1 2 3; do
  grep -q "^state=1 page=$page count=3 kind=1 " "$E2E_STATE" || e2e_fail "page $page was not shown as a picture"
done

# Named on the command line in its own bytes: the run begins at that file.
run_until_end "$pics/$latin1"
head -n 1 "$E2E_DIR/seen.txt" | grep -qx $'b-caf\uFFFD.png' || e2e_fail "the run began at $(head -n 1 "$E2E_DIR/seen.txt")"
grep -q '^state=1 page=1 ' "$E2E_STATE" && e2e_fail "the run began at the first file"
e2e_pass
