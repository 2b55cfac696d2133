# shellcheck shell=bash
# Sourced by the scripts: what several of them share.

# Stops the script with MESSAGE, named after the script.
#   fail MESSAGE...
fail() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

# The version in the name CPack gives the Windows package: formsplit-1.2.3-win64
# (with or without its .zip or .msi) gives 1.2.3.
#   package_version NAME
package_version() {
  local version
  version=$(basename "$1")
  version=${version%.zip}
  version=${version%.msi}
  version=${version#formsplit-}
  echo "${version%-win64}"
}
