# shellcheck shell=bash
# The session library of the recorded runs (scripts/gnome-recorded-run, scripts/gnome-cast-check,
# scripts/kde-recorded-run): what every desktop's run needs around the desktop itself. Sourced,
# under set -euo pipefail. It holds
#   the Debian packages' install (installPackages) and the check for what a run needs
#     (requirePrograms), and the program to run (findTintora);
#   the timed log (say, fail, msSince), which every line of a record goes through;
#   the session folder of an unprivileged user, its runtime folder and home (beginSession), its
#     environment (userEnv, asUser, and asProgram for the program) and its end (endSession, run
#     on exit: every process the run or its buses started goes, the document portal's mount too,
#     and the folder unless keep=1, the runs' --keep);
#   the session's daemons (daemon), the session bus (startSessionBus), the waits for what comes
#     up (waitFor, hasName, busOwnerPid) and Xwayland's socket folder (prepareX11Folder);
#   the client of a desktop's input driver (startDriver, ask, drive), a coprocess that takes one
#     command a line and answers one line, "ok ..." or "error ...";
#   the program's setting.ini read back (settingColour), its end (waitForExit) and its CPU time
#     (cpuTicks).
# A run sets kStepTimeout (seconds for any one thing to come up) before it begins its session.

readonly kUser=65534  # the desktops are not meant to run as root, as sway refuses to

