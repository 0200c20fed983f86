#!/usr/bin/env bash
# tools/wine-run where its runs, the end of the prefix's server and the watcher of its private display
# cross, and what it says of a run that fails. Wine itself is stood in for (wine, wineserver and wineboot
# below: a fresh prefix takes seconds to boot), the display is a real Xvfb. The wrapper's hook holds it at
# the points where those can cross, so each case sets up the crossing it is about, every time.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
failures=0
states=()
competitors=()

cleanup() {
  local pid out
  for state in "${states[@]}"; do wrapper --stop >/dev/null 2>&1; done
  for pid in "${competitors[@]}"; do kill "$pid" 2>/dev/null; done
  if ((failures > 0)); then
    for out in "$work"/*.out "$work"/*.hooks/log; do
      [[ -s $out ]] && { echo "--- ${out#"$work"/}"; cat "$out"; }
    done
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin"
cat >"$work/bin/wineserver" <<'EOF'
#!/bin/bash
# Stands in for wineserver: one a prefix, known by the pid file beside the prefix. -k ends it, -w waits
# for its end; otherwise it is the server, listening on a socket in its folder until it is ended.
dir=$WINEPREFIX.server
mkdir -p "$dir"
running() { kill -0 "$(cat "$dir/pid" 2>/dev/null)" 2>/dev/null; }
case " $* " in
  *" -k "*) if running; then kill "$(cat "$dir/pid")"; fi; while running; do sleep 0.02; done; exit 0 ;;
  *" -w "*) while running; do sleep 0.02; done; exit 0 ;;
esac
running && exit 2
echo $$ >"$dir/pid"
cd "$dir" || exit 1
rm -f socket
python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind("socket")'
trap 'rm -f "$dir/pid" "$dir/socket"; exit 0' TERM
while :; do sleep 0.1 & wait $!; done
EOF
cat >"$work/bin/wineboot" <<'EOF'
#!/bin/bash
mkdir -p "$WINEPREFIX"
EOF
cat >"$work/bin/wine" <<'EOF'
#!/bin/bash
# Stands in for wine. "cmd ..." (the boot of the services) succeeds. "[PROGRAM.exe] probe NAME [hold]
# [unstarted-once] [mark] [out TEXT] [err TEXT] [exit CODE]" (the program file only names what runs)
# records the display it was given and each start, waits while the test holds NAME, fails at once
# without a word on its first start when unstarted-once (as when Wine cannot start a program), writes
# the start mark and its words and, like a program whose display went away under it, fails without a
# word when its display no longer answers at its end.
[[ ${1:-} == *.exe ]] && shift
[[ ${1:-} == probe ]] || exit 0
name=$2
shift 2
hold= code=0
echo "${DISPLAY:-}" >"$HOOKS/$name.display"
touch "$HOOKS/$name.started"
echo start >>"$HOOKS/$name.starts"
while (($#)); do
  case $1 in
    hold) hold=1; shift ;;
    unstarted-once) (($(wc -l <"$HOOKS/$name.starts") == 1)) && exit 1; shift ;;
    mark) mark=${VEXILO_STARTED_MARK#Z:}; echo started >"${mark//\\//}"; shift ;;
    out) printf "$2"; shift 2 ;;
    err) printf "$2" >&2; shift 2 ;;
    exit) code=$2; shift 2 ;;
  esac
done
if [[ -n $hold ]]; then
  while [[ -e $HOOKS/hold-$name ]]; do sleep 0.02; done
fi
[[ -n ${DISPLAY:-} ]] && xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || exit 1
exit "$code"
EOF
cat >"$work/bin/hook" <<'EOF'
#!/bin/bash
# The wrapper's hook: logs each point it reaches and holds it there while the test's hold file for the
# point exists. At xvfb-picked, when the test asks, an Xvfb of its own takes the number first.
echo "$1" >>"$HOOKS/log"
if [[ $1 == xvfb-picked && -e $HOOKS/take-number ]]; then
  rm -f "$HOOKS/take-number"
  Xvfb ":$2" -screen 0 640x480x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  echo "$! :$2" >"$HOOKS/competitor"
  for _ in $(seq 200); do
    xdpyinfo -display ":$2" >/dev/null 2>&1 && break
    sleep 0.05
  done
fi
while [[ -e $HOOKS/hold-$1 ]]; do sleep 0.02; done
EOF
chmod +x "$work/bin/"*

fail() {
  echo "FAIL ($case): $*"
  failures=$((failures + 1))
}

# Runs COMMAND until it succeeds, for up to 20 s.
wait_for() {
  local deadline=$((SECONDS + 20))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# The wrapper on the case's state folder, with the stand-ins, the hook and no DISPLAY (so with a private
# display).
wrapper() {
  env -u DISPLAY PATH="$work/bin:$PATH" VEXILO_WINE_RUN_HOOK="$work/bin/hook" HOOKS="$hooks" \
    "$root/tools/wine-run" "$state" "$@"
}

start_case() {
  case=$1
  state=$work/$case
  hooks=$work/$case.hooks
  mkdir -p "$hooks"
  states+=("$state")
}

# The point was reached at least N times.
reached() { (($(cat "$hooks/log" 2>/dev/null | grep -cx "$1") >= $2)); }
answers() { [[ -n $1 ]] && xdpyinfo -display "$1" >/dev/null 2>&1; }
end_server() { WINEPREFIX=$state/prefix PATH="$work/bin:$PATH" wineserver -k; }
display_stopped() { [[ ! -e $state/xvfb.display ]] && ! answers "$1"; }

# The persistent server ends (its 60 s without a client are up) and the watcher of the display sees it,
# while a newer run takes that display, still up, and starts a server on it: the display must stay for
# the newer run and its server.
start_case newer-run
wrapper probe a >>"$work/$case.out" 2>&1 || fail "the first run failed"
touch "$hooks/hold-watch-ended"
end_server
wait_for reached watch-ended 1 || fail "the watcher did not see the server end"
touch "$hooks/hold-b"
wrapper probe b hold >>"$work/$case.out" 2>&1 &
run=$!
wait_for test -e "$hooks/b.started" || fail "the newer run did not start its program"
rm -f "$hooks/hold-watch-ended"
sleep 0.5 # the watcher acts now, if it would
rm -f "$hooks/hold-b"
wait "$run" || fail "the newer run lost its display (exit code $?)"
answers "$(cat "$hooks/b.display")" || fail "the display went while the newer run's server lives"
wrapper --stop

# A run has taken the display and found the server alive under the lock, and the server ends before its
# program starts: the program gets that display, up, and the watcher stops it only after the run.
start_case run-between
wrapper probe a >>"$work/$case.out" 2>&1 || fail "the first run failed"
touch "$hooks/hold-run-unlocked"
wrapper probe b >>"$work/$case.out" 2>&1 &
run=$!
wait_for reached run-unlocked 2 || fail "the second run did not get past its lock"
display=$(cat "$state/xvfb.display")
end_server
wait_for reached watch-ended 1 || fail "the watcher did not see the server end"
sleep 0.5 # the watcher acts now, if it would
rm -f "$hooks/hold-run-unlocked"
wait "$run" || fail "the run lost its display (exit code $?)"
[[ $(cat "$hooks/b.display") == "$display" ]] || fail "the run got display '$(cat "$hooks/b.display")', not $display"
wait_for display_stopped "$display" || fail "the display $display stayed after its runs and server ended"

# Another Xvfb takes the number the wrapper picked before the wrapper's own starts: the wrapper must not
# take the other one's display for its own.
start_case number-taken
touch "$hooks/take-number"
wrapper probe c >>"$work/$case.out" 2>&1 || fail "the run failed"
read -r competitor taken <"$hooks/competitor"
competitors+=("$competitor")
[[ $(cat "$state/xvfb.display") != "$taken" ]] || fail "took $taken, the other Xvfb's display"
number=$(cat "$state/xvfb.display")
[[ $(tr -d ' ' <"/tmp/.X${number#:}-lock") == "$(cat "$state/xvfb.pid")" ]] ||
  fail "the recorded Xvfb does not hold display $number"
wrapper --stop

# The display it starts never resets when its last client leaves (as between two test programs): a
# client that connects then would be dropped. A reset would clear the root window's properties.
case=no-reset
read -r display xvfb < <("$root/tools/wine-run" --xvfb 90 140) || fail "no display started"
competitors+=("$xvfb")
xprop -display "$display" -root -f VEXILO_KEPT 8s -set VEXILO_KEPT kept || fail "could not set a root property"
sleep 0.5 # the setter was the last client: a resetting server resets now
[[ $(xprop -display "$display" -root VEXILO_KEPT 2>&1) == *'"kept"'* ]] || fail "the display reset after its last client"
kill "$xvfb"

# What a run adds on standard error, with its output and errors on one pipe as under ctest: the exit code
# for any failure, what it sees of the server and display only when the program said nothing at all.
start_case report
events="wine-run: the state folder's last events .*|*  +-?[0-9.]+ [0-9]+ .*"
report_cases=(
  # the probe's words and exit code | each line the wrapper adds after them (a pattern each; one with a
  # leading * matches any number of lines)
  "out hello exit 0"
  "exit 0"
  "out ok\n exit 3|wine-run: probe ended with exit code 3"
  "err oops\n exit 1|wine-run: probe ended with exit code 1"
  "exit 7|wine-run: probe ended with exit code 7|wine-run: it wrote nothing; the persistent server [0-9]+ runs; \
wineservers of the prefix now: [0-9]+ \(DISPLAY=:[0-9]+\)|wine-run: display :[0-9]+ answers; private Xvfb: [0-9]+ \
for :[0-9]+ \(running\)|$events"
  "exit 137|wine-run: probe ended with exit code 137 \(128\+KILL\)|wine-run: it wrote nothing; .*|wine-run: display .*\
|$events"
  # Wine's own debug lines stay out of the program's errors, and come after the report of a failure.
  "err 0024:err:module:import_dll\nmine\n exit 0"
  "err 0024:err:module:import_dll\nmine\n exit 2|wine-run: probe ended with exit code 2|wine-run: Wine's error \
channel of this run \(.*/err/probe.err\):|  0024:err:module:import_dll"
  "err 0024:err:module:import_dll\n exit 1|wine-run: probe ended with exit code 1|wine-run: it wrote nothing; .*\
|wine-run: display .*|$events|wine-run: Wine's error channel of this run \(.*\):|  0024:err:module:import_dll"
)
# Whether the lines of array ADDED match the patterns of array PATTERNS, from line L and pattern P on.
lines_match() {
  local l=$1 p=$2
  ((p == ${#patterns[@]})) && { ((l == ${#added[@]})); return; }
  local pattern=${patterns[p]}
  if [[ $pattern == "*"* ]]; then
    lines_match "$l" $((p + 1)) && return 0
    ((l < ${#added[@]})) && [[ ${added[l]} =~ ^${pattern:1}$ ]] && lines_match $((l + 1)) "$p"
    return
  fi
  ((l < ${#added[@]})) && [[ ${added[l]} =~ ^${pattern}$ ]] && lines_match $((l + 1)) $((p + 1))
}
for row in "${report_cases[@]}"; do
  IFS=' ' read -r -a args <<<"${row%%|*}"
  expected=
  [[ $row == *"|"* ]] && expected=${row#*|}
  code=${args[-1]}
  words=
  [[ ${args[0]} == out || ${args[0]} == err ]] && words=$(printf "${args[1]}" | grep -vE '^[0-9a-f]+:err:')
  wrapper probe d "${args[@]}" 2>&1 | cat >"$work/report.out"
  [[ ${PIPESTATUS[0]} == "$code" ]] || fail "[$row] the wrapper did not end with the program's code"
  got=$(cat "$work/report.out")
  [[ ${got:0:${#words}} == "$words" ]] || fail "[$row] the program's words did not come through: '$got'"
  lines=${got:${#words}}
  lines=${lines#$'\n'}
  IFS='|' read -r -a patterns <<<"$expected"
  mapfile -t added < <([[ -n $lines ]] && printf '%s\n' "$lines")
  lines_match 0 0 || fail "[$row] added lines that do not match: '$lines'"
done
# Output and errors apart (a terminal, a bench's files): it cannot tell whether the program spoke, so it
# says the code only.
wrapper probe d exit 7 >"$work/report.out" 2>"$work/report.err"
[[ $(cat "$work/report.err") == "wine-run: probe ended with exit code 7" ]] ||
  fail "apart: said '$(cat "$work/report.err")'"
wrapper --stop

# A program that marks its start (as the tests' main does) and ended without the mark and without a word
# was never started by Wine: it is started once more, and says so. One that marked its start, or spoke,
# or does not mark its start, ran: it is never run again.
start_case starts
printf 'the test main: VEXILO_STARTED_MARK\n' >"$work/marking.exe"
printf 'a program of its own\n' >"$work/plain.exe"
start_cases=(
  # program | the probe's arguments | starts | exit code | a pattern of what the run wrote, on one line
  "marking|unstarted-once mark out fine exit 0|2|0|wine-run: marking.exe ended with exit code 1 before its main began: Wine did not start it; it is started once more .*fine"
  "marking|unstarted-once mark out fine exit 3|2|3|.*started once more .*fine.*wine-run: marking.exe ended with exit code 3"
  "marking|mark exit 1|1|1|wine-run: marking.exe ended with exit code 1 wine-run: it wrote nothing.*"
  "marking|out spoke exit 1|1|1|spoke.*wine-run: marking.exe ended with exit code 1"
  "plain|unstarted-once exit 0|1|1|wine-run: plain.exe ended with exit code 1 wine-run: it wrote nothing.*"
)
for row in "${start_cases[@]}"; do
  IFS='|' read -r program probe starts code pattern <<<"$row"
  rm -f "$hooks/s.starts"
  IFS=' ' read -r -a args <<<"$probe"
  wrapper "$work/$program.exe" probe s "${args[@]}" 2>&1 | cat >"$work/start.out"
  [[ ${PIPESTATUS[0]} == "$code" ]] || fail "[$row] ended with ${PIPESTATUS[0]}"
  (($(wc -l <"$hooks/s.starts") == starts)) || fail "[$row] started $(wc -l <"$hooks/s.starts") times"
  [[ $(tr '\n' ' ' <"$work/start.out") =~ ^$pattern ]] || fail "[$row] wrote '$(cat "$work/start.out")'"
done
wrapper --stop

((failures == 0)) && echo "wine_run_test: all cases passed"
((failures == 0))
