#!/usr/bin/env bash
# With the OpenGL renderer chosen in the settings file, a movie plays inside
# the viewer drawn by mpv's OpenGL renderer (Mesa's software rasteriser under
# Xvfb): the screenshot shows the clip's red upper and blue lower half in the
# content area, the program loaded OpenGL, and the choice is still in the
# settings file after the exit.
source "$(dirname "$0")/lib.sh"
e2e_setup

files=$E2E_DIR/files
mkdir -p "$files"
ffmpeg -v error -y -f lavfi \
  -i "color=c=blue:s=320x240:d=6:r=25 [b]; color=c=red:s=320x120:d=6:r=25 [r]; [b][r] overlay=0:0 [out0]" \
  -c:v libx264 -pix_fmt yuv420p "$files/m.mp4" || e2e_fail "ffmpeg failed"
settings=$XDG_CONFIG_HOME/soramine/settings.ini
e2e_settings '[Player]' VideoRenderer=OpenGL

e2e_movie_in_viewer "$files/m.mp4" movie 320 240
read -r x y w h <<<"$E2E_AREA"
# A loaded machine may draw the first frames late: look again for a while.
shot=$(e2e_shot movie)
red='^srgb\((2[3-5][0-9]),([0-9]|[1-3][0-9]),([0-9]|[1-3][0-9])\)$'
blue='^srgb\(([0-9]|[1-3][0-9]),([0-9]|[1-3][0-9]),(2[3-5][0-9])\)$'
for attempt in $(seq 1 10); do
  top=$(convert "$shot" -format "%[pixel:p{$((x + w / 2)),$((y + h / 4))}]" info:)
  bottom=$(convert "$shot" -format "%[pixel:p{$((x + w / 2)),$((y + 3 * h / 4))}]" info:)
  [[ "$top" =~ $red && "$bottom" =~ $blue ]] && break
  sleep 0.5
  e2e_screenshot movie
done
e2e_log "upper half: $top, lower half: $bottom"
[[ "$top" =~ $red ]] || e2e_fail "the upper half is not red: $top"
[[ "$bottom" =~ $blue ]] || e2e_fail "the lower half is not blue: $bottom"
grep -q 'libGLX_mesa\|_dri\.so' "/proc/$E2E_APP_PID/maps" || e2e_fail "the program did not load OpenGL"
grep -q 'OpenGL video rendering is not available' "$E2E_DIR/app.log" && e2e_fail "the program fell back to software"

e2e_app_running || e2e_fail "the program ended"
# The program cannot be ended while a clip shows; when the clip is over the
# run ends and the main window comes back.
main=$(e2e_wait_window '^ソラミネ( - |$)' 30)
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
e2e_key ctrl+q
e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end"
# The exit saved the settings and kept the choice.
grep -q '^\[Main\]' "$settings" || e2e_fail "the exit did not save the settings: $(cat "$settings")"
grep -q '^VideoRenderer=OpenGL' "$settings" || e2e_fail "the choice was lost from the settings file: $(cat "$settings")"
grep -q . "$E2E_PROMPTS" && e2e_fail "unexpected message box"
e2e_pass
