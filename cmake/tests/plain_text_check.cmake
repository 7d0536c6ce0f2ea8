# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Ostrel developers

# Runs the text-format check over a small tree and expects it to name exactly the Text and Label
# items that leave their format to the engine, and to pass once each says it.
cmake_minimum_required(VERSION 3.25)
foreach(var CHECK WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "plain_text_check: -D${var}=... is needed")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
# Line numbers in comments: the ones the check must name.
file(WRITE "${WORK}/apps/Sample.qml" [=[
import QtQuick
Item {
    Text { text: model.name; color: "white" }
    Text { textFormat: Text.PlainText; text: model.name }
    Label {
        text: "{ not a block }"
        Rectangle { property int textFormat: 0 }
    }
    Text {
        id: done
        textFormat: Text.PlainText
        Item { Text { text: "inner" } }
    }
    component Caption: Text {
        font.pixelSize: 12
    }
    Row { Text { text: "a" } Text { textFormat: Text.RichText; text: "<b>b</b>" } }
    NotText { text: "custom" }
    // Text { text: "a comment" }
    readonly property string s: "Text { inside a string }"
}
]=])
set(expected "apps/Sample.qml:3" "apps/Sample.qml:5" "apps/Sample.qml:12" "apps/Sample.qml:14" "apps/Sample.qml:17")

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK} -P "${CHECK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with unformatted texts:\n${output}")
endif()
string(REGEX MATCHALL "apps/Sample.qml:[0-9]+" named "${output}")
if(NOT named STREQUAL expected)
  message(FATAL_ERROR "the check should name ${expected}, it named ${named}:\n${output}")
endif()

file(WRITE "${WORK}/apps/Sample.qml" "import QtQuick\nText {\n    textFormat: Text.PlainText\n    text: name\n}\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK} -P "${CHECK}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the check failed a tree whose texts say their format:\n${output}")
endif()
message(STATUS "plain_text_check: texts without a format are named")
