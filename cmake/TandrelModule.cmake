# Helpers that keep every subsystem folder's build file to a line or two.

# tandrel_module(<name> [DEPS <lib>...] [PACKAGES <lib>...])
# Builds the static library tandrel_<name> from every .cpp in the calling
# folder; headers are included as "<folder>/<Class>.h" from the source root.
function(tandrel_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PACKAGES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(tandrel_${name} STATIC ${sources})
  target_include_directories(tandrel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tandrel_${name} PUBLIC ${ARG_DEPS} ${ARG_PACKAGES})
endfunction()

# tandrel_test(<name> DEPS <lib>...)
# One GoogleTest program per subsystem, from every .cpp in the calling folder.
function(tandrel_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} tandrel_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# tandrel_bench(<source> DEPS <lib>...)
function(tandrel_bench source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(stem ${source} NAME_WE)
  add_executable(${stem} ${source})
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tandrel_fuzz(<source> DEPS <lib>...)
# A libFuzzer program; its seed corpus lives in fuzz/corpus/<stem>/.
function(tandrel_fuzz source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  get_filename_component(stem ${source} NAME_WE)
  add_executable(${stem} ${source})
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS})
  target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
endfunction()
