import QtQuick

// Marks the TV overlay: dialogs inside it put their focus on their safe choice.
FocusScope {
    readonly property bool isTvOverlayScope: true
}
