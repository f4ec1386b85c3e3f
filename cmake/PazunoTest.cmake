option(PAZUNO_OPTIMISE_TESTS "Compile the test programs' own code with optimisation" OFF)

# pazuno_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>])
#
# One Qt Test executable run by CTest. Each run gets offscreen rendering, the
# Africa/Lagos time zone, reduced motion (pages appear without transitions) and
# private HOME and XDG folders (made fresh by the
# test main in tests/support, so no run sees another's files).
function(pazuno_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    # Sanitized code runs several times slower: the bounds scale with it.
    if(PAZUNO_SANITIZE)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE pazuno_test_support ${ARG_LIBS})
    # A test's own code is compiled without optimisation: its units are among the heaviest
    # to compile, and the code under test comes optimised from the application's libraries.
    if(NOT PAZUNO_OPTIMISE_TESTS)
        target_compile_options(${name} PRIVATE -O0)
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Africa/Lagos;QT_LOGGING_RULES=qt.qpa.*=false;PAZUNO_TEST_ISOLATE=1;PAZUNO_REDUCE_MOTION=1;QTEST_DISABLE_STACK_DUMP=1")
endfunction()

# pazuno_add_opengl_test(<name>)
#
# Runs the test <name> a second time, as <name>_opengl, where Qt Quick's scene graph has a
# graphics backend: under xcb on a virtual X server started by xvfb-run (OpenGL through
# Mesa's llvmpipe), where the offscreen platform draws with Qt's software backend. Left
# out where xvfb-run is not installed.
find_program(PAZUNO_XVFB_RUN xvfb-run)
function(pazuno_add_opengl_test name)
    if(NOT PAZUNO_XVFB_RUN)
        return()
    endif()
    get_test_property(${name} TIMEOUT timeout)
    add_test(NAME ${name}_opengl
        COMMAND ${PAZUNO_XVFB_RUN} -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_opengl PROPERTIES
        TIMEOUT ${timeout}
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;TZ=Africa/Lagos;QT_LOGGING_RULES=qt.qpa.*=false;PAZUNO_TEST_ISOLATE=1;PAZUNO_REDUCE_MOTION=1;QTEST_DISABLE_STACK_DUMP=1")
    if(PAZUNO_SANITIZE)
        # Mesa's software GL keeps a few small blocks past the exit and is unloaded before
        # LeakSanitizer reports them, so they cannot be told apart from ours: the OpenGL run
        # checks for every fault but leaks, which the same program's offscreen run checks.
        set_tests_properties(${name}_opengl PROPERTIES
            ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=0")
    endif()
endfunction()

# pazuno_report_skips(<name>)
#
# A Qt Test program whose cases all skip still exits 0, and CTest would count it as passed.
# With this, a run that prints Qt Test's "SKIP   :" line is reported as skipped (and the
# test carries the label e2e). For the end-to-end programs, which skip only when what they
# drive is missing (Xvfb, xdotool, the bundle, the local API, pdftotext); scripts/e2e-skipped
# then fails a run that skipped any of them.
function(pazuno_report_skips name)
    set_tests_properties(${name} PROPERTIES
        SKIP_REGULAR_EXPRESSION "(^|\n)SKIP +: "
        LABELS e2e)
endfunction()