# Installs the Debian packages PACKAGE... (through sudo when not root). A word "a|b" names a
# package by its names in two releases: the first that this one has.
installPackages() {
  local sudo=() wanted=() package name
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  for package in "$@"; do
    if [[ "$package" == *"|"* ]]; then
      for name in ${package//|/ }; do
        if apt-cache show --no-all-versions "$name" >/dev/null 2>&1; then
          wanted+=("$name"); continue 2
        fi
      done
    fi
    wanted+=("${package%%|*}")  # none known: apt says so
  done
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${wanted[@]}"
}

# Leaves the run (status 2) naming the first of the programs or files that is missing.
requirePrograms() {
  local program
  for program in "$@"; do
    [[ -e "$program" ]] || command -v "$program" >/dev/null ||
      { echo "missing $program: run with --install" >&2; exit 2; }
  done
}

# Sets tintora to the program in the build folder BUILD (relative to the working tree REPO), or
# leaves the run (status 2) with HINT on how to build it.
findTintora() {
  tintora=$(cd "$1" && realpath -e "$2/tintora" 2>/dev/null) ||
    { echo "no tintora in $2: $3" >&2; exit 2; }
}

# Every line of the record carries the seconds since the session began.
started=$(date +%s%N)
say() { printf '[%7.3f] %s\n' "$(( ($(date +%s%N) - started) / 1000000 ))e-3" "$*"; }
# The milliseconds since START (date +%s%N).
msSince() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
# Ends the run with status 1 and a FAILED line in the record, also from inside a command
# substitution (which then ends, and the run with it where it checks) or a call whose output goes
# elsewhere.
fail() {
  say "FAILED: $*" >&"$recordFd"
  exit 1
}

# The session's end: the functions named here run first, with the run's exit status.
atSessionEnd=()
pids=()
# Makes the session folder /tmp/tintora-NAME.XXXXXX: dir, with the user's runtime folder run
# (mode 700) and home, and SUBFOLDER... of the home; sets the environment every run's user has
# and ends the session on exit. The first line of the record names the folder and the program.
beginSession() {
  local name="$1" folder
  shift
  started=$(date +%s%N)
  dir=$(mktemp -d "/tmp/tintora-$name.XXXXXX")
  run="$dir/run" home="$dir/home"
  mkdir -p "$run" "$home/.config" "$home/.cache" "$dir/tmp"
  for folder in "$@"; do mkdir -p "$home/$folder"; done
  chmod 700 "$run"
  chmod 755 "$dir"
  # The user's environment, from scratch: nothing of the caller's desktop leaks in. Each desktop
  # adds its own.
  userEnv=(
    HOME="$home" USER=nobody LOGNAME=nobody PATH=/usr/local/bin:/usr/bin:/bin
    LANG=C.UTF-8 TMPDIR="$dir/tmp"
    XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    XDG_CACHE_HOME="$home/.cache" XDG_SESSION_TYPE=wayland
    DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus"
  )
  trap endSession EXIT
  say "session folder $dir, tintora $tintora"
}

endSession() {
  local status=$? pid hook ours=()
  for hook in "${atSessionEnd[@]}"; do "$hook" "$status" || true; done
  # Newest first, so that clients go before the compositor and the buses they use.
  for (( i=${#pids[@]}-1; i>=0; i-- )); do kill -TERM "${pids[i]}" 2>/dev/null || true; done
  sleep 0.5
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  # The document portal mounts its store in the runtime folder; the helper that would unmount it
  # is one of the processes ended below, which would leave the mount behind. (Read from the
  # mount table: root may not even look into another user's FUSE mount.)
  if docMounted; then
    asUser fusermount3 -u -z "$run/doc" 2>/dev/null || umount -l "$run/doc" 2>/dev/null ||
      fusermount3 -u -z "$run/doc" 2>/dev/null || echo "could not unmount $run/doc" >&2
  fi
  # What the buses and the desktop started for us (portals, dconf, the permission store, kded,
  # Xwayland) runs with our runtime folder; end exactly those, but leave a fusermount3 that
  # unmounts its folder once the portal is gone.
  for environ in /proc/[0-9]*/environ; do
    if grep -qzx "XDG_RUNTIME_DIR=$run" "$environ" 2>/dev/null; then
      pid=${environ#/proc/}; pid=${pid%/environ}
      [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == fusermount* ]] || ours+=("$pid")
    fi
  done
  for pid in "${ours[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  [[ ${#ours[@]} -eq 0 ]] || sleep 0.5
  for pid in "${ours[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    docMounted || break
    sleep 0.2
  done
  if docMounted; then
    umount -l "$run/doc" 2>/dev/null || echo "could not unmount $run/doc" >&2
  fi
  if [[ ${keep:-0} -eq 1 ]]; then echo "session folder kept: $dir"; else rm -rf "$dir"; fi
  exit "$status"
}
docMounted() { awk -v at="$run/doc" '$2 == at { found = 1 } END { exit !found }' /proc/self/mounts; }

# Runs the command as the session's user (uid 65534 when the run is root's) in its environment.
asUser() {
  if [[ $(id -u) -eq 0 ]]; then
    setpriv --reuid=$kUser --regid=$kUser --clear-groups env -i "${userEnv[@]}" "$@"
  else
    env -i "${userEnv[@]}" "$@"
  fi
}
# Runs the program (ASSIGNMENT... COMMAND...) as the session's user with its texts in Chinese, as
# the runs read them (under LANG=C.UTF-8 alone it shows English); the desktop's own dialogs, which
# the runs read too, stay in English.
asProgram() { asUser env LANGUAGE=zh_CN "$@"; }
# Gives the session folder to the session's user, when the run is root's.
ownSession() {
  if [[ $(id -u) -eq 0 ]]; then chown -R $kUser:$kUser "$dir"; fi
}
# Starts a daemon of the session in the background, its output in $dir/<name>.log.
daemon() {
  local name="$1"; shift
  asUser "$@" >"$dir/$name.log" 2>&1 &
  pids+=("$!")
}
# Waits until the command succeeds, or fails the run naming what did not come up (and what the
# command's last look saw, where it left that in $dir/last-look).
waitFor() {
  local what="$1"; shift
  local deadline=$(( $(date +%s) + kStepTimeout ))
  rm -f "$dir/last-look"
  until "$@" >/dev/null 2>&1; do
    [[ $(date +%s) -lt $deadline ]] ||
      fail "$what did not come up within ${kStepTimeout}s$([[ -s "$dir/last-look" ]] && echo " ($(cat "$dir/last-look"))")"
    sleep 0.1
  done
}
# Whether the name has an owner on the session bus.
hasName() { asUser gdbus call --session --timeout "$kStepTimeout" --dest org.freedesktop.DBus \
  --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true; }
# The process that owns the name on the session bus.
busOwnerPid() {
  asUser gdbus call --session --timeout "$kStepTimeout" --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetConnectionUnixProcessID \
    "$1" | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}
# The session bus at $run/bus, started with the environment given (the variables that the
# services it starts need), and waited for.
startSessionBus() {
  asUser env "$@" dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/bus" \
    >"$dir/session-bus.log" 2>&1 &
  pids+=("$!")
  waitFor "the session bus" hasName org.freedesktop.DBus
}

# Xwayland will not start unless the X11 socket folder is root's and open to all (1777), as a
# booted system has it; a fresh chroot's /tmp lacks it. Only root can make it so.
prepareX11Folder() {
  [[ -d /tmp/.X11-unix || $(id -u) -ne 0 ]] || install -d -m 1777 -o root -g root /tmp/.X11-unix
}

# The input driver: COMMAND... as the session's user, its standard error in LOG; NAME for the
# messages ("input driver", "kde-drive"), WHO for its silence ("the input driver", "kde-drive").
# Each answer must come within driverTimeout seconds (120 unless set).
driverTimeout=120
startDriver() {
  driverName="$1" driverWho="$2" driverLog="$3"
  shift 3
  coproc driver { asUser "$@" 2>"$driverLog"; }
  pids+=("$driver_PID")
  # Plain descriptors: the coprocess's own are gone in a subshell's subshell.
  exec {toDrive}>&"${driver[1]}" {fromDrive}<&"${driver[0]}"
  local ready
  read -r -t "$kStepTimeout" ready <&"$fromDrive" || fail "$driverName: $(tail -5 "$driverLog")"
  [[ "$ready" == "ok ready" ]] || fail "$driverName: $ready"
}
# Sends one command to the driver and prints its answer, "ok ..." or "error ...".
ask() {
  local answer
  echo "$*" >&"$toDrive"
  read -r -t "$driverTimeout" answer <&"$fromDrive" ||
    fail "$driverWho gave no answer to '$*' ($(tail -3 "$driverLog"))"
  echo "$answer"
}
# The same, failing the run on an error.
drive() {
  local answer
  answer=$(ask "$@")
  [[ "$answer" == ok* ]] || fail "'$*': $answer"
  echo "$answer"
}

# The colour in setting.ini (FILE) as rrggbb; "none" without the file, and the fields' own texts
# ("R=…,G=…,B=…") where they hold no colour.
settingColour() {
  local ini="$1" r g b
  [[ -f "$ini" ]] || { echo "none"; return; }
  r=$(iniValue "$ini" R) g=$(iniValue "$ini" G) b=$(iniValue "$ini" B)
  if [[ "$r$g$b" =~ ^[0-9]+$ && -n "$r" && -n "$g" && -n "$b" ]]; then
    printf '%02x%02x%02x' "$r" "$g" "$b"
  else
    echo "R=$r,G=$g,B=$b"
  fi
}
iniValue() { sed -n "s/^$2=//p" "$1" | tr -d '\r' | head -1; }

# Waits up to SECONDS for the process PID to end; fails (status 1) while it runs.
waitForExit() {
  local pid="$1" tenths=$(( $2 * 10 ))
  for (( ; tenths > 0; tenths-- )); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$pid" 2>/dev/null
}

# The process's CPU time in clock ticks.
cpuTicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The record's own standard output, for fail.
exec {recordFd}>&1
