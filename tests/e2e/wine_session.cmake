# One Wine session for all the end-to-end tests of a Windows program, in a
# fresh prefix in the temporary folder, quiet (no debugger, no crash dialogue,
# no menu entries in the home folder, no display): a setup fixture starts it,
# a cleanup fixture ends it and removes the prefix. Wine's server takes over
# the standard streams of the process that first starts it and ctest waits
# until they close, so the fixture starts it with every stream redirected;
# were the first test to start it, every test would wait for it or hang.
find_program(KESTRELX_WINESERVER wineserver REQUIRED)
find_program(KESTRELX_WINEBOOT wineboot REQUIRED)

set(wine_temp "$ENV{TMPDIR}")
if(NOT wine_temp)
    set(wine_temp /tmp)
endif()
string(MD5 wine_tag "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${wine_tag}" 0 12 wine_tag)
set(wine_environment
    "WINEPREFIX=${wine_temp}/kestrelx-wine-${wine_tag}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=winedbg.exe,winemenubuilder.exe,mscoree,mshtml=d")
set(wine_environment_changes "DISPLAY=unset:")

set(wine_session_script ${CMAKE_CURRENT_SOURCE_DIR}/wine_session.sh)
add_test(NAME wine_session_start
    COMMAND sh ${wine_session_script} start ${KESTRELX_WINESERVER} ${KESTRELX_WINEBOOT})
add_test(NAME wine_session_end
    COMMAND sh ${wine_session_script} end ${KESTRELX_WINESERVER} ${KESTRELX_WINEBOOT})
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session)
set_tests_properties(wine_session_end PROPERTIES FIXTURES_CLEANUP wine_session)
set_tests_properties(wine_session_start wine_session_end PROPERTIES
    ENVIRONMENT "${wine_environment}"
    ENVIRONMENT_MODIFICATION "${wine_environment_changes}"
    TIMEOUT 300)
