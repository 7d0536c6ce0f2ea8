# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers

# Runs the co_return check over a small tree and expects it to name exactly the statements that
# move from a value that lives on, and to pass once they are gone.
cmake_minimum_required(VERSION 3.25)
foreach(var CHECK WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "coroutine_returns_check: -D${var}=... is needed")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
# Each case: the statement, and whether the check names it.
set(cases
  "co_return *m_cache@flagged"
  "co_return m_items@flagged"
  "co_return cached->second.channels@flagged"
  "co_return *it@flagged"
  "co_return (*m_pending)@flagged"
  "co_return std::move(*list)@kept"
  "co_return std::as_const(*m_cache)@kept"
  "co_return local.field@kept"
  "co_return co_await m_store->load()@kept"
  "co_return m_window && m_window->isVisible()@kept"
  "co_return *found@kept@ // coreturn-ok: a const iterator")
set(body "")
set(line 4)
set(expected)
foreach(case IN LISTS cases)
  string(REPLACE "@" ";" parts "${case}")
  list(GET parts 0 statement)
  list(GET parts 1 verdict)
  set(comment "")
  list(LENGTH parts count)
  if(count GREATER 2)
    list(GET parts 2 comment)
  endif()
  string(APPEND body "    ${statement};${comment}\n")
  if(verdict STREQUAL "flagged")
    list(APPEND expected "apps/sample.cpp:${line}:")
  endif()
  math(EXPR line "${line} + 1")
endforeach()
# Spread over lines, inside a text or a comment, marked above, and a const optional's value.
string(APPEND body
  "    co_return\n        *m_spread;\n"
  "    log(\"co_return *m_text;\");\n"
  "    // co_return *m_comment;\n"
  "    // coreturn-ok: a const source\n"
  "    co_return *m_constant;\n"
  "    const std::optional<Session> session = co_await current();\n"
  "    co_return *session;\n")
list(APPEND expected "apps/sample.cpp:${line}:")
file(WRITE "${WORK}/apps/sample.cpp" "// sample\nTask<T> f()\n{\n${body}}\n")
# Tests are left to their own fixtures.
file(WRITE "${WORK}/apps/tests/sample_test.cpp" "    co_return *m_fixture;\n")

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK} -P "${CHECK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that moves from members:\n${output}")
endif()
list(LENGTH expected want)
if(NOT output MATCHES "${want} co_return statements")
  message(FATAL_ERROR "the check should name ${want} statements:\n${output}")
endif()
foreach(place IN LISTS expected)
  string(FIND "${output}" "${place}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check missed ${place}:\n${output}")
  endif()
endforeach()

# Copies and explicit moves pass.
file(WRITE "${WORK}/apps/sample.cpp" "Task<T> f()\n{\n    co_return std::as_const(*m_cache);\n}\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK} -P "${CHECK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the check failed a tree that copies:\n${output}")
endif()
message(STATUS "coroutine_returns_check: co_return statements that move from members are named")
