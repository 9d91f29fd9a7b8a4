# Installation and the Debian package (`make package`: cpack -G DEB in the build folder).
#
# The program, its tools and the files it ships go to /opt/quillo; the launcher /usr/bin/quillo
# makes each user's program folder and starts the program on it. Desktop entry, icons and
# AppStream metadata go where desktops look for them.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX / CACHE PATH "Root the package's paths are installed under" FORCE)
endif()
# Installing and packaging take what is built and build nothing themselves: `make package`
# builds only what the package ships, and the package test runs after the full build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(QUILLO_INSTALL_PROGRAM_DIR opt/quillo)
set(QUILLO_INSTALL_BIN_DIR usr/bin)
set(QUILLO_INSTALL_SHARE_DIR usr/share)
set(QUILLO_MAINTAINER "The Quillo developers <developers@quillo.org>")
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)

# The program and what it ships beside itself.
install(TARGETS quillo quillo-initdb quillo-sheet-reader RUNTIME DESTINATION ${QUILLO_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Print_bak/ DESTINATION ${QUILLO_INSTALL_PROGRAM_DIR}/Print_bak)
install(FILES ${QUILLO_IMPORT_TEMPLATE} DESTINATION ${QUILLO_INSTALL_PROGRAM_DIR}/Template)
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/Template)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Template/ DESTINATION ${QUILLO_INSTALL_PROGRAM_DIR}/Template)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help/ DESTINATION ${QUILLO_INSTALL_PROGRAM_DIR}/help)
install(FILES ${CMAKE_SOURCE_DIR}/resources/自述文件.txt DESTINATION ${QUILLO_INSTALL_PROGRAM_DIR})

# The launcher finds the program relative to itself, so an unpacked package runs as well.
file(RELATIVE_PATH QUILLO_LAUNCHER_TO_PROGRAM /${QUILLO_INSTALL_BIN_DIR} /${QUILLO_INSTALL_PROGRAM_DIR})
configure_file(${CMAKE_SOURCE_DIR}/resources/packaging/quillo.in ${packaging_dir}/quillo @ONLY)
install(PROGRAMS ${packaging_dir}/quillo DESTINATION ${QUILLO_INSTALL_BIN_DIR})

# Desktop entry, metadata and icons, all named by the desktop id.
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/quillo.desktop.in
    ${packaging_dir}/${QUILLO_DESKTOP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/desktop/quillo.metainfo.xml.in
    ${packaging_dir}/${QUILLO_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_dir}/${QUILLO_DESKTOP_ID}.desktop DESTINATION ${QUILLO_INSTALL_SHARE_DIR}/applications)
install(FILES ${packaging_dir}/${QUILLO_DESKTOP_ID}.metainfo.xml DESTINATION ${QUILLO_INSTALL_SHARE_DIR}/metainfo)
install(FILES ${QUILLO_ICON_SVG} DESTINATION ${QUILLO_INSTALL_SHARE_DIR}/icons/hicolor/scalable/apps
    RENAME ${QUILLO_DESKTOP_ID}.svg)
foreach(size IN LISTS QUILLO_ICON_SIZES)
    install(FILES ${QUILLO_ICON_DIR}/quillo-${size}.png
        DESTINATION ${QUILLO_INSTALL_SHARE_DIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${QUILLO_DESKTOP_ID}.png)
endforeach()

# What every Debian package carries: copyright, changelog (compressed, without time stamp).
configure_file(${CMAKE_SOURCE_DIR}/resources/packaging/changelog.in ${packaging_dir}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${packaging_dir}/changelog OUTPUT_FILE ${packaging_dir}/changelog.gz
    COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_SOURCE_DIR}/resources/packaging/copyright ${packaging_dir}/changelog.gz
    DESTINATION ${QUILLO_INSTALL_SHARE_DIR}/doc/quillo)
configure_file(${CMAKE_SOURCE_DIR}/resources/packaging/quillo.1.in ${packaging_dir}/quillo.1 @ONLY)
execute_process(COMMAND gzip -9nc ${packaging_dir}/quillo.1 OUTPUT_FILE ${packaging_dir}/quillo.1.gz
    COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${packaging_dir}/quillo.1.gz DESTINATION ${QUILLO_INSTALL_SHARE_DIR}/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/packaging/lintian-overrides
    DESTINATION ${QUILLO_INSTALL_SHARE_DIR}/lintian/overrides RENAME quillo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillo developers")
set(CPACK_PACKAGE_CONTACT ${QUILLO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # quillo_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write, store and print cash receipts")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillo writes, stores and prints cash receipts (收据) for a small business
or office. An operator logs in, types a receipt with its paying party,
signers, payment method and goods lines, saves it under a generated number
and prints it on a print style of the business's own design.
.
Each user has a program folder of their own, ~/.local/share/Quillo, made
on the first start, with the password-protected database, print styles,
templates, backups and logs.")
# The libraries the program links, as dpkg-shlibdeps finds them, and what it uses besides:
# libxlsxwriter, which the list export loads at run time (so dpkg-shlibdeps cannot see it),
# the Chinese fonts its forms and print styles name, and xdg-open for folders and documents.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
file(STRINGS ${XLSXWRITER_INCLUDEDIR}/xlsxwriter.h xlsxwriter_soversion REGEX "#define LXW_SOVERSION ")
string(REGEX REPLACE ".*\"([0-9]+)\".*" "\\1" xlsxwriter_soversion "${xlsxwriter_soversion}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libxlsxwriter${xlsxwriter_soversion}, fonts-noto-cjk, fonts-arphic-uming, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
