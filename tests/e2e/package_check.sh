#!/usr/bin/env bash
# Builds the .deb from a build tree, checks it with lintian, installs it,
# starts the installed program under Xvfb, in English and in German, clicks
# its Help link with a stand-in browser each time, then removes the package
# and checks that nothing it installed is left.
#
# Usage: package_check.sh BUILD_DIR
# Needs root (it installs a system package). Exits 77 when a tool is missing.
set -euo pipefail

build_dir=$(cd "${1:?usage: package_check.sh BUILD_DIR}" && pwd)
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[[ $(id -u) -eq 0 ]] || skip "needs root to install the package with dpkg"
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian appstreamcli desktop-file-validate Xvfb xdotool flock; do
    command -v "$tool" >/dev/null || skip "'$tool' is missing (apt-get install xvfb xdotool appstream desktop-file-utils dpkg-dev lintian)"
done
[[ -f $build_dir/CPackConfig.cmake ]] || fail "no CPackConfig.cmake in $build_dir"

# Two runs at once would install and remove the same system package.
exec 9>/tmp/orvane-package-check.lock
flock --timeout 600 9 || fail "another package check holds /tmp/orvane-package-check.lock"

if dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q 'ok installed'; then
    fail "the package orvane is already installed; remove it (dpkg -r orvane) before this check"
fi

work=$(mktemp -d /tmp/orvane-package-check.XXXXXX)
installed=0
xvfb_pid=
app_pid=
cleanup() {
    [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    if [[ $installed -eq 1 ]]; then dpkg -r orvane >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do
        [[ $SECONDS -lt $deadline ]] || return 1
        sleep 0.2
    done
}

echo "== building the package"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/pkg/orvane_*.deb)
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "Depends lacks the Qt libraries: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q qt6-translations-l10n \
    || fail "Depends lacks Qt's translations: $(dpkg-deb -f "$deb" Depends)"

echo "== lintian"
# Errors and warnings fail the check; no tag is overridden. What lintian
# still reports, shown below, is informational only:
#   package-contains-documentation-outside-usr-share-doc usr/lib/orvane/help.html
#   (and help.de.html)
#     The program opens the help page that lies next to its executable, and
#     it must not depend on /usr/share/doc, which systems may leave out.
#   spelling-error-in-binary reseted
#     An error text of SQLiteCpp, which is linked statically; not ours to change.
#   executable-in-usr-lib (experimental, pedantic)
#     The executable and its help page share a private folder, /usr/lib/orvane,
#     as Debian policy allows for a package's own programs.
lintian --fail-on error,warning --display-info --pedantic --display-experimental "$deb" \
    || fail "lintian reports errors or warnings"

echo "== installing $(basename "$deb")"
installed=1
dpkg -i "$deb"

