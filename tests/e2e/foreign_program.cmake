# The end-to-end tests against KESTRELX_TEST_PROGRAM, a program built
# elsewhere: the windows preset's kestrelx.exe in the windows-tests preset.
# KESTRELX_TEST_EMULATOR is the command that runs it, a list with the meaning
# of CMAKE_CROSSCOMPILING_EMULATOR (its elements are joined with spaces into a
# shell command prefix); KESTRELX_TEST_LAUNCHER is the kestrelx_launcher.exe
# that hands the program whole command lines.
set(KESTRELX_TEST_EMULATOR "" CACHE STRING
    "Command that runs KESTRELX_TEST_PROGRAM, a list as CMAKE_CROSSCOMPILING_EMULATOR")
set(KESTRELX_TEST_LAUNCHER "" CACHE FILEPATH
    "Launcher that starts KESTRELX_TEST_PROGRAM on a whole command line (Windows)")

list(JOIN KESTRELX_TEST_EMULATOR " " emulator_command)
set(foreign_environment
    "KESTRELX_PROGRAM=${KESTRELX_TEST_PROGRAM}"
    "KESTRELX_EMULATOR=${emulator_command}"
    "KESTRELX_LAUNCHER=${KESTRELX_TEST_LAUNCHER}")
set(foreign_properties "TIMEOUT 300")

if(KESTRELX_TEST_EMULATOR)
    list(GET KESTRELX_TEST_EMULATOR 0 emulator_program)
    get_filename_component(emulator_name "${emulator_program}" NAME)
    if(emulator_name MATCHES "^wine")
        include(wine_session.cmake)
        # Wine runs the program on Windows' interfaces: the tests of this
        # system's own processes (its stack limit, descriptors, FIFOs) skip.
        list(APPEND foreign_environment ${wine_environment} "KESTRELX_OTHER_SYSTEM=Windows")
        string(APPEND foreign_properties " FIXTURES_REQUIRED wine_session"
            " ENVIRONMENT_MODIFICATION [==[${wine_environment_changes}]==]")
    endif()
endif()

# The discovery hands its PROPERTIES on as one flat list, which would break
# the list of settings apart, so a script that ctest reads after the
# discovery's own sets them on the tests it found.
gtest_discover_tests(kestrelx_e2e_tests DISCOVERY_TIMEOUT 60 TEST_LIST kestrelx_e2e_found)
set(foreign_properties_script ${CMAKE_CURRENT_BINARY_DIR}/foreign_program_properties.cmake)
file(WRITE ${foreign_properties_script}
    "if(kestrelx_e2e_found)\n"
    "    set_tests_properties(\${kestrelx_e2e_found} PROPERTIES\n"
    "        ENVIRONMENT [==[${foreign_environment}]==] ${foreign_properties})\n"
    "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${foreign_properties_script})
