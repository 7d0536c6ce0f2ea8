import QtQuick

// The season and episode list of a series page; every change of its offset is told to the
// page (which keeps it with its backdrop).
ListView {
    id: strip

    signal offsetReported(real offset)

    boundsBehavior: Flickable.StopAtBounds
    onContentYChanged: strip.offsetReported(strip.contentY - strip.originY)
}
