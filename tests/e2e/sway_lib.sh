# Helpers for end-to-end tests under headless sway: a Wayland compositor
# with XWayland, as on a tiling Wayland desktop. On top of lib.sh (its logs,
# e2e_start, the waits on the program's state):
#
#   source "$(dirname "$0")/sway_lib.sh"
#   e2e_sway_setup                  # sway, XWayland and a private D-Bus; exports WAYLAND_DISPLAY, DISPLAY, SWAYSOCK
#   e2e_start /some/folder          # the program picks XWayland itself; QT_QPA_PLATFORM=wayland makes it native
#   e2e_sway_wait_view 'a\.png'     # waits for a shown window of the program whose title matches
#   e2e_sway_focus 'a\.png'         # gives it the focus
#   e2e_wkey ctrl+alt+a Tab         # keys through the Wayland seat (wtype), xdotool's names
#   E2E_KEYS=wtype                  # e2e_key (and so e2e_tab_to, e2e_menu) sends them so; xdotool by default
#   e2e_screenshot shown            # grim (e2e_capture)
#   e2e_colour_pixels SHOT '#3070c0'  # how many pixels of the shot have that colour
#
# Sway refuses to run as root: run as root (as the tests are), sway runs as
# $E2E_SWAY_USER (nobody), in a folder of its own; the program, grim, wtype
# and xdotool stay root and reach the compositor through its sockets (the
# XWayland server lets in the user root once sway's user allows it).
#
# Only where sway cannot run at all (not installed) is the test skipped, with
# status 77 and the reason.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

E2E_SWAY_USER=${E2E_SWAY_USER:-nobody}
E2E_SWAY_DIR=
E2E_SKIP=77

e2e_sway_setup() {
  local tool
  for tool in sway Xwayland grim wtype swaymsg xhost setxkbmap dbus-daemon python3; do
    command -v "$tool" >/dev/null || { e2e_log "SKIP: $tool is not installed (tools/packages.txt, group test)"; exit $E2E_SKIP; }
  done
  e2e_prepare
  trap 'e2e_cleanup; [ -z "$E2E_SWAY_DIR" ] || rm -rf "$E2E_SWAY_DIR"' EXIT
  local as=()
  if [ "$(id -u)" = 0 ]; then
    id -u "$E2E_SWAY_USER" >/dev/null 2>&1 || { e2e_log "SKIP: no user $E2E_SWAY_USER to run sway as (it refuses root)"; exit $E2E_SKIP; }
    as=(setpriv --reuid="$(id -u "$E2E_SWAY_USER")" --regid="$(id -g "$E2E_SWAY_USER")" --clear-groups)
  fi
  # The compositor's folder: its config, home and runtime folder (its
  # sockets), reachable by its user.
  E2E_SWAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/soramine-sway.XXXXXX")
  mkdir -p "$E2E_SWAY_DIR/home" "$E2E_SWAY_DIR/run"
  chmod 755 "$E2E_SWAY_DIR"
  chmod 700 "$E2E_SWAY_DIR/run"
  local ready=$E2E_SWAY_DIR/run/ready
  cat >"$E2E_SWAY_DIR/config" <<EOF
output HEADLESS-1 resolution ${E2E_SWAY_SCREEN:-1280x1024}
xwayland enable
focus_on_window_activation focus
exec sh -c 'echo "\$WAYLAND_DISPLAY \$DISPLAY \$SWAYSOCK" >$ready.new && mv $ready.new $ready'
EOF
  [ "$(id -u)" = 0 ] && chown -R "$E2E_SWAY_USER" "$E2E_SWAY_DIR/home" "$E2E_SWAY_DIR/run"
  # No output, no input device: a headless seat drawn by the CPU.
  env -i PATH="$PATH" HOME="$E2E_SWAY_DIR/home" XDG_RUNTIME_DIR="$E2E_SWAY_DIR/run" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    "${as[@]}" sway -c "$E2E_SWAY_DIR/config" >"$E2E_DIR/sway.log" 2>&1 &
  local sway=$!
  E2E_PIDS+=($sway)
  local i
  for i in $(seq 1 300); do
    [ -s "$ready" ] && break
    kill -0 "$sway" 2>/dev/null || { cat "$E2E_DIR/sway.log" >&2; e2e_fail "sway ended at its start"; }
    sleep 0.1
  done
  [ -s "$ready" ] || { cat "$E2E_DIR/sway.log" >&2; e2e_fail "sway did not start"; }
  local wayland display socket
  read -r wayland display socket <"$ready"
  [ -n "$display" ] || e2e_fail "sway started no XWayland"
  export WAYLAND_DISPLAY=$E2E_SWAY_DIR/run/$wayland DISPLAY=$display SWAYSOCK=$socket
  unset QT_QPA_PLATFORM XDG_SESSION_TYPE
  # The headless seat has no keyboard. A client binds the seat's keyboard
  # only when the seat says it has one, a round trip after a keyboard
  # appears, so the first keys of a virtual keyboard made for them would be
  # lost: one stays for the whole test, and wtype's own come beside it.
  wtype -s 86400000 >"$E2E_DIR/wtype.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_until 10 bash -c "swaymsg -t get_inputs -r | grep -q '\"type\": \"keyboard\"'" \
    || { cat "$E2E_DIR/wtype.log" >&2; e2e_fail "the seat got no keyboard"; }
  # XWayland lets in only sway's user; then root too. It starts with the
  # seat's key map, which has no keys: the US one, before the program reads it.
  [ "$(id -u)" = 0 ] && { "${as[@]}" env DISPLAY="$DISPLAY" xhost +si:localuser:root >/dev/null || e2e_fail "XWayland did not let root in"; }
  setxkbmap -layout us >/dev/null 2>&1 || e2e_fail "no key map for XWayland"
  # The program's own session bus.
  dbus-daemon --session --nofork --address="unix:path=$E2E_DIR/bus" >"$E2E_DIR/dbus.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_until 10 test -S "$E2E_DIR/bus" || e2e_fail "the session bus did not start"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_DIR/bus
}

