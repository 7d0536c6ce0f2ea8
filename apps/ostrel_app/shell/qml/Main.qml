import QtQuick
import QtQuick.Window

Window {
    id: root
    objectName: "app:window"
    title: "Ostrel"
    width: 1280
    height: 800
    minimumWidth: 720
    minimumHeight: 480
    visible: true
    color: "#0b0d12"
}
