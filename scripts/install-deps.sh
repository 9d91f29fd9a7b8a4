#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillo need.
# Does nothing when they are all present, so the build commands can call it every time.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-base-private-dev # the window tests ask the platform layer how it formats captions
    qt6-translations-l10n # Qt's own dialogs and menus in Chinese
    libsqlcipher-dev
    libpq-dev          # the server engine (PostgreSQL through libpq)
    postgresql-15 postgresql-contrib # make test runs the suite a second time on a throw-away cluster
    libicu-dev
    libxlsxwriter-dev
    libfreexl-dev
    libquazip1-qt6-dev
    python3-xlwt python3-xlsxwriter # write the import template and test workbooks at build time
    fonts-noto-cjk
    fonts-arphic-uming # 宋体 in reports: a Ming face whose PDF text reads back as printed
    librsvg2-bin       # rsvg-convert draws the program icon's PNG sizes from its SVG
    dpkg-dev file      # make package: dpkg-shlibdeps computes the dependencies, CPack asks file
    lintian appstream desktop-file-utils # the package test checks the package and its metadata
    xdg-utils          # xdg-open: documents, folders and web pages open with the desktop's program
    libzint-dev        # bar codes (QR Code, Code 128, EAN-13, Data Matrix) in reports
    poppler-utils      # pdftotext, pdftoppm: the printing tests read the PDFs they write
    zbar-tools         # zbarimg: the printing tests read back the bar codes they print
    clang libclang-rt-14-dev # make test-asan: the fuzz targets (libFuzzer)
    libzxing-dev       # decoding the QR code of a receipt's picture
    qt6-pdf-dev        # rendering a receipt's PDF pages to find its QR code
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
