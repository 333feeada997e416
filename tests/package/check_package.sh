#!/bin/sh
# Builds the Debian package from a finished build folder and checks what a
# distribution checks before it ships one: manual pages that render without
# warnings, copyright and changelog in doc/tagloom2, AppStream metadata that
# appstreamcli accepts, the recommended emoji font, and no maintainer script
# that runs ldconfig for the private browser module.
# Usage: check_package.sh BUILD_DIR
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
cd "$build"
if ! cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
deb=$(ls "$out"/*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' >"$out/files"
for f in ./usr/bin/tagloom2 ./usr/bin/tagloom2-ftp \
         ./usr/share/man/man1/tagloom2.1.gz ./usr/share/man/man1/tagloom2-ftp.1.gz \
         ./usr/share/doc/tagloom2/copyright ./usr/share/doc/tagloom2/changelog.gz \
         ./usr/share/metainfo/org.example.tagloom2.metainfo.xml ./usr/share/applications/tagloom2.desktop; do
  grep -qx "$f" "$out/files" || { echo "not in the package: $f"; fail=1; }
done

mkdir "$out/control" "$out/root"
dpkg-deb -e "$deb" "$out/control"
if grep -l ldconfig "$out"/control/* 2>/dev/null; then
  echo "a maintainer script or trigger runs ldconfig"
  fail=1
fi
dpkg-deb -f "$deb" Recommends | grep -q 'fonts-noto-color-emoji' || { echo "fonts-noto-color-emoji not recommended"; fail=1; }

dpkg-deb -x "$deb" "$out/root"
appstreamcli validate --no-net "$out/root/usr/share/metainfo/org.example.tagloom2.metainfo.xml" || fail=1
for page in tagloom2.1.gz tagloom2-ftp.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$out/root/usr/share/man/man1/$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || { echo "$page: $warnings"; fail=1; }
done
head -n 1 "$out/root/usr/share/doc/tagloom2/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  || { echo "copyright is not in the machine-readable format"; fail=1; }
zcat "$out/root/usr/share/doc/tagloom2/changelog.gz" | dpkg-parsechangelog -l - >/dev/null || fail=1
exit $fail
