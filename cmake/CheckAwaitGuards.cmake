# After a co_await the world may have changed: the work's owner gone, its load superseded,
# the session ended. The one way to ask is a LivenessGuard taken before the wait
# (core/services/session/liveness_guard.h). This check refuses the other way, a bare QPointer
# tested after a co_await:
#
#     QPointer<InventoryController> inv = c;
#     co_await request;
#     if (!inv) co_return;            // refused: take a LivenessGuard(c) before the wait
#
# Read line by line as clang-format leaves the code: a function's definition starts in the
# first column, so a line there (other than a closing brace, a comment or a directive)
# begins a new function. Once a function has awaited, a test of a name the file (or its
# header) declares as a QPointer is a breach: `!name`, `name.isNull()`, `name` alone in a
# condition or beside && and ||, `name ?`, or `name` compared with nullptr.
#
# cmake -DSOURCE_DIR=<folder> [-DSTAMP=<file>] -P CheckAwaitGuards.cmake
# Prints every breach and fails when there is one; writes STAMP when there is none.

include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)
source_files(sources)

# The names declared as QPointer in the given lines: variables, members, parameters and
# captures (`name = QPointer<T>(…)`).
function(qpointer_names out)
    set(names)
    foreach(line IN LISTS ARGN)
        string(REGEX REPLACE "//.*" "" code "${line}")
        string(REGEX MATCHALL "QPointer<[A-Za-z0-9_:<> ]*>+[ \t&]*[A-Za-z_][A-Za-z0-9_]*"
               declared "${code}")
        foreach(match IN LISTS declared)
            string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*$" name "${match}")
            list(APPEND names "${name}")
        endforeach()
        string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t]*=[ \t]*QPointer<" captured "${code}")
        foreach(match IN LISTS captured)
            string(REGEX MATCH "^[A-Za-z_][A-Za-z0-9_]*" name "${match}")
            list(APPEND names "${name}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES names)
    list(REMOVE_ITEM names QPointer const)
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(breaches)
foreach(file IN LISTS sources)
    read_lines(lines "${file}")
    # Members declared in the file's header count in all of its functions; names declared
    # in the file itself count from their line to the end of their function.
    set(members)
    get_filename_component(folder "${file}" DIRECTORY)
    get_filename_component(stem "${file}" NAME_WE)
    if(file MATCHES "\\.cpp$" AND EXISTS "${folder}/${stem}.h")
        read_lines(header "${folder}/${stem}.h")
        qpointer_names(members ${header})
    endif()
    set(locals)
    set(awaited FALSE)
    set(n 0)
    foreach(line IN LISTS lines)
        math(EXPR n "${n} + 1")
        if(line MATCHES "^[^ \t}#/]")
            set(awaited FALSE)
            set(locals)
        endif()
        qpointer_names(declared "${line}")
        list(APPEND locals ${declared})
        string(REGEX REPLACE "//.*" "" code "${line}")
        if(awaited)
            foreach(name IN LISTS members locals)
                set(w "(^|[^A-Za-z0-9_.>])")
                if(code MATCHES "${w}!\\(?[ \t]*${name}([^A-Za-z0-9_=(.-]|$)"
                   OR code MATCHES "${w}${name}\\.isNull\\(\\)"
                   OR code MATCHES "(if|while)[ \t]*\\([ \t]*${name}[ \t]*(\\)|&&|\\|\\|)"
                   OR code MATCHES "(&&|\\|\\|)[ \t]*${name}[ \t]*(\\)|&&|\\|\\||<sc>)"
                   OR code MATCHES "${w}${name}[ \t]*\\?"
                   OR code MATCHES "${w}${name}[ \t]*[!=]=[ \t]*nullptr")
                    file(RELATIVE_PATH where "${SOURCE_DIR}/.." "${file}")
                    string(STRIP "${line}" shown)
                    list(APPEND breaches "${where}:${n}: tests the QPointer ${name} after a co_await: ${shown}")
                    break()
                endif()
            endforeach()
        endif()
        if(code MATCHES "(^|[^A-Za-z0-9_])co_await([^A-Za-z0-9_]|$)")
            set(awaited TRUE)
        endif()
    endforeach()
endforeach()

list(LENGTH sources checked)
report_refused("A QPointer is tested after a co_await; take a LivenessGuard before the wait and test it instead"
               "await guards, no QPointer tested after a co_await" "${checked}" "${STAMP}" ${breaches})
