# Helpers that keep every subsystem folder's build file to a line or two.

# Most of a source file's compile time here is parsing the standard library (and GoogleTest in the
# test programs): each engine library and test program parses these headers once, into a precompiled
# header that every one of its files starts from. Only outside headers, which never change with the
# engine, so editing an engine header rebuilds no more than before.
option(TANDREL_PCH "Precompile the standard headers (and GoogleTest's) once per library and test program" ON)
set(TANDREL_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <climits> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string>
    <string_view> <thread> <unordered_map> <unordered_set> <utility> <vector>)
if(TANDREL_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Without the time stamp in the precompiled header the compiler cache can reuse what was built from it.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# tandrel_precompile(<target> <header>...): the target's files start from the precompiled headers.
function(tandrel_precompile target)
  if(TANDREL_PCH)
    target_precompile_headers(${target} PRIVATE ${TANDREL_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# tandrel_module(<name> [DEPS <lib>...] [PACKAGES <lib>...])
# Builds the static library tandrel_<name> from every .cpp in the calling
# folder; headers are included as "<folder>/<Class>.h" from the source root.
function(tandrel_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PACKAGES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(tandrel_${name} STATIC ${sources})
  target_compile_options(tandrel_${name} PRIVATE ${TANDREL_ENGINE_COMPILE_OPTIONS})
  target_include_directories(tandrel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tandrel_${name} PUBLIC ${ARG_DEPS} ${ARG_PACKAGES})
  tandrel_precompile(tandrel_${name})
endfunction()

# tandrel_test(<name> DEPS <lib>... [SHARDS <n>])
# One GoogleTest program per subsystem, from every .cpp in the calling folder; or, when the cache variable
# TANDREL_TEST_ONLY_<name> is set (scripts/tsan sets it), from the files of the folder that its patterns
# match alone (a tree that runs only some of a program's tests builds only those).
# Test code compiles without optimisation (most of the build's time is test
# files; the engine libraries stay optimised). The program runs as SHARDS
# CTest tests (default 1), each a slice of its test cases, so a sanitizer
# process starts a few times, not once per test case; a failing case is named
# in the output. Its time limit only guards against a hang: a loaded machine may take many times as long.
function(tandrel_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(DEFINED TANDREL_TEST_ONLY_${name})
    set(sources)
    foreach(pattern ${TANDREL_TEST_ONLY_${name}})
      file(GLOB matched CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
      list(APPEND sources ${matched})
    endforeach()
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(test_${name} ${sources})
  target_compile_options(test_${name} PRIVATE -O0)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} tandrel_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  tandrel_precompile(test_${name} <gtest/gtest.h>)
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test test_${name})
    if(ARG_SHARDS GREATER 1)
      set(test test_${name}_${shard})
    endif()
    add_test(NAME ${test} COMMAND test_${name} --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
      TIMEOUT 1800)
  endforeach()
endfunction()

# tandrel_bench(<source> DEPS <lib>...)
function(tandrel_bench source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(stem ${source} NAME_WE)
  add_executable(${stem} ${source})
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tandrel_fuzz(<source> [OWN_MAIN] DEPS <lib>...)
# A libFuzzer program; its seed corpus lives in fuzz/corpus/<stem>/. With
# OWN_MAIN the program has its own main, which starts libFuzzer's driver
# (LLVMFuzzerRunDriver) itself.
function(tandrel_fuzz source)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "DEPS" ${ARGN})
  get_filename_component(stem ${source} NAME_WE)
  add_executable(${stem} ${source})
  target_compile_options(${stem} PRIVATE -fsanitize=fuzzer-no-link)
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS})
  if(ARG_OWN_MAIN)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir OUTPUT_VARIABLE runtime_dir
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_library(TANDREL_FUZZER_NO_MAIN NAMES clang_rt.fuzzer_no_main-${CMAKE_SYSTEM_PROCESSOR} clang_rt.fuzzer_no_main
                 PATHS ${runtime_dir} NO_DEFAULT_PATH)
    if(NOT TANDREL_FUZZER_NO_MAIN)
      message(FATAL_ERROR "libFuzzer without main (clang_rt.fuzzer_no_main) not found in ${runtime_dir}")
    endif()
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_libraries(${stem} PRIVATE ${TANDREL_FUZZER_NO_MAIN})
  else()
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()
