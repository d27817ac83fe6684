#!/usr/bin/env bash
# Installs the Debian 12 packages that charpic needs to build, run and test, then configures
# and builds it. Usage: scripts/setup.sh [build-dir]   (default: build)
#                   or: scripts/setup.sh --packages-only
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$here/build"}
packages_only=false
[ "${1:-}" = --packages-only ] && packages_only=true

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libfreetype-dev zlib1g-dev libutf8proc-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev
  xfonts-base xfonts-wqy fonts-wqy-zenhei unifont fonts-unifont fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xdotool xclip x11-utils xauth openbox wmctrl
  dbus at-spi2-core python3-pyatspi qt6-gtk-platformtheme
  desktop-file-utils appstream lintian dpkg-dev librsvg2-bin man-db groff-base file
  bash-completion zsh fish
  chromium python3 time emscripten
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  # Another apt on the machine (an upgrade, a second set-up) holds the lock for a while: wait.
  lock=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

$packages_only && exit 0

# CHARPIC_PRESET picks the configuration from CMakePresets.json (scripts/test.sh: ci).
cmake -S "$here" --preset "${CHARPIC_PRESET:-default}" -B "$build" >/dev/null
. "$here/scripts/jobs.sh"
jobs=$(build_jobs)
cmake --build "$build" -j"$jobs"
