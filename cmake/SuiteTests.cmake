# Read by CTest when it loads a test folder (the folder's TEST_INCLUDE_FILES, see wb_add_test):
# lists the test suites of the GoogleTest executable WB_SUITE_EXECUTABLE and adds a test per
# suite, so that every suite runs in a process of its own. Listing when the tests run, not when
# they are built, keeps a build from running test code.
if(NOT EXISTS "${WB_SUITE_EXECUTABLE}")
    # Not built: one test that fails and says so.
    add_test("${WB_SUITE_TARGET}_NOT_BUILT" "${WB_SUITE_EXECUTABLE}")
    return()
endif()
execute_process(COMMAND "${WB_SUITE_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${WB_SUITE_EXECUTABLE} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # A suite's line is its name and a dot ("Suite.", "Prefix/Suite.", "Typed/0.  # TypeParam...").
    if(line MATCHES "^([^ ]+)\\.( |$)")
        # Named after the executable too: two executables may have suites of one name.
        set(test "${WB_SUITE_TARGET}.${CMAKE_MATCH_1}")
        add_test("${test}" "${WB_SUITE_EXECUTABLE}" "--gtest_filter=${CMAKE_MATCH_1}.*")
        set_tests_properties("${test}" PROPERTIES LABELS "${WB_SUITE_LABELS}")
    endif()
endforeach()
