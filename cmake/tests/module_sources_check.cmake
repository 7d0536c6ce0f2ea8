# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers

# Configures a small project whose one module lists a file of another folder and expects the
# configure to stop with the module check's message; the same module listing only its own
# files configures.
cmake_minimum_required(VERSION 3.25)
foreach(var HELPERS WORK GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "module_sources_check: -D${var}=... is needed")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/project/inside" "${WORK}/project/outside")
file(WRITE "${WORK}/project/inside/own.h" "#pragma once\n")
file(WRITE "${WORK}/project/outside/shared.h" "#pragma once\n")
file(WRITE "${WORK}/project/CMakeLists.txt"
  "cmake_minimum_required(VERSION 3.25)\n"
  "project(module_sources_check NONE)\n"
  "include(\"${HELPERS}\")\n"
  "add_subdirectory(inside)\n")

# The build's own generator: a clean machine may have no make.
set(make_program "")
if(MAKE_PROGRAM)
  set(make_program "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()

function(configure_with sources out_result out_output)
  file(WRITE "${WORK}/project/inside/CMakeLists.txt" "ostrel_app_module(inside SOURCES ${sources})\n")
  file(REMOVE_RECURSE "${WORK}/build")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${WORK}/project" -B "${WORK}/build" -G "${GENERATOR}" ${make_program}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

configure_with("own.h" result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a module listing its own header failed to configure:\n${output}")
endif()

foreach(outside "../outside/shared.h" "${WORK}/project/outside/shared.h")
  configure_with("own.h ${outside}" result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "a module listing '${outside}' configured")
  endif()
  # CMake wraps long messages, so the words may stand on two lines.
  if(NOT output MATCHES "is[ \t\r\n]+not[ \t\r\n]+a[ \t\r\n]+file[ \t\r\n]+of")
    message(FATAL_ERROR "configure of a module listing '${outside}' failed for another reason:\n${output}")
  endif()
endforeach()
message(STATUS "module_sources_check: a file of another folder stops the configure")
