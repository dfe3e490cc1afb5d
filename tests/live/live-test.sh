#!/usr/bin/env bash
# live-test.sh desktop|lost-display|scaled|modal|interrupt HOST TOOL SCENARIO WORK: plays
# SCENARIO with the host's windows live on an X server of its own.
#   desktop       acts as the person desktop.txt waits for
#   lost-display  takes the display away while lost-display.txt waits: the
#                 host must end by itself, saying so, with its data saved
#   scaled        a desktop at twice the scale (Xft.dpi 192): a view's
#                 display pixel is twice its screen point, and the click at
#                 the Chat tab's pixel must select it
#   modal         answers the alert modal.txt brings up by clicking its OK
#                 button a second after it shows: the host must wait for it
#   interrupt     sends the host SIGINT (Ctrl-C) while that alert waits: the
#                 host must end by itself, saying so, with its data saved
# Exits 77 (skipped) only where Xvfb cannot start.
set -u
mode=$1 host=$2 tool=$3 scenario=$4 work=$5

skip() {
  echo "live test skipped: $*"
  exit 77
}
fail() {
  echo "live test failed: $*"
  [ -f "$work/host.out" ] && sed 's/^/host: /' "$work/host.out"
  exit 1
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/setup.sh installs xvfb)"
for tool_name in xdotool xwd xprop; do
  command -v "$tool_name" >/dev/null || fail "$tool_name is not installed (scripts/setup.sh installs it)"
done
rm -rf "$work"
mkdir -p "$work"
# Relative paths of the scenario's steps (its pictures) land beside it.
cp "$scenario" "$work/scenario.txt"

# Xvfb picks a free display number itself and writes it once it is ready.
# The scaled desktop's resources must outlive the client that sets them:
# the server does not reset when it leaves.
if [ "$mode" = scaled ]; then
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 2880x1800x24 3>"$work/display" 2>"$work/xvfb.log" &
else
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1440x900x24 3>"$work/display" 2>"$work/xvfb.log" &
fi
xvfb=$!
host_pid=""
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || skip "Xvfb cannot start: $(tail -n 1 "$work/xvfb.log")"
  sleep 0.05
done
[ -s "$work/display" ] || skip "Xvfb did not start within 10 s"
export DISPLAY=":$(head -n 1 "$work/display")"
if [ "$mode" = scaled ]; then
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192')" ||
    fail "could not set the desktop's resources"
fi

# An alert waits for the person where the steps are typed (--interactive),
# as they are here from the file; a scenario file's steps answer it themselves.
if [ "$mode" = modal ] || [ "$mode" = interrupt ]; then
  CORVANE_DATA_DIR="$work/data" "$host" --live --interactive <"$work/scenario.txt" >"$work/host.out" 2>&1 &
else
  CORVANE_DATA_DIR="$work/data" "$host" --live --scenario "$work/scenario.txt" >"$work/host.out" 2>&1 &
fi
host_pid=$!

# Waits for the host to print a line starting with $1, into $line.
wait_line() {
  for _ in $(seq 600); do
    line=$(grep -m 1 "^$1" "$work/host.out")
    if [ -n "$line" ]; then
      return 0
    fi
    kill -0 "$host_pid" 2>/dev/null || fail "the host ended before printing \"$1\""
    sleep 0.05
  done
  fail "the host printed no \"$1\" within 30 s"
}
# Clicks the display pixel the host's "where" line for $1 names.
click_where() {
  wait_line "where $1:.*, display [-0-9.]* [-0-9.]*$"
  read -r x y < <(echo "$line" | sed -n 's/.*, display \(-\{0,1\}[0-9]*\)[.0-9]* \(-\{0,1\}[0-9]*\)[.0-9]*$/\1 \2/p')
  [ -n "${y:-}" ] || fail "no display point in: $line"
  xdotool mousemove --sync "$x" "$y" click 1
}

if [ "$mode" = lost-display ]; then
  wait_line "where KLMasterWindow Chat:.*, display"
  kill "$xvfb"
  for _ in $(seq 200); do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$host_pid" 2>/dev/null && fail "the host still runs 10 s after the display went away"
  wait "$host_pid"
  status=$?
  host_pid=""
  [ "$status" -eq 1 ] || fail "the host exited $status, not 1, when the display went away"
  grep -q "the display connection was lost" "$work/host.out" || fail "the host did not say the display went away"
  [ -d "$work/data/Preferences" ] || fail "the modules' data was not saved"
  echo "live test passed"
  exit 0
