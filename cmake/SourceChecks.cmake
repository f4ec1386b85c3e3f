# What the source checks of app/ (CheckAwaitGuards.cmake, CheckStatusTests.cmake) share:
# reading a source file line by line, and reporting the lines they refuse.

# The sources under SOURCE_DIR (which must be a folder), sorted.
function(source_files out)
    if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
        message(FATAL_ERROR "SOURCE_DIR must name a folder of sources (app/)")
    endif()
    file(GLOB_RECURSE sources LIST_DIRECTORIES false
        "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp")
    list(SORT sources)
    set(${out} "${sources}" PARENT_SCOPE)
endfunction()

# The lines of a file as a CMake list: the characters CMake reads in a list (";", "[",
# "]" and "\") are masked first, so each element is one whole line.
function(read_lines out file)
    file(READ "${file}" content)
    string(REPLACE "\\" "<bs>" content "${content}")
    string(REPLACE ";" "<sc>" content "${content}")
    string(REPLACE "[" "<lb>" content "${content}")
    string(REPLACE "]" "<rb>" content "${content}")
    string(REPLACE "\n" ";" content "${content}")
    set(${out} "${content}" PARENT_SCOPE)
endfunction()

# Fails with heading and the refused lines (masked as read_lines masks them) when there are
# any; otherwise prints passed and writes the number of files checked to stamp, when given.
function(report_refused heading passed checked stamp)
    if(ARGN)
        list(LENGTH ARGN count)
        list(JOIN ARGN "\n" text)
        string(REPLACE "<sc>" ";" text "${text}")
        string(REPLACE "<lb>" "[" text "${text}")
        string(REPLACE "<rb>" "]" text "${text}")
        string(REPLACE "<bs>" "\\" text "${text}")
        message(FATAL_ERROR "${heading} (${count}):\n${text}")
    endif()
    message(STATUS "${passed}: ${checked} files")
    if(stamp)
        file(WRITE "${stamp}" "${checked}\n")
    endif()
endfunction()

# A check run over a fixture folder it must refuse and one it must let through: the refused
# lines of refused/<file>, in order, must be exactly the expected ones.
function(check_fixtures check fixtures file expected)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixtures}/refused -P ${check}
        RESULT_VARIABLE refusedCode OUTPUT_VARIABLE refusedOut ERROR_VARIABLE refusedOut)
    if(refusedCode EQUAL 0)
        message(FATAL_ERROR "the refused fixture was let through:\n${refusedOut}")
    endif()
    string(REPLACE "." "\\." pattern "refused/${file}")
    string(REGEX MATCHALL "${pattern}:[0-9]+:" found "${refusedOut}")
    set(lines)
    foreach(match IN LISTS found)
        string(REGEX MATCH "[0-9]+:$" line "${match}")
        string(REPLACE ":" "" line "${line}")
        list(APPEND lines ${line})
    endforeach()
    if(NOT "${lines}" STREQUAL "${expected}")
        message(FATAL_ERROR "refused lines ${lines}, expected ${expected}:\n${refusedOut}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixtures}/accepted -P ${check}
        RESULT_VARIABLE acceptedCode OUTPUT_VARIABLE acceptedOut ERROR_VARIABLE acceptedOut)
    if(NOT acceptedCode EQUAL 0)
        message(FATAL_ERROR "the accepted fixture was refused:\n${acceptedOut}")
    endif()
    message(STATUS "${expected} refused, the accepted fixture let through")
endfunction()
