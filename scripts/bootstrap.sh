#!/usr/bin/env bash
# Installs the Debian packages Quor needs, when they are missing. Works as root or through sudo;
# otherwise it says what to run and stops.
#   scripts/bootstrap.sh          what building and running QUOR needs (the start command)
#   scripts/bootstrap.sh --test   that and what the tests need (the test command)
#   scripts/bootstrap.sh [--test] --list   only names the packages
set -euo pipefail

# Building and running: compiler, Qt, CUPS, the GiroCode library, the fonts QUOR prints and
# shows with (fonts-liberation also holds the dialogs' text font, Liberation Sans Narrow),
# rsvg-convert for the icons, what reads invoices: an XML library that loads no entities,
# poppler for PDF pages, qpdf for PDF attachments, ZXing for QR codes, libpng and libjpeg for
# pictures, and CLI11 for quor-batch's command line.
packages=(
  cmake ninja-build g++
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libcli11-dev
  libcups2-dev libqrcodegencpp-dev libacl1-dev
  libpugixml-dev libpoppler-cpp-dev libqpdf-dev libzxing-dev libpng-dev libjpeg-dev
  fonts-dejavu-core fonts-liberation fonts-liberation2
  librsvg2-bin
)
# The tests: sanitizers and fuzzing, GoogleTest and Google Benchmark, a print server, an X server
# with a window manager, the package tools and a fresh Debian root.
test_packages=(
  clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  cups printer-driver-cups-pdf poppler-utils
  xvfb xauth x11-utils imagemagick openbox xdotool
  dpkg-dev lintian appstream debootstrap desktop-file-utils
  inotify-tools file shared-mime-info zbar-tools python3
  # xmllint checks the SEPA transfer files the tests write against the bank's schema.
  libxml2-utils
)

list=0
for argument in "$@"; do
  case "$argument" in
  --test) packages+=("${test_packages[@]}") ;;
  --list) list=1 ;;
  *)
    echo "usage: $0 [--test] [--list]" >&2
    exit 2
    ;;
  esac
done
if ((list)); then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
