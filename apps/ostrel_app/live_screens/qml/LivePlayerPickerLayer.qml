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
            // On mobile the live browser stands in for the picker.
            if (layer.surface === "mobile")
                loader.setSource("MobileLivePickerSheet.qml")
            else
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
            if (picker)
                layer.host.attachPicker(picker.model)
            loader.item.forceActiveFocus()
        }
    }
    Connections {
        target: loader.item as MobileLivePickerSheet
        ignoreUnknownSignals: true
        function onClosed(picked) { layer.host.finish((loader.item as MobileLivePickerSheet).model, picked) }
    }
    Connections {
        target: loader.item as ChannelPicker
        ignoreUnknownSignals: true
        function onClosed(picked) { layer.host.finish((loader.item as ChannelPicker).model, picked) }
    }
}
