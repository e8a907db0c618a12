#!/usr/bin/env bash
# A folder of broken pictures runs to its end without a crash or a hang,
# showing only the good files.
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
e2e_pictures "$pics" g-good.jpg=200x320
viewer_options txtMinutes=1 optNoSort=False optSortByFileName=True
e2e_start "$pics"

e2e_wait_window a-good 20 >/dev/null
seen=$E2E_DIR/seen.txt
: > "$seen"
ended=
for i in $(seq 1 150); do
  names=$(e2e_window_names | grep -E '\.(png|jpg)$' || true)
  [ -n "$names" ] && echo "$names" >> "$seen"
  e2e_app_running || e2e_fail "the program ended (crash?)"
  if [ -z "$names" ] && grep -q g-good "$seen"; then ended=1; break; fi
  sleep 0.2
done
[ -n "$ended" ] || e2e_fail "the run did not reach its end; shown: $(sort -u "$seen" | tr '\n' ' ')"
shown=$(sort -u "$seen" | tr '\n' ' ')
e2e_log "shown: $shown"
[ "$shown" = "a-good.png g-good.jpg " ] || e2e_fail "shown: $shown"
grep -q '表示可能なファイルがありません' "$E2E_PROMPTS" && e2e_fail "reported no showable file although two were shown"
sleep 1
e2e_app_running || e2e_fail "the program ended after the run"
e2e_pass
