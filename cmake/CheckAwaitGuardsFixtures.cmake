# The await-guard check refuses each bare QPointer test of the refused fixture, by its
# line, and nothing else; it lets the accepted fixture through.
#
# cmake -DCHECK=<CheckAwaitGuards.cmake> -DFIXTURES=<tests/core/layering/await_guards>
#       -P CheckAwaitGuardsFixtures.cmake

set(expected 7 8 9 10 11 12 13 19 26 27)

execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURES}/refused -P ${CHECK}
    RESULT_VARIABLE refusedCode OUTPUT_VARIABLE refusedOut ERROR_VARIABLE refusedOut)
if(refusedCode EQUAL 0)
    message(FATAL_ERROR "the refused fixture was let through:\n${refusedOut}")
endif()
string(REGEX MATCHALL "refused/reader\\.cpp:[0-9]+:" found "${refusedOut}")
set(lines)
foreach(match IN LISTS found)
    string(REGEX MATCH "[0-9]+" line "${match}")
    list(APPEND lines ${line})
endforeach()
if(NOT "${lines}" STREQUAL "${expected}")
    message(FATAL_ERROR "refused lines ${lines}, expected ${expected}:\n${refusedOut}")
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURES}/accepted -P ${CHECK}
    RESULT_VARIABLE acceptedCode OUTPUT_VARIABLE acceptedOut ERROR_VARIABLE acceptedOut)
if(NOT acceptedCode EQUAL 0)
    message(FATAL_ERROR "the accepted fixture was refused:\n${acceptedOut}")
endif()
message(STATUS "await-guard check: ${expected} refused, the accepted fixture let through")
