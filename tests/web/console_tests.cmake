# The program's terminal on the page (console_test.mjs), in a real browser, against the native
# program in a pseudo-terminal (console_native_log), whose bytes the test shows in an xterm.js of
# its own. Included by web_tests.cmake once everything the page's tests need is there.
add_executable(dmcal_console_native_log ${CMAKE_CURRENT_LIST_DIR}/console_native_log.cpp
                                        ${PROJECT_SOURCE_DIR}/tests/e2e/pty_session.cpp)
target_include_directories(dmcal_console_native_log PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e
                                                            ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(dmcal_console_native_log PRIVATE PkgConfig::VTERM util dmcal_text
                                                       dmcal_warnings)
add_test(NAME web_console COMMAND ${DMCAL_NODE} --test ${CMAKE_CURRENT_LIST_DIR}/console_test.mjs)
set_tests_properties(web_console PROPERTIES FIXTURES_REQUIRED web_page TIMEOUT 300 ENVIRONMENT
                     "DMCAL_PAGE=${DMCAL_WEB_OUT}/dmcal.html;DMCAL_BINARY=$<TARGET_FILE:dmcal>;DMCAL_NATIVE_LOG=$<TARGET_FILE:dmcal_console_native_log>;DMCAL_GOLDENS=${PROJECT_SOURCE_DIR}/tests/e2e/data;DMCAL_WEB_DIR=${PROJECT_SOURCE_DIR}/web;DMCAL_SHOT=${DMCAL_WEB_OUT}/console.png;PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1")
