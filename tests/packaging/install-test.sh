#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 root, as a user of a new machine would, and
# checks what the user gets: `apt-get install ./quor_*.deb` works, `quor-batch --version` runs
# and prints a form in the built-in font (when the package has the batch tool), `quor --help`
# and `--version` answer without a display, xdg-mime knows a folder by its header, `quor` starts
# QUOR under xvfb-run in ~/.local/share/quor and QUOR opens the demonstration folder it copied
# to ~/Dokumente/Quor, `quor -- FOLDER` opens that folder, odd data paths do no harm, a second
# start keeps the user's files, and `apt-get remove quor` leaves no file of the package behind.
#
#   install-test.sh PACKAGE.deb CACHE_DIR
#
# The root (debootstrap --variant=minbase bookworm) is made once and kept in CACHE_DIR, and so
# are the packages apt downloads; each run works on a fresh copy of the root. Mounts live in a
# private mount namespace and vanish with it. Exit status 77: the test cannot run here (not root,
# no debootstrap, no mount namespace); the reason is on stdout.
set -euo pipefail

readonly suite=bookworm
readonly mirror=${QUOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
readonly security_mirror=${QUOR_DEBIAN_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
readonly user=anna

skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

[[ $# -eq 2 ]] || { echo "usage: $0 PACKAGE.deb CACHE_DIR" >&2; exit 2; }
[[ -f "$1" ]] || fail "no package $1"

if [[ -z "${QUOR_INSTALL_TEST_NAMESPACE:-}" ]]; then
  [[ $(id -u) -eq 0 ]] || skip "the installation test needs root (debootstrap, chroot)"
  command -v debootstrap >/dev/null || skip "debootstrap is not installed"
  unshare --mount --propagation private true 2>/dev/null ||
    skip "no private mount namespace (unshare -m) for the test root's mounts"
  QUOR_INSTALL_TEST_NAMESPACE=1 exec unshare --mount --propagation private -- "$0" "$@"
fi

deb=$(realpath "$1")
mkdir -p "$2"
cache=$(realpath "$2")
pristine=$cache/$suite-minbase
root=$cache/root
work=$cache/run
sessions=() # process groups of the programs started as the user

cleanup() {
  local pid
  for pid in "${sessions[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  for pid in "${sessions[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

show_log() {
  [[ -s "$1" ]] && { echo "--- $(basename "$1")"; tail -n 30 "$1"; } >&2
  return 0
}

# The minimal root, made once. A root that debootstrap did not finish is never taken.
if [[ ! -x "$pristine/usr/bin/apt-get" ]]; then
  echo "install test: debootstrap --variant=minbase $suite (once; kept in $pristine)"
  rm -rf --one-file-system "$pristine" "$pristine.new"
  debootstrap --variant=minbase "$suite" "$pristine.new" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { show_log "$cache/debootstrap.log"; fail "debootstrap did not make the root"; }
  mv "$pristine.new" "$pristine"
fi

rm -rf --one-file-system "$root" "$work"
cp -a "$pristine" "$root"
mkdir -p "$work" "$cache/apt-archives/partial"

cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security_mirror $suite-security main
EOF
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# No service of a package starts in the test root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"

mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"

in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
logged() { # log name, command...
  local log=$work/$1.log
  shift
  "$@" >"$log" 2>&1 || { show_log "$log"; fail "$* (log $log)"; }
}

logged apt-update in_root apt-get update -q
cp "$deb" "$root/tmp/"
package=$(basename "$deb")
logged apt-install in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$package"
echo "install test: apt-get install ./$package succeeded"
in_root dpkg-query -L quor >"$work/package-files"

if grep -qx /usr/bin/quor-batch "$work/package-files"; then
  version=$(in_root quor-batch --version 2>&1) || fail "quor-batch --version: $version"
  [[ -n "$version" ]] || fail "quor-batch --version printed nothing"
  echo "install test: quor-batch --version: $version"

  # The dialogs' text font comes with the package's dependencies.
  narrow=/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf
  [[ -f "$root$narrow" ]] || fail "the dialogs' font $narrow is not installed with the package"
  echo "install test: the dialogs' font Liberation Sans Narrow came with the package"

  # The print font is part of the program: with every system Liberation font hidden from
  # fontconfig the form is still printed in Liberation Mono.
  mkdir -p "$root/tmp/fonts-hidden"
  cat >"$root/tmp/fonts-hidden/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>/tmp/fonts-hidden/cache</cachedir>
</fontconfig>
CONF
  # Printed from a copy, as a user prints from their own folder: a print writes the folder's
  # payment journal beside it, which must not land in the package's directory.
  cp "$root/usr/lib/quor/DEMO.DAT" "$root/tmp/DEMO.DAT"
  recipient=$(in_root quor-batch list /tmp/DEMO.DAT | head -n 1 | cut -f 2)
  logged batch-print in_root env QT_QPA_PLATFORM=offscreen \
    FONTCONFIG_FILE=/tmp/fonts-hidden/fonts.conf quor-batch print \
    /tmp/DEMO.DAT --recipient "$recipient" --amount 12,50 --pdf /tmp/form.pdf
  grep -aq '/BaseFont /LiberationMono' "$root/tmp/form.pdf" ||
    fail "the printed form is not in the built-in Liberation Mono"
  echo "install test: quor-batch printed a form in the built-in Liberation Mono"
fi

# Help and version: no display, no home, no directory made.
for option in --help --version; do
  output=$(in_root quor "$option" 2>&1) || fail "quor $option: $output"
  [[ -n "$output" ]] || fail "quor $option printed nothing"
done
grep -q 'Aufruf: quor' <<<"$(in_root quor --help)" || fail "quor --help is not the German help"
echo "install test: quor --help and --version answer without a display: $(in_root quor --version)"

# Tools of the test only, after the package's own installation; shared-mime-info builds the
# type database from the package's type file, xdg-mime reads it through File::MimeInfo.
logged test-tools in_root apt-get install -y -q --no-install-recommends xvfb xauth \
  shared-mime-info xdg-utils libfile-mimeinfo-perl
logged useradd in_root useradd --create-home --shell /bin/sh "$user"
home=/home/$user

# A real folder has the type, another .dat file has not.
printf 'Messwerte vom Montag\n' >"$root/tmp/MESSUNG.DAT"
folder_type=$(in_root xdg-mime query filetype /usr/lib/quor/DEMO.DAT)
other_type=$(in_root xdg-mime query filetype /tmp/MESSUNG.DAT)
[[ "$folder_type" == application/x-quor-folder ]] || fail "DEMO.DAT has the type $folder_type"
[[ "$other_type" != application/x-quor-folder ]] || fail "another .DAT file is taken for a folder"
echo "install test: xdg-mime names application/x-quor-folder for DEMO.DAT, $other_type for another .DAT"

# Starts `quor` as the user in a session of its own (so that the whole of it can be stopped)
# and waits until a QUOR holds FOLDER open (the open folder's lock keeps its file open) and runs
# in DIRECTORY (where the file dialogs start). Leaves the session's process id in $session.
session=
start_quor() { # name, folder, directory (paths in the root), command and environment...
  local name=$1 folder=$2 directory=$3
  shift 3
  setsid chroot --userspec="$user:$user" "$root" env -i HOME="$home" USER="$user" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 "$@" >"$work/$name.log" 2>&1 &
  session=$!
  sessions+=("$session")
  local process fd
  for _ in $(seq 600); do
    for process in /proc/[0-9]*; do
      [[ "$(readlink "$process/exe" 2>/dev/null)" == */usr/lib/quor/QUOR ]] || continue
      [[ "$(readlink "$process/cwd" 2>/dev/null)" == "$root$directory" ]] || continue
      for fd in "$process"/fd/*; do
        [[ "$(readlink "$fd" 2>/dev/null)" == "$root$folder" ]] && return 0
      done
    done
    kill -0 "$session" 2>/dev/null || { show_log "$work/$name.log"; fail "$name: quor ended"; }
    sleep 0.1
  done
  show_log "$work/$name.log"
  fail "$name: no QUOR with $folder open in $directory"
}

stop_session() {
  kill -TERM -- "-$session" 2>/dev/null || true
  wait "$session" 2>/dev/null || true
}

# First start, as from the menu, on an X server: the settings stay in the user's Quor directory,
# the folders go to the documents directory (no user-dirs.dirs here: ~/Dokumente).
data_dir=$home/.local/share/quor
folder_home=$home/Dokumente/Quor
start_quor first "$folder_home/DEMO.DAT" "$folder_home" \
  xvfb-run -a -s "-screen 0 1024x768x24" quor
cmp -s "$root$folder_home/DEMO.DAT" "$root/usr/lib/quor/DEMO.DAT" || fail "DEMO.DAT is not the demonstration folder"
[[ -d "$root$data_dir" ]] || fail "no Quor directory $data_dir"
[[ ! -e "$root$data_dir/DEMO.DAT" ]] || fail "the demonstration folder went to $data_dir"
stop_session
echo "install test: quor opened the demonstration folder in ~/Dokumente/Quor under xvfb-run"

# A later start finds the user's files and leaves them alone.
printf 'a note of the user' >"$root$folder_home/notes.txt"
user_files() { find "$root$folder_home" "$root$data_dir" -exec stat -c '%n %s %y' {} +; }
before=$(user_files)
start_quor again "$folder_home/DEMO.DAT" "$folder_home" env QT_QPA_PLATFORM=offscreen quor
stop_session
[[ "$(user_files)" == "$before" ]] ||
  fail "a second start changed the user's files"

# `quor FOLDER`, as the file manager calls it: a folder named relative to where it was called,
# even one whose name begins with a dash, is opened.
mkdir -p "$root$home/Ablage"
cp "$root/usr/lib/quor/DEMO.DAT" "$root$home/Ablage/-Kunden.DAT"
chroot "$root" chown -R "$user:$user" "$home/Ablage"
# shellcheck disable=SC2016 # the user's shell expands it
start_quor named "$home/Ablage/-Kunden.DAT" "$folder_home" \
  sh -c 'cd "$HOME/Ablage" && QT_QPA_PLATFORM=offscreen exec quor -- -Kunden.DAT'
stop_session
echo "install test: quor -- -Kunden.DAT opened the folder it names"

# Data and documents directories with blanks, quotes, a leading dash and shell syntax in their
# names are only ever names.
odd_home="$home/-odd 'dir' \"x\" \$(touch pwned) ; touch pwned2"
odd_documents="$home/-akten 'a' \$(touch pwned3)"
mkdir -p "$root$home/config"
# shellcheck disable=SC2016 # written as it stands: Quor must take it as a name
printf 'XDG_DOCUMENTS_DIR="$HOME/-akten '"'a'"' $(touch pwned3)"\n' >"$root$home/config/user-dirs.dirs"
chroot "$root" chown -R "$user:$user" "$home/config"
start_quor odd "$odd_documents/Quor/DEMO.DAT" "$odd_documents/Quor" env QT_QPA_PLATFORM=offscreen \
  "XDG_DATA_HOME=$odd_home" "XDG_CONFIG_HOME=$home/config" quor
stop_session
[[ -d "$root$odd_home/quor" ]] || fail "no Quor directory in the odd data directory"
if find "$root$home" "$root/tmp" "$root/" -maxdepth 1 -name 'pwned*' | grep -q . ||
  find "$root$home" -name 'pwned*' | grep -q .; then
  fail "a data path was run as a command"
fi
echo "install test: later starts keep the user's files; odd data paths stay names"

# Without a home the command says so in German and starts nothing.
if message=$(in_root quor 2>&1); then
  fail "quor started without HOME"
fi
grep -q 'HOME ist nicht gesetzt' <<<"$message" || fail "quor without HOME said: $message"
echo "install test: without HOME the quor command says why in German"

logged apt-remove in_root apt-get remove -y -q quor
left=()
while IFS= read -r path; do
  [[ -e "$root$path" || -L "$root$path" ]] || continue
  # Directories the package shares with others stay, as they belong to those.
  if [[ -d "$root$path" && ! -L "$root$path" ]] && in_root dpkg-query -S "$path" >/dev/null 2>&1; then
    continue
  fi
  [[ "$path" == /. ]] && continue
  left+=("$path")
done <"$work/package-files"
((${#left[@]} == 0)) || fail "apt-get remove left files of the package: ${left[*]}"
echo "install test: apt-get remove quor left no file of the package"
