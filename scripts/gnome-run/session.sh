# shellcheck shell=bash
# The headless GNOME session of the GNOME recorded runs (scripts/gnome-recorded-run,
# scripts/gnome-cast-check), over the runs' session library (scripts/session.sh): the session's
# folder with the run's shell extension, the buses, the desktop's settings, gnome-shell and its
# Xwayland, and the input driver (drive.py). What differs between the shell's releases is told in
# shell.sh. Sourced; REPO is the working tree.

gnomeRun=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=session.sh
source "$gnomeRun/../session.sh"
# shellcheck source=gnome-run/shell.sh
source "$gnomeRun/shell.sh"

readonly kPortalDir=/usr/libexec
readonly kProbe=tintora-run-probe@tintora

# The session folder /tmp/tintora-NAME.XXXXXX (beginSession) with the input driver and the run's
# shell extension, and GNOME's environment; probeForm tells how the shell loads it.
beginGnomeSession() {
  beginSession "$1" .local/share/gnome-shell/extensions .local/state
  cp "$gnomeRun/drive.py" "$dir/drive.py"
  probeForm=$(installProbe "$gnomeRun/probe" "$home/.local/share/gnome-shell/extensions" $kProbe)
  userEnv+=(
    XDG_STATE_HOME="$home/.local/state" XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/system_bus_socket" NO_AT_BRIDGE=1 GTK_A11Y=none
  )
  ownSession
  say "gnome-shell $(shellVersion) (extensions as $([[ $probeForm == module ]] && echo "ES modules" || echo scripts)), $(dpkg-query -W -f='xdg-desktop-portal ${Version}' xdg-desktop-portal), $(dpkg-query -W -f='xdg-desktop-portal-gnome ${Version}' xdg-desktop-portal-gnome)"
}

# A stand-in system bus (gnome-shell asks it for logind, accounts and the like, and carries on
# when nobody answers, but it will not start without one), and the session bus, which starts the
# portals, dconf and the permission store on demand, with this environment (gnome-shell adds
# WAYLAND_DISPLAY to it once it runs).
startGnomeBuses() {
  cat >"$dir/system.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/><allow receive_sender="*"/>
    <allow send_type="*"/><allow receive_type="*"/>
  </policy>
</busconfig>
EOF
  daemon system-bus dbus-daemon --nofork --nopidfile --config-file="$dir/system.conf"
  startSessionBus
}

# The desktop before the shell reads it: the background a plain COLOUR (RRGGBB), no picture; no
# screen blanking; the animations on where ANIMATIONS is 1, as on a user's desktop; the shell's
# extensions the run's probe and EXTENSION... ('uuid' each).
setGnomeDesktop() {
  local colour="$1" animations="$2" extensions="'$kProbe'" extension
  shift 2
  for extension in "$@"; do extensions+=", '$extension'"; done
  asUser gsettings set org.gnome.desktop.background picture-options none
  asUser gsettings set org.gnome.desktop.background color-shading-type solid
  asUser gsettings set org.gnome.desktop.background primary-color "#$colour"
  asUser gsettings set org.gnome.desktop.session idle-delay 0
  [[ $animations -eq 1 ]] || asUser gsettings set org.gnome.desktop.interface enable-animations false
  asUser gsettings set org.gnome.shell enabled-extensions "[$extensions]"
}

# gnome-shell on a virtual monitor of SIZE (WxH), with Xwayland where XWAYLAND is 1, waited for
# up to the run's extension; shellStarted is when it was started.
startGnomeShell() {
  local size="$1" xwayland="$2" x11=(--no-x11)
  shellStarted=$(date +%s%N)
  if [[ $xwayland -eq 1 ]]; then
    x11=()
    prepareX11Folder
  fi
  daemon gnome-shell gnome-shell --headless --virtual-monitor "$size" --wayland "${x11[@]}"
  waitFor "gnome-shell" hasName org.gnome.Shell
  waitFor "the Wayland socket" test -S "$run/wayland-0"
  waitFor "mutter's remote desktop" hasName org.gnome.Mutter.RemoteDesktop
  waitFor "the run's shell extension $kProbe (see $dir/gnome-shell.log)" hasName org.tintora.RunProbe
}

# programEnv: the program natively (with --no-x11 there is no X server to fall back on), or, where
# XWAYLAND is 1, through the shell's Xwayland once it is up.
useGnomeDisplay() {
  programEnv=(QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0)
  if [[ $1 -eq 1 ]]; then
    waitFor "Xwayland (see $dir/gnome-shell.log)" shellXwayland "$dir/gnome-shell.log" "$run"
    read -r xDisplay xAuth <<<"$(shellXwayland "$dir/gnome-shell.log" "$run")"
    programEnv=(QT_QPA_PLATFORM=xcb DISPLAY="$xDisplay" XAUTHORITY="$xAuth" WAYLAND_DISPLAY=wayland-0)
    say "Xwayland at $xDisplay"
  fi
}

# The input driver, drive.py: a client of org.gnome.Mutter.RemoteDesktop for keys and the
# pointer, of the shell's screenshots and of the run's shell extension for what the shell shows.
startGnomeDriver() {
  startDriver "input driver" "the input driver" "$dir/drive.log" /usr/bin/python3 -u "$dir/drive.py"
}
# Waits until the shell shows what the driver calls CONDITION (dialog, still, main, box, loupe,
# nobox, ...; see drive.py), within SECONDS, telling a WATCHED condition met on the way, or
# failing on it with "stop"; prints the answer, whose second word is the milliseconds since the
# last key or click.
see() { drive wait "$@"; }

# The setting.ini that the program wrote after the file MARKER was made: in the build folder
# beside it, or in the user's configuration; nothing where it wrote none.
writtenIni() {
  local candidate ini=""
  for candidate in "$(dirname "$tintora")/setting.ini" "$home/.config/tintora/setting.ini"; do
    [[ -f "$candidate" && "$candidate" -nt "$1" ]] && ini="$candidate"
  done
  echo "$ini"
}
