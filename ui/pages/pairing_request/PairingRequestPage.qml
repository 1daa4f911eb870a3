// Another device asks to pair: who it is, the entry that approving saves (its
// name can be edited), and the answer. Closing the page any other way declines.
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Glintpane.Ui

Item {
    id: page

    property PairingRequestModel model

    // Who asks, said as the page opens.
    Accessible.role: Accessible.Dialog
    Accessible.name: model ? Texts.pairingRequest.pairWithThisDevice + " " + model.name + ", " + model.ip : ""

    readonly property real topBarHeight: 56
    // Small windows get smaller icons, buttons, gaps and type.
    readonly property bool compact: height - topBarHeight < 550
    readonly property real gap: compact ? 8 : 16
    readonly property real buttonIconSize: compact ? 28 : 40

    BackButton {
        objectName: "pairingBack"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 4
    }

    Flickable {
        readonly property FocusInView focusInView: FocusInView { flickable: scroller }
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
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Texts.pairingRequest.pairWithThisDevice
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: page.compact ? Theme.type.titleMedium : Theme.type.titleLarge
                font.weight: Font.Medium
            }
            Item { Layout.fillHeight: true }
            Item { Layout.preferredHeight: page.gap }

            TintedIcon {
                objectName: "pairingDeviceIcon"
                Layout.alignment: Qt.AlignHCenter
                size: page.compact ? 80 : 140
                source: page.model ? page.model.deviceTypeIcon : ""
                tint: Theme.colors.onSurface
            }
            Label {
                textFormat: Text.PlainText
                objectName: "pairingName"
                Layout.fillWidth: true
                text: page.model ? page.model.name : ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: page.compact ? Theme.type.headlineMedium : Theme.type.headlineLarge
            }
            Label {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: page.model ? page.model.ip : ""
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: page.compact ? Theme.type.bodyMedium : Theme.type.bodyLarge
            }
            // A stranger that took a saved device's name is told apart from it.
            Label {
                textFormat: Text.PlainText
                objectName: "pairingLookAlike"
                readonly property string savedName: page.model ? page.model.lookAlikeName : ""
                visible: savedName !== ""
                Layout.fillWidth: true
                Layout.topMargin: page.gap
                text: savedName !== "" ? Texts.text("pairingRequest.notTheSavedDevice", {name: savedName}) : ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.colors.error
                font.pixelSize: page.compact ? Theme.type.bodyMedium : Theme.type.bodyLarge
                font.weight: Font.Medium
            }

            Item { Layout.preferredHeight: page.gap }
            Item { Layout.fillHeight: true }

            TextButton {
                objectName: "pairingAdvanced"
                Layout.alignment: Qt.AlignHCenter
                text: Texts.pairingRequest.advanced
                iconSource: "icons/tune.svg"
                font.pixelSize: page.compact ? Theme.type.bodyMedium : Theme.type.bodyLarge
                onClicked: page.model.editCandidate()
            }
            Item { Layout.preferredHeight: page.gap }

            FilledButton {
                objectName: "pairingApprove"
                // The whole button is drawn: no inset takes from its size.
                topInset: 0
                bottomInset: 0
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                text: Texts.pairingRequest.approve
                iconSource: "icons/check.svg"
                iconSize: page.buttonIconSize
                font.pixelSize: page.compact ? Theme.type.titleMedium : Theme.type.titleLarge
                backgroundColor: Theme.colors.approve
                foregroundColor: Theme.colors.onApproveDecline
                onClicked: page.model.approve()
            }
            Item { Layout.preferredHeight: page.gap }
            FilledButton {
                objectName: "pairingDecline"
                topInset: 0
                bottomInset: 0
                Layout.alignment: Qt.AlignHCenter
                Layout.minimumWidth: page.compact ? 200 : 280
                Layout.minimumHeight: page.compact ? 70 : 100
                text: Texts.pairingRequest.decline
                iconSource: "icons/close.svg"
                iconSize: page.buttonIconSize
                font.pixelSize: page.compact ? Theme.type.titleMedium : Theme.type.titleLarge
                backgroundColor: Theme.colors.decline
                foregroundColor: Theme.colors.onApproveDecline
                onClicked: page.model.decline()
            }
            // Decline keeps its distance from the window's edge.
            Item { Layout.preferredHeight: Math.max(24, page.gap) }
        }
    }
}
