#!/usr/bin/env bash
# The Debian package end to end: built by CPack, unpacked into a scratch root, its launcher run
# offscreen for users with empty homes, then checked by lintian, appstreamcli and
# desktop-file-validate.
#   PackageTest.sh BUILD_DIR VERSION DESKTOP_ID PROBE_PLUGIN_DIR
set -euo pipefail

build=$1 version=$2 desktop_id=$3 probe_plugins=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/quillo-package-test.XXXXXX")
program_pid=
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "== $*"; }

step "building the package"
started=$SECONDS
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack could not build the package"
fi
deb=$work/out/quillo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB in $((SECONDS - started)) s"

step "dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# From dpkg-shlibdeps (the libraries the program links) and the ones named by hand: the list
# export loads libxlsxwriter at run time, which dpkg-shlibdeps cannot see.
for needed in libc6 libqt6widgets6 libqt6printsupport6 libsqlcipher0 libquazip1-qt6-1 \
    'libxlsxwriter[0-9]+' fonts-noto-cjk fonts-arphic-uming xdg-utils; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done

step "unpacking"
root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/opt/quillo
for file in usr/bin/quillo opt/quillo/quillo opt/quillo/quillo-initdb opt/quillo/quillo-sheet-reader; do
    [ -x "$root/$file" ] || fail "$file is missing or not executable"
done
for file in opt/quillo/Print_bak/Sample.fr3 opt/quillo/Template/商品资料导入模板.xls \
    opt/quillo/help/index.html opt/quillo/自述文件.txt usr/share/doc/quillo/copyright \
    usr/share/doc/quillo/changelog.gz usr/share/man/man1/quillo.1.gz usr/share/applications/$desktop_id.desktop \
    usr/share/metainfo/$desktop_id.metainfo.xml usr/share/icons/hicolor/scalable/apps/$desktop_id.svg; do
    [ -s "$root/$file" ] || fail "$file is missing or empty"
done
# Nothing of a user's folder is shipped: the program folder is made per user.
[ ! -e "$program/qlodata8.0.mdb" ] || fail "the package ships a database"
for size in 16 24 32 48 64 128 256; do
    icon=usr/share/icons/hicolor/${size}x${size}/apps/$desktop_id.png
    file -b "$root/$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is not a $size px PNG"
done

step "desktop entry and metadata"
entry=$root/usr/share/applications/$desktop_id.desktop
grep -qx 'Name=Quillo 收据打印' "$entry" || fail "desktop entry: wrong Name"
grep -qx 'Categories=Office;Finance;' "$entry" || fail "desktop entry: wrong Categories"
grep -qx "Icon=$desktop_id" "$entry" || fail "desktop entry: wrong Icon"
grep -qx 'Exec=quillo' "$entry" || fail "desktop entry: wrong Exec"
desktop-file-validate "$entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$desktop_id.metainfo.xml"

# Starts the unpacked launcher offscreen for the user whose home is $1 (further arguments are
# extra environment assignments), waits until the program shows its login dialog, then ends it.
# The probe plugin records every window the program shows.
shown=$work/shown.txt
start_quillo() {
    local home=$1
    shift
    mkdir -p "$home" "$work/tmp"
    : >"$shown"
    # A temporary folder of its own keeps the single-instance lock apart from other tests.
    env -u XDG_DATA_HOME HOME="$home" TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
        QT_PLUGIN_PATH="$probe_plugins" QT_QPA_GENERIC_PLUGINS="quilloshowprobe:$shown" "$@" \
        "$root/usr/bin/quillo" >"$work/quillo.log" 2>&1 &
    program_pid=$!
    local waited=0
    until grep -q '^Form_XT_UserLogin	' "$shown"; do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            cat "$work/quillo.log" "$shown"
            program_pid=
            fail "the program ended without showing the login dialog"
        fi
        [ "$waited" -lt 600 ] || {
            cat "$work/quillo.log" "$shown"
            fail "no login dialog within 60 s"
        }
        sleep 0.1
        waited=$((waited + 1))
    done
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    # The login dialog is the first window, with its title and the program's icon in the sizes
    # a 2x screen asks for.
    IFS=$'\t' read -r name title icon_sizes <"$shown"
    [ "$name" = Form_XT_UserLogin ] || fail "the first window shown was $name"
    [ "$title" = 系统登陆 ] || fail "login dialog titled $title"
    for size in 16 32 64; do
        grep -qw "$size" <<<"$icon_sizes" || fail "the window icon lacks $size px (has: $icon_sizes)"
    done
}

step "first start"
home=$work/home
start_quillo "$home"
folder=$home/.local/share/Quillo
[ -d "$folder" ] || fail "no program folder $folder"
for dir in Print Print_bak Template ErrorLog 自动备份数据; do
    [ -d "$folder/$dir" ] || fail "the program folder lacks $dir/"
done
for file in qlodata8.0.mdb Print/ss_sale1.fr3 Print_bak/Sample.fr3 Template/商品资料导入模板.xls \
    help/index.html 自述文件.txt; do
    [ -s "$folder/$file" ] || fail "the program folder lacks $file"
done
leftovers=$(find "$home/.local/share" -mindepth 1 -maxdepth 1 ! -name Quillo)
[ -z "$leftovers" ] || fail "the first start left $leftovers"
[ ! -e "$program/qlodata8.0.mdb" ] || fail "the program wrote beside itself"

step "second start: the user's files stay"
echo "<!-- the user's -->" >>"$folder/Print/ss_sale1.fr3"
echo "<!-- the user's -->" >>"$folder/Print_bak/Sample.fr3"
style=$(cksum <"$folder/Print/ss_sale1.fr3")
template=$(cksum <"$folder/Print_bak/Sample.fr3")
database=$(cksum <"$folder/qlodata8.0.mdb")
start_quillo "$home"
[ "$(cksum <"$folder/Print/ss_sale1.fr3")" = "$style" ] || fail "a start changed Print/"
[ "$(cksum <"$folder/Print_bak/Sample.fr3")" = "$template" ] || fail "a start without update changed Print_bak/"
[ "$(cksum <"$folder/qlodata8.0.mdb")" = "$database" ] || fail "a start replaced the database"

step "start after an update: Print_bak/ and Template/ are refreshed, nothing else"
echo "<!-- updated -->" >>"$program/Print_bak/Sample.fr3"
echo "updated" >>"$program/Template/商品资料导入模板.xls"
start_quillo "$home"
cmp -s "$program/Print_bak/Sample.fr3" "$folder/Print_bak/Sample.fr3" || fail "Print_bak/ was not refreshed"
cmp -s "$program/Template/商品资料导入模板.xls" "$folder/Template/商品资料导入模板.xls" ||
    fail "Template/ was not refreshed"
[ "$(cksum <"$folder/Print/ss_sale1.fr3")" = "$style" ] || fail "the update changed Print/"
[ "$(cksum <"$folder/qlodata8.0.mdb")" = "$database" ] || fail "the update replaced the database"

step "a user with XDG_DATA_HOME gets the folder there"
start_quillo "$work/home2" XDG_DATA_HOME="$work/home2/data"
[ -s "$work/home2/data/Quillo/qlodata8.0.mdb" ] || fail "XDG_DATA_HOME was not followed"
[ ! -e "$work/home2/.local/share/Quillo" ] || fail "the folder was made beside XDG_DATA_HOME"

step "lintian"
started=$SECONDS
lintian --fail-on error --display-level '>=warning' "$deb" || fail "lintian reports errors"
echo "lintian: $((SECONDS - started)) s"
echo "package test passed"
