#!/usr/bin/env bash
# Checks a built Debian package of Nightdial the way a distribution would:
#   packaging/check_package.sh <nightdial_*.deb> [<folder to unpack into>]
# unpacks it (dpkg -x), checks that every file a desktop installation needs is
# there, validates the desktop entry, the AppStream metainfo (without network)
# and the man page, checks that the program and the login module find the
# app's libraries inside the package through RUNPATH, and runs lintian, which
# must report no error. Prints the unpacked root's path last.
set -euo pipefail
# With pipefail, `producer | grep -q` fails when grep stops reading before the
# producer ends; the checks below give grep whole texts instead.
deb=$(realpath "$1")
root=${2:-$(mktemp -d)}
fail() { echo "FAIL: $*" >&2; exit 1; }
app_id=com.fenwright.nightdial

dpkg -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$version" ] || fail "the package has no version"

# The program and its private libraries, the desktop files, the documents.
files=(
  usr/bin/nightdial
  usr/lib/nightdial/nightdial
  usr/lib/nightdial/lib/libnightdial-login-side.so
  usr/lib/nightdial/client-profile.jsonld
  usr/share/applications/$app_id.desktop
  usr/share/metainfo/$app_id.metainfo.xml
  usr/share/man/man1/nightdial.1.gz
  usr/share/doc/nightdial/copyright
  usr/share/doc/nightdial/changelog.gz
  usr/share/icons/hicolor/scalable/apps/$app_id.svg
)
for size in 16 22 24 32 48 64 128 256 512; do
  files+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for f in "${files[@]}"; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  grep -q "PNG image data, $size x $size," <<<"$(file "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")" \
    || fail "the ${size}x${size} icon is not a $size × $size PNG"
done
[ "$(readlink "$root/usr/bin/nightdial")" = ../lib/nightdial/nightdial ] || fail "/usr/bin/nightdial is not a relative link"

# Depends come from dpkg-shlibdeps: the libraries the program links, never the
# app's own, which the package holds.
for lib in libc6 libgtk-3-0 libgtkmm-3.0-1v5 libssl3 libcurl4 libsecret-1-0; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
grep -q nightdial <<<"$depends" && fail "Depends names the app's own libraries: $depends"

# The program and the login module resolve the app's libraries in the package
# itself (RUNPATH $ORIGIN), whatever the environment says.
for elf in usr/lib/nightdial/nightdial usr/lib/nightdial/lib/libnightdial-login-side.so; do
  grep -q 'RUNPATH.*\$ORIGIN' <<<"$(readelf -d "$root/$elf")" || fail "/$elf has no RUNPATH relative to itself"
  resolved=$(env -u LD_LIBRARY_PATH ldd "$root/$elf")
  grep -q "not found" <<<"$resolved" && fail "/$elf has libraries that are not found: $resolved"
  while read -r name _ path _; do
    case "$name" in libnightdial-*)
      [[ "$path" == "$root/usr/lib/nightdial/lib/"* ]] || fail "/$elf takes $name from $path, not from the package" ;;
    esac
  done <<<"$resolved"
done

desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" \
  || fail "the metainfo lists no release $version"
grep -q "^nightdial ($version) " <<<"$(zcat "$root/usr/share/doc/nightdial/changelog.gz" | sed -n 1p)" \
  || fail "the Debian changelog does not begin with $version"
# groff's warnings about the man page, e.g. an unknown request or a bad escape.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$root/usr/share/man/man1/nightdial.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the man page has warnings: $warnings"
# Every setting of the README is in the man page.
manpage=$(zcat "$root/usr/share/man/man1/nightdial.1.gz")
for setting in $(grep -o '^| `NIGHTDIAL_[A-Z0-9_]*`' "$(dirname "$0")/../README.md" | tr -d '|` '); do
  grep -qx "\.B $setting" <<<"$manpage" || fail "the man page lacks $setting"
done

# lintian runs as root here (CI and the test machine): it only warns about that.
report=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || { echo "$report" >&2; fail "lintian reports errors"; }
grep -v "running with root privileges" <<<"$report" || true
echo "$root"
