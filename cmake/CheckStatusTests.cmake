# What an HTTP status says is read in one place: the failure rules
# (core/network/failure_rules.cpp), each under a name that says what it asks
# (failure_rules::isNotFound, isUnauthenticated, isServerError, …). This check refuses a status
# compared with a number anywhere else in app/:
#
#     if (failure->statusCode() == 404) …      // refused: failure_rules::isNotFound(…)
#     if (status && *status >= 500) …          // refused: failure_rules::isServerError(status)
#
# A breach is a name holding "status" (any case, with a call, `->`, `.value_or(…)` or a
# dereference around it) compared (==, !=, <, <=, >, >=) with a three-digit number from 100
# to 599, on either side. Two files keep their own reading, as their contracts say: the HTTP
# client (what counts as an answer, and which answers are redirects) and the token refresh
# (its own handling of a 401 and of the refresh's answer). Comments are not read.
#
# cmake -DSOURCE_DIR=<folder> [-DSTAMP=<file>] -P CheckStatusTests.cmake
# Prints every breach and fails when there is one; writes STAMP when there is none.

cmake_policy(SET CMP0057 NEW)

include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)
source_files(sources)
set(own_readers
    "core/network/failure_rules.cpp"
    "core/network/http_client.cpp"
    "core/network/refresh_interceptor.cpp")

set(number "[1-5][0-9][0-9]")
set(compare "(==|!=|<=|>=|<|>)")
set(status_name "[A-Za-z0-9_]*[Ss][Tt][Aa][Tt][Uu][Ss][A-Za-z0-9_]*")
set(after_name "(\\(\\))?(\\.value_or\\([^)]*\\))?")
set(status_first "${status_name}${after_name}[ \t]*${compare}[ \t]*${number}([^0-9.]|$)")
set(number_first "(^|[^0-9.])${number}[ \t]*${compare}[ \t]*[*(]*[A-Za-z0-9_>.-]*${status_name}")

set(breaches)
foreach(file IN LISTS sources)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
    if(relative IN_LIST own_readers)
        continue()
    endif()
    read_lines(lines "${file}")
    set(n 0)
    foreach(line IN LISTS lines)
        math(EXPR n "${n} + 1")
        string(REGEX REPLACE "//.*" "" code "${line}")
        if(code MATCHES "${status_first}" OR code MATCHES "${number_first}")
            file(RELATIVE_PATH where "${SOURCE_DIR}/.." "${file}")
            string(STRIP "${line}" shown)
            list(APPEND breaches "${where}:${n}: ${shown}")
        endif()
    endforeach()
endforeach()

list(LENGTH sources checked)
report_refused("A status is compared outside the failure rules; ask core/network/failure_rules.h under the question's name"
               "status tests, none outside the failure rules" "${checked}" "${STAMP}" ${breaches})
