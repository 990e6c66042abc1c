# What the GNOME recorded runs (scripts/gnome-recorded-run, scripts/gnome-cast-check) need to know
# of the shell they start, told by what the installed shell has rather than by its version, so
# that one script serves GNOME 43 and later. Sourced; needs gnome-shell, ldd and gresource.

# Whether the shell loads extensions as ES modules (45 on): its libraries then hold the module
# that extensions import their base class from.
shellLoadsModules() {
  local library
  for library in $(ldd "$(command -v gnome-shell)" | awk '$1 ~ /shell/ && $3 ~ /^\// { print $3 }'); do
    # Read whole: under pipefail, a grep -q that stops early would fail the list.
    [[ $'\n'"$(gresource list "$library" 2>/dev/null)"$'\n' == *$'\n'/org/gnome/shell/extensions/extension.js$'\n'* ]] &&
      return 0
  done
  return 1
}

# The shell's version, "43.9".
shellVersion() { gnome-shell --version 2>/dev/null | awk '{ print $3 }'; }

# Installs the run's probe (scripts/gnome-run/probe) as the extension UUID into FOLDER (the
# user's gnome-shell/extensions), in the form this shell loads and marked for its version, which
# the shell demands of every extension it enables.
installProbe() {
  local from="$1" folder="$2/$3" form=legacy
  shellLoadsModules && form=module
  mkdir -p "$folder"
  cat "$from/$form-head.js" "$from/state.js" "$from/$form-tail.js" >"$folder/extension.js"
  sed "s/@SHELL_MAJOR@/$(shellVersion | cut -d. -f1)/" "$from/metadata.json.in" >"$folder/metadata.json"
  echo "$form"
}

# The display number and authority of the shell's Xwayland, from its log (FILE) and runtime
# folder: "DISPLAY XAUTHORITY", or nothing while it is not up.
shellXwayland() {
  local display authority
  display=$(grep -o "Using public X11 display :[0-9]*" "$1" 2>/dev/null | head -1 | grep -o ":[0-9]*")
  authority=$(ls "$2"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
  [[ -n "$display" && -n "$authority" ]] && echo "$display $authority"
}
