# Installation and the Debian package (cmake --build build --target package).
#
# The installed program folder is /usr/lib/velatrix: the executables and the
# read-only resources they find beside themselves. It carries the marker file
# that keeps each user's changeable data in their own data folder (DataFolder),
# so an installed program never writes below /usr, even when run as root.

include(GNUInstallDirs)
# Not the multiarch library folder: the folder holds programs, not libraries.
set(VELATRIX_INSTALL_DIR "lib/velatrix")

set(velatrix_programs velatrix velatrix-analyze velatrix-report velatrix-camsim velatrix-backup
                      velatrix-db)
install(TARGETS ${velatrix_programs} RUNTIME DESTINATION "${VELATRIX_INSTALL_DIR}")

# Only what the program ships: a program folder used for a test run may also
# hold a station's databases, pictures and visits.
install(DIRECTORY "${VELATRIX_PROGRAM_DIR}/Language" "${VELATRIX_PROGRAM_DIR}/icons"
                  "${VELATRIX_PROGRAM_DIR}/standard" "${VELATRIX_PROGRAM_DIR}/demo"
        DESTINATION "${VELATRIX_INSTALL_DIR}")
install(DIRECTORY "${VELATRIX_PROGRAM_DIR}/PreSetting/image"
        DESTINATION "${VELATRIX_INSTALL_DIR}/PreSetting")
# The shipped settings from the sources: the built program folder's copy may
# have been changed by a test run of the program.
install(FILES "${PROJECT_SOURCE_DIR}/resources/Setup.ini" DESTINATION "${VELATRIX_INSTALL_DIR}")
install(FILES "${VELATRIX_PROGRAM_DIR}/PreSetting/presetting.ini"
        DESTINATION "${VELATRIX_INSTALL_DIR}/PreSetting")
install(FILES "${VELATRIX_PROGRAM_DIR}/PreSetting/member_image/default.bmp"
        DESTINATION "${VELATRIX_INSTALL_DIR}/PreSetting/member_image")
install(FILES "${VELATRIX_PROGRAM_DIR}/PreSetting/product_image/nopicture.bmp"
        DESTINATION "${VELATRIX_INSTALL_DIR}/PreSetting/product_image")

set(marker "${CMAKE_BINARY_DIR}/packaging/packaged")
file(WRITE "${marker}"
     "This program folder belongs to an installed package: each user's databases,\n"
     "settings, pictures and visits live in $XDG_DATA_HOME/velatrix\n"
     "(~/.local/share/velatrix), never here.\n")
install(FILES "${marker}" DESTINATION "${VELATRIX_INSTALL_DIR}")

# The commands on the PATH lead into the program folder; the program finds its
# resources beside the resolved executable.
foreach(program ${velatrix_programs})
    set(link "${CMAKE_BINARY_DIR}/packaging/bin/${program}")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging/bin")
    file(CREATE_LINK "../lib/velatrix/${program}" "${link}" SYMBOLIC)
    install(FILES "${link}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
endforeach()

# Menu entry, icon, AppStream metadata, the note on the data folder and the camera.
configure_file("${PROJECT_SOURCE_DIR}/packaging/app.velatrix.Velatrix.metainfo.xml"
               "${CMAKE_BINARY_DIR}/packaging/app.velatrix.Velatrix.metainfo.xml" @ONLY)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/app.velatrix.Velatrix.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/velatrix.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${CMAKE_BINARY_DIR}/packaging/app.velatrix.Velatrix.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/README.Debian"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/velatrix")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "velatrix")
set(CPACK_PACKAGE_VENDOR "Velatrix")
set(CPACK_PACKAGE_CONTACT "Velatrix <support@velatrix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skin analysis workstation for beauty salons")
set(CPACK_PACKAGE_DESCRIPTION
    "Photographs a customer's face with a USB or Wi-Fi skin camera, scores eight\n"
    "skin items, compares visits and prints the report. Includes velatrix-analyze,\n"
    "velatrix-report, velatrix-camsim, velatrix-backup and velatrix-db.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velatrix.invalid/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot see them: the SQLite driver of
# Qt SQL, the X11 window plugin, and tar for the backup tool. OpenCV, which the
# program loads on first use, is found through the tools that link it
# (velatrix-analyze, velatrix-report).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, tar")
# Qt SQL's PostgreSQL driver is loaded only by stations whose Setup.ini chooses
# the salon's server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, libqt6sql6-psql")
include(CPack)
