// One device of the capture page, from a row of its card lists (or this computer's
// card map) in CapturePageModel:
// its name (" *" when not paired), the model and address or a transfer's progress,
// and the monitor chip when a monitor applies.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

DeviceCard {
    id: deviceCard

    required property var card
    signal monitorTapped

    readonly property color tint: Qt.rgba(Theme.colors.surfaceTint.r, Theme.colors.surfaceTint.g,
                                          Theme.colors.surfaceTint.b, 0.11)

    objectName: "deviceCard_" + card.key
    iconSource: card.icon
    color: Qt.tint(card.paired ? Theme.colors.secondaryContainer : Theme.colors.surfaceContainer, tint)
    tappable: true
    watermarkSource: "icons/lens.svg"
    accessibleName: card.name

    title: Label {
        textFormat: Text.PlainText
        width: parent ? parent.width : implicitWidth
        text: deviceCard.card.name
        // At the layout's start whatever the script (mirrored right to left).
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.onSurface
        font.pixelSize: Theme.type.deviceName
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    trailing: ToolButton {
        objectName: "monitorChip_" + deviceCard.card.key
        visible: deviceCard.card.hasMonitor
        width: visible ? implicitWidth : 0
        padding: 12
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: Texts.capture.monitorLabel
        Accessible.name: Texts.capture.monitorLabel + " " + (deviceCard.card.monitor + 1)
        contentItem: Row {
            spacing: 4
            Label {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: (deviceCard.card.monitor + 1) + ":"
                color: Theme.colors.onSurface
                font.pixelSize: Theme.type.titleMedium
                font.weight: Font.Medium
            }
            TintedIcon {
                anchors.verticalCenter: parent.verticalCenter
                source: "icons/monitor.svg"
                size: 20
                tint: Theme.colors.onSurface
            }
        }
        onClicked: deviceCard.monitorTapped()
    }
    info: Item {
        width: parent ? parent.width : 0
        height: 60
        Flow {
            visible: !deviceCard.card.hasProgress
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 10
            Label {
                textFormat: Text.PlainText
                text: deviceCard.card.modelText
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: Theme.type.bodyMedium
            }
            Label {
                textFormat: Text.PlainText
                text: deviceCard.card.info
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: Theme.type.bodyMedium
            }
        }
        Rectangle {
            objectName: "transferProgress"
            visible: deviceCard.card.hasProgress
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: 16
            height: 10
            radius: 10
            color: Theme.colors.onPrimary
            Rectangle {
                width: parent.width * Math.max(0, Math.min(1, deviceCard.card.progress))
                height: parent.height
                radius: parent.radius
                color: Theme.colors.primary
            }
        }
    }
}
