#!/usr/bin/env bash
# A run over a folder with pictures that only plug-ins decode: with
# chkUseSusiePlugin on and the shipped plug-ins listed each is shown at its
# own size; with it off the GIF is dropped. A plug-in that crashes or hangs
# costs only its file: the run goes on. While a plug-in decodes, the viewer's
# pop-up menu opens and closes. Without the kit there is no "Susie" tab and
# the GIF is dropped.
source "$SORAMINE_SOURCE_DIR/tests/ui/viewer/e2e_common.sh"
e2e_setup
shipped=$SORAMINE_SHIPPED_SPI_DIR
pics=$E2E_DIR/pictures
mkdir -p "$pics"
e2e_pictures "$pics" a-first.png=320x200
convert -size 240x160 xc:'#ff0000' "$pics/b-red.gif"
head -c 40 "$pics/b-red.gif" > "$pics/c-truncated.gif"
e2e_pictures "$pics" z-last.png=200x300
expected="a-first.png b-red.gif"
# Today's formats, when their plug-ins were built.
convert -size 180x120 xc:'#2060c0' "$E2E_DIR/blue.png"
if [ -f "$shipped/heif.spi" ]; then
  convert "$E2E_DIR/blue.png" "$pics/d-phone.heic"
  convert "$E2E_DIR/blue.png" "$pics/e-phone.avif"
  expected="$expected d-phone.heic e-phone.avif"
fi
if [ -f "$shipped/jxl.spi" ]; then
  cjxl "$E2E_DIR/blue.png" "$pics/f-phone.jxl" >/dev/null 2>&1
  expected="$expected f-phone.jxl"
fi
expected="$expected z-last.png"

# listed PLUGIN...: the profile keys that list these plug-ins in order.
listed() {
  local n=0 p
  for p in "$@"; do n=$((n + 1)); echo "SusiePlugin$n=$p"; done
}

# run_folder OPTIONS...: runs the folder once with these profile options and
# prints the names of the files shown, in name order.
run_folder() {
  viewer_options txtMinutes=1 optNoSort=False optSortByFileName=True "$@"
  : > "$E2E_STATE"
  e2e_start "$pics"
  e2e_wait_window a-first 30 >/dev/null
  local shown
  shown=$(e2e_shown_until_end '\.(png|gif|heic|avif|jxl)$' z-last 200)
  kill "$E2E_APP_PID" 2>/dev/null
  wait "$E2E_APP_PID" 2>/dev/null
  echo "$shown"
}

# 1. The shipped plug-ins, listed, and used.
shipped_spi=("$shipped"/*.spi)
[ -f "${shipped_spi[0]}" ] || e2e_fail "no shipped plug-ins in $shipped"
mapfile -t plugins < <(listed "${shipped_spi[@]}")
# The GIF is checked for its size and colour while it is on display.
viewer_options txtMinutes=3 chkShowStatusbar=0 chkUseSusiePlugin=1 "${plugins[@]}"
e2e_start "$pics/b-red.gif"
id=$(viewer_id '^b-red\.gif$' 30)
read -r x y w h <<<"$(stable_geometry "$id")"
[ "$w $h" = "240 160" ] || e2e_fail "the GIF's viewer is $w x $h, not 240 x 160"
colour=$(import -window "$id" png:- 2>/dev/null | convert - -format '%[pixel:p{120,80}]' info:)
e2e_log "GIF colour: $colour"
case $colour in srgb\(255,0,0\)|red) ;; *) e2e_fail "the GIF shows $colour, not red" ;; esac
e2e_screenshot gif
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null

shown=$(run_folder chkUseSusiePlugin=1 "${plugins[@]}")
e2e_log "with plug-ins: $shown"
[ "$shown" = "$expected" ] || e2e_fail "with plug-ins shown: $shown (expected $expected)"

# 2. The option off: GIF files are shown only through a plug-in.
shown=$(run_folder chkUseSusiePlugin=0 "${plugins[@]}")
e2e_log "without plug-ins: $shown"
# (Qt's readers here take none of them.)
[ "$shown" = "a-first.png z-last.png" ] || e2e_fail "with the option off shown: $shown"

# 3. A plug-in that crashes, or one that hangs, comes before the shipped
#    ones: the file it takes is lost, the run goes on, the GIF still shows.
export SORAMINE_PLUGIN_TIMEOUT_MS=1500
for bad in crash hang; do
  printf 'GOOD %s' "$bad" > "$pics/m-$bad.good"
  mapfile -t keys < <(listed "$SORAMINE_TEST_SPI_DIR/$bad.spi" "${shipped_spi[@]}")
  shown=$(run_folder chkUseSusiePlugin=1 chkMp_PlayMovie=0 "${keys[@]}")
  e2e_log "with a plug-in that does $bad first: $shown"
  [ "$shown" = "$expected" ] || e2e_fail "with the $bad plug-in first shown: $shown"
  rm -f "$pics/m-$bad.good"
done
unset SORAMINE_PLUGIN_TIMEOUT_MS

# 4. While a plug-in decodes, the program takes input: the step to a picture
#    the gated plug-in holds waits for it, the viewer's pop-up menu opens
#    and closes meanwhile, the last picture stays, and then the picture comes.
gated=$E2E_DIR/gated
e2e_pictures "$gated" a-first.png=320x200
printf 'GOOD picture' > "$gated/b-gated.good"
viewer_options txtMinutes=0.01 optNoSort=False optSortByFileName=True chkUseSusiePlugin=1 \
  "SusiePlugin1=$SORAMINE_TEST_SPI_DIR/gated.spi"
: > "$E2E_STATE"
SORAMINE_PLUGIN_TIMEOUT_MS=120000 e2e_start "$gated" # the gate opens long before
id=$(viewer_id '^a-first\.png$' 30)
e2e_wait_until 30 test -e "$gated/b-gated.good.in" || e2e_fail "the plug-in was not asked for the picture"
mark=$(e2e_state_mark)
menus=$(e2e_menu_mark)
read -r x y w h <<<"$(stable_geometry "$id")"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 3
e2e_wait_until 20 e2e_popup_menu || e2e_fail "the pop-up menu did not open while the plug-in decoded"
xdotool key Escape
e2e_wait_until 20 bash -c "tail -n +$((menus + 1)) '$E2E_MENUS' | grep -qx 'hide mnuPopup'" \
  || e2e_fail "Escape did not close the pop-up menu"
[ -n "$(e2e_find_window '^b-gated')" ] && e2e_fail "the picture came before the plug-in had it"
window_visible '^a-first\.png$' || e2e_fail "the last picture did not stay on display"
: > "$gated/b-gated.good.go"
# (The run ends right after it: the last file, shown for 10 ms.)
e2e_expect_state_since "$mark" 'page=2 count=2 kind=1' 30
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null

# 5. Without the kit the GIF is dropped (no tab: see test_plugins_parts).
export SORAMINE_PLUGIN_KIT=/nonexistent/libsoramine_spikit.so
shown=$(run_folder chkUseSusiePlugin=1 "${plugins[@]}")
e2e_log "without the kit: $shown"
[ "$shown" = "a-first.png z-last.png" ] || e2e_fail "without the kit shown: $shown"
e2e_pass
