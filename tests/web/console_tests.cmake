# The program's terminal on the page (console_test.mjs), in a real browser, against the native
# program in a pseudo-terminal (console_native_log), whose bytes the test shows in an xterm.js of
# its own. Needs what the page's tests need (web_tests.cmake).
add_executable(dmcal_console_native_log ${CMAKE_CURRENT_LIST_DIR}/console_native_log.cpp
                                        ${PROJECT_SOURCE_DIR}/tests/e2e/pty_session.cpp)
target_include_directories(dmcal_console_native_log PRIVATE ${PROJECT_SOURCE_DIR}/tests/e2e
                                                            ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(dmcal_console_native_log PRIVATE PkgConfig::VTERM util dmcal_text
                                                       dmcal_warnings)
