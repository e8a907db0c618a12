#!/usr/bin/env bash
# Moving pictures in the real program: a three-frame GIF and a three-frame
# WebP change colour in the viewer while they are on display; a paused run
# keeps one frame; an endless GIF with "play to the end" on stays for its
# first pass and then steps on; with "アニメーションを再生する" off a GIF
# goes through the plug-in route and stands still on its first frame.
source "$SORAMINE_SOURCE_DIR/tests/ui/viewer/e2e_common.sh"
e2e_setup
red=ff0000 lime=00ff00 blue=0000ff

# moving NAME SUFFIX DELAY: a folder holding one three-frame animation
# (red, lime, blue; DELAY hundredths of a second a frame; without end).
moving() {
  local folder=$E2E_DIR/$1
  mkdir -p "$folder"
  convert -delay "$3" -size 160x120 xc:"#$red" xc:"#$lime" xc:"#$blue" -loop 0 \
    -define webp:lossless=true "$folder/a-moving.$2"
  echo "$folder"
}

# colour ID SHOT: the colour at the centre of the viewer's client area, as
# six hex digits, from a screenshot of the screen.
colour() {
  local x y w h
  read -r x y w h <<<"$(e2e_client_geometry "$1")"
  e2e_screenshot "$2" || e2e_fail "no screenshot"
  convert "$(e2e_shot "$2")" -format "%[hex:p{$((x + w / 2)),$((y + h / 2))}]" info: | tr 'A-F' 'a-f' | cut -c1-6
}

# colours_seen ID NAME: screenshots of the viewer until it has shown red,
# lime and blue; prints the colours in the order they came.
colours_seen() {
  local seen=() now last= i
  for i in $(seq 1 80); do
    now=$(colour "$1" "$2-$i")
    if [ "$now" != "$last" ]; then seen+=("$now"); last=$now; fi
    [[ " ${seen[*]} " == *" $red "* && " ${seen[*]} " == *" $lime "* && " ${seen[*]} " == *" $blue "* ]] && break
  done
  echo "${seen[*]}"
}

stop_program() { kill "$E2E_APP_PID" 2>/dev/null; wait "$E2E_APP_PID" 2>/dev/null || true; }

# 1. A GIF and a WebP move while on display, in the viewer the canvas sizes.
for kind in gif webp; do
  folder=$(moving "$kind" "$kind" 30)
  viewer_options txtMinutes=60 chkMinWhenStart=0 chkShowStatusbar=0
  e2e_start "$folder"
  id=$(viewer_id "^a-moving\\.$kind\$" 30)
  read -r x y w h <<<"$(stable_geometry "$id")"
  [ "$w $h" = "160 120" ] || e2e_fail "the $kind's viewer is $w x $h, not the canvas's 160 x 120"
  seen=$(colours_seen "$id" "$kind")
  e2e_log "$kind colours: $seen"
  for c in $red $lime $blue; do
    [[ " $seen " == *" $c "* ]] || e2e_fail "the $kind did not show #$c; it showed: $seen"
  done
  if [ "$kind" = gif ]; then
    # 2. Paused: one frame stays (three frame delays and more go by).
    main=$(e2e_main_window)
    e2e_activate "$main"
    e2e_menu alt+o p
    e2e_expect_state '^state=3 ' 10
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 # in front of the main window again
    first=$(colour "$id" paused-1)
    [[ " $red $lime $blue " == *" $first "* ]] || e2e_fail "the paused viewer shows #$first, no frame of the GIF"
    for i in 2 3 4 5 6; do
      sleep 0.3
      now=$(colour "$id" "paused-$i")
      [ "$now" = "$first" ] || e2e_fail "the paused GIF changed from #$first to #$now"
    done
    e2e_activate "$main"
    e2e_menu alt+o p
    e2e_expect_state '^state=1 ' 10
    xdotool windowactivate --sync "$id" >/dev/null 2>&1
    seen=$(colours_seen "$id" resumed)
    [[ " $seen " == *" $lime "* && " $seen " == *" $blue "* ]] || e2e_fail "the GIF did not move on after the pause: $seen"
  fi
  stop_program
done

# 3. Play to the end (on by default): an endless GIF whose first pass takes
#    three seconds stays for that pass, though the interval is one second,
#    and then the run steps on.
folder=$(moving endless gif 100)
e2e_pictures "$folder" b-still.png=200x150
viewer_options txtMinutes=1 chkMinWhenStart=0 optNoSort=False optSortByFileName=True
e2e_start "$folder"
viewer_id '^a-moving\.gif$' 30 >/dev/null
start=$(date +%s%N)
e2e_wait_window '^b-still\.png$' 30 >/dev/null
stayed=$(( ($(date +%s%N) - start) / 1000000 ))
e2e_log "the endless GIF stayed $stayed ms"
[ "$stayed" -ge 2000 ] || e2e_fail "the GIF went after $stayed ms, before its first pass (3 s) had ended"
stop_program

# 4. The option off: the GIF goes through the plug-in route (the shipped GIF
#    plug-in shows its first frame) and does not move.
shipped=("$SORAMINE_SHIPPED_SPI_DIR"/gif.spi)
[ -f "${shipped[0]}" ] || e2e_fail "no shipped GIF plug-in in $SORAMINE_SHIPPED_SPI_DIR"
folder=$(moving off gif 30)
viewer_options txtMinutes=60 chkMinWhenStart=0 chkShowStatusbar=0 chkPlayAnimation=0 chkUseSusiePlugin=1 \
  "SusiePlugin1=${shipped[0]}"
e2e_start "$folder"
id=$(viewer_id '^a-moving\.gif$' 30)
stable_geometry "$id" >/dev/null
first=$(colour "$id" off-1)
[ "$first" = "$red" ] || e2e_fail "the plug-in route shows #$first, not the first frame's red"
for i in 2 3 4 5; do
  sleep 0.3
  now=$(colour "$id" "off-$i")
  [ "$now" = "$first" ] || e2e_fail "with the option off the GIF changed from #$first to #$now"
done
stop_program

# With no plug-in listed, the option off leaves the GIF to no route: it is dropped.
viewer_options txtMinutes=60 chkMinWhenStart=0 chkPlayAnimation=0 chkUseSusiePlugin=0 SusiePlugin1=
e2e_pictures "$folder" b-still.png=200x150
: > "$E2E_STATE"
e2e_start "$folder"
e2e_wait_window '^b-still\.png$' 30 >/dev/null
e2e_expect_state ' count=1 ' 10
stop_program
e2e_pass
