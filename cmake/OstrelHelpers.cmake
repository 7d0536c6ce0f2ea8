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

# ostrel_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...] [WRAPPER ...])
# A GoogleTest executable with the shared test main; each test case becomes one CTest test.
# WRAPPER runs the binary through a command (for example a private D-Bus session).
function(ostrel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT;WRAPPER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ostrel_test_support ${ARG_LIBS})
  set(labels unit ${ARG_LABELS})
  set(env QT_QPA_PLATFORM=offscreen OSTREL_TEST_RUN=1 ${ARG_ENVIRONMENT})
  if(ARG_WRAPPER)
    add_test(NAME ${name} COMMAND ${ARG_WRAPPER} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 300)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 120)
  endif()
endfunction()

# ostrel_add_benchmark(<name> SOURCES ... [LIBS ...])
function(ostrel_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# ostrel_app_module(<folder> [URI <qml uri>] SOURCES ... [QML_FILES ...] [LIBS ...])
# One subsystem of the App library: a static library ostrel_app_<folder>, with its QML module
# when URI is given (loaded as qrc:/<uri as path>/...). The App shared library takes every
# module whole, so QML type registrations survive linking; tests of C++ logic link the module
# library, tests that load the module's QML link App.
function(ostrel_app_module folder)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;RESOURCES;LIBS" ${ARGN})
  set(target ostrel_app_${folder})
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
      QML_FILES ${ARG_QML_FILES}
      RESOURCES ${ARG_RESOURCES})
  endif()
  set_property(GLOBAL APPEND PROPERTY OSTREL_APP_MODULES ${target})
endfunction()