fi

if [ "$mode" = scaled ]; then
  click_where "KLMasterWindow Chat"
  # The view's point on the screen is half its pixel on the display.
  read -r sx dx < <(echo "$line" | sed -n 's/.*: screen \([0-9]*\)[.0-9]* [-0-9.]*, display \([0-9]*\)[.0-9]* .*/\1 \2/p')
  [ -n "${dx:-}" ] && [ $((sx * 2)) -eq "$dx" ] || fail "the display is not at twice the scale: $line"
  wait_line "picture saved"
  wait "$host_pid"
  status=$?
  host_pid=""
  [ "$status" -eq 0 ] || fail "the host exited $status"
  echo "live test passed"
  exit 0
fi

if [ "$mode" = interrupt ]; then
  alert=$(timeout 30 xdotool search --sync --classname '^KXAlert$' | head -n 1)
  [ -n "$alert" ] || fail "no alert showed within 30 s"
  kill -INT "$host_pid"
  for _ in $(seq 200); do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$host_pid" 2>/dev/null && fail "the host still runs 10 s after Ctrl-C"
  wait "$host_pid"
  status=$?
  host_pid=""
  [ "$status" -eq 1 ] || fail "the host exited $status, not 1, when interrupted"
  grep -q "interrupted; the host quits" "$work/host.out" || fail "the host did not say it was interrupted"
  grep -q "the host went on" "$work/host.out" && fail "the scenario played on after Ctrl-C"
  [ -d "$work/data/Preferences" ] || fail "the modules' data was not saved"
  echo "live test passed"
  exit 0
fi

if [ "$mode" = modal ]; then
  alert=$(timeout 30 xdotool search --sync --classname '^KXAlert$' | head -n 1)
  [ -n "$alert" ] || fail "no alert showed within 30 s"
  # The person reads it first; the scenario's steps wait meanwhile.
  sleep 1
  grep -q "alert answered" "$work/host.out" && fail "the host went on before the person answered the alert"
  # Its OK button is the rightmost, 96 by 28, 20 pixels from the right and
  # bottom edges.
  eval "$(xdotool getwindowgeometry --shell "$alert")"
  xdotool mousemove --sync $((X + WIDTH - 20 - 48)) $((Y + HEIGHT - 20 - 14)) click 1
  wait_line "alert answered"
  wait "$host_pid"
  status=$?
  host_pid=""
  [ "$status" -eq 0 ] || fail "the host exited $status"
  grep -q "nothing can end the modal" "$work/host.out" && fail "the alert was aborted, not answered"
  echo "live test passed"
  exit 0
fi

click_where "KLMasterWindow startMeetingButton"
click_where "KXConfMainWindow Leave Meeting"
click_where "KLMasterWindow Chat"
# The menu bar's Window title opens its menu; the person clicks the first
# row (22 pixels high) of the menu's window.
click_where "MenuBarWindow Window"
menu=$(xdotool search --sync --classname '^MenuWindow$' | head -n 1)
[ -n "$menu" ] || fail "no menu window opened under the Window title"
eval "$(xdotool getwindowgeometry --shell "$menu")"
# What the person sees with the menu open, for a person to look at.
sleep 0.2
xwd -silent -root -out "$work/menu-open.xwd" && "$tool" png "$work/menu-open.xwd" "$work/menu-open.png"
xdotool mousemove --sync $((X + 30)) $((Y + 11)) click 1
click_where "KLLoginWindow loginPasswordField"
xdotool type --delay 10 "my secret"

wait_line "picture saved"
window=$(xdotool search --classname '^KLLoginWindow$' | head -n 1)
[ -n "$window" ] || fail "no X window of class KLLoginWindow"
picture=$(ls "$work"/pictures/*-KLLoginWindow.png 2>/dev/null | head -n 1)
[ -n "$picture" ] || fail "the host saved no picture of the sign-in window"
xwd -silent -id "$window" -out "$work/login.xwd" || fail "xwd could not take the screenshot"
# The top 22 rows of the picture are the title line the window manager draws.
"$tool" compare "$work/login.xwd" "$picture" 22 24 || fail "the window on the display is not its picture"
"$tool" close "$window" || fail "could not send the close message"

wait "$host_pid"
status=$?
host_pid=""
[ "$status" -eq 0 ] || fail "the host exited $status"
echo "live test passed"
