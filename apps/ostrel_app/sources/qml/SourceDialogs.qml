// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// The desktop source dialogs over a page: add, edit and add-on import, each in the dialog
// frame. Each open takes the callback that runs once its flow ends, with the source id (or
// null) the flow gives; closing the dialog by hand calls nothing.
Item {
    id: dialogs
    anchors.fill: parent
    z: 20

    readonly property bool opened: frame.opened

    // done(v): v null when the new source is healthy, else its id.
    function openAdd(done) {
        frame.show(addPage, { completion: dialogs.ending(done), dismiss: dialogs.close })
    }
    // done(v): the id of the saved source.
    function openEdit(sourceId, done) {
        frame.show(editPage, { inDialog: true, dialogSourceId: sourceId, completion: dialogs.ending(done),
                               dismiss: dialogs.close })
    }
    // done(): the import has ended.
    function openImport(done) {
        frame.show(importPage, { inDialog: true, completion: dialogs.ending(done) })
    }
    function close() {
        frame.close()
    }

    function ending(done) {
        return function (value) {
            frame.close()
            if (typeof done === "function")
                done(value === undefined ? null : value)
        }
    }

    Component { id: addPage; AddSourceDialog {} }
    Component { id: editPage; SourceEditScreen {} }
    Component { id: importPage; StremioImportScreen {} }

    SourceDialogFrame {
        id: frame
    }
}
