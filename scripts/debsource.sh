#!/usr/bin/env bash
# Fetches Debian source packages of exact versions into DIR/src (unpacked, Debian's patches
# applied), for the libraries that the build makes from source: scripts/webdeps.sh for the web
# page, and the build of charpic-cli-desktop for HarfBuzz (cmake/StaticDesktop.cmake). apt's
# own state stays in DIR/apt: the machine's apt sources are left alone, and apt reads one
# deb-src entry of DIR's own. A package whose folder is there already is not fetched again.
# Usage: scripts/debsource.sh DIR NAME=VERSION...
set -euo pipefail
dir=$(realpath -m "$1")
shift

wanted=()
for p in "$@"; do
  name=${p%%=*}
  version=${p#*=}
  if [[ $name = "$p" || -z $version || ! $name =~ ^[a-z0-9][a-z0-9.+-]*$ ]]; then
    echo "debsource.sh: \"$p\" is not NAME=VERSION of a source package" >&2
    exit 2
  fi
  # The folder dpkg-source unpacks to: the name and the upstream version (no epoch, no
  # Debian revision).
  upstream=${version#*:}
  upstream=${upstream%-*}
  [ -d "$dir/src/$name-$upstream" ] || wanted+=("$p")
done
((${#wanted[@]})) || exit 0

command -v dpkg-source >/dev/null || {
  echo "debsource.sh: dpkg-source not found; install the Debian package dpkg-dev (scripts/setup.sh)" >&2
  exit 1
}
mkdir -p "$dir/apt/lists/partial" "$dir/apt/sources" "$dir/apt/cache/archives/partial" "$dir/src"
# The archive the machine already uses (its own deb entry), else Debian's.
archive=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources \
  2>/dev/null | head -n1)
rm -f "$dir/apt/sources/"*.sources
cat >"$dir/apt/sources/charpic.sources" <<EOF
Types: deb-src
URIs: ${archive:-http://deb.debian.org/debian}
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$dir/apt/sources"
  -o "Dir::State::Lists=$dir/apt/lists" -o "Dir::Cache=$dir/apt/cache"
  -o APT::Sandbox::User=root)
"${apt[@]}" update >/dev/null
# apt checks each file against the signed index it read: nothing unchecked is built.
(cd "$dir/src" && "${apt[@]}" source "${wanted[@]}" >/dev/null)
