# What `cmake --install` puts where, and the packages CPack makes of it
# (README.md, "Packages"). The version is the project's own, from project().
#   Linux:   bin/kestrelx, share/man/man1/kestrelx.1 and README.md and LICENSE
#            in share/doc/kestrelx/; a .tar.gz and a .deb.
#   Windows: kestrelx.exe, README.txt and LICENSE.txt side by side, with CR LF
#            line ends so that Notepad shows them; a .zip.
include(GNUInstallDirs)

if(WIN32)
    install(TARGETS kestrelx RUNTIME DESTINATION .)
    foreach(document README.md LICENSE)
        file(READ ${PROJECT_SOURCE_DIR}/${document} text)
        string(REPLACE "\r\n" "\n" text "${text}")
        string(REPLACE "\n" "\r\n" text "${text}")
        get_filename_component(stem ${document} NAME_WE)
        file(WRITE ${PROJECT_BINARY_DIR}/package/${stem}.txt "${text}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/${document})
        install(FILES ${PROJECT_BINARY_DIR}/package/${stem}.txt DESTINATION .)
    endforeach()
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME windows-x86_64)
else()
    install(TARGETS kestrelx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES doc/kestrelx.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
    set(CPACK_GENERATOR TGZ DEB)
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
endif()

set(CPACK_PACKAGE_NAME kestrelx)
set(CPACK_PACKAGE_VENDOR "The KESTRELX developers")
set(CPACK_PACKAGE_CONTACT "The KESTRELX developers" CACHE STRING
    "Maintainer of the packages (name <address>), as the .deb names it")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "syntax checker for Quake map source files")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# dpkg-shlibdeps (package dpkg-dev) works out the libraries' packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary above is the first line; this is the long description.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "kestrelx checks the .map files that Quake map editors write and the qbsp\n"
    "compiler reads: entities, key/value pairs, brushes and their planes. It\n"
    "reports every error and warning with its line, column and an excerpt of\n"
    "the offending line, recovers from errors inside brushes so that one pass\n"
    "reports many of them, warns about entities without a class name and about\n"
    "texture names missing from the WAD2 files that the map names, and ends\n"
    "with an exit status that build scripts can test. It can also list the\n"
    "texture names of a WAD2 file.")

include(CPack)
