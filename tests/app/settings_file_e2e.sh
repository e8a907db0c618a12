#!/usr/bin/env bash
# The real program with a damaged settings file: it warns once, starts, and
# at exit writes a whole new file; the damaged one is kept beside it. A second
# start reads that file without a word.
source "$SORAMINE_SOURCE_DIR/tests/e2e/lib.sh"
e2e_setup

folder=$XDG_CONFIG_HOME/soramine
file=$folder/settings.ini
mkdir -p "$folder"
printf '[Main]\nTab=2\n\001 damaged by hand' > "$file"
cp "$file" "$E2E_DIR/original"

quit_program() {
  local id
  id=$(e2e_wait_window '^ソラミネ$')
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  e2e_key ctrl+q
  e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end"
}

e2e_start
e2e_expect_prompt '設定ファイルが壊れているため読み込めませんでした'
quit_program

[ "$(grep -c 設定ファイルが壊れている "$E2E_PROMPTS")" = 1 ] || e2e_fail "the warning was not shown exactly once"
backup=$(ls "$folder"/settings.ini.broken-* 2>/dev/null | head -n 1)
[ -n "$backup" ] || e2e_fail "no backup of the damaged file"
cmp -s "$backup" "$E2E_DIR/original" || e2e_fail "the backup differs from the damaged file"
[ -f "$file" ] || e2e_fail "no settings file written at exit"
grep -qx 'SettingList=（標準）' "$file" || e2e_fail "no profile list in $(cat "$file")"
grep -qx 'SettingName=（標準）' "$file" || e2e_fail "no profile name"
grep -qx 'Tab=1' "$file" || e2e_fail "no tab"
grep -q '^Width=' "$file" || e2e_fail "no viewer geometry"
grep -qx 'txtMinutes=10' "$file" || e2e_fail "the default profile's options were not saved"
[ "$(tail -n 1 "$file")" = '; end' ] || e2e_fail "the file does not end with its end line"
[ ! -e "$file.new" ] || e2e_fail "a temporary file was left behind"

: > "$E2E_PROMPTS"
cp "$file" "$E2E_DIR/first-exit"
e2e_start
e2e_wait_window '^ソラミネ$' >/dev/null
quit_program
[ ! -s "$E2E_PROMPTS" ] || e2e_fail "unexpected message boxes on the second start"
[ "$(ls "$folder"/settings.ini.broken-* | wc -l)" = 1 ] || e2e_fail "a second backup was made"
grep -qx 'SettingList=（標準）' "$file" || e2e_fail "the second exit lost the profile list"

# A hand-written file: the main window at 100 px from the top, and left of a
# monitor that is gone (60000 twips = 4000 px on a 1280 px screen).
cat > "$file" <<'INI'
[Main]
Top = 1500
Left=60000
SettingList=（標準）|旅行
SettingName=旅行
Tab=3
ShowPlayer=False
ShowSetting=False
FixBottom=True
[Options_旅行]
txtMinutes=4
[Viewer]
Top=750
Left=1500
Width=6000
Height=4500
; end
INI
e2e_start
id=$(e2e_wait_window '^ソラミネ$')
e2e_wait_until 10 bash -c "[ \"\$(xwininfo -id $id | awk '/Absolute upper-left X/ {print \$4}')\" = 0 ]" \
  || e2e_fail "main window not brought back to x 0: $(e2e_client_geometry "$id")"
read -r x y w h <<<"$(e2e_client_geometry "$id")"
[ "$y" = 100 ] || e2e_fail "main window at y $y instead of 100"
quit_program
main=$(sed -n '/^\[Main\]/,/^\[/p' "$file")
grep -qx 'Top=1500' <<<"$main" || e2e_fail "Top not kept: $main"
grep -qx 'Left=0' <<<"$main" || e2e_fail "Left not stored as 0: $main"
grep -qx 'SettingName=旅行' <<<"$main" || e2e_fail "the profile was not restored: $main"
# Level 2: the movie bar shown, the player and the settings pages not.
for kv in Tab=3 ShowMoviebar=True ShowPlayer=False ShowSetting=False FixBottom=True AlwaysOnTop=False; do
  grep -qx "$kv" <<<"$main" || e2e_fail "layout or tab not kept ($kv): $main"
done
viewer=$(sed -n '/^\[Viewer\]/,/^\[/p' "$file")
for kv in Top=750 Left=1500 Width=6000 Height=4500; do
  grep -qx "$kv" <<<"$viewer" || e2e_fail "viewer geometry not kept ($kv): $viewer"
done
sed -n '/^\[Options_旅行\]/,/^\[/p' "$file" | grep -qx 'txtMinutes=4' || e2e_fail "the profile's options were lost"
[ ! -s "$E2E_PROMPTS" ] || e2e_fail "unexpected message boxes on the third start"
e2e_pass
