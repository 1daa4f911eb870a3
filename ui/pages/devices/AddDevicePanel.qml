// The found devices that are not saved yet, with a scan button; a tap pairs with one at
// once. The last row looks a device up by its address.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

FormDialog {
    id: panel

    property AddDevicePanelModel model

    // 80 from the window's top and bottom (24 in a low window), beside the actions and
    // the frame's padding.
    reservedHeight: (availableHeight > 500 ? 160 : 48) + 48 + 56

    // Scans once it is on screen; closing the panel leaves a running scan alone.
    Timer {
        interval: 0
        running: true
        onTriggered: panel.model.startScan()
    }

    ColumnLayout {
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            spacing: 4
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Texts.deviceDiscovery.addDevice
                color: Theme.colors.onSurface
                font.pixelSize: Theme.type.headlineSmall
                wrapMode: Text.Wrap
            }
            ScanButton {
                objectName: "addDeviceScan"
                scanning: panel.model.scanning
                onClicked: panel.model.forceScan()
            }
        }

        Label {
            textFormat: Text.PlainText
            objectName: "noUnpairedDevices"
            visible: panel.model.count === 0
            Layout.fillWidth: true
            topPadding: 14
            bottomPadding: 14
            horizontalAlignment: Text.AlignHCenter
            text: Texts.deviceDiscovery.noUnpairedDevices
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: Theme.type.bodyMedium
        }
        Repeater {
            model: panel.model
            delegate: ItemDelegate {
                // Rows are reached by Tab like any other control.
                focusPolicy: Qt.StrongFocus
                required property int index
                required property string alias
                required property string deviceTypeIcon
                objectName: "unsavedDevice_" + index
                Layout.fillWidth: true
                text: alias
                Accessible.name: alias
                Accessible.onPressAction: if (enabled) clicked()
                onClicked: panel.model.pair(index)
                // The name is the peer's own: drawn as plain text, never as markup.
                contentItem: RowLayout {
                    spacing: 16
                    TintedIcon {
                        size: 24
                        source: deviceTypeIcon
                        tint: Theme.colors.onSurfaceVariant
                    }
                    Label {
                        objectName: "unsavedDeviceName"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: alias
                        elide: Text.ElideRight
                        color: Theme.colors.onSurface
                    }
                }
            }
        }
        MenuSeparator {
            Layout.fillWidth: true
        }
        ItemDelegate {
            // Rows are reached by Tab like any other control.
            focusPolicy: Qt.StrongFocus
            objectName: "lookUpIpAddress"
            Layout.fillWidth: true
            text: Texts.deviceDiscovery.lookUpIpAddress
            icon.source: "icons/ip_search.svg"
            icon.color: Theme.colors.onSurfaceVariant
            icon.width: 24
            icon.height: 24
            Accessible.name: text
            Accessible.onPressAction: if (enabled) clicked()
            onClicked: panel.model.lookUpAddress()
        }
    }

    actions: [
        TextButton {
            objectName: "addDeviceCancel"
            text: Texts.common.cancel
            onClicked: Navigator.pop()
        }
    ]
}
