#!/usr/bin/env bash
# A folder of broken and hostile pictures runs to its end without a crash,
# a hang or a large allocation, showing only the good files.
source "$(dirname "$0")/e2e_common.sh"
e2e_setup
pics=$E2E_DIR/pictures
mkdir -p "$pics"
e2e_pictures "$pics" a-good.png=320x200
convert -size 800x600 gradient:navy-orange "$E2E_DIR/whole.jpg"
convert -size 800x600 gradient:navy-orange "$E2E_DIR/whole.png"
head -c $(( $(stat -c %s "$E2E_DIR/whole.jpg") / 2 )) "$E2E_DIR/whole.jpg" > "$pics/b-truncated.jpg"
head -c $(( $(stat -c %s "$E2E_DIR/whole.png") / 2 )) "$E2E_DIR/whole.png" > "$pics/c-truncated.png"
: > "$pics/d-empty.jpg"
printf 'not a picture\r\n' > "$pics/e-text.jpg"
python3 - "$pics/f-huge.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
ihdr = struct.pack(">IIBBBBB", 30000, 30000, 8, 6, 0, 0, 0)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IEND", b""))
PY
# Hostile files: a 26-byte GIF named .jpg whose header claims 10000 x 10000
# pixels, a CMYK JPEG whose header claims 16384 x 16000, and files cut
# short (CMYK JPEG, BMP, GIF named .jpg). None is shown, and none makes the
# program allocate the picture it claims.
convert -size 640x480 gradient:navy-orange -colorspace CMYK "$E2E_DIR/cmyk.jpg"
convert -size 640x480 gradient:navy-orange "$E2E_DIR/whole.bmp"
convert -size 640x480 gradient:navy-orange "$E2E_DIR/whole.gif"
python3 - "$pics" "$E2E_DIR/cmyk.jpg" <<'PY'
import struct, sys
pics, cmyk = sys.argv[1], open(sys.argv[2], "rb").read()
open(pics + "/c1-tiny-gif.jpg", "wb").write(
    b"GIF89a" + struct.pack("<HH", 10000, 10000) + b"\0\0\0,"
    + struct.pack("<HHHH", 0, 0, 10000, 10000) + b"\0\x02\0;")
i = 2
while cmyk[i + 1] not in (0xC0, 0xC1, 0xC2):
    i += 2 + struct.unpack(">H", cmyk[i + 2:i + 4])[0]
huge = cmyk[:i + 5] + struct.pack(">HH", 16000, 16384) + cmyk[i + 9:]
open(pics + "/c2-huge-cmyk.jpg", "wb").write(huge)
PY
head -c $(( $(stat -c %s "$E2E_DIR/cmyk.jpg") / 2 )) "$E2E_DIR/cmyk.jpg" > "$pics/c3-cut-cmyk.jpg"
head -c $(( $(stat -c %s "$E2E_DIR/whole.bmp") / 2 )) "$E2E_DIR/whole.bmp" > "$pics/c4-cut.bmp"
head -c $(( $(stat -c %s "$E2E_DIR/whole.gif") / 2 )) "$E2E_DIR/whole.gif" > "$pics/c5-cut-gif.jpg"
e2e_pictures "$pics" g-good.jpg=200x320
viewer_options txtMinutes=1 optNoSort=False optSortByFileName=True
e2e_start "$pics"

e2e_wait_window a-good 20 >/dev/null
shown=$(e2e_shown_until_end '\.(png|jpg|bmp)$' g-good)
e2e_log "shown: $shown"
[ "$shown" = "a-good.png g-good.jpg" ] || e2e_fail "shown: $shown"
grep -q '表示可能なファイルがありません' "$E2E_PROMPTS" && e2e_fail "reported no showable file although two were shown"
# The run has ended (state 0), and the program is still there.
e2e_expect_state '^state=0 ' 20
e2e_alive_after_events

# The hostile files again with the movie routes off (the files the picture
# loader refuses go on to the movie player, which takes memory of its own):
# the picture loader allocates nothing the size of what they claim. Before,
# each tiny file decoded into a blank picture of 0.4 to 1 GB.
kill "$E2E_APP_PID"
wait "$E2E_APP_PID" 2>/dev/null || true
hostile=$E2E_DIR/hostile
mkdir -p "$hostile"
cp "$pics"/c[0-9]-* "$pics/g-good.jpg" "$hostile/"
viewer_options chkMp_PlayMovie=0 chkMp_PlayRealAudio=0 txtMinutes=1 optNoSort=False optSortByFileName=True
e2e_start "$hostile"
e2e_wait_window g-good 20 >/dev/null
peak=$(awk '/^VmHWM/ {print $2}' "/proc/$E2E_APP_PID/status")
e2e_log "peak resident memory: $peak kB"
[ "$peak" -lt 450000 ] || e2e_fail "the program took $peak kB"
e2e_pass
