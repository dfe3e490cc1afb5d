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
#                 button a second after it shows: the host must wait for the
#                 person
#   interrupt     sends the host SIGINT (Ctrl-C) while that alert waits: the
#                 host must end by itself, saying so, with its data saved
# Every wait is on what the host or the display reports, bounded by the
# time left of the test's budget (LIVE_BUDGET seconds, under ctest's
# timeout), so a failure ends the test by itself, saying what it waited for,
# with the host's output, the windows on the display and a screenshot.
# Exits 77 (skipped) only where Xvfb cannot start.
set -u
mode=$1 host=$2 tool=$3 scenario=$4 work=$5
budget=${LIVE_BUDGET:-90}
deadline=$((SECONDS + budget))
doing="starting"

skip() {
  echo "live test skipped: $*"
  exit 77
}
# Seconds left of the budget, at least 1.
left() {
  local n=$((deadline - SECONDS))
  echo $((n > 1 ? n : 1))
}
# Runs a command for at most $1 seconds (or what is left of the budget).
bounded() {
  local limit=$1
  shift
  [ "$limit" -gt "$(left)" ] && limit=$(left)
  timeout -k 2 "$limit" "$@"
}
fail() {
  echo "live test failed ($mode, ${SECONDS} s in): $*"
  echo "  while: $doing"
  if [ -n "${DISPLAY:-}" ] && [ -z "${display_gone:-}" ]; then
    echo "  windows on the display (id class geometry):"
    for id in $(timeout 5 xdotool search --onlyvisible --name '' 2>/dev/null); do
      class=$(timeout 2 xprop -id "$id" WM_CLASS 2>/dev/null | sed -n 's/.*= "\([^"]*\)".*/\1/p')
      geometry=$(timeout 2 xdotool getwindowgeometry "$id" 2>/dev/null | tr '\n' ' ' | sed 's/  */ /g')
      echo "    $id ${class:-?} $geometry"
    done
    timeout 5 xwd -silent -root -out "$work/failure.xwd" 2>/dev/null &&
      timeout 10 "$tool" png "$work/failure.xwd" "$work/failure.png" >/dev/null 2>&1 &&
      echo "  screenshot: $work/failure.png"
  fi
  [ -f "$work/steps.log" ] && sed 's/^/  step at /' "$work/steps.log"
  [ -f "$work/host.out" ] && sed 's/^/host: /' "$work/host.out"
  exit 1
}
# Says what the test does next, for the failure message and the log of
# steps it prints.
step() {
  doing="$*"
  echo "${SECONDS} s: $*" >>"$work/steps.log"
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/setup.sh installs xvfb)"
for tool_name in xdotool xwd xprop timeout; do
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
  [ -n "$host_pid" ] && kill -KILL "$host_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
