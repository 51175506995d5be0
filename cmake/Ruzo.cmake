# Build helpers shared by every folder of the project.

option(RUZO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(RUZO_WERROR "Treat warnings in the project's own code as errors" ON)

if(RUZO_SANITIZE)
    # vptr checks give false reports across libraries built with hidden
    # visibility, so they stay off; everything else aborts on the first error.
    set(RUZO_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr
        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${RUZO_SANITIZE_FLAGS})
    # A program built against the installed libraries needs the same runtime.
    set(RUZO_CONSUMER_FLAGS ${RUZO_SANITIZE_FLAGS})
    add_link_options(${RUZO_SANITIZE_FLAGS})
    message(STATUS "ruzo: building with AddressSanitizer and UndefinedBehaviorSanitizer")
endif()

# Adds each listed folder that holds a CMakeLists.txt.
function(ruzo_add_subdirectories)
    foreach(dir IN LISTS ARGN)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# Adds every direct child folder that holds a CMakeLists.txt, in name order.
function(ruzo_add_child_directories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
        ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(dir IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# Warnings for the project's own targets (never for third-party code).
function(ruzo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(RUZO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# ruzo_add_plugin(<name> SOURCES ... [LIBS ...] [ALIASES <alias> ...] [INSTALL] [LINKABLE])
# A plug-in library lib<name>.so next to libbase.so, opened by name at run
# time. It is linked with -z nodelete, so however it is opened its code stays
# mapped for the life of the process: the creators it registered and the
# objects it made never point into unmapped code. Each alias is a second file
# name (a link lib<alias>.so) for the same library, not a second copy.
function(ruzo_add_plugin name)
    cmake_parse_arguments(P "INSTALL;LINKABLE" "" "SOURCES;LIBS;ALIASES" ${ARGN})
    # LINKABLE: a shared library that a program may also link directly (to
    # have its creators registered without loading it by name).
    if(P_LINKABLE)
        add_library(${name} SHARED ${P_SOURCES})
    else()
        add_library(${name} MODULE ${P_SOURCES})
    endif()
    target_link_libraries(${name} PRIVATE ${P_LIBS})
    target_link_options(${name} PRIVATE -Wl,-z,nodelete)
    ruzo_warnings(${name})
    foreach(alias IN LISTS P_ALIASES)
        add_custom_command(TARGET ${name} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:${name}>
                    $<TARGET_FILE_DIR:${name}>/lib${alias}.so
            VERBATIM)
        if(P_INSTALL)
            install(FILES $<TARGET_FILE_DIR:${name}>/lib${alias}.so DESTINATION ${CMAKE_INSTALL_LIBDIR})
        endif()
    endforeach()
    if(P_INSTALL)
        install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    endif()
endfunction()

# The environment every test runs in.
set(RUZO_TEST_ENV
    # intercept_tls_get_addr=0: the sanitizer runtime of GCC 12 misreads some
    # dynamic TLS blocks (of GL drivers' threads, for one) as an old glibc
    # layout, and its leak checker then crashes at exit now and then.
    "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# ruzo_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s] [LABELS ...]
#               [ENV VAR=value ...] [NETNS] [DISPLAY] [WORKING_DIRECTORY dir])
# A GoogleTest binary run as one CTest test. NETNS runs it in a private
# network namespace with only loopback (when root), so fixed ports never
# collide with anything else on the machine. DISPLAY gives it an X display
# (a private Xvfb when DISPLAY is unset).
function(ruzo_add_test name)
    cmake_parse_arguments(T "NETNS;NO_MAIN;DISPLAY" "TIMEOUT;WORKING_DIRECTORY" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_NO_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    ruzo_warnings(${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set(cmd $<TARGET_FILE:${name}>)
    if(T_DISPLAY)
        set(cmd ${PROJECT_SOURCE_DIR}/tests/tools/display.sh ${cmd})
    endif()
    if(T_NETNS)
        set(cmd ${PROJECT_SOURCE_DIR}/tests/tools/netns.sh ${cmd})
    endif()
    if(T_WORKING_DIRECTORY)
        add_test(NAME ${name} COMMAND ${cmd} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    else()
        add_test(NAME ${name} COMMAND ${cmd})
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${RUZO_TEST_ENV};${T_ENV}" LABELS "${T_LABELS}")
endfunction()

# ruzo_add_program(<name> SOURCES ... [LIBS ...])
# A demo or game, built into samples/<name>/ of the build tree so that its
# relative media paths ../../media/... resolve.
function(ruzo_add_program name)
    cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${P_SOURCES})
    target_link_libraries(${name} PRIVATE ${P_LIBS})
    ruzo_warnings(${name})
    set_target_properties(${name} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/samples/${name})
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# ruzo_add_program_copy(<target> PROGRAM <program> DIR <folder>
#                       [BROKEN <plug-in> ...] [DEPENDS <target> ...])
# The program built once more, from its own sources and libraries, into a
# folder of its own under its own file name. Plug-ins are looked up next to
# the program first, so what lies in that folder stands in for the real
# plug-ins: each BROKEN name gets a lib<name>.so there that is not a shared
# library (it cannot be loaded), and DEPENDS builds test plug-ins put there.
function(ruzo_add_program_copy target)
    cmake_parse_arguments(C "" "PROGRAM;DIR" "BROKEN;DEPENDS" ${ARGN})
    get_target_property(sources ${C_PROGRAM} SOURCES)
    get_target_property(source_dir ${C_PROGRAM} SOURCE_DIR)
    get_target_property(libs ${C_PROGRAM} LINK_LIBRARIES)
    list(TRANSFORM sources PREPEND ${source_dir}/)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${libs})
    ruzo_warnings(${target})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${C_DIR} OUTPUT_NAME ${C_PROGRAM})
    file(MAKE_DIRECTORY ${C_DIR})
    foreach(name IN LISTS C_BROKEN)
        file(WRITE ${C_DIR}/lib${name}.so "not a shared library\n")
    endforeach()
    if(C_DEPENDS)
        add_dependencies(${target} ${C_DEPENDS})
    endif()
endfunction()

# ruzo_add_program_test(<test name> PROGRAM <target> EXPECT <file>
#                       [STDIN <file or script>] [EXIT code] [STDERR <file>]
#                       [TIMEOUT s] [NETNS] [DISPLAY] [PICTURE <check.py>]
#                       [TRACE <expected trace>] [ENV VAR=value ...] [ARGS ...])
# Runs a program from its own folder and compares its standard output with
# an expected transcript (see tests/tools/transcript.py for the patterns).
# DISPLAY gives it an X display, as for ruzo_add_test. PICTURE sets
# RUZO_SCREENSHOT to <test name>.png in the test's build folder and, after
# the transcript check, runs `python3 <check.py> <png>` with tests/tools on
# PYTHONPATH (see tests/tools/picture.py); a missing PNG fails the test.
# TRACE sets RUZO_TRACE to <test name>.trace there and matches its lines
# against the expected file, with the patterns of the transcript.
function(ruzo_add_program_test name)
    cmake_parse_arguments(T "NETNS;DISPLAY" "PROGRAM;EXPECT;STDIN;EXIT;STDERR;TIMEOUT;PICTURE;TRACE" "ENV;ARGS" ${ARGN})
    set(cmd ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/tools/transcript.py
        --program $<TARGET_FILE:${T_PROGRAM}> --expect ${T_EXPECT})
    if(T_PICTURE)
        get_filename_component(check ${T_PICTURE} ABSOLUTE)
        list(APPEND cmd --screenshot ${CMAKE_CURRENT_BINARY_DIR}/${name}.png --picture ${check})
    endif()
    if(T_TRACE)
        list(APPEND cmd --trace ${CMAKE_CURRENT_BINARY_DIR}/${name}.trace --trace-expect ${T_TRACE})
    endif()
    if(T_STDIN)
        list(APPEND cmd --stdin ${T_STDIN})
    endif()
    if(DEFINED T_EXIT)
        list(APPEND cmd --exit ${T_EXIT})
    endif()
    if(T_STDERR)
        list(APPEND cmd --stderr ${T_STDERR})
    endif()
    if(T_ARGS)
        list(APPEND cmd -- ${T_ARGS})
    endif()
    if(T_DISPLAY)
        set(cmd ${PROJECT_SOURCE_DIR}/tests/tools/display.sh ${cmd})
    endif()
    if(T_NETNS)
        set(cmd ${PROJECT_SOURCE_DIR}/tests/tools/netns.sh ${cmd})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_test(NAME ${name} COMMAND ${cmd})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${RUZO_TEST_ENV};${T_ENV}")
endfunction()

if(RUZO_BUILD_TESTS)
    find_package(GTest REQUIRED)
    # The system interpreter, whatever version manager may sit first on PATH.
    if(EXISTS /usr/bin/python3 AND NOT Python3_EXECUTABLE)
        set(Python3_EXECUTABLE /usr/bin/python3)
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    message(STATUS "ruzo: tests with GoogleTest ${GTest_VERSION}, transcripts with ${Python3_EXECUTABLE}")
endif()

# ruzo_add_header_library(<name> [LIBS ...])
# A header-only library ruzo::<name> made of the headers in the calling
# folder, which it installs under include/ruzo/<name>.
function(ruzo_add_header_library name)
    cmake_parse_arguments(H "" "" "LIBS" ${ARGN})
    add_library(${name} INTERFACE)
    add_library(ruzo::${name} ALIAS ${name})
    target_include_directories(${name} INTERFACE
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ruzo>)
    target_compile_features(${name} INTERFACE cxx_std_17)
    target_link_libraries(${name} INTERFACE ${H_LIBS})
    ruzo_install_library(${name} HEADERS_FROM ${CMAKE_CURRENT_SOURCE_DIR} DESTINATION ${name})
endfunction()

# ruzo_install_library(<target> [HEADERS_FROM <folder> DESTINATION <subfolder>])
# Installs a library into the exported package and its headers under
# include/ruzo/<subfolder>.
function(ruzo_install_library target)
    cmake_parse_arguments(I "" "HEADERS_FROM;DESTINATION" "" ${ARGN})
    install(TARGETS ${target} EXPORT ruzoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ruzo)
    if(I_HEADERS_FROM)
        install(DIRECTORY ${I_HEADERS_FROM}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ruzo/${I_DESTINATION}
            FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp" PATTERN "*.inl")
    endif()
    set_property(GLOBAL APPEND PROPERTY RUZO_INSTALLED_TARGETS ${target})
endfunction()

# ruzo_require_pkg(<prefix> <pkg-config module> <Debian package>)
# Finds a dependency through pkg-config as the imported target
# PkgConfig::<prefix>, or stops with the Debian package to install.
function(ruzo_require_pkg prefix module package)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
    if(NOT ${prefix}_FOUND)
        message(FATAL_ERROR "ruzo: ${module} not found (pkg-config ${module}); install the Debian package ${package}")
    endif()
    message(STATUS "ruzo: using ${module} ${${prefix}_VERSION}")
endfunction()
