# Sourced by the tools that show the program on a private X server. start_private_display WORK SCREEN TOOL:
# starts Xvfb with a screen of SCREEN (e.g. 1920x1200x24), its pid added to the caller's `pids` (which
# the caller's cleanup kills), its log in WORK, and exports DISPLAY; exits naming TOOL when it does not
# start. The server picks a free display itself and names it once it takes connections.
start_private_display() {
  local work=$1 screen=$2 tool=$3 n
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  n=$(head -1 "$work/display")
  if [ -z "$n" ]; then
    echo "$tool: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$n"
}
