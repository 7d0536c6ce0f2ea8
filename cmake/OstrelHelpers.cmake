# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order.
# Layers and subsystems then appear by adding a folder, without touching a shared list.
function(ostrel_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Checks leaks in a sanitized test process whatever ASAN_OPTIONS says (LSAN_OPTIONS is read
# after it). Only third-party libraries are suppressed.
set(OSTREL_LEAK_CHECK_OPTIONS
  "detect_leaks=1:print_suppressions=0:suppressions=${PROJECT_SOURCE_DIR}/tests/leak_suppressions.txt")

# ostrel_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...] [WRAPPER ...]
#                 [CHECK_LEAKS])
# A GoogleTest executable with the shared test main; each test case becomes one CTest test.
# WRAPPER runs the binary through a command (for example a private D-Bus session).
# CHECK_LEAKS fails a sanitized case that leaves memory unfreed at its exit.
function(ostrel_add_test name)
  cmake_parse_arguments(ARG "CHECK_LEAKS" "" "SOURCES;LIBS;LABELS;ENVIRONMENT;WRAPPER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ostrel_test_support ${ARG_LIBS})
  # Every test prints Qt values readably in its failures, with the one set of printers.
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/qt_print.h)
  set(labels unit ${ARG_LABELS})
  set(env QT_QPA_PLATFORM=offscreen OSTREL_TEST_RUN=1 ${ARG_ENVIRONMENT})
  set(leak_check "LSAN_OPTIONS=set:${OSTREL_LEAK_CHECK_OPTIONS}")
  if(ARG_WRAPPER)
    add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 300)
    if(ARG_CHECK_LEAKS)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT_MODIFICATION "${leak_check}")
    endif()
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_LIST ${name}_TESTS)
    # gtest_discover_tests hands its PROPERTIES on as one flat list, which splits every list
    # value into words: the discovered tests get theirs from a script CTest reads after theirs.
    set(properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    set(leak_property "")
    if(ARG_CHECK_LEAKS)
      set(leak_property " ENVIRONMENT_MODIFICATION [==[${leak_check}]==]")
    endif()
    file(WRITE "${properties}"
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES${leak_property}\n"
      "    LABELS [==[${labels}]==] ENVIRONMENT [==[${env}]==] TIMEOUT 120)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties}")
  endif()
endfunction()

# ostrel_add_benchmark(<name> SOURCES ... [LIBS ...])
function(ostrel_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# ostrel_app_module(<folder> [URI <qml uri>] SOURCES ... [QML_FILES ...] [LIBS ...])
# One subsystem of the App library: the folder's one target ostrel_app_<folder>, with its QML
# module when URI is given (loaded as qrc:/<uri as path>/...). A folder of headers alone is an
# interface target. The App shared library takes every module whole, so QML type
# registrations survive linking; tests of C++ logic link the module library, tests that load
# the module's QML link App. A module lists only its own folder's files: a shared type lives
# in the lowest module that uses it, and the others include it from there.
function(ostrel_app_module folder)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;RESOURCES;LIBS" ${ARGN})
  set(target ostrel_app_${folder})
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME here)
  if(NOT folder STREQUAL here)
    message(FATAL_ERROR "${target} is declared in folder '${here}': one folder, one module, named after it")
  endif()
  foreach(file IN LISTS ARG_SOURCES ARG_QML_FILES ARG_RESOURCES)
    set(outside FALSE)
    if(file MATCHES "(^|/)\\.\\.(/|$)")
      set(outside TRUE)
    elseif(IS_ABSOLUTE "${file}")
      cmake_path(IS_PREFIX CMAKE_CURRENT_SOURCE_DIR "${file}" NORMALIZE in_source)
      cmake_path(IS_PREFIX CMAKE_CURRENT_BINARY_DIR "${file}" NORMALIZE in_binary)
      if(NOT in_source AND NOT in_binary)
        set(outside TRUE)
      endif()
    endif()
    if(outside)
      message(FATAL_ERROR "${target}: '${file}' is not a file of ${CMAKE_CURRENT_SOURCE_DIR}; "
        "move the shared type to the lowest module that uses it and link that module")
    endif()
  endforeach()
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled AND NOT ARG_URI)
    add_library(${target} INTERFACE ${ARG_SOURCES})
    target_include_directories(${target} INTERFACE ${OSTREL_APP_ROOT})
    target_link_libraries(${target} INTERFACE ostrel_platform Qt6::Core ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY OSTREL_APP_MODULES ${target})
    return()
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${OSTREL_APP_ROOT})
  target_link_libraries(${target} PUBLIC ostrel_platform Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick QCoro6::Core ${ARG_LIBS})
  if(ARG_URI)
    string(REPLACE "." "/" uri_path ${ARG_URI})
    qt_add_qml_module(${target}
      URI ${ARG_URI}
      VERSION 1.0
      OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${uri_path}
      RESOURCE_PREFIX /
      NO_PLUGIN
      # Types derived from Qt Quick's items resolve for the linter.
      DEPENDENCIES QtQuick
      QML_FILES ${ARG_QML_FILES}
      RESOURCES ${ARG_RESOURCES})
  endif()
  set_property(GLOBAL APPEND PROPERTY OSTREL_APP_MODULES ${target})
  set_property(GLOBAL APPEND PROPERTY OSTREL_APP_ARCHIVES ${target})
endfunction()
