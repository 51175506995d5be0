# libFuzzer targets. The project builds with g++, so each fuzz target is
# compiled on its own by clang++ with -fsanitize=fuzzer,address,undefined
# and run for a bounded time as a CTest test.
#
# ruzo_add_fuzz_test(<name> SOURCES ... [LIBS ...] [SECONDS s] [RUNS n] [CORPUS dir])
#   SOURCES are compiled together (paths relative to the calling folder or
#   absolute); the project root and tests/ are on the include path. The run
#   stops after SECONDS (default 20) or RUNS inputs (default 2000000).
#   CORPUS is a folder of seed inputs, copied into the build tree (where
#   the run adds what it finds) so the source folder stays as it is.
find_program(RUZO_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
if(RUZO_CLANGXX)
    message(STATUS "ruzo: fuzz targets with ${RUZO_CLANGXX}")
else()
    message(STATUS "ruzo: no clang++ found (Debian package clang); fuzz targets are skipped")
endif()

function(ruzo_add_fuzz_test name)
    cmake_parse_arguments(F "" "SECONDS;RUNS;CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT RUZO_CLANGXX)
        return()
    endif()
    if(NOT F_SECONDS)
        set(F_SECONDS 20)
    endif()
    if(NOT F_RUNS)
        set(F_RUNS 2000000)
    endif()
    set(sources)
    foreach(source IN LISTS F_SOURCES)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND sources ${path})
    endforeach()
    # One clang command builds the whole target, so it depends on every
    # header it might read.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/base/*.h
        ${PROJECT_SOURCE_DIR}/net/*.h ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/tests/*.h)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${out}
        COMMAND ${RUZO_CLANGXX} -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined -fno-sanitize=vptr -I${PROJECT_SOURCE_DIR}
            -I${PROJECT_SOURCE_DIR}/tests ${sources} -o ${out} ${F_LIBS}
        DEPENDS ${sources} ${headers}
        COMMENT "Building fuzz target ${name} with clang"
        VERBATIM)
    add_custom_target(${name}_target ALL DEPENDS ${out})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
    file(MAKE_DIRECTORY ${work})
    set(corpus)
    if(F_CORPUS)
        get_filename_component(seeds ${F_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(COPY ${seeds}/ DESTINATION ${work}/corpus)
        set(corpus ${work}/corpus)
    endif()
    add_test(NAME ${name}
        COMMAND ${out} -max_total_time=${F_SECONDS} -runs=${F_RUNS} -artifact_prefix=${work}/ ${corpus}
        WORKING_DIRECTORY ${work})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz
        ENVIRONMENT "${RUZO_TEST_ENV}")
endfunction()
