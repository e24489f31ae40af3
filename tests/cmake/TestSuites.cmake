# SPDX-License-Identifier: GPL-3.0-or-later
# One CTest entry per GoogleTest suite of a test program, instead of one per
# test: a sanitizer build of a test program takes most of a second to start,
# and thousands of starts cost more than the tests themselves. The entries
# are found after each build by listing the program's tests, as
# gtest_discover_tests does; a failing test still names itself in the
# entry's output ("[  FAILED  ] Suite.Test").
#
# zandel_add_test_suites(<target> [EXCLUDE <regex>])
#   EXCLUDE: suites whose name matches are left to entries of their own.
set(ZANDEL_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListSuites.cmake)

function(zandel_add_test_suites target)
  cmake_parse_arguments(arg "" "EXCLUDE" "" ${ARGN})
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_PREFIX=${target}."
            -D "EXCLUDE=${arg_EXCLUDE}"
            -D "CTEST_FILE=${ctest_file}"
            -P ${ZANDEL_LIST_SUITES_SCRIPT}
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  # Before the first build there is nothing to list yet.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE ${include_file}
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
