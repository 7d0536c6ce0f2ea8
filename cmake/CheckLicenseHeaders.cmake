# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers

# Fails when a source file does not say its licence in its first lines, so a file copied in from
# elsewhere is noticed before it lands under the project's licence.
# Run as: cmake -DSOURCE_DIR=<root> -P CheckLicenseHeaders.cmake
cmake_minimum_required(VERSION 3.25)
set(files)
foreach(folder IN ITEMS apps packages host tests bench tools fuzz cmake scripts .ci)
    file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*")
    list(APPEND files ${found})
endforeach()
list(APPEND files CMakeLists.txt)
list(FILTER files EXCLUDE REGEX "(^|/)build[^/]*/")
set(missing)
set(checked 0)
foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    if(NOT name MATCHES "\\.(h|cpp|qml|js|cmake|py|sh)$" AND NOT name STREQUAL "CMakeLists.txt"
       AND NOT file MATCHES "^(scripts|\\.ci)/[^./]+$")
        continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${SOURCE_DIR}/${file}" head LIMIT_COUNT 3)
    if(NOT head MATCHES "SPDX-License-Identifier: GPL-3\\.0-or-later")
        list(APPEND missing "${file}")
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " listed)
    message(FATAL_ERROR "These files do not start with the licence line "
        "(// or # SPDX-License-Identifier: GPL-3.0-or-later):\n  ${listed}")
endif()
message(STATUS "license headers: ${checked} files checked")