echo "== checking the installed files"
id=io.github.orvane.Orvane
[[ -L /usr/bin/orvane ]] || fail "/usr/bin/orvane is not a link"
[[ $(readlink /usr/bin/orvane) != /* ]] || fail "/usr/bin/orvane is an absolute link"
exe=$(readlink -f /usr/bin/orvane)
[[ -x $exe ]] || fail "/usr/bin/orvane does not lead to an executable"
app_dir=$(dirname "$exe")
[[ $app_dir == /usr/lib/* ]] || fail "the executable is in $app_dir, not under /usr/lib"
[[ -f $app_dir/help.html ]] || fail "help.html is not next to the executable in $app_dir"
[[ -f $app_dir/help.de.html ]] || fail "help.de.html is not next to the executable in $app_dir"
grep -q '<html lang="de">' "$app_dir/help.de.html" || fail "help.de.html is not the German page"
[[ -f $app_dir/help.css ]] || fail "help.css, the help pages' style sheet, is not next to them in $app_dir"
for page in help.html help.de.html; do
    grep -q '<link rel="stylesheet" href="help.css">' "$app_dir/$page" || fail "$page does not use help.css"
done
# Qt's own German texts, where the program's Qt looks for them.
[[ -f /usr/share/qt6/translations/qtbase_de.qm ]] || fail "Qt's German translation is not installed"
for f in /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/$id.svg; do
    [[ -f $f ]] || fail "$f is missing"
done
for size in 16 32 48 64 128 256; do
    [[ -f /usr/share/icons/hicolor/${size}x${size}/apps/$id.png ]] || fail "the ${size}px icon is missing"
done
doc=/usr/share/doc/orvane
head -n1 $doc/copyright | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "$doc/copyright is not in the machine-readable format"
grep -q '^Comment: The executable contains SQLiteCpp' $doc/copyright || fail "$doc/copyright lacks SQLiteCpp"
changelog_version=$(zcat $doc/changelog.gz | dpkg-parsechangelog -l- -S Version)
[[ $changelog_version == "$(dpkg-deb -f "$deb" Version)" ]] \
    || fail "the changelog's latest version $changelog_version is not the package's"
[[ -f /usr/share/man/man1/orvane.1.gz ]] || fail "the manual page is missing"
[[ -f /usr/share/man/de/man1/orvane.1.gz ]] || fail "the German manual page is missing"
desktop-file-validate /usr/share/applications/$id.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/$id.metainfo.xml || fail "appstreamcli validate"

echo "== clicking Help in the installed program"
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" > "$work/url.tmp" && mv "$work/url.tmp" "$work/url"
SCRIPT
chmod +x "$work/bin/xdg-open"

# -displayfd picks a free display and writes its number once the server is ready;
# -noreset keeps it from resetting, and refusing clients, when the last one leaves.
Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp -noreset 8>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_ready() { grep -q '^[0-9][0-9]*$' "$work/display"; }
wait_for 30 display_ready || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$work/display")

# click_help PAGE ENV...: starts the installed program from another folder,
# through the link, with only the stand-in browser findable and the given
# language settings, clicks its Help link and expects PAGE to open.
click_help() {
    local page=$1; shift
    rm -f "$work/url"
    (cd "$work" && exec env -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
        -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG "$@" \
        PATH="$work/bin:/usr/bin:/bin" BROWSER="$work/bin/xdg-open" QT_QPA_PLATFORM=xcb \
        /usr/bin/orvane) >"$work/app.log" 2>&1 &
    app_pid=$!
    find_window() { window=$(xdotool search --onlyvisible --name '^Orvane$' 2>/dev/null | head -n1) && [[ -n $window ]]; }
    wait_for 30 find_window || { cat "$work/app.log"; fail "the window 'Orvane' did not appear"; }
    # The Help label sits at left 212, top 333, 27 x 18 in the client area: click its middle.
    xdotool mousemove --window "$window" 225 342 click 1
    wait_for 30 test -f "$work/url" || { cat "$work/app.log"; fail "Help did not open a URL"; }
    url=$(cat "$work/url")
    [[ $url == "file://$app_dir/$page" ]] || fail "Help opened '$url', expected file://$app_dir/$page"
    [[ -f ${url#file://} ]] || fail "the help page $url does not exist"
    echo "Help opened $url"
    kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
    window=
}
click_help help.html LANG=C.UTF-8
echo "== in German"
click_help help.de.html LANGUAGE=de LANG=de_DE.UTF-8

echo "== removing the package"
dpkg -L orvane >"$work/files"
dpkg -r orvane
installed=0
left=0
while IFS= read -r path; do
    [[ -z $path || $path == /. ]] && continue
    if [[ -d $path && ! -L $path ]]; then
        # Shared folders stay when another package owns them or they hold others' files.
        if [[ -z $(ls -A "$path") ]] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
            echo "left behind: empty folder $path"; left=1
        fi
    elif [[ -e $path || -L $path ]]; then
        echo "left behind: $path"; left=1
    fi
done <"$work/files"
[[ ! -e $app_dir ]] || { echo "left behind: $app_dir"; left=1; }
[[ $left -eq 0 ]] || fail "dpkg -r left files behind"

echo "package check passed"
