# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers

# Builds a small project with one ostrel_add_test of two cases and expects every case to get
# each environment variable, each label, the leak check and the time-out it asked for.
cmake_minimum_required(VERSION 3.25)
foreach(var HELPERS WORK GENERATOR CXX_COMPILER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "test_properties_check: -D${var}=... is needed")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/project/tests/support")
file(WRITE "${WORK}/project/tests/support/qt_print.h" "#pragma once\n")
file(WRITE "${WORK}/project/cases.cpp"
  "#include <gtest/gtest.h>\n"
  "TEST(Cases, One) {}\n"
  "TEST(Cases, Two) {}\n")
file(WRITE "${WORK}/project/CMakeLists.txt"
  "cmake_minimum_required(VERSION 3.25)\n"
  "project(test_properties_check CXX)\n"
  "enable_testing()\n"
  "find_package(GTest REQUIRED)\n"
  "include(GoogleTest)\n"
  "include(\"${HELPERS}\")\n"
  "add_library(ostrel_test_support INTERFACE)\n"
  "target_link_libraries(ostrel_test_support INTERFACE GTest::gtest_main)\n"
  "ostrel_add_test(cases SOURCES cases.cpp LABELS media slow ENVIRONMENT FIRST=1 SECOND=2 CHECK_LEAKS)\n")

set(make_program "")
if(MAKE_PROGRAM)
  set(make_program "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${WORK}/project" -B "${WORK}/build" -G "${GENERATOR}" ${make_program}
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the project did not configure:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the project did not build:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${WORK}/build" --show-only=json-v1
  RESULT_VARIABLE result OUTPUT_VARIABLE json ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests:\n${errors}")
endif()

# One property of a test as a list ("" when it has none).
function(property_of test_json wanted out)
  set(value "")
  string(JSON count ERROR_VARIABLE none LENGTH "${test_json}" properties)
  if(NOT none)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON name GET "${test_json}" properties ${i} name)
      if(name STREQUAL wanted)
        string(JSON type TYPE "${test_json}" properties ${i} value)
        if(type STREQUAL "ARRAY")
          string(JSON length LENGTH "${test_json}" properties ${i} value)
          math(EXPR end "${length} - 1")
          foreach(j RANGE ${end})
            string(JSON element GET "${test_json}" properties ${i} value ${j})
            list(APPEND value "${element}")
          endforeach()
        else()
          string(JSON value GET "${test_json}" properties ${i} value)
        endif()
      endif()
    endforeach()
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

string(JSON tests LENGTH "${json}" tests)
if(NOT tests EQUAL 2)
  message(FATAL_ERROR "expected the two cases as two tests, found ${tests}:\n${json}")
endif()
set(failures "")
math(EXPR last "${tests} - 1")
foreach(i RANGE ${last})
  string(JSON test GET "${json}" tests ${i})
  string(JSON name GET "${test}" name)
  property_of("${test}" ENVIRONMENT environment)
  foreach(variable QT_QPA_PLATFORM=offscreen OSTREL_TEST_RUN=1 FIRST=1 SECOND=2)
    if(NOT variable IN_LIST environment)
      string(APPEND failures "${name}: ${variable} is not in its environment (${environment})\n")
    endif()
  endforeach()
  property_of("${test}" LABELS labels)
  foreach(label unit media slow)
    if(NOT label IN_LIST labels)
      string(APPEND failures "${name}: label ${label} is missing (${labels})\n")
    endif()
  endforeach()
  property_of("${test}" ENVIRONMENT_MODIFICATION modification)
  if(NOT modification MATCHES "^LSAN_OPTIONS=set:detect_leaks=1:")
    string(APPEND failures "${name}: no leak check (${modification})\n")
  endif()
  property_of("${test}" TIMEOUT timeout)
  if(NOT timeout EQUAL 120)
    string(APPEND failures "${name}: time-out '${timeout}', not 120\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "test_properties_check:\n${failures}")
endif()
message(STATUS "test_properties_check: every case gets its environment, labels, leak check and time-out")
