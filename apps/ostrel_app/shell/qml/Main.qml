import QtQuick

// The app's root surface until the start-up gate and the shells take its place: the window's
// background with the product's name.
Rectangle {
    id: root
    objectName: "app:root"
    color: "#0b0d12"

    Text {
        objectName: "app:root:name"
        anchors.centerIn: parent
        text: "Ostrel"
        color: "#e8eaf0"
        opacity: 0.85
        font.pixelSize: 44
        font.weight: Font.DemiBold
        font.letterSpacing: 1
    }
}
