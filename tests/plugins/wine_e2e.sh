#!/usr/bin/env bash
# A 32-bit Windows plug-in added as a user adds one: the "Susie" page's add
# button and its file dialog, then the page's check box; the program ends
# and keeps the list with the profile. A run over a folder with a picture of
# the plug-in's format then shows it, decoded by the host under Wine, at its
# own size and in its colour. Skipped (77) without Wine or without the
# Windows test plug-ins (no cross compiler).
source "$SORAMINE_SOURCE_DIR/tests/ui/viewer/e2e_common.sh"
spi=${SORAMINE_TEST_WINSPI_DIR:-/nonexistent}/good.spi
if ! command -v wine >/dev/null 2>&1 || [ ! -f "$spi" ]; then
  echo "[$E2E_NAME] SKIP: no Wine or no Windows test plug-ins (tools/deps.sh wine)"
  exit 77
fi
e2e_setup

# A 320 x 200 picture in the test plug-in's format, all one colour.
pics=$E2E_DIR/pictures
mkdir -p "$pics"
python3 - "$pics/picture.swp" <<'PY'
import struct, sys
w, h = 320, 200
with open(sys.argv[1], "wb") as f:
    f.write(b"SWPX" + struct.pack("<HHB", w, h, 24) + bytes((32, 96, 192)) * (w * h))
PY

# The main window opens on the "Susie" page (the eighth tab), plug-ins off
# and an empty list of the profile's own (without one, the shipped plug-ins
# would be listed and on).
ini=$XDG_CONFIG_HOME/soramine/settings.ini
e2e_settings '[Main]' 'SettingList=（標準）' 'SettingName=（標準）' Tab=8 \
  '[Options]' txtMinutes=3 chkShowStatusbar=0 chkUseSusiePlugin=0 SusiePlugin1=

e2e_start
main=$(e2e_wait_window_named ソラミネ)
xdotool windowactivate --sync "$main"
e2e_expect_focus

# 追加(&A): the file dialog; the plug-in's path goes into its name field.
e2e_tab_to cmdSusie0
e2e_key space
e2e_wait_until 10 bash -c "[ \"\$(tail -n 1 '$E2E_FOCUS')\" != 'focus=cmdSusie0' ]" || e2e_fail "the file dialog did not open"
e2e_expect_focus fileNameEdit
e2e_screenshot add-dialog
xdotool type --delay 20 "$spi"
e2e_key Return
# The dialog closes once the plug-in was asked for its version (under Wine;
# a new prefix is made first, which may take a while).
e2e_wait_until 240 e2e_has_focus cmdSusie0 || e2e_fail "the file dialog did not close"
e2e_screenshot added
e2e_tab_to chkUseSusiePlugin
e2e_key space
sleep 0.3
e2e_key ctrl+q
e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end"
grep -qxF "SusiePlugin1=$spi" "$ini" || { cat "$ini" >&2; e2e_fail "the plug-in is not in the stored list"; }
grep -qx 'chkUseSusiePlugin=1' "$ini" || { cat "$ini" >&2; e2e_fail "the plug-in option is not stored"; }

# The run: the picture is decoded by the Windows plug-in and shown.
: >"$E2E_STATE"
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 count=1 kind=1 ' 60
id=$(viewer_id '^picture\.swp$' 30)
read -r x y w h <<<"$(stable_geometry "$id")"
[ "$w $h" = "320 200" ] || e2e_fail "the viewer is $w x $h, not 320 x 200"
colour=$(import -window "$id" png:- 2>/dev/null | convert - -format '%[pixel:p{160,100}]' info:)
e2e_log "picture colour: $colour"
[ "$colour" = "srgb(32,96,192)" ] || e2e_fail "the picture shows $colour, not srgb(32,96,192)"
e2e_screenshot shown
grep -q 'ありません' "$E2E_PROMPTS" && e2e_fail "a message came: $(cat "$E2E_PROMPTS")"
e2e_pass
