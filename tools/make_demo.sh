#!/usr/bin/env bash
# Draws the demo folder: a few pictures of different sizes and orientations.
# Needs ImageMagick. The result is committed under demo/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/demo}
mkdir -p "$out"
draw() { # name size colour1 colour2 label [extra convert options]
  local name=$1 size=$2 c1=$3 c2=$4 label=$5; shift 5
  convert -size "$size" "gradient:$c1-$c2" \
    -fill white -stroke '#00000080' -strokewidth 2 -pointsize 36 -gravity center -annotate 0 "$label" \
    "$@" "$out/$name"
}
draw 01-sunrise.jpg 640x400 '#ff9a3c' '#3c6cff' 'Landscape 640x400' -quality 85
draw 02-tower.png 300x520 '#2a9d8f' '#264653' 'Portrait 300x520'
draw 03-small.png 160x160 '#e9c46a' '#e76f51' '160x160' -pointsize 20
draw 04-wide.jpg 1000x300 '#8338ec' '#3a86ff' 'Wide 1000x300' -quality 85
# Stored sideways with an EXIF orientation tag: it must show upright.
convert -size 480x320 'gradient:#06d6a0-#118ab2' -fill white -pointsize 30 -gravity center \
  -annotate 0 'EXIF rotated' -rotate -90 -quality 85 "$out/05-exif-rotated.jpg"
# Insert an EXIF block right after the JPEG start marker: orientation 6
# (the stored picture is to be turned 90 degrees clockwise).
python3 - "$out/05-exif-rotated.jpg" <<'PY'
import struct, sys
path = sys.argv[1]
data = open(path, 'rb').read()
tiff = b'MM\x00\x2a' + struct.pack('>I', 8) + struct.pack('>H', 1) \
     + struct.pack('>HHIHH', 0x0112, 3, 1, 6, 0) + struct.pack('>I', 0)
app1 = b'Exif\x00\x00' + tiff
open(path, 'wb').write(data[:2] + b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1 + data[2:])
PY

# A short clip, so a run shows a movie between the pictures (needs ffmpeg).
if command -v ffmpeg >/dev/null; then
  ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=480x270:rate=25:duration=3" \
    -c:v libx264 -pix_fmt yuv420p -crf 32 -preset veryslow "$out/06-clip.mp4"
fi
echo "demo files written to $out"
