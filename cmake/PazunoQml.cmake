# QML files as resources, compiled ahead of time.
#
# pazuno_add_qml_resources(<target> <name> PREFIX <prefix> FILES <files...>) takes the
# same arguments as qt_add_resources and adds the files to the resource the same way.
# Each file is also compiled to QML byte code at build time (qmlcachegen), and a small
# loader tells the engine to use that byte code for the file's qrc: address. Without it
# every start of a fresh install parses and compiles every screen before the first
# frame; the engine's disk cache only helps from the second start on.
#
# Only byte code is generated (no C++ for bindings): our types are registered at run
# time, so there is no type information to compile bindings against at build time.
# The compiled units are binary files that the loader embeds with the assembler, which
# costs nothing to compile, where the tool's own C++ byte arrays took seconds per file.

set(PAZUNO_QML_LOADER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/PazunoQmlLoader.cmake)

function(pazuno_add_qml_resources target name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX;BASE" "FILES")
    if(arg_BASE)
        qt_add_resources(${target} "${name}" PREFIX "${arg_PREFIX}" BASE "${arg_BASE}"
            FILES ${arg_FILES})
    else()
        qt_add_resources(${target} "${name}" PREFIX "${arg_PREFIX}" FILES ${arg_FILES})
    endif()

    set(qmlcachegen $<TARGET_FILE:Qt6::qmlcachegen>)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/.qmlcache/${name})
    set(entries)
    set(units)
    foreach(file IN LISTS arg_FILES)
        get_filename_component(absolute ${file} ABSOLUTE)
        get_source_file_property(alias ${absolute} QT_RESOURCE_ALIAS)
        if(NOT alias)
            if(arg_BASE)
                file(RELATIVE_PATH alias ${arg_BASE} ${absolute})
            else()
                get_filename_component(alias ${absolute} NAME)
            endif()
        endif()
        set(resource_path "${arg_PREFIX}/${alias}")
        string(REGEX REPLACE "//+" "/" resource_path "${resource_path}")
        if(NOT resource_path MATCHES "\\.qml$")
            continue()
        endif()
        string(MAKE_C_IDENTIFIER "${alias}" stem)
        set(unit ${out_dir}/${stem}.qmlc)
        add_custom_command(
            OUTPUT ${unit}
            COMMAND ${qmlcachegen} --only-bytecode --resource-path "${resource_path}"
                    -o ${unit} ${absolute}
            DEPENDS ${absolute} ${qmlcachegen}
            COMMENT "Compiling ${resource_path} to QML byte code"
            VERBATIM)
        list(APPEND entries "${resource_path}=${unit}")
        list(APPEND units ${unit})
    endforeach()
    if(NOT units)
        return()
    endif()

    # The loader is written at build time, after the units: its assembler half embeds
    # them (and carries each one's digest, so it is assembled again when one changes);
    # its C++ half registers them and stays the same while the set of files does, so a
    # compiler cache keeps it.
    set(list_file ${out_dir}/units.txt)
    string(REPLACE ";" "\n" list_content "${entries}")
    file(GENERATE OUTPUT ${list_file} CONTENT "${list_content}\n")
    set(loader ${out_dir}/${name}_qml_units.cpp)
    set(embedder ${out_dir}/${name}_qml_units.S)
    string(MAKE_C_IDENTIFIER "${target}_${name}" symbol_stem)
    add_custom_command(
        OUTPUT ${loader} ${embedder}
        COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DOUTPUT=${loader}
                -DASM_OUTPUT=${embedder} -DNAME=${symbol_stem}
                -P ${PAZUNO_QML_LOADER_SCRIPT}
        DEPENDS ${list_file} ${units} ${PAZUNO_QML_LOADER_SCRIPT}
        COMMENT "Writing the QML byte code loader of ${name}"
        VERBATIM)
    set_source_files_properties(${embedder} PROPERTIES OBJECT_DEPENDS "${units}")

    # An object library linked into every consumer, like the resources themselves, so
    # the loader's start-up registration is never dropped from a static library.
    set(objects ${target}_${name}_qml_units)
    add_library(${objects} OBJECT ${loader} ${embedder})
    target_link_libraries(${objects} PRIVATE Qt6::Qml Qt6::Core)
    # Nothing in the loader needs moc.
    set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        target_link_libraries(${target} INTERFACE "$<TARGET_OBJECTS:${objects}>")
        target_link_libraries(${target} PUBLIC Qt6::Qml)
    else()
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects}>)
        target_link_libraries(${target} PRIVATE Qt6::Qml)
    endif()
    add_dependencies(${target} ${objects})
endfunction()

# pazuno_add_aliased_qml(<target> <name> PREFIX <prefix> FILES <source>:<alias>...) adds
# QML files gathered from several folders of app/ as pazuno_add_qml_resources does, each
# <source> (relative to app/) at <prefix>/<alias>.
function(pazuno_add_aliased_qml target name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PREFIX" "FILES")
    set(files)
    foreach(entry IN LISTS arg_FILES)
        string(REPLACE ":" ";" parts ${entry})
        list(GET parts 0 source)
        list(GET parts 1 alias)
        set_source_files_properties(${PAZUNO_APP_SOURCE_DIR}/${source}
            PROPERTIES QT_RESOURCE_ALIAS ${alias})
        list(APPEND files ${PAZUNO_APP_SOURCE_DIR}/${source})
    endforeach()
    pazuno_add_qml_resources(${target} "${name}" PREFIX "${arg_PREFIX}" FILES ${files})
endfunction()
