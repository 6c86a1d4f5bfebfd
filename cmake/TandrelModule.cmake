# Helpers that keep every subsystem folder's build file to a line or two.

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
endfunction()

# tandrel_test(<name> DEPS <lib>... [SHARDS <n>])
# One GoogleTest program per subsystem, from every .cpp in the calling folder.
# Test code compiles without optimisation (most of the build's time is test
# files; the engine libraries stay optimised). The program runs as SHARDS
# CTest tests (default 1), each a slice of its test cases, so a sanitizer
# process starts a few times, not once per test case; a failing case is named
# in the output.
function(tandrel_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_compile_options(test_${name} PRIVATE -O0)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} tandrel_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test test_${name})
    if(ARG_SHARDS GREATER 1)
      set(test test_${name}_${shard})
    endif()
    add_test(NAME ${test} COMMAND test_${name} --gtest_brief=1)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
      TIMEOUT 600)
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
