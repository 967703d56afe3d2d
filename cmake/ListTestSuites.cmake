# Run after a test program is linked (cmake -P): writes OUTPUT, the CTest
# tests of PROGRAM. Every suite is one test that runs the suite's tests in
# one process, named "<Suite>.*"; each test that SLOW_FILTER or SKIP_FILTER
# (GoogleTest's filter form) matches is a test of its own, named
# "<Suite>.<Test>", and left out of its suite's. OUTPUT also sets
# hm_suite_tests and hm_slow_tests to the names, for the properties.
#
# A skip must never count as a pass: a test of its own that GoogleTest
# skips shows as skipped ("Not Run") in CTest's summary, and a suite in
# which one skips fails, since its passed tests would hide the skip. A test
# that may skip is therefore one of SKIP_FILTER's.
cmake_minimum_required(VERSION 3.25)

# <out>: the full names ("Suite.Test") that the program lists with <args>,
# without the disabled ones: GoogleTest lists them too, and an entry for one
# would pass without running it.
function(hm_list_tests out)
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests ${ARGN}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                  TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests ${ARGN} failed (${result}):\n${listing}${errors}")
  endif()
  # A parameter's printed value may hold anything, a semicolon too.
  string(REGEX REPLACE "[ ]*#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([^ ]+)$")
      if(suite STREQUAL "")
        message(FATAL_ERROR "${PROGRAM} lists the test '${CMAKE_MATCH_1}' outside a suite")
      endif()
      set(test "${CMAKE_MATCH_1}")
      # GoogleTest's own rule, on the suite's name and the test's alike.
      if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT test MATCHES "(^|/)DISABLED_")
        list(APPEND names "${suite}${test}")
      endif()
    elseif(line MATCHES "^([^ ]+\\.)$")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

hm_list_tests(all_tests)
set(slow_tests "")
if(NOT SLOW_FILTER STREQUAL "")
  hm_list_tests(slow_tests "--gtest_filter=${SLOW_FILTER}")
endif()
set(skipping_tests "")
if(NOT SKIP_FILTER STREQUAL "")
  hm_list_tests(skipping_tests "--gtest_filter=${SKIP_FILTER}")
endif()

set(text "")
set(suite_names "")
set(slow_names "")
set(alone_names "")
set(suites "")
foreach(name IN LISTS all_tests)
  string(REGEX REPLACE "\\.[^.]*$" "" suite "${name}")
  if(name IN_LIST slow_tests OR name IN_LIST skipping_tests)
    string(APPEND text "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${name}]==])\n")
    string(APPEND alone_names " [==[${name}]==]")
    if(name IN_LIST slow_tests)
      string(APPEND slow_names " [==[${name}]==]")
    endif()
    list(APPEND alone_of_${suite} "${name}")
  endif()
  if(NOT suite IN_LIST suites)
    list(APPEND suites "${suite}")
  endif()
  list(APPEND tests_of_${suite} "${name}")
endforeach()
foreach(suite IN LISTS suites)
  list(LENGTH tests_of_${suite} count)
  list(LENGTH alone_of_${suite} alone_count)
  if(count EQUAL alone_count)
    continue()
  endif()
  set(filter "${suite}.*")
  if(alone_count GREATER 0)
    list(JOIN alone_of_${suite} ":" alone_filter)
    string(APPEND filter ":-${alone_filter}")
  endif()
  string(APPEND text "add_test([==[${suite}.*]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND suite_names " [==[${suite}.*]==]")
endforeach()
# GoogleTest's line for each skipped test, and for their count at the end.
set(skip_line [==[\[  SKIPPED \] ]==])
if(NOT alone_names STREQUAL "")
  string(APPEND text "set_tests_properties(${alone_names} PROPERTIES SKIP_REGULAR_EXPRESSION [==[${skip_line}]==])\n")
endif()
if(NOT suite_names STREQUAL "")
  string(APPEND text "set_tests_properties(${suite_names} PROPERTIES FAIL_REGULAR_EXPRESSION [==[${skip_line}]==])\n")
endif()
string(APPEND text "set(hm_suite_tests${suite_names})\nset(hm_slow_tests${slow_names})\n")
file(WRITE "${OUTPUT}" "${text}")
