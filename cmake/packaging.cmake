# What `cmake --install` puts where, and the packages CPack makes of it
# (doc/building.md, "Packages"). The version is the project's own, from project().
#   Linux:   bin/kestrelx; share/man/man1/kestrelx.1.gz; README.md, LICENSE and
#            the Debian copyright file in share/doc/kestrelx/; the ready files
#            of misc/ in share/kestrelx/; a .tar.gz and a .deb.
#   Windows: kestrelx.exe, README.txt, LICENSE.txt and MANUAL.txt (the manual
#            page as plain text) side by side, with CR LF line ends so that
#            Notepad shows them, and the ready files in misc\; a .zip.
include(GNUInstallDirs)

# The README that a user of the packages gets.
set(KESTRELX_USER_README README.md)
set(package_files ${PROJECT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${package_files})

# Writes text to the package folder with CR LF line ends, whatever the line
# ends of the text were.
function(kestrelx_write_crlf name text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${package_files}/${name} "${text}")
endfunction()

# The manual page as plain text, rendered by mandoc at configure time; without
# mandoc the .zip has no manual. mandoc marks bold and underlined text by
# overstriking (a character, a backspace, a character), which Notepad would
# show as it is: each character before a backspace goes, with the backspace.
function(kestrelx_write_text_manual)
    find_program(KESTRELX_MANDOC mandoc)
    if(NOT KESTRELX_MANDOC)
        message(STATUS "mandoc not found: the package holds no MANUAL.txt")
        return()
    endif()
    execute_process(COMMAND ${KESTRELX_MANDOC} -T ascii ${PROJECT_SOURCE_DIR}/doc/kestrelx.1
        OUTPUT_VARIABLE manual COMMAND_ERROR_IS_FATAL ANY)
    string(ASCII 8 backspace)
    string(REGEX REPLACE ".${backspace}" "" manual "${manual}")
    kestrelx_write_crlf(MANUAL.txt "${manual}")
    install(FILES ${package_files}/MANUAL.txt DESTINATION .)
endfunction()

# The Debian copyright file, in Debian's machine-readable format, of the MIT
# license of LICENSE (Expat, as that format names it): its copyright line, and
# its text with each line indented by a space and each empty line as " .".
function(kestrelx_write_debian_copyright)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
    string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${license}")
    if(NOT copyright_line)
        message(FATAL_ERROR "LICENSE has no line \"Copyright (c) ...\"")
    endif()
    set(holder "${CMAKE_MATCH_1}")
    string(FIND "${license}" "${copyright_line}" terms_start)
    string(LENGTH "${copyright_line}" copyright_length)
    math(EXPR terms_start "${terms_start} + ${copyright_length}")
    string(SUBSTRING "${license}" ${terms_start} -1 terms)
    string(REGEX REPLACE "^\n+" "" terms "${terms}")
    string(REGEX REPLACE "\n+$" "" terms "${terms}")
    string(REGEX REPLACE "\n([^\n])" "\n \\1" terms " ${terms}")
    string(REPLACE "\n\n" "\n .\n" terms "${terms}")
    file(WRITE ${package_files}/copyright
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: ${PROJECT_NAME}\n"
        "\n"
        "Files: *\n"
        "Copyright: ${holder}\n"
        "License: Expat\n"
        "${terms}\n")
endfunction()

# The manual page compressed as Debian wants it: gzip -9n, without the
# file's name and time, so that the same page always gives the same bytes.
function(kestrelx_write_compressed_manual)
    find_program(KESTRELX_GZIP gzip REQUIRED)
    execute_process(COMMAND ${KESTRELX_GZIP} -9n
        INPUT_FILE ${PROJECT_SOURCE_DIR}/doc/kestrelx.1
        OUTPUT_FILE ${package_files}/kestrelx.1.gz COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The package files are made when CMake configures; a change of their sources
# configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${KESTRELX_USER_README} ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/doc/kestrelx.1)

if(WIN32)
    install(TARGETS kestrelx RUNTIME DESTINATION .)
    file(READ ${PROJECT_SOURCE_DIR}/${KESTRELX_USER_README} readme)
    kestrelx_write_crlf(README.txt "${readme}")
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
    kestrelx_write_crlf(LICENSE.txt "${license}")
    install(FILES ${package_files}/README.txt ${package_files}/LICENSE.txt DESTINATION .)
    kestrelx_write_text_manual()
    install(DIRECTORY misc/ DESTINATION misc USE_SOURCE_PERMISSIONS)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME windows-x86_64)
else()
    install(TARGETS kestrelx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    kestrelx_write_compressed_manual()
    install(FILES ${package_files}/kestrelx.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    kestrelx_write_debian_copyright()
    install(FILES ${KESTRELX_USER_README} LICENSE ${package_files}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(DIRECTORY misc/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrelx USE_SOURCE_PERMISSIONS)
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