step "waiting for Xvfb to start"
until [ -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || skip "Xvfb cannot start: $(tail -n 1 "$work/xvfb.log")"
  [ "$SECONDS" -lt $((deadline - budget + 20)) ] || skip "Xvfb did not start within 20 s"
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$work/display")"
if [ "$mode" = scaled ]; then
  bounded 10 xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192')" ||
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

# Fails at once when a step of the host's failed (a scenario file's steps
# say FILE:LINE:, typed ones error:), saying which.
failed_step() {
  local said
  said=$(grep -m 1 -- "^$work/scenario.txt:[0-9]*: \|^error: " "$work/host.out" 2>/dev/null)
  [ -z "$said" ] || fail "a step of the host failed: $said"
}
# Waits for the host to print a line matching ^$1 after the lines waited
# for so far (the first $read of its output), into $line.
read=0
wait_line() {
  step "waiting for the host to print \"$1\""
  local found
  while :; do
    found=$(tail -n +$((read + 1)) "$work/host.out" 2>/dev/null | grep -n -m 1 -- "^$1")
    if [ -n "$found" ]; then
      read=$((read + ${found%%:*}))
      line=${found#*:}
      return 0
    fi
    failed_step
    # Its last words may have come just before it ended.
    kill -0 "$host_pid" 2>/dev/null || tail -n +$((read + 1)) "$work/host.out" | grep -q -- "^$1" ||
      fail "the host ended before printing \"$1\""
    [ "$SECONDS" -lt "$deadline" ] || fail "the host printed no \"$1\" within the test's $budget s"
    sleep 0.05
  done
}
# Waits for the host to end by itself within $1 seconds, into $status.
wait_exit() {
  step "waiting for the host to end"
  local until=$((SECONDS + $1))
  while kill -0 "$host_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$until" ] && [ "$SECONDS" -lt "$deadline" ] ||
      fail "the host still runs $1 s after $2"
    sleep 0.05
  done
  wait "$host_pid"
  status=$?
  host_pid=""
}
# The id of the visible X window of class $1, into $found.
wait_window() {
  step "waiting for a window of class $1 on the display"
  while :; do
    found=$(bounded 5 xdotool search --onlyvisible --classname "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$found" ] && return 0
    failed_step
    kill -0 "$host_pid" 2>/dev/null || fail "the host ended before showing a window of class $1"
    [ "$SECONDS" -lt "$deadline" ] || fail "no window of class $1 showed within the test's $budget s"
    sleep 0.05
  done
}
# The person's click at display pixel $1 $2.
click_at() {
  step "clicking at $1 $2"
  bounded 20 xdotool mousemove --sync "$1" "$2" click 1 || fail "xdotool could not click at $1 $2"
}
# Clicks the display pixel the host's "where" line for $1 names.
click_where() {
  wait_line "where $1:.*, display [-0-9.]* [-0-9.]*$"
  read -r x y < <(echo "$line" | sed -n 's/.*, display \(-\{0,1\}[0-9]*\)[.0-9]* \(-\{0,1\}[0-9]*\)[.0-9]*$/\1 \2/p')
  [ -n "${y:-}" ] || fail "no display point in: $line"
  click_at "$x" "$y"
}

if [ "$mode" = lost-display ]; then
  wait_line "where KLMasterWindow Chat:.*, display"
  display_gone=1
  kill "$xvfb"
  wait_exit 10 "the display went away"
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
  wait_exit 20 "its scenario quit"
  [ "$status" -eq 0 ] || fail "the host exited $status"
  echo "live test passed"
  exit 0
fi

if [ "$mode" = interrupt ]; then
  wait_window KXAlert
  kill -INT "$host_pid"
  wait_exit 10 "Ctrl-C"
  [ "$status" -eq 1 ] || fail "the host exited $status, not 1, when interrupted"
  grep -q "interrupted; the host quits" "$work/host.out" || fail "the host did not say it was interrupted"
  grep -q "the host went on" "$work/host.out" && fail "the scenario played on after Ctrl-C"
  [ -d "$work/data/Preferences" ] || fail "the modules' data was not saved"
  echo "live test passed"
  exit 0
fi

if [ "$mode" = modal ]; then
  wait_window KXAlert
  alert=$found
  # The person reads it first; the scenario's steps wait meanwhile.
  sleep 1
  grep -q "alert answered" "$work/host.out" && fail "the host went on before the person answered the alert"
  # Its OK button is the rightmost, 96 by 28, 20 pixels from the right and
  # bottom edges.
  eval "$(bounded 5 xdotool getwindowgeometry --shell "$alert")"
  click_at $((X + WIDTH - 20 - 48)) $((Y + HEIGHT - 20 - 14))
  wait_line "alert answered"
  wait_exit 20 "its steps quit"
  [ "$status" -eq 0 ] || fail "the host exited $status"
  grep -q "nothing can end the modal" "$work/host.out" && fail "the alert was aborted, not answered"
  echo "live test passed"
  exit 0
fi

click_where "KLLoginWindow loginPasswordField"
step "typing the password"
bounded 20 xdotool type --delay 10 "my secret" || fail "xdotool could not type"
click_where "KLLoginWindow loginButton"
click_where "KLMasterWindow startMeetingButton"
click_where "KXConfMainWindow Leave Meeting"
click_where "KLMasterWindow Chat"
# The menu bar's Window title opens its menu; the person clicks the first
# row (22 pixels high) of the menu's window.
click_where "MenuBarWindow Window"
wait_window MenuWindow
menu=$found
eval "$(bounded 5 xdotool getwindowgeometry --shell "$menu")"
step "the menu's window $menu is at $X $Y, $WIDTH by $HEIGHT"
# What the person sees with the menu open, for a person to look at.
sleep 0.2
bounded 10 xwd -silent -root -out "$work/menu-open.xwd" &&
  bounded 10 "$tool" png "$work/menu-open.xwd" "$work/menu-open.png"
click_at $((X + 30)) $((Y + 11))
click_where "KLLoginWindow loginPasswordField"
step "typing the password"
bounded 20 xdotool type --delay 10 "my secret" || fail "xdotool could not type"

wait_line "picture saved"
window=$(bounded 5 xdotool search --classname '^KLLoginWindow$' | head -n 1)
[ -n "$window" ] || fail "no X window of class KLLoginWindow"
picture=$(ls "$work"/pictures/*-KLLoginWindow.png 2>/dev/null | head -n 1)
[ -n "$picture" ] || fail "the host saved no picture of the sign-in window"
step "comparing the sign-in window with its picture"
bounded 10 xwd -silent -id "$window" -out "$work/login.xwd" || fail "xwd could not take the screenshot"
# The top 22 rows of the picture are the title line the window manager draws.
bounded 20 "$tool" compare "$work/login.xwd" "$picture" 22 24 || fail "the window on the display is not its picture"
bounded 10 "$tool" close "$window" || fail "could not send the close message"

wait_exit 30 "the close message"
[ "$status" -eq 0 ] || fail "the host exited $status"
echo "live test passed"
