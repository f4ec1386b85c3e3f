# The status-test check refuses each status compared with a number in the refused fixture,
# by its line, and nothing else; it lets the accepted fixture through (the HTTP client's
# own reading included).
#
# cmake -DCHECK=<CheckStatusTests.cmake> -DFIXTURES=<tests/core/layering/status_tests>
#       -P CheckStatusTestsFixtures.cmake

include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)
check_fixtures("${CHECK}" "${FIXTURES}" reader.cpp "3;4;5;6;7;8;9;10")
