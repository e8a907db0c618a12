#!/usr/bin/env bash
# The program installed into a prefix of its own runs from there: it finds
# the kit and the shipped plug-ins in its own library folder (a picture, and
# a GIF and a HEIC photo, which only plug-ins decode, are shown with a
# settings file that lists no plug-in, and with one that lists them in a
# build folder that is gone), the movie module there (a
# clip plays) and the manual in its share
# folder (Help opens the installed file). Everything the desktop needs is in
# place: the menu entry, the icons, the file types, the metainfo, the man pages.
# With SORAMINE_INSTALLED_BIN set (the package test), that program is checked
# instead of a fresh install.
source "$SORAMINE_SOURCE_DIR/tests/ui/viewer/e2e_common.sh"
e2e_setup

if [ -n "${SORAMINE_INSTALLED_BIN:-}" ]; then
  SORAMINE_BIN=$SORAMINE_INSTALLED_BIN
  prefix=$(cd "$(dirname "$SORAMINE_BIN")/.." && pwd)
else
  prefix=$E2E_DIR/prefix
  cmake --install "$SORAMINE_BUILD_TREE" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 \
    || { cat "$E2E_DIR/install.log" >&2; e2e_fail "cmake --install failed"; }
  SORAMINE_BIN=$prefix/bin/soramine
fi
[ -x "$SORAMINE_BIN" ] || e2e_fail "no program at $SORAMINE_BIN"
libdir=$(dirname "$(find "$prefix" -name libsoramine_spikit.so | head -n 1)")
[ -n "$libdir" ] && [ "$libdir" != . ] || e2e_fail "the kit is not installed"
e2e_log "library folder: $libdir"
for f in "$libdir/soramine-spi-host" "$libdir/plugins/gif.spi" "$libdir/libsoramine_mpv.so" \
         "$prefix/share/soramine/help/Soramine.html" "$prefix/share/applications/soramine.desktop" \
         "$prefix/share/icons/hicolor/scalable/apps/soramine.svg" "$prefix/share/icons/hicolor/48x48/apps/soramine.png" \
         "$prefix/share/metainfo/org.soramine.Soramine.metainfo.xml" "$prefix/share/mime/packages/soramine.xml" \
         "$prefix/share/man/man1/soramine.1.gz" "$prefix/share/man/ja/man1/soramine.1.gz"; do
  [ -e "$f" ] || e2e_fail "not installed: $f"
done
# Every picture the manual shows is installed beside it (the build draws them).
help=$prefix/share/soramine/help
pictures=$(grep -o 'src="images/[^"]*"' "$help/Soramine.html" | sed 's/^src="//; s/"$//' | sort -u)
[ -n "$pictures" ] || e2e_fail "the installed manual shows no pictures"
for p in $pictures; do
  [ -s "$help/$p" ] || e2e_fail "not installed: $help/$p"
done
# The installed program must not lean on the build tree.
[ -z "${SORAMINE_BUILD_TREE:-}" ] || ! readelf -d "$SORAMINE_BIN" | grep -qF "$SORAMINE_BUILD_TREE" \
  || e2e_fail "the installed program names the build tree"
"$SORAMINE_BIN" --version | grep -q '^soramine .*[0-9]' || e2e_fail "--version"

# A demo-like folder: a photo, a picture, a GIF, a HEIC photo.
pics=$E2E_DIR/demo
mkdir -p "$pics"
convert -size 320x200 gradient:'#3070c0-#c07030' "$pics/01-sunrise.jpg"
e2e_pictures "$pics" 02-tower.png=200x300
convert -size 240x160 xc:'#ff0000' "$pics/03-red.gif"
[ -f "$libdir/plugins/heif.spi" ] && convert -size 180x120 xc:'#0000ff' "$pics/05-blue.heic"
# No plug-in list of the profile's own (as in a new settings file): the
# shipped plug-ins are used.
viewer_options txtMinutes=3 optNoSort=False optSortByFileName=True chkShowStatusbar=0
e2e_start "$pics"
e2e_wait_window '^01-sunrise\.jpg$' 30 >/dev/null
e2e_screenshot viewer
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null
# shows_picture FILE WIDTH HEIGHT COLOUR: started with FILE, the viewer is
# that size and its middle matches COLOUR (an extended regular expression).
shows_picture() {
  local name=$1 w0=$2 h0=$3 want=$4 id x y w h colour
  e2e_start "$pics/$name"
  id=$(viewer_id "^${name//./\\.}\$" 30)
  read -r x y w h <<<"$(stable_geometry "$id")"
  [ "$w $h" = "$w0 $h0" ] || e2e_fail "the viewer of $name is $w x $h, not $w0 x $h0"
  colour=$(import -window "$id" png:- 2>/dev/null | convert - -format "%[pixel:p{$((w0 / 2)),$((h0 / 2))}]" info:)
  grep -Eqx "$want" <<<"$colour" || e2e_fail "$name shows $colour"
  kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null
}
# The GIF and the HEIC photo, which only plug-ins decode.
shows_picture 03-red.gif 240 160 'srgb\(255,0,0\)|red'
[ -f "$pics/05-blue.heic" ] && shows_picture 05-blue.heic 180 120 'srgb\([0-9],[0-9],2[3-5][0-9]\)|blue'
# A list saved by a program that ran from a build folder now gone: each
# shipped plug-in is found by name where this program is installed.
viewer_options txtMinutes=3 chkShowStatusbar=0 chkUseSusiePlugin=1 \
  "SusiePlugin1=$E2E_DIR/gone-build/lib/soramine/plugins/gif.spi" \
  "SusiePlugin2=$E2E_DIR/gone-build/lib/soramine/plugins/heif.spi"
shows_picture 03-red.gif 240 160 'srgb\(255,0,0\)|red'
[ -f "$pics/05-blue.heic" ] && shows_picture 05-blue.heic 180 120 'srgb\([0-9],[0-9],2[3-5][0-9]\)|blue'

# A clip plays: the program loads the movie module from its library folder.
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=3 -c:v libx264 -pix_fmt yuv420p \
  "$pics/04-clip.mp4" || e2e_fail "ffmpeg failed"
e2e_start "$pics/04-clip.mp4"
viewer_id '^04-clip\.mp4$' 30 >/dev/null
grep -qF "$(readlink -f "$libdir/libsoramine_mpv.so")" "/proc/$E2E_APP_PID/maps" \
  || e2e_fail "the movie module was not loaded from $libdir"
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null

# Help opens the installed manual: a stand-in browser notes what it is given.
mkdir -p "$E2E_DIR/bin"
cat > "$E2E_DIR/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$1" >> "$E2E_DIR/opened.txt"
SH
chmod +x "$E2E_DIR/bin/xdg-open"
: > "$E2E_DIR/opened.txt"
viewer_options
PATH=$E2E_DIR/bin:$PATH e2e_start
main=$(e2e_wait_window_named ソラミネ 30)
xdotool windowactivate --sync "$main"
e2e_expect_focus
e2e_screenshot main-window
# ﾍﾙﾌﾟ(&H) > 目次(&C)
e2e_menu alt+h c
e2e_wait_until 20 grep -q . "$E2E_DIR/opened.txt" || e2e_fail "Help opened nothing"
opened=$(head -n 1 "$E2E_DIR/opened.txt")
e2e_log "Help opened: $opened"
manual=$(readlink -f "$prefix/share/soramine/help/Soramine.html")
[ "$opened" = "file://$manual" ] || [ "$opened" = "$manual" ] || e2e_fail "Help opened $opened, not $manual"
grep -q . "$E2E_PROMPTS" && e2e_fail "unexpected message box"
e2e_pass
