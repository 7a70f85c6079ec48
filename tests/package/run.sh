#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user gets it: built with CPack, checked by lintian, unpacked
# into a scratch root, its menu entry and metainfo validated, and the program installed
# there run under Xvfb: over the demo game, over the folder remembered from last time,
# and through the folder chooser. Screenshots are kept in $OUT for a person to look at.
set -euo pipefail

build=$(realpath "$1")
demo=$(realpath "$2")
version=$3
here=$(cd "$(dirname "$0")" && pwd)
OUT=${OUT:-$build/package_test}
app=org.tessaroon.Tessaroon

for tool in cpack lintian dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli Xvfb xdotool xprop import identify; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done
fail() { echo "package: FAIL: $*"; exit 1; }

rm -rf "$OUT" && mkdir -p "$OUT"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# ---- the package ----
(cd "$build" && cpack -G DEB -B "$scratch/pkg" > "$OUT/cpack.log" 2>&1) || { cat "$OUT/cpack.log"; fail "cpack"; }
deb="$scratch/pkg/tessaroon_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$scratch/pkg")"
cp "$deb" "$OUT/"

lintian --fail-on error "$deb" > "$OUT/lintian.log" 2>&1 || { cat "$OUT/lintian.log"; fail "lintian found errors"; }
grep -v '^running with root' "$OUT/lintian.log" || true

control=$(dpkg-deb -f "$deb")
echo "$control" > "$OUT/control"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ "$maintainer" == "Tessaroon player project <"*">" ]] || fail "the maintainer is '$maintainer', not the project"
# The licence of what the package ships, machine-readable, and that the game is not in it.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tessaroon/copyright)
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' <<< "$copyright" &&
  grep -q '^License: GPL-3.0-or-later' <<< "$copyright" && grep -q 'not$\|not included' <<< "$copyright" ||
  fail "the copyright file is not the machine-readable one: $copyright"
grep -qw 'fonts-ipafont-gothic' <<< "$depends" || fail "the Japanese font is not a dependency: $depends"
grep -qw 'fonts-dejavu-core' <<< "$depends" || fail "the font of Latin translations is not a dependency: $depends"
grep -qw 'libgettextpo0' <<< "$depends" || fail "gettext's PO library (translations) is not a dependency: $depends"
grep -qw 'qt6-translations-l10n' <<< "$depends" || fail "Qt's translations are not a dependency: $depends"
grep -qw 'qt6-wayland' <<< "$depends" || fail "Qt's Wayland platform plugin is not a dependency: $depends"
[ "$recommends" = "fluid-soundfont-gm | timgm6mb-soundfont, speech-dispatcher" ] || fail "recommends: $recommends"
grep -qw 'libqt6widgets6' <<< "$depends" || fail "dpkg-shlibdeps found nothing: $depends"
grep -qw 'libspeechd2' <<< "$depends" || fail "the speech client library is not a dependency: $depends"
# The sound and movie plugin is a file of the package: dpkg-shlibdeps names its libraries.
for p in libsdl2-2.0-0 libfluidsynth3 'libavcodec[0-9]+' 'libavformat[0-9]+'; do
  grep -qE "(^|[ ,])$p( |,|$)" <<< "$depends" || fail "the media plugin's $p is not in Depends: $depends"
done
# Its debug symbols and the program's, in a -dbgsym package as Debian's own tools make.
dbgsym=$(ls "$scratch"/pkg/tessaroon-dbgsym_"${version}"_amd64.*deb 2>/dev/null | head -1)
[ -n "$dbgsym" ] || fail "no debug symbols package: $(ls "$scratch/pkg")"
debug_files=$(dpkg-deb -c "$dbgsym" | grep -c '/usr/lib/debug/.*\.debug$' || true)
[ "$debug_files" -ge 2 ] || fail "the debug symbols package holds $debug_files files"

# ---- unpacked into a scratch root ----
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/games/tessaroon usr/lib/tessaroon/tessaroon_media.so \
         usr/share/applications/$app.desktop \
         usr/share/icons/hicolor/48x48/apps/$app.png usr/share/icons/hicolor/64x64/apps/$app.png \
         usr/share/icons/hicolor/128x128/apps/$app.png usr/share/icons/hicolor/256x256/apps/$app.png \
         usr/share/icons/hicolor/scalable/apps/$app.svg \
         usr/share/metainfo/$app.metainfo.xml \
         usr/share/man/man6/tessaroon.6.gz \
         usr/share/doc/tessaroon/README.md usr/share/doc/tessaroon/copyright usr/share/doc/tessaroon/changelog.gz; do
  [ -s "$root/$f" ] || fail "$f is not in the package"
done
for size in 48 64 128 256; do
  got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size} px icon is $got"
done
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;AdventureGame;' "$root/usr/share/applications/$app.desktop" || fail "categories"
grep -qx 'Exec=/usr/games/tessaroon' "$root/usr/share/applications/$app.desktop" || fail "the menu entry runs another program"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo names another version"
zcat "$root/usr/share/man/man6/tessaroon.6.gz" | grep -q '^\.TH TESSAROON 6 ' || fail "man page section"

player="$root/usr/games/tessaroon"
[ "$("$player" --version)" = "tessaroon $version" ] || fail "--version says $("$player" --version)"

# ---- the installed program in a real X window ----
# The server picks a free display itself (-displayfd): `xvfb-run -a` can pick the same
# number as another test's server starting at the same moment. Without -noreset the
# server resets when its last client leaves, and a program started in that moment
# cannot connect.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$scratch/display" 2> "$OUT/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { cat "$OUT/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -1 "$scratch/display")"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy OUT player demo scratch
bash "$here/in_x.sh"
echo "package: all checks passed; screenshots in $OUT"
