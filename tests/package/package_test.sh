#!/usr/bin/env bash
# Builds the .deb (cpack -G DEB) from a release tree and checks it: its
# contents and dependencies, the desktop entry, the metainfo, lintian (no
# errors); then installs it into an empty root with dpkg, starts the program
# from there (the install test's checks), and removes it again, cleanly.
set -euo pipefail
src=$SORAMINE_SOURCE_DIR
out=$SORAMINE_PACKAGE_DIR
log() { echo "[package] $*" >&2; }
fail() { log "FAIL: $*"; exit 1; }

cmake -S "$src" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORAMINE_TESTS=OFF \
  -DSORAMINE_BENCHMARKS=OFF >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; fail "configure"; }
cmake --build "$out/build" -j "${SORAMINE_JOBS:-$(nproc)}" >"$out.build.log" 2>&1 || { tail -n 40 "$out.build.log"; fail "build"; }
rm -f "$out/build"/*.deb
(cd "$out/build" && cpack -G DEB >"$out.cpack.log" 2>&1) || { cat "$out.cpack.log"; fail "cpack"; }
deb=$(ls "$out/build"/soramine_*.deb)
log "package: $deb"

# Contents.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for f in /usr/bin/soramine /usr/share/soramine/help/Soramine.html /usr/share/applications/soramine.desktop \
         /usr/share/metainfo/org.soramine.Soramine.metainfo.xml /usr/share/icons/hicolor/scalable/apps/soramine.svg \
         /usr/share/icons/hicolor/256x256/apps/soramine.png /usr/share/mime/packages/soramine.xml \
         /usr/share/man/man1/soramine.1.gz /usr/share/man/ja/man1/soramine.1.gz \
         /usr/share/doc/soramine/copyright /usr/share/doc/soramine/changelog.gz; do
  grep -qxF "$f" <<<"$contents" || fail "not in the package: $f"
done
# The manual's pictures, drawn by the release build.
for p in $(grep -o 'src="images/[^"]*"' "$src/help/Soramine.html" | sed 's/^src="//; s/"$//' | sort -u); do
  grep -qxF "/usr/share/soramine/help/$p" <<<"$contents" || fail "not in the package: the manual's $p"
done
grep -qE '/soramine/libsoramine_spikit\.so$' <<<"$contents" || fail "no kit"
grep -qE '/soramine/soramine-spi-host$' <<<"$contents" || fail "no plug-in host"
grep -qE '/soramine/plugins/gif\.spi$' <<<"$contents" || fail "no GIF plug-in"

# Dependencies: those of the binaries (dpkg-shlibdeps), every one installed here.
depends=$(dpkg-deb -f "$deb" Depends)
log "Depends: $depends"
for lib in libqt6widgets6 libmpv2 libc6 libgif7 qt6-translations-l10n; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
grep -q 'libasan' <<<"$depends" && fail "a sanitizer build was packaged"

# The desktop's files.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/x"
desktop-file-validate "$tmp/x/usr/share/applications/soramine.desktop"
appstreamcli validate --no-net "$tmp/x/usr/share/metainfo/org.soramine.Soramine.metainfo.xml"
# Folders are not claimed: where no file manager sets its own default, they
# would open in the slideshow (the types it does claim are checked against
# what the program shows by the shipped plug-ins' test).
grep -q '^MimeType=.*inode/directory' "$tmp/x/usr/share/applications/soramine.desktop" \
  && fail "the desktop entry claims folders"
# The licence, by its SPDX identifier.
grep -qx 'License: GPL-3.0-or-later' "$tmp/x/usr/share/doc/soramine/copyright" || fail "copyright: no GPL-3.0-or-later"
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
  "$tmp/x/usr/share/metainfo/org.soramine.Soramine.metainfo.xml" || fail "metainfo: no project_license"
man -l "$tmp/x/usr/share/man/man1/soramine.1.gz" >/dev/null 2>&1 </dev/null || fail "man page"

# lintian: no errors (warnings are printed for the record).
lintian --no-tag-display-limit "$deb" >"$tmp/lintian.txt" 2>&1 || true
cat "$tmp/lintian.txt" >&2
grep -q '^E: ' "$tmp/lintian.txt" && fail "lintian reports errors"

# Installed into an empty root, the program runs from there.
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: > "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null -i "$deb" >&2
SORAMINE_INSTALLED_BIN=$root/usr/bin/soramine SORAMINE_TEST_DIR=$tmp/run bash "$src/tests/install/install_e2e.sh" \
  || fail "the installed program"
# Removed, it leaves nothing behind.
dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null --purge soramine >&2
left=$(find "$root/usr" -type f 2>/dev/null | head -n 5 || true)
[ -z "$left" ] || fail "left after removal: $left"
log "PASS"
