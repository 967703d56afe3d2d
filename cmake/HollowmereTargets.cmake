# Build time: a cold build is mostly spent parsing the same headers again
# for every source and, in the test programs, optimising what GoogleTest's
# macros expand to. Each library compiles its sources in batches (a unity
# build) and every library precompiles the headers nearly all of its
# sources include; the test programs share one set, with GoogleTest's. A
# source file whose file-local names clash with another's in the same
# library, or whose classes hold file-local types (-Wsubobject-linkage once
# it is included), is left out of the batches: hm_library's UNITY_SKIP.
# Batches of 16 rather than 8 cost a fifth less processor time, as most of
# a source's cost is the headers it shares with the others; 32 gain nothing
# more. -DHM_UNITY_BUILD=OFF builds without batches.
option(HM_UNITY_BUILD "Compile each library's sources in batches" ON)
# Only outside headers: a precompiled header is a system header to the
# compiler, which would hide the warnings of our own.
set(HM_PCH_HEADERS <algorithm> <cstdint> <cstring> <functional> <map> <memory> <string> <utility> <vector>)

# hm_build_faster(<target> [UNITY])
# The precompiled headers for the target's sources; UNITY: the batches too.
function(hm_build_faster target)
  cmake_parse_arguments(ARG "UNITY" "" "" ${ARGN})
  target_precompile_headers(${target} PRIVATE ${HM_PCH_HEADERS})
  if(ARG_UNITY AND HM_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# hm_library(<name> DEPS <targets...> [UNITY_SKIP <sources...>])
# One static library per source folder: every .cpp of the folder (and of its
# sub-folders) belongs to it; headers are included as "folder/File.h" from the
# repository root.
function(hm_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_DEPS;UNITY_SKIP" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(ARG_UNITY_SKIP)
    set_source_files_properties(${ARG_UNITY_SKIP} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(NOT sources)
    # A folder whose first sources have not landed yet still gives a library.
    set(placeholder "${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp")
    file(WRITE "${placeholder}" "")
    set(sources "${placeholder}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  hm_build_faster(${name} UNITY)
endfunction()

# hm_test_build_faster(<target>)
# A test program's own sources: GoogleTest precompiled as well, and -O0 in
# every build: the libraries under test keep the build's optimisation,
# while the tests' expanded assertions take most of the compile time and
# run no faster for it (-Og costs an eighth more in the optimised build and
# half as much again under the sanitizers). The libraries' own code still
# gets the optimised build's flow-analysis warnings.
function(hm_test_build_faster target)
  # Every test program compiles with the test support library's options, so
  # all use its precompiled headers rather than each making the same again.
  if(target STREQUAL "hm_test_support")
    hm_build_faster(${target})
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  else()
    target_precompile_headers(${target} REUSE_FROM hm_test_support)
  endif()
  target_compile_options(${target} PRIVATE -O0)
  # Line tables only: enough for a backtrace and a sanitizer's report, and a
  # quarter less compile time than full debug information.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endfunction()

# hm_test(<name> DEPS <targets...> [EXCLUDE <sub-folders...>] [SLOW <patterns...>]
#         [SKIPS <patterns...>] [UNITY_SKIP <sources...>])
# One GoogleTest program per test folder, its tests discovered by CTest
# (hm_discover_tests).
# Sub-folders named in EXCLUDE are left to a test program of their own.
# The sources compile in batches like the libraries' (the test programs are
# most of a cold build). UNITY_SKIP names those whose file-local helpers
# clash with another file's.
function(hm_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;SLOW;SKIPS;UNITY_SKIP" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE hm_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  hm_test_build_faster(${name})
  if(HM_UNITY_BUILD)
    if(ARG_UNITY_SKIP)
      set_source_files_properties(${ARG_UNITY_SKIP} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # Fixtures in an anonymous namespace are right in a source file; in a
    # batch the compiler takes the file for a header and warns of them.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  hm_discover_tests(${name} SLOW ${ARG_SLOW} SKIPS ${ARG_SKIPS})
endfunction()

# hm_discover_tests(<target> [SLOW <patterns...>] [SKIPS <patterns...>]
#                   [PROPERTIES <properties...>])
# The program's tests, listed once it is linked. CTest runs each suite in
# one process, as "<Suite>.*": a process of its own for every test cost the
# sanitizer build a third of a second each, most of its test time, to start
# and end the program. A test matching a SLOW pattern (GoogleTest's filter
# form, "Suite.*") runs on its own as "<Suite>.<Test>" and carries the label
# "slow", so that `ctest -LE slow` leaves it out while working; it starts
# first, so that it does not end a parallel run alone. A test matching a
# SKIPS pattern (one that calls GTEST_SKIP where the machine lacks what it
# needs) runs on its own too, and its skip shows as CTest's "Skipped"; a
# skip in a suite's process fails the suite (cmake/ListTestSuites.cmake).
# PROPERTIES go to every test of the program. The time limit is five
# minutes: the sanitizer build on two busy cores takes two for the hundred
# killed saves.
function(hm_discover_tests target)
  cmake_parse_arguments(ARG "" "" "SLOW;SKIPS;PROPERTIES" ${ARGN})
  set(folder "${CMAKE_CURRENT_BINARY_DIR}")
  set(list_file "${folder}/${target}_tests.cmake")
  set(include_file "${folder}/${target}_include.cmake")
  list(JOIN ARG_SLOW ":" slow_filter)
  list(JOIN ARG_SKIPS ":" skip_filter)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${target}>" "-DOUTPUT=${list_file}"
            "-DSLOW_FILTER=${slow_filter}" "-DSKIP_FILTER=${skip_filter}"
            -P "${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake"
    WORKING_DIRECTORY "${folder}"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  set(properties "")
  foreach(item IN LISTS ARG_PROPERTIES)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  file(WRITE "${include_file}"
"if(EXISTS [==[${list_file}]==])
  include([==[${list_file}]==])
  if(hm_suite_tests)
    set_tests_properties(\${hm_suite_tests} PROPERTIES WORKING_DIRECTORY [==[${folder}]==] TIMEOUT 300${properties})
  endif()
  if(hm_slow_tests)
    set_tests_properties(\${hm_slow_tests} PROPERTIES WORKING_DIRECTORY [==[${folder}]==] TIMEOUT 300
                         LABELS slow COST 1000${properties})
  endif()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
