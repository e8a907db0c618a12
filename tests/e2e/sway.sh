#!/usr/bin/env bash
# The program on a tiling Wayland desktop (headless sway), once through
# XWayland (which it picks itself there) and once as a native Wayland client
# (QT_QPA_PLATFORM=wayland). In each, started on a folder with the default
# settings (the main window minimised at the start, which sway never does),
# the run goes on and the viewer shows each picture whole (through XWayland
# with the program's windows floating, sized to each picture; natively in
# its tile); a stored hot key, with the choice between system-wide keys and
# the program's own windows never made (in a Wayland session: its own
# windows), acts while the viewer has the focus and takes no key from other
# programs; the hot-key page says what a Wayland session allows; with
# system-wide keys chosen, a key that cannot be had is refused with the
# reason (another X client's; Wayland's); always-on-top, which sway keeps
# for no client, is refused once with the reason.
source "$(dirname "$0")/sway_lib.sh"
e2e_sway_setup
# The exit status is the program's own: the sanitizer build's leak report
# ignores what system libraries keep (see the file).
export LSAN_OPTIONS=suppressions=$SORAMINE_SOURCE_DIR/tests/lsan.supp

pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300 c.png=240x240
ini=$XDG_CONFIG_HOME/soramine/settings.ini
stored() { sed -n "s/^$1=//p" "$ini" | head -n 1; }

# The default settings, but each picture stays until a key moves the run;
# Ctrl+Alt+A is "次の画像へ".
start_on_folder() {
  e2e_settings '[Main]' 'SettingList=（標準）' 'SettingName=（標準）' '[Options]' txtMinutes=1000 \
    '[HotKey]' '次の画像へ=65,3'
  : > "$E2E_PROMPTS"
  : > "$E2E_LABELS"
  mark=$(e2e_state_mark)
  e2e_start "$pics"
  e2e_expect_state_since "$mark" '^state=1 page=1 count=3 ' 20
}

