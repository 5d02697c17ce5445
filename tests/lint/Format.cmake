# Every tracked .cpp and .h file is formatted as .clang-format says; a failure names the files.
# Debian's clang-format 14 first: another version on the path would break some lines differently.
find_program(WINTROVALE_CLANG_FORMAT NAMES clang-format-14 clang-format)
add_test(NAME clang_format COMMAND "${CMAKE_SOURCE_DIR}/scripts/check_format.sh"
         WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}")
set_tests_properties(clang_format PROPERTIES LABELS lint TIMEOUT 120)
if(WINTROVALE_CLANG_FORMAT)
    set_tests_properties(clang_format PROPERTIES ENVIRONMENT "CLANG_FORMAT=${WINTROVALE_CLANG_FORMAT}")
endif()
