# The await-guard check refuses each bare QPointer test of the refused fixture, by its
# line, and nothing else; it lets the accepted fixture through.
#
# cmake -DCHECK=<CheckAwaitGuards.cmake> -DFIXTURES=<tests/core/layering/await_guards>
#       -P CheckAwaitGuardsFixtures.cmake

include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)
check_fixtures("${CHECK}" "${FIXTURES}" reader.cpp "7;8;9;10;11;12;13;19;26;27")
