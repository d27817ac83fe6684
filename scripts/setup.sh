#!/usr/bin/env bash
# Installs the Debian 12 packages that charpic needs to build, run and test, then configures
# and builds it with a preset of CMakePresets.json.
# Usage: scripts/setup.sh [preset]   (default: default, which builds in build/)
#    or: scripts/setup.sh --packages-only
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-default}
packages_only=false
[ "${1:-}" = --packages-only ] && packages_only=true

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libfreetype-dev zlib1g-dev libutf8proc-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev
  libexpat1-dev libgraphite2-dev
  xfonts-base xfonts-wqy fonts-wqy-zenhei unifont fonts-unifont fonts-dejavu-core
  fonts-noto-color-emoji
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb xdotool xclip x11-utils xauth openbox wmctrl
  dbus at-spi2-core python3-pyatspi qt6-gtk-platformtheme
  desktop-file-utils appstream lintian dpkg-dev librsvg2-bin man-db groff-base file
  bash-completion zsh fish
  chromium python3 python3-websocket time emscripten
)
# npm, which installs the page tests' pinned axe-core: Debian's package, unless a node of its own
# (such as NodeSource's, which carries npm and conflicts with Debian's) gives one already.
command -v npm >/dev/null || packages+=(npm)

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

cd "$here"
cmake --preset "$preset" >/dev/null
. "$here/scripts/jobs.sh"
cmake --build --preset "$preset" -j"$(build_jobs)"
