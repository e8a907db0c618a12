#!/usr/bin/env bash
# "ソラミネのウィンドウだけで使う": the bindings act while the viewer has the
# focus and not while another program's window has it, and they take no key
# from other programs.
source "$(dirname "$0")/hot_keys_common.sh"
e2e_setup
pics=$E2E_DIR/pictures
e2e_pictures "$pics" a.png=320x200 b.png=200x300 c.png=240x240 d.png=300x200
hot_key_settings '[Main]' 'HotKeyLocal=True' '[HotKey]' '次の画像へ=65,3' '前の画像へ=66,3'
e2e_start "$pics"
e2e_expect_state '^state=1 page=1 count=4 ' 20
viewer=$(e2e_wait_window '^a\.png$' 20)

focus_window "$viewer"
xdotool key ctrl+alt+a
e2e_expect_state '^state=1 page=2 ' 10

# Nothing is grabbed system-wide: another client can take the combination.
"$SORAMINE_GRAB_HELPER" probe 0x61 0x0c | grep -q ' ok$' || e2e_fail "Ctrl+Alt+A is grabbed system-wide"

other=$(other_window)
mark=$(e2e_state_mark)
xdotool key ctrl+alt+a
# Then Ctrl+Alt+B (back) in the viewer. Keys reach the program in the order
# they were pressed, so when the run has gone back, a move by the key pressed
# in the other window would already be in the log: 2, 1 is right; 3, 2 is not.
viewer=$(e2e_wait_window '^b\.png$' 10)
focus_window "$viewer"
xdotool key ctrl+alt+b
e2e_expect_state_since "$mark" '^state=1 page=[12] ' 10
pages=$(tail -n +$((mark + 1)) "$E2E_STATE" | sed -n 's/.* page=\([0-9]*\) .*/\1/p' | tr '\n' ' ')
case " $pages" in *" 3 "*) e2e_fail "a key pressed in another program's window moved the run: pages since $pages" ;; esac
e2e_pass
