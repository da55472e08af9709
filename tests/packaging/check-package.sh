#!/usr/bin/env bash
# Checks the Debian package as Debian's tools see it: lintian finds no error and no warning
# beyond those the README names, the desktop entry passes desktop-file-validate and the
# AppStream data `appstreamcli validate --no-net`; and the package holds what a user expects of
# it (programs, command, man pages, icons, copyright), its programs are hardened, its licence is
# stated alike everywhere, and its man pages and menu texts say what they should.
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
lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian" 2>"$work/lintian.err" || true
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

# Hardened as Debian builds packages: stack protector, fortified functions, immediate binding.
for file in usr/lib/quor/QUOR usr/lib/quor/install usr/bin/quor-batch; do
  [[ -e "$root/$file" ]] || continue
  readelf -dW "$root/$file" | grep -qE '\(BIND_NOW\)|\(FLAGS_1\).*NOW' || fail "/$file is not bound at once (-z now)"
  symbols=$(readelf --dyn-syms -W "$root/$file")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "/$file has no stack protector"
  grep -qE ' __[a-z_]+_chk(@|$)' <<<"$symbols" || fail "/$file calls no fortified function"
done
if grep -E '^[EWI]: quor[^:]*: hardening-' "$work/lintian"; then
  fail "lintian finds the package not hardened"
fi
echo "package: programs hardened (stack protector, _FORTIFY_SOURCE, -z now)"

# The licence: GPL-3.0-or-later in the DEP-5 copyright file with the source tree's paths, the
# print font under its own licence, and in the AppStream data.
copyright=$root/usr/share/doc/quor/copyright
grep -qx 'License: GPL-3.0-or-later' "$copyright" || fail "the copyright file names no GPL-3.0-or-later"
sed -n '/^Files: \*$/,/^$/p' "$copyright" | grep -qx 'License: GPL-3.0-or-later' ||
  fail "the copyright file does not put every file under GPL-3.0-or-later"
grep -q '^Files: .*usr/' "$copyright" && fail "the copyright file names installed paths"
grep -qi 'proprietary' "$copyright" && fail "the copyright file still says proprietary"
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
  "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the AppStream data name another licence"
echo "package: licence GPL-3.0-or-later (copyright, AppStream), the font's own beside it"

# Man pages: English in man1, German in de/man1; German quotes; the files and the environment.
page() { gzip -dc "$root/usr/share/man/$1" | MANWIDTH=200 man -l - 2>/dev/null; }
for name in quor quor-batch; do
  page "man1/$name.1.gz" | grep -q '^SYNOPSIS' || fail "man1/$name.1 is not English"
  page "de/man1/$name.1.gz" | grep -q '^ÜBERSICHT' || fail "de/man1/$name.1 is not German"
done
page de/man1/quor.1.gz | grep -q '„Hilfe“' || fail "quor.1 (German) lacks the quotes „…“"
page de/man1/quor.1.gz | grep -q '‚' && fail "quor.1 (German) has a single low quote"
for lang in man1 de/man1; do
  text=$(page "$lang/quor.1.gz")
  for word in Quor.INI desktop.ini printers.ini forms.ini .DAT.quor-tmp .DAT.quor-alt XDG_CONFIG_HOME \
    XDG_DATA_HOME XDG_STATE_HOME PRINTER LPDEST; do
    grep -qF -- "$word" <<<"$text" || fail "$lang/quor.1 does not name $word"
  done
done
echo "package: man pages English and German, files and environment named"

# What the menu says of Quor, and the release notes.
entry=$root/usr/share/applications/$id.desktop
grep -qx 'Comment\[de\]=Überweisungen aus Vordrucken ausfüllen, auf Formulare drucken oder als GiroCode zeigen' \
  "$entry" || fail "the desktop entry's Comment[de]"
for word in SEPA IBAN GiroCode Überweisungsträger; do
  grep '^Keywords\[de\]=' "$entry" | tr ';=' '\n\n' | grep -qx "$word" || fail "Keywords[de] lack $word"
done
sed -n '/<release /,/<\/release>/p' "$root/usr/share/metainfo/$id.metainfo.xml" | grep -q '<description>' ||
  fail "the AppStream release has no description"
echo "package: desktop entry and AppStream texts"
