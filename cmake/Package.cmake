# The Debian package (make package): CPack's DEB generator over the install
# rules, which lay out the program, its data, the launcher, the icons, the
# AppStream metainfo, the manual page, the systemd user unit for --headless
# and the package's copyright and changelog under /usr.

# Lower case, as AppStream asks; the metainfo lists the first packages' id
# (org.tamselquorvane.TamselQuorvane) as one it provides.
set(TQ_APPSTREAM_ID org.tamselquorvane.tamselquorvane)
set(TQ_PACKAGE_VERSION ${PROJECT_VERSION}.${TQ_VERSION_REVISION})
set(TQ_PACKAGE_MAINTAINER "Tamsel Quorvane developers <developers@tamsel-quorvane.org>")

# The manual page, written from the command table of the program just built.
set(man_page ${CMAKE_BINARY_DIR}/share/man/man1/${TQ_PROGRAM_FILE_NAME}.1)
add_custom_command(OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
    COMMAND tq-man-page ${man_page}
    COMMAND gzip -9nf ${man_page}
    DEPENDS tq-man-page
    COMMENT "Writing the manual page from the command table"
    VERBATIM)
add_custom_target(manual_page ALL DEPENDS ${man_page}.gz)
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# AppStream metainfo, for software centres.
configure_file(${PROJECT_SOURCE_DIR}/resources/${TQ_PROGRAM_FILE_NAME}.metainfo.xml
               ${CMAKE_BINARY_DIR}/share/metainfo/${TQ_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/share/metainfo/${TQ_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The user unit names the program where it is installed, which only the
# install step knows (/usr in the package, ~/.local for a user's own).
set(unit_template ${PROJECT_SOURCE_DIR}/resources/${TQ_PROGRAM_FILE_NAME}-headless.service.in)
install(CODE "
    set(TQ_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${TQ_PROGRAM_FILE_NAME}\")
    set(unit \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/user/${TQ_PROGRAM_FILE_NAME}-headless.service\")
    message(STATUS \"Installing: \${unit}\")
    configure_file(\"${unit_template}\" \"\${unit}\" @ONLY)
")

# What Debian asks of every package: its copyright and its changelog (the
# changelog of a native package, whose version has no Debian revision).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TQ_PROGRAM_FILE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TQ_PROGRAM_FILE_NAME})
set(CPACK_PACKAGE_VERSION ${TQ_PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${TQ_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The first line is the synopsis; CPack indents the lines after it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "pager scheduler: pages by modem, TAP, SMS, WCTP, SNPP or e-mail
Tamsel Quorvane keeps short text messages on a month calendar, each with a
time of day and a recurrence (once, weekly, monthly or yearly). It lives as
an icon in the system tray and pages each item at its time: as pager key
codes dialled through a voice modem (tone dialing), as text to the paging
carrier's terminal dialled with a data modem (TAP), as a text message
through a mobile modem (SMS), or over the internet to the carrier's server
(WCTP over HTTPS, or SNPP), or as e-mail to the carrier's gateway
through the mail system. Items may name recipients and groups of them,
each reached through a channel of its own.
.
Items can be imported from and exported to iCalendar files. A command line
edits them and every setting from scripts, and a systemd user unit runs the
schedule without a desktop.")
# The libraries the program links, as dpkg-shlibdeps finds them, and the Qt
# platform plugins without which the desktop program cannot open a window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
