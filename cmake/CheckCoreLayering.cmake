# The floors of the application code: app/core/ below app/features/, and the composition
# root (app/startup/) above both. The core never reaches up:
#   - no file under app/core/ includes a header of app/features/ or app/startup/;
#   - no core QML file imports a feature's QML module;
#   - no build file under app/core/ names a file of the upper floors or one of their
#     libraries (so no core target compiles their sources or links them);
#   - no build file of the upper floors adds sources or libraries to a core target.
#
# cmake -DAPP_DIR=<repository>/app -P CheckCoreLayering.cmake
# Prints every breach and fails when there is one.

if(NOT APP_DIR OR NOT IS_DIRECTORY "${APP_DIR}/core")
    message(FATAL_ERROR "APP_DIR must name the application's source folder (app/)")
endif()

set(breaches)
function(breach file line text)
    file(RELATIVE_PATH where "${APP_DIR}/.." "${file}")
    if(NOT "${line}" STREQUAL "")
        string(APPEND where ":${line}")
    endif()
    list(APPEND breaches "${where}: ${text}")
    set(breaches "${breaches}" PARENT_SCOPE)
endfunction()

# The first group of `capture` in every line of the files that matches it, once each.
function(captured out capture)
    set(found)
    foreach(file IN LISTS ARGN)
        file(STRINGS "${file}" lines REGEX "${capture}")
        foreach(line IN LISTS lines)
            if(line MATCHES "${capture}")
                list(APPEND found "${CMAKE_MATCH_1}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The libraries each floor defines.
file(GLOB_RECURSE core_build LIST_DIRECTORIES false
    "${APP_DIR}/core/*.cmake" "${APP_DIR}/core/CMakeLists.txt")
file(GLOB_RECURSE upper_build LIST_DIRECTORIES false
    "${APP_DIR}/features/*.cmake" "${APP_DIR}/startup/*.cmake")
set(library_definition "^[ \t]*[a-z_]*add_library\\([ \t]*([A-Za-z0-9_]+)")
captured(core_targets "${library_definition}" ${core_build})
captured(upper_targets "${library_definition}" ${upper_build})
if(NOT core_targets OR NOT upper_targets)
    message(FATAL_ERROR "found no libraries under ${APP_DIR}/core or its features")
endif()

# The QML modules the features register.
file(GLOB_RECURSE feature_sources LIST_DIRECTORIES false
    "${APP_DIR}/features/*.cpp" "${APP_DIR}/features/*.h")
captured(feature_modules "uri[A-Za-z]* = \"(Pazuno\\.[A-Za-z]+)\"" ${feature_sources})

# Sources and QML of the core.
file(GLOB_RECURSE core_files LIST_DIRECTORIES false
    "${APP_DIR}/core/*.h" "${APP_DIR}/core/*.hpp" "${APP_DIR}/core/*.cpp"
    "${APP_DIR}/core/*.qml" "${APP_DIR}/core/*.js")
foreach(file IN LISTS core_files)
    # Only the lines that can reach up (a C++ line with ";" would split a list of lines).
    file(STRINGS "${file}" lines REGEX "^[ \t]*(#[ \t]*include|import[ \t])")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<](features|startup)/")
            breach("${file}" "" "includes a header above the core: ${line}")
        elseif(line MATCHES "^[ \t]*import[ \t]+(Pazuno\\.[A-Za-z]+)")
            list(FIND feature_modules "${CMAKE_MATCH_1}" found)
            if(NOT found EQUAL -1)
                breach("${file}" "" "imports a feature's QML module: ${line}")
            endif()
        endif()
    endforeach()
endforeach()

# Build files of the core: no path into the upper floors, none of their libraries.
foreach(file IN LISTS core_build)
    file(STRINGS "${file}" lines)
    set(n 0)
    foreach(line IN LISTS lines)
        math(EXPR n "${n} + 1")
        string(REGEX REPLACE "#.*" "" code "${line}")
        if(code MATCHES "(^|[^A-Za-z0-9_])(features|startup)/" AND NOT code MATCHES "core/startup/")
            breach("${file}" ${n} "names a file above the core: ${line}")
        endif()
        foreach(target IN LISTS upper_targets)
            if(code MATCHES "(^|[^A-Za-z0-9_])${target}([^A-Za-z0-9_]|$)")
                breach("${file}" ${n} "names the library ${target}, above the core: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

# Build files of the upper floors: they may link the core, never add to its targets.
foreach(file IN LISTS upper_build)
    file(STRINGS "${file}" lines)
    set(n 0)
    foreach(line IN LISTS lines)
        math(EXPR n "${n} + 1")
        if(line MATCHES "^[ \t]*(target_sources|target_link_libraries)\\([ \t]*([A-Za-z0-9_]+)")
            set(command "${CMAKE_MATCH_1}")
            list(FIND core_targets "${CMAKE_MATCH_2}" found)
            if(NOT found EQUAL -1)
                breach("${file}" ${n} "${command} adds to the core's ${CMAKE_MATCH_2}: ${line}")
            endif()
        endif()
    endforeach()
endforeach()

if(breaches)
    list(LENGTH breaches count)
    list(JOIN breaches "\n" text)
    message(FATAL_ERROR "The core reaches above itself (${count}):\n${text}")
endif()
list(LENGTH core_files checked)
message(STATUS "core layering: ${checked} core files, none reaches above the core")
