#!/usr/bin/env bash
# A movie in a folder of pictures plays inside the viewer: the screenshot
# shows a frame of the clip in the viewer's content area, and the run goes
# on to a picture when the clip has ended. Then the same for a RealMedia clip
# (RealVideo 2), which the RealPlayer component shows.
source "$(dirname "$0")/lib.sh"
e2e_setup

files=$E2E_DIR/files
mkdir -p "$files"
convert -size 200x150 xc:'#3070c0' "$files/a.png"
convert -size 200x150 xc:'#3070c0' "$files/z.png"
# Colour bars that move: 6 seconds, 320 x 240.
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=6 -f lavfi -i sine=duration=6 \
  -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$files/m.mp4" || e2e_fail "ffmpeg failed"

# clip_then_picture FILE SHOT WHAT: the clip plays in the viewer (the
# screenshot shows a frame of it) and a picture follows when it has ended.
clip_then_picture() {
  local viewer x y w h colours
  e2e_movie_in_viewer "$1" "$2" 320 240
  viewer=$E2E_VIEWER
  read -r x y w h <<<"$E2E_AREA"
  # Inside the content area: the test picture's many colours, not a flat
  # background. A loaded machine may draw the first frames late: look again
  # while the clip is still the one shown.
  local attempt
  for attempt in $(seq 1 20); do
    colours=$(convert "$(e2e_shot "$2")" -crop "300x220+$((x + 10))+$((y + 10))" +repage \
      -colors 64 -unique-colors -format '%w' info:)
    [ "${colours:-0}" -ge 6 ] && break
    [ "$(e2e_window_name "$viewer")" = "$(basename "$1")" ] || break
    sleep 0.3
    e2e_screenshot "$2"
  done
  e2e_log "colours in the content area ($3): $colours"
  [ "$colours" -ge 6 ] || e2e_fail "no frame of the $3 in the viewer (only $colours colours)"
  # When the clip has ended a picture follows (by default at once, before the 10-second interval).
  e2e_wait_until 25 bash -c "xdotool getwindowname $viewer | grep -Eq '^[az]\.png$'" \
    || e2e_fail "the $3 was not followed by a picture; caption: $(e2e_window_name "$viewer")"
  e2e_screenshot "$2-then-picture"
  e2e_app_running || e2e_fail "the program ended"
}

clip_then_picture "$files/m.mp4" movie clip
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null

rm -f "$files/m.mp4"
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=6 -c:v rv20 -f rm "$files/r.rm" \
  || e2e_fail "ffmpeg failed"
clip_then_picture "$files/r.rm" real "RealMedia clip"
grep -q . "$E2E_PROMPTS" && e2e_fail "unexpected message box"
e2e_pass
