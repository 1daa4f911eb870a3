// Another device asks to pair: who it is, the entry that approving saves (its
// name can be edited), and the answer. Closing the page any other way declines.
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property PairingRequest model

    readonly property real topBarHeight: 56
    // Small windows get smaller icons, buttons, gaps and type.
    readonly property bool compact: height - topBarHeight < 550
    readonly property real gap: compact ? 8 : 16
    readonly property real buttonIconSize: compact ? 28 : 40

    ToolButton {
        objectName: "pairingBack"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 4
        icon.source: "icons/back.svg"
        icon.color: Theme.colors.onSurface
        // The arrow points to the leading side.
        transform: Scale {
            xScale: page.LayoutMirroring.enabled ? -1 : 1
            origin.x: 24
        }
        onClicked: Navigator.pop()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: page.topBarHeight
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            width: Math.min(500, scroller.width - 32)
            height: Math.max(implicitHeight, scroller.height)
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: Texts.pairingRequest.pairWithThisDevice
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: page.compact ? 16 : 22
                font.weight: Font.Medium
            }
            Item { Layout.fillHeight: true }
            Item { Layout.preferredHeight: page.gap }

            IconImage {
                objectName: "pairingDeviceIcon"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: page.compact ? 80 : 140
                Layout.preferredHeight: Layout.preferredWidth
                sourceSize: Qt.size(Layout.preferredWidth, Layout.preferredWidth)
                source: page.model ? page.model.deviceTypeIcon : ""
                color: Theme.colors.onSurface
            }
            Label {
                objectName: "pairingName"
                Layout.fillWidth: true
                text: page.model ? page.model.name : ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: page.compact ? 28 : 32
            }
            Label {
                Layout.fillWidth: true
                text: page.model ? page.model.ip : ""
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: page.compact ? 14 : 16
            }

            Item { Layout.preferredHeight: page.gap }
            Item { Layout.fillHeight: true }

            TextButton {
                objectName: "pairingAdvanced"
                Layout.alignment: Qt.AlignHCenter
                text: Texts.pairingRequest.advanced
                iconSource: "icons/tune.svg"
                font.pixelSize: page.compact ? 14 : 16
                onClicked: page.model.editCandidate()
            }
            Item { Layout.preferredHeight: page.gap }

            FilledButton {
                objectName: "pairingApprove"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                text: Texts.pairingRequest.approve
                iconSource: "icons/check.svg"
                iconSize: page.buttonIconSize
                font.pixelSize: page.compact ? 16 : 22
                backgroundColor: "#4CAF50"
                foregroundColor: "white"
                onClicked: page.model.approve()
            }
            Item { Layout.preferredHeight: page.gap }
            FilledButton {
                objectName: "pairingDecline"
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                text: Texts.pairingRequest.decline
                iconSource: "icons/close.svg"
                iconSize: page.buttonIconSize
                font.pixelSize: page.compact ? 16 : 22
                backgroundColor: "#F44336"
                foregroundColor: "white"
                onClicked: page.model.decline()
            }
            Item { Layout.preferredHeight: page.gap }
        }
    }
}
