#!/usr/bin/env bash
# CI's check of the Debian package: scripts/check_package.sh FILE.deb. The files are where they
# belong (unpacked into a scratch root), the desktop entry and the software centre's entry are
# valid, lintian finds no error, and, as root, the package installs with apt-get, its qeldb
# answers --version, and it is removed again.
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

expected=(
  usr/bin/QELV7DBParser usr/bin/qeldb usr/bin/sdsgen
  usr/share/applications/qelv7dbparser.desktop
  usr/share/mime/packages/qelv7dbparser.xml
  usr/share/metainfo/example.qelv7dbparser.QELV7DBParser.metainfo.xml
  usr/share/icons/hicolor/48x48/apps/qelv7dbparser.png
  usr/share/icons/hicolor/256x256/apps/qelv7dbparser.png
  usr/share/man/man1/qeldb.1.gz usr/share/man/man1/sdsgen.1.gz
  usr/share/man/man1/QELV7DBParser.1.gz
  usr/share/bash-completion/completions/qeldb
  usr/share/doc/qelv7dbparser/copyright usr/share/doc/qelv7dbparser/changelog.Debian.gz
)
missing=0
for file in "${expected[@]}"; do
  if [ ! -s "$root/$file" ]; then
    echo "package: $file is missing from $(basename "$deb")" >&2
    missing=1
  fi
done
for program in QELV7DBParser qeldb sdsgen; do
  if readelf -S "$root/usr/bin/$program" | grep -q '\.symtab'; then
    echo "package: usr/bin/$program is not stripped" >&2
    missing=1
  fi
done
desktop=$root/usr/share/applications/qelv7dbparser.desktop
grep -qF 'Exec=sh -c "cd && exec QELV7DBParser \\"\\$@\\"" sh %f' "$desktop" \
  || { echo "package: the desktop entry does not start the window in the home folder" >&2; missing=1; }
grep -q '^MimeType=application/x-qelv7-campaign-database;$' "$desktop" \
  || { echo "package: the desktop entry does not open .sds files" >&2; missing=1; }
desktop-file-validate "$desktop" || missing=1
verdict=$(appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml 2>&1) \
  || { echo "$verdict" >&2; missing=1; }
dpkg-deb -f "$deb" Recommends | grep -qw bash-completion \
  || { echo "package: it does not recommend bash-completion" >&2; missing=1; }
# The unpacked qeldb runs from the scratch root.
"$root/usr/bin/qeldb" --version | grep -q '^qeldb ' \
  || { echo "package: the packaged qeldb does not answer --version" >&2; missing=1; }
[ $missing -eq 0 ]

# Errors fail; warnings are shown.
lintian --fail-on error "$deb"

# Installed and removed again, whatever the check finds. Where a copy is installed already,
# it is left as it is, and this package not put over it.
installed() { dpkg-query -W -f='${Status}' qelv7dbparser 2>/dev/null | grep -q 'ok installed'; }
if [ "$(id -u)" -eq 0 ] && ! installed; then
  trap 'rm -rf "$root"; DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq qelv7dbparser >/dev/null' EXIT
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  /usr/bin/qeldb --version
fi
echo "package: $(basename "$deb") holds every file, lintian finds no error"