# e2e_sway_views: one line per window of the program that sway manages:
# "<focused 0|1> <visible 0|1> <x> <y> <width> <height> <shell> <title>"
# (the rectangle is the window's content on the screen).
e2e_sway_views() {
  swaymsg -t get_tree -r 2>/dev/null | python3 -c '
import json, sys
pid = int(sys.argv[1])
def walk(node):
    if node.get("pid") == pid and node.get("type") in ("con", "floating_con") and not node.get("nodes"):
        r, w = node["rect"], node.get("window_rect", {})
        x, y = r["x"] + w.get("x", 0), r["y"] + w.get("y", 0)
        width, height = w.get("width", r["width"]), w.get("height", r["height"])
        print(int(node.get("focused", False)), int(node.get("visible", False)), x, y, width, height,
              node.get("shell"), node.get("name") or "")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
' "$E2E_APP_PID"
}

# e2e_sway_view REGEX: the line of e2e_sway_views of a visible window whose
# title matches.
e2e_sway_view() {
  local line title
  while read -r line; do
    title=$(cut -d' ' -f8- <<<"$line")
    [ "$(cut -d' ' -f2 <<<"$line")" = 1 ] && grep -q -E -- "$1" <<<"$title" && { echo "$line"; return 0; }
  done < <(e2e_sway_views)
  return 1
}

# e2e_sway_wait_view REGEX [TIMEOUT]: waits for such a window and prints its line.
e2e_sway_wait_view() {
  local timeout=${2:-20}
  e2e_wait_until "$timeout" e2e_sway_view "$1" \
    || e2e_fail "no window titled /$1/ within ${timeout}s; windows: $(e2e_sway_views | tr '\n' ';')"
  e2e_sway_view "$1"
}

# e2e_sway_focus REGEX: gives the program's window whose title matches the
# focus and waits until sway says it has it.
e2e_sway_focus() {
  focused() { e2e_sway_view "$1" | grep -q '^1 '; }
  e2e_sway_wait_view "$1" >/dev/null
  focused "$1" && return 0
  swaymsg "[pid=$E2E_APP_PID title=\"$1\"] focus" >/dev/null || e2e_fail "sway could not focus /$1/"
  e2e_wait_until 10 focused "$1" || e2e_fail "/$1/ did not get the focus; windows: $(e2e_sway_views | tr '\n' ';')"
}

# e2e_wkey KEY...: presses each key (xdotool's names: ctrl+alt+a, Tab,
# space) through the Wayland seat, into the focused window.
e2e_wkey() {
  local key args part
  for key in "$@"; do
    args=()
    local mods=()
    IFS=+ read -r -a parts <<<"$key"
    for part in "${parts[@]:0:${#parts[@]}-1}"; do
      case "${part,,}" in
        ctrl | control) mods+=(ctrl) ;;
        alt) mods+=(alt) ;;
        shift) mods+=(shift) ;;
        super) mods+=(logo) ;;
        *) e2e_fail "e2e_wkey: no modifier $part" ;;
      esac
    done
    for part in "${mods[@]}"; do args+=(-M "$part"); done
    args+=(-k "${parts[-1]}")
    for part in "${mods[@]}"; do args+=(-m "$part"); done
    wtype "${args[@]}" || e2e_fail "wtype could not press $key"
  done
}

# e2e_key KEY...: as in lib.sh, into the focused window: through XWayland
# (xdotool), or through the seat with E2E_KEYS=wtype (for a native window).
e2e_key() {
  if [ "${E2E_KEYS:-xdotool}" = wtype ]; then e2e_wkey "$@"; else xdotool key --clearmodifiers "$@"; fi
}

# e2e_capture FILE: as in lib.sh (for e2e_screenshot), of the compositor's output.
e2e_capture() { grim "$1" 2>/dev/null; }

# e2e_colour_pixels SHOT COLOUR [X Y WIDTH HEIGHT]: the number of pixels of
# the picture SHOT (of that part of it) that have COLOUR.
e2e_colour_pixels() {
  local crop=()
  [ $# -ge 6 ] && crop=(-crop "${5}x${6}+${3}+${4}" +repage)
  convert "$1" "${crop[@]}" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray -format '%[fx:round(mean*w*h)]' info:
}
