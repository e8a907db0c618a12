#!/usr/bin/env bash
# A show of pictures starts without the movie machinery: neither the movie
# module nor libmpv (nor FFmpeg) is mapped and no plug-in host runs while
# the pictures show, not even when the folder holds files that plainly are
# not movies (an empty marker file, a note), which the run passes over; the
# first movie that comes loads them and plays. Without
# the module, the movie fails with one clear message and the pictures go on.
source "$(dirname "$0")/lib.sh"
e2e_setup

files=$E2E_DIR/files
e2e_pictures "$files" a.png=320x200 b.png=200x300
: >"$files/.done"
printf 'seen: a, b\n' >"$files/notes.txt"
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=3 -c:v libx264 -pix_fmt yuv420p "$files/m.mp4" \
  || e2e_fail "ffmpeg failed"
# Two seconds a file, in the order of the names, round and round: a.png, b.png, m.mp4.
# Plug-ins off, with an (empty) list of the profile's own: every picture is
# first offered to the plug-ins when they are on, which starts their host.
mkdir -p "$XDG_CONFIG_HOME/soramine"
printf '[Main]\r\nSettingList=（標準）\r\nSettingName=（標準）\r\n[Options]\r\ntxtMinutes=2\r\nchkLoop=1\r\noptNoSort=0\r\noptSortByFileName=1\r\nchkUseSusiePlugin=0\r\nSusiePlugin1=\r\n; end\r\n' \
  >"$XDG_CONFIG_HOME/soramine/settings.ini"

movie_parts_mapped() { grep -Eq 'libsoramine_mpv|libmpv|libavcodec' "/proc/$E2E_APP_PID/maps"; }

e2e_start "$files"
viewer=$(e2e_wait_window '^a\.png$' 20)
movie_parts_mapped && e2e_fail "the movie module or libmpv is loaded while pictures show"
pgrep -P "$E2E_APP_PID" -f soramine-spi-host >/dev/null && e2e_fail "a plug-in host runs while pictures show"
e2e_log "a.png shows; mapped: $(grep -c '\.so' "/proc/$E2E_APP_PID/maps") lines of shared libraries"
e2e_wait_until 20 bash -c "xdotool getwindowname $viewer | grep -q '^b\.png$'" || e2e_fail "b.png did not follow"
movie_parts_mapped && e2e_fail "the movie module or libmpv is loaded before a movie comes"
# The movie comes: the module is loaded and the clip plays in the viewer.
e2e_wait_until 20 bash -c "xdotool getwindowname $viewer | grep -q '^m\.mp4$'" || e2e_fail "the movie did not come"
movie_parts_mapped || e2e_fail "the movie shows without libmpv loaded"
e2e_screenshot movie
e2e_wait_until 20 bash -c "xdotool getwindowname $viewer | grep -q '^a\.png$'" \
  || e2e_fail "the run did not go on after the movie; caption: $(e2e_window_name "$viewer")"
grep -q . "$E2E_PROMPTS" && e2e_fail "unexpected message box: $(cat "$E2E_PROMPTS")"
kill "$E2E_APP_PID"; wait "$E2E_APP_PID" 2>/dev/null

# Without the module: one message says why, the pictures go on.
export SORAMINE_MPV_MODULE=$E2E_DIR/no-such-module.so
e2e_start "$files"
viewer=$(e2e_wait_window '^a\.png$' 20)
e2e_expect_prompt '動画と音楽を再生できません' 30
grep -q 'no-such-module' "$E2E_PROMPTS" || e2e_fail "the message does not say what is missing: $(cat "$E2E_PROMPTS")"
for next in b a; do
  e2e_wait_until 20 bash -c "xdotool getwindowname $viewer | grep -q '^$next\.png$'" || e2e_fail "the pictures did not go on"
done
e2e_app_running || e2e_fail "the program ended"
[ "$(grep -c '動画と音楽を再生できません' "$E2E_PROMPTS")" -eq 1 ] || e2e_fail "the message came more than once"
e2e_pass
