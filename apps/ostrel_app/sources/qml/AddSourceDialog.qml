import QtQuick
import Ostrel.Core
import Ostrel.Design

// The add flow inside the desktop dialog: the type choice, then the form of the chosen type,
// which ends through `completion` (null for a healthy new source, else its id).
Item {
    id: flow
    objectName: "add-source-dialog"

    property var completion: null
    property string kind
    implicitHeight: kind.length > 0 ? form.implicitHeight : choice.implicitHeight + 48

    Column {
        id: choice
        visible: flow.kind.length === 0
        x: 24
        y: 24
        width: flow.width - 48
        spacing: 8

        Text {
            text: L10n.text("Sources", "Sources")
            font: Theme.label2.font
            color: Theme.white70
        }
        Text {
            objectName: "add-source:title"
            text: L10n.text("Add Source", "Ajouter une source")
            font: Theme.headline2.font
            color: Theme.textPrimary
        }
        Item { width: 1; height: 12 }
        SourceTypePicker {
            width: choice.width
            tv: false
            focus: flow.kind.length === 0
            onPicked: (kind) => flow.kind = kind
        }
    }

    AddSourceFormScreen {
        id: form
        anchors.fill: parent
        visible: flow.kind.length > 0
        inDialog: true
        dialogType: flow.kind
        completion: flow.completion
    }
}
