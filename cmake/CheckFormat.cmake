# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers

# Fails when a C++ source of the project differs from what clang-format makes of it.
# Run as: cmake -DSOURCE_DIR=<root> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
set(folders apps packages host tests bench tools fuzz)
set(files)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
    list(APPEND files ${found})
endforeach()
list(FILTER files EXCLUDE REGEX "/build[^/]*/")
list(LENGTH files count)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    string(REGEX MATCHALL "[^\n]*: error: [^\n]*" lines "${errors}")
    list(LENGTH lines bad)
    list(SUBLIST lines 0 20 shown)
    string(REPLACE ";" "\n" shown "${shown}")
    message(FATAL_ERROR "${bad} places differ from the house style (run: git clang-format, or clang-format -i on the file):\n${shown}")
endif()
message(STATUS "${count} C++ files follow the house style")
