#!/usr/bin/env bash
# The program installs like a desktop program: `cmake --install` puts the program with its
# pictures and templates in its own folder, a command on the path, a valid desktop entry, valid
# software-centre metadata and the icon in the desktop's icon theme.
set -u
src="$1"
build="$2"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
fail=0

desktop-file-validate "$src/resources/desktop/tevrano.desktop" || { echo "the desktop entry is not valid"; fail=1; }
grep -q '^GenericName=中介业务管理$' "$src/resources/desktop/tevrano.desktop" \
    || { echo "the desktop entry's generic name is not Chinese"; fail=1; }

cmake --install "$build" --prefix "$dest/usr" >/dev/null || { echo "cmake --install failed"; exit 1; }
for f in usr/lib/tevrano/Tevrano usr/lib/tevrano/Res/LeftBar.bmp usr/lib/tevrano/Res/Tevrano.png \
         usr/lib/tevrano/Faces/39.bmp usr/lib/tevrano/Frf/Bill.frf usr/lib/tevrano/Frf/MoneyMonth.frf \
         usr/lib/tevrano/help/index.html \
         usr/share/applications/tevrano.desktop usr/share/metainfo/cn.corvina_soft.tevrano.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/tevrano.png \
         usr/share/icons/hicolor/256x256/apps/tevrano.png; do
    [ -f "$dest/$f" ] || { echo "not installed: $f"; fail=1; }
done
[ "$(readlink -f "$dest/usr/bin/tevrano")" = "$dest/usr/lib/tevrano/Tevrano" ] \
    || { echo "usr/bin/tevrano does not lead to the program"; fail=1; }
[ -e "$dest/usr/lib/tevrano/Tevrano.mdb" ] && { echo "a database was installed into the program folder"; fail=1; }
[ -e "$dest/usr/lib/tevrano/Res/.stamp" ] && { echo "build stamps were installed"; fail=1; }
[ -e "$dest/usr/lib/tevrano/help/.stamp" ] && { echo "build stamps were installed"; fail=1; }
# Every picture the help page shows is installed beside it, and the page opens nothing online.
help="$dest/usr/lib/tevrano/help"
if [ -f "$help/index.html" ]; then
    pictures=$(grep -o 'src="[^"]*"' "$help/index.html" | sed 's/^src="//; s/"$//')
    [ -n "$pictures" ] || { echo "the help page shows no picture"; fail=1; }
    for p in $pictures; do
        [ -f "$help/$p" ] || { echo "the help page's picture is not installed: $p"; fail=1; }
    done
    grep -q 'https\?://' "$help/index.html" && { echo "the help page names an internet address"; fail=1; }
fi
desktop-file-validate "$dest/usr/share/applications/tevrano.desktop" || fail=1
appstreamcli validate --no-net --pedantic "$dest/usr/share/metainfo/cn.corvina_soft.tevrano.metainfo.xml" \
    || { echo "the software-centre metadata is not valid"; fail=1; }
# The metadata names the desktop entry it describes.
grep -q '<launchable type="desktop-id">tevrano.desktop</launchable>' \
    "$dest/usr/share/metainfo/cn.corvina_soft.tevrano.metainfo.xml" || { echo "the metadata names no desktop entry"; fail=1; }
[ $fail = 0 ] && echo "installed: program, pictures, templates, help page, command, desktop entry, metadata and icons"
exit $fail