# shows_picture TITLE COLOUR PIXELS SHELL: the viewer titled TITLE is a window
# of that kind (xwayland, xdg_shell), and the screen shows at least PIXELS
# of COLOUR inside it (the picture whole). Prints the viewer's line.
shows_picture() {
  local view focused visible x y w h shell shot=$case-${1//[^a-z]/}
  view=$(e2e_sway_wait_view "$1")
  read -r focused visible x y w h shell _ <<<"$view"
  [ "$shell" = "$4" ] || e2e_fail "the viewer is a $shell window, not $4: $view"
  # The paint may come after the window is mapped.
  pixels() { e2e_screenshot "$shot" && [ "$(e2e_colour_pixels "$(e2e_shot "$shot")" "$2" "$x" "$y" "$w" "$h")" -ge "$3" ]; }
  e2e_wait_until 10 pixels "$@" \
    || e2e_fail "the viewer ($w x $h at $x,$y) does not show $1 whole: $(e2e_colour_pixels "$(e2e_shot "$shot")" "$2" "$x" "$y" "$w" "$h") pixels of $2"
  echo "$view"
}

# hot_key_with_viewer_focused: Ctrl+Alt+A in the viewer moves the run on.
hot_key_with_viewer_focused() {
  e2e_sway_focus '^a\.png$'
  e2e_key ctrl+alt+a
  e2e_expect_state '^state=1 page=2 ' 10
  # sway kept the main window shown; the run was never paused.
  e2e_sway_view '^ソラミネ' >/dev/null || e2e_fail "the main window is not shown"
  tail -n +$((mark + 1)) "$E2E_STATE" | grep -q '^state=3 ' && e2e_fail "the run was paused: $(tail -n +$((mark + 1)) "$E2E_STATE" | tr '\n' ';')"
  return 0
}

# hot_key_page: the main window's "ﾎｯﾄｷｰ" page with its Wayland note; the
# first function (次の画像へ) and its stored key are selected on it.
hot_key_page() {
  e2e_sway_focus '^ソラミネ'
  e2e_expect_focus
  e2e_tab_to lvwFileList
  e2e_key ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab
  e2e_wait_until 10 grep -q -x $'lblHotKey_Wayland\tWayland のセッションでは、ホットキーはソラミネのウィンドウが手前にあるときだけ効きます。' "$E2E_LABELS" \
    || e2e_fail "the hot-key page did not show its Wayland note; labels shown: $(cut -f1 "$E2E_LABELS" | tr '\n' ' ')"
}

# system_wide_keys: unchecks "ソラミネのウィンドウだけで使う" (checked by
# default here) and waits until the choice is stored.
system_wide_keys() {
  e2e_tab_to chkHotKey_Local
  e2e_key space
  e2e_wait_until 10 bash -c "grep -q '^HotKeyLocal=False' '$ini'" || e2e_fail "the choice of system-wide keys was not stored: '$(stored HotKeyLocal)'"
}

# press_save: "登録" with the page's choice.
press_save() {
  : > "$E2E_PROMPTS"
  e2e_tab_to cmdHotKey_Save
  e2e_key space
  e2e_expect_prompt $'\t登録' 10
  e2e_screenshot "$case-page"
}

# always_on_top_refused: "このｳｨﾝﾄﾞｳを常に手前に" says once that it cannot be
# had, and stays unchecked.
always_on_top_refused() {
  local told=$'\tこのウィンドウ マネージャーでは、ウィンドウを常に手前に表示できません。\t'
  : > "$E2E_PROMPTS"
  e2e_sway_focus '^ソラミネ'
  e2e_menu alt+v t
  e2e_expect_prompt "$told" 10
  e2e_menu alt+v t
  # Pausing shows the menu's commands before it have run.
  e2e_menu alt+o p
  e2e_expect_state '^state=3 ' 10
  [ "$(grep -c -- "$told" "$E2E_PROMPTS")" = 1 ] || e2e_fail "the refusal was not said once: $(cat "$E2E_PROMPTS")"
}

quit_program() {
  e2e_key ctrl+q
  e2e_wait_until 20 bash -c "! kill -0 $E2E_APP_PID 2>/dev/null" || e2e_fail "the program did not end"
  wait "$E2E_APP_PID"
  local rc=$?
  [ "$rc" = 0 ] || e2e_fail "the program ended with status $rc"
}

# Through XWayland (DISPLAY and WAYLAND_DISPLAY both set, no platform chosen).
# With the program's windows floating (as the manual advises for sway), the
# viewer takes each picture's size.
case=xwayland
E2E_KEYS=xdotool
swaymsg 'for_window [class="soramine"] floating enable' >/dev/null || e2e_fail "sway took no window rule"
start_on_folder
read -r _ _ _ _ w _ <<<"$(shows_picture '^a\.png$' '#3070c0' 64000 xwayland)"
[ "$w" = 320 ] || e2e_fail "the viewer is $w wide, not a.png's 320"
hot_key_with_viewer_focused
read -r _ _ _ _ w _ <<<"$(shows_picture '^b\.png$' '#c07030' 60000 xwayland)"
[ "$w" = 200 ] || e2e_fail "the viewer is $w wide, not b.png's 200"
always_on_top_refused
# A key of the program's windows: other X clients can still grab it.
"$SORAMINE_GRAB_HELPER" probe 0x61 0x0c | grep -q ' ok$' || e2e_fail "Ctrl+Alt+A is grabbed from other X clients"
hot_key_page
system_wide_keys
# Now grabbed from XWayland's other clients (it acts while an X window has the focus).
"$SORAMINE_GRAB_HELPER" probe 0x61 0x0c | grep -q ' ok$' && e2e_fail "Ctrl+Alt+A is not grabbed with system-wide keys chosen"
# Another X client holds Ctrl+Alt+C (with every lock variant): binding it is
# refused, and says so.
e2e_hold_grab 0x63 0x0c 0x0e 0x1c 0x1e
e2e_tab_to lstHotKey
e2e_key Down Down        # A, B, C; Alt and Ctrl stay checked
press_save
e2e_expect_prompt $'\t登録に失敗しました。\\\\nこの組み合わせは、ほかのプログラム（ウィンドウ マネージャーなど）が使っています。\t' 1
[ "$(stored 次の画像へ)" = "65,3" ] || e2e_fail "the old binding was not kept: '$(stored 次の画像へ)'"
e2e_release_grab
quit_program

# Native Wayland: keys come through the seat.
case=wayland
E2E_KEYS=wtype
# What Mesa keeps is found only by the full stack (its driver is unloaded by
# then): the slower unwinding for this run alone.
QT_QPA_PLATFORM=wayland ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0 start_on_folder
shows_picture '^a\.png$' '#3070c0' 64000 xdg_shell >/dev/null
hot_key_with_viewer_focused
# The viewer keeps its tile; the next picture shows whole in it.
shows_picture '^b\.png$' '#c07030' 60000 xdg_shell >/dev/null
always_on_top_refused
hot_key_page
system_wide_keys
# No key can be had system-wide: binding one is refused with the reason.
press_save
e2e_expect_prompt $'\t登録に失敗しました。\\\\nWayland のセッションでは、ほかのプログラムの上で効くホットキーは登録できません。「ソラミネのウィンドウだけで使う」を付けてください。\t' 1
[ "$(stored 次の画像へ)" = "65,3" ] || e2e_fail "the stored binding was lost: '$(stored 次の画像へ)'"
quit_program
e2e_pass
