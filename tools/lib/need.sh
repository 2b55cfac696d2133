# shellcheck shell=bash
# Sourced by the scripts: each says what it needs before it starts, and stops
# with the Debian packages that are missing, which tools/install-deps installs.
#   need CHECK PACKAGE     CHECK is a command on the PATH, or a file's full path
#   need_each CHECK:PACKAGE...   the same for each pair, then need_all
#   need_all               stops the script if anything was missing
missing_packages=()

need() {
  if [[ $1 == /* ]]; then
    [ -e "$1" ] && return 0
  else
    command -v "$1" >/dev/null && return 0
  fi
  missing_packages+=("$2")
}

need_all() {
  [ ${#missing_packages[@]} -eq 0 ] && return 0
  echo "$(basename "$0"): missing Debian packages: ${missing_packages[*]}" >&2
  echo "  tools/install-deps installs them (as root)" >&2
  exit 1
}

need_each() {
  local pair
  for pair in "$@"; do need "${pair%%:*}" "${pair#*:}"; done
  need_all
}
