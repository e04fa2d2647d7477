# The Debian package: `cmake --build build --target package` writes quorvex_VERSION_ARCH.deb
# of everything `cmake --install` puts in place, under /usr. Its Depends line is what
# dpkg-shlibdeps finds the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR Ladrimon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ladrimon <packages@quorvex.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorvex.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The first line is the summary, the rest the long description (CPack indents its lines; a
# lone "." parts paragraphs).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "viewer for a household solar-power log
Quorvex shows a household's solar-power log of quarter-hour readings: a day as
a bar graph against the highest reading ever seen in each quarter hour, or 74
days as a colour-coded image, with the day's energy and the household's
consumption from its meter readings.
.
Its tools turn an inverter's, portal's or home-automation system's CSV export
into a log (quorvex-import), write the daily totals as CSV (quorvex-export),
render the viewer's pictures into PNG files without a display
(quorvex-snapshot) and play a WAVE file through its sound mixer
(quorvex-play). A made-up sample log is installed in /usr/share/quorvex.")
include(CPack)
