import QtQuick
import Ostrel.LiveScreens

// The channel picker a player asks for, over every page: it keeps the keys while it is open
// and gives them back to what had them when it closes.
Item {
    id: layer
    objectName: "live:player-picker-layer"

    property string surface: "desktop"
    readonly property LivePlayerPickerHost host: LivePlayerPickerHost {
        onOpenChanged: layer.follow()
    }
    property Item returnFocus: null

    visible: loader.status === Loader.Ready

    function follow() {
        if (layer.host.open && loader.status === Loader.Null) {
            layer.returnFocus = Window.activeFocusItem
            loader.setSource("ChannelPicker.qml", { initialGroup: layer.host.initialGroup,
                                                    currentChannelId: layer.host.currentChannelId,
                                                    surface: layer.surface })
        } else if (!layer.host.open && loader.status !== Loader.Null) {
            loader.source = ""
            if (layer.returnFocus)
                layer.returnFocus.forceActiveFocus()
            layer.returnFocus = null
        }
    }

    Loader {
        id: loader
        objectName: "live:player-picker"
        anchors.fill: parent
        onLoaded: {
            const picker = loader.item as ChannelPicker
            layer.host.attachPicker(picker.model)
            picker.forceActiveFocus()
        }
    }
    Connections {
        target: loader.item as ChannelPicker
        ignoreUnknownSignals: true
        function onClosed(picked) { layer.host.finish((loader.item as ChannelPicker).model, picked) }
    }
}
