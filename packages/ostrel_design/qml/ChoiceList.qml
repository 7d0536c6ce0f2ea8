import QtQuick
import Ostrel.Design

// One row per option (value, label, subtitle, enabled); the selected one carries a red check.
// Tapping another row hands its value to `selected`; tapping the selected row does nothing.
Column {
    id: list

    // [{value, label, subtitle, enabled}]
    property var options: []
    property var selectedValue
    property string keyPrefix: "choice"

    signal selected(var value)

    function focusSelected() {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.isSelected) {
                row.forceActiveFocus()
                return
            }
        }
        if (rows.count > 0)
            rows.itemAt(0).forceActiveFocus()
    }

    Repeater {
        id: rows
        model: list.options
        delegate: ListRow {
            id: choice

            required property var modelData
            required property int index
            readonly property bool isSelected: modelData.value === list.selectedValue

            objectName: list.keyPrefix + ":option:" + (modelData.value === "" ? "none" : modelData.value)
            width: list.width
            title: modelData.label
            subtitle: modelData.subtitle === undefined ? "" : modelData.subtitle
            enabled: modelData.enabled === undefined || modelData.enabled
            divider: index < rows.count - 1
            trailing: Component {
                Icon {
                    name: "icon.check"
                    width: 20
                    height: 20
                    color: Theme.accentRed
                    opacity: choice.isSelected ? 1 : 0
                    Behavior on opacity {
                        NumberAnimation { duration: Motion.motionDuration(Theme.durationInk) }
                    }
                }
            }
            KeyNavigation.up: index > 0 ? rows.itemAt(index - 1) : null
            KeyNavigation.down: index < rows.count - 1 ? rows.itemAt(index + 1) : null
            onTapped: if (!isSelected) list.selected(modelData.value)
        }
    }
}
