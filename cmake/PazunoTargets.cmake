# Helpers that place deliverables where the bundle expects them.

# A shared library that ships in bundle/lib (the engine and the plug-ins).
function(pazuno_bundle_library target)
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${PAZUNO_BUNDLE_LIB_DIR}
        BUILD_RPATH "$ORIGIN"
        INSTALL_RPATH "$ORIGIN"
        CXX_VISIBILITY_PRESET default)
endfunction()

# A plug-in library: shared, in bundle/lib, linking the channel API.
# Usage: pazuno_add_plugin(<target> SOURCES ... [LIBS ...])
function(pazuno_add_plugin target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} SHARED ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC pazuno_channels PRIVATE Qt6::Core ${ARG_LIBS})
    pazuno_bundle_library(${target})
endfunction()
