#!/usr/bin/env bash
# Checks the Debian package as Debian's tools see it: lintian finds no error and no warning
# beyond those the README names, the desktop entry passes desktop-file-validate and the
# AppStream data `appstreamcli validate --no-net`; and the package holds what a user expects of
# it (programs, command, man pages, icons, copyright).
#
#   check-package.sh PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

[[ $# -eq 1 && -f "$1" ]] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
deb=$(realpath "$1")
arch=$(dpkg --print-architecture)
[[ "$(basename "$deb")" == "quor_2.2-1_$arch.deb" ]] || fail "the package is named $(basename "$deb")"
for tool in lintian desktop-file-validate appstreamcli dpkg-deb update-mime-database; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (see scripts/bootstrap.sh)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# lintian: errors fail; so does a warning that is not among the known ones. Its notice about
# running as root goes to stderr and is not a finding.
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>"$work/lintian.err" || true
grep -v -e '^N:' "$work/lintian" | sed -n 's/^\([EW]\): quor[^:]*: \([^ ]*\).*/\1 \2/p' |
  sort -u >"$work/findings"
allowed=$here/lintian-known-warnings
unexpected=$(grep -v -x -F -f <(sed -n 's/^\([a-z0-9-]*\).*/W \1/p' "$allowed") "$work/findings" || true)
if [[ -n "$unexpected" ]]; then
  cat "$work/lintian" >&2
  fail "lintian: $(echo "$unexpected" | tr '\n' ' ')"
fi
if grep -q '^E:' "$work/lintian"; then
  cat "$work/lintian" >&2
  fail "lintian reports errors"
fi
echo "package: lintian: no errors, warnings: $(grep -c '^W:' "$work/lintian" || true) (known ones only)"

dpkg-deb -x "$deb" "$work/root"
root=$work/root
id=de.quor_project.quor
desktop-file-validate "$root/usr/share/applications/$id.desktop" ||
  fail "desktop-file-validate: $id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream" >&2; fail "appstreamcli validate: $id.metainfo.xml"; }
echo "package: desktop entry and AppStream data valid"

# The folder type: the type database takes the package's file, the desktop entry opens such files,
# and its window class is the program's.
entry=$root/usr/share/applications/$id.desktop
mkdir -p "$work/mime/packages"
cp "$root/usr/share/mime/packages/$id.xml" "$work/mime/packages/" || fail "no folder type $id.xml"
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 ||
  { cat "$work/mime.log" >&2; fail "update-mime-database refuses $id.xml"; }
grep -qx 'application/x-quor-folder' "$work/mime/types" || fail "the folder type is not in the database"
for line in 'Exec=quor -- %f' 'MimeType=application/x-quor-folder;' 'StartupNotify=true' \
  'StartupWMClass=quor22'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks $line"
done
echo "package: folder type application/x-quor-folder, opened by the desktop entry"

# What the user gets.
for file in usr/bin/quor usr/lib/quor/QUOR usr/lib/quor/install; do
  [[ -x "$root/$file" ]] || fail "no program /$file"
done
for file in QUOR.INI QUOR.HLP WINHELP.HLP DEMO.DAT BWCC.DLL OFL.TXT; do
  [[ -f "$root/usr/lib/quor/$file" ]] || fail "no /usr/lib/quor/$file"
done
grep -q "SIL OPEN FONT LICENSE Version 1.1" "$root/usr/lib/quor/OFL.TXT" ||
  fail "OFL.TXT lacks the font's licence"
grep -q "SIL OPEN FONT LICENSE Version 1.1" "$root/usr/share/doc/quor/copyright" ||
  fail "the copyright file lacks the font's licence"
gzip -t "$root/usr/share/man/man1/quor.1.gz" || fail "no compressed man page quor.1"
if [[ -e "$root/usr/bin/quor-batch" ]]; then
  gzip -t "$root/usr/share/man/man1/quor-batch.1.gz" || fail "no compressed man page quor-batch.1"
  grep -q '<binary>quor-batch</binary>' "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream data does not name quor-batch"
fi
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" ]] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ "$(file -b "$png" 2>/dev/null)" == "PNG image data, $size x $size,"* ]] ||
    fail "no ${size}x$size PNG icon"
done
echo "package: programs, command, man pages, icons and copyright present"
