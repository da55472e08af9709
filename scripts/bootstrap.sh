#!/usr/bin/env bash
# Installs the Debian packages Quor needs to build, test and run, when they are missing.
# Works as root or through sudo; otherwise it says what to run and stops.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n fonts-dejavu-core
  # fonts-liberation also holds the dialogs' text font, Liberation Sans Narrow.
  libcups2-dev cups printer-driver-cups-pdf poppler-utils fonts-liberation
  fonts-liberation2
  xvfb xauth x11-utils imagemagick openbox xdotool
  dpkg-dev librsvg2-bin lintian appstream debootstrap inotify-tools file shared-mime-info
  desktop-file-utils
  libqrcodegencpp-dev qt6-svg-dev zbar-tools
  libacl1-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "bootstrap: installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]]; then
  as_root=(sudo)
else
  echo "bootstrap: these Debian packages are missing and this user cannot install them:" >&2
  echo "  ${missing[*]}" >&2
  echo "Run as root:  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
